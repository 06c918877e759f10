// What the main window asks of a document window (one opened or built movie).
// The document window itself comes with its sheets and views; until then
// BasicSwfWindow holds the movie and saves it.
#pragma once

#include <string>

#include <QWidget>

class QLabel;

#include "builders/extraction_selection.h"
#include "runtime/baseobj.h"

namespace quintra {

class Flash;

class SwfWindow : public QWidget {
 public:
  explicit SwfWindow(QWidget* parent = nullptr);
  ~SwfWindow() override;

  // What the window shows; its description is the caption.
  ExtractionSelection& Selection() { return *selection_; }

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

 private:
  ObjPtr<ExtractionSelection> selection_;
};

// Holds and saves a movie and shows what it is; the views come later.
class BasicSwfWindow : public SwfWindow {
 public:
  explicit BasicSwfWindow(QWidget* parent = nullptr);
  ~BasicSwfWindow() override;

  Flash* Movie() const { return flash_; }
  const std::string& FileName() const { return fileName_; }

  bool LoadSwf(const std::string& fileName) override;
  void OpenFlash(Flash* flash) override;
  void SaveSwf(const std::string& fileName) override;
  void SaveSwfDataAsText() override {}
  void ShowExtractSymbols() override {}
  void ShowExtractLayers() override {}
  bool HasReportRows() const override { return false; }
  int LibraryRowCount() const override { return 0; }
  int TimelineLayerCount() const override { return 0; }

 private:
  void ShowSummary();
  Flash* flash_ = nullptr;
  std::string fileName_;
  QLabel* summary_;
};

}  // namespace quintra
