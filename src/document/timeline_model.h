// The timeline of a movie or sprite: one row per display-list depth, one cell
// per frame saying what the object at that depth does there, and one flag
// byte per frame. A SWF file stores none of this; the model is built once by
// replaying every frame through the display list. Plain C++: the grid and the
// pane only draw it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace quintra {

class Dict;
class Flash;
class Movie;

// Low byte of a cell: the display list's change marks plus kCellPresent; high
// byte: the character kind (LayerChrKind).
constexpr uint16_t kCellKeyframe = 0x01;
constexpr uint16_t kCellMatrix = 0x02;
constexpr uint16_t kCellCXForm = 0x04;
constexpr uint16_t kCellRatio = 0x08;
constexpr uint16_t kCellMask = 0x10;
constexpr uint16_t kCellPresent = 0x20;
constexpr uint16_t kCellClipActions = 0x40;
constexpr uint16_t kCellActionButton = 0x80;

// Frame flag bits.
constexpr uint8_t kFrameLabel = 0x01;
constexpr uint8_t kFrameDoAction = 0x02;
constexpr uint8_t kFrameRestarted = 0x04;
constexpr uint8_t kFrameAnchor = 0x08;
constexpr uint8_t kFrameStartSound = 0x20;
constexpr uint8_t kFrameStreamHead = 0x40;
constexpr uint8_t kFrameStreamBlock = 0x80;

// A run of equal cells: from frame First up to the next run's first frame,
// or to the row's last frame.
struct CellRun {
  int32_t First = 0;
  uint16_t Code = 0;
};

// One row of the timeline. Its cells are kept as runs, as most objects stay
// the same for many frames: a movie of many layers over many frames costs
// its changes, not its layers times its frames.
struct ttlLayer {
  int32_t Depth = 0;
  uint8_t Visible = 1;  // shown and included in timeline selections
  uint8_t Masked = 0;   // some frame's mask covers this depth
  int32_t FirstFrame = 0;  // the row's cells run from frame FirstFrame
  std::vector<CellRun> Runs;  // the first at FirstFrame, each with a code other than the one before
  int32_t Count = 0;           // cells

  int32_t CellCount() const { return Count; }
  int32_t LastFrame() const { return FirstFrame + CellCount() - 1; }
  // The cell of frame `f`; 0 outside the row's frames.
  uint16_t CellAt(int32_t f) const {
    if (f < FirstFrame || f > LastFrame()) return 0;
    const std::ptrdiff_t i = RunBefore(f);
    return i < 0 ? 0 : Runs[static_cast<size_t>(i)].Code;
  }
  // The last frame at or before `f` whose cell is empty or a keyframe,
  // FirstFrame - 1 when there is none; and the first after `f`, LastFrame + 1
  // when there is none. They step over runs, not frames: a span may hold
  // thousands of frames, and the grid asks for each row it paints.
  int32_t StopAtOrBefore(int32_t f) const {
    f = std::min(f, LastFrame());
    if (f < FirstFrame) return FirstFrame - 1;
    const std::ptrdiff_t at = RunBefore(f);
    for (std::ptrdiff_t i = at; i >= 0; --i)
      if (Stops(Runs[static_cast<size_t>(i)].Code)) return i == at ? f : Runs[static_cast<size_t>(i) + 1].First - 1;
    // Frames before the first run are empty.
    return at < 0 ? f : std::max(FirstFrame, Runs[0].First) - 1;
  }
  int32_t StopAfter(int32_t f) const {
    if (f >= LastFrame()) return LastFrame() + 1;
    if (f < FirstFrame - 1) f = FirstFrame - 1;
    std::ptrdiff_t i = RunBefore(f + 1);
    if (i < 0 || Stops(Runs[static_cast<size_t>(i)].Code)) return f + 1;
    while (++i < static_cast<std::ptrdiff_t>(Runs.size()))
      if (Stops(Runs[static_cast<size_t>(i)].Code)) return std::min(Runs[static_cast<size_t>(i)].First, LastFrame() + 1);
    return LastFrame() + 1;
  }
  // Appends the cell of the frame after the last.
  void AddCell(uint16_t code) {
    SetFrom(FirstFrame + Count, code);
    ++Count;
  }
  // From frame `f` (after every run's first frame) the cells are `code`;
  // the builder sets the count when it ends.
  void SetFrom(int32_t f, uint16_t code) {
    if (Runs.empty() || Runs.back().Code != code) Runs.push_back({f, code});
  }

 private:
  static bool Stops(uint16_t code) { return code == 0 || (code & kCellKeyframe); }
  // The last run starting at or before frame `f`; -1 when none does.
  std::ptrdiff_t RunBefore(int32_t f) const {
    auto it = std::upper_bound(Runs.begin(), Runs.end(), f, [](int32_t frame, const CellRun& r) { return frame < r.First; });
    return (it - Runs.begin()) - 1;
  }
};

class ttimelineinfo {
 public:
  std::vector<std::unique_ptr<ttlLayer>> Layers;  // in display order after the build
  std::vector<uint8_t> FrameFlags;                // frame i at index i - 1
  int32_t FrameCount = 0;
  int32_t FirstFrameNo = 1;  // the number shown for frame 1; kept by Clear

  int32_t LayerCount() const { return static_cast<int32_t>(Layers.size()); }
  // 1-based row; nullptr outside the rows.
  ttlLayer* LayerAt(int32_t row) const {
    return row >= 1 && row <= LayerCount() ? Layers[static_cast<size_t>(row - 1)].get() : nullptr;
  }
  // 0 outside 1 .. FrameCount.
  uint8_t FlagsOf(int32_t frame) const {
    return frame >= 1 && frame <= static_cast<int32_t>(FrameFlags.size()) ? FrameFlags[static_cast<size_t>(frame - 1)]
                                                                          : 0;
  }
  void AddLayer(std::unique_ptr<ttlLayer> layer) { Layers.push_back(std::move(layer)); }
  // Stores nothing unless 1 <= frame <= FrameCount.
  void SetFrameFlags(int32_t frame, uint8_t flags);
  void Clear();
};

// Rows in front first (the highest depth) with LayerOrder +1, the other way
// round with -1; rows of one depth keep the order they were made in.
int CompareLayerDepth(const ttlLayer& a, const ttlLayer& b);
void SortLayers(ttimelineinfo& model);

// Replays every frame of `movie` and records the model; the display list is
// left empty. A damaged tag ends the replay: the model then holds the frames
// replayed so far, finished and sorted, and the MyException is raised again
// for the caller to report.
void BuildTimelineInfo(Movie* movie, Dict* dict, ttimelineinfo* model);
// The main timeline of a loaded movie; a nil source leaves the model cleared.
void BuildTimelineInfo(Flash* source, ttimelineinfo* model);

}  // namespace quintra
