// Embedded video: the stream (DefineVideoStream), which owns its frames, and
// one frame of video data (VideoFrame).
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/lists.h"
#include "swf/core/tag.h"

namespace quintra {

class VideoDataTag;

class DefineVideoStreamTag : public CharacterTag<DefineVideoStreamTag, GenericTag> {
 public:
  uint16_t NumFrames = 0;
  ObjList* Frames = nullptr;  // VideoDataTags, in the order attached
  int32_t CurrentFrame = 1;   // 1-based
  uint16_t Width = 16, Height = 16;  // pixels

  void Init() override;
  void Clear() override;
  void Done() override;
  // `Body` keeps what follows the four words (flags and codec).
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void GetBounds(SwfRect& rect) override;

  VideoDataTag* FrameAt(int32_t n) const;
  void SetCurrentFrame(int32_t n);
  // A new export run: back to frame 1, no frame written yet.
  void ResetFrames();
  // Every frame unwritten; the current frame stays.
  void ClearFrameMarks();
  // Whether a frame may be marked written: when not, there is nothing to clear
  // or to keep, so a run of builds does not walk a long video once per build.
  bool FramesMarked() const { return framesMarked_; }
  // Sets a frame's mark as it was kept from before a build.
  void SetFrameMark(int32_t n, bool written);
  // 1-based index of the first frame whose number is at least n - 1; 0 when none.
  int32_t FindFrame(int32_t n) const;
  // Writes the frames up to the current one not yet written in this run.
  void ExportFramesTo(SwfStream& s);
  // Writes, in list order, every frame not yet written in this run.
  void ExportUnwrittenFramesTo(SwfStream& s);
  // Takes over a frame read for this stream.
  void AttachFrame(ObjPtr<VideoDataTag> frame);
  // Takes over a frame read before this stream, as the 1-based frame `no`.
  void InsertFrame(ObjPtr<VideoDataTag> frame, int32_t no);

 private:
  // Highest frame number among the first i frames, at i - 1: FindFrame runs
  // once per placement of a stream, and a scan per call made a long video's
  // export quadratic. Rebuilt when the frame count no longer matches.
  mutable std::vector<int32_t> highestNum_;
  bool framesMarked_ = false;

  void MarkFrame(VideoDataTag* frame);
};

class VideoDataTag : public GenericTag {
 public:
  uint16_t StreamID = kNoChrID;  // as read; RelatedChr is the stream
  int32_t FrameNum = 0;          // 0-based, as read

  void Init() override;
  void Clear() override;
  // `Body` keeps what follows the stream ID and the frame number.
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
};

}  // namespace quintra
