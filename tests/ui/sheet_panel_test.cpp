// The sheet panel on its own, in tabs of a bare widget, on the movie that
// gives every sheet rows: filling the lists and hiding sheets without rows,
// the frames list leading the layers list, where the selection comes from,
// entering a list, the search boxes, the list options and the library
// filters, and the columns' fitting.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "builders/extraction_selection.h"
#include "document/sheet_fixture.h"
#include "document/view_selection.h"
#include "runtime/errors.h"
#include "support/qt_test_support.h"
#include "ui/document/sheet_panel.h"
#include "ui/document/swf_actions.h"
#include "ui/views/sheet_model.h"

using namespace quintra;

namespace {

// A panel whose tabs are laid out as the window's, with the options the
// window's actions give it, on a loaded movie. It counts what it asks of the
// window.
struct PanelRig {
  QWidget host;
  QTabWidget* tabs = new QTabWidget(&host);
  SwfActions options;
  ObjPtr<ExtractionSelection> selection = MakeObj<ExtractionSelection>(nullptr);
  AnswerBook answers;
  std::unique_ptr<SheetPanel> panel;
  ObjPtr<Flash> movie;
  std::vector<int> asked;              // the masks of the selection shown anew
  std::vector<Sheet> activated;        // the sheets of double-clicked rows

  explicit PanelRig(const test::Bytes& bytes) {
    auto option = [this] {
      auto* a = new QAction(&host);
      a->setCheckable(true);
      a->setChecked(true);
      return a;
    };
    for (QAction*& filter : options.LibraryFilter) filter = option();
    options.ShowUnmodFrames = option();
    options.ShowUnmodLayers = option();
    panel = std::make_unique<SheetPanel>(tabs, options, *selection, answers);
    panel->SelectionChanged = [this](int mask) { asked.push_back(mask); };
    panel->RowActivated = [this](Sheet sheet) { activated.push_back(sheet); };
    for (int tab = 0; SheetOfTab(tab); ++tab) {
      const Sheet sheet = *SheetOfTab(tab);
      auto* page = new QWidget;
      auto* l = new QVBoxLayout(page);
      if (HasRows(sheet)) l->addWidget(panel->MakeList(sheet, page));
      if (sheet == Sheet::Frames) l->addWidget(panel->MakeList(Sheet::Layers, page));
      if (sheet == Sheet::InstanceNames || sheet == Sheet::FrameLabels)
        l->addWidget(panel->MakeSearchEdit(sheet, page));
      tabs->addTab(page, QString::number(tab));
    }
    tabs->setCurrentIndex(TabOf(Sheet::Frames));
    host.resize(700, 500);
    tabs->resize(700, 500);
    host.show();
    host.activateWindow();
    if (!QTest::qWaitForWindowActive(&host)) qWarning("the panel's window did not become active");
    movie = test::LoadBytes(bytes);
    panel->SetMovie(movie.get());
  }
  ~PanelRig() {
    panel->ClearLists();
    panel->ClearRows();
  }

  void FillAll() {
    panel->UpdateFrames();
    panel->UpdateLibrary();
    panel->UpdateInstanceNames();
    panel->UpdateFrameLabels();
    panel->UpdateActionScripts();
    panel->UpdateSpecialTags();
  }
  BaseObj* Row(Sheet sheet, int i) const { return panel->ListModel(sheet)->RowAt(i); }
  int Depth(int i) const { return static_cast<LayerItem*>(Row(Sheet::Layers, i))->Depth; }
};

// A movie of one empty frame: only the Frames sheet has rows.
test::Bytes EmptyMovie() { return test::MovieFileWriter(1, 6).Show().End().Get(); }

}  // namespace

class SheetPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { count_ = qtest::FreshStart(); }
  void cleanup() { QVERIFY(count_.Same()); }

  // Each list shows the rows collected for it; a sheet without rows loses its
  // tab, except the Frames sheet, which also holds the layers list.
  void fillsEachListAndHidesEmptySheets_data() {
    QTest::addColumn<bool>("full");
    QTest::newRow("rows on every sheet") << true;
    QTest::newRow("one empty frame") << false;
  }
  void fillsEachListAndHidesEmptySheets() {
    QFETCH(bool, full);
    PanelRig rig(full ? test::SheetMovie() : EmptyMovie());
    rig.FillAll();
    for (Sheet sheet : {Sheet::Frames, Sheet::Library, Sheet::InstanceNames, Sheet::FrameLabels, Sheet::ActionScripts,
                        Sheet::SpecialTags}) {
      const char* name = SheetListViewName(sheet);
      const int rows = rig.panel->Rows().List(sheet)->Count;
      if (full) QVERIFY2(rows > 0, name);
      QCOMPARE(rig.panel->ShownCount(sheet), rows);
      QCOMPARE(rig.tabs->isTabVisible(TabOf(sheet)), sheet == Sheet::Frames || rows > 0);
    }
    QCOMPARE(rig.panel->Rows().List(Sheet::Frames)->Count, full ? 3 : 1);
  }

  // Choosing a frame lists its layers and keeps the depth chosen last in the
  // layers list; each choice asks for the whole selection to be shown.
  void framesListLeadsTheLayersList() {
    PanelRig rig(test::SheetMovie());
    rig.FillAll();
    QVERIFY(rig.panel->SelectRowIn(Sheet::Frames, rig.Row(Sheet::Frames, 0)));
    QCOMPARE(rig.panel->ShownCount(Sheet::Layers), 2);
    QCOMPARE(rig.asked, std::vector<int>({kUpdateAll}));
    QVERIFY(rig.panel->SelectRowIn(Sheet::Layers, rig.Row(Sheet::Layers, 1)));
    const int32_t depth = rig.Depth(1);
    QCOMPARE(rig.panel->SelectedDepth(), depth);
    QVERIFY(rig.panel->SelectRowIn(Sheet::Frames, rig.Row(Sheet::Frames, 1)));
    auto* layer = dynamic_cast<LayerItem*>(rig.panel->SelectedRowOf(Sheet::Layers));
    QVERIFY(layer);
    QCOMPARE(layer->Depth, depth);
    QCOMPARE(rig.asked.size(), size_t(4));
    // A row that is not listed selects nothing.
    QVERIFY(!rig.panel->SelectRowIn(Sheet::Library, rig.Row(Sheet::Frames, 0)));
    QVERIFY(!rig.panel->SelectedRowOf(Sheet::Library));
    QVERIFY(!rig.panel->SelectRowIn(Sheet::Timeline, rig.Row(Sheet::Frames, 0)));
  }

  // On the Frames sheet the list chosen last is the source; on another sheet
  // the sheet in front; nothing before either list of the Frames sheet was
  // chosen.
  void selectionComesFromTheListChosenLast() {
    PanelRig rig(test::SheetMovie());
    rig.FillAll();
    rig.host.setFocus();
    QCOMPARE(rig.panel->SelectionSource(), std::optional<Sheet>());
    rig.panel->SelectRowIn(Sheet::Frames, rig.Row(Sheet::Frames, 0), false);
    QCOMPARE(rig.panel->SelectionSource(), std::optional<Sheet>(Sheet::Frames));
    rig.panel->SelectRowIn(Sheet::Layers, rig.Row(Sheet::Layers, 0), false);
    QCOMPARE(rig.panel->SelectionSource(), std::optional<Sheet>(Sheet::Layers));
    rig.tabs->setCurrentIndex(TabOf(Sheet::Library));
    QCOMPARE(rig.panel->SelectionSource(), std::optional<Sheet>(Sheet::Library));
    rig.tabs->setCurrentIndex(TabOf(Sheet::Timeline));
    QCOMPARE(rig.panel->SelectionSource(), std::optional<Sheet>(Sheet::Timeline));
    // The list with the focus wins over the sheet in front.
    rig.tabs->setCurrentIndex(TabOf(Sheet::Frames));
    rig.panel->ListView(Sheet::Frames)->setFocus();
    QCOMPARE(rig.panel->SelectionSource(), std::optional<Sheet>(Sheet::Frames));
  }

  // A list entered without a selection selects its first row (whose handler
  // asks for the views); entered again on the row last shown it asks for
  // nothing; on another row it asks again.
  void enteringAListShowsItsRowOnce() {
    PanelRig rig(test::SheetMovie());
    rig.FillAll();
    rig.tabs->setCurrentIndex(TabOf(Sheet::Library));
    rig.asked.clear();
    rig.panel->ListEntered(Sheet::Library);
    QCOMPARE(rig.panel->SelectedRowOf(Sheet::Library), rig.Row(Sheet::Library, 0));
    QCOMPARE(rig.asked.size(), size_t(1));
    rig.panel->NoteShown(Sheet::Library);
    rig.panel->ListEntered(Sheet::Library);
    QCOMPARE(rig.asked.size(), size_t(1));
    rig.panel->SelectRowIn(Sheet::Library, rig.Row(Sheet::Library, 1), false);
    QCOMPARE(rig.asked.size(), size_t(2));
    rig.panel->ListEntered(Sheet::Library);
    QCOMPARE(rig.asked.size(), size_t(3));
    // Refilled anew, a list forgets the row it showed.
    rig.panel->NoteShown(Sheet::Layers);
    rig.panel->UpdateLayers(1);
    rig.asked.clear();
    rig.panel->SelectRowIn(Sheet::Layers, rig.Row(Sheet::Layers, 0), false);
    rig.panel->ListEntered(Sheet::Layers);
    QCOMPARE(rig.asked.size(), size_t(2));
  }

  // Typing in a search box selects the row that matches and leaves the
  // typing in the box.
  void searchBoxesSelectWhatMatches_data() {
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QString>("text");
    QTest::newRow("instance name") << int(Sheet::InstanceNames) << "moved";
    QTest::newRow("frame label") << int(Sheet::FrameLabels) << "top";
  }
  void searchBoxesSelectWhatMatches() {
    QFETCH(int, sheet);
    QFETCH(QString, text);
    const Sheet listed = static_cast<Sheet>(sheet);
    PanelRig rig(test::SheetMovie());
    rig.FillAll();
    rig.tabs->setCurrentIndex(TabOf(listed));
    QLineEdit* edit = rig.panel->SearchEdit(listed);
    QVERIFY(edit);
    edit->setFocus();
    QTest::keyClicks(edit, text);
    BaseObj* found = rig.panel->SelectedRowOf(listed);
    QVERIFY(found);
    const std::string name = listed == Sheet::InstanceNames ? static_cast<InstanceNameItem*>(found)->Name
                                                            : static_cast<FrameLabelItem*>(found)->Label;
    QCOMPARE(QString::fromStdString(name), text);
    QCOMPARE(QApplication::focusWidget(), edit);
    rig.panel->ClearSearch(listed);
    QVERIFY(edit->text().isEmpty());
    QVERIFY(!rig.panel->SearchEdit(Sheet::Library));
  }

  // The unmodified-frames option and the library filters decide what is
  // listed; a filter is offered only for a symbol type the movie has.
  void optionsDecideWhatIsListed() {
    PanelRig rig(test::SheetMovie());
    rig.FillAll();
    const int frames = rig.panel->ShownCount(Sheet::Frames);
    rig.options.ShowUnmodFrames->setChecked(false);
    rig.panel->RefillFramesKeepingPlace();
    QVERIFY(rig.panel->ShownCount(Sheet::Frames) < frames);
    QVERIFY(rig.options.LibraryFilter[kShowMovieClips]->isEnabled());
    QVERIFY(!rig.options.LibraryFilter[kShowVideo]->isEnabled());
    const int symbols = rig.panel->ShownCount(Sheet::Library);
    rig.options.LibraryFilter[kShowMovieClips]->setChecked(false);
    QVERIFY(!rig.panel->LibraryFilters().On[kShowMovieClips]);
    rig.panel->UpdateLibrary();
    QVERIFY(rig.panel->ShownCount(Sheet::Library) < symbols);
    // Every row filtered out, the Library keeps its tab: the movie has symbols.
    LibraryFilterSet none;
    for (bool& on : none.On) on = false;
    rig.panel->SetLibraryFilters(none);
    rig.panel->UpdateLibrary();
    QCOMPARE(rig.panel->ShownCount(Sheet::Library), 0);
    QVERIFY(rig.tabs->isTabVisible(TabOf(Sheet::Library)));
    rig.panel->SetLibraryFilters(LibraryFilterSet());
    rig.panel->UpdateLibrary();
    QCOMPARE(rig.panel->ShownCount(Sheet::Library), symbols);
  }

  // A double click runs the sheet's command through the window.
  void doubleClickAsksTheWindow() {
    PanelRig rig(test::SheetMovie());
    rig.FillAll();
    QTreeView* list = rig.panel->ListView(Sheet::Frames);
    emit list->doubleClicked(list->model()->index(0, 0));
    QCOMPARE(rig.activated, std::vector<Sheet>({Sheet::Frames}));
  }

  // Columns cut off on screen are widened to their texts, never narrowed.
  void fittingWidensColumnsOnly() {
    PanelRig rig(test::SheetMovie());
    rig.FillAll();
    QTreeView* list = rig.panel->ListView(Sheet::Frames);
    list->setColumnWidth(0, 4);
    rig.panel->FitColumns(Sheet::Frames);
    QVERIFY(list->columnWidth(0) > 4);
    list->setColumnWidth(0, 350);
    rig.panel->FitColumns(Sheet::Frames);
    QCOMPARE(list->columnWidth(0), 350);
  }

 private:
  qtest::ObjectCount count_;
};

QUINTRA_QTEST_MAIN(SheetPanelTest)
#include "sheet_panel_test.moc"
