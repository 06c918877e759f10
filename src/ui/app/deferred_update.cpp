#include "ui/app/deferred_update.h"

#include <QTimer>

#include "ui/app/main_form.h"

namespace quintra {

namespace {
std::function<void()> pending;
}

void ScheduleDeferredUpdate(std::function<void()> update) {
  pending = std::move(update);
  if (!MainForm) return;
  MainForm->TimerProc = [] { FlushDeferredUpdate(); };
  MainForm->MainTimer()->start();
}

void FlushDeferredUpdate() {
  if (MainForm) {
    MainForm->MainTimer()->stop();
    MainForm->TimerProc = nullptr;
  }
  if (!pending) return;
  std::function<void()> update = std::move(pending);
  pending = nullptr;
  update();
}

void CancelDeferredUpdate() {
  pending = nullptr;
  if (MainForm) {
    MainForm->MainTimer()->stop();
    MainForm->TimerProc = nullptr;
  }
}

bool DeferredUpdatePending() { return static_cast<bool>(pending); }

}  // namespace quintra
