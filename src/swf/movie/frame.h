// Frames and timelines: how the tag stream is cut into frames and written back.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "runtime/bitstream.h"
#include "runtime/lists.h"
#include "runtime/switch_scope.h"
#include "swf/core/records.h"
#include "swf/core/switches.h"

namespace quintra {

class Tag;
class Dict;
class LayerList;

// The tags of one frame that are neither characters nor special tags, in file
// order. ShowFrame and End are not kept.
class Frame : public ObjList {
 public:
  // Position in the owning movie as last set by it; checked before use.
  mutable int32_t FrameNoHint = 0;

  void Init() override;

  Tag* TagAt(int32_t n) const;

  void ImportFrom(SwfStream& s, Dict* dict, bool endAllowed);
  // With `unshownVideo`, the video frames of the streams written that no
  // placement has shown come last, before the ShowFrame.
  void ExportTo(SwfStream& s, Dict* dict, bool unshownVideo = false);
  void ExportPlainTo(SwfStream& s);
  void ExportDependenciesTo(SwfStream& s);

  // 1-based position in the owning Movie, 0 when not owned by a Movie.
  int32_t GetFrameNo() const;
  std::string GetLabelText() const;
  // 1: DoAction; 2: PlaceObject2 with clip actions.
  uint8_t GetScriptFlags() const;
  // 1: StartSound; 2: SoundStreamHead(2); 4: SoundStreamBlock.
  uint8_t GetSoundFlags() const;
  // Hands a VideoFrame to its video stream, which then owns it; false (and
  // `tag` still held) when the dictionary has no such stream.
  bool AttachVideoFrame(ObjPtr<Tag>& tag, Dict* dict);
  // Split a record of several assets into one tag per asset; true when the
  // record was consumed.
  bool SeperateImportAssets(SwfStream& s, Dict* dict);
  bool SeperateExportAssets(SwfStream& s, Dict* dict);

 private:
  // A tag whose body gave it a character ID goes to the dictionary, any other
  // to this frame.
  void FileChrOrFrameTag(ObjPtr<Tag> tag, Dict* dict);
};

// Writes the display list as the tags of one frame: every layer (`all`) or
// those the frame last replayed changed, each as a PlaceObject2, with that
// frame's scripts among them where they stood in it, then its labels. Where
// a tag stood is the frame's to say, so the timeline writes the list.
void ExportLayersTo(LayerList& layers, SwfStream& s, bool disableMasking, bool all, Dict* dict);

// While it lives, the InitClip tags of the sprites written are collected
// rather than written at once (an outer collection waits meanwhile), so that
// WriteTo writes them after the frame's other tags, in the order of the
// dictionary's special list, which is the order they run in.
class InitClipCollection {
 public:
  InitClipCollection();
  InitClipCollection(const InitClipCollection&) = delete;
  InitClipCollection& operator=(const InitClipCollection&) = delete;
  // Each collected tag of `dict` once (any tag when `dict` is nil).
  void WriteTo(SwfStream& s, Dict* dict);

 private:
  ObjPtr<PtrList> list_;
  SwitchScope<PtrList*> collecting_;
};

// While it lives, the InitClip tags that stood in a frame of `timeline` are
// written in that frame, so their code runs when it ran: a sprite written
// before its InitClip's frame (its export names go before the first frame)
// leaves the InitClip waiting for that frame. One written in or after it
// follows the sprite as ever. Those of the first frame also keep their order
// there: the export names bring their sprites in an order of their own, so
// an InitClip met before those that stood ahead of it waits for them.
class InitClipPlaces {
 public:
  explicit InitClipPlaces(const ObjList* timeline) : timeline_(timeline), scope_(InitClipFrames, this) {}
  InitClipPlaces(const InitClipPlaces&) = delete;
  InitClipPlaces& operator=(const InitClipPlaces&) = delete;
  // The frame of the timeline written now; nil before the first.
  void Enter(const Frame* frame);
  const ObjList* Timeline() const { return timeline_; }
  // True when `tag` is kept for later: it stood in a later frame than the one
  // written now, or in the first frame behind InitClips not written yet
  // (marked written meanwhile).
  bool Defers(Tag* tag);
  // Once `tag` is written, the InitClips of the first frame that waited for
  // their turn behind it follow it.
  void WriteFollowers(Tag* tag, SwfStream& s);
  // Hands the InitClips kept for the frame written now to the frame's
  // collection.
  void Release();

 private:
  enum class Turn : uint8_t { Ahead, Waiting, Written };
  // Before the first frame, written at once (no collection sorts them).
  bool WaitsForItsTurn(Tag* tag, const Frame* home);
  void SkipWritten();

  const ObjList* timeline_;
  const Frame* current_ = nullptr;
  std::unordered_map<const Frame*, std::vector<Tag*>> waiting_;
  // The first frame's InitClips that have a sprite to follow, in list order,
  // noted at the first one met; `next_` is the first not written.
  bool noted_ = false;
  std::vector<Tag*> firstFrame_;
  std::vector<Turn> turns_;
  std::unordered_map<const Tag*, size_t> turnOf_;
  size_t next_ = 0;
  SwitchScope<InitClipPlaces*> scope_;
};

// A timeline: its frames and the display list of the frame shown.
class Movie : public ObjList {
 public:
  LayerList* Layers = nullptr;  // owned: the display list after ShownFrame
  int32_t ShownFrame = 0;       // 0: the display list shows nothing
  bool BoundsValid = false;
  SwfRect* Bounds = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;

  Frame* FrameAt(int32_t n) const;
  Frame* AddFrame();

  void ImportFrom(SwfStream& s, Dict* dict, int32_t declaredCount);
  // A whole movie's timeline (`wholeMovie`) keeps every video frame of the
  // streams it writes: those no placement shows end its last frame.
  void ExportTo(SwfStream& s, Dict* dict, bool wholeMovie = false);
  void ExportPlainTo(SwfStream& s);
  void ExportDependenciesTo(SwfStream& s);
  // Links the references of every frame's tags that found no character when
  // they were read.
  void ResolveReferences();
  uint8_t GetScriptFlags() const;
  // Frees the frames beyond `count`; tags of the dictionary that were read in
  // them forget their frame.
  void TruncateFrames(int32_t count, Dict* dict);

  // Brings the display list to frame `n` (clamped to the frames there are),
  // replaying from the shown frame onwards, or from frame 1 when going back.
  void GotoFrame(int32_t n, Dict* dict);
  void ResetDisplayList();

  // While a builder runs, each sprite timeline of its source notes the frame
  // it showed before its display list first changes, so that the builder puts
  // back those few instead of looking at every sprite of the movie.
  struct ShownLog {
    const Dict* Source = nullptr;
    std::vector<std::pair<Movie*, int32_t>> Before;
    std::unordered_set<const Movie*> Noted;
  };
  static ShownLog* Watch;

  // Video streams placed with a ratio show the frame it names.
  void UpdateVideoLayers(Dict* dict);
  // The main timeline's frame rectangle; for a sprite the union of its
  // display list over all frames, computed once. A sprite whose bounds lead
  // back to itself counts as one pixel square there.
  void GetBounds(SwfRect& rect, Dict* dict);

 private:
  // Writes every frame with `writeFrame`, then the End tag (also when a frame
  // fails), inside a busy session.
  template <class WriteFrame>
  void ExportFrames(SwfStream& s, WriteFrame&& writeFrame);
  void NoteShown();
};

}  // namespace quintra
