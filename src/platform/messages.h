// Modal message boxes, counted in ModalCount.
#pragma once

#include <string>

#include <QMessageBox>

#include "platform/app_title.h"

namespace quintra {

void ShowMessage(QWidget* parent, const std::string& caption, const std::string& text,
                 QMessageBox::Icon icon = QMessageBox::Information);
// Yes and No; true for Yes.
bool AskYesNo(QWidget* parent, const std::string& caption, const std::string& text,
              QMessageBox::Icon icon = QMessageBox::Question);

}  // namespace quintra
