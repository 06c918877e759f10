// What a document window asks of the main window that holds it: the shared
// timer of the deferred view update, the one save dialog, a window for a movie
// built from a selection, and the batch commands that run on the active
// document window. The main window (ui/app/main_form.h) implements it, so the
// document window and the view update below it reach the main window without
// including anything above their folder.
#pragma once

#include <functional>

class QTimer;

namespace quintra {

class ExtractionSelection;
class Flash;
struct FileDialog;

class DocumentHost {
 public:
  virtual ~DocumentHost() = default;

  // The 100 ms timer that serves the deferred view update, and what its tick
  // runs.
  virtual QTimer* MainTimer() const = 0;
  virtual void SetTimerProc(std::function<void()> proc) = 0;
  // The save dialog every document window shares (it keeps its folder).
  virtual FileDialog& SaveDialog() = 0;
  // Repaints the main window at once: under a dialog just closed, before a
  // long save.
  virtual void RepaintNow() = 0;
  // Takes over `flash`; the selection stays the caller's.
  virtual void OpenFlashInWindow(Flash* flash, const ExtractionSelection& selection) = 0;
  // The batch commands of the File menu, on the active document window.
  virtual void ActionSaveTextExecute() = 0;
  virtual void ActionSaveSymbolsExecute() = 0;
  virtual void ActionSaveLayersExecute() = 0;
};

// The main window while there is one, else null.
extern DocumentHost* MainHost;

}  // namespace quintra
