// What the main window asks of a document window (one opened or built movie);
// the document window itself is TSwfForm (ui/document/swf_form.h).
#pragma once

#include <string>
#include <vector>

#include <QSize>
#include <QString>
#include <QWidget>

class QMenu;

#include "builders/extraction_selection.h"
#include "runtime/baseobj.h"

namespace quintra {

class Flash;

// The caption of a window showing `selection` of a movie of `swfVersion`:
// its description, the file name as the system spells it and the movie's
// names as the movie does. A symbol taken apart says so, since the window that
// shows it plainly has the same description.
QString SelectionCaption(const ExtractionSelection& selection, int swfVersion);

// Where a command that writes files for a window's movie starts: the folder
// of the file the movie was read from (for one taken from inside another
// file, that file) and the file's name without its extension; both empty
// when the movie came from no file there is.
struct MovieFilePlace {
  std::string Folder, Stem;
};

class SwfWindow : public QWidget {
 public:
  explicit SwfWindow(QWidget* parent = nullptr);
  ~SwfWindow() override;

  // What the window shows; its description is the caption.
  ExtractionSelection& Selection() { return *selection_; }
  MovieFilePlace FilePlace();

  // Loads a file; false when the window closed itself (the file could not
  // be opened). MyException when the load was ended: what was read stays.
  virtual bool LoadSwf(const std::string& fileName) = 0;
  // Takes over a movie built in memory.
  virtual void OpenFlash(Flash* flash) = 0;
  virtual void SaveSwf(const std::string& fileName) = 0;
  virtual void SaveSwfDataAsText() = 0;
  virtual void ShowExtractSymbols() = 0;
  virtual void ShowExtractLayers() = 0;
  // Whether the text report, the symbol batch and the layer batch have
  // anything to work on.
  virtual bool HasReportRows() const = 0;
  virtual int LibraryRowCount() const = 0;
  virtual int TimelineLayerCount() const = 0;
  virtual void ReleaseTimelineMouse() {}
  virtual void RefreshSelection(int /*mask*/) {}
  virtual void SaveOptionsAsDefault() {}
  virtual void LoadDefaultOptions() {}
  // The menus merged into the main window's menu bar while the window is the
  // active one.
  virtual std::vector<QMenu*> MergedMenus() const { return {}; }
  // Size of the window's frame when it is first shown; invalid: the main
  // window chooses.
  virtual QSize InitialSize() const { return {}; }
  // The window became the active one.
  virtual void Activated() {}
  // The movie shown, or nil.
  virtual Flash* Movie() const { return nullptr; }

 private:
  ObjPtr<ExtractionSelection> selection_;
};

}  // namespace quintra
