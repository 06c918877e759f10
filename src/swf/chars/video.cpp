/*
 * Embedded video: a stream tag parses its four words and keeps the rest of its body raw, and owns
 * the VideoDataTags read for it in Frames. Frame export is driven by CurrentFrame: FindFrame
 * binary-searches a cached running maximum of frame numbers, and each frame carries an Exported
 * mark so that an export run writes it once. framesMarked_ records whether any mark is set, so
 * ClearFrameMarks can skip the walk over the frames when none is.
 */
#include "swf/chars/video.h"

#include <algorithm>

#include "runtime/errors.h"
#include "runtime/options.h"
#include "swf/core/switches.h"
#include "swf/chars/raw_chr.h"

namespace quintra {

namespace {

// Without key frames at 0, the frames before a shown one that a player needs
// to build it are at most this many.
constexpr int32_t kFramesBeforeShown = 47;

// The rest of a body after what was parsed, kept raw in `body`.
void KeepRest(SwfStream& s, SwfStream& body) {
  // Copies every byte left after the parsed fields into `body`, replacing what it held.
  const int32_t rest = s.Remaining();
  body.Clear();
  body.SetCapacity(rest);
  body.CopyFrom(s, rest);
}

}  // namespace

// ---- DefineVideoStreamTag ----

void DefineVideoStreamTag::Init() {
  GenericTag::Init();
  Code = TagCode::DefineVideoStream;
  Frames = NewObj<ObjList>(this);
}

void DefineVideoStreamTag::Clear() {
  GenericTag::Clear();
  NumFrames = 0;
  Frames->Clear();
  // Emptied with the frames so FindFrame rebuilds its cache.
  highestNum_.clear();
  CurrentFrame = 1;
  Width = 16;
  Height = 16;
}

void DefineVideoStreamTag::Done() {
  FreeObj(Frames, this);
  GenericTag::Done();
}

void DefineVideoStreamTag::ImportBodyFrom(SwfStream& s, int32_t) {
  ChrID = s.ReadWord();
  NumFrames = s.ReadWord();
  Width = s.ReadWord();
  Height = s.ReadWord();
  KeepRest(s, *Body);
}

void DefineVideoStreamTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(ChrID);
  // A frame count of 0 is written as 1.
  s.WriteWord(NumFrames == 0 ? 1 : NumFrames);
  s.WriteWord(Width);
  s.WriteWord(Height);
  GenericTag::ExportBodyTo(s);
}

void DefineVideoStreamTag::GetBounds(SwfRect& rect) {
  rect.Xmin = 0;
  rect.Ymin = 0;
  // Pixels to twips: a width of 16 gives 320.
  rect.Xmax = Width * 20;
  rect.Ymax = Height * 20;
}

VideoDataTag* DefineVideoStreamTag::FrameAt(int32_t n) const { return Frames->Get<VideoDataTag>(n); }

// Frames are 1-based, so anything below 1 becomes 1.
void DefineVideoStreamTag::SetCurrentFrame(int32_t n) { CurrentFrame = std::max(n, 1); }

void DefineVideoStreamTag::ResetFrames() {
  CurrentFrame = 1;
  ClearFrameMarks();
}

void DefineVideoStreamTag::ClearFrameMarks() {
  // Nothing was marked since the last clear, so the walk is skipped.
  if (!framesMarked_) return;
  for (int32_t i = 1; i <= Frames->Count; ++i) FrameAt(i)->Exported = 0;
  framesMarked_ = false;
}

void DefineVideoStreamTag::MarkFrame(VideoDataTag* frame) {
  frame->Exported = 1;
  framesMarked_ = true;
}

void DefineVideoStreamTag::SetFrameMark(int32_t n, bool written) {
  VideoDataTag* frame = FrameAt(n);
  if (written)
    MarkFrame(frame);
  else
    frame->Exported = 0;
}

// The running maximum never decreases, which is what lets lower_bound search it. Example: frame
// numbers 0, 2, 1, 5 give 0, 2, 2, 5; n = 3 wants 2 and returns 2; n = 1 wants 0 and returns 1; n
// = 7 wants 6 and returns 0.
int32_t DefineVideoStreamTag::FindFrame(int32_t n) const {
  const auto count = static_cast<size_t>(std::max(Frames->Count, 0));
  // A changed frame count triggers the rebuild; AttachFrame relies on this, InsertFrame clears the
  // cache itself.
  if (highestNum_.size() != count) {
    highestNum_.clear();
    highestNum_.reserve(count);
    for (int32_t i = 1; i <= Frames->Count; ++i) {
      const int32_t num = FrameAt(i)->FrameNum;
      highestNum_.push_back(highestNum_.empty() ? num : std::max(highestNum_.back(), num));
    }
  }
  // The first frame numbered at least n - 1 is where the running highest
  // number first reaches it.
  const int64_t wanted = int64_t{n} - 1;
  const auto it = std::lower_bound(highestNum_.begin(), highestNum_.end(), wanted,
                                   [](int32_t have, int64_t want) { return have < want; });
  return it == highestNum_.end() ? 0 : static_cast<int32_t>(it - highestNum_.begin()) + 1;
}

void DefineVideoStreamTag::ExportFramesTo(SwfStream& s) {
  if (SkipVideoFrames) return;
  const int32_t last = FindFrame(CurrentFrame);
  if (last == 0) return;
  // Example: without support for key frames at 0, a last frame of 100 starts the writing at 53; a
  // last frame of 30 starts it at 1.
  const int32_t first = Support0KeyFrame ? 1 : std::max(last - kFramesBeforeShown, 1);
  for (int32_t i = first; i <= last; ++i) {
    VideoDataTag* frame = FrameAt(i);
    // Frames written earlier in this run are skipped, so a later placement writes only the frames
    // it adds.
    if (frame->Exported) continue;
    MarkFrame(frame);
    frame->ExportTo(s);
  }
}

void DefineVideoStreamTag::ExportUnwrittenFramesTo(SwfStream& s) {
  if (SkipVideoFrames) return;
  for (int32_t i = 1; i <= Frames->Count; ++i) {
    VideoDataTag* frame = FrameAt(i);
    if (frame->Exported) continue;
    MarkFrame(frame);
    frame->ExportTo(s);
  }
}

void DefineVideoStreamTag::AttachFrame(ObjPtr<VideoDataTag> frame) { Frames->AddObj(std::move(frame)); }

void DefineVideoStreamTag::InsertFrame(ObjPtr<VideoDataTag> frame, int32_t no) {
  // The list takes the raw pointer, so the ObjPtr lets go of it afterwards; the cache is cleared
  // as the order has changed.
  Frames->InsertObj(frame.get(), no);
  frame.release();
  highestNum_.clear();
}

// ---- VideoDataTag ----

void VideoDataTag::Init() {
  GenericTag::Init();
  Code = TagCode::VideoFrame;
}

void VideoDataTag::Clear() {
  GenericTag::Clear();
  StreamID = kNoChrID;
  FrameNum = 0;
}

void VideoDataTag::ImportBodyFrom(SwfStream& s, int32_t) {
  StreamID = s.ReadWord();
  // Kept as the stream's ID, as every special tag of a character does.
  ChrID = StreamID;
  // Without a dictionary the frame is left with no stream.
  RelatedChr = DictRef ? DictRef->GetChr(StreamID) : nullptr;
  FrameNum = s.ReadWord();
  KeepRest(s, *Body);
}

void VideoDataTag::ExportBodyTo(SwfStream& s) {
  // The stream's ID is written through RefChrID, with the ID read and the message passed along.
  s.WriteWord(RefChrID(DictRef, RelatedChr, StreamID, "VideoDataTag.ExportBodyTo:recovering VideoID"));
  // Only the low 16 bits of the frame number are written.
  s.WriteWord(static_cast<uint16_t>(FrameNum));
  GenericTag::ExportBodyTo(s);
}

void VideoDataTag::ExportDependenciesTo(SwfStream& s) {
  // A frame left in the dictionary (its stream was not found) still comes
  // after the stream when that is written.
  if (DictRef && RelatedChr) DictRef->ExportVirtualTagTo(RelatedChr, s);
}

}  // namespace quintra
