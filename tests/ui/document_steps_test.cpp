// The document window as a user meets it between steps: the focus that comes
// back to a list after a box closes rebuilds nothing, so no box comes back by
// itself; a window that becomes the active one brings an open legend to its
// colour mode.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/extract_batch.h"
#include "runtime/options.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "swf/movie_builder.h"
#include "ui/app/main_form.h"
#include "ui/dialogs/error_form.h"
#include "ui/document/deferred_update.h"
#include "ui/document/script_view.h"
#include "ui/document/swf_form.h"
#include "ui/preview/player_widget.h"
#include "ui/preview/preview_form.h"
#include "ui/views/sheet_model.h"
#include "ui/views/timeline_grid.h"
#include "ui/views/timeline_pane.h"
#include "ui_test_support.h"

using namespace quintra;
using test::Body;

namespace {

// One frame whose script pops `pops` times from an empty stack: it loads
// without a word, and each decoding warns once per pop (past a hundred, the
// log asks whether to go on).
test::Bytes PoppingMovie(int pops) {
  Body script;
  for (int i = 0; i < pops; ++i) script.B(0x17);  // Pop
  script.B(0x00);
  test::MovieFileWriter m(1, 6);
  m.Tag(TagCode::DoAction, script).Show();
  return m.End().Get();
}

// One frame placing a shape: the timeline has a row.
test::Bytes PlacedShapeMovie() {
  test::MovieFileWriter m(1, 6);
  m.Tag(TagCode::DefineShape, test::Shape(1)).Tag(TagCode::PlaceObject, test::Place(1, 1)).Show();
  return m.End().Get();
}

// A shape whose one fill has a type no fill has (5, then read as 0): the
// load asks whether to go on, and so would every later read of the shape.
test::Bytes UnknownFillMovie() {
  auto shape = test::ShapeHead(1, 400);
  shape->WriteByte(1);     // one fill
  shape->WriteByte(0x05);  // of an unknown type
  for (int c = 0; c < 3; ++c) shape->WriteByte(0x80);
  shape->WriteByte(0);     // no lines
  shape->WriteByte(0x10);  // one fill bit, no line bits
  shape->WriteByte(0x00);  // the end record
  test::MovieFileWriter m(1, 6);
  m.Tag(TagCode::DefineShape, test::BytesOf(*shape)).Tag(TagCode::PlaceObject, test::Place(1, 1)).Show();
  return m.End().Get();
}

using CloseWay = std::function<void(QDialog&)>;

}  // namespace

Q_DECLARE_METATYPE(CloseWay)

class DocumentStepsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { count_ = qtest::FreshStart(); }
  void cleanup() { QVERIFY(count_.Same()); }

  // The first frame is selected, its script decoded and the log shown; once
  // the log (and the question a long one asks) is closed, the focus is back
  // in the frames list and nothing is decoded or shown again. Each decoding
  // shows `logs` logs and asks `asks` questions.
  void closedBoxStaysClosed_data() {
    QTest::addColumn<int>("pops");
    QTest::addColumn<CloseWay>("close");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("suppressed");
    QTest::addColumn<int>("logs");
    QTest::addColumn<int>("asks");
    const CloseWay esc = [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); };
    const CloseWay enter = [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); };
    const CloseWay button = [](QDialog&) { ErrorForm->CloseButton()->click(); };
    const CloseWay titleBar = [](QDialog& d) { d.close(); };
    QTest::newRow("Esc") << 1 << esc << "&Yes" << false << 1 << 0;
    QTest::newRow("Enter") << 1 << enter << "&Yes" << false << 1 << 0;
    QTest::newRow("Close button") << 1 << button << "&Yes" << false << 1 << 0;
    QTest::newRow("title bar") << 1 << titleBar << "&Yes" << false << 1 << 0;
    QTest::newRow("long log, Yes") << 150 << esc << "&Yes" << false << 1 << 1;
    QTest::newRow("long log, Yes to All") << 150 << esc << "Yes to &All" << false << 1 << 1;
    // No ends the decoding, and the warning that says so asks once more.
    QTest::newRow("long log, No") << 150 << esc << "&No" << false << 1 << 2;
    QTest::newRow("long log, log suppressed") << 150 << esc << "&Yes" << true << 0 << 1;
  }
  void closedBoxStaysClosed() {
    QFETCH(int, pops);
    QFETCH(CloseWay, close);
    QFETCH(QString, answer);
    QFETCH(bool, suppressed);
    QFETCH(int, logs);
    QFETCH(int, asks);
    {
      qtest::DocumentSession s;
      QVERIFY(s.Start());
      SupressErrorLog = suppressed;
      s.program.Show();
      QVERIFY(QTest::qWaitForWindowActive(s.main));
      TSwfForm* w = s.OpenBytes("popping.swf", PoppingMovie(pops));
      QVERIFY(w);
      qtest::BoxWatch boxes(close, answer);
      QTest::qWait(800);
      QVERIFY2(boxes.Logs() == logs && boxes.Asks() == asks, qtest::Joined(boxes.Seen));
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->ListView(Sheet::Frames)));

      // Going back and forth between the lists and the script pane, and
      // maximizing the window, select nothing new: nothing is decoded again.
      const std::string shown = w->ScriptPane()->toPlainText().toStdString();
      for (int move = 0; move < 3; ++move) {
        w->ScriptPane()->setFocus(Qt::MouseFocusReason);
        w->ListView(Sheet::Frames)->setFocus(Qt::MouseFocusReason);
        w->InfoList()->setFocus(Qt::MouseFocusReason);
        w->ListView(Sheet::Frames)->setFocus(Qt::MouseFocusReason);
      }
      QTest::qWait(300);
      w->Frame()->showMaximized();
      QTest::qWait(300);
      w->ListView(Sheet::Frames)->setFocus(Qt::MouseFocusReason);
      QTest::qWait(300);
      QVERIFY2(boxes.Logs() == logs && boxes.Asks() == asks, qtest::Joined(boxes.Seen));
      QCOMPARE(w->ScriptPane()->toPlainText().toStdString(), shown);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A box waits with nothing else under way: while a selection's log is up
  // the status bar says the update is over, and while a movie loads and asks
  // its questions the preview shows nothing of the window opened before.
  void boxesWaitOverFinishedWork() {
    qtest::DocumentSession s;
    QVERIFY(s.Start());
    s.program.Show();
    QVERIFY(QTest::qWaitForWindowActive(s.main));
    QString statusUnderLog;
    QStringList previewUnderQuestion;
    {
      qtest::BoxWatch boxes(
          [&](QDialog& d) {
            statusUnderLog = s.main->StatusPanel(0)->text();
            d.reject();
          },
          "&Yes");
      QVERIFY(s.OpenBytes("popping.swf", PoppingMovie(1)));
      QTRY_VERIFY(boxes.Logs() == 1);
    }
    QCOMPARE(statusUnderLog, QString("Ready."));

    s.main->Action("&Preview Window")->trigger();
    QVERIFY(GetPreviewForm());
    FlushDeferredUpdate();
    const auto previewed = [] { return QString::fromStdString(GetPreviewForm()->Player()->Movie()); };
    QVERIFY2(previewed().endsWith("qtr30tmp.tmp"), qPrintable(previewed()));
    QTimer look;
    look.setInterval(2);
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) previewUnderQuestion << previewed();
    });
    look.start();
    {
      qtest::BoxWatch boxes([](QDialog& d) { d.reject(); }, "&Yes");
      qtest::WriteBytes(s.dir.File("fill.swf"), UnknownFillMovie());
      s.main->OpenFile(s.dir.File("fill.swf"));
      QVERIFY2(boxes.Asks() >= 1, qtest::Joined(boxes.Seen));
    }
    look.stop();
    QVERIFY(!previewUnderQuestion.isEmpty());
    for (const QString& shown : previewUnderQuestion) QVERIFY2(shown.endsWith("qtr30clr.tmp"), qPrintable(shown));
    s.main->ActionCloseAllExecute();
    s.main->Action("&Preview Window")->trigger();
  }

  // A script's warnings are shown once per window: selected again after
  // another frame, it shows its text without the box. A long one's question
  // (asked twice when the answer is No) is asked only then too, and the
  // answer given holds: the text is the same.
  void aScriptsWarningsShowOnce_data() {
    QTest::addColumn<int>("pops");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("asks");
    QTest::newRow("one warning") << 1 << "&Yes" << 0;
    QTest::newRow("long, Yes") << 150 << "&Yes" << 1;
    QTest::newRow("long, Yes to All") << 150 << "Yes to &All" << 1;
    QTest::newRow("long, No") << 150 << "&No" << 2;
  }
  void aScriptsWarningsShowOnce() {
    QFETCH(int, pops);
    QFETCH(QString, answer);
    QFETCH(int, asks);
    {
      qtest::DocumentSession s;
      QVERIFY(s.Start());
      s.program.Show();
      QVERIFY(QTest::qWaitForWindowActive(s.main));
      Body script;
      for (int i = 0; i < pops; ++i) script.B(0x17);  // Pop on an empty stack
      script.B(0x00);
      test::MovieFileWriter m(2, 6);
      m.Tag(TagCode::DoAction, script).Show().Show();
      TSwfForm* w = s.OpenBytes("twice.swf", m.End().Get());
      QVERIFY(w);
      qtest::BoxWatch boxes([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, answer);
      QTest::qWait(500);
      QVERIFY2(boxes.Logs() == 1 && boxes.Asks() == asks, qtest::Joined(boxes.Seen));
      const size_t seen = boxes.Seen.size();
      const QString shown = w->ScriptPane()->toPlainText();
      QVERIFY(!shown.isEmpty());
      SheetModel* frames = w->ListModel(Sheet::Frames);
      QVERIFY(frames->Count() >= 2);
      for (int round = 0; round < 2; ++round) {
        QVERIFY(w->SelectRowIn(Sheet::Frames, frames->RowAt(1)));
        FlushDeferredUpdate();
        QVERIFY(w->SelectRowIn(Sheet::Frames, frames->RowAt(0)));
        FlushDeferredUpdate();
        QTest::qWait(200);
      }
      // No box at all: not even a log of the answer taken again.
      QVERIFY2(boxes.Seen.size() == seen, qtest::Joined(boxes.Seen));
      QCOMPARE(w->ScriptPane()->toPlainText(), shown);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The load's question is asked once: the sheets, a window opened from the
  // selection, the batch, a saved selection and the preview read the shape
  // again and take the load's answer. What they log reaches the error log,
  // shown once at the end of each step (the opening fills seven sheets).
  void theLoadsQuestionIsAskedOnce() {
    {
      qtest::DocumentSession s;
      QVERIFY(s.Start());
      s.program.Show();
      QVERIFY(QTest::qWaitForWindowActive(s.main));
      const std::string folder = s.dir.File("symbols/");
      QVERIFY(QDir().mkpath(QString::fromStdString(folder)));
      SwfCommands::ExtractSymbolsDialog = [folder](TSwfForm& form) {
        SymbolBoxes all;
        all.fill(true);
        ExtractSymbols(form.Movie(), folder, all, SaveSymbolFile);
      };
      qtest::WriteBytes(s.dir.File("fill.swf"), UnknownFillMovie());
      qtest::BoxWatch boxes([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, "&Yes", "FillStyleXList");
      auto step = [&](const char* what, const std::function<void()>& act) {
        const size_t before = boxes.Seen.size();
        act();
        QTest::qWait(300);
        const std::vector<std::string> seen(boxes.Seen.begin() + static_cast<std::ptrdiff_t>(before),
                                            boxes.Seen.end());
        // One log, with the shape's question answered as the load was.
        const bool once = seen.size() == 1 && seen[0].rfind("log ", 0) == 0 && seen[0] != "log 0";
        return once ? QByteArray() : QByteArray(what) + ": " + qtest::Joined(seen);
      };
      QByteArray fault = step("opening", [&] { s.main->OpenFile(s.dir.File("fill.swf")); });
      // The library's reading of the shape logs the question with the load's
      // answer; the log shows both lines once.
      QVERIFY2(boxes.Asks() == 1 && fault == "opening: ask FillStyleXList.ImportFrom: unknown type.\n"
                                              "Do you want to continue?; log 2; ",
               fault);
      auto* w = dynamic_cast<TSwfForm*>(s.main->ActiveSwfWindow());
      QVERIFY(w);
      w->SetActivePage(Sheet::Library);
      QVERIFY(w->SelectRowIn(Sheet::Library, w->ListModel(Sheet::Library)->RowAt(0)));
      FlushDeferredUpdate();
      QTest::qWait(300);
      fault = step("new window", [&] { w->Commands().ActionOpenSelectedNewExecute(false); });
      QVERIFY2(fault.isEmpty(), fault);
      QCOMPARE_NE(s.main->ActiveSwfWindow(), w);
      fault = step("batch", [&] { s.main->ActionSaveSymbolsExecute(); });
      QVERIFY2(fault.isEmpty(), fault);
      QCOMPARE(QDir(QString::fromStdString(folder)).entryList({"Symbol00001_*.swf"}).size(), 1);
      fault = step("saved selection", [&] { w->Commands().SaveSelectedAs(s.dir.File("shape.swf")); });
      QVERIFY2(fault.isEmpty(), fault);
      // The preview reads the shape again and logs the load's answer, which
      // the window has shown: no log.
      const size_t before = boxes.Seen.size();
      s.main->ActionPreviewExecute();
      FlushDeferredUpdate();
      QTest::qWait(300);
      QVERIFY2(boxes.Seen.size() == before, qtest::Joined(boxes.Seen));
      QCOMPARE(boxes.Asks(), 1);
      s.main->ActionPreviewExecute();
      SwfCommands::ExtractSymbolsDialog = nullptr;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The legend follows the document window the user turns to, also when the
  // focus comes back to a list of it and not to its timeline.
  void activationBringsTheLegendToTheWindowsColours() {
    {
      qtest::DocumentSession s;
      QVERIFY(s.Start());
      s.program.Show();
      QVERIFY(QTest::qWaitForWindowActive(s.main));
      qtest::WriteBytes(s.dir.File("a.swf"), PlacedShapeMovie());
      qtest::WriteBytes(s.dir.File("b.swf"), PlacedShapeMovie());
      TSwfForm* a = s.Open(s.dir.File("a.swf"));
      QVERIFY(a);
      QMdiSubWindow* subA = s.main->MdiArea()->activeSubWindow();
      a->ListView(Sheet::Frames)->setFocus();
      // Colour by symbol type, as Alt+Q on the grid does: an open legend
      // would not know yet.
      a->TimelinePane()->Frames1()->ColorMode = 1;
      TSwfForm* b = s.Open(s.dir.File("b.swf"));
      QVERIFY(b && b != a);
      b->TimelinePane()->ViewLegend1Click();
      QVERIFY(LegendForm);
      QCOMPARE(LegendForm->windowTitle(), QString("Animation Info Legend"));

      s.main->MdiArea()->setActiveSubWindow(subA);
      QCOMPARE(s.main->ActiveSwfWindow(), static_cast<SwfWindow*>(a));
      QVERIFY(!a->TimelinePane()->Frames1()->hasFocus());
      QCOMPARE(LegendForm->Mode, 1);
      QCOMPARE(LegendForm->windowTitle(), QString("Symbol Types Legend"));
      // The preview alone is refreshed for the window turned to.
      QCOMPARE(static_cast<int>(a->View().UpdateMask), static_cast<int>(kUpdatePreviewOnly));
      b->TimelinePane()->ViewLegend1Click();
      QVERIFY(!LegendForm);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private:
  qtest::ObjectCount count_;
};

QUINTRA_QTEST_MAIN(DocumentStepsTest)
#include "document_steps_test.moc"
