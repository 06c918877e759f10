/*
 * Turns the row selected in one sheet into a TracePlan that names where the same object appears
 * elsewhere. PlanTrace picks the path from the row's ObjID and passes it to PlanSelectInFrames,
 * PlanSelectInLibrary, PlanSelectInTimeline or a timeline cell. Each planner searches the window's
 * collected rows under the current view options. If nothing is found while an option hides rows,
 * it searches again with that option on and marks the option in the plan. Some paths call
 * GotoFrame on the main movie to read its display list. A MyException raised on any path gives an
 * empty plan.
 */
#include "document/trace.h"

#include "document/sheet_rows.h"
#include "document/timeline_model.h"
#include "runtime/errors.h"
#include "swf/core/tag.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra {

namespace {

bool TimelineHasLayers(const TraceQuery& q) { return q.Timeline && q.Timeline->LayerCount() > 0; }

Dict* DictOf(const TraceQuery& q) { return q.Movie ? q.Movie->DictObj : nullptr; }

// The position (1-based) of the first frame row whose frame of the main movie
// is `frame`; 0 when none.
int32_t FramePosition(const TraceQuery& q, const Frame* frame) {
  if (!frame || !q.FrameRows || !q.Movie || !q.Movie->MovieObj) return 0;
  Movie* movie = q.Movie->MovieObj;
  auto matches = [&](int32_t i) {
    const auto* row = q.FrameRows->Get<FrameItem>(i);
    // Frame rows hold frame numbers, not frames. Each number is checked against 1..Count, mapped
    // through the main movie's FrameAt and compared by pointer, so a frame of a sprite never
    // matches and the result is 0.
    return row->FrameNo >= 1 && row->FrameNo <= movie->Count && movie->FrameAt(row->FrameNo) == frame;
  };
  // Linear scan; the first matching row wins.
  for (int32_t i = 1; i <= q.FrameRows->Count; ++i)
    if (matches(i)) return i;
  return 0;
}

TracePlan FrameInFrames(const TraceQuery& q, const Frame* frame, int32_t chrID, int32_t depth) {
  // A frame with no frame row gives an empty plan, so the window does not move.
  const int32_t n = FramePosition(q, frame);
  if (n == 0) return {};
  return PlanSelectInFrames(q, n, chrID, depth);
}

TracePlan FrameInTimeline(const TraceQuery& q, const Frame* frame, int32_t chrID) {
  const int32_t n = FramePosition(q, frame);
  if (n == 0) return {};
  return PlanSelectInTimeline(q, n, chrID);
}

// The timeline cell of a frame and depth, or its whole column.
TracePlan TimelineCell(const TraceQuery& q, int32_t frameNo, int32_t depth) {
  TracePlan plan;
  plan.Target = Sheet::Timeline;
  plan.TimelineFrame = frameNo;
  // A depth of -1 (no layer selected) and a depth without a row both leave row 0, which selects
  // the whole frame column.
  plan.TimelineRow = depth >= 0 ? TimelineRowOfDepth(q.Timeline, depth) : 0;
  return plan;
}

// The character shown at timeline row `row` in frame `frameNo`, or nil.
Tag* CharacterAtCell(const TraceQuery& q, int32_t frameNo, int32_t row) {
  const int32_t depth = DepthOfTimelineRow(q.Timeline, row);
  Dict* dict = DictOf(q);
  if (depth < 0 || !dict || !q.Movie->MovieObj) return nullptr;
  Movie* movie = q.Movie->MovieObj;
  // Moves the main movie's display list to that frame, then looks the depth up in it.
  movie->GotoFrame(frameNo, dict);
  const int32_t i = movie->Layers->IndexOfDepth(static_cast<uint16_t>(depth));
  // Only a positive index counts as an entry at that depth.
  return i > 0 ? movie->Layers->LayerAt(i)->GetChrTag(dict) : nullptr;
}

}  // namespace

int32_t TimelineRowOfDepth(const ttimelineinfo* timeline, int32_t depth) {
  if (!timeline) return 0;
  // With several rows of one depth, the first in display order is returned.
  for (int32_t r = 1; r <= timeline->LayerCount(); ++r)
    if (timeline->LayerAt(r)->Depth == depth) return r;
  return 0;
}

int32_t DepthOfTimelineRow(const ttimelineinfo* timeline, int32_t row) {
  const ttlLayer* layer = timeline ? timeline->LayerAt(row) : nullptr;
  return layer ? layer->Depth : -1;
}

TracePlan PlanSelectInFrames(const TraceQuery& q, int32_t frameNo, int32_t chrID, int32_t depth) {
  TracePlan plan;
  plan.Target = Sheet::Frames;
  if (!q.FrameRows) return plan;
  auto find = [&](bool showAll) -> FrameItem* {
    for (int32_t i = 1; i <= q.FrameRows->Count; ++i) {
      auto* row = q.FrameRows->Get<FrameItem>(i);
      if (row->FrameNo == frameNo && FrameRowShown(*row, showAll)) return row;
    }
    return nullptr;
  };
  // First search with the current option. If that fails and unmodified frames are hidden, search
  // again showing all rows and ask the window to turn the option on.
  FrameItem* frameRow = find(q.ShowUnmodifiedFrames);
  if (!frameRow && q.FrameRows->Count > 0 && !q.ShowUnmodifiedFrames) {
    plan.TurnOnUnmodifiedFrames = true;
    frameRow = find(true);
  }
  plan.FrameRow = frameRow;
  // With neither a depth nor a character there is only a frame to select, and FocusLayers stays
  // false.
  if (!frameRow || (depth < 0 && chrID < 0)) return plan;

  auto layers = MakeObj<ObjList>(nullptr);
  // The layer rows are built afresh for that frame, so LayerIndex is a position in that list and
  // not in the window's current list.
  BuildLayerList(q.Movie, frameRow->FrameNo, layers.get());
  auto pick = [&](bool showAll) -> int32_t {
    for (int32_t i = 1; i <= layers->Count; ++i) {
      const auto* row = layers->Get<LayerItem>(i);
      if (!LayerRowShown(*row, showAll)) continue;
      // When both are given, the depth decides and chrID is ignored.
      if (depth >= 0 ? row->LayerCopy->Depth == depth : row->LayerCopy->ChrID == chrID) return i;
    }
    return 0;
  };
  plan.FocusLayers = true;
  plan.LayerIndex = pick(q.ShowUnmodifiedLayers);
  if (plan.LayerIndex == 0 && layers->Count > 0 && !q.ShowUnmodifiedLayers) {
    plan.TurnOnUnmodifiedLayers = true;
    plan.LayerIndex = pick(true);
  }
  if (plan.LayerIndex > 0) plan.LayerDepth = layers->Get<LayerItem>(plan.LayerIndex)->LayerCopy->Depth;
  return plan;
}

TracePlan PlanSelectInTimeline(const TraceQuery& q, int32_t frameNo, int32_t chrID) {
  if (!TimelineHasLayers(q)) return {};
  TracePlan plan;
  plan.Target = Sheet::Timeline;
  plan.TimelineFrame = frameNo;
  Dict* dict = DictOf(q);
  // Without a character, or without a dictionary or movie, TimelineRow stays 0 and the whole
  // column is selected. Otherwise the first display-list entry with that character decides the
  // row, and that is 0 when its depth has no row.
  if (chrID >= 0 && dict && q.Movie->MovieObj) {
    Movie* movie = q.Movie->MovieObj;
    movie->GotoFrame(frameNo, dict);
    for (int32_t i = 1; i <= movie->Layers->Count; ++i) {
      const Layer* entry = movie->Layers->LayerAt(i);
      if (entry->ChrID != chrID) continue;
      plan.TimelineRow = TimelineRowOfDepth(q.Timeline, entry->Depth);
      break;
    }
  }
  return plan;
}

TracePlan PlanSelectInLibrary(const TraceQuery& q, const Tag* tag) {
  TracePlan plan;
  plan.Target = Sheet::Library;
  if (!q.LibraryRows) return plan;
  auto find = [&](const LibraryFilterSet& filters) -> BaseObj* {
    for (int32_t i = 1; i <= q.LibraryRows->Count; ++i) {
      auto* row = q.LibraryRows->Get<LibraryItem>(i);
      if (row->Tag == tag && LibraryRowShown(*row, filters)) return row;
    }
    return nullptr;
  };
  plan.LibraryRow = find(q.LibraryFilters);
  // When the current filters hide the tag's row, the search is repeated with a default
  // LibraryFilterSet, and the plan asks for all filters to be turned on.
  if (!plan.LibraryRow && q.LibraryRows->Count > 0 && !q.LibraryFilters.AllOn()) {
    plan.TurnOnAllLibraryFilters = true;
    plan.LibraryRow = find(LibraryFilterSet{});
  }
  return plan;
}

TracePlan PlanTrace(const TraceQuery& q) {
  BaseObj* row = q.Row;
  if (!row) return {};
  try {
    switch (row->ObjID) {
      case kInstanceNameItem: {
        const auto* r = static_cast<const InstanceNameItem*>(row);
        if (r->Owner) return PlanSelectInLibrary(q, r->Owner);
        return PlanSelectInFrames(q, r->Frame, -1, -1);
      }
      case kFrameLabelItem: {
        const auto* r = static_cast<const FrameLabelItem*>(row);
        if (r->Owner) return PlanSelectInLibrary(q, r->Owner);
        return PlanSelectInFrames(q, r->Frame, -1, -1);
      }
      case kScriptItem: {
        const auto* r = static_cast<const ScriptItem*>(row);
        // A button's script goes to the button's Library entry first, then to the owner's, and
        // only without either to its frame.
        if (r->Kind == kScriptButton && r->Button) return PlanSelectInLibrary(q, r->Button);
        if (r->Owner) return PlanSelectInLibrary(q, r->Owner);
        return PlanSelectInFrames(q, r->Frame, -1, -1);
      }
      case kLibraryItem: {
        const Tag* tag = static_cast<const LibraryItem*>(row)->Tag;
        if (!tag) return {};
        // The plain trace goes to the tag's frame on the Frames sheet, and the alternative goes to
        // its timeline row.
        if (!q.Alternative) return FrameInFrames(q, tag->FrameRef, tag->ChrID, -1);
        if (!TimelineHasLayers(q)) return {};
        return FrameInTimeline(q, tag->FrameRef, tag->ChrID);
      }
      case kSpecialTagItem: {
        const Tag* tag = static_cast<const SpecialTagItem*>(row)->Tag;
        if (!tag) return {};
        // kNoChrID becomes -1, so a tag without a character selects only its frame row.
        return FrameInFrames(q, tag->FrameRef, tag->ChrID == kNoChrID ? -1 : tag->ChrID, -1);
      }
      case kFrameItem: {
        if (!TimelineHasLayers(q)) return {};
        // Goes to the row's frame at the layer depth selected in the window, or to the whole
        // column when none is selected.
        return TimelineCell(q, static_cast<const FrameItem*>(row)->FrameNo, q.SelectedLayerDepth);
      }
      case kLayerItem: {
        const auto* r = static_cast<const LayerItem*>(row);
        if (!q.Alternative) return PlanSelectInLibrary(q, r->Chr);
        if (!TimelineHasLayers(q)) return {};
        return TimelineCell(q, r->Frame, r->LayerCopy->Depth);
      }
      case kFlash: {
        // The alternative goes to the Library row of the character at the current cell. Without a
        // character it falls back to the Frames sheet, like the plain trace.
        if (q.Alternative)
          if (Tag* chr = CharacterAtCell(q, q.TimelineX, q.TimelineY)) return PlanSelectInLibrary(q, chr);
        return PlanSelectInFrames(q, q.TimelineX, -1, DepthOfTimelineRow(q.Timeline, q.TimelineY));
      }
      default:
        return {};
    }
  } catch (const MyException&) {
    // The window shows the error log; nothing moves.
    return {};
  }
}

}  // namespace quintra
