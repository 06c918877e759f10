// What a document window has selected, which its three views follow: the
// preview, the script pane and the property list (ui/document/view_update.h
// brings them up to it). A selection change only records the selection and
// restarts the main window's 100 ms timer, so that a quick run of changes
// (arrow keys held in a list, a drag over the timeline) builds one preview
// movie and decompiles once, for the last change.
//
// Fields whose names are model types carry the suffix "Obj" (`MovieObj` is the
// window's Flash, `FrameObj`, `LayerObj`, `TagObj`), as Flash does.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "builders/extraction_selection.h"
#include "decompiler/print_options.h"
#include "decompiler/text/mytext.h"
#include "document/selection.h"
#include "runtime/baseobj.h"
#include "runtime/errors.h"

namespace quintra {

class Flash;
class Frame;
class Layer;
class Tag;
class ttimelineinfo;

// Update-mask bits: the views the next update leaves alone.
constexpr uint8_t kSkipPreview = 1;
constexpr uint8_t kSkipScript = 2;
constexpr uint8_t kSkipInfo = 4;
// The masks the callers use.
constexpr uint8_t kUpdateAll = 0;
constexpr uint8_t kUpdateScriptOnly = kSkipPreview | kSkipInfo;   // 5
constexpr uint8_t kUpdatePreviewOnly = kSkipScript | kSkipInfo;   // 6
constexpr uint8_t kUpdatePreviewAndInfo = kSkipScript;            // 2

// What the timeline selection takes.
enum TimelineSelKindValue : uint8_t {
  kTimelineNone = 0,
  kTimelineAll = 1,
  kTimelineColumns = 2,
  kTimelineCells = 3,
};

// The script pane as the update sees it: a rich-text output that can be
// emptied and brought back to its top.
class ScriptViewControl : public TextOutput {
 public:
  virtual void ClearLines() = 0;
  virtual int32_t LineCount() const = 0;
  // Caret at the start with nothing selected, scrolled to the top.
  virtual void ToTop() = 0;
};

// The log lines a window's views have shown. Reading the same data again (a
// script decoded anew, a question the load answered taken again) logs the
// same lines, and the user has seen them: they are shown once per window.
// So are the questions a script's reading asks: read again, it takes the
// answers given the first time.
class ShownLines {
 public:
  // Drops from `log`, from `from` on, the lines shown for `owner` (nil: for
  // the whole window) before this call, and notes the others as shown; a
  // line new to the window stays as often as it was logged.
  void Filter(std::vector<std::string>& log, size_t from, const void* owner);
  // Notes every line of `log` as shown for `owner` (nil: for the whole
  // window), dropping none.
  void Note(const std::vector<std::string>& log, const void* owner = nullptr);
  // The answers the questions asked while reading `owner` got.
  AnswerBook& AnswersOf(const void* owner) { return answers_[owner]; }
  void Clear() {
    seen_.clear();
    answers_.clear();
  }

 private:
  std::set<std::pair<const void*, std::string>> seen_;
  std::map<const void*, AnswerBook> answers_;
};

class ViewSelection : public BaseObj {
 public:
  uint8_t UpdateMask = 0;
  Flash* MovieObj = nullptr;  // kept by Clear
  int32_t PreviewKind = 0;
  Frame* FrameObj = nullptr;
  std::string BGColor = "000000";
  uint8_t PreviewActions = 1;
  int32_t FromFrame = 1, ToFrame = 1;
  uint8_t DisableMasking = 0;
  tVisibleDepths Depths;
  Layer* LayerObj = nullptr;
  Tag* TagObj = nullptr;
  BaseObj* FrameOwner = nullptr;
  BaseObj* ScriptObject = nullptr;
  uint8_t PcodeMode = 0;                   // kept by Clear
  ScriptViewControl* ScriptView = nullptr;  // kept by Clear
  Layer* OwnedLayer = nullptr;             // owned
  uint8_t ShowUnmodifiedLayers = 0;        // kept by Clear
  uint8_t Colorize = 1;                    // kept by Clear
  BaseObj* SaveObject = nullptr;
  int32_t RowFrame = -1, RowDepth = -1;
  BaseObj* SelectedRow = nullptr;
  uint8_t MinVersion = 1;
  uint8_t AllLayers = 0;
  uint8_t KeepActions = 1;
  int32_t AnchorFrame = 0, AnchorLayer = 0;
  uint8_t TimelineSelKind = 0;
  ttimelineinfo* Timeline = nullptr;  // kept by Clear
  // Fills the property list from this selection (the window binds its
  // property list here); kept by Clear.
  std::function<void(ViewSelection&)> InfoUpdater;
  // The answers the movie's load gave, taken while the views read its data
  // again (the window binds its own here); kept by Clear.
  const AnswerBook* Answers = nullptr;
  int32_t FrameBase = 1;  // kept by Clear
  // What the views logged and showed; Clear forgets it with the movie.
  ShownLines Shown;

  void Init() override;
  void Clear() override;
  void Done() override;

  void SetMovie(Flash* movie) { MovieObj = movie; }
  void SetScriptView(ScriptViewControl* view) { ScriptView = view; }
  // Frees the layer held so far and keeps `layer` (owning it).
  void SetOwnedLayer(Layer* layer);

  // The movie's version raised to MinVersion, as the decompiler takes it.
  uint8_t DecompileVersion() const;
  // How the window writes scripts, wherever it writes them (the script pane,
  // the saved script text, the text report): the form its p-code mode asks
  // for, its colours (which only a rich-text output shows), DecompileVersion.
  PrintOptions Print() const;
  // BGColor as 0xRRGGBB (black when it is no colour).
  uint32_t BGColorValue() const;

  // Fills the property list through InfoUpdater.
  void UpdateInfo();
};

// Takes every field of a row's selection, also those the row leaves empty.
void ApplyRowSelection(const RowSelection& selection, ViewSelection& view);

}  // namespace quintra
