// Bringing the three views of a document window (the preview, the script pane
// and the property list) up to its view selection: what the main window's
// timer runs once a quick run of selection changes has settled.
#pragma once

namespace quintra {

class ViewSelection;

// Refreshes the views now, except those the selection's UpdateMask skips;
// nil only clears the preview and forgets a waiting update.
void UpdateViews(ViewSelection* view);

}  // namespace quintra
