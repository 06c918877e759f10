/*
 * Holds what a document view shows and rebuilds it: ApplyRowSelection copies a row's selection in,
 * and Update then refreshes preview, script and info in turn unless bits in UpdateMask skip them.
 * Init sets lasting options while Clear resets only per-selection fields, so MovieObj, PcodeMode
 * and Colorize survive a Clear. OwnedLayer belongs to the selection and is freed when replaced and
 * in Done.
 */
#include "ui/document/view_selection.h"

#include <cstdlib>

#include "decompiler/decompile.h"
#include "runtime/errors.h"
#include "swf/core/records.h"
#include "swf/core/switches.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "ui/dialogs/error_form.h"
#include "ui/document/deferred_update.h"
#include "ui/preview/preview_bridge.h"

namespace quintra {

void ViewSelection::Init() {
  BaseObj::Init();
  ObjID = kNone;
  MovieObj = nullptr;
  PcodeMode = 0;
  ScriptView = nullptr;
  ShowUnmodifiedLayers = 0;
  Colorize = 1;
  Timeline = nullptr;
  FrameBase = 1;
}

void ViewSelection::Clear() {
  UpdateMask = 0;
  PreviewKind = 0;
  FrameObj = nullptr;
  BGColor = "000000";
  PreviewActions = 1;
  FromFrame = ToFrame = 1;
  DisableMasking = 0;
  Depths.clear();
  LayerObj = nullptr;
  TagObj = nullptr;
  FrameOwner = nullptr;
  ScriptObject = nullptr;
  SetOwnedLayer(nullptr);
  SaveObject = nullptr;
  RowFrame = RowDepth = -1;
  SelectedRow = nullptr;
  MinVersion = 1;
  AllLayers = 0;
  KeepActions = 1;
  AnchorFrame = AnchorLayer = 0;
  TimelineSelKind = 0;
}

void ViewSelection::Done() {
  SetOwnedLayer(nullptr);
  Depths.clear();
  Depths.shrink_to_fit();
  BaseObj::Done();
}

// Frees the layer held before, then takes the new one and becomes its parent.
void ViewSelection::SetOwnedLayer(Layer* layer) {
  if (OwnedLayer) FreeObj(OwnedLayer, this);
  OwnedLayer = layer;
  if (layer) layer->Parent = this;
}

// The header's version raised to MinVersion: header 5 with MinVersion 6 gives 6; no header gives
// MinVersion.
uint8_t ViewSelection::DecompileVersion() const {
  uint8_t version = 0;
  if (MovieObj && MovieObj->DictObj && MovieObj->DictObj->Header) version = MovieObj->DictObj->Header->Version;
  return version > MinVersion ? version : MinVersion;
}

// Only exactly six hex digits parse, e.g. FF8000 gives 0xFF8000; other text, such as 12G456
// stopping at G, gives 0, as does 000000.
uint32_t ViewSelection::BGColorValue() const {
  if (BGColor.size() != 6) return 0;
  char* end = nullptr;
  unsigned long v = std::strtoul(BGColor.c_str(), &end, 16);
  return end && *end == '\0' ? static_cast<uint32_t>(v) : 0;
}

namespace {

void UpdatePreview(ViewSelection& v) {
  BusyGuard busy("Updating preview");
  const uint32_t bg = v.BGColorValue();
  Dict* dict = v.MovieObj ? v.MovieObj->DictObj : nullptr;
  // Any other kind, including the -1 UpdateSelection sets, clears the preview.
  switch (v.PreviewKind) {
    case kPreviewFrame:
      PreviewFrame(v.FrameObj, v.FrameOwner, 0, v.PreviewActions, bg, v.ShowUnmodifiedLayers != 0);
      break;
    case kPreviewDepths:
      if (v.Depths.empty())
        ClearPreview();
      else
        PreviewDepths(v.MovieObj, v.FromFrame, v.ToFrame, &v.Depths, v.DisableMasking != 0, v.PreviewActions, bg);
      break;
    case kPreviewLayer:
      PreviewLayer(v.LayerObj, dict, dict && dict->Header ? dict->Header->FrameSize : nullptr, 1, v.PreviewActions,
                   bg);
      break;
    case kPreviewTag:
      PreviewTag(v.TagObj, v.PreviewActions, bg, true);
      break;
    default:
      ClearPreview();
      break;
  }
}

void UpdateScript(ViewSelection& v) {
  BusyGuard busy("Decompiling");
  ScriptViewControl* pane = v.ScriptView;
  if (pane) {
    pane->BeginUpdate();
    pane->ClearLines();
  }
  // The pane comes back to its top and out of update mode whatever happened.
  struct Restore {
    ScriptViewControl* pane;
    ~Restore() {
      if (!pane) return;
      pane->ToTop();
      pane->EndUpdate();
    }
  } restore{pane};
  if (v.ScriptObject)
    DecompileObjTo(v.ScriptObject, pane,
                   {.pcode = v.PcodeMode != 0, .colorize = v.Colorize != 0, .version = v.DecompileVersion()},
                   v.MovieObj ? v.MovieObj->DictObj : nullptr);
}

}  // namespace

void ViewSelection::UpdateInfo() {
  if (InfoUpdater) InfoUpdater(*this);
}

// A null view cancels a pending update and clears the preview. A MyException in preview or script
// skips the later steps; anything thrown while filling info is swallowed.
void ViewSelection::Update(ViewSelection* view) {
  SwitchScope redirect(RedirectImportAssets, true);
  BusyGuard busy("Updating");
  if (!view) {
    CancelDeferredUpdate();
    ClearPreview();
    return;
  }
  SwitchScope known(KnownAnswers, view->Answers);
  try {
    if (!(view->UpdateMask & kSkipPreview)) UpdatePreview(*view);
    if (!(view->UpdateMask & kSkipScript)) UpdateScript(*view);
    if (!(view->UpdateMask & kSkipInfo)) {
      BusyGuard info("Updating info");
      try {
        view->UpdateInfo();
      } catch (...) {
        // The list keeps what it had filled.
      }
    }
  } catch (const MyException&) {
    ShowErrorLog();
  }
  ShowErrorLog();
}

// Copies only the row's fields; UpdateMask and the view options stay as they were.
void ApplyRowSelection(const RowSelection& s, ViewSelection& v) {
  v.PreviewKind = s.PreviewKind;
  v.FrameOwner = s.FrameOwner;
  v.FrameObj = s.FrameObj;
  v.LayerObj = s.LayerObj;
  v.TagObj = s.TagObj;
  v.RowFrame = s.RowFrame;
  v.RowDepth = s.RowDepth;
  v.SelectedRow = s.SelectedRow;
  v.ScriptObject = s.ScriptObject;
  v.SaveObject = s.SaveObject;
}

}  // namespace quintra
