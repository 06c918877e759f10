// Document windows and movie files for the tests of the desktop program.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "support/qt_test_support.h"
#include "swf/core/tag_codes.h"
#include "swf/movie_builder.h"
#include "ui/app/main_form.h"
#include "ui/app/startup.h"
#include "ui/dialogs/error_form.h"
#include "ui/document/swf_form.h"
#include "ui/document/swf_window.h"

namespace quintra::qtest {

// A document window whose rows the test sets; it counts what it was asked.
class FakeSwfWindow : public SwfWindow {
 public:
  static inline int Loads = 0;
  static inline int Released = 0;
  bool Report = false;
  int Library = 0;
  int Layers = 0;
  bool LoadResult = true;
  std::vector<int> Refreshes;
  std::string Saved;

  bool LoadSwf(const std::string& fileName) override {
    ++Loads;
    Selection().Name = fileName;
    setWindowTitle(QString::fromStdString(fileName));
    return LoadResult;
  }
  void OpenFlash(Flash* flash) override {
    if (flash) FreeObj(flash, flash->Parent);
  }
  void SaveSwf(const std::string& fileName) override { Saved = fileName; }
  void SaveSwfDataAsText() override {}
  void ShowExtractSymbols() override {}
  void ShowExtractLayers() override {}
  bool HasReportRows() const override { return Report; }
  int LibraryRowCount() const override { return Library; }
  int TimelineLayerCount() const override { return Layers; }
  void ReleaseTimelineMouse() override { ++Released; }
  void RefreshSelection(int mask) override { Refreshes.push_back(mask); }
};

inline void WriteBytes(const std::string& path, const test::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A one-frame movie, with a background colour when `withColor`.
inline test::Bytes SmallMovie(bool withColor, uint8_t version = 6) {
  test::MovieFileWriter m(1, version);
  if (withColor) m.Tag(TagCode::SetBackgroundColor, test::Body().B(0x33).B(0x66).B(0x99));
  return m.Show().End().Get();
}

// Settings that keep the exit and close-all questions out of the way.
inline void QuietSettings(const std::string& extra = "") {
  WriteText(SettingsFilePath(), "[Preferences]\nConfirmOnExit=0\nConfirmOnCloseAll=0\n" + extra);
}

// Starts the program with quiet settings and fake document windows; null
// when it did not start.
inline TMainForm* StartQuiet(Program& program) {
  QuietSettings();
  if (!program.Start({})) return nullptr;
  program.Main()->SetSwfWindowFactory([] { return new FakeSwfWindow; });
  return program.Main();
}

// The next message box's text; the box (or whatever window comes instead) is
// closed.
inline std::shared_ptr<QString> CatchMessage() {
  auto text = std::make_shared<QString>();
  OnNextModal([text](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) *text = box->text();
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    else w->close();
  });
  return text;
}

// The program started quietly in a fresh program folder, with real document
// windows.
struct DocumentSession {
  TempAppDir dir;
  Program program;
  TMainForm* main = nullptr;

  // False when the program did not start.
  bool Start() {
    if (!main && StartQuiet(program)) {
      main = program.Main();
      main->SetSwfWindowFactory(nullptr);
    }
    return main != nullptr;
  }

  // Opens `file` (starting the program first when needed) and returns its
  // window. A message the opening shows is closed; unless `mayTell`, the
  // result is then null, so that a movie expected to open quietly cannot
  // complain unseen.
  TSwfForm* Open(const std::string& file, bool mayTell = false) {
    if (!Start()) return nullptr;
    bool told = false;
    {
      NoModal answers;
      main->OpenFile(file);
      told = answers.Seen();
    }
    if (told && !mayTell) return nullptr;
    return dynamic_cast<TSwfForm*>(main->ActiveSwfWindow());
  }

  // Writes `bytes` as `name` in the program folder and opens that file.
  TSwfForm* OpenBytes(const std::string& name, const test::Bytes& bytes, bool mayTell = false) {
    WriteBytes(dir.File(name), bytes);
    return Open(dir.File(name), mayTell);
  }
};

// Every box that comes up while it lives, in order, closed as a user closes
// it: "log N" for the error log with N lines that start with `lineStart`
// (closed as `close` says), "ask" and its text for a message box (answered
// with the button captioned `answer`, or its first button when it has no
// such one), "other" and its class for any other dialog (cancelled).
class BoxWatch {
 public:
  BoxWatch(std::function<void(QDialog&)> close, QString answer, QString lineStart = "Exp.Push")
      : close_(std::move(close)), answer_(std::move(answer)), lineStart_(std::move(lineStart)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
  }
  std::vector<std::string> Seen;
  int Asks() const {
    int n = 0;
    for (const std::string& s : Seen) n += s.rfind("ask", 0) == 0;
    return n;
  }
  int Logs() const {
    int n = 0;
    for (const std::string& s : Seen) n += s.rfind("log ", 0) == 0 && s != "log 0";
    return n;
  }

 private:
  void Look() {
    QWidget* w = QApplication::activeModalWidget();
    if ((!w || !w->isVisible()) && reactivate_) {
      // Once the box is gone, the window manager gives the main window the
      // activation back (the offscreen platform leaves that to the program).
      reactivate_ = false;
      if (MainForm) MainForm->activateWindow();
      return;
    }
    if (!w || !w->isVisible() || busy_) return;
    busy_ = true;
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      Seen.push_back("ask " + box->text().toStdString());
      QAbstractButton* press = box->buttons().isEmpty() ? nullptr : box->buttons().first();
      for (QAbstractButton* b : box->buttons())
        if (b->text() == answer_) press = b;
      if (press) press->click();
      else box->reject();
      reactivate_ = true;
    } else if (w == ErrorForm) {
      int lines = 0;
      for (int i = 0; i < ErrorForm->List()->topLevelItemCount(); ++i)
        lines += ErrorForm->List()->topLevelItem(i)->text(1).startsWith(lineStart_);
      Seen.push_back("log " + std::to_string(lines));
      close_(*ErrorForm);
      reactivate_ = true;
    } else if (auto* d = qobject_cast<QDialog*>(w)) {
      Seen.push_back(std::string("other ") + d->metaObject()->className());
      d->reject();
      reactivate_ = true;
    }
    busy_ = false;
  }
  QTimer timer_;
  std::function<void(QDialog&)> close_;
  QString answer_;
  QString lineStart_;
  bool busy_ = false;
  bool reactivate_ = false;
};

inline QByteArray Joined(const std::vector<std::string>& seen, size_t from = 0) {
  std::string all;
  for (size_t i = from; i < seen.size(); ++i) all += seen[i] + "; ";
  return QByteArray::fromStdString(all);
}

}  // namespace quintra::qtest
