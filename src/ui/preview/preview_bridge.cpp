#include "ui/preview/preview_bridge.h"

#include <cstdio>
#include <functional>

#include "builders/frame_layer.h"
#include "builders/frame_range.h"
#include "builders/symbol_movie.h"
#include "swf/core/tag.h"
#include "swf/movie/flash.h"
#include "ui/preview/player_movie.h"
#include "ui/preview/preview_files.h"
#include "ui/preview/preview_form.h"

namespace quintra {

namespace {

std::string ColorText(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFFu);
  return text;
}

// Writes the selection into the preview file and shows it. Whatever goes
// wrong, in the builders or in loading, shows the blank movie instead: a
// selection never ends in an error box. A question the build raises (a full
// error log asks whether to go on) is answered unseen, and the document's log
// is left as it was, since the user asked for nothing but a look.
void ShowBuilt(TPreviewForm& form, uint32_t bgColor, bool play, const std::function<void(const std::string&)>& save) {
  PlayerQuietScope quiet;
  const std::string file = PreviewFilePath(kPreviewMovieFile);
  try {
    save(file);
    form.ShowMovie(file, ColorText(bgColor), play);
  } catch (...) {
    try {
      form.ShowClear();
    } catch (...) {
      // Nothing more to show.
    }
  }
}

}  // namespace

void PreviewFrame(Frame* frame, BaseObj* frameOwner, bool disableMasking, uint8_t actionsMode, uint32_t bgColor,
                  bool showUnmodifiedLayers) {
  TPreviewForm* form = GetPreviewForm();
  if (!form) return;
  if (!frame || !frameOwner) return form->ShowClear();
  ShowBuilt(*form, bgColor, true, [&](const std::string& file) {
    SaveFrameAsSwf(frame, frameOwner, file, disableMasking, actionsMode, showUnmodifiedLayers, true);
  });
}

void PreviewDepths(Flash* movie, int32_t fromFrame, int32_t toFrame, const tVisibleDepths* depths,
                   bool disableMasking, uint8_t actionsMode, uint32_t bgColor) {
  TPreviewForm* form = GetPreviewForm();
  if (!form) return;
  if (!movie) return form->ShowClear();
  // Frame scripts stay in the preview even when particular layers are chosen.
  ShowBuilt(*form, bgColor, true, [&](const std::string& file) {
    SaveFramesAsSwf(movie, fromFrame, toFrame, depths, file, actionsMode, disableMasking, true, true);
  });
}

void PreviewLayer(Layer* layer, Dict* dict, const SwfRect* frameRect, bool disableMasking, uint8_t actionsMode,
                  uint32_t bgColor) {
  TPreviewForm* form = GetPreviewForm();
  if (!form) return;
  if (!layer || !dict || !frameRect) return form->ShowClear();
  ShowBuilt(*form, bgColor, true, [&](const std::string& file) {
    SaveLayerAsSwf(layer, dict, frameRect, file, disableMasking, actionsMode, true);
  });
}

void PreviewTag(Tag* tag, uint8_t actionsMode, uint32_t bgColor, bool play) {
  TPreviewForm* form = GetPreviewForm();
  if (!form) return;
  if (!tag) return form->ShowClear();
  ShowBuilt(*form, bgColor, play, [&](const std::string& file) {
    SaveTagAsSwf(tag, file, true, actionsMode, kSymbolShown);
  });
}

void ClearPreview() {
  if (TPreviewForm* form = GetPreviewForm()) form->ShowClear();
}

}  // namespace quintra
