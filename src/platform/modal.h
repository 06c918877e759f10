// Modal dialogs: the count of those that are up (a document window refuses
// to close meanwhile) and what runs before any of them appears.
#pragma once

#include <cstdint>
#include <functional>

class QDialog;

namespace quintra {

extern int32_t ModalCount;

// Raises ModalCount for its lifetime.
class ModalCountScope {
 public:
  ModalCountScope() { ++ModalCount; }
  ~ModalCountScope() { --ModalCount; }
  ModalCountScope(const ModalCountScope&) = delete;
  ModalCountScope& operator=(const ModalCountScope&) = delete;
};

// Shows `dialog` modally with ModalCount raised; its result.
int ExecModal(QDialog& dialog);

// Run by the confirmation window before it appears (the main window ends a
// drag in the active document window and shows the error log). Empty: nothing.
void SetBeforeModal(std::function<void()> hook);
void RunBeforeModal();

}  // namespace quintra
