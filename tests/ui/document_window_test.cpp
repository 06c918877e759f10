// The document window over real movies: a row selected on each sheet drives
// the script pane and the property list; the commands build movies from a
// frame, a frame range, a placed layer and symbols (plainly and in the
// special form) that load again or open in windows of their own; tracing
// leads from each sheet to a row of another; commands on a movie that could
// not be read, or onto files that cannot be written, end in a message.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>

#include "decompiler/decompile.h"
#include "decompiler/text/mytext.h"
#include "platform/modal.h"
#include "runtime/options.h"
#include "support/qt_test_support.h"
#include "support/test_support.h"
#include "swf/movie_builder.h"
#include "swf/core/tag.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "ui/app/main_form.h"
#include "ui/app/startup.h"
#include "ui/document/deferred_update.h"
#include "ui/document/script_view.h"
#include "document/sheet_rows.h"
#include "ui/dialogs/extract_forms.h"
#include "ui/document/swf_form.h"
#include "ui/views/hex_view.h"
#include "ui/views/sheet_model.h"
#include "document/timeline_model.h"
#include "ui/views/timeline_pane.h"
#include "ui_test_support.h"

namespace fs = std::filesystem;
using namespace quintra;

namespace {

// Instance names, scripts, special tags and sprites; a frame label; a button,
// shapes and many sprites.
constexpr const char* kRichMovie = "gnash/misc-swfc.all/registerclass_test3.swf";
constexpr const char* kLabelMovie = "gnash/misc-swfc.all/gotoFrameLabelAsFunction.swf";
constexpr char kReportSeparatorText[] = "-----------------------------------";
constexpr const char* kSymbolMovie = "custom/button-events-menu-6.swf";

std::string Corpus(const char* name) { return test::CorpusDir() + "/" + name; }

// Selects `row` on its sheet as a click does and serves the deferred update.
bool Select(TSwfForm* w, Sheet id, BaseObj* row) {
  w->SetActivePage(id);
  // From no selection, so that the row is selected anew even when it was.
  w->SelectRowIn(id, nullptr);
  const bool listed = w->SelectRowIn(id, row);
  FlushDeferredUpdate();
  return listed;
}

BaseObj* FirstListed(TSwfForm* w, Sheet id) { return w->ListModel(id)->RowAt(0); }

// The first listed library row whose tag has one of `codes`.
BaseObj* LibraryRowOf(TSwfForm* w, std::initializer_list<TagCode> codes) {
  SheetModel* m = w->ListModel(Sheet::Library);
  for (int i = 0; i < m->Count(); ++i)
    if (auto* row = dynamic_cast<LibraryItem*>(m->RowAt(i)); row && row->Tag)
      for (TagCode code : codes)
        if (row->Tag->Code == code) return row;
  return nullptr;
}
BaseObj* LibraryRowOf(TSwfForm* w, TagCode code) { return LibraryRowOf(w, {code}); }
const std::initializer_list<TagCode> kShapes = {TagCode::DefineShape, TagCode::DefineShape2, TagCode::DefineShape3};

// The first script row listed on sheet `id` that `fits`, or null.
ScriptItem* ScriptRowWhere(TSwfForm* w, Sheet id, const std::function<bool(const ScriptItem&)>& fits) {
  SheetModel* m = w->ListModel(id);
  for (int i = 0; i < m->Count(); ++i)
    if (auto* s = dynamic_cast<ScriptItem*>(m->RowAt(i)); s && fits(*s)) return s;
  return nullptr;
}

// The Layers sheet lists the layers of the frame selected last: selects the
// first frame that places something.
void SelectFrameWithLayers(TSwfForm* w) {
  SheetModel* frames = w->ListModel(Sheet::Frames);
  for (int i = 0; i < frames->Count() && w->ListModel(Sheet::Layers)->Count() == 0; ++i)
    Select(w, Sheet::Frames, frames->RowAt(i));
}

// What the script pane should show for the view selection's object.
QString FirstDecompiledLine(TSwfForm* w) {
  StringListOutput lines;
  ViewSelection& v = w->View();
  DecompileObjTo(v.ScriptObject, &lines, {.version = v.DecompileVersion()}, w->Movie()->DictObj);
  for (const std::string& line : lines.Lines) {
    const QString text = QString::fromLatin1(line.c_str()).trimmed();
    if (!text.isEmpty()) return text;
  }
  return {};
}

// Answers the next file dialog with `path`.
void ChooseFile(const std::string& path) {
  qtest::OnNextModal([path](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (!dialog) {
      w->close();
      return;
    }
    dialog->selectFile(QString::fromStdString(path));
    static_cast<QDialog*>(dialog)->accept();
  });
}

// What the next modal window is, and its title; the window is closed.
std::shared_ptr<QString> CatchWindow() {
  auto name = std::make_shared<QString>();
  qtest::OnNextModal([name](QWidget* w) {
    const char* kind = dynamic_cast<TwHexView*>(w)             ? "hex view"
                       : dynamic_cast<TExtractSymbolsForm*>(w) ? "symbols dialog"
                       : dynamic_cast<TExtractLayForm*>(w)     ? "layers dialog"
                                                               : "other";
    *name = QString(kind) + ": " + w->windowTitle();
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    else w->close();
  });
  return name;
}

}  // namespace

class DocumentWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { count_ = qtest::FreshStart(); }
  void cleanup() {
    ClearErrorLog();
    QVERIFY(count_.Same());
  }

  // Each sheet of two corpus movies lists as many rows as were collected (the
  // filters of Frames and Layers aside), and a row selected there shows its
  // properties and, where it has one, its script.
  void everySheetDrivesTheViews_data() {
    QTest::addColumn<QString>("movie");
    QTest::newRow("sprites, names, scripts, special tags") << QString(kRichMovie);
    QTest::newRow("a frame label") << QString(kLabelMovie);
  }
  void everySheetDrivesTheViews() {
    QFETCH(QString, movie);
    const std::string file = Corpus(movie.toStdString().c_str());
    QUINTRA_QSKIP_WITHOUT_CORPUS(file);
    qtest::DocumentSession s;
    TSwfForm* w = s.Open(file);
    QVERIFY(w);
    ViewSelection& v = w->View();

    // After loading, the first frame is selected on the Frames sheet.
    QCOMPARE(w->Tabs()->currentIndex(), TabOf(Sheet::Frames));
    FlushDeferredUpdate();
    QVERIFY(w->SelectedRowOf(Sheet::Frames));
    QCOMPARE(v.SelectedRow, w->SelectedRowOf(Sheet::Frames));
    QVERIFY(w->InfoList()->topLevelItemCount() > 0);

    int sheetsSeen = 0;
    for (Sheet id : kRowSheets) {
      const QString sheet = w->ListView(id)->objectName();
      SheetModel* model = w->ListModel(id);
      ObjList* rows = w->Sheets().Rows().List(id);
      QCOMPARE(w->ListView(id)->model()->rowCount(), model->Count());
      if (id != Sheet::Frames && id != Sheet::Layers) {
        QVERIFY2(model->Count() == rows->Count, qPrintable(sheet));
        QCOMPARE(w->Tabs()->isTabVisible(TabOf(id)), rows->Count > 0);
      }
      if (id == Sheet::Layers) SelectFrameWithLayers(w);
      if (model->Count() == 0) continue;
      ++sheetsSeen;
      // The first column names the row.
      const QVariant first = w->ListView(id)->model()->data(model->index(0, 0), Qt::DisplayRole);
      QVERIFY2(!first.toString().isEmpty(), qPrintable(sheet));
      // A script row where the sheet has one, else the first row.
      BaseObj* row = ScriptRowWhere(w, id, [](const ScriptItem& r) { return r.Kind == kScriptFrame; });
      if (!row) row = FirstListed(w, id);
      QVERIFY2(Select(w, id, row), qPrintable(sheet));
      QCOMPARE(w->SelectedRowOf(id), row);
      QVERIFY2(v.SelectedRow == row, qPrintable(sheet));
      // The property list shows beside the Timeline, Frames and Library
      // sheets.
      if (id == Sheet::Frames || id == Sheet::Layers || id == Sheet::Library) {
        QVERIFY2(!w->InfoCaption()->text().isEmpty(), qPrintable(sheet));
        QVERIFY2(w->InfoList()->topLevelItemCount() > 0, qPrintable(sheet));
      }
      if (v.ScriptObject) {
        const QString first = FirstDecompiledLine(w);
        const QString shown = w->ScriptPane()->toPlainText();
        QVERIFY2(shown.contains(first), qPrintable(sheet + ": " + first + " not in " + shown.left(200)));
      }
      if (id == Sheet::ActionScripts) QVERIFY(!w->ScriptPane()->toPlainText().isEmpty());
    }
    QVERIFY(sheetsSeen >= 3);

    // The timeline: a cell of the first layer row.
    if (w->Tabs()->isTabVisible(TabOf(Sheet::Timeline))) {
      w->SetActivePage(Sheet::Timeline);
      w->TimelinePane()->SetSelection(1, 1, 1, 1, false, false);
      FlushDeferredUpdate();
      QCOMPARE(v.SaveObject, static_cast<BaseObj*>(w->Movie()));
      QVERIFY(!w->InfoCaption()->text().isEmpty());
    }
    s.main->ActionCloseAllExecute();
  }

  // The searches select the best match and the sortable columns reorder the
  // rows; the selected row stays selected.
  void searchAndSortOnTheLists() {
    const std::string file = Corpus(kRichMovie);
    QUINTRA_QSKIP_WITHOUT_CORPUS(file);
    qtest::DocumentSession s;
    TSwfForm* w = s.Open(file);
    QVERIFY(w);
    SheetModel* names = w->ListModel(Sheet::InstanceNames);
    QVERIFY(names->Count() > 1);
    auto* last = dynamic_cast<InstanceNameItem*>(names->RowAt(names->Count() - 1));
    QVERIFY(last);
    w->SetActivePage(Sheet::InstanceNames);
    w->Sheets().SearchEdit(Sheet::InstanceNames)->setText(QString::fromStdString(last->Name));
    QCOMPARE(w->SelectedRowOf(Sheet::InstanceNames), static_cast<BaseObj*>(last));
    w->Sheets().SearchEdit(Sheet::InstanceNames)->setText("\x01no such name");
    QCOMPARE(w->SelectedRowOf(Sheet::InstanceNames), names->RowAt(0));

    // Name column twice: ascending, then descending.
    Select(w, Sheet::InstanceNames, last);
    emit w->ListView(Sheet::InstanceNames)->header()->sectionClicked(0);
    auto nameAt = [names](int i) {
      return QString::fromStdString(static_cast<InstanceNameItem*>(names->RowAt(i))->Name).toLower();
    };
    QVERIFY(nameAt(0) <= nameAt(names->Count() - 1));
    QCOMPARE(w->SelectedRowOf(Sheet::InstanceNames), static_cast<BaseObj*>(last));
    emit w->ListView(Sheet::InstanceNames)->header()->sectionClicked(0);
    QVERIFY(nameAt(0) >= nameAt(names->Count() - 1));
    s.main->ActionCloseAllExecute();
  }

  // Back on the Frames sheet with the focus elsewhere, the views show the
  // row of the list chosen last there: the frame, then the layer.
  void framesSheetShowsTheListChosenLast() {
    const std::string file = Corpus(kRichMovie);
    QUINTRA_QSKIP_WITHOUT_CORPUS(file);
    qtest::DocumentSession s;
    TSwfForm* w = s.Open(file);
    QVERIFY(w);
    SelectFrameWithLayers(w);
    BaseObj* frame = w->SelectedRowOf(Sheet::Frames);
    BaseObj* layer = FirstListed(w, Sheet::Layers);
    QVERIFY(frame && layer);
    auto backFrom = [w](Sheet away) {
      w->SetActivePage(away);
      w->ScriptPane()->setFocus();
      w->SetActivePage(Sheet::Frames);
      FlushDeferredUpdate();
      return w->View().SelectedRow;
    };
    QCOMPARE(backFrom(Sheet::InstanceNames), frame);
    QVERIFY(Select(w, Sheet::Layers, layer));
    QCOMPARE(backFrom(Sheet::Library), layer);
    s.main->ActionCloseAllExecute();
  }

  // Tracing from a row of each sheet ends on another sheet with a row (or a
  // timeline cell) selected there.
  void tracingFromEachSheet() {
    const std::string file = Corpus(kRichMovie);
    QUINTRA_QSKIP_WITHOUT_CORPUS(file);
    qtest::DocumentSession s;
    TSwfForm* w = s.Open(file);
    QVERIFY(w);
    struct Case {
      Sheet From;
      bool Alternative;
    };
    const Case cases[] = {{Sheet::Frames, false},        {Sheet::Layers, false},   {Sheet::Layers, true},
                          {Sheet::Library, false},       {Sheet::Library, true},   {Sheet::InstanceNames, false},
                          {Sheet::ActionScripts, false}, {Sheet::SpecialTags, false}};
    int traced = 0;
    for (const Case& c : cases) {
      if (c.From == Sheet::Layers) SelectFrameWithLayers(w);
      BaseObj* row = FirstListed(w, c.From);
      if (!row) continue;
      const QString what = w->ListView(c.From)->objectName() + (c.Alternative ? " (alternative)" : "");
      QVERIFY2(Select(w, c.From, row), qPrintable(what));
      w->SetTimelineSelection({});
      w->Commands().TraceSelected(row, c.Alternative);
      FlushDeferredUpdate();
      const int tab = w->Tabs()->currentIndex();
      if (tab == TabOf(c.From) && c.From != Sheet::Frames && c.From != Sheet::Layers) continue;  // nowhere to go
      ++traced;
      const std::optional<Sheet> on = SheetOfTab(tab);
      if (on == Sheet::Timeline)
        QVERIFY2(w->TimelineSelection().X > 0, qPrintable(what));
      else if (on == Sheet::Frames)
        QVERIFY2(w->SelectedRowOf(Sheet::Frames), qPrintable(what));
      else if (on == Sheet::Library)
        QVERIFY2(w->SelectedRowOf(Sheet::Library), qPrintable(what));
      else
        QFAIL(qPrintable(what + " traced to tab " + QString::number(tab)));
      QVERIFY2(w->View().SelectedRow, qPrintable(what));
    }
    QVERIFY(traced >= 5);
    s.main->ActionCloseAllExecute();
  }

  // From the Instance names sheet, which hides the bottom panel, to a row at
  // the end of a long library: the row is in view once the panel is back.
  void tracedRowIsInView() {
    test::MovieFileWriter m(1);
    for (uint16_t id = 1; id <= 300; ++id) m.Tag(TagCode::DefineShape, test::Shape(id, 0x40));
    // A name inside a sprite traces to the sprite in the library.
    m.Tag(TagCode::DefineSprite,
          test::Body().W(301).W(1).Raw(test::Cat({test::Record(TagCode::PlaceObject2,
                                                                 test::Body().B(0x22).W(1).W(1).S("far")),
                                                    test::Record(TagCode::ShowFrame), test::Record(TagCode::End)})));
    m.Tag(TagCode::PlaceObject, test::Place(301, 1));
    qtest::DocumentSession s;
    QVERIFY(s.Start());
    s.main->resize(900, 700);
    s.main->show();
    TSwfForm* w = s.OpenBytes("long.swf", m.Show().End().Get());
    QVERIFY(w);
    QVERIFY(Select(w, Sheet::InstanceNames, FirstListed(w, Sheet::InstanceNames)));
    QCoreApplication::processEvents();  // the sheet is laid out without the bottom panel
    w->Commands().TraceSelected(w->SelectedRowOf(Sheet::InstanceNames), false);
    FlushDeferredUpdate();
    QCoreApplication::processEvents();
    QCOMPARE(w->Tabs()->currentIndex(), TabOf(Sheet::Library));
    QTreeView* library = w->ListView(Sheet::Library);
    const QRect row = library->visualRect(library->currentIndex());
    QVERIFY2(library->viewport()->rect().contains(row),
             qPrintable(QString("row at %1, list %2 high").arg(row.bottom()).arg(library->viewport()->height())));
    s.main->ActionCloseAllExecute();
  }

  // Save Selected as Swf on a frame, a frame range, a placed layer and
  // symbols of three kinds: every file loads again.
  void savedSelectionsLoadAgain() {
    const std::string file = Corpus(kSymbolMovie);
    QUINTRA_QSKIP_WITHOUT_CORPUS(file);
    qtest::DocumentSession s;
    TSwfForm* w = s.Open(file);
    QVERIFY(w);
    auto reload = [](const std::string& name) {
      QVERIFY2(fs::exists(name), name.c_str());
      auto back = test::LoadBytes(test::ReadFileBytes(name));
      QVERIFY2(back && back->MovieObj && back->MovieObj->Count >= 1, name.c_str());
    };

    QVERIFY(Select(w, Sheet::Frames, FirstListed(w, Sheet::Frames)));
    w->Commands().SaveSelectedAs(s.dir.File("frame.swf"));
    reload(s.dir.File("frame.swf"));
    QCOMPARE(test::LoadBytes(test::ReadFileBytes(s.dir.File("frame.swf")))->MovieObj->Count, 1);

    QVERIFY(Select(w, Sheet::Layers, FirstListed(w, Sheet::Layers)));
    QVERIFY(w->View().SaveObject);
    QCOMPARE(int(w->View().SaveObject->ObjID), int(kLayer));
    w->Commands().SaveSelectedAs(s.dir.File("layer.swf"));
    reload(s.dir.File("layer.swf"));

    w->SetActivePage(Sheet::Timeline);
    const int32_t to = std::min(3, w->Movie()->MovieObj->Count);
    w->TimelinePane()->SetSelection(1, -1, to, -1, false, false);
    FlushDeferredUpdate();
    QCOMPARE(w->View().SaveObject, static_cast<BaseObj*>(w->Movie()));
    w->Commands().SaveSelectedAs(s.dir.File("range.swf"));
    reload(s.dir.File("range.swf"));
    QCOMPARE(test::LoadBytes(test::ReadFileBytes(s.dir.File("range.swf")))->MovieObj->Count,
             w->View().ToFrame - w->View().FromFrame + 1);

    int symbols = 0;
    for (BaseObj* row : {LibraryRowOf(w, kShapes), LibraryRowOf(w, TagCode::DefineSprite),
                         LibraryRowOf(w, {TagCode::DefineButton, TagCode::DefineButton2})}) {
      if (!row) continue;
      ++symbols;
      const int code = static_cast<int>(static_cast<LibraryItem*>(row)->Tag->Code);
      QVERIFY(Select(w, Sheet::Library, row));
      const std::string name = s.dir.File("symbol" + std::to_string(code) + ".swf");
      w->Commands().SaveSelectedAs(name);
      reload(name);
    }
    QCOMPARE(symbols, 3);
    s.main->ActionCloseAllExecute();
  }

  // Open Selected in New Window: a symbol plainly and in the special form, a
  // layer and a frame; a special view cannot open selections itself.
  void selectionsOpenInNewWindows() {
    const std::string file = Corpus(kSymbolMovie);
    QUINTRA_QSKIP_WITHOUT_CORPUS(file);
    qtest::DocumentSession s;
    TSwfForm* w = s.Open(file);
    QVERIFY(w);
    QMdiSubWindow* first = s.main->MdiArea()->activeSubWindow();
    auto built = [&]() -> TSwfForm* {
      auto* b = dynamic_cast<TSwfForm*>(s.main->ActiveSwfWindow());
      s.main->MdiArea()->setActiveSubWindow(first);
      return b != w ? b : nullptr;
    };

    BaseObj* shapeRow = LibraryRowOf(w, kShapes);
    QVERIFY(shapeRow);
    Tag* shape = static_cast<LibraryItem*>(shapeRow)->Tag;
    QVERIFY(Select(w, Sheet::Library, shapeRow));
    w->Commands().ActionOpenSelectedNewExecute(true);
    TSwfForm* special = built();
    QVERIFY(special);
    QVERIFY(special->Selection().Special);
    QVERIFY2(special->Selection().Name.starts_with("Special View "), special->Selection().Name.c_str());
    QVERIFY(special->Movie()->MovieObj->Count >= 1);
    special->View().SaveObject = special->Movie()->MovieObj->FrameAt(1);
    special->ActionListUpdate();
    QVERIFY(!special->Actions().OpenSelectedNew->isEnabled());
    QVERIFY(!special->Actions().OpenSelectedNewSpecial->isEnabled());

    QVERIFY(Select(w, Sheet::Library, shapeRow));
    w->Commands().ActionOpenSelectedNewExecute(false);
    TSwfForm* plain = built();
    QVERIFY(plain && !plain->Selection().Special);
    QCOMPARE(plain->Selection().SymbolID, int32_t(shape->ChrID));

    BaseObj* spriteRow = LibraryRowOf(w, TagCode::DefineSprite);
    QVERIFY(spriteRow);
    QVERIFY(Select(w, Sheet::Library, spriteRow));
    w->Commands().ActionOpenSelectedNewExecute(true);
    TSwfForm* sprite = built();
    QVERIFY(sprite && !sprite->Selection().Special && sprite->Selection().SpecialForm);
    QCOMPARE(sprite->Selection().SymbolID, int32_t(static_cast<LibraryItem*>(spriteRow)->Tag->ChrID));
    // The same sprite shown plainly: both windows say which is which.
    QVERIFY(Select(w, Sheet::Library, spriteRow));
    w->Commands().ActionOpenSelectedNewExecute(false);
    TSwfForm* plainSprite = built();
    QVERIFY(plainSprite && plainSprite != sprite);
    QCOMPARE(sprite->windowTitle(), plainSprite->windowTitle() + " (Special)");

    QVERIFY(Select(w, Sheet::Layers, FirstListed(w, Sheet::Layers)));
    const int32_t depth = w->View().RowDepth;
    w->Commands().ActionOpenSelectedNewExecute(false);
    TSwfForm* layer = built();
    QVERIFY(layer);
    QCOMPARE(layer->Selection().Depths, tVisibleDepths({static_cast<uint16_t>(depth)}));
    QCOMPARE(layer->Movie()->MovieObj->Count, 1);

    // A frame, twice: the second time the window that shows it comes
    // forward.
    QVERIFY(Select(w, Sheet::Frames, FirstListed(w, Sheet::Frames)));
    w->Commands().ActionOpenSelectedNewExecute(false);
    const size_t windows = s.main->SwfWindows().size();
    SwfWindow* shown = s.main->ActiveSwfWindow();
    QCOMPARE_NE(shown, w);
    s.main->MdiArea()->setActiveSubWindow(first);
    QVERIFY(Select(w, Sheet::Frames, FirstListed(w, Sheet::Frames)));
    w->Commands().ActionOpenSelectedNewExecute(false);
    QCOMPARE(s.main->SwfWindows().size(), windows);
    QCOMPARE(s.main->ActiveSwfWindow(), shown);
    s.main->ActionCloseAllExecute();
  }

  // The script list's menu offers the special form for a button's script
  // only, also after the enabling that runs when the program is idle.
  void scriptMenuOffersTheSpecialFormForButtonsOnly() {
    const std::string file = Corpus(kSymbolMovie);
    QUINTRA_QSKIP_WITHOUT_CORPUS(file);
    qtest::DocumentSession s;
    TSwfForm* w = s.Open(file);
    QVERIFY(w);
    QMenu* menu = w->PopupMenus().Scripts;
    QAction* special = menu->actions().at(1);
    QCOMPARE(special->text(), QString("Open in N&ew Window Special"));
    int checked = 0;
    for (int kind : {int(kScriptButton), int(kScriptClip)}) {
      BaseObj* row = ScriptRowWhere(w, Sheet::ActionScripts, [kind](const ScriptItem& r) { return r.Kind == kind; });
      if (!row) continue;
      ++checked;
      QVERIFY(Select(w, Sheet::ActionScripts, row));
      emit menu->aboutToShow();
      w->ActionListUpdate();
      QCOMPARE(special->isEnabled(), kind == kScriptButton);
      emit menu->aboutToHide();
    }
    QCOMPARE(checked, 2);
    s.main->ActionCloseAllExecute();
  }

  // A special tag unticked on its sheet is left out when the movie is saved;
  // ticked again, it is written again.
  void untickedSpecialTagIsNotSaved() {
    const std::string file = Corpus(kRichMovie);
    QUINTRA_QSKIP_WITHOUT_CORPUS(file);
    qtest::DocumentSession s;
    TSwfForm* w = s.Open(file);
    QVERIFY(w);
    QAbstractItemModel* model = w->ListView(Sheet::SpecialTags)->model();
    QVERIFY(model->rowCount() > 0);
    const QModelIndex box = model->index(0, 0);
    QCOMPARE(model->data(box, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The movie came compressed and is saved so.
    auto specialTags = [](const std::string& name) {
      auto flash = MakeObj<Flash>(nullptr);
      std::string path = name;
      bool failed = false;
      flash->LoadFromFile(path, failed);
      return failed || !flash->DictObj ? -1 : flash->DictObj->SpeList->Count;
    };
    w->SaveSwf(s.dir.File("all.swf"));
    QVERIFY(model->setData(box, Qt::Unchecked, Qt::CheckStateRole));
    w->SaveSwf(s.dir.File("fewer.swf"));
    QVERIFY(specialTags(s.dir.File("all.swf")) > 0);
    QCOMPARE(specialTags(s.dir.File("fewer.swf")), specialTags(s.dir.File("all.swf")) - 1);
    QVERIFY(model->setData(box, Qt::Checked, Qt::CheckStateRole));
    w->SaveSwf(s.dir.File("again.swf"));
    QCOMPARE(specialTags(s.dir.File("again.swf")), specialTags(s.dir.File("all.swf")));
    s.main->ActionCloseAllExecute();
  }

  // The commands reach the program's own dialogs: the file dialogs of the
  // saving commands, the hex view, and both batch dialogs.
  void commandsOpenTheirDialogs() {
    const std::string file = Corpus(kRichMovie);
    QUINTRA_QSKIP_WITHOUT_CORPUS(file);
    qtest::DocumentSession s;
    TSwfForm* w = s.Open(file);
    QVERIFY(w);

    QVERIFY(Select(w, Sheet::Library, FirstListed(w, Sheet::Library)));
    auto shown = CatchWindow();
    w->Commands().ActionHexViewExecute();
    QCOMPARE(*shown, QString("hex view: QTR Internal Hex Viewer"));

    ChooseFile(s.dir.File("symbol.swf"));
    w->Commands().ActionSaveSelectedExecute();
    QVERIFY(fs::exists(s.dir.File("symbol.swf")));
    QVERIFY(test::LoadBytes(test::ReadFileBytes(s.dir.File("symbol.swf")))->MovieObj->Count >= 1);

    ChooseFile(s.dir.File("report.txt"));
    w->SaveSwfDataAsText();
    QVERIFY2(qtest::ReadAll(s.dir.File("report.txt")).find(kReportSeparatorText) != std::string::npos,
             "no report written");

    SheetModel* scripts = w->ListModel(Sheet::ActionScripts);
    QVERIFY(scripts->Count() > 0);
    QVERIFY(Select(w, Sheet::ActionScripts, scripts->RowAt(0)));
    ChooseFile(s.dir.File("script.txt"));
    w->Commands().ActionSaveTextExecute();
    QVERIFY(!qtest::ReadAll(s.dir.File("script.txt")).empty());

    shown = CatchWindow();
    w->ShowExtractSymbols();
    QVERIFY2(shown->startsWith("symbols dialog"), qPrintable(*shown));
    shown = CatchWindow();
    w->ShowExtractLayers();
    QVERIFY2(shown->startsWith("layers dialog"), qPrintable(*shown));
    s.main->ActionCloseAllExecute();
  }

  // Every command that writes a file refuses a read-only file or a missing
  // folder with a message and leaves the file and the window as they were.
  void writingCommandsRefuseFilesTheyCannotWrite_data() {
    QTest::addColumn<int>("command");
    QTest::newRow("save movie") << 0;
    QTest::newRow("save selected as swf") << 1;
    QTest::newRow("save script text") << 2;
  }
  void writingCommandsRefuseFilesTheyCannotWrite() {
    QFETCH(int, command);
    const std::string file = Corpus(kRichMovie);
    QUINTRA_QSKIP_WITHOUT_CORPUS(file);
    qtest::DocumentSession s;
    TSwfForm* w = s.Open(file);
    QVERIFY(w);
    // A frame with a script is what each command writes.
    BaseObj* frameScript =
        ScriptRowWhere(w, Sheet::ActionScripts, [](const ScriptItem& r) { return r.Kind == kScriptFrame && !r.Owner; });
    QVERIFY(frameScript);
    QVERIFY(Select(w, Sheet::ActionScripts, frameScript));
    auto run = [&](const std::string& name) {
      switch (command) {
        case 0: w->SaveSwf(name); break;
        case 1: w->Commands().SaveSelectedAs(name); break;
        default: w->Commands().SaveScriptText(name); break;
      }
    };
    const std::string locked = s.dir.File("locked.out");
    qtest::WriteText(locked, "kept");
    fs::permissions(locked, fs::perms::owner_read, fs::perm_options::replace);
    auto said = qtest::CatchMessage();
    run(locked);
    QVERIFY2(said->contains("read-only"), qPrintable(*said));
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    QCOMPARE(qtest::ReadAll(locked), std::string("kept"));

    said = qtest::CatchMessage();
    run(s.dir.File("missing/out.file"));
    QVERIFY2(said->contains("does not exist"), qPrintable(*said));

    // The window goes on working: the same command onto a good file.
    run(s.dir.File("good.out"));
    QVERIFY(fs::exists(s.dir.File("good.out")) && fs::file_size(s.dir.File("good.out")) > 0);
    s.main->ActionCloseAllExecute();
  }

  // A sprite holding only an InitClip (as compilers of classes make them)
  // lists a script row for frame 1 although it has no frame: selecting it
  // shows the InitClip and nothing reaches the error log.
  void initClipOfASpriteWithoutFramesShowsItsScript() {
    qtest::DocumentSession s;
    TSwfForm* w = s.OpenBytes("initclip.swf",
                              test::MovieFileWriter(1, 6)
                                  .Tag(TagCode::DefineSprite, test::Body().W(2).W(0).Raw(test::Record(TagCode::End)))
                                  .Tag(TagCode::DoInitAction, test::Body().W(2).B(0x07).B(0))
                                  .Show()
                                  .End()
                                  .Get());
    QVERIFY(w);
    SheetModel* scripts = w->ListModel(Sheet::ActionScripts);
    QCOMPARE(scripts->Count(), 1);
    ClearErrorLog();
    QVERIFY(Select(w, Sheet::ActionScripts, scripts->RowAt(0)));
    QVERIFY(w->View().ScriptObject);
    QVERIFY2(w->ScriptPane()->toPlainText().contains("stop();"), qPrintable(w->ScriptPane()->toPlainText()));
    QVERIFY2(ErrorLog.empty(), ErrorLog.empty() ? "" : ErrorLog.front().c_str());
    s.main->ActionCloseAllExecute();
  }

  // A movie of which nothing could be read: every command says so, or finds
  // nothing to work on, and the window stays.
  // Every property name of a placed button shows whole at the default width.
  void propertyNamesShowWhole() {
    const std::string file = Corpus(kSymbolMovie);
    QUINTRA_QSKIP_WITHOUT_CORPUS(file);
    qtest::DocumentSession s;
    TSwfForm* w = s.Open(file);
    QVERIFY(w);
    SelectFrameWithLayers(w);
    QVERIFY(Select(w, Sheet::Layers, FirstListed(w, Sheet::Layers)));
    QTreeView* info = w->InfoList();
    QVERIFY(info->model()->rowCount() > 5);
    for (int r = 0; r < info->model()->rowCount(); ++r) {
      const QModelIndex name = info->model()->index(r, 0);
      QVERIFY2(info->columnWidth(0) >= info->sizeHintForIndex(name).width(), qPrintable(name.data().toString()));
    }
    s.main->ActionCloseAllExecute();
  }

  // The main window's text report is offered while any sheet the report lists
  // holds a row; frames alone give it nothing to write.
  void textReportIsOfferedForRowsItWrites_data() {
    QTest::addColumn<test::Bytes>("movie");
    QTest::addColumn<bool>("offered");
    QTest::newRow("frames only") << test::MovieFileWriter(2).Show().Show().End().Get() << false;
    QTest::newRow("a special tag") << test::MovieFileWriter(1).Tag(TagCode::Protect).Show().End().Get() << true;
    QTest::newRow("a frame label")
        << test::MovieFileWriter(1).Tag(TagCode::FrameLabel, test::Body().S("a")).Show().End().Get() << true;
    QTest::newRow("a frame script")
        << test::MovieFileWriter(1).Tag(TagCode::DoAction, test::Body().B(0x07).B(0x00)).Show().End().Get() << true;
  }
  void textReportIsOfferedForRowsItWrites() {
    QFETCH(test::Bytes, movie);
    QFETCH(bool, offered);
    qtest::DocumentSession s;
    QVERIFY(s.OpenBytes("m.swf", movie));
    s.main->UpdateActions();
    QCOMPARE(s.main->Action("Save Swf Data as &Text")->isEnabled(), offered);
    s.main->ActionCloseAllExecute();
  }

  void commandsOnAMovieThatWasNotRead() {
    qtest::DocumentSession s;
    TSwfForm* w = s.OpenBytes("broken.swf", test::Bytes({'F', 'W', 'S', 6, 9, 0, 0, 0, 0xFF}), true);
    QVERIFY(w);
    w->Commands().ChooseColor = [](QColor& c) {
      c = Qt::red;
      return true;
    };
    const std::pair<const char*, std::function<void()>> saying[] = {
        {"movie information", [w] { w->Commands().ActionMovieInfoExecute(); }},
        {"background colour", [w] { w->Commands().ActionBkgColorExecute(); }},
        {"layer extraction", [w] { w->ShowExtractLayers(); }},
        {"symbol extraction", [w] { w->ShowExtractSymbols(); }},
        {"text report", [w] { w->SaveSwfDataAsText(); }},
    };
    for (const auto& [what, command] : saying) {
      auto said = qtest::CatchMessage();
      command();
      QVERIFY2(said->contains("Nothing of the movie could be read"), what);
    }
    // Nothing selected: these do nothing at all.
    const std::pair<const char*, std::function<void()>> silent[] = {
        {"save selected", [w] { w->Commands().ActionSaveSelectedExecute(); }},
        {"open selected", [w] { w->Commands().ActionOpenSelectedNewExecute(false); }},
        {"open selected special", [w] { w->Commands().ActionOpenSelectedNewExecute(true); }},
        {"save script text", [w] { w->Commands().ActionSaveTextExecute(); }},
        {"hex view", [w] { w->Commands().ActionHexViewExecute(); }},
        {"copy script", [w] { w->Commands().ActionCopyTextExecute(); }},
    };
    for (const auto& [what, command] : silent) {
      qtest::NoModal none;
      command();
      QVERIFY2(!none.Seen(), what);
    }
    QCOMPARE(s.main->SwfWindows().size(), size_t(1));
    QCOMPARE(w->View().BGColor, std::string("FFFFFF"));
    s.main->ActionCloseAllExecute();
  }

 private:
  qtest::ObjectCount count_;
};

QUINTRA_QTEST_MAIN(DocumentWindowTest)
#include "document_window_test.moc"
