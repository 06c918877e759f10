#include "builders/build_scope.h"

#include "runtime/bitstream.h"
#include "swf/chars/sprite.h"
#include "swf/chars/video.h"
#include "swf/core/record_header.h"
#include "swf/core/tag.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra {

BuildScope::BuildScope(Dict* source, uint8_t scriptMode)
    : scriptMode_(ScriptExportMode, scriptMode),
      skipVideo_(SkipVideoFrames, SkipVideoFrames),
      outline_(ShapeOutlineMode, ShapeOutlineMode),
      redirect_(RedirectImportAssets, RedirectImportAssets),
      importWritten_(ImportAssetsWritten, ImportAssetsWritten),
      initClips_(InitClipCollector, InitClipCollector),
      source_(source) {
  if (!source_) return;
  chrMarks_.reserve(static_cast<size_t>(source_->ChrList->Count));
  for (int32_t i = 1; i <= source_->ChrList->Count; ++i) chrMarks_.push_back(source_->ChrTag(i)->Exported);
  speMarks_.reserve(static_cast<size_t>(source_->SpeList->Count));
  for (int32_t i = 1; i <= source_->SpeList->Count; ++i) speMarks_.push_back(source_->SpeTag(i)->Exported);
  for (int32_t i = 1; i <= source_->ChrList->Count; ++i)
    if (auto* sprite = dynamic_cast<DefineSpriteTag*>(source_->ChrTag(i))) {
      shown_.emplace_back(sprite->Frames, sprite->Frames->ShownFrame);
    } else if (auto* stream = dynamic_cast<DefineVideoStreamTag*>(source_->ChrTag(i))) {
      VideoState state{stream, stream->CurrentFrame, {}};
      state.FrameMarks.reserve(static_cast<size_t>(stream->Frames->Count));
      for (int32_t f = 1; f <= stream->Frames->Count; ++f) state.FrameMarks.push_back(stream->FrameAt(f)->Exported);
      videos_.push_back(std::move(state));
    }
}

BuildScope::~BuildScope() {
  if (source_) {
    // The lists are not edited by a build; should they have changed, the
    // marks that still have a place get theirs back.
    for (int32_t i = 1; i <= source_->ChrList->Count && static_cast<size_t>(i) <= chrMarks_.size(); ++i)
      source_->ChrTag(i)->Exported = chrMarks_[static_cast<size_t>(i - 1)];
    for (int32_t i = 1; i <= source_->SpeList->Count && static_cast<size_t>(i) <= speMarks_.size(); ++i)
      source_->SpeTag(i)->Exported = speMarks_[static_cast<size_t>(i - 1)];
    source_->Depth = 0;
  }
  for (VideoState& v : videos_) {
    v.Stream->CurrentFrame = v.CurrentFrame;
    for (int32_t f = 1; f <= v.Stream->Frames->Count && static_cast<size_t>(f) <= v.FrameMarks.size(); ++f)
      v.Stream->FrameAt(f)->Exported = v.FrameMarks[static_cast<size_t>(f - 1)];
  }
  for (auto& [movie, frame] : shown_) {
    if (frame == 0) {
      movie->ResetDisplayList();
      continue;
    }
    if (movie->ShownFrame == frame) continue;
    // The frame it showed before is built again; what cannot be is not shown.
    try {
      movie->GotoFrame(frame, source_);
    } catch (...) {
      movie->ResetDisplayList();
    }
  }
}

void BuildScope::ShowNothingAfter(Movie& movie) {
  for (auto& [shown, frame] : shown_) {
    if (shown == &movie) {
      frame = 0;
      return;
    }
  }
  shown_.emplace_back(&movie, 0);
}

ObjPtr<SwfStream> NewScratchStream(int32_t delta) {
  auto s = MakeObj<SwfStream>(nullptr);
  s->SetDelta(delta);
  return s;
}

void CopyMovieHeader(Flash& target, Dict& source, const SwfRect& frameSize) {
  SwfHeader& to = *target.DictObj->Header;
  to.Version = source.Header->Version;
  to.FrameSize->Assign(frameSize);
  to.FrameRate = source.Header->FrameRate;
  if (auto* bkg = static_cast<SetBkgColorTag*>(source.FindSpeTag(TagCode::SetBackgroundColor))) {
    auto copy = MakeObj<SetBkgColorTag>(nullptr);
    copy->Color->Assign(*bkg->Color);
    target.DictObj->AddSpeTag(ObjPtr<Tag>(copy.release()));
  }
}

bool PlacesUndefined(const Layer& layer, Dict& dict) {
  return layer.Has(kPlaceHasCharacter) && (!layer.Chr || !dict.FindChrTag(layer.Chr));
}

bool PlacesUndefined(Tag& tag, Dict& dict) {
  if (tag.Code != TagCode::PlaceObject && tag.Code != TagCode::PlaceObject2) return false;
  auto& place = static_cast<DisplayTag&>(tag);
  if (tag.Code == TagCode::PlaceObject2 && !(static_cast<PlaceObject2Tag&>(tag).Flags & kPlaceHasCharacter))
    return false;
  return !place.PlacedChr || !dict.FindChrTag(place.PlacedChr);
}

UndefinedRemovalUnnamed::UndefinedRemovalUnnamed(Tag& tag, Dict& dict) {
  if (tag.Code != TagCode::RemoveObject) return;
  auto& remove = static_cast<DisplayTag&>(tag);
  if (remove.PlacedID == kNoChrID || (remove.PlacedChr && dict.FindChrTag(remove.PlacedChr))) return;
  remove_ = &remove;
  id_ = remove.PlacedID;
  chr_ = remove.PlacedChr;
  remove.PlacedID = kNoChrID;
  remove.PlacedChr = nullptr;
}

UndefinedRemovalUnnamed::~UndefinedRemovalUnnamed() {
  if (!remove_) return;
  remove_->PlacedID = id_;
  remove_->PlacedChr = chr_;
}

void EmptyScratch(SwfStream& s) {
  s.Size = 0;
  s.Position = 1;
  s.BitMask = 128;
  s.Limit = 0x7FFFFFFF;
}

namespace {

struct EmptyOnExit {
  SwfStream& S;
  ~EmptyOnExit() { EmptyScratch(S); }
};

}  // namespace

void ReadBackInto(SwfStream& scratch, Frame& frame, Dict* dict) {
  EmptyOnExit empty{scratch};
  WriteRecordHeader(scratch, TagCode::ShowFrame, 0);
  scratch.SetPosition(1);
  frame.ImportFrom(scratch, dict, false);
}

Frame* ReadBackFrame(SwfStream& scratch, Movie& target, Dict* dict) {
  Frame* frame = target.AddFrame();
  ReadBackInto(scratch, *frame, dict);
  return frame;
}

}  // namespace quintra
