#include "builders/build_scope.h"

#include <algorithm>

#include "runtime/bitstream.h"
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
      initClipFrames_(InitClipFrames, InitClipFrames),
      source_(source),
      outerWatch_(Movie::Watch) {
  if (!source_) return;
  // In a run of builds under a mark log the marks set are known: only those
  // are kept, or a library saved symbol by symbol would take time growing
  // with the square of its size.
  logged_ = source_->MarksLogged();
  if (logged_) {
    loggedMarks_ = source_->MarkedTags();
  } else {
    chrMarks_.reserve(static_cast<size_t>(source_->ChrList->Count));
    for (int32_t i = 1; i <= source_->ChrList->Count; ++i) chrMarks_.push_back(source_->ChrTag(i)->Exported);
    speMarks_.reserve(static_cast<size_t>(source_->SpeList->Count));
    for (int32_t i = 1; i <= source_->SpeList->Count; ++i) speMarks_.push_back(source_->SpeTag(i)->Exported);
  }
  watch_.Source = source_;
  Movie::Watch = &watch_;
  for (DefineVideoStreamTag* stream : source_->VideoStreamTags()) {
    VideoState state{stream, stream->CurrentFrame, {}};
    // A stream without a frame written keeps nothing: it goes back to none.
    if (stream->FramesMarked()) {
      state.FrameMarks.reserve(static_cast<size_t>(stream->Frames->Count));
      for (int32_t f = 1; f <= stream->Frames->Count; ++f) state.FrameMarks.push_back(stream->FrameAt(f)->Exported);
    }
    videos_.push_back(std::move(state));
  }
}

BuildScope::~BuildScope() {
  // Putting things back is no change of the build's, nor of an outer one's.
  Movie::Watch = nullptr;
  if (source_) {
    // The lists are not edited by a build; should they have changed, the
    // marks that still have a place get theirs back.
    if (logged_ && source_->MarksLogged()) {
      source_->RestoreMarks(loggedMarks_);
    } else if (logged_) {
      for (int32_t i = 1; i <= source_->ChrList->Count; ++i) source_->ChrTag(i)->Exported = false;
      for (int32_t i = 1; i <= source_->SpeList->Count; ++i) source_->SpeTag(i)->Exported = false;
    }
    for (int32_t i = 1; i <= source_->ChrList->Count && static_cast<size_t>(i) <= chrMarks_.size(); ++i)
      source_->ChrTag(i)->Exported = chrMarks_[static_cast<size_t>(i - 1)];
    for (int32_t i = 1; i <= source_->SpeList->Count && static_cast<size_t>(i) <= speMarks_.size(); ++i)
      source_->SpeTag(i)->Exported = speMarks_[static_cast<size_t>(i - 1)];
    source_->Depth = 0;
  }
  for (VideoState& v : videos_) {
    v.Stream->CurrentFrame = v.CurrentFrame;
    v.Stream->ClearFrameMarks();
    for (int32_t f = 1; f <= v.Stream->Frames->Count && static_cast<size_t>(f) <= v.FrameMarks.size(); ++f)
      if (v.FrameMarks[static_cast<size_t>(f - 1)]) v.Stream->SetFrameMark(f, true);
  }
  // The sprites the build moved, in list order, each back to the frame it
  // showed; those it shows that are to show nothing, emptied.
  std::vector<std::pair<Movie*, int32_t>> moved = std::move(watch_.Before);
  try {
    if (source_ && moved.size() > 1)
      std::stable_sort(moved.begin(), moved.end(), [this](const auto& a, const auto& b) {
        return source_->ChrIndexOf(static_cast<Tag*>(a.first->Parent)) <
               source_->ChrIndexOf(static_cast<Tag*>(b.first->Parent));
      });
  } catch (...) {
  }
  const auto showsNothing = [this](const Movie* movie) {
    return std::find(nothingAfter_.begin(), nothingAfter_.end(), movie) != nothingAfter_.end();
  };
  for (auto& [movie, frame] : moved) ShowAgain(*movie, showsNothing(movie) ? 0 : frame);
  for (Movie* movie : nothingAfter_)
    if (!watch_.Noted.count(movie)) ShowAgain(*movie, 0);
  Movie::Watch = outerWatch_;
}

void BuildScope::ShowAgain(Movie& movie, int32_t frame) {
  if (frame == 0) {
    // Most sprites of a library showed nothing and still show nothing.
    if (movie.ShownFrame != 0 || !movie.Layers->IsCleared()) movie.ResetDisplayList();
    return;
  }
  if (movie.ShownFrame == frame) return;
  // The frame it showed before is built again; what cannot be is not shown.
  try {
    movie.GotoFrame(frame, source_);
  } catch (...) {
    movie.ResetDisplayList();
  }
}

void BuildScope::ShowNothingAfter(Movie& movie) {
  if (std::find(nothingAfter_.begin(), nothingAfter_.end(), &movie) == nothingAfter_.end())
    nothingAfter_.push_back(&movie);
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

void EmptyScratch(SwfStream& s) { s.Empty(); }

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
