// The document window: its settings, view options, menus and closing rule,
// the view selection's deferred update, and the document commands on a small
// movie (frames, a placed layer, a timeline rectangle), with the saved movies
// loading again and the mends for failed loads and files that cannot be
// written.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QTreeView>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>
#include <filesystem>
#include <functional>
#include <fstream>

#include "decompiler/text/mytext.h"
#include "document/timeline_model.h"
#include "platform/modal.h"
#include "platform/settings.h"
#include "runtime/options.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "swf/core/tag.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "ui/app/main_form.h"
#include "ui/app/startup.h"
#include "ui/document/deferred_update.h"
#include "ui/document/script_view.h"
#include "ui/document/swf_form.h"
#include "ui/document/view_update.h"
#include "ui_test_support.h"

namespace fs = std::filesystem;
using namespace quintra;
using test::Body;

namespace {

const test::Bytes kStop = Body().B(0x07).B(0x00);

// Six frames: a shape placed at depth 1 with a frame script in frame 1, a
// second shape placed at depth 3 in frame 3; frames 2 to 6 only show.
test::Bytes LayeredMovie(uint8_t version = 6) {
  test::MovieFileWriter m(6, version);
  m.Tag(TagCode::SetBackgroundColor, Body().B(0x10).B(0x20).B(0x30));
  m.Tag(TagCode::DefineShape, test::Shape(1, 0x40));
  m.Tag(TagCode::PlaceObject, test::Place(1, 1));
  m.Tag(TagCode::DoAction, kStop).Show().Show();
  m.Tag(TagCode::DefineShape, test::Shape(2, 0x50));
  m.Tag(TagCode::PlaceObject, test::Place(2, 3)).Show();
  m.Show().Show().Show();
  return m.End().Get();
}

// The foreground a script pane draws at a text position: its lines in view
// are drawn first, so that colours given to what is drawn count.
QColor ShownColourAt(ScriptView* pane, int pos) {
  pane->viewport()->grab();
  const int32_t line = pane->LineOf(pos);
  QColor shown;
  for (const QTextLayout::FormatRange& r : pane->ColoursOfLine(line))
    if (pos - pane->LineStart(line) >= r.start && pos - pane->LineStart(line) < r.start + r.length &&
        r.format.hasProperty(QTextFormat::ForegroundBrush))
      shown = r.format.foreground().color();
  return shown;
}

struct PaneRun {
  int32_t Start, Length, Color;
};

// A pane filled as the script pane once was: the text inserted, then every
// colour run merged into the text's own character formats in turn.
void FillWithCharFormats(QPlainTextEdit& pane, const std::vector<std::string>& lines,
                         const std::vector<PaneRun>& runs) {
  pane.setReadOnly(true);
  pane.setFrameStyle(QFrame::NoFrame);
  pane.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  pane.document()->setUndoRedoEnabled(false);
  pane.clear();
  QString text;
  for (const std::string& line : lines) text += QString::fromStdString(line) + '\n';
  QTextCursor c(pane.document());
  c.insertText(text, QTextCharFormat());
  const int end = pane.document()->characterCount() - 1;
  for (const PaneRun& run : runs) {
    if (run.Start < 0 || run.Length <= 0 || run.Start >= end) continue;
    c.setPosition(run.Start);
    c.setPosition(std::min(run.Start + run.Length, end), QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setForeground(QColor(run.Color & 0xFF, (run.Color >> 8) & 0xFF, (run.Color >> 16) & 0xFF));
    c.mergeCharFormat(f);
  }
}

// Everything a copy puts on the clipboard, flavour by flavour; of the
// OpenDocument text only its size, as the archive records the time it was
// made.
template <class Pane>
std::vector<std::pair<QString, QByteArray>> Copied(Pane& pane) {
  pane.copy();
  std::vector<std::pair<QString, QByteArray>> out;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (data)
    for (const QString& f : data->formats())
      out.emplace_back(f, f.contains("opendocument") ? QByteArray::number(data->data(f).size()) : data->data(f));
  return out;
}

}  // namespace

class SwfFormTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { count_ = qtest::FreshStart(); }
  void cleanup() { QVERIFY(count_.Same()); }

  void defaultsWithoutSettingsFile() {
    qtest::TempAppDir dir;
    TSwfForm w;
    QCOMPARE(w.InitialSize(), QSize(520, 440));
    const SwfActions& a = w.Actions();
    std::vector<QAction*> on(a.LibraryFilter.begin(), a.LibraryFilter.end());
    on.insert(on.end(), {a.ShowUnmodFrames, a.ShowUnmodLayers, a.ShowLong, a.WordWrap, a.Colorize, a.StopActs});
    for (QAction* option : on) QVERIFY2(option->isChecked(), qPrintable(option->objectName()));
    for (QAction* option : {a.Pcode, a.EnaActs}) QVERIFY2(!option->isChecked(), qPrintable(option->objectName()));
    QCOMPARE(w.Layout().FontName(), std::string("MS Sans Serif"));
    QCOMPARE(w.Layout().FontHeight(), -11);
    QCOMPARE(w.ScriptPane()->font().pixelSize(), 11);
    QCOMPARE(w.ScriptPane()->LineCount(), 0);
    QCOMPARE(w.ScriptPane()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    w.Actions().WordWrap->trigger();
    QCOMPARE(w.ScriptPane()->lineWrapMode(), QPlainTextEdit::NoWrap);
    w.Actions().WordWrap->trigger();
    QCOMPARE(w.Tabs()->currentIndex(), TabOf(Sheet::Frames));
    QCOMPARE(w.View().PreviewActions, uint8_t(1));
    QVERIFY(!fs::exists(SettingsFilePath()));
  }

  // Each sheet's tab is the one that shows it, and back.
  void eachSheetHasItsTab() {
    qtest::TempAppDir dir;
    TSwfForm w;
    const std::pair<Sheet, const char*> shownOn[] = {
        {Sheet::Timeline, "SheetTimeline"},           {Sheet::Frames, "SheetFrames"},
        {Sheet::Layers, "SheetFrames"},               {Sheet::Library, "SheetLibrary"},
        {Sheet::InstanceNames, "SheetInstanceNames"}, {Sheet::FrameLabels, "SheetFrameLabels"},
        {Sheet::ActionScripts, "SheetActionScripts"}, {Sheet::SpecialTags, "SheetSpecialTags"}};
    for (const auto& [sheet, name] : shownOn) {
      QCOMPARE(w.Tabs()->widget(TabOf(sheet))->objectName(), QString(name));
      QVERIFY2(SheetOfTab(TabOf(sheet)) == (sheet == Sheet::Layers ? Sheet::Frames : sheet), name);
    }
    QCOMPARE(w.Tabs()->count(), 7);
    QVERIFY(!SheetOfTab(-1) && !SheetOfTab(7));
  }

  void settingsRoundTripAndReadOnlyFile() {
    qtest::TempAppDir dir;
    {
      TSwfForm w;
      w.Actions().LibraryFilter[kShowButtons]->setChecked(false);
      w.Actions().ShowUnmodFrames->setChecked(false);
      w.Actions().Pcode->setChecked(true);
      w.Layout().SetColumnWidth(Sheet::Library, 2, 77);
      w.SaveSettings();
    }
    IniFile ini = SettingsFile();
    QCOMPARE(ini.ReadString(kSectionSwf, "ShowButtons", "?"), std::string("0"));
    QCOMPARE(ini.ReadString(kSectionSwf, "ShowUmodifiedFrames", "?"), std::string("0"));
    QCOMPARE(ini.ReadString(kSectionSwf, "ShowUmodifiedLayers", "?"), std::string("1"));
    QCOMPARE(ini.ReadString(kSectionSwf, "PcodeMode", "?"), std::string("1"));
    QCOMPARE(ini.ReadInteger(kSectionSwf, "LibraryListViewColumn2Width", 0), 77);
    QCOMPARE(ini.ReadInteger(kSectionSwf, "ObjInfoListViewColumn1Width", 0), 103);
    {
      // Stored files keep the column widths list by list in this order.
      std::ifstream file(SettingsFilePath());
      std::vector<std::string> lists;
      int keys = 0;
      for (std::string line; std::getline(file, line);) {
        const size_t at = line.find("ListViewColumn");
        if (at == std::string::npos) continue;
        ++keys;
        if (lists.empty() || lists.back() != line.substr(0, at)) lists.push_back(line.substr(0, at));
      }
      QCOMPARE(lists, std::vector<std::string>({"Frames", "Layers", "Library", "InstanceNames", "FrameLabels",
                                                "ActionScripts", "SpecialTags", "ObjInfo"}));
      QCOMPARE(keys, 31);
    }
    QCOMPARE(ini.ReadString(kSectionSwf, "FontName", "?"), std::string("MS Sans Serif"));
    QCOMPARE(ini.ReadInteger(kSectionSwf, "FontHeight", 0), -11);
    QCOMPARE(ini.ReadInteger(kSectionSwf, "WindowState", -1), 0);
    {
      TSwfForm w;
      QVERIFY(!w.Actions().LibraryFilter[kShowButtons]->isChecked());
      QVERIFY(!w.Actions().ShowUnmodFrames->isChecked());
      QVERIFY(w.Actions().Pcode->isChecked());
      QCOMPARE(w.View().PcodeMode, uint8_t(1));
      QCOMPARE(w.Layout().ColumnWidth(Sheet::Library, 2), 77);
      // A read-only file is left as it is.
      w.Actions().LibraryFilter[kShowButtons]->setChecked(true);
      fs::permissions(SettingsFilePath(), fs::perms::owner_read, fs::perm_options::replace);
      w.SaveSettings();
      fs::permissions(SettingsFilePath(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    }
    QCOMPARE(SettingsFile().ReadString(kSectionSwf, "ShowButtons", "?"), std::string("0"));
  }

  void scriptFolderSetting_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("folder");
    QTest::newRow("star keeps the folder") << "*" << "";
    QTest::newRow("empty becomes the folder") << "" << "";
    QTest::newRow("a folder") << "/tmp/scripts" << "/tmp/scripts";
  }
  void scriptFolderSetting() {
    QFETCH(QString, stored);
    QFETCH(QString, folder);
    qtest::TempAppDir dir;
    qtest::WriteText(SettingsFilePath(), "[Swf]\nSaveASDir=" + stored.toStdString() + "\n");
    TSwfForm w;
    QCOMPARE(QString::fromStdString(w.Commands().SaveASDialog().InitialDir), folder);
    // The folder of a chosen script file is kept when the window goes.
    w.Commands().SaveASDialog().FileName = dir.File("out/a.txt");
    if (stored == "*") {
      {
        TSwfForm gone;
        gone.Commands().SaveASDialog().FileName = dir.File("kept/b.txt");
      }
      QCOMPARE(SettingsFile().ReadString(kSectionSwf, "SaveASDir", "?"), dir.File("kept"));
    }
  }

  void previewActionsAreExclusive() {
    qtest::TempAppDir dir;
    TSwfForm w;
    QAction* ena = w.Actions().EnaActs;
    QAction* stop = w.Actions().StopActs;
    stop->trigger();
    QCOMPARE(int(w.View().PreviewActions), 2);
    ena->trigger();
    QCOMPARE(int(w.View().PreviewActions), 0);
    stop->trigger();
    QVERIFY(!ena->isChecked());
    QCOMPARE(int(w.View().PreviewActions), 1);
  }

  void closingWaitsForModalDialogs() {
    qtest::TempAppDir dir;
    TSwfForm w;
    w.show();
    {
      ModalCountScope modal;
      QVERIFY(!w.close());
    }
    QVERIFY(w.close());
  }

  void deferredUpdateServesTheLastOfARun() {
    qtest::DocumentSession s;
    QVERIFY(s.Start());
    auto* view = NewObj<ViewSelection>(nullptr);
    int updates = 0;
    view->InfoUpdater = [&updates](ViewSelection&) { ++updates; };
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 10; ++i) {
      RequestViewUpdate(view);
      QTest::qWait(30);
    }
    QCOMPARE(updates, 0);
    QTRY_COMPARE_WITH_TIMEOUT(updates, 1, 2000);
    QTest::qWait(250);
    QCOMPARE(updates, 1);
    // A flush with the timer off does nothing, even with a view pending.
    PendingView = view;
    FlushDeferredUpdate();
    QCOMPARE(updates, 1);
    // A flush serves a waiting update at once.
    RequestViewUpdate(view);
    FlushDeferredUpdate();
    QCOMPARE(updates, 2);
    // A cancel while waiting leaves the timer on; its tick only clears.
    RequestViewUpdate(view);
    CancelDeferredUpdate();
    QVERIFY(s.main->MainTimer()->isActive());
    QTest::qWait(250);
    QCOMPARE(updates, 2);
    QVERIFY(!s.main->MainTimer()->isActive());
    // Mask 7 leaves every view alone.
    view->UpdateMask = kSkipPreview | kSkipScript | kSkipInfo;
    UpdateViews(view);
    QCOMPARE(updates, 2);
    PendingView = nullptr;
    FreeObj(view, nullptr);
  }

  void loadsAMovieAndKeepsItsOptions() {
    qtest::DocumentSession s;
    // Starting applies the preferences, the mode's default among them.
    QVERIFY(s.Start());
    F5ModeDefault = false;
    TSwfForm* w = s.OpenBytes("layers.swf", LayeredMovie(4));
    QVERIFY(w);
    QCOMPARE(w->Movie()->MovieObj->Count, 6);
    QCOMPARE(w->windowTitle().toStdString(), w->Selection().Description(true));
    QCOMPARE(w->Tabs()->currentIndex(), TabOf(Sheet::Frames));
    QVERIFY(w->Tabs()->isTabVisible(TabOf(Sheet::Timeline)));
    QCOMPARE(w->TimelineLayerCount(), 2);
    QCOMPARE(w->View().BGColor, std::string("102030"));
    // Version 4: Flash 5 mode is off and can be turned on and off.
    QVERIFY(!w->Actions().F5Mode->isChecked());
    QCOMPARE(int(w->View().MinVersion), 4);
    w->Actions().F5Mode->trigger();
    QCOMPARE(int(w->View().MinVersion), 5);
    w->Actions().F5Mode->trigger();
    QCOMPARE(int(w->View().MinVersion), 4);
    // The window's menus stand in the menu bar while it is active.
    QStringList bar;
    for (QAction* a : s.main->menuBar()->actions()) bar << a->text();
    QCOMPARE(bar, QStringList({"&File", "&Utility", "&Options", "&Window", "&Help"}));
    s.main->ActionCloseAllExecute();
    bar.clear();
    for (QAction* a : s.main->menuBar()->actions()) bar << a->text();
    QCOMPARE(bar, QStringList({"&File", "&Window", "&Help"}));

    // Version 6: Flash 5 mode cannot be turned off.
    w = s.OpenBytes("layers.swf", LayeredMovie(6));
    QVERIFY(w);
    QVERIFY(w->Actions().F5Mode->isChecked());
    w->Actions().F5Mode->trigger();
    QVERIFY(w->Actions().F5Mode->isChecked());
    QCOMPARE(int(w->View().MinVersion), 5);
    s.main->ActionCloseAllExecute();
  }

  // The frames list opens on its first rows; the numbers of the last frames
  // of a long movie are wider and must not show cut short when scrolled to.
  void framesColumnFitsTheLastFrameNumber() {
    qtest::DocumentSession s;
    QVERIFY(s.Start());
    s.main->show();
    test::MovieFileWriter m(20000);
    m.Tag(TagCode::DefineShape, test::Shape(1, 0x40));
    m.Tag(TagCode::PlaceObject, test::Place(1, 1));
    for (int f = 0; f < 20000; ++f) m.Show();
    TSwfForm* w = s.OpenBytes("long.swf", m.End().Get());
    QVERIFY(w);
    QTreeView* frames = w->ListView(Sheet::Frames);
    QVERIFY(frames->isVisible());
    const int rows = frames->model()->rowCount();
    QCOMPARE(rows, 20000);
    const QModelIndex last = frames->model()->index(rows - 1, 0);
    QCOMPARE(last.data().toString(), QString("20000"));
    QVERIFY2(frames->columnWidth(0) >= frames->sizeHintForIndex(last).width(),
             qPrintable(QString("%1 < %2").arg(frames->columnWidth(0)).arg(frames->sizeHintForIndex(last).width())));
    s.main->ActionCloseAllExecute();
  }

  void popupMenusHoldTheirItems_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("defaultItem");
    QTest::newRow("frames") << "PopupMenuFrames"
                            << QStringList({"Trace in Timeline", "Open in &New Window", "Sa&ve as Swf", "-",
                                            "Show Unmodified &Frames", "&Movie Information"})
                            << "Trace in Timeline";
    QTest::newRow("layers") << "PopupMenuLayers"
                            << QStringList({"Trace in Library", "Trace in &Timeline", "Open in N&ew Window Special",
                                            "Open in &New window", "Sa&ve as Swf", "-", "Show Unmodified &Layers"})
                            << "Trace in Library";
    QTest::newRow("timeline") << "PopupMenuTimeline"
                              << QStringList({"Trace in Frames", "Trace in &Library",
                                              "Open Selection in N&ew Window Special",
                                              "Open Selection in &New window", "Sa&ve Selection as Swf", "-",
                                              "Save All &Layers as Swf"})
                              << "";
    QTest::newRow("library") << "PopupMenuLib"
                             << QStringList({"Open in N&ew Window Special", "Open in &New Window",
                                             "Trace in &Timeline", "Trace in &Frames", "Sa&ve as Swf", "&Hex View",
                                             "-", "Save All &Library Symbols as Swf"})
                             << "Open in N&ew Window Special";
    QTest::newRow("scripts") << "PopupMenuAS"
                             << QStringList({"&Trace", "Open in N&ew Window Special", "Open in &New window",
                                             "Sa&ve as Swf", "Sa&ve Actionscript (as Text)",
                                             "&Copy Actionscript (as Text)", "-", "Save Swf Data as Text"})
                             << "&Trace";
    QTest::newRow("instance names") << "PopupMenuInsNam"
                                    << QStringList({"&Trace", "Open Frame in &New Window", "Sa&ve Frame as Swf",
                                                    "&Copy Name to Clipboard"})
                                    << "&Trace";
    QTest::newRow("frame labels") << "PopupMenuFrLab"
                                  << QStringList({"&Trace", "Open Frame in &New window", "Sa&ve Frame as Swf",
                                                  "&Copy Name to Clipboard"})
                                  << "&Trace";
    QTest::newRow("special tags") << "PopupMenuSpeTag" << QStringList({"&Hex View", "&Trace", "Sa&ve as Swf"})
                                  << "&Hex View";
    QTest::newRow("script pane") << "PopupMenuRichEdit"
                                 << QStringList({"&Copy Actionscript (as Text)", "Sa&ve Actionscript (as Text)",
                                                 "C&hange Actionscript Font", "Show Lon&g Actionscripts",
                                                 "Word&wrap Actionscripts", "Colori&ze Actionscripts",
                                                 "&Show Actions as P-code", "&Force Flash 5 Mode"})
                                 << "";
    QTest::newRow("property list") << "PopupMenuInfo" << QStringList({"&Copy Value to Clipboard"}) << "";
  }
  void popupMenusHoldTheirItems() {
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QFETCH(QString, defaultItem);
    qtest::TempAppDir dir;
    TSwfForm w;
    QMenu* m = w.findChild<QMenu*>(menu);
    QVERIFY(m);
    QStringList shown;
    for (QAction* a : m->actions()) shown << (a->isSeparator() ? QString("-") : a->text());
    QCOMPARE(shown, items);
    QCOMPARE(m->defaultAction() ? m->defaultAction()->text() : QString(), defaultItem);
  }

  // The timeline menu's save item says what the right click chose: the
  // layer whose row was clicked, or the cells selected when the click fell
  // inside them; a click beside the cells brings no menu.
  void timelineMenuNamesWhatItSaves() {
    qtest::DocumentSession s;
    TSwfForm* w = s.OpenBytes("layers.swf", LayeredMovie());
    QVERIFY(w);
    QMenu* menu = w->PopupMenus().Timeline;
    const QAction* save = menu->actions().at(4);
    w->TimelineLayerRightClick(10, 10, 0, 2, 0, 2, 2);
    QCOMPARE(save->text(), QString("Save Layer 2 (depth 1)"));
    QVERIFY(menu->isVisible());
    menu->hide();
    w->TimelineFrameRightClick(10, 10, 1, 1, 3, 2, 5, 1);
    QCOMPARE(save->text(), QString("Save Layer 2 (depth 1)"));
    QVERIFY(!menu->isVisible());
    w->TimelineFrameRightClick(10, 10, 1, 1, 3, 2, 2, 1);
    QCOMPARE(save->text(), QString("Save selection as Swf"));
    QVERIFY(menu->isVisible());
    menu->hide();
    s.main->ActionCloseAllExecute();
  }

  void menusAndTools() {
    qtest::TempAppDir dir;
    TSwfForm w;
    QStringList utility;
    for (QAction* a : w.UtilityMenu()->actions()) utility << (a->isSeparator() ? QString("-") : a->text());
    QCOMPARE(utility, QStringList({"&Movie Information", "Change &Background Color", "-",
                                   "&Copy Actionscript (as Text)", "Sa&ve Actionscript (as Text)", "-",
                                   "Open Selected in &New window", "Open Selected in N&ew Window Special",
                                   "&Trace Selected", "Sa&ve Selected as Swf"}));
    QStringList options;
    for (QAction* a : w.OptionsMenu()->actions()) options << a->text();
    QCOMPARE(options, QStringList({"&Timeline View Options", "&Frames View Options", "&Library View Options",
                                   "&Actionscript View Options", "&Preview Window Options"}));
    QStringList tabs;
    for (int i = 0; i < w.Tabs()->count(); ++i) tabs << w.Tabs()->tabText(i);
    QCOMPARE(tabs, QStringList({"&Timeline", "F&rames", "&Library", "&Instance names", "Frame La&bels",
                                "&Actionscripts", "&Special Tags"}));
    // Hints: the caption without its mark, but for the named exceptions.
    QCOMPARE(w.Actions().LibraryFilter[kShowMovieClips]->toolTip(), QString("Show MovieClips"));
    QCOMPARE(w.Actions().LibraryFilter[kShowVideo]->toolTip(), QString("Show Embedded Video Symbols"));
    QCOMPARE(w.Actions().LoadOptions->toolTip(), QString("Load &Default Options"));
    QCOMPARE(w.Actions().SaveSelected->toolTip(), QString("Save Selected Object as Swf"));
    QCOMPARE(w.Actions().Pcode->toolTip(), QString("Show Actions as P-code"));
    QCOMPARE(w.Actions().Pcode->shortcut(), QKeySequence(Qt::Key_F11));
    QCOMPARE(w.Actions().OpenSelectedNew->shortcut(), QKeySequence("Shift+Ctrl+N"));
  }

  void commandsOnFramesLayersAndRectangles() {
    qtest::DocumentSession s;
    TSwfForm* w = s.OpenBytes("layers.swf", LayeredMovie());
    QVERIFY(w);
    Flash* flash = w->Movie();
    ViewSelection& v = w->View();
    auto reload = [](const std::string& name) { return test::LoadBytes(test::ReadFileBytes(name)); };

    // A frame.
    v.SaveObject = flash->MovieObj->FrameAt(3);
    v.FrameOwner = flash;
    w->Commands().SaveSelectedAs(s.dir.File("frame.swf"));
    {
      auto back = reload(s.dir.File("frame.swf"));
      QCOMPARE(back->MovieObj->Count, 1);
      QCOMPARE(back->DictObj->ChrList->Count, 2);
    }
    // A placed layer.
    QCOMPARE(w->Timeline().LayerAt(2)->Depth, 1);
    Layer* entry = w->OwnedEntryAt(1, 2);
    QVERIFY(entry);
    QCOMPARE(entry->Depth, 1);
    v.SaveObject = entry;
    v.RowFrame = 1;
    v.RowDepth = 1;
    w->Commands().SaveSelectedAs(s.dir.File("layer.swf"));
    {
      auto back = reload(s.dir.File("layer.swf"));
      QCOMPARE(back->MovieObj->Count, 1);
      QCOMPARE(back->DictObj->ChrList->Count, 1);
    }
    // Whole frame columns of the timeline, 3 to 5.
    w->Tabs()->setCurrentIndex(TabOf(Sheet::Timeline));
    w->SetTimelineSelection({3, -1, 5, -1});
    w->UpdateSelection(kUpdateAll);
    QCOMPARE(v.SaveObject, static_cast<BaseObj*>(flash));
    QCOMPARE(int(v.TimelineSelKind), int(kTimelineColumns));
    QCOMPARE(v.ScriptObject, static_cast<BaseObj*>(flash->MovieObj->FrameAt(3)));
    QCOMPARE(v.Depths, tVisibleDepths({3, 1}));
    w->Commands().SaveSelectedAs(s.dir.File("columns.swf"));
    QCOMPARE(reload(s.dir.File("columns.swf"))->MovieObj->Count, 3);
    // One cell: that layer only, no frame scripts kept, masking dropped.
    w->SetTimelineSelection({1, 2, 1, 2});
    w->UpdateSelection(kUpdateAll);
    QCOMPARE(int(v.TimelineSelKind), int(kTimelineCells));
    QCOMPARE(v.Depths, tVisibleDepths({1}));
    QVERIFY(v.DisableMasking && !v.KeepActions);
    QVERIFY(v.OwnedLayer);
    QCOMPARE(v.ScriptObject, v.OwnedLayer);

    // Opened in a new window: frames 3 to 5 of a window whose frame base is
    // 10 become frames 12 to 14; the same selection again finds that window.
    w->Selection().FrameBase = 10;
    w->SetTimelineSelection({3, -1, 5, -1});
    w->UpdateSelection(kUpdateAll);
    w->Commands().ActionOpenSelectedNewExecute(false);
    QCOMPARE(s.main->SwfWindows().size(), size_t(2));
    auto* built = dynamic_cast<TSwfForm*>(s.main->ActiveSwfWindow());
    QVERIFY(built && built != w);
    QCOMPARE(built->Selection().FrameBase, 12);
    QCOMPARE(built->Selection().FromFrame, 12);
    QCOMPARE(built->Selection().ToFrame, 14);
    QCOMPARE(built->Movie()->MovieObj->Count, 3);
    QCOMPARE(built->View().FrameBase, 12);
    s.main->MdiArea()->setActiveSubWindow(s.main->MdiArea()->subWindowList().first());
    w->Commands().ActionOpenSelectedNewExecute(false);
    QCOMPARE(s.main->SwfWindows().size(), size_t(2));
    QCOMPARE(s.main->ActiveSwfWindow(), static_cast<SwfWindow*>(built));

    // A frame of the main movie in a new window.
    s.main->MdiArea()->setActiveSubWindow(s.main->MdiArea()->subWindowList().first());
    v.SaveObject = flash->MovieObj->FrameAt(2);
    v.FrameOwner = flash;
    w->Commands().ActionOpenSelectedNewExecute(false);
    QCOMPARE(s.main->SwfWindows().size(), size_t(3));
    auto* frameWindow = dynamic_cast<TSwfForm*>(s.main->ActiveSwfWindow());
    QCOMPARE(frameWindow->Selection().FromFrame, 11);
    QCOMPARE(frameWindow->Movie()->MovieObj->Count, 1);
    s.main->ActionCloseAllExecute();
  }

  void scriptPaneAndScriptText() {
    qtest::DocumentSession s;
    TSwfForm* w = s.OpenBytes("layers.swf", LayeredMovie());
    QVERIFY(w);
    ViewSelection& v = w->View();
    v.ScriptObject = w->Movie()->MovieObj->FrameAt(1);
    v.UpdateMask = kUpdateScriptOnly;
    UpdateViews(&v);
    const QString shown = w->ScriptPane()->toPlainText();
    QVERIFY2(shown.contains("stop();"), qPrintable(shown));
    QVERIFY(w->ScriptPane()->LineCount() > 0);
    w->ActionListUpdate();
    QVERIFY(w->Actions().CopyText->isEnabled());

    // Save Script and Copy Text take the whole script whatever part of it
    // the pane has selected.
    w->ScriptPane()->SetSelection(1, 3);
    w->Commands().SaveScriptText(s.dir.File("script.txt"));
    std::string text = qtest::ReadAll(s.dir.File("script.txt"));
    QVERIFY2(text.find("stop();\r\n") != std::string::npos, text.c_str());
    // The pane's text as the saved file has it, with CR LF line ends.
    const auto savedForm = [](const QString& pane) {
      std::string lines = pane.toStdString();
      for (size_t at = 0; (at = lines.find('\n', at)) != std::string::npos; at += 2) lines.insert(at, "\r");
      return lines;
    };
    QCOMPARE(text, savedForm(shown));
    w->Commands().ActionCopyTextExecute();
    QCOMPARE(QApplication::clipboard()->text(), shown);
    // A right click on the text brings the pane's menu.
    QWidget* area = w->ScriptPane()->viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), area->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(area, &click);
    QVERIFY(w->PopupMenus().ScriptPane->isVisible());
    w->PopupMenus().ScriptPane->hide();
    // Switched to p-code as the user does, the pane and the saved text both
    // take the listing.
    w->Actions().Pcode->trigger();
    UpdateViews(&v);
    w->Commands().SaveScriptText(s.dir.File("pcode.txt"));
    text = qtest::ReadAll(s.dir.File("pcode.txt"));
    QVERIFY2(text.find("stop") != std::string::npos && text.find("stop();") == std::string::npos, text.c_str());
    QCOMPARE(text, savedForm(w->ScriptPane()->toPlainText()));

    // No object: the pane is emptied.
    v.ScriptObject = nullptr;
    UpdateViews(&v);
    QCOMPARE(w->ScriptPane()->LineCount(), 0);
    QVERIFY(w->ScriptPane()->toPlainText().isEmpty());
    w->ActionListUpdate();
    QVERIFY(!w->Actions().CopyText->isEnabled());
    s.main->ActionCloseAllExecute();
  }

  // Colour runs given while the pane is filled reach the text when the
  // filling ends, as one edit; a run given afterwards shows at once; runs
  // beyond the text are passed over; clearing drops the runs not yet shown.
  void scriptPaneColourRuns() {
    ScriptView pane;
    const auto colourAt = [&pane](int pos) { return ShownColourAt(&pane, pos); };
    const QColor blue(0, 0, 255), red(255, 0, 0);
    pane.BeginUpdate();
    pane.AddLine("if (a) {");
    pane.AddLine("}");
    pane.SetColor(0, 2, 0xFF0000);  // BGR
    pane.SetColor(20, 5, 0x0000FF);
    pane.EndUpdate();
    QCOMPARE(pane.toPlainText(), QString("if (a) {\n}\n"));
    QCOMPARE(colourAt(0), blue);
    QCOMPARE(colourAt(1), blue);
    QCOMPARE(colourAt(4), QColor());
    pane.SetColor(4, 1, 0x0000FF);
    QCOMPARE(colourAt(4), red);
    QCOMPARE(colourAt(5), QColor());

    pane.BeginUpdate();
    pane.AddLine("x");
    pane.SetColor(0, 1, 0x0000FF);
    pane.ClearLines();
    pane.AddLine("y");
    pane.EndUpdate();
    QCOMPARE(pane.toPlainText(), QString("y\n"));
    QCOMPARE(colourAt(0), QColor());
  }

  // A version 4 frame script shows its strings and brackets in colour; the
  // pane gives the colouring its characters, those shown and those still
  // waiting to be shown alike.
  void scriptPaneColoursFlash4Wording() {
    // Push "s", "t(", "u"; GetVariable; StringAdd; ToInteger; SetVariable.
    const test::Bytes code =
        Body().B(0x96).W(10).B(0).S("s").B(0).S("t(").B(0).S("u").B(0x1C).B(0x21).B(0x18).B(0x1D).B(0);
    test::MovieFileWriter m(1, 4);
    m.Tag(TagCode::DoAction, code).Show();
    qtest::DocumentSession s;
    QVERIFY(s.Start());
    F5ModeDefault = false;
    TSwfForm* w = s.OpenBytes("wording.swf", m.End().Get());
    QVERIFY(w);
    ViewSelection& v = w->View();
    v.ScriptObject = w->Movie()->MovieObj->FrameAt(1);
    v.UpdateMask = kUpdateScriptOnly;
    UpdateViews(&v);
    ScriptView* pane = w->ScriptPane();
    QCOMPARE(pane->toPlainText(), QString("    Set Variable: \"s\" = Int (\"t(\" & u)\n"));
    const auto colourAt = [pane](int pos) { return ShownColourAt(pane, pos); };
    const QColor string(0, 0, 0x7F), depth1(0, 0, 0xBF);
    QCOMPARE(colourAt(18), string);  // "s"
    QCOMPARE(colourAt(20), string);
    QCOMPARE(colourAt(27), QColor());
    QCOMPARE(colourAt(28), depth1);
    QCOMPARE(colourAt(31), string);  // the bracket inside "t("
    QCOMPARE(colourAt(37), depth1);
    s.main->ActionCloseAllExecute();

    ScriptView own;
    own.AddLine("ab");
    own.BeginUpdate();
    own.AddLine("c");
    QCOMPARE(own.Chars(1, 4), std::u16string(u"b\u2029c\n"));
    QCOMPARE(own.Chars(-3, 100), std::u16string(u"ab\u2029c\n"));
    own.EndUpdate();
    QCOMPARE(own.Chars(4, 1), std::u16string(u"\u2029"));
  }

  // A line that holds a break (a carriage return, a paragraph separator)
  // shows as two, as in a text document, yet counts as one line given.
  void scriptPaneBreaksInsideALine() {
    const std::vector<std::string> lines = {"a\rb", "c\xE2\x80\xA9" "d", "e"};
    QPlainTextEdit old;
    FillWithCharFormats(old, lines, {{2, 3, 0x7F0000}});
    ScriptView pane;
    pane.BeginUpdate();
    for (const std::string& line : lines) pane.AddLine(line);
    pane.SetColor(2, 3, 0x7F0000);
    pane.EndUpdate();
    QCOMPARE(pane.LineCount(), 3);
    QCOMPARE(pane.toPlainText(), old.toPlainText());
    old.selectAll();
    QCOMPARE(QString::fromStdU16String(pane.Chars(0, pane.TextLength())), old.textCursor().selectedText());
    for (QWidget* p : {static_cast<QWidget*>(&old), static_cast<QWidget*>(&pane)}) {
      p->resize(200, 120);
      p->show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    old.moveCursor(QTextCursor::Start);
    QCOMPARE(old.viewport()->grab().toImage(), pane.viewport()->grab().toImage());
  }

  // A page step of the scroll bar, and Space and Shift+Space, scroll as
  // the plain-text edit did, wrapped lines and all.
  void scriptPanePagesAsThePlainTextEdit() {
    std::vector<std::string> lines;
    for (int i = 0; i < 120; ++i) {
      std::string line = "line " + std::to_string(i);
      for (int w = 0; w < i % 5; ++w) line += " and some more words to wrap";
      lines.push_back(line);
    }
    QPlainTextEdit old;
    FillWithCharFormats(old, lines, {});
    old.moveCursor(QTextCursor::Start);
    ScriptView pane;
    pane.BeginUpdate();
    for (const std::string& line : lines) pane.AddLine(line);
    pane.EndUpdate();
    for (QAbstractScrollArea* p : {static_cast<QAbstractScrollArea*>(&old), static_cast<QAbstractScrollArea*>(&pane)}) {
      p->resize(300, 170);
      p->show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    const auto step = [&](const char* what, const std::function<void(QAbstractScrollArea&)>& act) {
      act(old);
      act(pane);
      QCOMPARE(pane.verticalScrollBar()->value(), old.verticalScrollBar()->value());
      QVERIFY2(old.viewport()->grab().toImage() == pane.viewport()->grab().toImage(), what);
    };
    const auto page = [](QAbstractSlider::SliderAction action) {
      return [action](QAbstractScrollArea& p) { p.verticalScrollBar()->triggerAction(action); };
    };
    step("page down", page(QAbstractSlider::SliderPageStepAdd));
    step("page down again", page(QAbstractSlider::SliderPageStepAdd));
    step("page up", page(QAbstractSlider::SliderPageStepSub));
    step("space", [](QAbstractScrollArea& p) { QTest::keyClick(&p, Qt::Key_Space); });
    step("shift+space", [](QAbstractScrollArea& p) { QTest::keyClick(&p, Qt::Key_Space, Qt::ShiftModifier); });
    for (int i = 0; i < 40; ++i) page(QAbstractSlider::SliderPageStepAdd)(old), page(QAbstractSlider::SliderPageStepAdd)(pane);
    step("at the end", page(QAbstractSlider::SliderPageStepAdd));
  }

  // Each wheel step scrolls the pane by one line.
  void scriptPaneWheelScrollsByLines() {
    ScriptView pane;
    pane.resize(300, 200);
    pane.show();
    pane.BeginUpdate();
    for (int i = 0; i < 200; ++i) pane.AddLine("line " + std::to_string(i));
    pane.EndUpdate();
    pane.ToTop();
    QScrollBar* bar = pane.verticalScrollBar();
    const int top = bar->value();
    auto wheel = [&](int delta) {
      const QPointF at(10, 10);
      QWheelEvent e(at, pane.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QApplication::sendEvent(pane.viewport(), &e);
    };
    wheel(-120);
    QCOMPARE(bar->value(), top + 1);
    wheel(-360);
    QCOMPARE(bar->value(), top + 4);
    wheel(120);
    QCOMPARE(bar->value(), top + 3);
    QCOMPARE(pane.LineOf(pane.PositionAt(QPoint(4, 4))), 3);
  }

  // The keys move the caret over the text, by character, line, page and
  // to either end; with Shift they select from where the caret was, and
  // Ctrl+A and Ctrl+C select and copy. The pane scrolls to keep the caret in
  // view. Wrapped or not, the short lines read the same.
  void scriptPaneKeysMoveAndSelect() {
    for (const QPlainTextEdit::LineWrapMode mode : {QPlainTextEdit::WidgetWidth, QPlainTextEdit::NoWrap}) {
      ScriptView pane;
      pane.setLineWrapMode(mode);
      pane.resize(300, 200);
      pane.show();
      QVERIFY(QTest::qWaitForWindowExposed(&pane));
      pane.BeginUpdate();
      int32_t at = 0;
      std::vector<int32_t> starts;
      for (int i = 0; i < 200; ++i) {
        const std::string line = "line " + std::to_string(i);
        starts.push_back(at);
        at += static_cast<int32_t>(line.size()) + 1;
        pane.AddLine(line);
      }
      pane.EndUpdate();
      pane.ToTop();
      pane.setFocus();
      QScrollBar* bar = pane.verticalScrollBar();
      const auto caret = [&pane] { return pane.Caret(); };
      const auto anchor = [&pane] { return pane.Anchor(); };
      struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int32_t caret, anchor;  // -1: the caret's own place
      };
      const Step steps[] = {
          {Qt::Key_Down, Qt::NoModifier, starts[1], -1},
          {Qt::Key_Down, Qt::NoModifier, starts[2], -1},
          {Qt::Key_Right, Qt::NoModifier, starts[2] + 1, -1},
          {Qt::Key_End, Qt::NoModifier, starts[2] + 6, -1},
          {Qt::Key_Up, Qt::NoModifier, starts[1] + 6, -1},
          {Qt::Key_Home, Qt::NoModifier, starts[1], -1},
          {Qt::Key_Left, Qt::NoModifier, starts[0] + 6, -1},
          {Qt::Key_Down, Qt::ShiftModifier, starts[1] + 6, starts[0] + 6},
          {Qt::Key_End, Qt::ShiftModifier, starts[1] + 6, starts[0] + 6},
          {Qt::Key_Home, Qt::ShiftModifier, starts[1], starts[0] + 6},
          {Qt::Key_Right, Qt::ShiftModifier, starts[1] + 1, starts[0] + 6},
          {Qt::Key_Right, Qt::NoModifier, starts[1] + 1, -1},  // a selection's end
          {Qt::Key_End, Qt::ControlModifier, at, -1},
          {Qt::Key_Home, Qt::ControlModifier, 0, -1},
          {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, at, 0},
          {Qt::Key_Left, Qt::NoModifier, 0, -1},  // a selection's start
      };
      for (const Step& step : steps) {
        QTest::keyClick(&pane, step.key, step.modifiers);
        const QString what = QString("key %1, modifiers %2").arg(step.key).arg(int(step.modifiers));
        QVERIFY2(caret() == step.caret, qPrintable(what + ": caret " + QString::number(caret())));
        QVERIFY2(anchor() == (step.anchor < 0 ? step.caret : step.anchor),
                 qPrintable(what + ": anchor " + QString::number(anchor())));
        const QRect shown = pane.CaretRect();
        QVERIFY2(shown.top() >= 0 && shown.bottom() <= pane.viewport()->height(), qPrintable(what));
        if (step.caret == 0) QCOMPARE(bar->value(), bar->minimum());
        if (step.caret == at) QVERIFY(bar->value() > bar->maximum() / 2);
      }

      // A page down moves the caret and the view by about as many lines as
      // the view shows; a page up comes back.
      const int page = bar->pageStep();
      QVERIFY(page > 2);
      QTest::keyClick(&pane, Qt::Key_PageDown);
      const int down = pane.LineOf(caret());
      QVERIFY2(down >= page - 1 && down <= page + 2, qPrintable(QString::number(down)));
      QVERIFY(bar->value() > 0);
      QTest::keyClick(&pane, Qt::Key_PageDown, Qt::ShiftModifier);
      const int further = pane.LineOf(caret());
      QVERIFY(further >= down + page - 1);
      QCOMPARE(anchor(), starts[down]);
      QTest::keyClick(&pane, Qt::Key_PageUp);
      QVERIFY(pane.LineOf(caret()) < further);
      QCOMPARE(caret(), anchor());
      QTest::keyClick(&pane, Qt::Key_PageUp);
      QCOMPARE(caret(), 0);
      QCOMPARE(bar->value(), 0);

      // Ctrl+A and Ctrl+C: all the text, each line with its break.
      QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
      QCOMPARE(anchor(), 0);
      QCOMPARE(caret(), at);
      QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
      QCOMPARE(QApplication::clipboard()->text(), QString::fromStdU16String(pane.Chars(0, at)).replace(QChar::ParagraphSeparator, '\n'));
      // Keys that would type change nothing.
      QTest::keyClicks(&pane, "xy");
      QTest::keyClick(&pane, Qt::Key_Backspace);
      QTest::keyClick(&pane, Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(pane.TextLength(), at);
      QCOMPARE(QString::fromStdU16String(pane.Chars(0, 12)), QString("line 0\u2029line "));
    }
  }

  // The mouse selects by dragging, extends with Shift, takes a word on a
  // double click and the line on a third; the copy holds what is selected.
  void scriptPaneMouseSelects() {
    ScriptView pane;
    pane.resize(300, 200);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.BeginUpdate();
    pane.AddLine("push \"first\", x");
    pane.AddLine("getVariable");
    pane.AddLine("setVariable second");
    pane.EndUpdate();
    pane.ToTop();
    QWidget* view = pane.viewport();
    // Just inside the character at `pos`.
    const auto pointAt = [&pane](int pos) {
      pane.SetSelection(pos, pos);
      const QRect left = pane.CaretRect();
      return QPoint(left.left() + 1, left.center().y());
    };
    const auto selected = [&pane] { return pane.SelectedText(); };
    const QPoint at6 = pointAt(6), at20 = pointAt(20), at30 = pointAt(30), at44 = pointAt(44), at2 = pointAt(2);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at6);
    QTest::mouseMove(view, at20);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at20);
    QCOMPARE(selected(), QString("first\", x\u2029getV"));
    pane.copy();
    QCOMPARE(QApplication::clipboard()->text(), QString("first\", x\ngetV"));
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, at30);
    QCOMPARE(selected(), QString("first\", x\u2029getVariable\u2029se"));
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, at44);
    QCOMPARE(selected(), QString("second"));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at44);
    QCOMPARE(selected(), QString("setVariable second\u2029"));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at2);
    QCOMPARE(selected(), QString());
    QCOMPARE(pane.Caret(), 2);
  }

  // The pane draws, selects and copies exactly as a pane whose text carries
  // the colour runs as character formats: at the top, at the end, resized,
  // unwrapped, in another font, with a selection, and filled anew. Runs
  // overlap (the later one shows), span a line break or pass the end.
  void scriptPaneDrawsAndCopiesAsColouredText() {
    std::vector<std::string> lines;
    std::vector<PaneRun> runs;
    int32_t at = 0;
    for (int i = 0; i < 300; ++i) {
      std::string line = "line " + std::to_string(i) + ": push \"a string\"";
      for (int w = 0; w < i % 7; ++w) line += " and some more words to wrap";
      lines.push_back(line);
      runs.push_back({at, 4, 0x7F0000});
      runs.push_back({at + 14, 10, 0x00007F});
      if (i % 5 == 0) runs.push_back({at + 16, 3, 0x00BF00});         // inside the string, later
      if (i % 11 == 0) runs.push_back({at, static_cast<int32_t>(line.size()) + 8, 0xBF00BF});  // over the break
      at += static_cast<int32_t>(line.size()) + 1;
    }
    runs.push_back({at - 3, 50, 0x0000FF});  // past the end
    runs.push_back({at + 5, 2, 0x0000FF});
    runs.push_back({-1, 3, 0x0000FF});

    QPlainTextEdit old;
    FillWithCharFormats(old, lines, runs);
    ScriptView pane;
    pane.BeginUpdate();
    for (const std::string& line : lines) pane.AddLine(line);
    for (const PaneRun& run : runs) pane.SetColor(run.Start, run.Length, run.Color);
    pane.EndUpdate();
    // Each step done to both panes.
    const auto both = [&](const auto& step) {
      step(old);
      step(pane);
    };
    both([](auto& p) {
      p.resize(320, 200);
      p.show();
    });
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    const auto same = [&](const char* when) {
      const QImage a = old.viewport()->grab().toImage(), b = pane.viewport()->grab().toImage();
      QVERIFY2(a == b, when);
    };
    same("top");
    QVERIFY(ShownColourAt(&pane, 0).isValid());
    both([](auto& p) { p.verticalScrollBar()->setValue(p.verticalScrollBar()->maximum()); });
    same("end");
    both([](auto& p) { p.resize(520, 150); });
    same("resized");
    both([](auto& p) {
      p.setLineWrapMode(QPlainTextEdit::NoWrap);
      p.verticalScrollBar()->setValue(p.verticalScrollBar()->maximum() / 2);
    });
    same("unwrapped");
    both([](auto& p) {
      p.setFont(ScriptView::FontOf("Courier New", -15, 1));
      p.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    });
    same("font");
    QTextCursor c(old.document());
    c.setPosition(at / 2 - 40);
    c.setPosition(at / 2 + 900, QTextCursor::KeepAnchor);
    old.setTextCursor(c);
    pane.SetSelection(at / 2 - 40, at / 2 + 900);
    same("selection");
    const auto copied = Copied(pane);
    QVERIFY(!copied.empty());
    QCOMPARE(copied, Copied(old));
    old.selectAll();
    pane.selectAll();
    same("all");
    QCOMPARE(Copied(pane), Copied(old));
    const QString copiedText = QApplication::clipboard()->text();
    pane.copy();
    QCOMPARE(QApplication::clipboard()->text(), copiedText);
    QCOMPARE(QApplication::clipboard()->mimeData()->html(), QString(Copied(old)[1].second));
    QCOMPARE(pane.Chars(0, at), old.textCursor().selectedText().toStdU16String());

    // Filled anew: no colour stays from the lines before.
    const std::vector<std::string> again = {"one", "two \"s\"", "three"};
    const std::vector<PaneRun> againRuns = {{4, 3, 0x7F0000}};
    FillWithCharFormats(old, again, againRuns);
    pane.ClearLines();
    pane.BeginUpdate();
    for (const std::string& line : again) pane.AddLine(line);
    pane.SetColor(4, 3, 0x7F0000);
    pane.EndUpdate();
    same("filled anew");
    QCOMPARE(ShownColourAt(&pane, 0), QColor());
  }

  void backgroundColourChangesTheMovie() {
    qtest::DocumentSession s;
    TSwfForm* w = s.OpenBytes("layers.swf", LayeredMovie());
    QVERIFY(w);
    w->Commands().ChooseColor = [](QColor& c) {
      c = QColor(255, 128, 0);
      return true;
    };
    std::string previewColor;
    SwfCommands::SetPreviewBackground = [&previewColor](const std::string& c) { previewColor = c; };
    w->Commands().ActionBkgColorExecute();
    SwfCommands::SetPreviewBackground = nullptr;
    QCOMPARE(w->View().BGColor, std::string("FF8000"));
    QCOMPARE(previewColor, std::string("FF8000"));
    QCOMPARE(w->Movie()->DictObj->GetBkgColorText(), std::string("FF8000"));
    s.main->ActionCloseAllExecute();
  }

  // Files that cannot be written and movies that could not be read end in a
  // message; the window stays and goes on working.
  void failuresEndInAMessage() {
    qtest::DocumentSession s;
    const test::Bytes bytes = LayeredMovie();
    TSwfForm* w = s.OpenBytes("layers.swf", bytes);
    QVERIFY(w);
    const std::string file = s.dir.File("layers.swf");

    fs::permissions(file, fs::perms::owner_read, fs::perm_options::replace);
    auto said = qtest::CatchMessage();
    w->SaveSwf(file);
    QVERIFY2(said->contains("read-only"), qPrintable(*said));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    QCOMPARE(test::ReadFileBytes(file), bytes);

    said = qtest::CatchMessage();
    w->Commands().SaveScriptText(s.dir.File("gone/script.txt"));
    QVERIFY2(said->contains("does not exist"), qPrintable(*said));
    QVERIFY(!fs::exists(s.dir.File("gone")));

    // The movie's file vanished: saving it writes it anew.
    fs::remove(file);
    w->SaveSwf(file);
    QVERIFY(fs::exists(file));
    QCOMPARE(test::LoadBytes(test::ReadFileBytes(file))->MovieObj->Count, 6);
    s.main->ActionCloseAllExecute();

    // A file that is a movie only by its first bytes.
    const std::string broken = s.dir.File("broken.swf");
    qtest::WriteBytes(broken, test::Bytes({'F', 'W', 'S', 6, 9, 0, 0, 0, 0xFF}));
    w = s.Open(broken, true);
    QVERIFY(w);
    for (auto run : std::vector<std::function<void()>>{
             [w] { w->Commands().ActionMovieInfoExecute(); }, [w] { w->SaveSwf(w->Selection().Name + ".copy"); },
             [w] { w->ShowExtractSymbols(); }, [w] { w->SaveSwfDataAsText(); }}) {
      said = qtest::CatchMessage();
      run();
      QVERIFY2(said->contains("Nothing of the movie could be read"), qPrintable(*said));
    }
    QVERIFY(!fs::exists(broken + ".copy"));
    s.main->ActionCloseAllExecute();
  }

 private:
  qtest::ObjectCount count_;
};

QUINTRA_QTEST_MAIN(SwfFormTest)
#include "swf_form_test.moc"
