// The one pending view update of the program, served by the main window's
// 100 ms timer once a quick run of selection changes has settled. The timer
// is the main window's; without a main window a request is only remembered.
#pragma once

namespace quintra {

class ViewSelection;

// The update that waits for the timer, or nil; one for the whole program.
extern ViewSelection* PendingView;

// Remembers `view` (nil: clear the preview) and restarts the main timer.
void RequestViewUpdate(ViewSelection* view);
// Serves the waiting update now; nothing while the timer is off.
void FlushDeferredUpdate();
// Forgets the waiting view but leaves the timer running: its tick then only
// clears the preview.
void CancelDeferredUpdate();
// One tick of the main timer.
void DeferredUpdateTimer();

}  // namespace quintra
