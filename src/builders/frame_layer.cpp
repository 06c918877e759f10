/*
 * Writes one frame of a timeline, or one layer, as the only frame of a new movie, and saves that
 * movie to a file. Both builds run inside a BuildScope on the source dictionary: they copy the
 * header, reset the export marks, write tags into a scratch stream and read them back as the
 * target's frame. BuildFrameMovie first sets the stage, then moves the timeline to the frame and
 * writes the display list it shows there.
 */
#include "builders/frame_layer.h"

#include "builders/build_scope.h"
#include "runtime/bitstream.h"
#include "swf/core/tag.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra {

void BuildFrameMovie(Flash& target, Frame* frame, BaseObj* owner, bool disableMasking, uint8_t scriptMode,
                     bool allLayers) {
  if (!frame || !owner) return;
  auto* movie = dynamic_cast<Movie*>(frame->Parent);
  // The frame must sit on a Movie whose parent is the owner itself; otherwise nothing is built.
  if (!movie || movie->Parent != owner) return;
  Dict* dict = nullptr;
  const bool isFlash = owner->ObjID == kFlash;
  if (isFlash) {
    dict = static_cast<Flash*>(owner)->DictObj;
  } else if (auto* sprite = dynamic_cast<Tag*>(owner); sprite && sprite->Code == TagCode::DefineSprite) {
    // A sprite's tag gives the dictionary it refers to.
    dict = Dict::Of(sprite->DictRef);
  }
  if (!dict) return;
  const int32_t frameNo = frame->GetFrameNo();
  if (frameNo < 1) return;

  BuildScope scope(dict, scriptMode);
  // The timeline is moved to the frame below; the scope empties its display list when the build
  // ends.
  scope.ShowNothingAfter(*movie);
  // The stage first: a sprite's bounds replay its whole timeline, which would
  // leave its display list at another frame.
  auto stage = MakeObj<SwfRect>(nullptr);
  if (isFlash)
    stage->Assign(*dict->Header->FrameSize);
  else
    movie->GetBounds(*stage, dict);
  movie->GotoFrame(frameNo, dict);
  CopyMovieHeader(target, *dict, *stage);

  dict->ResetExportMarks();
  auto scratch = NewScratchStream(8192);
  InitClipCollection initClips;
  dict->ExportNamesOfDefinedChrsTo(*scratch);
  LayerList& layers = *movie->Layers;
  // Counting down keeps the indices of the layers not yet checked valid while layers are deleted.
  for (int32_t i = layers.Count; i >= 1; --i)
    if (PlacesUndefined(*layers.LayerAt(i), *dict)) layers.DeleteObj(i);
  ExportLayersTo(layers, *scratch, disableMasking, allLayers, dict);
  // The InitClips are written after the layers, before ShowFrame closes the frame.
  initClips.WriteTo(*scratch, dict);
  ReadBackFrame(*scratch, *target.MovieObj, target.DictObj);
}

void SaveFrameAsSwf(Frame* frame, BaseObj* owner, const std::string& fileName, bool disableMasking,
                    uint8_t scriptMode, bool allLayers, bool overwrite) {
  auto target = MakeObj<Flash>(nullptr);
  // The file is saved even when the build returned early, which gives a movie with no frames.
  BuildFrameMovie(*target, frame, owner, disableMasking, scriptMode, allLayers);
  target->SaveToFile(fileName, overwrite);
}

void BuildLayerMovie(Flash& target, Layer* layer, Dict* dict, const SwfRect* bounds, bool disableMasking,
                     uint8_t scriptMode) {
  if (!layer || !dict || !bounds) return;
  BuildScope scope(dict, scriptMode);
  CopyMovieHeader(target, *dict, *bounds);
  dict->ResetExportMarks();
  auto scratch = NewScratchStream(8192);
  // A layer placing a character the dictionary lacks gives an empty frame rather than a reference
  // to an undefined character.
  if (!PlacesUndefined(*layer, *dict)) layer->ExportAsPo2Tag(*scratch, disableMasking, dict);
  ReadBackFrame(*scratch, *target.MovieObj, target.DictObj);
}

void SaveLayerAsSwf(Layer* layer, Dict* dict, const SwfRect* bounds, const std::string& fileName,
                    bool disableMasking, uint8_t scriptMode, bool overwrite) {
  auto target = MakeObj<Flash>(nullptr);
  BuildLayerMovie(*target, layer, dict, bounds, disableMasking, scriptMode);
  target->SaveToFile(fileName, overwrite);
}

}  // namespace quintra
