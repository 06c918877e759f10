// The program walked as a user walks it, offscreen: five corpus movies (one
// whose first script warns, the largest script, a version 4 movie, a damaged
// movie, a file that is no movie) opened one after another; every box closed
// as it comes; every sheet visited by its Alt key and every command of every
// menu run once on each. Nothing comes back by itself once closed, a
// question the load asked is not asked again, and the program answers to the
// end. (The same walk under a window manager, by keys: tools/user_walk.sh.)
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "ui/app/main_form.h"
#include "ui/document/deferred_update.h"
#include "ui/document/swf_form.h"
#include "ui_test_support.h"

using namespace quintra;

namespace {

// Waits until for a few checks in a row no update has waited and no box has
// been up; false when that has not come about within three seconds (boxes
// keep coming: one closed is followed by the next within milliseconds).
bool Settle() {
  int quiet = 0;
  for (int i = 0; i < 600 && quiet < 4; ++i) {
    QTest::qWait(5);
    const bool waiting = MainForm && MainForm->MainTimer()->isActive();
    quiet = waiting || QApplication::activeModalWidget() ? 0 : quiet + 1;
  }
  return quiet >= 4;
}

bool Skipped(QAction* a) {
  // Exit ends the walk, the closing commands come last, and the recent files
  // open the movies of the walk once more.
  static const std::set<QString> kLater = {"E&xit", "&Close", "Close A&ll"};
  return a->isSeparator() || !a->isEnabled() || a->menu() || kLater.count(a->text()) ||
         a->data().toInt() >= 177;
}

// Every command of the menu bar's menus (and their submenus) as they stand.
void Commands(QMenu* menu, std::vector<QAction*>& out) {
  for (QAction* a : menu->actions()) {
    if (a->menu()) Commands(a->menu(), out);
    else if (!Skipped(a)) out.push_back(a);
  }
}

}  // namespace

class UserWalkTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { count_ = qtest::FreshStart(); }
  void cleanup() { QVERIFY(count_.Same()); }

  void walk() {
    const std::vector<std::string> movies = {
        "sources/try-flags-5.swf",                      // its first frame's script warns
        "gnash/actionscript.all/pending/array-6.swf",   // the largest script
        "gnash/misc-swfc.all/swf4opcode.swf",           // version 4
        "custom/definebutton-5.swf",                    // damaged: a tag body ends early
        "image/bitmapFill-update-6.swf.png",            // no movie
    };
    for (const std::string& m : movies)
      QUINTRA_QSKIP_WITHOUT_CORPUS(test::CorpusDir() + "/" + m);
    {
      qtest::DocumentSession s;
      QVERIFY(s.Start());
      s.program.Show();
      QVERIFY(QTest::qWaitForWindowActive(s.main));
      // The log closed by Esc, questions answered Yes, messages with their
      // one button, other dialogs cancelled.
      qtest::BoxWatch hands([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, "&Yes", "");
      // The updates a command leaves for later come in the same order, only
      // sooner, so that the walk takes seconds.
      s.main->MainTimer()->setInterval(1);
      for (const std::string& m : movies) {
        const std::string path = test::CorpusDir() + "/" + m;
        size_t from = hands.Seen.size();
        s.main->OpenFile(path);
        QVERIFY2(Settle(), m.c_str());
        // The questions of the load; no later step asks them again.
        std::set<std::string> asked;
        for (size_t i = from; i < hands.Seen.size(); ++i)
          if (hands.Seen[i].rfind("ask ", 0) == 0) asked.insert(hands.Seen[i]);
        // The sheets, each by its Alt key as the focus stands.
        auto* w = dynamic_cast<TSwfForm*>(s.main->ActiveSwfWindow());
        if (w && w->Movie() && w->Selection().Name == path) {
          for (int page = 0; page < w->Tabs()->count(); ++page) {
            if (!w->Tabs()->isTabVisible(page)) continue;
            const QKeySequence key = QKeySequence::mnemonic(w->Tabs()->tabText(page));
            QVERIFY2(QApplication::focusWidget(), qPrintable(QString::fromStdString(m) + ": no control has the focus; " +
                                                             qtest::Joined(hands.Seen, from)));
            QTest::keySequence(QApplication::focusWidget(), key);
            QVERIFY2(Settle(), m.c_str());
            QVERIFY2(w->Tabs()->currentIndex() == page,
                     qPrintable(QString::fromStdString(m) + ": " + key.toString() + " did not show its sheet"));
          }
        }
        // Every menu: the document window's stand between File and Window.
        QStringList titles;
        for (QAction* menu : s.main->menuBar()->actions()) titles << menu->text();
        if (s.main->ActiveSwfWindow())
          QCOMPARE(titles, (QStringList{"&File", "&Utility", "&Options", "&Window", "&Help"}));
        std::vector<QAction*> commands;
        for (QAction* menu : s.main->menuBar()->actions())
          if (menu->menu()) Commands(menu->menu(), commands);
        for (QAction* a : commands) {
          const size_t before = hands.Seen.size();
          a->trigger();
          QVERIFY2(Settle(), qPrintable(QString::fromStdString(m) + ", " + a->text() + ": boxes keep coming: " +
                                        qtest::Joined(hands.Seen, before)));
          for (size_t i = before; i < hands.Seen.size(); ++i)
            QVERIFY2(!asked.count(hands.Seen[i]),
                     qPrintable(QString::fromStdString(m) + ", " + a->text() + ": asked again: " +
                                QString::fromStdString(hands.Seen[i])));
        }
        // Everything is closed: nothing comes back by itself.
        from = hands.Seen.size();
        QTest::qWait(300);
        QVERIFY2(hands.Seen.size() == from,
                 (m + ": came back: ").c_str() + qtest::Joined(hands.Seen, from));
        // What came up, for the record of the walk.
        qInfo("%s: %s", m.c_str(), qtest::Joined(hands.Seen).constData());
        hands.Seen.clear();
      }
      s.main->ActionCloseAllExecute();
      QVERIFY(Settle());
      QVERIFY(s.main->SwfWindows().empty());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private:
  qtest::ObjectCount count_;
};

QUINTRA_QTEST_MAIN(UserWalkTest)
#include "user_walk_test.moc"
