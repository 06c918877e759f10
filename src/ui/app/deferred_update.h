// The one pending view update of the program, served by the main window's
// 100 ms timer once a quick run of selection changes has settled.
#pragma once

#include <functional>

namespace quintra {

// Remembers `update` as the pending one and restarts the main timer.
void ScheduleDeferredUpdate(std::function<void()> update);
// Runs a pending update now (commands that need the current views).
void FlushDeferredUpdate();
// Drops a pending update unseen.
void CancelDeferredUpdate();
bool DeferredUpdatePending();

}  // namespace quintra
