/*
 * ExecModal runs a dialog's exec inside a ModalCountScope; the before-modal hook is kept in a
 * function-local static and run on request.
 */
#include "platform/modal.h"

#include <QDialog>

namespace quintra {

int32_t ModalCount = 0;

namespace {
std::function<void()>& BeforeModalHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

int ExecModal(QDialog& dialog) {
  // The count drops back when this scope ends, after exec returns.
  ModalCountScope scope;
  return dialog.exec();
}

void SetBeforeModal(std::function<void()> hook) { BeforeModalHook() = std::move(hook); }

void RunBeforeModal() {
  if (BeforeModalHook()) BeforeModalHook()();
}

}  // namespace quintra
