// What every movie builder changes in the process and in its source for the
// length of one build, and puts back when the build ends, whether it returns
// or raises: the script writing mode (set to the build's), every other switch
// of the model, the source dictionary's export marks (its video frames'
// too), the frame each of its sprites shows (a sprite's bounds replay its
// timeline) and the frame each of its video streams is at.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "actions/act_script.h"
#include "swf/core/switches.h"
#include "swf/movie/frame.h"

namespace quintra {

class DefineVideoStreamTag;
class Dict;
class DisplayTag;
class Flash;
class Frame;
class Layer;
class SwfRect;
class Movie;
class SwfStream;
class Tag;

class BuildScope {
 public:
  BuildScope(Dict* source, uint8_t scriptMode);
  ~BuildScope();
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

  // `movie`, whose frames the build shows, shows nothing when the build ends.
  void ShowNothingAfter(Movie& movie);

 private:
  void ShowAgain(Movie& movie, int32_t frame);

  SwitchScope<uint8_t> scriptMode_;
  SwitchScope<bool> skipVideo_;
  SwitchScope<bool> outline_;
  SwitchScope<bool> redirect_;
  SwitchScope<bool> importWritten_;
  SwitchScope<PtrList*> initClips_;
  SwitchScope<InitClipPlaces*> initClipFrames_;
  Dict* source_;
  std::vector<bool> chrMarks_, speMarks_;
  bool logged_ = false;
  std::vector<Tag*> loggedMarks_;
  // The movies the build shows that are to show nothing when it ends.
  std::vector<Movie*> nothingAfter_;
  Movie::ShownLog watch_;
  Movie::ShownLog* outerWatch_ = nullptr;
  struct VideoState {
    DefineVideoStreamTag* Stream;
    int32_t CurrentFrame;
    std::vector<bool> FrameMarks;
  };
  std::vector<VideoState> videos_;
};

// The scratch stream every builder writes a frame into before reading it back.
ObjPtr<SwfStream> NewScratchStream(int32_t delta);

// Closes what `scratch` holds with ShowFrame and reads it back as a new last
// frame of `target`, with `dict`; `scratch` is emptied for the next frame.
Frame* ReadBackFrame(SwfStream& scratch, Movie& target, Dict* dict);
// The same into `frame`, after the tags it holds.
void ReadBackInto(SwfStream& scratch, Frame& frame, Dict* dict);
// Empties a scratch stream and keeps its memory for the next use.
void EmptyScratch(SwfStream& s);

// The new movie's header: the source's version and frame rate, `frameSize`,
// and a background colour of its own when the source has one.
void CopyMovieHeader(Flash& target, Dict& source, const SwfRect& frameSize);

// A layer, or a PlaceObject or PlaceObject2 tag, that places a character its
// dictionary does not hold: written, it would reference a character the new
// movie never defines.
bool PlacesUndefined(const Layer& layer, Dict& dict);
bool PlacesUndefined(Tag& tag, Dict& dict);

// For its lifetime, a RemoveObject tag naming a character `dict` does not
// hold names none: the depth alone says what goes. The tag is put back after.
class UndefinedRemovalUnnamed {
 public:
  UndefinedRemovalUnnamed(Tag& tag, Dict& dict);
  ~UndefinedRemovalUnnamed();
  UndefinedRemovalUnnamed(const UndefinedRemovalUnnamed&) = delete;
  UndefinedRemovalUnnamed& operator=(const UndefinedRemovalUnnamed&) = delete;

 private:
  DisplayTag* remove_ = nullptr;
  uint16_t id_ = 0;
  Tag* chr_ = nullptr;
};

}  // namespace quintra
