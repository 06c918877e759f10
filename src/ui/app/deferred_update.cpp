/*
 * Each request stops the main form's timer, stores its view in PendingView and restarts the timer,
 * so a quick run updates only the last view. Flushing updates early only while the timer runs, and
 * cancelling just clears the view.
 */
#include "ui/app/deferred_update.h"

#include <QTimer>

#include "ui/app/main_form.h"
#include "ui/document/view_selection.h"

namespace quintra {

ViewSelection* PendingView = nullptr;

namespace {
QTimer* Timer() { return MainForm ? MainForm->MainTimer() : nullptr; }
}  // namespace

void RequestViewUpdate(ViewSelection* view) {
  QTimer* timer = Timer();
  if (timer) timer->stop();
  PendingView = view;
  if (!timer) return;
  MainForm->TimerProc = DeferredUpdateTimer;
  timer->start();
}

void DeferredUpdateTimer() {
  if (QTimer* timer = Timer()) timer->stop();
  ViewSelection::Update(PendingView);
}

void FlushDeferredUpdate() {
  QTimer* timer = Timer();
  if (!timer || !timer->isActive()) return;
  timer->stop();
  ViewSelection::Update(PendingView);
}

void CancelDeferredUpdate() { PendingView = nullptr; }

}  // namespace quintra
