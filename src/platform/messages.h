// Modal message boxes, counted in ModalCount.
#pragma once

#include <string>

#include <QMessageBox>

namespace quintra {

// The application title, "Quintra 3.0": main window caption and box captions.
extern const char* const kAppTitle;

void ShowMessage(QWidget* parent, const std::string& caption, const std::string& text,
                 QMessageBox::Icon icon = QMessageBox::Information);
// Yes and No; true for Yes.
bool AskYesNo(QWidget* parent, const std::string& caption, const std::string& text,
              QMessageBox::Icon icon = QMessageBox::Question);

}  // namespace quintra
