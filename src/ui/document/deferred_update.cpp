/*
 * Holds the single pending view update and drives it with the main host's timer. Each request
 * restarts the timer, so only the last view of a quick series is shown.
 */
#include "ui/document/deferred_update.h"

#include <QTimer>

#include "document/view_selection.h"
#include "ui/document/document_host.h"
#include "ui/document/view_update.h"

namespace quintra {

ViewSelection* PendingView = nullptr;

namespace {
QTimer* Timer() { return MainHost ? MainHost->MainTimer() : nullptr; }
}  // namespace

void RequestViewUpdate(ViewSelection* view) {
  QTimer* timer = Timer();
  // Stopping first makes start() count the full interval again from this request.
  if (timer) timer->stop();
  PendingView = view;
  if (!timer) return;
  // The timer's tick is pointed at DeferredUpdateTimer on every request.
  MainHost->SetTimerProc(DeferredUpdateTimer);
  timer->start();
}

void DeferredUpdateTimer() {
  // One update per request: the timer is stopped before the update runs.
  if (QTimer* timer = Timer()) timer->stop();
  UpdateViews(PendingView);
}

void FlushDeferredUpdate() {
  QTimer* timer = Timer();
  if (!timer || !timer->isActive()) return;
  timer->stop();
  UpdateViews(PendingView);
}

void CancelDeferredUpdate() { PendingView = nullptr; }

}  // namespace quintra
