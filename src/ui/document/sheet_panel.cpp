/*
 * Keeps the sheet lists of a document window: each sheet gets a tree view and a model, filled with
 * rows collected from the movie and shown with a context and the movie's version. FillList
 * collects the rows, ShowRows hands them to the model, and FitColumns widens the columns to fit. A
 * selection change goes through ListSelectionChanged to the SelectionChanged callback; picking a
 * frame first refills the layers and reselects the layer at the remembered depth. lastList_,
 * selectedDepth_, shownSheet_ and shownRow_ remember which list the selection came from and what
 * was last shown, so entering a list again does not redraw the same row.
 */
#include "ui/document/sheet_panel.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeView>
#include <algorithm>
#include <iterator>

#include "builders/extraction_selection.h"
#include "document/view_selection.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "ui/dialogs/error_form.h"
#include "ui/document/swf_actions.h"
#include "ui/views/sheet_model.h"
#include "ui/views/sheet_views.h"
#include "ui/views/symbol_icons.h"

namespace quintra {

namespace {

// A sheet's place in this array is its tab index. Layers is not listed because it shares the
// Frames tab.
constexpr Sheet kTabSheets[] = {Sheet::Timeline,      Sheet::Frames,      Sheet::Library,    Sheet::InstanceNames,
                                Sheet::FrameLabels, Sheet::ActionScripts, Sheet::SpecialTags};

}  // namespace

// A sheet not in the array yields the array's size, 7, which SheetOfTab turns into no sheet. For
// example, Layers maps to Frames and gives tab 1.
int TabOf(Sheet sheet) {
  if (sheet == Sheet::Layers) sheet = Sheet::Frames;
  return static_cast<int>(std::find(std::begin(kTabSheets), std::end(kTabSheets), sheet) - std::begin(kTabSheets));
}

std::optional<Sheet> SheetOfTab(int tab) {
  // A tab index outside the array, such as -1 for no current tab, has no sheet.
  if (tab < 0 || tab >= static_cast<int>(std::size(kTabSheets))) return std::nullopt;
  return kTabSheets[tab];
}

uint8_t MovieVersionOf(const Flash* movie) {
  // The version is 0 when the movie, its dictionary or its header is missing.
  return movie && movie->DictObj && movie->DictObj->Header ? movie->DictObj->Header->Version : 0;
}

SheetPanel::SheetPanel(QTabWidget* tabs, const SwfActions& options, const ExtractionSelection& selection,
                       const AnswerBook& answers)
    : tabs_(tabs), options_(options), selection_(selection), answers_(answers) {}

SheetPanel::~SheetPanel() = default;

QTreeView* SheetPanel::MakeList(Sheet sheet, QWidget* parent) {
  auto* v = new QTreeView(parent);
  v->setObjectName(SheetListViewName(sheet));
  // The model is parented to the view, so it is deleted with the view; models_ and views_ both
  // hold the pair under the sheet's slot.
  SheetModel* model = models_[Slot(sheet)] = new SheetModel(sheet, v);
  v->setModel(model);
  v->setIconSize(QSize(kSymbolIconSize, kSymbolIconSize));
  v->setAllColumnsShowFocus(true);
  v->header()->setSectionsClickable(SheetSortable(sheet));
  // Sorting is done by the model on a header click rather than by the view, so the view's sort
  // indicator stays hidden.
  v->header()->setSortIndicatorShown(false);
  v->header()->setStretchLastSection(false);
  views_[Slot(sheet)] = v;
  connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this, sheet] { ListSelectionChanged(sheet); });
  connect(v, &QAbstractItemView::doubleClicked, this, [this, sheet] {
    if (RowActivated) RowActivated(sheet);
  });
  if (SheetSortable(sheet)) {
    connect(v->header(), &QHeaderView::sectionClicked, this, [this, sheet, v](int column) {
      BusyGuard busy("sorting");
      ListModel(sheet)->SortByColumn(column);
      // Sorting moves the rows, so the selected row is scrolled back into view.
      ShowSelectedListItem(v);
    });
  }
  return v;
}

QLineEdit* SheetPanel::MakeSearchEdit(Sheet sheet, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  // Only two sheets have a search box, and any sheet other than InstanceNames takes the
  // frame-label name and slot.
  edit->setObjectName(sheet == Sheet::InstanceNames ? "InstanceEdit" : "FrameLabelsEdit");
  (sheet == Sheet::InstanceNames ? instanceEdit_ : frameLabelsEdit_) = edit;
  // The list is searched again on every keystroke.
  connect(edit, &QLineEdit::textChanged, this, [this, sheet](const QString& text) { SearchList(sheet, text); });
  return edit;
}

QLineEdit* SheetPanel::SearchEdit(Sheet sheet) const {
  return sheet == Sheet::InstanceNames ? instanceEdit_ : sheet == Sheet::FrameLabels ? frameLabelsEdit_ : nullptr;
}

// ---- the lists (what the list views are asked) ----

BaseObj* SheetPanel::SelectedRowOf(Sheet sheet) const {
  SheetModel* model = ListModel(sheet);
  if (!model) return nullptr;
  const QModelIndexList rows = ListView(sheet)->selectionModel()->selectedRows();
  return rows.isEmpty() ? nullptr : model->RowAt(rows.first().row());
}

bool SheetPanel::SelectRowIn(Sheet sheet, const BaseObj* row, bool takeFocus) {
  SheetModel* model = ListModel(sheet);
  if (!model) return false;
  QTreeView* list = ListView(sheet);
  const int pos = row ? model->PositionOf(row) : -1;
  // A null row, or one the model does not show, clears the selection and returns false. Callers
  // walk a list until this returns true, which skips rows that are filtered out.
  if (pos < 0) {
    list->clearSelection();
    return false;
  }
  // The list the row is selected in becomes the source of the selection, as
  // with a click.
  if (sheet == Sheet::Frames || sheet == Sheet::Layers) lastList_ = sheet;
  SelectListItem(list, pos);
  if (takeFocus && list->isVisible()) list->setFocus();
  return true;
}

void SheetPanel::ShowRows(Sheet sheet) {
  SheetModel* model = ListModel(sheet);
  if (!model) return;
  if (sheet == Sheet::Frames) model->SetShowUnmodified(options_.ShowUnmodFrames->isChecked());
  if (sheet == Sheet::Layers) model->SetShowUnmodified(options_.ShowUnmodLayers->isChecked());
  if (sheet == Sheet::Library) model->SetLibraryFilters(LibraryFilters());
  SheetContext ctx;
  // A frame base of 0 or less counts frames from 1.
  ctx.FrameBase = selection_.FrameBase > 0 ? selection_.FrameBase : 1;
  ctx.DictRef = movie_ ? movie_->DictObj : nullptr;
  ObjList* rows = rows_.List(sheet);
  // An empty list reaches the model as null, so it shows no rows.
  model->SetRows(rows && rows->Count > 0 ? rows : nullptr, ctx, MovieVersionOf(movie_));
  if (sheet == Sheet::Library) {
    // A filter is offered only for the symbol types the movie has.
    bool present[kLibraryFilterCount] = {};
    if (rows) LibraryFiltersPresent(*rows, present);
    for (int f = 0; f < kLibraryFilterCount; ++f) options_.LibraryFilter[f]->setEnabled(present[f]);
  }
  FitColumns(sheet);
}

void SheetPanel::FitColumns(Sheet sheet) {
  QTreeView* list = ListView(sheet);
  if (!list || !list->isVisible() || !list->model()) return;
  constexpr int kWidest = 400;
  // The rows in view are measured, and the last row too: frame numbers grow
  // down a list, so the last ones of a long movie would otherwise show cut.
  const int rows = list->model()->rowCount();
  for (int c = 0; c < list->model()->columnCount(); ++c) {
    int wanted = static_cast<QAbstractItemView*>(list)->sizeHintForColumn(c);
    if (rows > 0) wanted = std::max(wanted, list->sizeHintForIndex(list->model()->index(rows - 1, c)).width());
    wanted = std::min(wanted, kWidest);
    if (wanted > list->columnWidth(c)) list->setColumnWidth(c, wanted);
  }
}

int SheetPanel::ShownCount(Sheet sheet) const {
  const SheetModel* model = ListModel(sheet);
  return model ? model->Count() : 0;
}

void SheetPanel::ForgetSelection() {
  selectedDepth_ = -1;
  shownSheet_.reset();
  shownRow_ = nullptr;
}

void SheetPanel::ClearLists() {
  for (Sheet sheet : kRowSheets) {
    // Progress rises by 5 for each sheet, from its enum value: the sheet with value 0 reports 5,
    // value 1 reports 10.
    SetProgress(5 * (static_cast<int>(sheet) + 1));
    if (SheetModel* model = ListModel(sheet)) model->SetRows(nullptr, SheetContext(), MovieVersionOf(movie_));
  }
}

void SheetPanel::ClearSearch(Sheet sheet) {
  if (QLineEdit* edit = SearchEdit(sheet)) edit->clear();
}

void SheetPanel::ListSelectionChanged(Sheet sheet) {
  switch (sheet) {
    case Sheet::Frames:
      lastList_ = Sheet::Frames;
      FramesListViewSelectItem();
      break;
    case Sheet::Layers:
      lastList_ = Sheet::Layers;
      if (auto* layer = dynamic_cast<LayerItem*>(SelectedRowOf(Sheet::Layers))) selectedDepth_ = layer->Depth;
      if (SelectionChanged) SelectionChanged(kUpdateAll);
      break;
    default:
      if (SelectionChanged) SelectionChanged(kUpdateAll);
      break;
  }
}

void SheetPanel::ListEntered(Sheet sheet) {
  if (sheet == Sheet::Frames || sheet == Sheet::Layers) lastList_ = sheet;
  // Entering a list that has rows but no selection selects its first row.
  if (!SelectedRowOf(sheet) && ShownCount(sheet) > 0) {
    SelectRowIn(sheet, ListModel(sheet)->RowAt(0));
    return;  // the selection handler updates the views
  }
  // The same row of the same sheet is already on show, so nothing is updated.
  if (shownSheet_ == sheet && shownRow_ && shownRow_ == SelectedRowOf(sheet)) return;
  if (SelectionChanged) SelectionChanged(kUpdateAll);
}

void SheetPanel::SearchList(Sheet sheet, const QString& text) {
  BusyGuard busy("Searching");
  SheetModel* model = ListModel(sheet);
  const int pos = model->Search(text);
  // The typing goes on in the box.
  if (pos >= 0) SelectRowIn(sheet, model->RowAt(pos), false);
}

// ---- fillers ----

void SheetPanel::FillList(Sheet sheet, const char* caption, int32_t frame) {
  auto known = Answering();
  try {
    {
      BusyGuard busy(caption);
      // Rows collected before survive the refill, so the selected one stays
      // selected; rows collected anew are new objects.
      const bool kept = rows_.Collected(sheet) && sheet != Sheet::Layers;
      BaseObj* selected = kept ? SelectedRowOf(sheet) : nullptr;
      // The model is emptied before the rows are collected anew, so it holds none of the rows the
      // new collection replaces.
      if (!kept) ListModel(sheet)->SetRows(nullptr, SheetContext(), MovieVersionOf(movie_));
      // New rows may take the room of the old.
      if (!kept && shownSheet_ == sheet) shownRow_ = nullptr;
      rows_.Collect(sheet, movie_, frame);
      ShowRows(sheet);
      if (selected) SelectRowIn(sheet, selected, false);
    }
    // The Library tab stays visible while filters hide every row but the movie has symbols. The
    // Frames tab, which also holds Layers, is never hidden here.
    if (sheet == Sheet::Library)
      tabs_->setTabVisible(TabOf(sheet), ShownCount(sheet) > 0 || rows_.List(Sheet::Library)->Count > 0);
    else if (TabOf(sheet) != TabOf(Sheet::Frames))
      tabs_->setTabVisible(TabOf(sheet), ShownCount(sheet) > 0);
  } catch (const MyException&) {
  }
  // A MyException ends the fill early and is swallowed, and the error log is shown whether or not
  // one was thrown.
  ShowErrorLog();
}

void SheetPanel::UpdateFrames() { FillList(Sheet::Frames, "Updating frames"); }
void SheetPanel::UpdateLayers(int32_t frame) { FillList(Sheet::Layers, "Updating layers", frame); }
void SheetPanel::UpdateLibrary() { FillList(Sheet::Library, "Updating library"); }
void SheetPanel::UpdateInstanceNames() { FillList(Sheet::InstanceNames, "Updating instance names"); }
void SheetPanel::UpdateFrameLabels() { FillList(Sheet::FrameLabels, "Updating frame labels"); }
void SheetPanel::UpdateActionScripts() { FillList(Sheet::ActionScripts, "Updating action scripts"); }
void SheetPanel::UpdateSpecialTags() { FillList(Sheet::SpecialTags, "Updating special tags"); }

// Reselects the first frame whose number is at least the old one. For example, with frame 12
// selected, a refilled list holding frames 10 and 14 selects 14. With no frame selected, the first
// frame is selected.
void SheetPanel::RefillFramesKeepingPlace() {
  auto* selected = dynamic_cast<FrameItem*>(SelectedRowOf(Sheet::Frames));
  const int32_t frameNo = selected ? selected->FrameNo : -1;
  UpdateFrames();
  if (frameNo >= 0) {
    // Rows are counted from 1 to Count.
    for (int32_t i = 1; i <= rows_.List(Sheet::Frames)->Count; ++i) {
      auto* row = rows_.List(Sheet::Frames)->Get<FrameItem>(i);
      if (row->FrameNo >= frameNo && SelectRowIn(Sheet::Frames, row)) break;
    }
  } else {
    FocusFirstFrame(true);
  }
}

void SheetPanel::FramesListViewSelectItem() {
  auto* frame = dynamic_cast<FrameItem*>(SelectedRowOf(Sheet::Frames));
  UpdateLayers(frame ? frame->FrameNo : -1);
  // selectedDepth_ is -1 until a layer is picked; after that, the layer at the same depth in the
  // newly chosen frame is selected.
  if (frame && selectedDepth_ != -1) {
    ObjList* layers = rows_.List(Sheet::Layers);
    for (int32_t i = 1; i <= layers->Count; ++i)
      if (layers->Get<LayerItem>(i)->Depth == selectedDepth_ && SelectRowIn(Sheet::Layers, layers->Get<LayerItem>(i)))
        break;
  }
  if (SelectionChanged) SelectionChanged(kUpdateAll);
}

void SheetPanel::FocusFirstFrame(bool always) {
  // With always false, an existing frame selection is kept.
  if (!always && SelectedRowOf(Sheet::Frames)) return;
  ObjList* frames = rows_.List(Sheet::Frames);
  for (int32_t i = 1; i <= frames->Count; ++i)
    if (SelectRowIn(Sheet::Frames, frames->Get<BaseObj>(i))) break;
}

// ---- the selection ----

std::optional<Sheet> SheetPanel::SelectionSource() const {
  if (QWidget* focus = QApplication::focusWidget()) {
    // A list that holds the focus, or holds a focused child, is the source.
    for (Sheet sheet : kRowSheets) {
      QTreeView* list = ListView(sheet);
      if (list && (focus == list || list->isAncestorOf(focus))) return sheet;
    }
  }
  const std::optional<Sheet> shown = SheetOfTab(tabs_->currentIndex());
  // Without a focused list the current tab decides. Its tab holds both Frames and Layers, so the
  // last of those two used is the source.
  return shown == Sheet::Frames ? lastList_ : shown;
}

void SheetPanel::NoteShown(std::optional<Sheet> source) {
  shownSheet_ = source;
  // Timeline has no selected row, so none is recorded for it.
  shownRow_ = source && source != Sheet::Timeline ? SelectedRowOf(*source) : nullptr;
}

LibraryFilterSet SheetPanel::LibraryFilters() const {
  LibraryFilterSet set;
  for (int i = 0; i < kLibraryFilterCount; ++i) set.On[i] = options_.LibraryFilter[i]->isChecked();
  return set;
}

void SheetPanel::SetLibraryFilters(const LibraryFilterSet& set) {
  for (int i = 0; i < kLibraryFilterCount; ++i) options_.LibraryFilter[i]->setChecked(set.On[i]);
}

}  // namespace quintra
