// The document window's side of its movie: loading and taking over a movie,
// clearing and filling the views, the selection the views show (from a
// sheet's list or the timeline), the property list, and the menus that ask
// about the timeline's entries. The lists are the sheet panel's, the commands
// the document commands'.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

#include "document/command_states.h"
#include "document/property_rows.h"
#include "document/selection.h"
#include "document/text_report.h"
#include "document/timeline_model.h"
#include "runtime/errors.h"
#include "runtime/options.h"
#include "swf/core/tag.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "ui/dialogs/error_form.h"
#include "ui/document/deferred_update.h"
#include "ui/document/script_view.h"
#include "ui/document/swf_form.h"
#include "ui/preview/preview_bridge.h"
#include "ui/views/model_text.h"
#include "ui/views/sheet_model.h"
#include "ui/views/symbol_icons.h"
#include "ui/views/timeline_grid.h"
#include "ui/views/timeline_pane.h"

namespace quintra {

// ---- the parts' side of the window ----

void TSwfForm::SaveSwf(const std::string& fileName) { commands_->SaveSwf(fileName); }
void TSwfForm::SaveSwfDataAsText() { commands_->SaveSwfDataAsText(); }
void TSwfForm::ShowExtractSymbols() { commands_->ShowExtractSymbols(); }
void TSwfForm::ShowExtractLayers() { commands_->ShowExtractLayers(); }

QTreeView* TSwfForm::ListView(Sheet sheet) const { return sheets_->ListView(sheet); }
SheetModel* TSwfForm::ListModel(Sheet sheet) const { return sheets_->ListModel(sheet); }
BaseObj* TSwfForm::SelectedRowOf(Sheet sheet) const { return sheets_->SelectedRowOf(sheet); }
bool TSwfForm::SelectRowIn(Sheet sheet, const BaseObj* row, bool takeFocus) {
  return sheets_->SelectRowIn(sheet, row, takeFocus);
}

void TSwfForm::RowActivated(Sheet sheet) {
  switch (sheet) {
    case Sheet::Library:
      // The library's default: the symbol in the special form.
      commands_->ActionOpenSelectedNewExecute(true);
      break;
    case Sheet::SpecialTags:
      commands_->ActionHexViewExecute();
      break;
    default:
      commands_->ActionTraceSelectedExecute();
      break;
  }
}

// ---- loading and taking over ----

bool TSwfForm::LoadSwf(const std::string& fileName) {
  bool failed = false;
  {
    ErrorLogHold once;
    LoadAndShow(fileName, failed);
  }
  ShowLoadLog();
  return !failed;
}

void TSwfForm::ShowLoadLog() {
  // The views that read the same data again log these lines, and the
  // answers the movie's questions got, again: the user has seen them.
  view_->Shown.Note(ErrorLog);
  view_->Shown.Note(answers_.Lines());
  ShowErrorLog();
}

void TSwfForm::LoadAndShow(const std::string& fileName, bool& failed) {
  repaint();
  ClearAll();
  // The preview would show another window's selection while this movie
  // loads and asks its questions (the deferred update waits meanwhile).
  ClearPreview();
  std::string name = fileName;
  try {
    // The questions of the load are about the movie's data: the window's
    // later steps read the same data and take these answers.
    SwitchScope recording(RecordedAnswers, &answers_);
    SwitchScope fresh(KnownAnswers, nullptr);
    BusyGuard busy("Loading SWF");
    flash_->LoadFromFile(name, failed);
  } catch (const OutOfMemoryError&) {
    // Nothing was read that the window could show as the movie.
    failed = true;
  } catch (const MyException&) {
    // What was read stays and is shown.
  }
  auto known = Answering();
  const uint8_t version = MovieVersion();
  const bool f5 = version > 4 || F5ModeDefault;
  actions_.F5Mode->setChecked(f5);
  view_->MinVersion = f5 ? 5 : version;
  view_->BGColor = flash_->DictObj ? flash_->DictObj->GetBkgColorText() : "FFFFFF";
  Selection().Name = name;
  Selection().AllLayers = true;
  setWindowTitle(SelectionCaption(Selection(), MovieVersion()));
  // The file extracted to is the window's own; the caption says where the
  // movie came from.
  if (flash_->ExtractedNo > 0)
    setWindowTitle(QFile::decodeName(QByteArray::fromStdString(flash_->ExtractedFrom)) +
                   QString(" (movie %1 of %2)").arg(flash_->ExtractedNo).arg(flash_->ExtractedOf));
  Selection().FrameBase = timeline_->FirstFrameNo;
  view_->FrameBase = Selection().FrameBase;
  script_->SetSwfVersion(version);
  UpdateAll();
  SetActivePage(Sheet::Frames);
  sheets_->FocusFirstFrame(true);
}

void TSwfForm::OpenFlash(Flash* flash) {
  if (!flash) return;
  {
    ErrorLogHold once;
    ShowTakenOver(flash);
  }
  ShowLoadLog();
}

void TSwfForm::ShowTakenOver(Flash* flash) {
  repaint();
  // The selection the main window gave survives the clearing, and so do the
  // answers in force: a movie built from another window's selection holds
  // that window's data.
  auto given = MakeObj<ExtractionSelection>(nullptr);
  given->Assign(Selection());
  AnswerBook answers = KnownAnswers ? *KnownAnswers : AnswerBook();
  ClearAll();
  Selection().Assign(*given);
  answers_ = std::move(answers);
  auto known = Answering();
  {
    BusyGuard busy("Opening");
    FreeObj(flash_, nullptr);
    flash_ = flash;
    flash_->Parent = nullptr;
    view_->SetMovie(flash_);
    sheets_->SetMovie(flash_);
  }
  const uint8_t version = MovieVersion();
  const bool f5 = version > 4 || F5ModeDefault;
  actions_.F5Mode->setChecked(f5);
  view_->MinVersion = f5 ? 5 : version;
  view_->BGColor = flash_->DictObj ? flash_->DictObj->GetBkgColorText() : "FFFFFF";
  view_->FrameBase = Selection().FrameBase;
  timeline_->FirstFrameNo = Selection().FrameBase;
  script_->SetSwfVersion(version);
  setWindowTitle(SelectionCaption(Selection(), MovieVersion()));
  UpdateAll();
  // Only the depths the new movie still has.
  tVisibleDepths kept;
  for (uint16_t d : Selection().Depths)
    for (int32_t r = 1; r <= timeline_->LayerCount(); ++r)
      if (timeline_->LayerAt(r)->Depth == d) {
        kept.push_back(d);
        break;
      }
  Selection().Depths = kept;
  setWindowTitle(SelectionCaption(Selection(), MovieVersion()));
  SetActivePage(Sheet::Frames);
  sheets_->FocusFirstFrame(true);
}

// ---- clearing and filling ----

void TSwfForm::ClearAll() {
  BusyGuard busy("Clearing");
  timelineCollected_ = false;
  answers_.Clear();
  // The preview file may hold a part of the movie about to go.
  ForgetPreviewBuild();
  timelineSel_ = {};
  sheets_->ForgetSelection();
  view_->Clear();
  RequestViewUpdate(nullptr);
  SetProgress(5);
  sheets_->ClearLists();
  sheets_->ClearSearch(Sheet::InstanceNames);
  SetProgress(35);
  script_->ClearLines();
  SetProgress(40);
  infoList_->clear();
  infoCap_->clear();
  infoImage_->clear();
  SetProgress(45);
  sheets_->ClearSearch(Sheet::FrameLabels);
  SetProgress(50);
  sheets_->ClearRows();
  SetProgress(90);
  Selection().Clear();
  SetProgress(95);
  tlForm1_->Timeline = nullptr;
  tlForm1_->Frames1()->Timeline = nullptr;
  timeline_->Clear();
  SetProgress(96);
  if (flash_) flash_->Clear();
  SetProgress(99);
}

void TSwfForm::UpdateAll() {
  BusyGuard busy("Updating");
  SetProgress(5);
  WordWrapChanged();
  view_->ShowUnmodifiedLayers = actions_.ShowUnmodLayers->isChecked();
  view_->Colorize = actions_.Colorize->isChecked();
  UpdateTimeline();
  SetProgress(10);
  sheets_->UpdateFrames();
  SetProgress(25);
  sheets_->UpdateLibrary();
  SetProgress(40);
  sheets_->UpdateInstanceNames();
  SetProgress(55);
  sheets_->UpdateFrameLabels();
  SetProgress(70);
  sheets_->UpdateActionScripts();
  SetProgress(85);
  sheets_->UpdateSpecialTags();
  SetProgress(95);
}

void TSwfForm::UpdateTimeline() {
  auto known = Answering();
  try {
    BusyGuard busy("Updating timeline");
    if (!timelineCollected_) {
      BuildTimelineInfo(flash_, timeline_.get());
      timelineCollected_ = true;
    }
    if (timeline_->LayerCount() > 0) {
      tabs_->setTabVisible(TabOf(Sheet::Timeline), true);
      tlForm1_->Timeline = timeline_.get();
      tlForm1_->Show();
    } else {
      tabs_->setTabVisible(TabOf(Sheet::Timeline), false);
      return;
    }
  } catch (const MyException&) {
  }
  ShowErrorLog();
}

// ---- pages and selection ----

void TSwfForm::SetActivePage(Sheet sheet) {
  const int tab = TabOf(sheet);
  if (tabs_->currentIndex() != tab)
    tabs_->setCurrentIndex(tab);
  else
    TabsChange();
}

void TSwfForm::TabsChange() {
  const std::optional<Sheet> sheet = SheetOfTab(tabs_->currentIndex());
  const bool bottom = sheet != Sheet::InstanceNames && sheet != Sheet::FrameLabels && sheet != Sheet::SpecialTags;
  const bool right = bottom && sheet != Sheet::ActionScripts;
  panelBot_->setVisible(bottom);
  panelRight_->setVisible(right);
  // The lists take their new height now, not when the event loop next runs:
  // a row scrolled into view before that (a trace) would end up below it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  for (Sheet listed : kRowSheets)
    if (sheet && TabOf(listed) == TabOf(*sheet)) sheets_->FitColumns(listed);
  UpdateSelection(kUpdateAll);
  if (sheet == Sheet::Timeline) tlForm1_->Frames1()->setFocus();
}

void TSwfForm::RefreshSelection(int mask) {
  ForgetPreviewBuild();
  UpdateSelection(mask);
}

void TSwfForm::UpdateSelection(int mask) {
  if (!view_) return;
  auto known = Answering();
  try {
    const std::optional<Sheet> source = sheets_->SelectionSource();
    sheets_->NoteShown(source);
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

void TSwfForm::SelectionFromList(Sheet sheet) {
  ApplyRowSelection(SelectionFromRow(sheet, SelectedRowOf(sheet), flash_), *view_);
}

void TSwfForm::UpdateTimelineSelection() {
  ViewSelection& v = *view_;
  v.PreviewKind = 0;
  v.Depths.clear();
  v.AllLayers = 0;
  v.ScriptObject = v.SaveObject = v.SelectedRow = nullptr;
  v.KeepActions = 1;
  try {
    const auto [x, y, x2, y2] = timelineSel_;
    const int32_t f1 = std::min(x, x2), f2 = std::max(x, x2);
    const int32_t l1 = std::min(y, y2), l2 = std::max(y, y2);
    v.DisableMasking = 0;
    v.AnchorFrame = x;
    v.AnchorLayer = y;
    v.TimelineSelKind = kTimelineNone;
    v.SetOwnedLayer(nullptr);
    const int32_t layers = timeline_->LayerCount();
    const int32_t frames = flash_->MovieObj ? flash_->MovieObj->Count : 0;
    int32_t r1, r2, from, to;
    if ((x == 0 && y == 0 && x2 == 0 && y2 == 0) || (l1 == -1 && l2 == -1 && f1 == 0 && f2 == 0)) {
      r1 = 1, r2 = layers, from = 1, to = frames;
      v.AllLayers = 1;
      v.TimelineSelKind = kTimelineAll;
    } else if ((l1 == -1 && l2 == -1) || (l1 == 0 && l2 == 0)) {
      r1 = 1, r2 = layers, from = f1, to = f2;
      v.ScriptObject = flash_->MovieObj ? flash_->MovieObj->FrameAt(x) : nullptr;
      v.AllLayers = 1;
      v.TimelineSelKind = kTimelineColumns;
    } else {
      r1 = l1, r2 = l2, from = f1, to = f2;
      v.ScriptObject = OwnedEntryAt(x, y);
      v.DisableMasking = l1 == l2;
      v.KeepActions = 0;
      v.TimelineSelKind = kTimelineCells;
    }
    v.PreviewKind = kPreviewDepths;
    v.FromFrame = from;
    v.ToFrame = to;
    v.SaveObject = v.SelectedRow = flash_;
    for (int32_t r = std::max(r1, 1); r <= std::min(r2, layers); ++r)
      if (timeline_->LayerAt(r)->Visible) v.Depths.push_back(static_cast<uint16_t>(timeline_->LayerAt(r)->Depth));
  } catch (const std::exception&) {
    v.PreviewKind = 0;
    v.Depths.clear();
    v.AllLayers = 0;
    v.ScriptObject = v.SaveObject = v.SelectedRow = nullptr;
    v.TimelineSelKind = kTimelineNone;
  }
}

Layer* TSwfForm::LayerEntryAt(int32_t frame, int32_t layerRow) {
  try {
    ttlLayer* row = timeline_->LayerAt(layerRow);
    if (!row || !flash_->MovieObj) return nullptr;
    flash_->MovieObj->GotoFrame(frame, flash_->DictObj);
    LayerList* list = flash_->MovieObj->Layers;
    int32_t at = list ? list->IndexOfDepth(static_cast<uint16_t>(row->Depth)) : 0;
    return at > 0 ? list->LayerAt(at) : nullptr;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    return nullptr;
  }
}

Layer* TSwfForm::OwnedEntryAt(int32_t frame, int32_t row) {
  try {
    Layer* entry = LayerEntryAt(frame, row);
    if (!entry) return nullptr;
    Layer* copy = entry->Clone(nullptr);
    view_->SetOwnedLayer(copy);
    return copy;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    return nullptr;
  }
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
  // What the rows log shows with the rest of the update's log, once the
  // update is over.
  try {
    BuildPropertyList(q, list);
  } catch (const MyException&) {
  }
  ShowPropertyList(list);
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
  infoImage_->setPixmap(list.Icon >= 0 && list.Icon < SymbolIconCount()
                            ? SymbolIcon(list.Icon).pixmap(kSymbolIconSize, kSymbolIconSize)
                            : QPixmap());
}

void TSwfForm::PropertyListEntered() {
  if (!infoList_->currentItem() && infoList_->topLevelItemCount() > 0)
    infoList_->setCurrentItem(infoList_->topLevelItem(0));
}

// ---- menus and the timeline ----

void TSwfForm::PopupMenuASPopup() {
  auto* row = dynamic_cast<ScriptItem*>(SelectedRowOf(Sheet::ActionScripts));
  if (!row) {
    scriptRowIsButton_.reset();
    return;
  }
  // Kept while the menu is up, so that the enabling run when idle follows it.
  scriptRowIsButton_ = row->Kind == kScriptButton;
  openSpecialScript_->setEnabled(*scriptRowIsButton_ && actions_.OpenSelectedNewSpecial->isEnabled());
}

std::string TSwfForm::FrameLabelText(int32_t frame) const {
  try {
    quintra::Frame* f = flash_ && flash_->MovieObj ? flash_->MovieObj->FrameAt(frame) : nullptr;
    return f ? f->GetLabelText() : std::string();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    return {};
  }
}

void TSwfForm::TimelineFrameRightClick(int mouseX, int mouseY, int32_t x, int32_t y, int32_t x2, int32_t y2,
                                       int32_t clickX, int32_t clickY) {
  Layer* owned = view_->OwnedLayer;
  traceInLibrary_->setEnabled(owned && owned->GetChrTag(flash_->DictObj));
  if (clickX < std::min(x, x2) || clickX > std::max(x, x2) || clickY < std::min(y, y2) || clickY > std::max(y, y2))
    return;
  saveTimelineSelection_->setText("Save selection as Swf");
  popups_.Timeline->popup(QPoint(mouseX, mouseY));
}

void TSwfForm::TimelineLayerRightClick(int mouseX, int mouseY, int32_t /*x*/, int32_t y, int32_t /*x2*/,
                                       int32_t /*y2*/, int32_t clickY) {
  if (clickY != y) return;
  Layer* owned = view_->OwnedLayer;
  traceInLibrary_->setEnabled(owned && owned->GetChrTag(flash_->DictObj));
  ttlLayer* row = timeline_->LayerAt(y);
  saveTimelineSelection_->setText(QString("Save Layer %1 (depth %2)").arg(y).arg(row ? row->Depth : -1));
  popups_.Timeline->popup(QPoint(mouseX, mouseY));
}

int TSwfForm::TimelineLayerCount() const { return timeline_ ? timeline_->LayerCount() : 0; }

void TSwfForm::ReleaseTimelineMouse() {
  try {
    if (!tlForm1_->Timeline || SheetOfTab(tabs_->currentIndex()) != Sheet::Timeline) return;
    tlForm1_->Frames1()->Release();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
  }
}

// ---- what the main window asks ----

bool TSwfForm::HasReportRows() const { return OffersTextReport(sheets_->Rows()); }

int TSwfForm::LibraryRowCount() const { return sheets_->Rows().List(Sheet::Library)->Count; }
}  // namespace quintra
