/*
 * SheetView shows one SheetModel in a single-selection table, keeps its selected row by pointer
 * across refills and sorts, and signals selection, activation and focus entry. The free helpers
 * select, show and focus rows by position for any item view. LibrarySheet sets checkable filter
 * actions above a Library SheetView and pushes their states into its model. SearchSheet selects
 * the first match each time its search text changes. FramesSheet puts the Frames and Layers sheets
 * side by side in a splitter.
 */
#include "ui/views/sheet_views.h"

#include <QAction>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "runtime/errors.h"
#include "ui/views/focus_entry.h"
#include "ui/views/symbol_icons.h"

namespace quintra {

// ---- Selection helpers ----

namespace {

// A view without a model counts as empty.
int ItemCount(const QAbstractItemView* view) { return view->model() ? view->model()->rowCount() : 0; }

int SelectedItem(const QAbstractItemView* view) {
  if (!view->selectionModel()) return -1;
  const QModelIndexList rows = view->selectionModel()->selectedRows();
  // The first selected row, or -1 when none or when there is no selection model.
  return rows.isEmpty() ? -1 : rows.first().row();
}

void MakeCurrent(QAbstractItemView* view, int i) {
  // The new current row replaces the selection, and the whole row is selected.
  view->selectionModel()->setCurrentIndex(view->model()->index(i, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Scrolls only when no part of the item is in view.
void ShowPartly(QAbstractItemView* view, int i) {
  const QModelIndex at = view->model()->index(i, 0);
  // Scrolls only when the item's rectangle misses the viewport entirely; a half-visible row stays
  // where it is.
  if (!view->viewport()->rect().intersects(view->visualRect(at))) view->scrollTo(at);
}

void SelectFirstUnlessSelected(QAbstractItemView* view, bool show) {
  // An existing selection or an empty list is left alone.
  if (SelectedItem(view) >= 0 || ItemCount(view) == 0) return;
  // A new current item scrolls the view to it; unless it is to be shown, the
  // list stays where it stands.
  const bool autoScroll = view->hasAutoScroll();
  if (!show) view->setAutoScroll(false);
  MakeCurrent(view, 0);
  // The setting is restored at once, so only this one change skips scrolling.
  view->setAutoScroll(autoScroll);
  if (show) ShowPartly(view, 0);
}

}  // namespace

void SelectListItem(QAbstractItemView* view, int i) {
  // Negative positions select the first item; positions at or past the end change nothing.
  if (i < 0) i = 0;
  if (i >= ItemCount(view)) return;
  MakeCurrent(view, i);
  // EnsureVisible scrolls only as far as needed to show the row.
  view->scrollTo(view->model()->index(i, 0), QAbstractItemView::EnsureVisible);
}

void FocusListViewShowFirst(QAbstractItemView* view) {
  // The first item is also scrolled into view when it is hidden, unlike FocusListView.
  SelectFirstUnlessSelected(view, true);
  view->setFocus();
}

void FocusListView(QAbstractItemView* view) {
  SelectFirstUnlessSelected(view, false);
  view->setFocus();
}

void ShowSelectedListItem(QAbstractItemView* view) {
  const int i = SelectedItem(view);
  // Does nothing when nothing is selected.
  if (i >= 0 && i < ItemCount(view)) ShowPartly(view, i);
}

// ---- SheetView ----

SheetView::SheetView(Sheet sheet, QWidget* parent) : QTableView(parent), model_(new SheetModel(sheet, this)) {
  setObjectName(SheetListViewName(sheet));
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  setIconSize(QSize(kSymbolIconSize, kSymbolIconSize));
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->hide();
  // Fixed rows of the font's height plus 4 pixels, which the user cannot resize.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Headers react to clicks only on sheets that sort.
  horizontalHeader()->setSectionsClickable(SheetSortable(sheet));
  horizontalHeader()->setStretchLastSection(false);
  const auto& columns = SheetColumns(sheet);
  for (size_t c = 0; c < columns.size(); ++c) setColumnWidth(static_cast<int>(c), columns[c].DefaultWidth);
  // The selection stays as visible as with the focus.
  QPalette pal = palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(pal);

  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &SheetView::HeaderClicked);
  // Each selection change, clearing included, emits the row now selected, or nullptr.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit rowSelected(SelectedRow()); });
  // Activation emits the row at the activated index.
  connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& i) { emit rowActivated(model_->RowAt(i.row())); });
}

void SheetView::SetRows(const ObjList* rows, const SheetContext& ctx, int swfVersion) {
  model_->SetRows(rows, ctx, swfVersion);
}

void SheetView::Refill() {
  // The selected row is held by pointer across the refill; if it still passes the filters it is
  // selected and scrolled to again, otherwise the view is left with no selection.
  BaseObj* keep = SelectedRow();
  model_->Refill();
  if (keep) {
    const int pos = model_->PositionOf(keep);
    if (pos >= 0) {
      selectionModel()->setCurrentIndex(model_->index(pos, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      scrollTo(model_->index(pos, 0));
    }
  }
}

BaseObj* SheetView::SelectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? nullptr : model_->RowAt(rows.first().row());
}

bool SheetView::SelectRow(const BaseObj* row) {
  const int pos = model_->PositionOf(row);
  // An unlisted row clears the selection and reports false.
  if (pos < 0) {
    clearSelection();
    return false;
  }
  SelectPosition(pos);
  return true;
}

void SheetView::SelectPosition(int position, bool takeFocus) {
  SelectListItem(this, position);
  // The focus is taken only when asked and the position lies before the end of the list.
  if (takeFocus && position < model_->Count()) setFocus();
}

void SheetView::FocusList() { FocusListViewShowFirst(this); }

void SheetView::focusInEvent(QFocusEvent* e) {
  QTableView::focusInEvent(e);
  // The controls told apart are those of the window the list is in.
  if (!entry_) entry_ = new FocusEntry(window());
  if (entry_->Enters(this)) emit entered();
}

void SheetView::HeaderClicked(int column) {
  if (!SheetSortable(Kind())) return;
  model_->SortByColumn(column);
  // After sorting, the selected row is scrolled to only if none of it is visible.
  ShowSelectedListItem(this);
}

// ---- LibrarySheet ----

namespace {

// One library filter's toolbar action: object name, caption, hint for tooltip and status bar,
// digit key for its Ctrl shortcut, and symbol icon.
struct FilterDef {
  const char* Name;
  const char* Caption;
  const char* Hint;
  int Key;
  int Icon;
};

// In the order of LibraryFilter.
const FilterDef kFilters[kLibraryFilterCount] = {
    {"ActionShowMC", "Show Movie Clips", "Show MovieClips", Qt::Key_1, kImgMovieClip},
    {"ActionShowBut", "Show Buttons", "Show Buttons", Qt::Key_2, kImgButton},
    {"ActionShowGra", "Show Graphics", "Show Graphics", Qt::Key_3, kImgGraphic},
    {"ActionShowTxt", "Show Text", "Show Text Symbols", Qt::Key_4, 4},
    {"ActionShowBmp", "Show Bitmaps", "Show Bitmaps", Qt::Key_5, 8},
    {"ActionShowSnd", "Show Sounds", "Show Sounds", Qt::Key_6, kImgSound},
    {"ActionShowFnt", "Show Fonts", "Show Fonts", Qt::Key_7, 7},
    {"ActionShowImp", "Show Imported Symbols", "Show Imported Symbols", Qt::Key_8, 11},
    {"ActionShowVid", "Show &Embedded Video", "Show Embedded Video Symbols", Qt::Key_9, 13},
};

}  // namespace

LibrarySheet::LibrarySheet(QWidget* parent) : QWidget(parent) {
  setObjectName("SheetLibrary");
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName("LibraryToolBar");
  toolBar_->setIconSize(QSize(kSymbolIconSize, kSymbolIconSize));
  for (int f = 0; f < kLibraryFilterCount; ++f) {
    const FilterDef& d = kFilters[f];
    auto* a = new QAction(SymbolIcon(d.Icon), d.Caption, this);
    a->setObjectName(d.Name);
    a->setToolTip(d.Hint);
    a->setStatusTip(d.Hint);
    a->setCheckable(true);
    // Every filter starts on.
    a->setChecked(true);
    // Ctrl with the filter's digit, Ctrl+1 to Ctrl+9 in table order.
    a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(d.Key)));
    // triggered comes from the user (a click or the shortcut), not from setChecked, so SetFilters
    // refills once by itself and emits no filtersChanged.
    connect(a, &QAction::triggered, this, [this] {
      Refill();
      emit filtersChanged();
    });
    actions_[f] = a;
    toolBar_->addAction(a);
  }
  view_ = new SheetView(Sheet::Library, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolBar_);
  layout->addWidget(view_);
}

LibraryFilterSet LibrarySheet::Filters() const {
  LibraryFilterSet set;
  // The actions' checked states are the only store of the filter set.
  for (int f = 0; f < kLibraryFilterCount; ++f) set.On[f] = actions_[f]->isChecked();
  return set;
}

void LibrarySheet::SetFilters(const LibraryFilterSet& filters) {
  for (int f = 0; f < kLibraryFilterCount; ++f) actions_[f]->setChecked(filters.On[f]);
  Refill();
}

void LibrarySheet::Refill() {
  // The model takes the filters from the actions before the view refills and keeps its selection.
  view_->Model()->SetLibraryFilters(Filters());
  view_->Refill();
  // A filter whose kind appears nowhere in the list is disabled; with no list, every filter is
  // disabled.
  bool present[kLibraryFilterCount] = {};
  if (const ObjList* rows = view_->Model()->Rows()) LibraryFiltersPresent(*rows, present);
  for (int f = 0; f < kLibraryFilterCount; ++f) actions_[f]->setEnabled(present[f]);
}

// ---- SearchSheet ----

SearchSheet::SearchSheet(Sheet sheet, QWidget* parent) : QWidget(parent) {
  const bool names = sheet == Sheet::InstanceNames;
  // Every sheet other than Instance Names gets the Frame Labels object names.
  setObjectName(names ? "SheetInstanceNames" : "SheetFrameLabels");
  view_ = new SheetView(sheet, this);
  auto* label = new QLabel("Search :", this);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(names ? "InstanceEdit" : "FrameLabelsEdit");
  label->setBuddy(edit_);
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(4, 2, 4, 2);
  bottom->addWidget(label);
  bottom->addWidget(edit_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(view_, 1);
  layout->addLayout(bottom);
  // Each change of the text, one typed character included, runs a search.
  connect(edit_, &QLineEdit::textChanged, this, &SearchSheet::Search);
}

void SearchSheet::Search(const QString& text) {
  BusyGuard busy("Searching");
  const int pos = view_->Model()->Search(text);
  // No match leaves the current selection as it is.
  if (pos < 0) return;
  // The typing goes on in the box.
  view_->SelectPosition(pos, false);
}

// ---- FramesSheet ----

FramesSheet::FramesSheet(QWidget* parent) : QWidget(parent) {
  setObjectName("SheetFrames");
  splitter_ = new QSplitter(Qt::Horizontal, this);
  frames_ = new SheetView(Sheet::Frames, splitter_);
  layers_ = new SheetView(Sheet::Layers, splitter_);
  splitter_->addWidget(frames_);
  splitter_->addWidget(layers_);
  // Extra width goes to the layers list; 160 and 360 set the starting widths of the two lists.
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({160, 360});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);
}

}  // namespace quintra
