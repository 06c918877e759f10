/*
 * Copies a range of frames of a movie's main timeline into a new movie, optionally limited to some
 * depths. The first frame of the range is written as the whole display list the source shows
 * there. Each later frame copies the source frame's own tags, filtered by depth and by role, so
 * that together the frames replay the range. Every frame passes through the scratch stream into
 * the target, with that frame's InitClips after it, and a BuildScope puts the source's marks and
 * switches back at the end.
 */
#include "builders/frame_range.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "builders/build_scope.h"
#include "runtime/bitstream.h"
#include "swf/core/tag.h"
#include "swf/core/tag_table.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra {

namespace {

// The depths a build keeps, looked up in constant time: a whole timeline's
// selection lists every layer, and every placement of every frame asks.
class DepthSet {
 public:
  // A null list means every depth, and no table is built.
  explicit DepthSet(const tVisibleDepths* depths) : all_(!depths) {
    if (all_) return;
    // One flag for each possible 16-bit depth (65536 entries), so any depth indexes the table
    // without a bounds check.
    kept_.assign(size_t{UINT16_MAX} + 1, false);
    for (uint16_t d : *depths) kept_[d] = true;
  }
  bool Has(uint16_t depth) const { return all_ || kept_[depth]; }
  bool All() const { return all_; }

 private:
  bool all_;
  std::vector<bool> kept_;
};

bool KeepTag(Tag* tag, const DepthSet& depths, bool keepActions) {
  // With every depth kept, every tag passes, including stream sound.
  if (depths.All()) return true;
  // When depths are filtered, only placements and removals are judged by depth, scripts follow
  // keepActions, and stream sound heads and blocks are dropped.
  switch (FrameRoleOf(tag->Code)) {
    case FrameRole::Place:
    case FrameRole::Remove:
      return depths.Has(static_cast<DisplayTag*>(tag)->Depth);
    case FrameRole::Script:
      return keepActions;
    case FrameRole::SoundStreamHead:
    case FrameRole::SoundStreamBlock:
      return false;
    case FrameRole::None:
    case FrameRole::Label:
    case FrameRole::SoundStart:
      return true;
  }
  return true;
}

// The copy drops a mask's clip depth without touching the source tag.
class ClipDepthOff {
 public:
  // Only a PlaceObject2 tag with disable set is changed. Its clip-depth bit is cleared for the
  // write, and the destructor restores the saved flags, even when the write throws.
  ClipDepthOff(Tag* tag, bool disable)
      : place_(disable && tag->Code == TagCode::PlaceObject2 ? static_cast<PlaceObject2Tag*>(tag) : nullptr),
        saved_(place_ ? place_->Flags : 0) {
    if (place_) place_->Flags = static_cast<uint8_t>(place_->Flags & ~kPlaceHasClipDepth);
  }
  ~ClipDepthOff() {
    if (place_) place_->Flags = saved_;
  }
  ClipDepthOff(const ClipDepthOff&) = delete;
  ClipDepthOff& operator=(const ClipDepthOff&) = delete;

 private:
  PlaceObject2Tag* place_;
  uint8_t saved_;
};

void WriteFirstFrame(SwfStream& s, Movie& movie, Dict* dict, int32_t frameNo, const DepthSet& depths,
                     bool disableMasking) {
  // The display list now holds every layer shown at this frame, and layers are then deleted from
  // it.
  movie.GotoFrame(frameNo, dict);
  LayerList& layers = *movie.Layers;
  for (int32_t i = layers.Count; i >= 1; --i) {
    Layer* l = layers.LayerAt(i);
    if (!depths.Has(l->Depth) || PlacesUndefined(*l, *dict)) layers.DeleteObj(i);
  }
  // A script may attach any exported character, whichever frames place it.
  dict->ExportNamesOfDefinedChrsTo(s);
  // With allLayers true, every remaining layer is written, not only the layers this frame touched.
  ExportLayersTo(layers, s, disableMasking, true, dict);
}

void WriteLaterFrame(SwfStream& s, Frame& frame, Dict* dict, const DepthSet& depths, bool disableMasking,
                     bool keepActions) {
  for (int32_t i = 1; i <= frame.Count; ++i) {
    Tag* tag = frame.TagAt(i);
    if (!KeepTag(tag, depths, keepActions) || PlacesUndefined(*tag, *dict)) continue;
    // Both guards last for one tag, so the clip flag and the removal's character are restored
    // before the next tag.
    ClipDepthOff mask(tag, disableMasking);
    UndefinedRemovalUnnamed removal(*tag, *dict);
    // A frame tag is never a character, so it has no export names of its
    // own; the names of the characters it needs come with them.
    tag->ExportWithDependenciesTo(s);
  }
}

}  // namespace

void BuildMovieFromFrames(Flash& target, Flash* source, int32_t fromFrame, int32_t toFrame,
                          const tVisibleDepths* depths, uint8_t scriptMode, bool disableMasking,
                          bool keepActions) {
  // A null source or an empty timeline builds nothing.
  if (!source || source->MovieObj->Count == 0) return;
  Movie& movie = *source->MovieObj;
  Dict* dict = source->DictObj;
  const int32_t n = movie.Count;
  // Example: with n = 10, from 12 and to 0 clamp to 10 and 1, and the swap then gives 1..10.
  fromFrame = std::clamp(fromFrame, 1, n);
  toFrame = std::clamp(toFrame, 1, n);
  if (toFrame < fromFrame) std::swap(fromFrame, toFrame);

  BuildScope scope(dict, scriptMode);
  scope.ShowNothingAfter(movie);

  CopyMovieHeader(target, *dict, *dict->Header->FrameSize);
  // The export marks start clear for this build; the scope restores the earlier marks when it
  // ends.
  dict->ResetExportMarks();
  auto scratch = NewScratchStream(8192);
  InitClipPlaces places(&movie);
  const DepthSet kept(depths);
  for (int32_t f = fromFrame; f <= toFrame; ++f) {
    // A new collection for each frame keeps each frame's InitClips with that frame.
    InitClipCollection initClips;
    places.Enter(movie.FrameAt(f));
    if (f == fromFrame) {
      WriteFirstFrame(*scratch, movie, dict, f, kept, disableMasking);
      // WriteFirstFrame left the display list at fromFrame with layers deleted; it is emptied at
      // once, and later frames use only tags.
      movie.ResetDisplayList();
    } else {
      WriteLaterFrame(*scratch, *movie.FrameAt(f), dict, kept, disableMasking, keepActions);
    }
    // The frame is released before its InitClips are written and the frame is read back.
    places.Release();
    initClips.WriteTo(*scratch, dict);
    ReadBackFrame(*scratch, *target.MovieObj, target.DictObj);
  }
}

void SaveFramesAsSwf(Flash* source, int32_t fromFrame, int32_t toFrame, const tVisibleDepths* depths,
                     const std::string& fileName, uint8_t scriptMode, bool disableMasking, bool overwrite,
                     bool keepActions) {
  auto target = MakeObj<Flash>(nullptr);
  // The file is saved even when nothing was built, which gives a movie with no frames.
  BuildMovieFromFrames(*target, source, fromFrame, toFrame, depths, scriptMode, disableMasking, keepActions);
  target->SaveToFile(fileName, overwrite);
}

}  // namespace quintra
