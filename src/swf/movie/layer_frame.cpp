// A frame written from a display list, for the builders. Not in frame.cpp:
// beside the reading of frames, which a load runs for every tag, it changed
// what the compiler inlines there and made the load slower.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "swf/core/tag.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"

namespace quintra {

namespace {

// A placement that makes a new clip, not one that replaces the character of
// a clip already there.
bool PlacedNew(const Tag* tag) {
  return tag && !(tag->Code == TagCode::PlaceObject2 && (static_cast<const PlaceObject2Tag*>(tag)->Flags & kPlaceMove));
}

}  // namespace

void ExportLayersTo(LayerList& layers, SwfStream& s, bool disableMasking, bool all, Dict* dict) {
  // The frame's scripts keep their place among the placements it made: a
  // clip placed before a script has had its load event when the script runs,
  // one placed after it has not. A clip from an earlier frame exists when the
  // script runs, also when this frame moves it or replaces its character: it
  // comes before them all.
  const Frame* frame = layers.DoActions->Count > 0 ? static_cast<Tag*>(layers.DoActions->GetItem(1))->FrameRef : nullptr;
  std::unordered_map<const Tag*, int32_t> placeInFrame;
  if (frame)
    for (int32_t i = 1; i <= frame->Count; ++i) placeInFrame.emplace(frame->TagAt(i), i);
  auto place = [&](const Tag* t) {
    auto it = t ? placeInFrame.find(t) : placeInFrame.end();
    return it == placeInFrame.end() ? 0 : it->second;
  };
  std::vector<std::pair<int32_t, Layer*>> ordered;
  for (int32_t i = 1; i <= layers.Count; ++i) {
    Layer* l = layers.LayerAt(i);
    if (all || l->Touched) ordered.emplace_back(l->Touched && PlacedNew(l->PlacingTag) ? place(l->PlacingTag) : 0, l);
  }
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int32_t script = 1;
  auto scriptsBefore = [&](int32_t at) {
    for (; script <= layers.DoActions->Count; ++script) {
      auto* t = static_cast<Tag*>(layers.DoActions->GetItem(script));
      if (place(t) >= at) break;
      t->ExportTo(s);
    }
  };
  for (auto& [at, l] : ordered) {
    if (at > 0) scriptsBefore(at);
    l->ExportAsPo2Tag(s, disableMasking, dict);
  }
  scriptsBefore(INT32_MAX);
  for (PtrList* list : {layers.Labels, layers.Anchors})
    for (int32_t i = 1; i <= list->Count; ++i) static_cast<Tag*>(list->GetItem(i))->ExportTo(s);
}

}  // namespace quintra
