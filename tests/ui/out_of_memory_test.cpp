// Running out of memory in the windows. This program replaces the global
// operator new with one that can refuse one allocation, as a process limit
// does: the main window and the preview window are built with each
// allocation of the program's own code refused in turn (Qt's code is not made
// to survive one failing inside it), and an event handler runs out of memory. Each
// ends as the critical error "...: out of memory", leaves no window half made
// and no hook pointing at one, and the program goes on where it can.
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QTreeWidget>
#include <new>

#include "platform/error_guard.h"
#include "platform/modal.h"
#include "refused_allocation.h"
#include "runtime/errors.h"
#include "runtime/hooks.h"
#include "support/qt_test_support.h"
#include "ui/app/main_form.h"
#include "ui/app/startup.h"
#include "ui/dialogs/error_form.h"
#include "ui/preview/preview_form.h"
#include "ui_test_support.h"

using namespace quintra;
using heap::RefuseScope;

namespace {

template <class Fn>
int64_t AllocationsOf(Fn&& run) {
  const int64_t before = heap::allocations;
  run();
  return heap::allocations - before;
}

// Each allocation up to `total`, with a stride that keeps the runs to about
// `most`; the first and last always.
std::vector<int64_t> Sample(int64_t total, int64_t most) {
  std::vector<int64_t> at;
  const int64_t step = std::max<int64_t>(1, total / most);
  for (int64_t k = 1; k <= total; k += step) at.push_back(k);
  if (at.empty() || at.back() != total) at.push_back(total);
  return at;
}

int LogLines(const std::string& line) {
  return static_cast<int>(std::count(ErrorLog.begin(), ErrorLog.end(), line));
}

// An object whose events run out of memory, as a handler would.
class Hungry : public QObject {
 public:
  bool Typed = false;
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    if (Typed) OutOfMemory("Hungry.event:out of memory");
    throw std::bad_alloc();
  }
};

}  // namespace

class OutOfMemoryTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    count_ = qtest::FreshStart();
    heap::ownCodeOnly = true;
  }
  void cleanup() {
    heap::ownCodeOnly = false;
    QVERIFY(count_.Same());
    QCOMPARE(ModalCount, 0);
    SetDefaultOptions();
  }

  void mainWindowBuiltOutOfMemoryEndsTheStartCleanly() {
    qtest::TempAppDir dir;
    qtest::QuietSettings();
    UserHooks* before = &Hooks();
    const int64_t total = AllocationsOf([] {
      Program program;
      QVERIFY(program.Start({}));
    });
    QVERIFY(total > 100);
    int ranOut = 0;
    for (int64_t k : Sample(total, 300)) {
      ClearErrorLog();
      bool started = false, outOfMemory = false;
      {
        Program program;
        {
          RefuseScope refuse(k);
          try {
            started = program.Start({});
          } catch (const OutOfMemoryError& e) {
            outOfMemory = true;
            QCOMPARE(std::string(e.what()), std::string("Program.Start: out of memory"));
          }
        }
        if (outOfMemory) {
          ++ranOut;
          QVERIFY2(!program.Main(), std::to_string(k).c_str());
          QCOMPARE(MainForm, nullptr);
          QCOMPARE(ErrorForm, nullptr);
          QCOMPARE(&Hooks(), before);
          QCOMPARE(LogLines("Program.Start: out of memory. [Critical Error]"), 1);
        } else {
          QVERIFY2(started, std::to_string(k).c_str());
        }
      }
      QCOMPARE(MainForm, nullptr);
      QCOMPARE(&Hooks(), before);
    }
    QVERIFY(ranOut > 0);
  }

  void previewWindowBuiltOutOfMemoryIsNoMissingComponent() {
    qtest::TempAppDir dir;
    qtest::QuietSettings();
    const int64_t total = AllocationsOf([] {
      CreatePreviewForm(nullptr);
      QVERIFY(PreviewFormExists());
      FreePreviewForm();
    });
    int ranOut = 0;
    // Running out of memory is no missing component: no box says so.
    qtest::NoModal noBox;
    for (int64_t k : Sample(total, 300)) {
      ClearErrorLog();
      bool outOfMemory = false;
      {
        RefuseScope refuse(k);
        try {
          CreatePreviewForm(nullptr);
        } catch (const OutOfMemoryError& e) {
          outOfMemory = true;
          QCOMPARE(std::string(e.what()), std::string("CreatePreviewForm: out of memory"));
        }
      }
      if (outOfMemory) {
        ++ranOut;
        QVERIFY2(!PreviewFormExists(), std::to_string(k).c_str());
        QCOMPARE(LogLines("CreatePreviewForm: out of memory. [Critical Error]"), 1);
      }
      FreePreviewForm();
    }
    QVERIFY(ranOut > 0);
    QVERIFY(!noBox.Seen());
    // Once there is room again, the window comes.
    CreatePreviewForm(nullptr);
    QVERIFY(PreviewFormExists());
    FreePreviewForm();
  }

  void handlerOutOfMemoryIsShownAsOutOfMemoryOnce() {
    std::vector<std::string> reported;
    GuardedApplication::SetErrorReporter([&](const std::string& what) {
      reported.push_back(what);
      ShowEscapedError(what);
    });
    ErrorForm = new ErrorLogForm();
    // A plain bad_alloc, and the error of an operation that ran out of memory
    // and logged it where it did.
    struct Case {
      bool Typed;
      const char* Shown;
    };
    for (const Case& c : {Case{false, "GuardedApplication.notify: out of memory"},
                          Case{true, "Hungry.event: out of memory"}}) {
      ClearErrorLog();
      reported.clear();
      Hungry hungry;
      hungry.Typed = c.Typed;
      QStringList rows;
      qtest::OnNextModalOf<ErrorLogForm>([&](ErrorLogForm* form) {
        for (int i = 0; i < form->List()->topLevelItemCount(); ++i) rows << form->List()->topLevelItem(i)->text(1);
        form->reject();
      });
      QEvent e(QEvent::User);
      QCOMPARE(QApplication::sendEvent(&hungry, &e), false);
      QCOMPARE(reported, std::vector<std::string>{c.Shown});
      QCOMPARE(rows, QStringList{QString(c.Shown) + ". [Critical Error]"});
    }
    delete ErrorForm;
    GuardedApplication::SetErrorReporter(nullptr);
  }

 private:
  qtest::ObjectCount count_;
};

QUINTRA_QTEST_MAIN(OutOfMemoryTest)
#include "out_of_memory_test.moc"
