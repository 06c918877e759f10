// The platform layer: the confirmation window, the instance lock, the error
// guard around event handling, the hooks into the bars, path shortening.
#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLockFile>
#include <QMessageBox>
#include <QObject>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "platform/confirm.h"
#include "platform/cursor.h"
#include "platform/desktop.h"
#include "platform/messages.h"
#include "platform/error_guard.h"
#include "platform/modal.h"
#include "platform/path_ellipsis.h"
#include "platform/qt_hooks.h"
#include "platform/single_instance.h"
#include "runtime/errors.h"
#include "runtime/hooks.h"
#include "support/qt_test_support.h"

using namespace quintra;

namespace {

// Throws from its event handler, as a faulty command would.
class Faulty : public QObject {
 public:
  int handled = 0;
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) {
      ++handled;
      StartBusy("Doing something");  // left open by the failure
      throw std::runtime_error("Dict.GetChr:broken");
    }
    return QObject::event(e);
  }
};

// The confirmation window answered by `act` once it is up.
// `modalDuring` is ModalCount while the window was up.
int Confirm(const std::string& message, std::function<void(ConfirmForm*)> act, int& modalDuring) {
  modalDuring = -1;
  qtest::OnNextModalOf<ConfirmForm>([&modalDuring, act](ConfirmForm* f) {
    modalDuring = ModalCount;
    act(f);
  });
  ShowConfirm(message);
  return ConfirmResult;
}

}  // namespace

class PlatformTest : public QObject {
  Q_OBJECT

 private slots:
  void confirmationHasThreeResultsAndReportsItsBox() {
    struct Case {
      const char* name;
      bool check;
      std::function<void(ConfirmForm*)> answer;
      int result;
    };
    const Case cases[] = {
        {"Yes", false, [](ConfirmForm* f) { f->YesButton()->click(); }, kConfirmYes},
        {"No, box checked", true, [](ConfirmForm* f) { f->NoButton()->click(); }, kConfirmNo},
        {"Esc is No", false, [](ConfirmForm* f) { QTest::keyClick(f, Qt::Key_Escape); }, kConfirmNo},
        {"title bar", true, [](ConfirmForm* f) { f->close(); }, kConfirmClosed},
    };
    for (const Case& c : cases) {
      bool check = c.check;
      auto answer = c.answer;
      int modalDuring;
      int result = Confirm("Close all swf windows", [check, answer](ConfirmForm* f) {
        QCOMPARE(f->windowTitle(), QString("Confirmation"));
        QCOMPARE(f->MessageLabel()->text(), QString("Close all swf windows?"));
        QVERIFY(!f->DontShowBox()->isChecked());
        f->DontShowBox()->setChecked(check);
        answer(f);
      }, modalDuring);
      QCOMPARE(modalDuring, 1);
      QCOMPARE(ModalCount, 0);
      QVERIFY2(result == c.result, c.name);
      QVERIFY2(ConfirmDontShow == c.check, c.name);
    }
  }

  void confirmationIsAtLeast199PixelsWideAndCentresItsButtons() {
    ConfirmForm small("Go");
    small.show();
    QVERIFY(small.width() >= 199);
    QCOMPARE(small.NoButton()->x() - small.YesButton()->x(), 80);
    QCOMPARE(small.YesButton()->y(), 50);
    int left = small.YesButton()->x();
    int right = small.width() - small.NoButton()->geometry().right() - 1;
    QVERIFY(std::abs(left - right) <= 1);
    ConfirmForm wide(std::string(300, 'w'));
    wide.show();
    QVERIFY(wide.width() >= wide.MessageLabel()->width() + 12 + 60 + 8);
  }

  // The three question boxes (the confirmation with its check box, the
  // four-button question, a plain Yes or No) take their buttons' access keys
  // with or without Alt, as a message box does, and look alike: no button
  // carries a picture.
  void questionBoxesAnswerTheirAccessKeysAlike() {
    QtHooks hooks;
    struct Box {
      const char* name;
      std::function<bool()> ask;  // true for Yes
    };
    const Box boxes[] = {
        {"confirmation", [] {
           ShowConfirm("Exit");
           return ConfirmResult == kConfirmYes;
         }},
        {"four buttons", [&hooks] { return hooks.Ask("Go on.\rDo you want to continue?") == Answer::Yes; }},
        {"yes or no", [] { return AskYesNo(nullptr, kAppTitle, "Save options and layout as default?"); }},
    };
    struct Key {
      const char* name;
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      bool yes;
    };
    const Key keys[] = {
        {"Y", Qt::Key_Y, Qt::NoModifier, true},
        {"N", Qt::Key_N, Qt::NoModifier, false},
        {"Alt+Y", Qt::Key_Y, Qt::AltModifier, true},
        {"Alt+N", Qt::Key_N, Qt::AltModifier, false},
    };
    for (const Box& box : boxes) {
      for (const Key& key : keys) {
        const QByteArray what = QByteArray(box.name) + ", " + key.name;
        bool pictures = false;
        bool answered = true;
        qtest::OnNextModal([&](QWidget* w) {
          for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) pictures = pictures || !b->icon().isNull();
          // Alt keys reach the buttons' shortcuts in the active window only.
          if (!QTest::qWaitForWindowActive(w)) qWarning("the box did not become active");
          QWidget* focus = w->focusWidget() ? w->focusWidget() : w;
          QTest::keyClick(focus, key.key, key.modifiers);
          // A box the key left up is closed, unanswered.
          QTimer::singleShot(500, w, [&answered, w] {
            answered = false;
            w->close();
          });
        });
        const bool yes = box.ask();
        QVERIFY2(answered, what);
        QVERIFY2(yes == key.yes, what);
        QVERIFY2(!pictures, what);
      }
    }
  }

  void firstInstanceHoldsTheLockAndASecondSeesIt() {
    qtest::TempAppDir dir;
    InstanceLock first;
    QVERIFY(!first.OtherInstanceRunning(dir.Path()));
    QVERIFY(first.Holding());
    InstanceLock second;
    QVERIFY(second.OtherInstanceRunning(dir.Path()));
    QVERIFY(!second.Holding());
  }

  void lockOfACrashedInstanceIsTakenOver() {
    qtest::TempAppDir dir;
    // A lock file naming a process that has ended, as a crash leaves it.
    QProcess gone;
    gone.start("true", {});
    QVERIFY(gone.waitForFinished());
    qint64 deadPid = gone.processId();
    if (deadPid <= 0) deadPid = 999999;
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    {
      std::ofstream lock(dir.File(kInstanceLockName));
      lock << deadPid << "\nquintra\n" << host << "\n";
    }
    // An old lock of a process that seems alive is not taken merely for its age.
    InstanceLock next;
    QVERIFY(!next.OtherInstanceRunning(dir.Path()));
    QVERIFY(next.Holding());
  }

  void folderThatCannotHoldALockIsNoOtherInstance() {
    InstanceLock lock;
    QVERIFY(!lock.OtherInstanceRunning("/proc/no-such-folder"));
  }

  void errorEscapingAnEventHandlerIsReportedOnceAndTheProgramGoesOn() {
    std::vector<std::string> shown;
    GuardedApplication::SetErrorReporter([&shown](const std::string& what) { shown.push_back(what); });
    int before = GuardedApplication::CaughtErrors();
    Faulty faulty;
    QCoreApplication::postEvent(&faulty, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    QCOMPARE(faulty.handled, 1);
    QCOMPARE(GuardedApplication::CaughtErrors(), before + 1);
    QCOMPARE(shown.size(), size_t(1));
    QCOMPARE(shown[0], std::string("Dict.GetChr:broken"));
    // The busy session the handler left open is closed: no hourglass stays.
    QCOMPARE(SessionNo, 0);
    QCOMPARE(AppCursor(), Cursor::Arrow);
    // The next event is served as usual.
    QCoreApplication::postEvent(&faulty, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    QCOMPARE(faulty.handled, 2);
    QCOMPARE(shown.size(), size_t(2));
    GuardedApplication::SetErrorReporter(nullptr);
  }

  void errorsWhileAnErrorIsShownAreLoggedNotShownAgain() {
    ClearErrorLog();
    int reports = 0;
    Faulty faulty;
    GuardedApplication::SetErrorReporter([&reports, &faulty](const std::string&) {
      ++reports;
      // The same fault strikes again while the first one is on screen.
      QCoreApplication::postEvent(&faulty, new QEvent(QEvent::User));
      QCoreApplication::postEvent(&faulty, new QEvent(QEvent::User));
      QCoreApplication::processEvents();
    });
    QCoreApplication::postEvent(&faulty, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    QCOMPARE(reports, 1);
    QCOMPARE(faulty.handled, 3);
    QCOMPARE(ErrorCount(), 1);  // the repeats are one log line
    QCOMPARE(ErrorLog[0], std::string("Dict.GetChr: broken. [Critical Error]"));
    ClearErrorLog();
    GuardedApplication::SetErrorReporter(nullptr);
  }

  void hooksReportIntoTheBarsAndTheTimer() {
    QLabel panel;
    QProgressBar bar;
    bar.setRange(0, 100);
    QTimer timer;
    QtHooks hooks;
    hooks.SetStatusPanel(&panel);
    hooks.SetProgressBar(&bar);
    hooks.SetTimer(&timer);
    UserHooks* old = SetHooks(&hooks);
    SetStatusBar(true);
    SetProgressBar(true);
    StartBusy("Loading SWF");
    QCOMPARE(panel.text(), QString("Loading SWF..."));
    QCOMPARE(AppCursor(), Cursor::Hourglass);
    SetProgress(150);
    QCOMPARE(bar.value(), 100);
    EndBusy();
    QCOMPARE(panel.text(), QString("Ready."));
    QCOMPARE(bar.value(), 0);
    QCOMPARE(AppCursor(), Cursor::Arrow);
    hooks.SetTimerEnabled(true);
    QVERIFY(timer.isActive() && hooks.TimerEnabled());
    // A question keeps the timer as it found it, whatever the answer.
    qtest::OnNextModalOf<QMessageBox>([](QMessageBox* box) {
      for (QAbstractButton* b : box->buttons())
        if (b->text() == "Yes to &All") b->click();
    });
    AskContinue("Tag.ImportFrom:Tag length exceeds file size");
    QVERIFY(YesToAll);
    QVERIFY(timer.isActive());
    QCOMPARE(ErrorLog.back(),
             std::string("Tag.ImportFrom: Tag length exceeds file size. Do you want to continue? [YesToAll]"));
    ClearErrorLog();
    qtest::OnNextModalOf<QMessageBox>([](QMessageBox* box) { box->close(); });
    QVERIFY_THROWS_EXCEPTION(MyException, AskContinue("closed"));
    QCOMPARE(ErrorLog.back(), std::string("closed. Do you want to continue? [No]"));
    ClearErrorLog();
    SetStatusBar(false);
    SetProgressBar(false);
    SetHooks(old == &hooks ? nullptr : old);
  }

  // The bars are painted while the caller works on without the event loop:
  // the first change at once, a step of the same value never, and a long run
  // of short nested sessions (each sprite of a big movie read in one of its
  // own) at most once every few milliseconds, not twice per session, which
  // took minutes.
  void busyBarsArePaintedAtOnceButNotForEverySession() {
    QLabel panel;
    QProgressBar bar;
    bar.setRange(0, 100);
    panel.show();
    bar.show();
    QTest::qWait(20);
    struct PaintCounter : QObject {
      int Paints = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++Paints;
        return false;
      }
    } counter;
    bar.installEventFilter(&counter);
    panel.installEventFilter(&counter);
    QtHooks hooks;
    hooks.SetStatusPanel(&panel);
    hooks.SetProgressBar(&bar);
    UserHooks* old = SetHooks(&hooks);
    SetStatusBar(true);
    SetProgressBar(true);
    StartBusy("Loading SWF");
    QVERIFY(counter.Paints >= 1);
    QTest::qWait(60);
    counter.Paints = 0;
    SetProgress(0);
    QCOMPARE(counter.Paints, 0);
    SetProgress(40);
    QVERIFY(counter.Paints >= 1);

    QElapsedTimer clock;
    clock.start();
    counter.Paints = 0;
    constexpr int kSessions = 2000;
    for (int i = 1; i <= kSessions; ++i) {
      StartBusy("Importing frames");
      SetProgress(100);
      EndBusy();
      SetProgress(i * 100 / kSessions);
    }
    const qint64 spent = clock.elapsed();
    QVERIFY2(counter.Paints <= 2 * (spent / 40 + 2),
             qPrintable(QString("%1 paints in %2 ms").arg(counter.Paints).arg(spent)));
    QCOMPARE(panel.text(), QString("Loading SWF..."));
    QCOMPARE(bar.value(), 100);
    EndBusy();
    SetStatusBar(false);
    SetProgressBar(false);
    SetHooks(old == &hooks ? nullptr : old);
    bar.removeEventFilter(&counter);
    panel.removeEventFilter(&counter);
  }

  // A box of a short message is as wide as its title bar needs, so the title
  // shows whole (a window manager cuts a title to the box's width).
  void messageBoxesShowTheirTitleWhole() {
    int width = 0, title = 0;
    auto measure = [&](QMessageBox* box) {
      QFont bold = box->font();
      bold.setBold(true);
      title = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
      width = box->width();
      box->close();
    };
    qtest::OnNextModalOf<QMessageBox>(measure);
    ShowMessage(nullptr, kAppTitle, "1", QMessageBox::NoIcon);
    QVERIFY2(width >= title + 100, qPrintable(QString("%1 < %2 + 100").arg(width).arg(title)));
    qtest::OnNextModalOf<QMessageBox>(measure);
    AskYesNo(nullptr, kAppTitle, "?");
    QVERIFY2(width >= title + 100, qPrintable(QString("%1 < %2 + 100").arg(width).arg(title)));
  }

  void textGoesToTheClipboard() {
    CopyTextToClipboard("on_press { gotoAndPlay(2); }");
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("on_press { gotoAndPlay(2); }"));
  }

  void pathsAreShortenedKeepingTheirLastPart() {
    auto chars = [](const std::string& s) { return static_cast<int>(s.size()); };
    const std::string path = "/home/user/projects/movies/intro.swf";
    QCOMPARE(ShortenPath(path, 100, Ellipsis::Path, chars), path);
    QCOMPARE(ShortenPath(path, 20, Ellipsis::Path, chars), std::string("/home/u.../intro.swf"));
    QCOMPARE(ShortenPath(path, 20, Ellipsis::End, chars), std::string("/home/user/projec..."));
    // When not even the last part fits, its end gives way.
    QCOMPARE(ShortenPath(path, 8, Ellipsis::Path, chars), std::string(".../i..."));
    QCOMPARE(ShortenPath("plainname.swf", 8, Ellipsis::Path, chars), std::string("plain..."));
  }
};

QUINTRA_QTEST_MAIN(PlatformTest)
#include "platform_test.moc"
