#include "platform/messages.h"

#include "platform/modal.h"

namespace quintra {

void ShowMessage(QWidget* parent, const std::string& caption, const std::string& text, QMessageBox::Icon icon) {
  QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok, parent);
  ExecModal(box);
}

bool AskYesNo(QWidget* parent, const std::string& caption, const std::string& text, QMessageBox::Icon icon) {
  QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No, parent);
  return ExecModal(box) == QMessageBox::Yes;
}

}  // namespace quintra
