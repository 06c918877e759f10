// Modal message boxes, counted in ModalCount.
#pragma once

#include <string>

#include <QMessageBox>

#include "runtime/app_title.h"

namespace quintra {

// Shows `box` modally, wide enough that a window manager shows its title
// whole (a short message, "12 files", gave a box whose title read
// "Qu...3.0"), its buttons in words without pictures.
int ExecMessageBox(QMessageBox& box);

void ShowMessage(QWidget* parent, const std::string& caption, const std::string& text,
                 QMessageBox::Icon icon = QMessageBox::Information);
// Yes and No; true for Yes.
bool AskYesNo(QWidget* parent, const std::string& caption, const std::string& text,
              QMessageBox::Icon icon = QMessageBox::Question);

}  // namespace quintra
