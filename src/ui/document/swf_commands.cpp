/*
 * Runs the document window's menu commands against the window's movie, view selection, extraction
 * selection and sheet panel, all reached through the window `w_`. Most handlers first apply any
 * pending deferred update and release the timeline's mouse capture, then check that a movie was
 * read and that the target file can be written. File work runs inside RunFileCommand, and options
 * inside RunOption, so the window's load answers stay in force and errors end in the error log or
 * a message. Optional hooks (SaveSymbolMovie, ChooseColor, HexViewDialog and others) replace the
 * built-in dialogs or builders when set. Opening a selection in a new window builds a fresh movie
 * and a copy of the extraction selection, then hands both to the host.
 */
#include "ui/document/swf_commands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFontDialog>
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
#include "document/trace.h"
#include "platform/messages.h"
#include "platform/modal.h"
#include "runtime/errors.h"
#include "runtime/options.h"
#include "runtime/text.h"
#include "swf/movie/sprite.h"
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
#include "ui/document/sheet_panel.h"
#include "ui/document/swf_form.h"
#include "ui/document/window_layout.h"
#include "ui/preview/preview_form.h"
#include "ui/views/hex_view.h"
#include "ui/views/model_text.h"
#include "ui/views/timeline_pane.h"

namespace quintra {

namespace {

// Used as a dialog's InitialDir, so the next dialog opens in the folder of the file last chosen.
std::string FolderOf(const std::string& name) { return ExtractDirOrDot(name); }

// "FF8000" for orange.
std::string ColorText(const QColor& c) {
  // Eight bytes hold six hex digits and the terminator; each component is 0..255, so it fits in
  // two digits, e.g. 255,128,0 gives "FF8000".
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.red(), c.green(), c.blue());
  return buf;
}

// False for a null owner and for any owner that is not a Tag, because dynamic_cast yields null; a
// Tag counts only when its code is DefineSprite.
bool IsSprite(BaseObj* owner) {
  auto* tag = dynamic_cast<Tag*>(owner);
  return tag && tag->Code == TagCode::DefineSprite;
}

}  // namespace

// The script-save dialog is a member, so its InitialDir carries over between saves; the text
// report reuses the same dialog.
SwfCommands::SwfCommands(TSwfForm& window) : w_(window) {
  saveASDialog_.Filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
  saveASDialog_.DefaultExt = "txt";
  saveASDialog_.Save = true;
}

Flash* SwfCommands::Movie() const { return w_.Movie(); }
ViewSelection& SwfCommands::View() const { return w_.View(); }
ExtractionSelection& SwfCommands::Selection() const { return w_.Selection(); }
SheetPanel& SwfCommands::Sheets() const { return w_.Sheets(); }

// ---- guards for the commands ----

bool SwfCommands::RequireMovie() {
  // A movie counts as read only when it has a dictionary with a header and a movie object, plus at
  // least one frame or one character.
  if (Movie() && Movie()->DictObj && Movie()->DictObj->Header && Movie()->MovieObj &&
      (Movie()->MovieObj->Count > 0 || Movie()->DictObj->ChrList->Count > 0))
    return true;
  // An empty selection name falls back to "the file" in the message.
  std::string name = Selection().Name.empty() ? std::string("the file") : Selection().Name;
  ShowMessage(&w_, kAppTitle, "Nothing of the movie could be read from " + name + ".");
  return false;
}

bool SwfCommands::RequireWritable(const std::string& fileName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path path(fileName);
  // An existing file is refused only when its owner-write bit is clear; if its status cannot be
  // read, `ec` is set and the file passes.
  if (fs::exists(path, ec)) {
    auto perms = fs::status(path, ec).permissions();
    if (!ec && (perms & fs::perms::owner_write) == fs::perms::none) {
      ShowMessage(&w_, kAppTitle, "The file " + fileName + " is read-only and was not written.");
      return false;
    }
    return true;
  }
  // A new file needs an existing folder; a bare name such as "out.txt" has an empty parent and
  // passes.
  fs::path folder = path.parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    ShowMessage(&w_, kAppTitle, "The folder " + folder.string() + " does not exist; " + fileName +
                                     " was not written.");
    return false;
  }
  return true;
}

void SwfCommands::RunFileCommand(const std::string& what, const std::function<void()>& body) {
  // Keeps the window's answer scope in force until the command returns, including while the log is
  // shown.
  auto known = w_.Answering();
  try {
    // The inner try hands bad_alloc to OutOfMemory with the command's name; OutOfMemoryError,
    // MyException and other std::exception are then told apart by the outer handlers, and the last
    // of them shows e.what() in a message.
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
    ShowMessage(&w_, kAppTitle, what + " failed: " + e.what());
  }
  // Reached on every path, so what the body logged is shown even on success.
  ShowErrorLog();
}

// ---- saving ----

void SwfCommands::SaveSwf(const std::string& fileName) {
  // Both checks run before the window title changes or any byte is written.
  if (!RequireMovie() || !RequireWritable(fileName)) return;
  RunFileCommand("Saving " + fileName, [&] {
    BusyGuard busy("Saving SWF");
    w_.setWindowTitle(QString::fromStdString(fileName));
    Movie()->SaveToFile(fileName, true);
  });
}

void SwfCommands::ActionSaveSelectedExecute() {
  // The pending view update is applied and any timeline drag is ended before the modal file dialog
  // opens.
  FlushDeferredUpdate();
  w_.ReleaseTimelineMouse();
  if (!MainHost || !View().SaveObject || !RequireMovie()) return;
  FileDialog& dialog = MainHost->SaveDialog();
  if (!dialog.Execute(&w_)) return;
  // Repaints while the dialog's area is still stale, before the busy save starts.
  MainHost->RepaintNow();
  dialog.InitialDir = FolderOf(dialog.FileName);
  SaveSelectedAs(dialog.FileName);
}

void SwfCommands::SaveSelectedAs(const std::string& fileName) {
  BaseObj* save = View().SaveObject;
  if (!save || !RequireWritable(fileName)) return;
  RunFileCommand("Saving " + fileName, [&] {
    BusyGuard busy("Processing");
    Dict* dict = Movie()->DictObj;
    // A frame is saved with its owner (movie or sprite), a layer with the header's stage
    // rectangle, a tag through the SaveSymbolMovie hook in form 2 when its code saves in special
    // form and form 1 otherwise, and the whole movie as the view's FromFrame..ToFrame range over
    // its chosen depths; other kinds write nothing.
    switch (save->ObjID) {
      case kFrame:
        SaveFrameAsSwf(static_cast<quintra::Frame*>(save), View().FrameOwner, fileName, false, kScriptsKeep, true,
                       true);
        break;
      case kLayer:
        SaveLayerAsSwf(static_cast<Layer*>(save), dict, dict && dict->Header ? dict->Header->FrameSize : nullptr,
                       fileName, false, kScriptsKeep, true);
        break;
      case kTag: {
        auto* tag = static_cast<Tag*>(save);
        if (SaveSymbolMovie)
          SaveSymbolMovie(tag, fileName, SavesInSpecialForm(static_cast<uint16_t>(tag->Code)) ? 2 : 1);
        break;
      }
      case kFlash:
        SaveFramesAsSwf(Movie(), View().FromFrame, View().ToFrame, &View().Depths, fileName, kScriptsKeep,
                        View().DisableMasking != 0, true, View().KeepActions != 0);
        break;
      default:
        break;
    }
  });
}

// ---- opening the selection in a new window ----

void SwfCommands::ActionOpenSelectedNewExecute(bool special) {
  FlushDeferredUpdate();
  if (!View().SaveObject || !RequireMovie()) return;
  {
    // Building the movie and opening its window end in one log.
    ErrorLogHold once;
    auto known = w_.Answering();
    try {
      BusyGuard busy("Processing");
      // The new window gets its own copy of the selection, so editing it leaves this window's
      // selection as it was.
      auto selection = MakeObj<ExtractionSelection>(nullptr);
      selection->Assign(Selection());
      auto movie = MakeObj<Flash>(nullptr);
      // Ownership of the movie passes to the host only when it was built and a host exists;
      // otherwise it stays with `movie`.
      if (BuildSelectionMovie(*movie, *selection, special) && MainHost)
        MainHost->OpenFlashInWindow(movie.release(), *selection);
    } catch (const MyException&) {
    } catch (const std::exception& e) {
      // The built movie is dropped; this window goes on as it was.
      ShowMessage(&w_, kAppTitle, std::string("Opening the selection in a new window failed: ") + e.what());
    }
  }
  ShowErrorLog();
}

// Fails without a character or a builder hook. A code that opens as a special view gets a "Special
// View" name and the Special flag; any other code keeps the source file's name with the symbol's
// ID and caption. Both are built in form 2.
bool SwfCommands::BuildSpecialSymbol(Flash& movie, ExtractionSelection& selection, Tag* chr) {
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

// The caller has already checked that SaveObject is set.
bool SwfCommands::BuildSelectionMovie(Flash& movie, ExtractionSelection& selection, bool special) {
  BaseObj* save = View().SaveObject;
  Dict* dict = Movie()->DictObj;
  const SwfRect* rect = dict && dict->Header ? dict->Header->FrameSize : nullptr;
  switch (save->ObjID) {
    case kFrame: {
      auto* frame = static_cast<quintra::Frame*>(save);
      BuildFrameMovie(movie, frame, View().FrameOwner, false, kScriptsKeep, true);
      // A sprite's frames keep the sprite's own numbering and name the symbol; a main-movie frame
      // is shifted by FrameBase, e.g. FrameBase 10 and frame 3 give 12.
      if (IsSprite(View().FrameOwner)) {
        auto* sprite = static_cast<Tag*>(View().FrameOwner);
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
        // Goes to the row's frame so the layer list reflects it; a negative RowDepth gives index
        // 0, and only an index above 0 yields a character, so otherwise BuildSpecialSymbol returns
        // false.
        Movie()->MovieObj->GotoFrame(View().RowFrame, dict);
        LayerList* list = Movie()->MovieObj->Layers;
        int32_t at = list && View().RowDepth >= 0 ? list->IndexOfDepth(static_cast<uint16_t>(View().RowDepth)) : 0;
        Tag* chr = at > 0 ? list->LayerAt(at)->GetChrTag(dict) : nullptr;
        return BuildSpecialSymbol(movie, selection, chr);
      }
      BuildLayerMovie(movie, static_cast<Layer*>(save), dict, rect, false, kScriptsKeep);
      selection.FrameBase = selection.FromFrame = selection.ToFrame = Selection().FrameBase + View().RowFrame - 1;
      // A negative row depth is clamped to 0.
      selection.Depths = {static_cast<uint16_t>(std::max(View().RowDepth, 0))};
      selection.AllLayers = false;
      return true;
    }
    case kFlash: {
      if (special) {
        // The special view takes the character of the layer at the timeline's selected cell.
        Layer* entry = w_.LayerEntryAt(w_.TimelineSelection().X, w_.TimelineSelection().Y);
        return BuildSpecialSymbol(movie, selection, entry ? entry->GetChrTag(dict) : nullptr);
      }
      BuildMovieFromFrames(movie, Movie(), View().FromFrame, View().ToFrame, &View().Depths, kScriptsKeep,
                           View().DisableMasking != 0, View().KeepActions != 0);
      // Frame numbers are made absolute: FrameBase 20 with view frames 3..7 gives 22..26; with
      // FrameBase 1 they stay 3..7.
      const int32_t base = Selection().FrameBase - 1;
      selection.FrameBase = selection.FromFrame = base + View().FromFrame;
      selection.ToFrame = base + View().ToFrame;
      selection.Depths = View().Depths;
      // The new window lists all layers only when both the view and the source selection did.
      selection.AllLayers = View().AllLayers && Selection().AllLayers;
      return true;
    }
    default:
      return false;
  }
}

// ---- the script text ----

void SwfCommands::ActionCopyTextExecute() {
  // Copies the whole script and leaves it selected in the pane.
  w_.ScriptPane()->selectAll();
  w_.ScriptPane()->copy();
}

void SwfCommands::ActionSaveTextExecute() {
  FlushDeferredUpdate();
  w_.ReleaseTimelineMouse();
  if (!View().ScriptObject) return;
  saveASDialog_.Title = "Save Actionscript";
  // The movie's name in its folder, as a script, or as text for p-code.
  const MovieFilePlace place = w_.FilePlace();
  // Offers the movie's folder and stem, with ".txt" in p-code mode and ".as" otherwise; a cancel
  // writes nothing.
  if (!saveASDialog_.ExecuteOffering(&w_, place.Folder, place.Stem, View().PcodeMode ? ".txt" : ".as")) return;
  saveASDialog_.InitialDir = FolderOf(saveASDialog_.FileName);
  SaveScriptText(saveASDialog_.FileName);
}

void SwfCommands::SaveScriptText(const std::string& fileName) {
  if (!RequireWritable(fileName)) return;
  RunFileCommand("Saving " + fileName, [&] {
    BusyGuard busy("Saving Actionscript");
    StringListOutput lines;
    // Checked again because this method can also be called directly with no script shown.
    if (View().ScriptObject) {
      try {
        // Any error other than bad_alloc logs a warning, and the lines produced so far are still
        // saved.
        DecompileObjTo(View().ScriptObject, &lines, View().Print(), Movie()->DictObj);
      } catch (const std::bad_alloc&) {
        throw;  // a script cut short is not saved as if it were whole
      } catch (...) {
        Warning("Error while decompiling");
      }
    }
    std::string text;
    // Each line ends in CR LF; the stream is binary, so they are written unchanged, and no lines
    // give an empty file.
    for (const std::string& line : lines.Lines) text += line + "\r\n";
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    // Checked both on opening and after closing, so a failed flush also throws and reaches
    // RunFileCommand.
    if (!out) throw std::runtime_error("File write error: " + fileName);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) throw std::runtime_error("File write error: " + fileName);
  });
}

// ---- movie information, background colour, font ----

void SwfCommands::ActionMovieInfoExecute() {
  w_.ReleaseTimelineMouse();
  if (!RequireMovie()) return;
  MovieInfoForm form(&w_);
  FlushDeferredUpdate();
  auto known = w_.Answering();
  // The form sets this flag; it is reset first so that only a change made in this dialog refreshes
  // the background text, preview and info.
  MovieInfoModified = 0;
  form.ShowMovie(Movie(), Selection().Name, Selection().Details(false));
  ExecModal(form);
  if (MovieInfoModified) {
    View().BGColor = Movie()->DictObj->GetBkgColorText();
    w_.UpdateSelection(kUpdatePreviewAndInfo);
  }
  ShowErrorLog();
}

void SwfCommands::ActionBkgColorExecute() {
  FlushDeferredUpdate();
  w_.ReleaseTimelineMouse();
  if (!RequireMovie()) return;
  // The current background is the dialog's starting colour.
  QColor color(static_cast<QRgb>(View().BGColorValue()));
  bool ok = false;
  // A hook replaces the Qt dialog; the Qt dialog runs inside ModalCountScope.
  if (ChooseColor) {
    ok = ChooseColor(color);
  } else {
    ModalCountScope modal;
    QColor chosen = QColorDialog::getColor(color, &w_);
    ok = chosen.isValid();
    if (ok) color = chosen;
  }
  if (!ok) return;
  View().BGColor = ColorText(color);
  // The colour is written into the movie's SetBackgroundColor tag when one with a colour exists;
  // otherwise only the view's text changes.
  if (Movie()->DictObj) {
    if (auto* tag = dynamic_cast<SetBkgColorTag*>(Movie()->DictObj->FindSpeTag(TagCode::SetBackgroundColor));
        tag && tag->Color) {
      tag->Color->R = static_cast<uint8_t>(color.red());
      tag->Color->G = static_cast<uint8_t>(color.green());
      tag->Color->B = static_cast<uint8_t>(color.blue());
    }
  }
  // The preview gets the new colour through the hook, else through an existing preview form; with
  // neither, nothing is told.
  if (SetPreviewBackground)
    SetPreviewBackground(View().BGColor);
  else if (PreviewFormExists())
    GetPreviewForm()->SetBGColor(View().BGColor);
  ShowErrorLog();
}

void SwfCommands::ActionChangeFontExecute() {
  FlushDeferredUpdate();
  // The pane's font is read before the dialog and used as its initial choice.
  QFont font = w_.ScriptPane()->font();
  w_.ReleaseTimelineMouse();
  bool ok = false;
  if (ChooseFont) {
    ok = ChooseFont(font);
  } else {
    ModalCountScope modal;
    font = QFontDialog::getFont(&ok, font, &w_);
  }
  if (!ok) return;
  // Between BeginUpdate and EndUpdate the pane shows a single "Updating font" line while the font
  // changes, then is cleared and refilled by a script-only update; the layout also keeps the font.
  w_.ScriptPane()->BeginUpdate();
  w_.ScriptPane()->setFocus();
  w_.ScriptPane()->ClearLines();
  w_.ScriptPane()->AddLine("Updating font");
  w_.ScriptPane()->setFont(font);
  w_.ScriptPane()->ClearLines();
  w_.Layout().SetFont(font);
  w_.UpdateSelection(kUpdateScriptOnly);
  w_.ScriptPane()->EndUpdate();
}

// ---- the hex view and the batch dialogs ----

void SwfCommands::ActionHexViewExecute() {
  // Rows that do not map to a tag do nothing.
  Tag* tag = TagOfRow(View().SelectedRow);
  if (!tag) return;
  auto known = w_.Answering();
  if (HexViewDialog)
    HexViewDialog(w_, tag);
  else
    ShowTagHexView(&w_, tag);
  ShowErrorLog();
}

void SwfCommands::ShowExtractSymbols() {
  FlushDeferredUpdate();
  w_.ReleaseTimelineMouse();
  if (!RequireMovie()) return;
  auto known = w_.Answering();
  if (ExtractSymbolsDialog)
    ExtractSymbolsDialog(w_);
  else
    RunExtractSymbolsDialog(&w_, Movie(), w_.FilePlace().Folder);
}

void SwfCommands::ShowExtractLayers() {
  FlushDeferredUpdate();
  w_.ReleaseTimelineMouse();
  if (!RequireMovie()) return;
  auto known = w_.Answering();
  if (ExtractLayersDialog)
    ExtractLayersDialog(w_);
  else
    RunExtractLayersDialog(&w_, Movie(), &w_.Timeline(), w_.FilePlace().Folder);
}

void SwfCommands::SaveSwfDataAsText() {
  FlushDeferredUpdate();
  w_.ReleaseTimelineMouse();
  if (!RequireMovie()) return;
  auto known = w_.Answering();
  // When set, the hook does the whole report and RunFileCommand is not used.
  if (SwfDataAsTextReport) {
    SwfDataAsTextReport(w_);
    return;
  }
  RunFileCommand("Saving the text report", [&] {
    // The input is built inside RunFileCommand, so a failure while collecting it is reported like
    // a write failure.
    const ReportInput in = MakeReportInput(kAppTitle, Movie(), &Selection(), View().Print(), Sheets().Rows());
    // The report shares the script text's dialog, so it starts where that was last saved.
    const MovieFilePlace place = w_.FilePlace();
    RunSaveSwfDataAsText(&w_, in, saveASDialog_, place.Folder, place.Stem);
  });
}

// ---- copying and tracing ----

void SwfCommands::ActionCopyValueExecute() {
  // Copies the second column (the value); rows with a single column leave the clipboard as it was.
  QTreeWidgetItem* item = w_.InfoList()->currentItem();
  if (item && item->columnCount() > 1) QApplication::clipboard()->setText(item->text(1));
}

void SwfCommands::CopyNameOfRow() {
  std::string text;
  // Only instance-name and frame-label rows copy; others return without touching the clipboard.
  // The text is converted for the movie's SWF version.
  if (auto* name = dynamic_cast<InstanceNameItem*>(View().SelectedRow))
    text = name->Name;
  else if (auto* label = dynamic_cast<FrameLabelItem*>(View().SelectedRow))
    text = label->Label;
  else
    return;
  QApplication::clipboard()->setText(ModelText(text, w_.MovieVersion()));
}

void SwfCommands::ActionTraceSelectedExecute() { TraceSelected(View().SelectedRow, false); }

// Builds a query from the row and the current lists and options, asks PlanTrace where the row
// lives, turns on whatever options that place needs to be listed, then shows and selects it there.
void SwfCommands::TraceSelected(BaseObj* row, bool alternative) {
  if (!row) return;
  auto known = w_.Answering();
  try {
    // Cleared so that listing a frame's layers below does not reselect the depth chosen before.
    Sheets().SetSelectedDepth(-1);
    TraceQuery q;
    q.Row = row;
    q.Alternative = alternative;
    q.Movie = Movie();
    q.Timeline = &w_.Timeline();
    // Row lists that were never collected are passed as null rather than as empty lists.
    q.FrameRows = Sheets().Rows().Collected(Sheet::Frames) ? Sheets().Rows().List(Sheet::Frames) : nullptr;
    q.LibraryRows = Sheets().Rows().Collected(Sheet::Library) ? Sheets().Rows().List(Sheet::Library) : nullptr;
    auto* layer = dynamic_cast<LayerItem*>(Sheets().SelectedRowOf(Sheet::Layers));
    q.SelectedLayerDepth = layer ? layer->Depth : -1;
    q.TimelineX = w_.TimelineSelection().X;
    q.TimelineY = w_.TimelineSelection().Y;
    q.ShowUnmodifiedFrames = w_.Actions().ShowUnmodFrames->isChecked();
    q.ShowUnmodifiedLayers = w_.Actions().ShowUnmodLayers->isChecked();
    q.LibraryFilters = Sheets().LibraryFilters();
    const TracePlan plan = PlanTrace(q);
    if (!plan.Target) {
      ShowErrorLog();
      return;
    }
    if (plan.TurnOnUnmodifiedFrames) {
      w_.Actions().ShowUnmodFrames->setChecked(true);
      // The frames list is refilled so the unmodified frame the plan points at is listed before
      // selecting it.
      Sheets().UpdateFrames();
    }
    if (plan.TurnOnUnmodifiedLayers) {
      w_.Actions().ShowUnmodLayers->setChecked(true);
      View().ShowUnmodifiedLayers = 1;
    }
    if (plan.TurnOnAllLibraryFilters) {
      Sheets().SetLibraryFilters(LibraryFilterSet());
      Sheets().UpdateLibrary();
    }
    w_.SetActivePage(*plan.Target);
    switch (*plan.Target) {
      case Sheet::Frames:
        // The selection is cleared first, so a row that is not listed leaves nothing selected; the
        // layers are listed only when the frame row was found.
        Sheets().SelectRowIn(Sheet::Frames, nullptr);
        if (plan.FrameRow && Sheets().SelectRowIn(Sheet::Frames, plan.FrameRow)) {
          Sheets().UpdateLayers(static_cast<FrameItem*>(plan.FrameRow)->FrameNo);
          if (plan.LayerIndex > 0) {
            ObjList* layers = Sheets().Rows().List(Sheet::Layers);
            // LayerIndex is accepted in 1..Count; the layer is selected without taking focus, and
            // focus moves only when the plan asks.
            if (plan.LayerIndex <= layers->Count)
              Sheets().SelectRowIn(Sheet::Layers, layers->Get<BaseObj>(plan.LayerIndex), false);
            if (plan.FocusLayers) Sheets().ListView(Sheet::Layers)->setFocus();
          }
        }
        break;
      case Sheet::Library:
        Sheets().SelectRowIn(Sheet::Library, nullptr);
        if (plan.LibraryRow) Sheets().SelectRowIn(Sheet::Library, plan.LibraryRow);
        break;
      case Sheet::Timeline:
        // A positive row selects one cell; otherwise the whole column of that frame is selected
        // with row -1.
        if (plan.TimelineRow > 0)
          w_.TimelinePane()->SetSelection(plan.TimelineFrame, plan.TimelineRow, plan.TimelineFrame, plan.TimelineRow,
                                          false, false);
        else
          w_.TimelinePane()->SetSelection(plan.TimelineFrame, -1, plan.TimelineFrame, -1, true, false);
        break;
      default:
        break;
    }
  } catch (const MyException&) {
  }
  ShowErrorLog();
}

// ---- options ----

void SwfCommands::RunOption(const std::function<void()>& body) {
  // Like RunFileCommand, but only MyException is caught.
  auto known = w_.Answering();
  try {
    body();
  } catch (const MyException&) {
    ShowErrorLog();
  }
  ShowErrorLog();
}

void SwfCommands::ActionLoadOptionsExecute() {
  // "No" leaves settings untouched.
  if (!AskYesNo(&w_, kAppTitle, "Load default options and layout?")) return;
  RunOption([this] {
    w_.LoadSettings();
    w_.UpdateAll();
    // After reloading, the Frames sheet is shown, its first frame is selected if none was, and
    // everything is redrawn.
    w_.SetActivePage(Sheet::Frames);
    Sheets().FocusFirstFrame(false);
    w_.UpdateSelection(kUpdateAll);
  });
}

void SwfCommands::ActionSaveOptionsExecute() {
  if (!AskYesNo(&w_, kAppTitle, "Save options and layout as default?")) return;
  w_.SaveSettings();
}
}  // namespace quintra
