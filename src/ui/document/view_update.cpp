#include "ui/document/view_update.h"

#include "decompiler/decompile.h"
#include "document/view_selection.h"
#include "runtime/errors.h"
#include "swf/core/switches.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "ui/dialogs/error_form.h"
#include "ui/document/deferred_update.h"
#include "ui/preview/preview_bridge.h"

namespace quintra {

namespace {

void UpdatePreview(ViewSelection& v) {
  BusyGuard busy("Updating preview");
  const uint32_t bg = v.BGColorValue();
  Dict* dict = v.MovieObj ? v.MovieObj->DictObj : nullptr;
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
    DecompileObjTo(v.ScriptObject, pane, v.Print(), v.MovieObj ? v.MovieObj->DictObj : nullptr);
}

// A script asks its questions once per window: decoded again, it takes the
// answers given then, besides the load's, and the lines they log were shown.
void UpdateScriptOnce(ViewSelection& v) {
  AnswerBook& own = v.Shown.AnswersOf(v.ScriptObject);
  v.Shown.Note(own.Lines(), v.ScriptObject);
  AnswerBook known = own;
  if (v.Answers) known.Take(*v.Answers);
  SwitchScope<const AnswerBook*> knowing(KnownAnswers, &known);
  SwitchScope<AnswerBook*> recording(RecordedAnswers, &own);
  UpdateScript(v);
}

// The views the mask leaves in, refreshed; false when there is no view (the
// preview is cleared and the log is not shown).
bool UpdateEachView(ViewSelection* view) {
  if (!view) {
    CancelDeferredUpdate();
    ClearPreview();
    return false;
  }
  SwitchScope known(KnownAnswers, view->Answers);
  // A script's lines are its own; the rest (a question the load answered,
  // read again by the preview) are the window's.
  size_t from = ErrorLog.size();
  const void* owner = nullptr;
  try {
    if (!(view->UpdateMask & kSkipPreview)) UpdatePreview(*view);
    if (!(view->UpdateMask & kSkipScript)) {
      view->Shown.Filter(ErrorLog, from, nullptr);
      from = ErrorLog.size();
      owner = view->ScriptObject;
      UpdateScriptOnce(*view);
      view->Shown.Filter(ErrorLog, from, owner);
      from = ErrorLog.size();
      owner = nullptr;
    }
    if (!(view->UpdateMask & kSkipInfo)) {
      BusyGuard info("Updating info");
      try {
        view->UpdateInfo();
      } catch (const std::bad_alloc&) {
        throw;
      } catch (...) {
        // The list keeps what it had filled.
      }
    }
  } catch (const MyException&) {
  }
  view->Shown.Filter(ErrorLog, from, owner);
  return true;
}

}  // namespace

void UpdateViews(ViewSelection* view) {
  {
    SwitchScope redirect(RedirectImportAssets, true);
    BusyGuard busy("Updating");
    if (!UpdateEachView(view)) return;
  }
  // The log waits with the update over, so the status bar says so.
  ShowErrorLog();
}

}  // namespace quintra
