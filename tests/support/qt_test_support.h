// Shared scaffolding of the desktop program's tests (QtTest, offscreen): a
// temporary program folder, acting on the next modal window, object counts.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>
#include <string>

#include "platform/error_guard.h"
#include "runtime/appdir.h"
#include "runtime/baseobj.h"
#include "runtime/errors.h"
#include "runtime/options.h"

namespace quintra::qtest {

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A fresh program folder (settings, lock, temporary movies) for one test.
class TempAppDir {
 public:
  TempAppDir() {
    old_ = AppDir;
    SetAppDir(dir_.path().toStdString());
  }
  ~TempAppDir() { SetAppDir(old_); }
  std::string File(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
  std::string Path() const { return dir_.path().toStdString(); }

 private:
  QTemporaryDir dir_;
  std::string old_;
};

// Runs `act` on the next modal window once it is up (the caller then enters
// the modal loop). Gives up after `tries` looks, or once `alive` is false.
inline void OnNextModal(std::function<void(QWidget*)> act, int tries = 300,
                        std::shared_ptr<bool> alive = std::make_shared<bool>(true)) {
  QTimer::singleShot(5, [act, tries, alive] {
    if (!*alive) return;
    QWidget* w = QApplication::activeModalWidget();
    if (w && w->isVisible()) {
      act(w);
    } else if (tries > 0) {
      OnNextModal(act, tries - 1, alive);
    } else {
      qWarning("no modal window appeared");
    }
  });
}

// Closes any modal window that appears while it lives, and tells.
class NoModal {
 public:
  NoModal() : alive_(std::make_shared<bool>(true)), seen_(std::make_shared<bool>(false)) {
    auto seen = seen_;
    OnNextModal(
        [seen](QWidget* w) {
          *seen = true;
          if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
          else w->close();
        },
        1000000, alive_);
  }
  ~NoModal() { *alive_ = false; }
  bool Seen() const { return *seen_; }

 private:
  std::shared_ptr<bool> alive_;
  std::shared_ptr<bool> seen_;
};

template <class T>
void OnNextModalOf(std::function<void(T*)> act) {
  OnNextModal([act](QWidget* w) {
    T* t = dynamic_cast<T*>(w);
    if (!t) {
      qWarning("unexpected modal window %s", w->metaObject()->className());
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      return;
    }
    QPointer<QWidget> alive(w);
    act(t);
    // A check that failed inside `act` returned early: close the window so
    // that the test reports the failure instead of waiting in its loop.
    if (alive && alive->isVisible()) {
      if (auto* d = qobject_cast<QDialog*>(alive.data())) d->reject();
      else alive->close();
    }
  });
}

// Counts the objects of the model so that a test can show it freed all.
struct ObjectCount {
  int32_t objs = NumBaseObjs;
  int32_t inits = NumInits;
  bool Same() const { return objs == NumBaseObjs && inits == NumInits; }
};

// Where each test of the desktop program starts: default options, an empty
// error log, and the objects counted from there.
inline ObjectCount FreshStart() {
  SetDefaultOptions();
  ClearErrorLog();
  return ObjectCount();
}

// Program start as the tests need it: the guarded application offscreen.
inline int RunTests(int argc, char** argv, QObject& tests) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  GuardedApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  return QTest::qExec(&tests, argc, argv);
}

}  // namespace quintra::qtest

// Skips the running test function when the corpus movie it reads is missing.
// A function that uses this also runs as a ctest test of its own
// (tests/CMakeLists.txt finds it by this name), so that ctest counts it as
// skipped; the run of the other functions, which ctest marks with
// QUINTRA_CORPUS_CASES_APART, passes it by.
#define QUINTRA_QSKIP_WITHOUT_CORPUS(path)                                            \
  do {                                                                                \
    if (std::getenv("QUINTRA_CORPUS_CASES_APART")) QSKIP("runs as a ctest test of its own"); \
    if (!std::filesystem::exists(path)) QSKIP("corpus not found");                    \
  } while (0)

#define QUINTRA_QTEST_MAIN(TestClass)          \
  int main(int argc, char** argv) {            \
    TestClass tests;                           \
    return quintra::qtest::RunTests(argc, argv, tests); \
  }
