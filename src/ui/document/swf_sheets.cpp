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

namespace {

const Sheet kSheetOfList[] = {Sheet::Frames,      Sheet::Layers,        Sheet::Library,    Sheet::InstanceNames,
                              Sheet::FrameLabels, Sheet::ActionScripts, Sheet::SpecialTags};

Sheet SheetOf(ListViewId id) { return kSheetOfList[id]; }

}  // namespace

Sheet SheetOfList(ListViewId id) { return SheetOf(id); }

// ---- the lists (what the list views are asked) ----

BaseObj* TSwfForm::SelectedRowOf(ListViewId id) const {
  if (id >= kObjInfoList || !models_[id]) return nullptr;
  const QModelIndexList rows = lists_[id]->selectionModel()->selectedRows();
  return rows.isEmpty() ? nullptr : models_[id]->RowAt(rows.first().row());
}

bool TSwfForm::SelectRowIn(ListViewId id, const BaseObj* row, bool takeFocus) {
  if (id >= kObjInfoList || !models_[id]) return false;
  QTreeView* list = lists_[id];
  const int pos = row ? models_[id]->PositionOf(row) : -1;
  if (pos < 0) {
    list->clearSelection();
    return false;
  }
  // The list the row is selected in becomes the source of the selection, as
  // with a click.
  if (id == kFramesList) lastList_ = 1;
  if (id == kLayersList) lastList_ = 2;
  SelectListItem(list, pos);
  if (takeFocus && list->isVisible()) list->setFocus();
  return true;
}

void TSwfForm::ShowRows(ListViewId id) {
  if (id >= kObjInfoList || !models_[id]) return;
  SheetModel* model = models_[id];
  if (id == kFramesList) model->SetShowUnmodified(actions_.ShowUnmodFrames->isChecked());
  if (id == kLayersList) model->SetShowUnmodified(actions_.ShowUnmodLayers->isChecked());
  if (id == kLibraryList) model->SetLibraryFilters(LibraryFilters());
  SheetContext ctx;
  ctx.FrameBase = Selection().FrameBase > 0 ? Selection().FrameBase : 1;
  ctx.DictRef = flash_ ? flash_->DictObj : nullptr;
  ObjList* rows = rows_.List(SheetOf(id));
  model->SetRows(rows && rows->Count > 0 ? rows : nullptr, ctx, MovieVersion());
  if (id == kLibraryList) {
    // A filter is offered only for the symbol types the movie has.
    bool present[kLibraryFilterCount] = {};
    if (rows) LibraryFiltersPresent(*rows, present);
    for (int f = 0; f < kLibraryFilterCount; ++f) actions_.LibraryFilter[f]->setEnabled(present[f]);
  }
  FitColumns(id);
}

void TSwfForm::FitColumns(ListViewId id) {
  QTreeView* list = lists_[id];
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

int TSwfForm::ShownCount(ListViewId id) const {
  return id < kObjInfoList && models_[id] ? models_[id]->Count() : 0;
}

void TSwfForm::ClearSheets() {
  for (int i = kFramesList; i <= kSpecialTagsList; ++i) {
    SetProgress(5 * (i + 1));
    if (models_[i]) models_[i]->SetRows(nullptr, SheetContext(), MovieVersion());
  }
}

void TSwfForm::ClearRows() { rows_.ClearAll(); }

void TSwfForm::ConnectLists() {
  for (int i = kFramesList; i <= kSpecialTagsList; ++i) {
    const auto id = static_cast<ListViewId>(i);
    QTreeView* list = lists_[id];
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, id] { ListSelectionChanged(id); });
    connect(list, &QAbstractItemView::doubleClicked, this, [this, id] { ListDoubleClicked(id); });
    if (SheetSortable(SheetOf(id))) {
      connect(list->header(), &QHeaderView::sectionClicked, this, [this, id](int column) {
        BusyGuard busy("sorting");
        models_[id]->SortByColumn(column);
        ShowSelectedListItem(lists_[id]);
      });
    }
  }
  connect(instanceEdit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { SearchList(kInstanceNamesList, text); });
  connect(frameLabelsEdit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { SearchList(kFrameLabelsList, text); });
}

void TSwfForm::ListSelectionChanged(ListViewId id) {
  switch (id) {
    case kFramesList:
      lastList_ = 1;
      FramesListViewSelectItem();
      break;
    case kLayersList:
      lastList_ = 2;
      if (auto* layer = dynamic_cast<LayerItem*>(SelectedRowOf(kLayersList))) selectedDepth_ = layer->Depth;
      UpdateSelection(kUpdateAll);
      break;
    default:
      UpdateSelection(kUpdateAll);
      break;
  }
}

void TSwfForm::ListDoubleClicked(ListViewId id) {
  switch (id) {
    case kLibraryList:
      // The library's default: the symbol in the special form.
      ActionOpenSelectedNewExecute(true);
      break;
    case kSpecialTagsList:
      ActionHexViewExecute();
      break;
    default:
      ActionTraceSelectedExecute();
      break;
  }
}

void TSwfForm::ListEntered(ListViewId id) {
  if (id >= kObjInfoList) {
    if (!infoList_->currentItem() && infoList_->topLevelItemCount() > 0)
      infoList_->setCurrentItem(infoList_->topLevelItem(0));
    return;
  }
  if (id == kFramesList) lastList_ = 1;
  if (id == kLayersList) lastList_ = 2;
  if (!SelectedRowOf(id) && ShownCount(id) > 0) {
    SelectRowIn(id, models_[id]->RowAt(0));
    return;  // the selection handler updates the views
  }
  UpdateSelection(kUpdateAll);
}

void TSwfForm::SearchList(ListViewId id, const QString& text) {
  BusyGuard busy("Searching");
  const int pos = models_[id]->Search(text);
  // The typing goes on in the box.
  if (pos >= 0) SelectRowIn(id, models_[id]->RowAt(pos), false);
}

// ---- fillers ----

void TSwfForm::FillList(ListViewId id, const char* caption, int32_t frame) {
  auto known = Answering();
  try {
    {
      BusyGuard busy(caption);
      // Rows collected before survive the refill, so the selected one stays
      // selected; rows collected anew are new objects.
      const bool kept = rows_.Collected(SheetOf(id)) && id != kLayersList;
      BaseObj* selected = kept ? SelectedRowOf(id) : nullptr;
      if (!kept) models_[id]->SetRows(nullptr, SheetContext(), MovieVersion());
      rows_.Collect(SheetOf(id), flash_, frame);
      ShowRows(id);
      if (selected) SelectRowIn(id, selected, false);
    }
    const Sheet sheet = SheetOf(id);
    if (sheet == Sheet::Library)
      tabs_->setTabVisible(TabOf(sheet), ShownCount(id) > 0 || rows_.List(Sheet::Library)->Count > 0);
    else if (TabOf(sheet) != TabOf(Sheet::Frames))
      tabs_->setTabVisible(TabOf(sheet), ShownCount(id) > 0);
  } catch (const MyException&) {
  }
  ShowErrorLog();
}

void TSwfForm::UpdateFrames() { FillList(kFramesList, "Updating frames"); }
void TSwfForm::UpdateLayers(int32_t frame) { FillList(kLayersList, "Updating layers", frame); }
void TSwfForm::UpdateLibrary() { FillList(kLibraryList, "Updating library"); }
void TSwfForm::UpdateInstanceNames() { FillList(kInstanceNamesList, "Updating instance names"); }
void TSwfForm::UpdateFrameLabels() { FillList(kFrameLabelsList, "Updating frame labels"); }
void TSwfForm::UpdateActionScripts() { FillList(kActionScriptsList, "Updating action scripts"); }
void TSwfForm::UpdateSpecialTags() { FillList(kSpecialTagsList, "Updating special tags"); }

void TSwfForm::RefillFramesKeepingPlace() {
  auto* selected = dynamic_cast<FrameItem*>(SelectedRowOf(kFramesList));
  const int32_t frameNo = selected ? selected->FrameNo : -1;
  UpdateFrames();
  if (frameNo >= 0) {
    for (int32_t i = 1; i <= rows_.List(Sheet::Frames)->Count; ++i) {
      auto* row = rows_.List(Sheet::Frames)->Get<FrameItem>(i);
      if (row->FrameNo >= frameNo && SelectRowIn(kFramesList, row)) break;
    }
  } else {
    FocusFirstFrame(true);
  }
}

void TSwfForm::FramesListViewSelectItem() {
  auto* frame = dynamic_cast<FrameItem*>(SelectedRowOf(kFramesList));
  UpdateLayers(frame ? frame->FrameNo : -1);
  if (frame && selectedDepth_ != -1) {
    ObjList* layers = rows_.List(Sheet::Layers);
    for (int32_t i = 1; i <= layers->Count; ++i)
      if (layers->Get<LayerItem>(i)->Depth == selectedDepth_ && SelectRowIn(kLayersList, layers->Get<LayerItem>(i)))
        break;
  }
  UpdateSelection(kUpdateAll);
}

void TSwfForm::FocusFirstFrame(bool always) {
  if (!always && SelectedRowOf(kFramesList)) return;
  ObjList* frames = rows_.List(Sheet::Frames);
  for (int32_t i = 1; i <= frames->Count; ++i)
    if (SelectRowIn(kFramesList, frames->Get<BaseObj>(i))) break;
}

// ---- rows the commands ask about ----

void TSwfForm::CopyNameOfRow() {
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
  auto* row = dynamic_cast<ScriptItem*>(SelectedRowOf(kActionScriptsList));
  if (!row) {
    scriptRowIsButton_.reset();
    return;
  }
  // Kept while the menu is up, so that the enabling run when idle follows it.
  scriptRowIsButton_ = row->Kind == kScriptButton;
  openSpecialScript_->setEnabled(*scriptRowIsButton_ && actions_.OpenSelectedNewSpecial->isEnabled());
}

bool TSwfForm::HasReportRows() const { return OffersTextReport(rows_); }

int TSwfForm::LibraryRowCount() const { return rows_.List(Sheet::Library)->Count; }

// ---- the selection ----

void TSwfForm::SelectionFromList(int source) {
  const auto id = static_cast<ListViewId>(source - 1);
  ApplyRowSelection(SelectionFromRow(SheetOfList(id), SelectedRowOf(id), flash_), *view_);
}

void TSwfForm::UpdateSelection(int mask) {
  if (!view_) return;
  auto known = Answering();
  try {
    int source = 0;
    QWidget* focus = QApplication::focusWidget();
    for (int i = kFramesList; i <= kSpecialTagsList; ++i)
      if (focus && lists_[i] && (focus == lists_[i] || lists_[i]->isAncestorOf(focus))) source = i + 1;
    if (source == 0) {
      const std::optional<Sheet> sheet = SheetOfTab(tabs_->currentIndex());
      if (sheet == Sheet::Timeline)
        source = 8;
      else if (sheet == Sheet::Frames)
        source = lastList_ < 0 ? 0 : lastList_;
      else if (sheet)
        source = static_cast<int>(*sheet) + 1;
    }
    view_->PreviewKind = -1;
    view_->ScriptObject = view_->SaveObject = view_->SelectedRow = nullptr;
    if (source == 8)
      UpdateTimelineSelection();
    else if (source != 0)
      SelectionFromList(source);
    view_->UpdateMask = static_cast<uint8_t>(mask);
    RequestViewUpdate(view_);
  } catch (const MyException&) {
  }
  ShowErrorLog();
}

// ---- the property list ----

void TSwfForm::ShowProperties(ViewSelection& v) {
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
  infoList_->resizeColumnToContents(0);
  if (infoList_->columnWidth(0) < given) infoList_->setColumnWidth(0, given);
  infoList_->setUpdatesEnabled(true);
  infoIcon_ = list.Icon;
  infoImage_->setPixmap(list.Icon >= 0 && list.Icon < SymbolIconCount()
                            ? SymbolIcon(list.Icon).pixmap(kSymbolIconSize, kSymbolIconSize)
                            : QPixmap());
}

// ---- tracing ----

void TSwfForm::TraceSelected(BaseObj* row, bool alternative) {
  if (!row) return;
  auto known = Answering();
  try {
    selectedDepth_ = -1;
    TraceQuery q;
    q.Row = row;
    q.Alternative = alternative;
    q.Movie = flash_;
    q.Timeline = timeline_.get();
    q.FrameRows = rows_.Collected(Sheet::Frames) ? rows_.List(Sheet::Frames) : nullptr;
    q.LibraryRows = rows_.Collected(Sheet::Library) ? rows_.List(Sheet::Library) : nullptr;
    auto* layer = dynamic_cast<LayerItem*>(SelectedRowOf(kLayersList));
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
        SelectRowIn(kFramesList, nullptr);
        if (plan.FrameRow && SelectRowIn(kFramesList, plan.FrameRow)) {
          UpdateLayers(static_cast<FrameItem*>(plan.FrameRow)->FrameNo);
          if (plan.LayerIndex > 0) {
            ObjList* layers = rows_.List(Sheet::Layers);
            if (plan.LayerIndex <= layers->Count) SelectRowIn(kLayersList, layers->Get<BaseObj>(plan.LayerIndex), false);
            if (plan.FocusLayers) lists_[kLayersList]->setFocus();
          }
        }
        break;
      case Sheet::Library:
        SelectRowIn(kLibraryList, nullptr);
        if (plan.LibraryRow) SelectRowIn(kLibraryList, plan.LibraryRow);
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
