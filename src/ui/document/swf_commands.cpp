// The document window's commands: loading and taking over a movie, clearing
// and filling the views, saving, building new movies from the selection,
// the script text, the background colour, the movie information, the hex
// view and the batch dialogs.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "builders/frame_layer.h"
#include "builders/frame_range.h"
#include "decompiler/decompile.h"
#include "document/selection.h"
#include "document/text_report.h"
#include "document/timeline_model.h"
#include "platform/messages.h"
#include "platform/modal.h"
#include "runtime/errors.h"
#include "runtime/options.h"
#include "runtime/text.h"
#include "swf/chars/sprite.h"
#include "swf/core/records.h"
#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "ui/dialogs/error_form.h"
#include "ui/dialogs/extract_forms.h"
#include "ui/dialogs/movie_forms.h"
#include "ui/dialogs/save_report.h"
#include "ui/document/deferred_update.h"
#include "ui/document/document_host.h"
#include "ui/document/script_view.h"
#include "ui/document/swf_form.h"
#include "ui/preview/preview_form.h"
#include "ui/views/hex_view.h"
#include "ui/views/timeline_grid.h"
#include "ui/views/timeline_pane.h"

namespace quintra {

namespace {

std::string FolderOf(const std::string& name) { return ExtractDirOrDot(name); }

// "FF8000" for orange.
std::string ColorText(const QColor& c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.red(), c.green(), c.blue());
  return buf;
}

bool IsSprite(BaseObj* owner) {
  auto* tag = dynamic_cast<Tag*>(owner);
  return tag && tag->Code == TagCode::DefineSprite;
}

}  // namespace

// ---- guards for the commands ----

bool TSwfForm::RequireMovie() {
  if (flash_ && flash_->DictObj && flash_->DictObj->Header && flash_->MovieObj &&
      (flash_->MovieObj->Count > 0 || flash_->DictObj->ChrList->Count > 0))
    return true;
  std::string name = Selection().Name.empty() ? std::string("the file") : Selection().Name;
  ShowMessage(this, kAppTitle, "Nothing of the movie could be read from " + name + ".");
  return false;
}

bool TSwfForm::RequireWritable(const std::string& fileName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path path(fileName);
  if (fs::exists(path, ec)) {
    auto perms = fs::status(path, ec).permissions();
    if (!ec && (perms & fs::perms::owner_write) == fs::perms::none) {
      ShowMessage(this, kAppTitle, "The file " + fileName + " is read-only and was not written.");
      return false;
    }
    return true;
  }
  fs::path folder = path.parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    ShowMessage(this, kAppTitle, "The folder " + folder.string() + " does not exist; " + fileName +
                                     " was not written.");
    return false;
  }
  return true;
}

void TSwfForm::RunFileCommand(const std::string& what, const std::function<void()>& body) {
  auto known = Answering();
  try {
    try {
      body();
    } catch (const std::bad_alloc&) {
      OutOfMemory(what + ":out of memory");
    }
  } catch (const OutOfMemoryError&) {
    // Its critical error is in the log shown below.
  } catch (const MyException&) {
    ShowErrorLog();
  } catch (const std::exception& e) {
    ShowMessage(this, kAppTitle, what + " failed: " + e.what());
  }
  ShowErrorLog();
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
  FocusFirstFrame(true);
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
  FocusFirstFrame(true);
}

// ---- clearing and filling ----

void TSwfForm::ClearAll() {
  BusyGuard busy("Clearing");
  timelineCollected_ = false;
  answers_.Clear();
  timelineSel_ = {};
  selectedDepth_ = -1;
  shownSheet_.reset();
  shownRow_ = nullptr;
  view_->Clear();
  RequestViewUpdate(nullptr);
  SetProgress(5);
  ClearSheets();
  if (instanceEdit_) instanceEdit_->clear();
  SetProgress(35);
  script_->ClearLines();
  SetProgress(40);
  infoList_->clear();
  infoCap_->clear();
  infoImage_->clear();
  SetProgress(45);
  if (frameLabelsEdit_) frameLabelsEdit_->clear();
  SetProgress(50);
  ClearRows();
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
  UpdateFrames();
  SetProgress(25);
  UpdateLibrary();
  SetProgress(40);
  UpdateInstanceNames();
  SetProgress(55);
  UpdateFrameLabels();
  SetProgress(70);
  UpdateActionScripts();
  SetProgress(85);
  UpdateSpecialTags();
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

// ---- saving ----

void TSwfForm::SaveSwf(const std::string& fileName) {
  if (!RequireMovie() || !RequireWritable(fileName)) return;
  RunFileCommand("Saving " + fileName, [&] {
    BusyGuard busy("Saving SWF");
    setWindowTitle(QString::fromStdString(fileName));
    flash_->SaveToFile(fileName, true);
  });
}

void TSwfForm::ActionSaveSelectedExecute() {
  FlushDeferredUpdate();
  ReleaseTimelineMouse();
  if (!MainHost || !view_->SaveObject || !RequireMovie()) return;
  FileDialog& dialog = MainHost->SaveDialog();
  if (!dialog.Execute(this)) return;
  MainHost->RepaintNow();
  dialog.InitialDir = FolderOf(dialog.FileName);
  SaveSelectedAs(dialog.FileName);
}

void TSwfForm::SaveSelectedAs(const std::string& fileName) {
  BaseObj* save = view_->SaveObject;
  if (!save || !RequireWritable(fileName)) return;
  RunFileCommand("Saving " + fileName, [&] {
    BusyGuard busy("Processing");
    Dict* dict = flash_->DictObj;
    switch (save->ObjID) {
      case kFrame:
        SaveFrameAsSwf(static_cast<quintra::Frame*>(save), view_->FrameOwner, fileName, false, kScriptsKeep, true,
                       true);
        break;
      case kLayer:
        SaveLayerAsSwf(static_cast<Layer*>(save), dict, dict && dict->Header ? dict->Header->FrameSize : nullptr,
                       fileName, false, kScriptsKeep, true);
        break;
      case kTag: {
        auto* tag = static_cast<Tag*>(save);
        if (SaveSymbolMovie) SaveSymbolMovie(tag, fileName, SavesInSpecialForm(static_cast<uint16_t>(tag->Code)) ? 2 : 1);
        break;
      }
      case kFlash:
        SaveFramesAsSwf(flash_, view_->FromFrame, view_->ToFrame, &view_->Depths, fileName, kScriptsKeep,
                        view_->DisableMasking != 0, true, view_->KeepActions != 0);
        break;
      default:
        break;
    }
  });
}

// ---- opening the selection in a new window ----

void TSwfForm::ActionOpenSelectedNewExecute(bool special) {
  FlushDeferredUpdate();
  if (!view_->SaveObject || !RequireMovie()) return;
  {
    // Building the movie and opening its window end in one log.
    ErrorLogHold once;
    auto known = Answering();
    try {
      BusyGuard busy("Processing");
      auto selection = MakeObj<ExtractionSelection>(nullptr);
      selection->Assign(Selection());
      auto movie = MakeObj<Flash>(nullptr);
      if (BuildSelectionMovie(*movie, *selection, special) && MainHost)
        MainHost->OpenFlashInWindow(movie.release(), *selection);
    } catch (const MyException&) {
    } catch (const std::exception& e) {
      // The built movie is dropped; this window goes on as it was.
      ShowMessage(this, kAppTitle, std::string("Opening the selection in a new window failed: ") + e.what());
    }
  }
  ShowErrorLog();
}

bool TSwfForm::BuildSpecialSymbol(Flash& movie, ExtractionSelection& selection, Tag* chr) {
  if (!chr || !BuildSymbolMovie) return false;
  const std::string caption = GetSymbolCaption(chr);
  const std::string source = Selection().Name;
  selection.Clear();
  selection.SpecialForm = true;
  if (OpensAsSpecialView(static_cast<uint16_t>(chr->Code))) {
    selection.Name = "Special View " + caption;
    selection.Special = true;
  } else {
    selection.Name = source;
    selection.SymbolID = chr->ChrID;
    selection.SymbolName = caption;
  }
  BuildSymbolMovie(movie, chr, 2);
  return true;
}

bool TSwfForm::BuildSelectionMovie(Flash& movie, ExtractionSelection& selection, bool special) {
  BaseObj* save = view_->SaveObject;
  Dict* dict = flash_->DictObj;
  const SwfRect* rect = dict && dict->Header ? dict->Header->FrameSize : nullptr;
  switch (save->ObjID) {
    case kFrame: {
      auto* frame = static_cast<quintra::Frame*>(save);
      BuildFrameMovie(movie, frame, view_->FrameOwner, false, kScriptsKeep, true);
      if (IsSprite(view_->FrameOwner)) {
        auto* sprite = static_cast<Tag*>(view_->FrameOwner);
        const std::string source = Selection().Name;
        selection.Clear();
        selection.Name = source;
        selection.SymbolID = sprite->ChrID;
        selection.SymbolName = GetSymbolCaption(sprite);
        selection.FrameBase = selection.FromFrame = selection.ToFrame = frame->GetFrameNo();
      } else {
        selection.FrameBase = selection.FromFrame = selection.ToFrame = Selection().FrameBase + frame->GetFrameNo() - 1;
      }
      return true;
    }
    case kTag: {
      auto* tag = static_cast<Tag*>(save);
      if (special) return BuildSpecialSymbol(movie, selection, tag);
      if (!BuildSymbolMovie) return false;
      const std::string source = Selection().Name;
      selection.Clear();
      selection.Name = source;
      selection.SymbolID = tag->ChrID;
      selection.SymbolName = GetSymbolCaption(tag);
      BuildSymbolMovie(movie, tag, 1);
      return true;
    }
    case kLayer: {
      if (special) {
        flash_->MovieObj->GotoFrame(view_->RowFrame, dict);
        LayerList* list = flash_->MovieObj->Layers;
        int32_t at = list && view_->RowDepth >= 0 ? list->IndexOfDepth(static_cast<uint16_t>(view_->RowDepth)) : 0;
        Tag* chr = at > 0 ? list->LayerAt(at)->GetChrTag(dict) : nullptr;
        return BuildSpecialSymbol(movie, selection, chr);
      }
      BuildLayerMovie(movie, static_cast<Layer*>(save), dict, rect, false, kScriptsKeep);
      selection.FrameBase = selection.FromFrame = selection.ToFrame = Selection().FrameBase + view_->RowFrame - 1;
      selection.Depths = {static_cast<uint16_t>(std::max(view_->RowDepth, 0))};
      selection.AllLayers = false;
      return true;
    }
    case kFlash: {
      if (special) {
        Layer* entry = LayerEntryAt(timelineSel_.X, timelineSel_.Y);
        return BuildSpecialSymbol(movie, selection, entry ? entry->GetChrTag(dict) : nullptr);
      }
      BuildMovieFromFrames(movie, flash_, view_->FromFrame, view_->ToFrame, &view_->Depths, kScriptsKeep,
                           view_->DisableMasking != 0, view_->KeepActions != 0);
      const int32_t base = Selection().FrameBase - 1;
      selection.FrameBase = selection.FromFrame = base + view_->FromFrame;
      selection.ToFrame = base + view_->ToFrame;
      selection.Depths = view_->Depths;
      selection.AllLayers = view_->AllLayers && Selection().AllLayers;
      return true;
    }
    default:
      return false;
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
  } catch (...) {
    return nullptr;
  }
}

// ---- the script text ----

void TSwfForm::ActionCopyTextExecute() {
  script_->selectAll();
  script_->copy();
}

void TSwfForm::ActionSaveTextExecute() {
  FlushDeferredUpdate();
  ReleaseTimelineMouse();
  if (!view_->ScriptObject) return;
  saveASDialog_.Title = "Save Actionscript";
  if (!saveASDialog_.Execute(this)) return;
  saveASDialog_.InitialDir = FolderOf(saveASDialog_.FileName);
  SaveScriptText(saveASDialog_.FileName);
}

void TSwfForm::SaveScriptText(const std::string& fileName) {
  if (!RequireWritable(fileName)) return;
  RunFileCommand("Saving " + fileName, [&] {
    BusyGuard busy("Saving Actionscript");
    StringListOutput lines;
    if (view_->ScriptObject) {
      try {
        DecompileObjTo(view_->ScriptObject, &lines,
                       {.pcode = actions_.Pcode->isChecked(), .version = view_->DecompileVersion()}, flash_->DictObj);
      } catch (const std::bad_alloc&) {
        throw;  // a script cut short is not saved as if it were whole
      } catch (...) {
        Warning("Error while decompiling");
      }
    }
    std::string text;
    for (const std::string& line : lines.Lines) text += line + "\r\n";
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("File write error: " + fileName);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) throw std::runtime_error("File write error: " + fileName);
  });
}

// ---- movie information, background colour, font ----

void TSwfForm::ActionMovieInfoExecute() {
  ReleaseTimelineMouse();
  if (!RequireMovie()) return;
  MovieInfoForm form(this);
  FlushDeferredUpdate();
  auto known = Answering();
  MovieInfoModified = 0;
  form.ShowMovie(flash_, Selection().Name, Selection().Details(false));
  ExecModal(form);
  if (MovieInfoModified) {
    view_->BGColor = flash_->DictObj->GetBkgColorText();
    UpdateSelection(kUpdatePreviewAndInfo);
  }
  ShowErrorLog();
}

void TSwfForm::ActionBkgColorExecute() {
  FlushDeferredUpdate();
  ReleaseTimelineMouse();
  if (!RequireMovie()) return;
  QColor color(static_cast<QRgb>(view_->BGColorValue()));
  bool ok = false;
  if (ChooseColor) {
    ok = ChooseColor(color);
  } else {
    ModalCountScope modal;
    QColor chosen = QColorDialog::getColor(color, this);
    ok = chosen.isValid();
    if (ok) color = chosen;
  }
  if (!ok) return;
  view_->BGColor = ColorText(color);
  if (flash_->DictObj) {
    if (auto* tag = dynamic_cast<SetBkgColorTag*>(flash_->DictObj->FindSpeTag(TagCode::SetBackgroundColor));
        tag && tag->Color) {
      tag->Color->R = static_cast<uint8_t>(color.red());
      tag->Color->G = static_cast<uint8_t>(color.green());
      tag->Color->B = static_cast<uint8_t>(color.blue());
    }
  }
  if (SetPreviewBackground)
    SetPreviewBackground(view_->BGColor);
  else if (PreviewFormExists())
    GetPreviewForm()->SetBGColor(view_->BGColor);
  ShowErrorLog();
}

void TSwfForm::ActionChangeFontExecute() {
  FlushDeferredUpdate();
  QFont font = script_->font();
  ReleaseTimelineMouse();
  bool ok = false;
  if (ChooseFont) {
    ok = ChooseFont(font);
  } else {
    ModalCountScope modal;
    font = QFontDialog::getFont(&ok, font, this);
  }
  if (!ok) return;
  script_->BeginUpdate();
  script_->setFocus();
  script_->ClearLines();
  script_->AddLine("Updating font");
  script_->setFont(font);
  script_->ClearLines();
  fontName_ = font.family().toStdString();
  fontHeight_ = ScriptView::HeightOf(font);
  fontStyle_ = ScriptView::StyleBitsOf(font);
  UpdateSelection(kUpdateScriptOnly);
  script_->EndUpdate();
}

// ---- the hex view and the batch dialogs ----

void TSwfForm::ActionHexViewExecute() {
  Tag* tag = TagOfRow(view_->SelectedRow);
  if (!tag) return;
  auto known = Answering();
  if (HexViewDialog)
    HexViewDialog(*this, tag);
  else
    ShowTagHexView(this, tag);
  ShowErrorLog();
}

void TSwfForm::ShowExtractSymbols() {
  FlushDeferredUpdate();
  ReleaseTimelineMouse();
  if (!RequireMovie()) return;
  auto known = Answering();
  if (ExtractSymbolsDialog)
    ExtractSymbolsDialog(*this);
  else
    RunExtractSymbolsDialog(this, flash_, FilePlace().Folder);
}

void TSwfForm::ShowExtractLayers() {
  FlushDeferredUpdate();
  ReleaseTimelineMouse();
  if (!RequireMovie()) return;
  auto known = Answering();
  if (ExtractLayersDialog)
    ExtractLayersDialog(*this);
  else
    RunExtractLayersDialog(this, flash_, timeline_.get(), FilePlace().Folder);
}

void TSwfForm::SaveSwfDataAsText() {
  FlushDeferredUpdate();
  ReleaseTimelineMouse();
  if (!RequireMovie()) return;
  auto known = Answering();
  if (SwfDataAsTextReport) {
    SwfDataAsTextReport(*this);
    return;
  }
  RunFileCommand("Saving the text report", [&] {
    const PrintOptions print{.pcode = view_->PcodeMode != 0, .version = view_->DecompileVersion()};
    const ReportInput in = MakeReportInput(kAppTitle, flash_, &Selection(), print, rows_);
    // The report shares the script text's dialog, so it starts where that was last saved.
    const MovieFilePlace place = FilePlace();
    RunSaveSwfDataAsText(this, in, saveASDialog_, place.Folder, place.Stem);
  });
}

int TSwfForm::TimelineLayerCount() const { return timeline_ ? timeline_->LayerCount() : 0; }

void TSwfForm::ReleaseTimelineMouse() {
  try {
    if (!tlForm1_->Timeline || SheetOfTab(tabs_->currentIndex()) != Sheet::Timeline) return;
    tlForm1_->Frames1()->Release();
  } catch (...) {
  }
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
    if (sheet && TabOf(listed) == TabOf(*sheet)) FitColumns(listed);
  UpdateSelection(kUpdateAll);
  if (sheet == Sheet::Timeline) tlForm1_->Frames1()->setFocus();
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

Layer* TSwfForm::OwnedEntryAt(int32_t frame, int32_t row) {
  try {
    Layer* entry = LayerEntryAt(frame, row);
    if (!entry) return nullptr;
    Layer* copy = entry->Clone(nullptr);
    view_->SetOwnedLayer(copy);
    return copy;
  } catch (...) {
    return nullptr;
  }
}

std::string TSwfForm::FrameLabelText(int32_t frame) const {
  try {
    quintra::Frame* f = flash_ && flash_->MovieObj ? flash_->MovieObj->FrameAt(frame) : nullptr;
    return f ? f->GetLabelText() : std::string();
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

void TSwfForm::ActionCopyValueExecute() {
  QTreeWidgetItem* item = infoList_->currentItem();
  if (item && item->columnCount() > 1) QApplication::clipboard()->setText(item->text(1));
}

void TSwfForm::ActionTraceSelectedExecute() { TraceSelected(view_->SelectedRow, false); }

}  // namespace quintra
