// The sheet list views and the property panel on a hand-made movie: filter
// buttons, header clicks, the search box, the special tags' check boxes, a
// sheet of 100,000 rows; screenshots when QUINTRA_SHEET_SHOTS names a folder.
#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include "support/qt_test_support.h"
#include "swf/core/tag.h"
#include "swf/movie/dict.h"
#include "document/property_rows.h"
#include "document/sheet_fixture.h"
#include "ui/views/property_panel.h"
#include "ui/views/sheet_views.h"
#include "ui/views/model_text.h"
#include "ui/views/symbol_icons.h"

using namespace quintra;

namespace {

// Reads a cell's display text through the view's model, so it sees rows as the model presents
// them, after filtering and sorting, not as they sit in the collected row list.
QString Cell(const SheetView& v, int row, int column) {
  return v.model()->index(row, column).data().toString();
}

// Returns one column's texts from top to bottom in the order the model shows them now; the filter
// and sort checks compare these lists against the orders they expect.
QStringList Column(const SheetView& v, int column) {
  QStringList out;
  for (int r = 0; r < v.model()->rowCount(); ++r) out << Cell(v, r, column);
  return out;
}

// Returns the middle of a header section in the header viewport's coordinates, which is where
// QTest::mouseClick must aim to hit that column; a section at viewport position 100 and 80 pixels
// wide, on a 24-pixel header, gives (140, 12).
QPoint HeaderPoint(const SheetView& v, int column) {
  const QHeaderView* h = v.horizontalHeader();
  return {h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2};
}

}  // namespace

class SheetViewsTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test gets a freshly loaded movie and freshly collected rows, so a change made by one
  // test, such as an unchecked tag or recollected layers, does not carry into the next; layers are
  // collected for frame 1 only, since a layers list follows one frame.
  void init() {
    flash = test::LoadBytes(test::SheetMovie());
    lists = std::make_unique<SheetRowLists>();
    for (Sheet s : {Sheet::Frames, Sheet::Library, Sheet::InstanceNames, Sheet::FrameLabels, Sheet::ActionScripts,
                    Sheet::SpecialTags})
      lists->Collect(s, flash.get());
    lists->Collect(Sheet::Layers, flash.get(), 1);
    // Views are given this context with their rows, and through it they reach the movie's
    // dictionary.
    ctx.DictRef = flash->DictObj;
  }
  // The row lists are released first, then the movie they were collected from.
  void cleanup() {
    lists.reset();
    flash.reset();
  }

  // The view is given every library row, and Refill applies the sheet's filters; with every filter
  // on, the hand-made movie shows five symbols, and the toolbar holds one action per filter.
  void libraryFilterButtons() {
    LibrarySheet sheet;
    sheet.View()->SetRows(lists->List(Sheet::Library), ctx, 6);
    sheet.Refill();
    QCOMPARE(sheet.View()->model()->rowCount(), 5);
    QCOMPARE(sheet.ToolBar()->actions().size(), kLibraryFilterCount);
    // Enabled exactly for the types the movie has.
    QStringList enabled;
    // Collects the object names of the enabled filter actions in filter order; the hand-made movie
    // enables exactly the movie clip, button, graphic and sound filters.
    for (int f = 0; f < kLibraryFilterCount; ++f)
      if (sheet.FilterAction(static_cast<LibraryFilter>(f))->isEnabled())
        enabled << sheet.FilterAction(static_cast<LibraryFilter>(f))->objectName();
    QCOMPARE(enabled, QStringList({"ActionShowMC", "ActionShowBut", "ActionShowGra", "ActionShowSnd"}));
    QCOMPARE(sheet.FilterAction(kShowText)->toolTip(), QString("Show Text Symbols"));
    QCOMPARE(sheet.FilterAction(kShowMovieClips)->shortcut(), QKeySequence("Ctrl+1"));

    // The spy counts filtersChanged, so that one trigger can be checked to emit exactly once.
    QSignalSpy changed(&sheet, &LibrarySheet::filtersChanged);
    sheet.View()->SelectRow(lists->List(Sheet::Library)->GetObj(1));
    // Hiding movie clips drops them from the list, but the selected row is still listed, so it
    // stays selected.
    sheet.FilterAction(kShowMovieClips)->trigger();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(Column(*sheet.View(), 0), QStringList({"Symbol 1 Graphic [dot]", "Symbol 3 Button", "Symbol 4 Sound"}));
    QCOMPARE(sheet.View()->SelectedRow(), lists->List(Sheet::Library)->GetObj(1));  // the selection stays
    // Hiding graphics too leaves only the button and the sound; the selected graphic is no longer
    // listed, so the selection clears instead of moving to another row.
    sheet.FilterAction(kShowGraphics)->trigger();
    QCOMPARE(sheet.View()->model()->rowCount(), 2);
    QVERIFY(!sheet.View()->SelectedRow());
    QVERIFY(!sheet.Filters().On[kShowGraphics] && sheet.Filters().On[kShowSounds]);
    // A default LibraryFilterSet has every filter on, so all five rows come back.
    sheet.SetFilters(LibraryFilterSet{});
    QCOMPARE(sheet.View()->model()->rowCount(), 5);
    // Icons: a character's symbol type.
    QVERIFY(!sheet.View()->model()->index(0, 0).data(Qt::DecorationRole).isNull());
    QVERIFY(sheet.View()->model()->index(0, 1).data(Qt::DecorationRole).isNull());
  }

  // Instance names start in the order they were collected; the view is shown so that its header
  // has the geometry that clicks need.
  void headerClicksSort() {
    SheetView view(Sheet::InstanceNames);
    view.resize(600, 300);
    view.show();
    view.SetRows(lists->List(Sheet::InstanceNames), ctx, 6);
    QCOMPARE(Column(view, 0), QStringList({"\"clip\"", "\"moved\"", "\"inner\""}));
    QVERIFY(view.horizontalHeader()->sectionsClickable());
    // Selects "moved" before sorting, to check that the selection follows its row rather than its
    // position.
    view.SelectPosition(1);
    QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, {}, HeaderPoint(view, 0));
    QCOMPARE(Column(view, 0), QStringList({"\"clip\"", "\"inner\"", "\"moved\""}));
    QCOMPARE(Cell(view, view.selectionModel()->selectedRows().first().row(), 0), QString("\"moved\""));  // the selection moves along
    // A second click on the same column reverses the order.
    QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, {}, HeaderPoint(view, 0));
    QCOMPARE(Column(view, 0), QStringList({"\"moved\"", "\"inner\"", "\"clip\""}));  // the same column again: reversed
    // A click on a different column starts in ascending order.
    QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, {}, HeaderPoint(view, 2));
    QCOMPARE(Column(view, 2), QStringList({"1", "1", "2"}));  // another column: ascending

    // Header clicks do not sort the Library sheet.
    SheetView library(Sheet::Library);
    library.SetRows(lists->List(Sheet::Library), ctx, 6);
    QVERIFY(!library.horizontalHeader()->sectionsClickable());
  }

  // An index below 0 selects the first item, one past the end changes
  // nothing; entering a list takes the focus also when an item is selected.
  void selectionAtTheEdges() {
    // A line edit below the view gives the focus somewhere else to go; the window must be active
    // for the focus checks to hold.
    QWidget window;
    auto* view = new SheetView(Sheet::InstanceNames, &window);
    auto* other = new QLineEdit(&window);
    other->move(0, 320);
    view->resize(600, 300);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    view->SetRows(lists->List(Sheet::InstanceNames), ctx, 6);
    const int count = view->model()->rowCount();
    QCOMPARE(count, 3);
    // Returns the first selected row, or -1 when nothing is selected.
    auto selected = [&] {
      const QModelIndexList rows = view->selectionModel()->selectedRows();
      return rows.isEmpty() ? -1 : rows.first().row();
    };
    // A negative position selects the first row and also makes it the current index.
    view->SelectPosition(-3);
    QCOMPARE(selected(), 0);
    QCOMPARE(view->currentIndex().row(), 0);
    // With 3 rows at positions 0 to 2, position 3 is one past the end, so row 2 stays selected.
    view->SelectPosition(2);
    view->SelectPosition(count);
    QCOMPARE(selected(), 2);
    // A Library row is not held by the instance-names list, so SelectRow returns false.
    QCOMPARE(view->SelectRow(lists->List(Sheet::Library)->GetObj(1)), false);
    QCOMPARE(selected(), -1);  // a row the list does not hold clears the selection

    // Row 1 is selected before the focus leaves, to check that FocusList keeps that row rather
    // than moving back to the first.
    view->SelectPosition(1);
    other->setFocus();
    QVERIFY(other->hasFocus());
    view->FocusList();
    QVERIFY(view->hasFocus());
    QCOMPARE(selected(), 1);
  }

  // Focusing a list with nothing selected selects its first item where the
  // list stands; showing the first item scrolls to it.
  void focusingAListKeepsItsPlace() {
    // The same check runs twice, once with a plain focus and once with the first item shown; 200
    // rows in a table 150 pixels high make it scroll.
    for (bool show : {false, true}) {
      QTableWidget table(200, 1);
      table.resize(200, 150);
      table.show();
      QVERIFY(QTest::qWaitForWindowExposed(&table));
      // Scrolling to the bottom first tells apart keeping the place from jumping back to the top.
      table.scrollToBottom();
      const int bottom = table.verticalScrollBar()->value();
      QVERIFY(bottom > 0);
      if (show)
        FocusListViewShowFirst(&table);
      else
        FocusListView(&table);
      // When nothing is selected, value(0) yields an invalid index whose row is -1, so the check
      // fails rather than crashing.
      QCOMPARE(table.selectionModel()->selectedRows().value(0).row(), 0);
      QCOMPARE(table.verticalScrollBar()->value(), show ? 0 : bottom);
    }
  }

  // Each case clears the box and types anew: "MO" finds "moved" although the case differs; "zz"
  // matches nothing, yet a row, "clip", is still selected.
  void searchBoxSelects() {
    SearchSheet sheet(Sheet::InstanceNames);
    sheet.resize(500, 300);
    sheet.show();
    sheet.View()->SetRows(lists->List(Sheet::InstanceNames), ctx, 6);
    QCOMPARE(sheet.SearchBox()->objectName(), QString("InstanceEdit"));
    QSignalSpy selected(sheet.View(), &SheetView::rowSelected);
    const struct {
      const char* typed;
      const char* name;
    } cases[] = {{"MO", "\"moved\""}, {"inner", "\"inner\""}, {"zz", "\"clip\""}, {"cli", "\"clip\""}};
    for (const auto& c : cases) {
      sheet.SearchBox()->clear();
      QTest::keyClicks(sheet.SearchBox(), c.typed);
      QVERIFY(sheet.View()->SelectedRow());
      QCOMPARE(Cell(*sheet.View(), sheet.View()->selectionModel()->selectedRows().first().row(), 0), QString(c.name));
    }
    // rowSelected must have been emitted at least once while typing.
    QVERIFY(selected.count() > 0);
    // An empty BusyCaption shows that the search caption is not left open.
    QCOMPARE(BusyCaption(), std::string());  // the search caption is closed

    // The frame labels search sheet has its own object name for its search box.
    SearchSheet labels(Sheet::FrameLabels);
    QCOMPARE(labels.SearchBox()->objectName(), QString("FrameLabelsEdit"));
  }

  // The list is entered when the focus comes from another control of its
  // window, not when it only comes back as its window is active again.
  void enteredFromAnotherControlOnly() {
    // The focus passes from the search box to the view with a mouse reason, and that counts as one
    // entry.
    SearchSheet sheet(Sheet::InstanceNames);
    sheet.show();
    sheet.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    QSignalSpy entered(sheet.View(), &SheetView::entered);
    sheet.SearchBox()->setFocus(Qt::MouseFocusReason);
    sheet.View()->setFocus(Qt::MouseFocusReason);
    QCOMPARE(entered.count(), 1);
    // A second window takes the activation and then closes, so the sheet's window becomes active
    // again and its focus returns to the view; that return must not count as entering.
    QWidget box;
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.close();
    sheet.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(sheet.View()));
    QCOMPARE(entered.count(), 1);
    // Tab and Backtab moves between controls count as entering again.
    sheet.SearchBox()->setFocus(Qt::TabFocusReason);
    sheet.View()->setFocus(Qt::BacktabFocusReason);
    QCOMPARE(entered.count(), 2);
  }

  // The first column holds a check box that reflects whether the tag is enabled; it starts
  // checked.
  void specialTagsCheckBoxes() {
    SheetView view(Sheet::SpecialTags);
    view.SetRows(lists->List(Sheet::SpecialTags), ctx, 6);
    const QModelIndex first = view.model()->index(0, 0);
    QCOMPARE(first.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(view.model()->flags(first) & Qt::ItemIsUserCheckable);
    QSignalSpy toggled(view.Model(), &SheetModel::tagEnabledChanged);
    // Unchecking writes through to the row's tag (GetObj(1) is the row shown at index 0) and emits
    // tagEnabledChanged once.
    QVERIFY(view.model()->setData(first, Qt::Unchecked, Qt::CheckStateRole));
    auto* row = static_cast<SpecialTagItem*>(lists->List(Sheet::SpecialTags)->GetObj(1));
    QVERIFY(!row->Tag->Enabled);
    QCOMPARE(first.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(toggled.count(), 1);
    // Check states are taken only in column 0; setData on any other column returns false.
    QVERIFY2(!view.model()->setData(view.model()->index(0, 1), Qt::Checked, Qt::CheckStateRole), "only the first column");
  }

  // With unmodified frames hidden, the movie's three frames show as frames 1 and 2; after the
  // option is switched back, Refill reapplies it to the same rows without a new SetRows.
  void unmodifiedFramesAndLayers() {
    FramesSheet sheet;
    sheet.Frames()->Model()->SetShowUnmodified(false);
    sheet.Frames()->SetRows(lists->List(Sheet::Frames), ctx, 6);
    QCOMPARE(Column(*sheet.Frames(), 0), QStringList({"1", "2"}));
    sheet.Frames()->Model()->SetShowUnmodified(true);
    sheet.Frames()->Refill();
    QCOMPARE(sheet.Frames()->model()->rowCount(), 3);
    // Layers are recollected for frame 2; with unmodified layers hidden, only layer 1 remains.
    lists->Collect(Sheet::Layers, flash.get(), 2);
    sheet.Layers()->Model()->SetShowUnmodified(false);
    sheet.Layers()->SetRows(lists->List(Sheet::Layers), ctx, 6);
    QCOMPARE(Column(*sheet.Layers(), 0), QStringList({"1"}));
    // The object name and the column keys follow the list's name, as in
    // "LayersListViewColumn4Width" for column 4.
    QCOMPARE(sheet.Frames()->objectName(), QString("FramesListView"));
    QCOMPARE(sheet.Layers()->ColumnKey(4), std::string("LayersListViewColumn4Width"));
    QCOMPARE(sheet.Layers()->columnWidth(1), 146);
  }

  // Every row gets Changed = 1, and the view lists all 100,000 of them.
  void aHundredThousandRowsOnDemand() {
    auto rows = MakeObj<ObjList>(nullptr);
    for (int i = 1; i <= 100000; ++i) {
      auto row = MakeObj<FrameItem>(nullptr);
      row->FrameNo = i;
      row->Changed = 1;
      rows->AddObj(std::move(row));
    }
    SheetView view(Sheet::Frames);
    view.resize(300, 400);
    view.show();
    view.SetRows(rows.get(), ctx, 6);
    QCOMPARE(view.model()->rowCount(), 100000);
    // Selecting the last row (row 100000, model row 99999) must also scroll it into the viewport.
    QVERIFY(view.SelectRow(rows->GetObj(100000)));
    QCOMPARE(Cell(view, 99999, 0), QString("100000"));
    QVERIFY2(view.visualRect(view.model()->index(99999, 0)).intersects(view.viewport()->rect()), "scrolled into view");
    // A null row list empties the model.
    view.SetRows(nullptr, ctx, 6);
    QCOMPARE(view.model()->rowCount(), 0);
  }

  // Shows the properties of the fourth library row, the sound: eight rows, with Format in row 3;
  // SelectedValue stays empty until a row is selected, and then it gives that row's value column.
  void propertyPanel() {
    PropertyPanel panel;
    panel.resize(260, 240);
    panel.show();
    PropertyQuery q;
    q.SelectedRow = lists->List(Sheet::Library)->GetObj(4);
    q.Movie = flash.get();
    panel.ShowList(BuildPropertyList(q), 6);
    QCOMPARE(panel.Caption()->text(), QString("Symbol 4 Sound"));
    QCOMPARE(panel.List()->rowCount(), 8);
    QCOMPARE(panel.List()->item(3, 0)->text(), QString("Format"));
    QCOMPARE(panel.List()->item(3, 1)->text(), QString("MP3 Compressed"));
    QCOMPARE(panel.List()->horizontalHeaderItem(1)->text(), QString("Value"));
    QVERIFY(panel.SelectedValue().isEmpty());
    panel.List()->selectRow(3);
    QCOMPARE(panel.SelectedValue(), QString("MP3 Compressed"));
    QCOMPARE(panel.Icon()->pixmap().size(), QSize(16, 16));
    panel.Clear();
    QCOMPARE(panel.List()->rowCount(), 0);
  }

  // Each row gives raw bytes, the movie version they are read at, and the text expected; the row
  // names say which decoding applies.
  void modelTexts_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("shown");
    QTest::newRow("UTF-8 from 6") << QByteArray("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80") << 6
                                  << QString::fromUtf8("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
    QTest::newRow("Windows-1252 below") << QByteArray("\xE4\x80\x9F") << 5
                                        << QString::fromUtf8("\xC3\xA4\xE2\x82\xAC\xC5\xB8");
    // Raw bytes beside a tag, or names from tools that knew no UTF-8: never a
    // replacement mark.
    QTest::newRow("stray bytes at 6") << QByteArray("\x8B_\x88\xB6x\xC3") << 6
                                      << QString::fromUtf8("\xE2\x80\xB9_\xCB\x86\xC2\xB6x\xC3\x83");
    QTest::newRow("overlong and surrogate at 6") << QByteArray("\xC0\xAF\xED\xA0\x80") << 6
                                                 << QString::fromUtf8("\xC3\x80\xC2\xAF\xC3\xAD\xC2\xA0\xE2\x82\xAC");
  }
  // The three entry points must agree: the text itself, its length in QString units, and the same
  // text appended after what is already there.
  void modelTexts() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, version);
    QFETCH(QString, shown);
    QCOMPARE(ModelText(bytes.toStdString(), version), shown);
    // Measured and added to a text already there, the same characters.
    QCOMPARE(ModelTextLength(bytes.toStdString(), version), shown.size());
    QString added("line ");
    AppendModelText(added, bytes.toStdString(), version);
    QCOMPARE(added, "line " + shown);
  }

  // Indexes out of range, -1 and kImgCount, still give a non-null icon and a 16×16 pixmap.
  void symbolIcons() {
    QCOMPARE(SymbolIcon(-1).isNull(), false);
    QCOMPARE(SymbolPixmap(kImgCount).size(), QSize(16, 16));  // past the list: transparent
  }

  // Pictures of every sheet of a corpus movie (or the hand-made one) and of
  // the icon list, for looking at; only when the folder is given.
  void screenshots() {
    // Without QUINTRA_SHEET_SHOTS the test is skipped; QUINTRA_SHEET_MOVIE optionally names
    // another movie, and the row lists are then cleared and recollected from it.
    const QByteArray dir = qgetenv("QUINTRA_SHEET_SHOTS");
    if (dir.isEmpty()) QSKIP("QUINTRA_SHEET_SHOTS names no folder");
    QDir().mkpath(dir);
    const QByteArray movie = qgetenv("QUINTRA_SHEET_MOVIE");
    ObjPtr<Flash> shown;
    if (!movie.isEmpty()) {
      shown = MakeObj<Flash>(nullptr);
      std::string name = movie.toStdString();
      bool failed = false;
      // LoadFromFile reports failure through the bool passed by reference.
      shown->LoadFromFile(name, failed);
      QVERIFY(!failed);
      lists->ClearAll();
      for (Sheet s : {Sheet::Frames, Sheet::Library, Sheet::InstanceNames, Sheet::FrameLabels, Sheet::ActionScripts,
                      Sheet::SpecialTags})
        lists->Collect(s, shown.get());
      lists->Collect(Sheet::Layers, shown.get(), 1);
    }
    // Every view takes its context and version from the movie shown, so texts decode as that
    // movie's version.
    Flash* f = shown ? shown.get() : flash.get();
    SheetContext c{1, f->DictObj};
    const int version = f->DictObj->Header->Version;
    // Resizes, shows, and waits until the window is exposed before grabbing, so the picture holds
    // painted content; then saves it under the given name.
    auto save = [&](QWidget& w, const char* name) {
      w.resize(640, 300);
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QVERIFY(w.grab().save(QString(dir) + "/" + name + ".png"));
    };
    FramesSheet frames;
    frames.Frames()->SetRows(lists->List(Sheet::Frames), c, version);
    frames.Layers()->SetRows(lists->List(Sheet::Layers), c, version);
    frames.Frames()->SelectPosition(0);
    save(frames, "sheet-frames");
    LibrarySheet library;
    library.View()->SetRows(lists->List(Sheet::Library), c, version);
    library.Refill();
    library.View()->SelectPosition(0);
    save(library, "sheet-library");
    SearchSheet names(Sheet::InstanceNames);
    names.View()->SetRows(lists->List(Sheet::InstanceNames), c, version);
    save(names, "sheet-instance-names");
    SearchSheet labels(Sheet::FrameLabels);
    labels.View()->SetRows(lists->List(Sheet::FrameLabels), c, version);
    save(labels, "sheet-frame-labels");
    SheetView scripts(Sheet::ActionScripts);
    scripts.SetRows(lists->List(Sheet::ActionScripts), c, version);
    save(scripts, "sheet-actionscripts");
    SheetView specials(Sheet::SpecialTags);
    specials.SetRows(lists->List(Sheet::SpecialTags), c, version);
    save(specials, "sheet-special-tags");
    PropertyPanel panel;
    PropertyQuery q;
    // Shows properties for the first library row, or none if the movie has no symbols.
    q.SelectedRow = lists->List(Sheet::Library)->Count ? lists->List(Sheet::Library)->GetObj(1) : nullptr;
    q.Movie = f;
    panel.ShowList(BuildPropertyList(q), version);
    save(panel, "property-list");

    // Each icon gets a 20-pixel cell with its index under it; icon 3 is drawn at x = 62, and its
    // number is centered in x 60 to 80, y 22 to 42; the strip is saved at twice its size.
    QImage icons(kImgCount * 20 + 4, 44, QImage::Format_ARGB32);
    icons.fill(Qt::white);
    QPainter p(&icons);
    for (int i = 0; i < kImgCount; ++i) {
      p.drawPixmap(2 + i * 20, 2, SymbolPixmap(i));
      p.setFont(QFont("Sans", 6));
      p.drawText(QRect(i * 20, 22, 20, 20), Qt::AlignCenter, QString::number(i));
    }
    p.end();
    QVERIFY(icons.scaled(icons.size() * 2).save(QString(dir) + "/symbol-icons.png"));
  }

 private:
  ObjPtr<Flash> flash;
  std::unique_ptr<SheetRowLists> lists;
  SheetContext ctx;
};

QUINTRA_QTEST_MAIN(SheetViewsTest)
#include "sheet_views_test.moc"
