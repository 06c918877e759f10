// Trace navigation: from the row selected in one sheet, where the same object
// shows in another place of the document window: a frame (and a layer) on the
// Frames sheet, a symbol on the Library sheet, or a cell or frame column of
// the timeline.
//
// Plain C++ (no Qt). PlanTrace decides everything, including which view
// options must be turned on for the target to be listed; the window then only
// performs the move:
//   1. set the window's selected depth to -1;
//   2. turn on the options the plan asks for (they stay on) and refill the
//      lists concerned;
//   3. activate the plan's sheet and select the plan's rows or timeline cell.
#pragma once

#include <cstdint>
#include <optional>

#include "document/sheet_columns.h"

namespace quintra {

class BaseObj;
class Flash;
class ObjList;
class Tag;
class ttimelineinfo;

struct TraceQuery {
  BaseObj* Row = nullptr;  // a sheet row, or the Flash object for a timeline selection
  bool Alternative = false;  // "Trace in Library" / "Trace in Timeline" rather than "Trace Selected"
  Flash* Movie = nullptr;
  const ttimelineinfo* Timeline = nullptr;  // nil or without layers: nothing goes to the timeline
  // The window's collected rows (nil when not collected).
  const ObjList* FrameRows = nullptr;
  const ObjList* LibraryRows = nullptr;
  // Depth of the layer selected in the layers list, -1 for none.
  int32_t SelectedLayerDepth = -1;
  // The timeline selection's current cell (frame X, 1-based layer row Y).
  int32_t TimelineX = 0;
  int32_t TimelineY = 0;
  // Current view options.
  bool ShowUnmodifiedFrames = true;
  bool ShowUnmodifiedLayers = true;
  LibraryFilterSet LibraryFilters;
};

struct TracePlan {
  // Frames, Library or Timeline; none: nothing happens.
  std::optional<Sheet> Target;
  // Options to turn on before selecting.
  bool TurnOnUnmodifiedFrames = false;
  bool TurnOnUnmodifiedLayers = false;
  bool TurnOnAllLibraryFilters = false;
  // Frames sheet: the frame row to select (one of FrameRows; nil for none),
  // then the layer row to select, as its 1-based position in the rows that
  // BuildLayerList gives for that frame (0 for none), and whether the layers
  // list then gets the focus.
  BaseObj* FrameRow = nullptr;
  int32_t LayerIndex = 0;
  int32_t LayerDepth = -1;
  bool FocusLayers = false;
  // Library sheet: the row to select (one of LibraryRows; nil for none).
  BaseObj* LibraryRow = nullptr;
  // Timeline sheet: frame and 1-based layer row; row 0 selects the whole frame
  // column.
  int32_t TimelineFrame = 0;
  int32_t TimelineRow = 0;
};

// May move the main movie's display list (to find a layer's entry).
TracePlan PlanTrace(const TraceQuery& query);

// Parts, each also usable alone. `chrID` and `depth` are -1 for none.
TracePlan PlanSelectInFrames(const TraceQuery& query, int32_t frameNo, int32_t chrID, int32_t depth);
TracePlan PlanSelectInTimeline(const TraceQuery& query, int32_t frameNo, int32_t chrID);
TracePlan PlanSelectInLibrary(const TraceQuery& query, const Tag* tag);
// The 1-based timeline row showing `depth`; 0 when none.
int32_t TimelineRowOfDepth(const ttimelineinfo* timeline, int32_t depth);
// The depth of timeline row `row`; -1 outside the rows.
int32_t DepthOfTimelineRow(const ttimelineinfo* timeline, int32_t row);

}  // namespace quintra
