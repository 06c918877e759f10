// The document window's side of its sheets: filling the lists from the rows,
// hiding sheets without rows, which list the selection comes from (what its
// row selects is SelectionFromRow's), the property list, and performing a
// trace.
#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QHeaderView>
#include <QLineEdit>

#include "document/command_states.h"
#include "document/property_rows.h"
#include "document/selection.h"
#include "document/text_report.h"
#include "document/timeline_model.h"
#include "runtime/errors.h"
#include "swf/core/tag.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "ui/dialogs/error_form.h"
#include "ui/document/deferred_update.h"
#include "ui/document/script_view.h"
#include "ui/document/swf_form.h"
#include "ui/views/model_text.h"
#include "ui/views/sheet_model.h"
#include "ui/views/sheet_views.h"
#include "ui/views/symbol_icons.h"
#include "ui/views/timeline_grid.h"
#include "ui/views/timeline_pane.h"

namespace quintra {

// ---- the lists (what the list views are asked) ----

BaseObj* TSwfForm::SelectedRowOf(Sheet sheet) const {
  // The first selected index is mapped through the model, so the row returned is the one shown at
  // that position after any sort; null when there is no model or no selection.
  SheetModel* model = ListModel(sheet);
  if (!model) return nullptr;
  const QModelIndexList rows = ListView(sheet)->selectionModel()->selectedRows();
  return rows.isEmpty() ? nullptr : model->RowAt(rows.first().row());
}

// Returns whether the row got selected: a null row, or one the model does not show (PositionOf
// below zero), clears the list's selection and gives false, so callers can walk the collected rows
// until a shown one is selected; passing null is also how a list is cleared.
bool TSwfForm::SelectRowIn(Sheet sheet, const BaseObj* row, bool takeFocus) {
  SheetModel* model = ListModel(sheet);
  if (!model) return false;
  QTreeView* list = ListView(sheet);
  const int pos = row ? model->PositionOf(row) : -1;
  if (pos < 0) {
    list->clearSelection();
    return false;
  }
  // The list the row is selected in becomes the source of the selection, as
  // with a click.
  if (sheet == Sheet::Frames || sheet == Sheet::Layers) lastList_ = sheet;
  // lastList_ is already set here, so it holds even when no change handler runs.
  SelectListItem(list, pos);
  // Focus goes only to a visible list; SearchList passes false so typing stays in its box.
  if (takeFocus && list->isVisible()) list->setFocus();
  return true;
}

// Options reach the model before SetRows so the rows are built with them; an empty collection goes
// in as null, and a FrameBase of zero or less is passed as 1.
void TSwfForm::ShowRows(Sheet sheet) {
  SheetModel* model = ListModel(sheet);
  if (!model) return;
  if (sheet == Sheet::Frames) model->SetShowUnmodified(actions_.ShowUnmodFrames->isChecked());
  if (sheet == Sheet::Layers) model->SetShowUnmodified(actions_.ShowUnmodLayers->isChecked());
  if (sheet == Sheet::Library) model->SetLibraryFilters(LibraryFilters());
  SheetContext ctx;
  ctx.FrameBase = Selection().FrameBase > 0 ? Selection().FrameBase : 1;
  ctx.DictRef = flash_ ? flash_->DictObj : nullptr;
  ObjList* rows = rows_.List(sheet);
  model->SetRows(rows && rows->Count > 0 ? rows : nullptr, ctx, MovieVersion());
  if (sheet == Sheet::Library) {
    // A filter is offered only for the symbol types the movie has.
    bool present[kLibraryFilterCount] = {};
    // All flags start false, so with no rows every filter is disabled.
    if (rows) LibraryFiltersPresent(*rows, present);
    for (int f = 0; f < kLibraryFilterCount; ++f) actions_.LibraryFilter[f]->setEnabled(present[f]);
  }
  FitColumns(sheet);
}

// Columns only widen, so a width the user made larger stays; each is capped at kWidest, e.g. a
// hint of 520 gives 400, which leaves a 450-wide column unchanged. Hidden lists and lists without
// a model are skipped.
void TSwfForm::FitColumns(Sheet sheet) {
  QTreeView* list = ListView(sheet);
  if (!list || !list->isVisible() || !list->model()) return;
  constexpr int kWidest = 400;
  // The rows in view are measured, and the last row too: frame numbers grow
  // down a list, so the last ones of a long movie would otherwise show cut.
  const int rows = list->model()->rowCount();
  for (int c = 0; c < list->model()->columnCount(); ++c) {
    // The cast reaches a public declaration; the call still dispatches to the tree view's own
    // measure of the rows in view.
    int wanted = static_cast<QAbstractItemView*>(list)->sizeHintForColumn(c);
    if (rows > 0) wanted = std::max(wanted, list->sizeHintForIndex(list->model()->index(rows - 1, c)).width());
    wanted = std::min(wanted, kWidest);
    if (wanted > list->columnWidth(c)) list->setColumnWidth(c, wanted);
  }
}

int TSwfForm::ShownCount(Sheet sheet) const {
  const SheetModel* model = ListModel(sheet);
  return model ? model->Count() : 0;
}

// Steps progress by 5 per sheet (enum value 2 reports 15) while emptying each model; the rows in
// rows_ stay until ClearRows.
void TSwfForm::ClearSheets() {
  for (Sheet sheet : kRowSheets) {
    SetProgress(5 * (static_cast<int>(sheet) + 1));
    if (SheetModel* model = ListModel(sheet)) model->SetRows(nullptr, SheetContext(), MovieVersion());
  }
}

void TSwfForm::ClearRows() { rows_.ClearAll(); }

// The selection connection goes to the selection model each list has now; a model set on a list
// later comes with a new selection model, which these connections do not reach.
void TSwfForm::ConnectLists() {
  for (Sheet sheet : kRowSheets) {
    QTreeView* list = ListView(sheet);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, sheet] { ListSelectionChanged(sheet); });
    connect(list, &QAbstractItemView::doubleClicked, this, [this, sheet] { ListDoubleClicked(sheet); });
    if (SheetSortable(sheet)) {
      connect(list->header(), &QHeaderView::sectionClicked, this, [this, sheet, list](int column) {
        BusyGuard busy("sorting");
        ListModel(sheet)->SortByColumn(column);
        ShowSelectedListItem(list);
      });
    }
  }
  connect(instanceEdit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { SearchList(Sheet::InstanceNames, text); });
  connect(frameLabelsEdit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { SearchList(Sheet::FrameLabels, text); });
}

// Frames: the layers are refilled for the new frame. Layers: the depth is kept so that another
// frame's layer at the same depth is reselected.
void TSwfForm::ListSelectionChanged(Sheet sheet) {
  switch (sheet) {
    case Sheet::Frames:
      lastList_ = Sheet::Frames;
      FramesListViewSelectItem();
      break;
    case Sheet::Layers:
      lastList_ = Sheet::Layers;
      if (auto* layer = dynamic_cast<LayerItem*>(SelectedRowOf(Sheet::Layers))) selectedDepth_ = layer->Depth;
      UpdateSelection(kUpdateAll);
      break;
    default:
      UpdateSelection(kUpdateAll);
      break;
  }
}

void TSwfForm::ListDoubleClicked(Sheet sheet) {
  switch (sheet) {
    case Sheet::Library:
      // The library's default: the symbol in the special form.
      ActionOpenSelectedNewExecute(true);
      break;
    case Sheet::SpecialTags:
      ActionHexViewExecute();
      break;
    default:
      ActionTraceSelectedExecute();
      break;
  }
}

// A list with rows but no selection gets its first row selected and returns. Otherwise the update
// is skipped when this sheet's selected row is already the one shown, so re-entering a list does
// not rebuild the preview and script.
void TSwfForm::ListEntered(Sheet sheet) {
  if (sheet == Sheet::Frames || sheet == Sheet::Layers) lastList_ = sheet;
  if (!SelectedRowOf(sheet) && ShownCount(sheet) > 0) {
    SelectRowIn(sheet, ListModel(sheet)->RowAt(0));
    return;  // the selection handler updates the views
  }
  if (shownSheet_ == sheet && shownRow_ && shownRow_ == SelectedRowOf(sheet)) return;
  UpdateSelection(kUpdateAll);
}

void TSwfForm::PropertyListEntered() {
  if (!infoList_->currentItem() && infoList_->topLevelItemCount() > 0)
    infoList_->setCurrentItem(infoList_->topLevelItem(0));
}

// Search gives a position below zero when nothing matches; the selection then stays as it was.
void TSwfForm::SearchList(Sheet sheet, const QString& text) {
  BusyGuard busy("Searching");
  SheetModel* model = ListModel(sheet);
  const int pos = model->Search(text);
  // The typing goes on in the box.
  if (pos >= 0) SelectRowIn(sheet, model->RowAt(pos), false);
}

// ---- fillers ----

void TSwfForm::FillList(Sheet sheet, const char* caption, int32_t frame) {
  // A MyException ends the fill; the error log is shown either way.
  auto known = Answering();
  try {
    {
      BusyGuard busy(caption);
      // Rows collected before survive the refill, so the selected one stays
      // selected; rows collected anew are new objects.
      const bool kept = rows_.Collected(sheet) && sheet != Sheet::Layers;
      BaseObj* selected = kept ? SelectedRowOf(sheet) : nullptr;
      // The model is emptied before Collect, so it holds none of the rows being replaced.
      if (!kept) ListModel(sheet)->SetRows(nullptr, SheetContext(), MovieVersion());
      // New rows may take the room of the old.
      if (!kept && shownSheet_ == sheet) shownRow_ = nullptr;
      rows_.Collect(sheet, flash_, frame);
      ShowRows(sheet);
      if (selected) SelectRowIn(sheet, selected, false);
    }
    // The library tab stays while filters hide every row if any symbols were collected, e.g. 0
    // shown of 5; sheets on the Frames tab never hide it, the rest hide when empty.
    if (sheet == Sheet::Library)
      tabs_->setTabVisible(TabOf(sheet), ShownCount(sheet) > 0 || rows_.List(Sheet::Library)->Count > 0);
    else if (TabOf(sheet) != TabOf(Sheet::Frames))
      tabs_->setTabVisible(TabOf(sheet), ShownCount(sheet) > 0);
  } catch (const MyException&) {
  }
  ShowErrorLog();
}

void TSwfForm::UpdateFrames() { FillList(Sheet::Frames, "Updating frames"); }
void TSwfForm::UpdateLayers(int32_t frame) { FillList(Sheet::Layers, "Updating layers", frame); }
void TSwfForm::UpdateLibrary() { FillList(Sheet::Library, "Updating library"); }
void TSwfForm::UpdateInstanceNames() { FillList(Sheet::InstanceNames, "Updating instance names"); }
void TSwfForm::UpdateFrameLabels() { FillList(Sheet::FrameLabels, "Updating frame labels"); }
void TSwfForm::UpdateActionScripts() { FillList(Sheet::ActionScripts, "Updating action scripts"); }
void TSwfForm::UpdateSpecialTags() { FillList(Sheet::SpecialTags, "Updating special tags"); }

// After the refill the first row with FrameNo at least the old one that the model shows is
// selected, e.g. old frame 7 with frames 5 and 9 shown selects 9; with none selected, the first
// shown frame is.
void TSwfForm::RefillFramesKeepingPlace() {
  auto* selected = dynamic_cast<FrameItem*>(SelectedRowOf(Sheet::Frames));
  const int32_t frameNo = selected ? selected->FrameNo : -1;
  UpdateFrames();
  if (frameNo >= 0) {
    for (int32_t i = 1; i <= rows_.List(Sheet::Frames)->Count; ++i) {
      auto* row = rows_.List(Sheet::Frames)->Get<FrameItem>(i);
      if (row->FrameNo >= frameNo && SelectRowIn(Sheet::Frames, row)) break;
    }
  } else {
    FocusFirstFrame(true);
  }
}

// Refills layers for the selected frame (-1 when none), reselects the layer at selectedDepth_
// unless it is -1, then updates the view once.
void TSwfForm::FramesListViewSelectItem() {
  auto* frame = dynamic_cast<FrameItem*>(SelectedRowOf(Sheet::Frames));
  UpdateLayers(frame ? frame->FrameNo : -1);
  if (frame && selectedDepth_ != -1) {
    ObjList* layers = rows_.List(Sheet::Layers);
    for (int32_t i = 1; i <= layers->Count; ++i)
      if (layers->Get<LayerItem>(i)->Depth == selectedDepth_ && SelectRowIn(Sheet::Layers, layers->Get<LayerItem>(i)))
        break;
  }
  UpdateSelection(kUpdateAll);
}

// With always false an existing selection is kept.
void TSwfForm::FocusFirstFrame(bool always) {
  if (!always && SelectedRowOf(Sheet::Frames)) return;
  ObjList* frames = rows_.List(Sheet::Frames);
  for (int32_t i = 1; i <= frames->Count; ++i)
    if (SelectRowIn(Sheet::Frames, frames->Get<BaseObj>(i))) break;
}

// ---- rows the commands ask about ----

void TSwfForm::CopyNameOfRow() {
  // Reads the row last applied to the view, not the list's selection; other kinds of rows leave
  // the clipboard alone.
  std::string text;
  if (auto* name = dynamic_cast<InstanceNameItem*>(view_->SelectedRow))
    text = name->Name;
  else if (auto* label = dynamic_cast<FrameLabelItem*>(view_->SelectedRow))
    text = label->Label;
  else
    return;
  QApplication::clipboard()->setText(ModelText(text, MovieVersion()));
}

void TSwfForm::PopupMenuASPopup() {
  auto* row = dynamic_cast<ScriptItem*>(SelectedRowOf(Sheet::ActionScripts));
  if (!row) {
    scriptRowIsButton_.reset();
    return;
  }
  // Kept while the menu is up, so that the enabling run when idle follows it.
  scriptRowIsButton_ = row->Kind == kScriptButton;
  // Enabled only for a button script and only while the general special-open command is enabled.
  openSpecialScript_->setEnabled(*scriptRowIsButton_ && actions_.OpenSelectedNewSpecial->isEnabled());
}

bool TSwfForm::HasReportRows() const { return OffersTextReport(rows_); }

// Counts collected library rows, those the filters hide included.
int TSwfForm::LibraryRowCount() const { return rows_.List(Sheet::Library)->Count; }

// ---- the selection ----

std::optional<Sheet> TSwfForm::SelectionSource() const {
  // The list holding focus wins; otherwise the current tab's sheet, where the Frames tab answers
  // with lastList_. Empty when the tab maps to no sheet.
  if (QWidget* focus = QApplication::focusWidget()) {
    for (Sheet sheet : kRowSheets) {
      QTreeView* list = ListView(sheet);
      if (list && (focus == list || list->isAncestorOf(focus))) return sheet;
    }
  }
  const std::optional<Sheet> shown = SheetOfTab(tabs_->currentIndex());
  return shown == Sheet::Frames ? lastList_ : shown;
}

void TSwfForm::SelectionFromList(Sheet sheet) {
  ApplyRowSelection(SelectionFromRow(sheet, SelectedRowOf(sheet), flash_), *view_);
}

// Blanks the view's script, save and row fields and sets PreviewKind to -1, so a source that fills
// nothing leaves them empty; shownSheet_ and shownRow_ feed ListEntered; the view is then queued
// with mask for ViewSelection::Update.
void TSwfForm::UpdateSelection(int mask) {
  if (!view_) return;
  auto known = Answering();
  try {
    const std::optional<Sheet> source = SelectionSource();
    shownSheet_ = source;
    shownRow_ = source && source != Sheet::Timeline ? SelectedRowOf(*source) : nullptr;
    view_->PreviewKind = -1;
    view_->ScriptObject = view_->SaveObject = view_->SelectedRow = nullptr;
    if (source == Sheet::Timeline)
      UpdateTimelineSelection();
    else if (source)
      SelectionFromList(*source);
    view_->UpdateMask = static_cast<uint8_t>(mask);
    RequestViewUpdate(view_);
  } catch (const MyException&) {
  }
  ShowErrorLog();
}

// ---- the property list ----

void TSwfForm::ShowProperties(ViewSelection& v) {
  // When building throws, the rows built so far are still shown.
  PropertyQuery q;
  q.SelectedRow = v.SelectedRow;
  q.Movie = v.MovieObj;
  q.OwnedLayer = v.OwnedLayer;
  q.AnchorFrame = v.AnchorFrame;
  q.AnchorLayer = v.AnchorLayer;
  q.TimelineSelKind = v.TimelineSelKind;
  q.Timeline = v.Timeline;
  q.FrameBase = v.FrameBase;
  PropertyList list;
  try {
    BuildPropertyList(q, list);
  } catch (const MyException&) {
    ShowPropertyList(list);
    ShowErrorLog();
    return;
  }
  ShowPropertyList(list);
  ShowErrorLog();
}

void TSwfForm::ShowPropertyList(const PropertyList& list) {
  const int version = MovieVersion();
  infoCap_->setText(ModelText(list.Caption, version));
  infoList_->setUpdatesEnabled(false);
  infoList_->clear();
  for (const PropertyRow& row : list.Rows) {
    auto* item = new QTreeWidgetItem({ModelText(row.Property, version), ModelText(row.Value, version)});
    // The narrow panel cuts long texts; the whole text shows on hovering.
    item->setToolTip(0, item->text(0));
    item->setToolTip(1, item->text(1));
    infoList_->addTopLevelItem(item);
  }
  // Names are short and few: the column grows to show them whole, and a
  // width the user gave it that is wider stays.
  const int given = infoList_->columnWidth(0);
  // E.g. a given width of 150 with contents of 90 is set back to 150; contents of 200 widen it to
  // 200.
  infoList_->resizeColumnToContents(0);
  if (infoList_->columnWidth(0) < given) infoList_->setColumnWidth(0, given);
  infoList_->setUpdatesEnabled(true);
  infoIcon_ = list.Icon;
  // An index outside the icon set, such as -1, clears the picture.
  infoImage_->setPixmap(list.Icon >= 0 && list.Icon < SymbolIconCount()
                            ? SymbolIcon(list.Icon).pixmap(kSymbolIconSize, kSymbolIconSize)
                            : QPixmap());
}

// ---- tracing ----

void TSwfForm::TraceSelected(BaseObj* row, bool alternative) {
  // Asks PlanTrace where the row leads: options hiding the target are turned on first, its page is
  // made active, then the row, layer or timeline cell is selected. A null row or a plan without a
  // target changes only the error log.
  if (!row) return;
  auto known = Answering();
  try {
    // Reset first, so layers refilled for the traced frame do not reselect the old depth.
    selectedDepth_ = -1;
    TraceQuery q;
    q.Row = row;
    q.Alternative = alternative;
    q.Movie = flash_;
    q.Timeline = timeline_.get();
    q.FrameRows = rows_.Collected(Sheet::Frames) ? rows_.List(Sheet::Frames) : nullptr;
    q.LibraryRows = rows_.Collected(Sheet::Library) ? rows_.List(Sheet::Library) : nullptr;
    auto* layer = dynamic_cast<LayerItem*>(SelectedRowOf(Sheet::Layers));
    q.SelectedLayerDepth = layer ? layer->Depth : -1;
    q.TimelineX = timelineSel_.X;
    q.TimelineY = timelineSel_.Y;
    q.ShowUnmodifiedFrames = actions_.ShowUnmodFrames->isChecked();
    q.ShowUnmodifiedLayers = actions_.ShowUnmodLayers->isChecked();
    q.LibraryFilters = LibraryFilters();
    const TracePlan plan = PlanTrace(q);
    if (!plan.Target) {
      ShowErrorLog();
      return;
    }
    // Frames are refilled once the option is on, so the target row is among those shown.
    if (plan.TurnOnUnmodifiedFrames) {
      actions_.ShowUnmodFrames->setChecked(true);
      UpdateFrames();
    }
    if (plan.TurnOnUnmodifiedLayers) {
      actions_.ShowUnmodLayers->setChecked(true);
      view_->ShowUnmodifiedLayers = 1;
    }
    if (plan.TurnOnAllLibraryFilters) {
      SetLibraryFilters(LibraryFilterSet());
      UpdateLibrary();
    }
    SetActivePage(*plan.Target);
    switch (*plan.Target) {
      case Sheet::Frames:
        // Clearing first makes selecting the planned row a change even if it was already selected.
        SelectRowIn(Sheet::Frames, nullptr);
        if (plan.FrameRow && SelectRowIn(Sheet::Frames, plan.FrameRow)) {
          UpdateLayers(static_cast<FrameItem*>(plan.FrameRow)->FrameNo);
          // LayerIndex counts from 1 and is checked against the refilled layers' Count.
          if (plan.LayerIndex > 0) {
            ObjList* layers = rows_.List(Sheet::Layers);
            if (plan.LayerIndex <= layers->Count) SelectRowIn(Sheet::Layers, layers->Get<BaseObj>(plan.LayerIndex), false);
            if (plan.FocusLayers) ListView(Sheet::Layers)->setFocus();
          }
        }
        break;
      case Sheet::Library:
        SelectRowIn(Sheet::Library, nullptr);
        if (plan.LibraryRow) SelectRowIn(Sheet::Library, plan.LibraryRow);
        break;
      case Sheet::Timeline:
        if (plan.TimelineRow > 0)
          tlForm1_->SetSelection(plan.TimelineFrame, plan.TimelineRow, plan.TimelineFrame, plan.TimelineRow, false,
                                 false);
        else
          tlForm1_->SetSelection(plan.TimelineFrame, -1, plan.TimelineFrame, -1, true, false);
        break;
      default:
        break;
    }
  } catch (const MyException&) {
  }
  ShowErrorLog();
}

LibraryFilterSet TSwfForm::LibraryFilters() const {
  LibraryFilterSet set;
  for (int i = 0; i < kLibraryFilterCount; ++i) set.On[i] = actions_.LibraryFilter[i]->isChecked();
  return set;
}

void TSwfForm::SetLibraryFilters(const LibraryFilterSet& set) {
  for (int i = 0; i < kLibraryFilterCount; ++i) actions_.LibraryFilter[i]->setChecked(set.On[i]);
}

}  // namespace quintra
