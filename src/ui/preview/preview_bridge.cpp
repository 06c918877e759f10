#include "ui/preview/preview_bridge.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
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

// The selection the preview file holds, as the bridge was asked for it, and
// the preview window that shows it. Selected again (the whole timeline
// chosen again, the tab of the selection shown clicked), it loads that file
// again rather than building the movie anew, which takes long on a large
// movie.
struct BuiltSelection {
  const TPreviewForm* Form = nullptr;
  int Kind = 0;  // 0: not kept
  const void* Object = nullptr;
  const void* Owner = nullptr;
  int32_t FromFrame = 0, ToFrame = 0;
  bool AllDepths = false;
  tVisibleDepths Depths{};
  bool DisableMasking = false;
  bool ShowUnmodifiedLayers = false;
  uint8_t ActionsMode = 0;
  bool operator==(const BuiltSelection&) const = default;
};

BuiltSelection& Built() {
  static BuiltSelection built;
  return built;
}

// The preview file as the last build left it; a file changed since (another
// program's preview in the same folder) is built again.
struct FileStamp {
  std::filesystem::file_time_type Time{};
  std::uintmax_t Size = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp& BuiltStamp() {
  static FileStamp stamp;
  return stamp;
}

std::optional<FileStamp> StampOf(const std::string& file) {
  std::error_code ec;
  FileStamp stamp{std::filesystem::last_write_time(file, ec), 0};
  if (ec) return std::nullopt;
  stamp.Size = std::filesystem::file_size(file, ec);
  if (ec) return std::nullopt;
  return stamp;
}

void ShowClearForgetting(TPreviewForm& form) {
  Built() = {};
  form.ShowClear();
}

// Writes the selection into the preview file and shows it. Whatever goes
// wrong, in the builders or in loading, shows the blank movie instead: a
// selection never ends in an error box. What the build logs stays in the
// log, which the view update shows at its end; a question the build raises
// that the movie's load did not answer already (a full log asks whether to
// go on) is answered unseen, since the user asked for nothing but a look.
// The player loads the movie quietly.
void ShowBuilt(TPreviewForm& form, uint32_t bgColor, bool play, BuiltSelection selection,
               const std::function<void(const std::string&)>& save) {
  const std::string file = PreviewFilePath(kPreviewMovieFile);
  selection.Form = &form;
  bool built = selection.Kind != 0 && selection == Built() && StampOf(file) == BuiltStamp();
  Built() = {};
  try {
    if (!built) {
      UnseenQuestions unseen;
      save(file);
      built = true;
    }
  } catch (...) {
    // The blank movie below.
  }
  PlayerQuietScope quiet;
  try {
    if (built) {
      form.ShowMovie(file, ColorText(bgColor), play);
      const std::optional<FileStamp> stamp = StampOf(file);
      if (selection.Kind != 0 && stamp) {
        Built() = std::move(selection);
        BuiltStamp() = *stamp;
      }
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
  if (!frame || !frameOwner) return ShowClearForgetting(*form);
  ShowBuilt(*form, bgColor, true,
            {.Kind = 1, .Object = frame, .Owner = frameOwner, .DisableMasking = disableMasking,
             .ShowUnmodifiedLayers = showUnmodifiedLayers, .ActionsMode = actionsMode},
            [&](const std::string& file) {
              SaveFrameAsSwf(frame, frameOwner, file, disableMasking, actionsMode, showUnmodifiedLayers, true);
            });
}

void PreviewDepths(Flash* movie, int32_t fromFrame, int32_t toFrame, const tVisibleDepths* depths,
                   bool disableMasking, uint8_t actionsMode, uint32_t bgColor) {
  TPreviewForm* form = GetPreviewForm();
  if (!form) return;
  if (!movie) return ShowClearForgetting(*form);
  // Frame scripts stay in the preview even when particular layers are chosen.
  ShowBuilt(*form, bgColor, true,
            {.Kind = 2, .Object = movie, .FromFrame = fromFrame, .ToFrame = toFrame,
             .AllDepths = !depths, .Depths = depths ? *depths : tVisibleDepths{}, .DisableMasking = disableMasking,
             .ActionsMode = actionsMode},
            [&](const std::string& file) {
              SaveFramesAsSwf(movie, fromFrame, toFrame, depths, file, actionsMode, disableMasking, true, true);
            });
}

void PreviewLayer(Layer* layer, Dict* dict, const SwfRect* frameRect, bool disableMasking, uint8_t actionsMode,
                  uint32_t bgColor) {
  TPreviewForm* form = GetPreviewForm();
  if (!form) return;
  if (!layer || !dict || !frameRect) return ShowClearForgetting(*form);
  // A layer row's layer is a copy made with the rows, which are made again
  // for each frame: its address may name another layer next time, so a
  // layer is always built.
  ShowBuilt(*form, bgColor, true, {},
            [&](const std::string& file) {
              SaveLayerAsSwf(layer, dict, frameRect, file, disableMasking, actionsMode, true);
            });
}

void PreviewTag(Tag* tag, uint8_t actionsMode, uint32_t bgColor, bool play) {
  TPreviewForm* form = GetPreviewForm();
  if (!form) return;
  if (!tag) return ShowClearForgetting(*form);
  ShowBuilt(*form, bgColor, play, {.Kind = 3, .Object = tag, .ActionsMode = actionsMode},
            [&](const std::string& file) { SaveTagAsSwf(tag, file, true, actionsMode, kSymbolShown); });
}

void ClearPreview() {
  if (TPreviewForm* form = GetPreviewForm()) ShowClearForgetting(*form);
}

void ForgetPreviewBuild() { Built() = {}; }

}  // namespace quintra
