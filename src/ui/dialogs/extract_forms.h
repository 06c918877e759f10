// "Save All Library Symbols as Swf" and "Save All Layers as Swf": a folder
// field with its browse button, the options, and OK that writes one movie
// per symbol or layer and says how many were written. The folder is kept in
// [Extract] of the settings file between uses.
#pragma once

#include <string>

#include <QDialog>
#include <QElapsedTimer>

#include "document/extract_batch.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace quintra {

class Flash;
class ttimelineinfo;

// What both dialogs share: the movie, the default folder, the settings
// file ("?" for none), the folder field and its browse button.
class ExtractFormBase : public QDialog {
 public:
  QLineEdit* PathEdit() const { return path_; }
  QPushButton* BrowseButton() const { return browse_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  // OK: checks the folder, writes the movies, shows the count. Stays open.
  // While the movies are written, Cancel, Esc and the title bar's close
  // stop the batch after the file being written.
  void RunOk();
  void Browse();
  void done(int result) override;
  void reject() override;

 protected:
  ExtractFormBase(QWidget* parent, const char* caption);
  void showEvent(QShowEvent* e) override;
  void LoadLastFolder();
  void SaveLastFolder();
  // Writes the files into `folder` (it exists), asking `stop` between two;
  // what the loop did.
  virtual ExtractResult Extract(const std::string& folder, const BatchStop& stop) = 0;
  virtual bool HasWork() const = 0;
  virtual bool CountsLayers() const = 0;

  Flash* flash_ = nullptr;
  std::string defaultFolder_ = "?";
  std::string iniPath_ = "?";
  QWidget* options_;  // the " Options " group, filled by each dialog

 private:
  // Lets the dialog's input in, a few times a second at most; true once
  // the user asked to stop.
  bool StopAsked();
  QLineEdit* path_;
  QPushButton* browse_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool running_ = false;
  bool stopAsked_ = false;
  QElapsedTimer polled_;
};

class TExtractSymbolsForm : public ExtractFormBase {
 public:
  explicit TExtractSymbolsForm(QWidget* parent = nullptr);

  void Setup(Flash* flash, const std::string& defaultFolder, const std::string& iniPath);
  QCheckBox* Box(int box) const { return boxes_[box]; }
  QPushButton* AllButton() const { return all_; }
  QPushButton* NoneButton() const { return none_; }
  // How a symbol's movie is written; SaveSymbolFile unless replaced.
  SymbolSaver Saver;

 protected:
  ExtractResult Extract(const std::string& folder, const BatchStop& stop) override;
  bool HasWork() const override { return flash_ != nullptr; }
  bool CountsLayers() const override { return false; }

 private:
  void UpdateOk();
  void TickAll(bool on);
  QCheckBox* boxes_[kSymbolBoxCount];
  QPushButton* all_;
  QPushButton* none_;
};

class TExtractLayForm : public ExtractFormBase {
 public:
  explicit TExtractLayForm(QWidget* parent = nullptr);

  void Setup(Flash* flash, const std::string& defaultFolder, const ttimelineinfo* timeline,
             const std::string& iniPath);
  QCheckBox* OnlyVisibleBox() const { return onlyVisible_; }
  QCheckBox* ActionsBox() const { return actions_; }
  QCheckBox* MaskingBox() const { return masking_; }

 protected:
  ExtractResult Extract(const std::string& folder, const BatchStop& stop) override;
  bool HasWork() const override { return flash_ != nullptr && timeline_ != nullptr; }
  bool CountsLayers() const override { return true; }

 private:
  const ttimelineinfo* timeline_ = nullptr;
  QCheckBox* onlyVisible_;
  QCheckBox* actions_;
  QCheckBox* masking_;
};

// What the document window runs: the dialog set up with the movie, the
// program folder and the settings file, shown modally, then the error log.
// `folder`: where the batch starts when none was used before (the movie's
// folder); the program folder when empty.
void RunExtractSymbolsDialog(QWidget* parent, Flash* flash, const std::string& folder);
void RunExtractLayersDialog(QWidget* parent, Flash* flash, const ttimelineinfo* timeline, const std::string& folder);

}  // namespace quintra
