#include "ui/preview/preview_bridge.h"

#include <cstdio>
#include <functional>

#include "builders/frame_layer.h"
#include "builders/frame_range.h"
#include "builders/symbol_movie.h"
#include "document/player_movie.h"
#include "document/preview_files.h"
#include "runtime/hooks.h"
#include "swf/core/tag.h"
#include "swf/movie/flash.h"
#include "ui/preview/preview_form.h"

namespace quintra {

namespace {

std::string ColorText(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFFu);
  return text;
}

// For its lifetime a question is answered Yes unseen.
class UnseenQuestions {
 public:
  UnseenQuestions() {
    yes_.Record = false;
    yes_.DefaultAnswer = Answer::Yes;
    previous_ = SetHooks(&yes_);
  }
  ~UnseenQuestions() { SetHooks(previous_); }
  UnseenQuestions(const UnseenQuestions&) = delete;
  UnseenQuestions& operator=(const UnseenQuestions&) = delete;

 private:
  HeadlessHooks yes_;
  UserHooks* previous_ = nullptr;
};

// Writes the selection into the preview file and shows it. Whatever goes
// wrong, in the builders or in loading, shows the blank movie instead: a
// selection never ends in an error box. What the build logs stays in the
// log, which the view update shows at its end; a question the build raises
// that the movie's load did not answer already (a full log asks whether to
// go on) is answered unseen, since the user asked for nothing but a look.
// The player loads the movie quietly.
void ShowBuilt(TPreviewForm& form, uint32_t bgColor, bool play, const std::function<void(const std::string&)>& save) {
  const std::string file = PreviewFilePath(kPreviewMovieFile);
  bool built = false;
  try {
    UnseenQuestions unseen;
    save(file);
    built = true;
  } catch (...) {
    // The blank movie below.
  }
  PlayerQuietScope quiet;
  try {
    if (built) {
      form.ShowMovie(file, ColorText(bgColor), play);
      return;
    }
  } catch (...) {
    // The blank movie below.
  }
  try {
    form.ShowClear();
  } catch (...) {
    // Nothing more to show.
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
