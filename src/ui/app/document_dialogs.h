// The windows a document window opens but does not own: the two batch
// extraction dialogs, the text report's file question, and the hex view.
#pragma once

namespace quintra {

// Points the document window's commands at them; the program runs it once
// at start, and tests that drive those commands through a window do too.
void InstallDocumentDialogs();

}  // namespace quintra
