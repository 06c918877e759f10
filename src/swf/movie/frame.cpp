#include "swf/movie/frame.h"

#include <algorithm>
#include <exception>
#include <unordered_set>
#include <vector>

#include "runtime/errors.h"
#include "swf/chars/video.h"
#include "swf/movie/dict.h"
#include "swf/core/record_header.h"
#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/core/tag_table.h"
#include "swf/core/bounds_guard.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/flash.h"

namespace quintra {

namespace {

constexpr int32_t kMaxFrames = 65535;

// Position just after the record that starts at `start`, kept within the
// readable data and at least past its header, so that reading after a damaged
// record always moves forward.
int32_t RecordEndWithin(const SwfStream& s, int32_t start) {
  const int64_t dataEnd = static_cast<int64_t>(s.ReadEnd()) + 1;
  const size_t readable = start < dataEnd ? static_cast<size_t>(dataEnd - start) : 0;
  const RecordHeader h = ReadRecordHeader(s.Data + start - 1, readable);
  const int64_t end = h.Whole ? start + h.RecordSize() : dataEnd;
  return static_cast<int32_t>(end > dataEnd ? dataEnd : end);
}

// One asset of a multi-asset record.
struct Asset {
  uint16_t ID;
  std::string Name;
};

// Reads without raising: a record that does not hold what its count says is
// read as one tag, with a warning rather than critical errors in the log.
bool TakeWord(SwfStream& s, uint16_t& v) {
  if (s.Remaining() < 2) return false;
  v = s.ReadWord();
  return true;
}

bool TakeString(SwfStream& s, std::string& v) {
  const int32_t end = s.ReadEnd();
  for (int32_t p = s.Position; p <= end; ++p) {
    if (s.Data[p - 1] == 0) {
      v.assign(reinterpret_cast<const char*>(s.Data + s.Position - 1), static_cast<size_t>(p - s.Position));
      s.SetPosition(p + 1);
      return true;
    }
  }
  return false;
}

enum class Split { NotSplit, Split, Mismatch };

// Reads the header and assets of an ImportAssets (with its URL) or ExportAssets
// record announcing two or more assets: every whole asset the body holds is
// taken and the stream left after the record. Mismatch when they do not fill
// the body exactly (fewer than announced, or bytes after them).
Split ReadAssets(SwfStream& s, bool withUrl, std::string& url, std::vector<Asset>& assets) {
  const int32_t start = s.Position;
  if (s.Remaining() < 2) return Split::NotSplit;
  const RecordHeader h = PeekRecordHeader(s);
  if (!h.BodyWithin) return Split::NotSplit;
  const int64_t length = h.Length;
  s.SetPosition(start + h.Size);
  int32_t end;
  Split result = Split::Split;
  {
    StreamView view(s, length);
    end = view.End();
    uint16_t count = 0;
    if ((withUrl && !TakeString(s, url)) || !TakeWord(s, count) || count < 2) {
      result = Split::NotSplit;
    } else {
      assets.reserve(count <= length / 3 ? count : 0);
      for (uint32_t i = 0; i < count && result == Split::Split; ++i) {
        Asset a;
        if (!TakeWord(s, a.ID) || !TakeString(s, a.Name))
          result = Split::Mismatch;
        else
          assets.push_back(std::move(a));
      }
      if (result == Split::Split && s.Position != end) result = Split::Mismatch;
      if (assets.empty()) result = Split::NotSplit;
    }
  }
  if (result == Split::NotSplit)
    s.SetPosition(start);
  else
    s.SetPosition(end);
  return result;
}

// True when the record was split. Kept as one tag, a record whose assets do
// not fill it would be written with its first asset only; split, every asset
// it holds is kept, and the mismatch is warned about.
bool SplitAssets(SwfStream& s, bool withUrl, const char* who, std::string& url, std::vector<Asset>& assets) {
  const Split split = ReadAssets(s, withUrl, url, assets);
  if (split == Split::Mismatch) Warning(std::string(who) + ":Asset count does not match tag length");
  return split != Split::NotSplit;
}

// End and ShowFrame carry no body: one that declares a body hides the bytes
// that follow from the reader, so the user is told why a record seems missing.
void WarnControlBody(const Tag& tag) {
  const auto* generic = dynamic_cast<const GenericTag*>(&tag);
  if (!generic || !generic->Body || generic->Body->Size <= 0) return;
  Warning("Frame.ImportFrom:" + GetTagName(tag.Code) + " tag with a body, " + std::to_string(generic->Body->Size) +
          " bytes skipped");
}

}  // namespace

// ---- Frame ----

void Frame::Init() {
  ObjList::Init();
  ObjID = kFrame;
  SetDelta(64);
}

Tag* Frame::TagAt(int32_t n) const { return Get<Tag>(n); }

void Frame::ImportFrom(SwfStream& s, Dict* dict, bool endAllowed) {
  for (;;) {
    const int32_t start = s.Position;
    const RecordHeader header = PeekRecordHeader(s);
    const TagCode code = header.Code;
    if (code == TagCode::End && s.Remaining() == 2) return;
    // A ShowFrame without a body, the commonest record of a long timeline,
    // ends the frame as its tag would, without a tag made only to be freed.
    if (code == TagCode::ShowFrame && header.Whole && header.Length == 0) {
      s.SetPosition(start + header.Size);
      return;
    }
    if (code == TagCode::ImportAssets && SeperateImportAssets(s, dict)) continue;
    if (code == TagCode::ExportAssets && SeperateExportAssets(s, dict)) continue;

    ObjPtr<Tag> tag(NewTag(code, this));
    tag->FrameRef = this;
    const Dict::ReadMark mark = dict ? dict->MarkRead() : Dict::ReadMark{};
    const size_t logged = ErrorLog.size();
    try {
      tag->ImportFrom(s, dict);
      if (dict && ErrorLog.size() != logged) dict->NoteNoisyRead(tag.get());
    } catch (...) {
      // What the tag held in the dictionary goes with it, however its reading ended.
      if (dict) dict->DropReadSince(mark, tag.get());
      tag.reset();
      if (!IsDamage(std::current_exception())) throw;
      AskContinue("Frame.ImportFrom:Error importing tag");
      const int32_t next = RecordEndWithin(s, start);
      if (s.Position < next) s.SetPosition(next);
      continue;
    }

    switch (FilingOf(tag->Code)) {
      case TagFiling::Control: {
        const bool frameEnds = tag->Code == TagCode::ShowFrame;
        if (frameEnds || !endAllowed) WarnControlBody(*tag);
        tag.reset();
        if (frameEnds) return;
        if (endAllowed) {
          s.SetPosition(start);
          return;
        }
        Warning("Frame.ImportFrom:Unexpected EndTag found");
        break;
      }
      case TagFiling::Special:
      case TagFiling::Related:
        dict->AddSpeTag(std::move(tag));
        break;
      case TagFiling::StreamFrame:
        if (!AttachVideoFrame(tag, dict)) dict->AddSpeTag(std::move(tag));
        break;
      case TagFiling::Character:
      case TagFiling::Frame:
        FileChrOrFrameTag(std::move(tag), dict);
        break;
    }
  }
}

bool Frame::SeperateImportAssets(SwfStream& s, Dict* dict) {
  std::string url;
  std::vector<Asset> assets;
  if (!SplitAssets(s, true, "Frame.SeperateImportAssets", url, assets)) return false;
  for (Asset& a : assets) {
    ObjPtr<ImportAssetsTag> tag(static_cast<ImportAssetsTag*>(NewTag(TagCode::ImportAssets, this)));
    tag->FrameRef = this;
    tag->DictRef = dict;
    tag->URL = url;
    tag->Count = 1;
    tag->ChrID = a.ID;
    tag->Name = std::move(a.Name);
    FileChrOrFrameTag(std::move(tag), dict);
  }
  return true;
}

bool Frame::SeperateExportAssets(SwfStream& s, Dict* dict) {
  std::string url;
  std::vector<Asset> assets;
  if (!SplitAssets(s, false, "Frame.SeperateExportAssets", url, assets)) return false;
  for (Asset& a : assets) {
    ObjPtr<ExportAssetsTag> tag(static_cast<ExportAssetsTag*>(NewTag(TagCode::ExportAssets, this)));
    tag->FrameRef = this;
    tag->DictRef = dict;
    tag->Count = 1;
    tag->ExportedID = a.ID;
    tag->RelatedChr = dict->GetChr(a.ID);
    tag->Name = std::move(a.Name);
    dict->AddSpeTag(std::move(tag));
  }
  return true;
}

void Frame::ExportTo(SwfStream& s, Dict* dict, bool unshownVideo) {
  // A sprite's frames written inside this one collect into their own list.
  InitClipCollection initClips;
  InitClipPlaces* places = InitClipFrames && InitClipFrames->Timeline() == Parent ? InitClipFrames : nullptr;
  if (places) places->Enter(this);
  for (int32_t i = 1; i <= Count; ++i) TagAt(i)->ExportWithDependenciesTo(s);
  if (places) places->Release();
  initClips.WriteTo(s, dict);
  if (unshownVideo && dict) dict->ExportUnshownVideoFramesTo(s);
  WriteRecordHeader(s, TagCode::ShowFrame, 0);
}

void Frame::ExportPlainTo(SwfStream& s) {
  for (int32_t i = 1; i <= Count; ++i) TagAt(i)->ExportTo(s);
  WriteRecordHeader(s, TagCode::ShowFrame, 0);
}

void Frame::ExportDependenciesTo(SwfStream& s) {
  for (int32_t i = 1; i <= Count; ++i) TagAt(i)->ExportDependenciesTo(s);
}

int32_t Frame::GetFrameNo() const {
  if (!Parent || Parent->ObjID != kMovie) return 0;
  const auto* movie = static_cast<const Movie*>(Parent);
  if (FrameNoHint >= 1 && FrameNoHint <= movie->Count && movie->Items[FrameNoHint - 1] == this) return FrameNoHint;
  // The frames moved: number them all again at once.
  for (int32_t i = 1; i <= movie->Count; ++i)
    if (movie->Items[i - 1] && movie->Items[i - 1]->ObjID == kFrame)
      static_cast<Frame*>(movie->Items[i - 1])->FrameNoHint = i;
  return FrameNoHint >= 1 && FrameNoHint <= movie->Count && movie->Items[FrameNoHint - 1] == this ? FrameNoHint : 0;
}

std::string Frame::GetLabelText() const {
  std::string out;
  bool first = true;
  for (int32_t i = 1; i <= Count; ++i) {
    Tag* t = TagAt(i);
    if (t->Code != TagCode::FrameLabel) continue;  // before the cast: most tags are no label
    auto* label = dynamic_cast<FrameLabelTag*>(t);
    if (!label) continue;
    if (!first) out += ", ";
    out += label->Name;
    first = false;
  }
  return out;
}

uint8_t Frame::GetScriptFlags() const {
  uint8_t flags = 0;
  for (int32_t i = 1; i <= Count && flags != 3; ++i) {
    Tag* t = TagAt(i);
    if (t->Code == TagCode::DoAction) {
      flags |= 1;
    } else if (t->Code == TagCode::PlaceObject2) {
      auto* place = dynamic_cast<PlaceObject2Tag*>(t);
      if (place && place->Flags > 127) flags |= 2;
    }
  }
  return flags;
}

uint8_t Frame::GetSoundFlags() const {
  uint8_t flags = 0;
  for (int32_t i = 1; i <= Count && flags != 7; ++i) {
    switch (TagAt(i)->Code) {
      case TagCode::StartSound:
        flags |= 1;
        break;
      case TagCode::SoundStreamHead:
      case TagCode::SoundStreamHead2:
        flags |= 2;
        break;
      case TagCode::SoundStreamBlock:
        flags |= 4;
        break;
      default:
        break;
    }
  }
  return flags;
}

bool Frame::AttachVideoFrame(ObjPtr<Tag>& tag, Dict* dict) {
  auto* frame = dynamic_cast<VideoDataTag*>(tag.get());
  if (!frame || !dict || !frame->RelatedChr) return false;
  auto* stream = dynamic_cast<DefineVideoStreamTag*>(dict->FindChrTag(frame->RelatedChr));
  if (!stream) return false;
  tag.release();
  stream->AttachFrame(ObjPtr<VideoDataTag>(frame));
  return true;
}

void Frame::FileChrOrFrameTag(ObjPtr<Tag> tag, Dict* dict) {
  if (tag->ChrID != kNoChrID)
    dict->AddChrTag(std::move(tag));
  else
    AddObj(std::move(tag));
}

// ---- InitClipCollection ----

InitClipCollection::InitClipCollection()
    : list_(MakeObj<PtrList>(nullptr)), collecting_(InitClipCollector, list_.get()) {}

void InitClipCollection::WriteTo(SwfStream& s, Dict* dict) {
  if (list_->Count == 0) return;
  std::vector<std::pair<int32_t, Tag*>> ordered;
  ordered.reserve(static_cast<size_t>(list_->Count));
  for (int32_t i = 1; i <= list_->Count; ++i) {
    Tag* t = static_cast<Tag*>(list_->GetItem(i));
    const int32_t pos = dict ? dict->SpeIndexOf(t) : 0;
    if (dict && pos == 0) continue;  // not a special tag of this dictionary
    ordered.emplace_back(pos != 0 ? pos : i, t);
  }
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < ordered.size(); ++i)
    if (i == 0 || ordered[i].second != ordered[i - 1].second) ordered[i].second->ExportTo(s);
  list_->Clear();
}

// ---- InitClipPlaces ----

void InitClipPlaces::Enter(const Frame* frame) {
  // Those still waiting for their turn when the first frame begins are
  // written at its end, where its collection puts them in order.
  if (!current_ && frame)
    for (size_t i = next_; i < firstFrame_.size(); ++i)
      if (turns_[i] == Turn::Waiting) {
        turns_[i] = Turn::Written;
        waiting_[firstFrame_[i]->FrameRef].push_back(firstFrame_[i]);
      }
  current_ = frame;
}

bool InitClipPlaces::Defers(Tag* tag) {
  const Frame* home = tag->FrameRef;
  if (!home || home->Parent != timeline_ || home == current_) return false;
  const int32_t homeNo = home->GetFrameNo();
  // What goes before the first frame belongs to it.
  if (homeNo <= (current_ ? current_->GetFrameNo() : 1)) return !current_ && homeNo == 1 && WaitsForItsTurn(tag, home);
  if (tag->DictRef) Dict::Of(tag->DictRef)->MarkExported(tag);
  waiting_[home].push_back(tag);
  return true;
}

bool InitClipPlaces::WaitsForItsTurn(Tag* tag, const Frame* home) {
  // A collection puts them in order itself.
  if (InitClipCollector || !tag->DictRef) return false;
  if (!noted_) {
    noted_ = true;
    Dict& dict = *Dict::Of(tag->DictRef);
    for (int32_t i = 1; i <= dict.SpeList->Count; ++i) {
      Tag* t = dict.SpeTag(i);
      if (t->Code != TagCode::DoInitAction || t->FrameRef != home || !t->Enabled) continue;
      // One without a sprite is never written: none waits for it.
      const Tag* chr = dict.FindChrTag(t->RelatedChr);
      if (!chr || chr->Code != TagCode::DefineSprite) continue;
      turnOf_.emplace(t, firstFrame_.size());
      firstFrame_.push_back(t);
    }
    turns_.assign(firstFrame_.size(), Turn::Ahead);
  }
  auto it = turnOf_.find(tag);
  if (it == turnOf_.end()) return false;
  SkipWritten();
  const size_t at = it->second;
  if (at <= next_) {
    turns_[at] = Turn::Written;
    SkipWritten();
    return false;
  }
  turns_[at] = Turn::Waiting;
  Dict::Of(tag->DictRef)->MarkExported(tag);
  return true;
}

void InitClipPlaces::SkipWritten() {
  while (next_ < firstFrame_.size() && turns_[next_] == Turn::Written) ++next_;
}

void InitClipPlaces::WriteFollowers(Tag* tag, SwfStream& s) {
  if (current_ || InitClipCollector || !tag->DictRef || !turnOf_.contains(tag)) return;
  for (; next_ < firstFrame_.size() && turns_[next_] != Turn::Ahead; ++next_)
    if (turns_[next_] == Turn::Waiting) {
      turns_[next_] = Turn::Written;
      Dict::Of(tag->DictRef)->ExportTagTo(firstFrame_[next_], s);
    }
}

void InitClipPlaces::Release() {
  // Only inside a frame being written, which collects its InitClips.
  if (!InitClipCollector) return;
  auto it = waiting_.find(current_);
  if (it == waiting_.end()) return;
  for (Tag* tag : it->second) InitClipCollector->AddItem(tag);
  waiting_.erase(it);
}

// ---- Movie ----

void Movie::Init() {
  ObjList::Init();
  ObjID = kMovie;
  SetDelta(256);
  Bounds = NewObj<SwfRect>(this);
  Layers = NewObj<LayerList>(this);
  Layers->SetDelta(128);
}

void Movie::Clear() {
  // The display list refers to tags of the frames: it goes first.
  if (Layers) {
    Layers->Clear();
    Layers->FreeSpare();
  }
  ObjList::Clear();
  ShownFrame = 0;
  if (Bounds) Bounds->Clear();
  BoundsValid = false;
}

void Movie::Done() {
  FreeObj(Bounds, this);
  FreeObj(Layers, this);
  ObjList::Done();
}

Frame* Movie::FrameAt(int32_t n) const { return Get<Frame>(n); }

Frame* Movie::AddFrame() {
  Frame* frame = AddObj(MakeObj<Frame>(this));
  frame->FrameNoHint = Count;
  return frame;
}

void Movie::ImportFrom(SwfStream& s, Dict* dict, int32_t declaredCount) {
  if (declaredCount < 0) declaredCount = 0;
  if (declaredCount > kMaxFrames) declaredCount = kMaxFrames;
  std::exception_ptr failure;
  {
    BusyGuard busy("Importing frames");
    try {
      if (declaredCount > Capacity) SetCapacity(declaredCount);
      for (;;) {
        if (PeekRecordHeader(s).Code == TagCode::End) {
          ObjPtr<Tag> end(NewTag(TagCode::End, this));
          end->ImportFrom(s, dict);
          WarnControlBody(*end);
          break;
        }
        Frame* frame = AddFrame();
        frame->ImportFrom(s, dict, declaredCount == 0);
        frame->ShrinkToCount();
        if (declaredCount > 0) SetProgress(static_cast<int>(static_cast<int64_t>(Count) * 100 / declaredCount));
      }
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // Warned once the session is closed, whether or not reading failed; running
  // out of memory goes on alone, so that no question on the way replaces it.
  if (failure && !IsDamage(failure)) std::rethrow_exception(failure);
  if (Count != declaredCount) Warning("Movie.ImportFrom:Frame count changed");
  if (failure) std::rethrow_exception(failure);
}

template <class WriteFrame>
void Movie::ExportFrames(SwfStream& s, WriteFrame&& writeFrame) {
  BusyGuard busy("Exporting frames");
  try {
    for (int32_t i = 1; i <= Count; ++i) {
      writeFrame(*FrameAt(i));
      SetProgress(static_cast<int>(static_cast<int64_t>(i) * 100 / Count));
    }
  } catch (...) {
    WriteRecordHeader(s, TagCode::End, 0);
    throw;
  }
  WriteRecordHeader(s, TagCode::End, 0);
}

void Movie::ExportTo(SwfStream& s, Dict* dict, bool wholeMovie) {
  ExportFrames(s, [&](Frame& f) { f.ExportTo(s, dict, wholeMovie && &f == FrameAt(Count)); });
}

void Movie::ExportPlainTo(SwfStream& s) {
  ExportFrames(s, [&](Frame& f) { f.ExportPlainTo(s); });
}

void Movie::ExportDependenciesTo(SwfStream& s) {
  for (int32_t i = 1; i <= Count; ++i) FrameAt(i)->ExportDependenciesTo(s);
}

void Movie::ResolveReferences() {
  // Every tag of a long timeline: the items are taken directly, their
  // indices being those the counts allow.
  for (int32_t i = 0; i < Count; ++i) {
    auto* frame = static_cast<Frame*>(Items[i]);
    for (int32_t j = 0; j < frame->Count; ++j) static_cast<Tag*>(frame->Items[j])->ResolveReferences();
  }
}

uint8_t Movie::GetScriptFlags() const {
  uint8_t flags = 0;
  if (Parent && Parent->ObjID == kTag) {
    auto* owner = static_cast<Tag*>(Parent);
    if (owner->Code == TagCode::DefineSprite && owner->DictRef &&
        Dict::Of(owner->DictRef)->FindRelatedTag(TagCode::DoInitAction, owner->Chr))
      flags |= 1;
  }
  for (int32_t i = 1; i <= Count && flags != 3; ++i) flags |= FrameAt(i)->GetScriptFlags();
  return flags;
}

void Movie::TruncateFrames(int32_t count, Dict* dict) {
  if (count < 0) count = 0;
  if (Count <= count) return;
  std::unordered_set<const Frame*> freed;
  for (int32_t i = count + 1; i <= Count; ++i) freed.insert(FrameAt(i));
  if (dict) {
    for (TrackedObjList* list : {dict->ChrList, dict->SpeList}) {
      for (int32_t i = 1; i <= list->Count; ++i) {
        Tag* t = list->Get<Tag>(i);
        if (freed.count(t->FrameRef)) t->FrameRef = nullptr;
      }
    }
  }
  // The display list may refer to tags of the frames about to go.
  ResetDisplayList();
  while (Count > count) DeleteObj(Count);
}

Movie::ShownLog* Movie::Watch = nullptr;

void Movie::NoteShown() {
  if (!Watch || !Parent || Parent->ObjID != kTag || static_cast<Tag*>(Parent)->DictRef != Watch->Source) return;
  if (Watch->Noted.insert(this).second) Watch->Before.emplace_back(this, ShownFrame);
}

void Movie::ResetDisplayList() {
  NoteShown();
  Layers->Clear();
  ShownFrame = 0;
}

void Movie::GotoFrame(int32_t n, Dict* dict) {
  NoteShown();
  if (Count == 0) {
    ResetDisplayList();
    return;
  }
  n = std::clamp(n, 1, Count);
  int32_t first = ShownFrame + 1;
  if (n < ShownFrame || ShownFrame < 0 || ShownFrame > Count) {
    Layers->Clear();
    first = 1;
  }
  for (int32_t f = first; f <= n; ++f) {
    Frame* frame = FrameAt(f);
    Layers->ClearFrameLists();
    Layers->ResetChangeMarks();
    for (int32_t i = 1; i <= frame->Count; ++i) Layers->ApplyTag(frame->TagAt(i), dict);
  }
  ShownFrame = n;
  UpdateVideoLayers(dict);
}

void Movie::UpdateVideoLayers(Dict* dict) {
  // Only a stream of the dictionary can be a layer's video: without one, no
  // layer needs looking at (the replay of a big movie asks after every frame).
  if (dict && dict->VideoStreamTags().empty()) return;
  for (int32_t i = 1; i <= Layers->Count; ++i) {
    Layer* layer = Layers->LayerAt(i);
    if (layer->GetRatioKind(dict) != kRatioVideoFrame) continue;
    Tag* t = dict ? dict->FindChrTag(layer->Chr, layer->ChrID) : layer->Chr;
    if (auto* stream = dynamic_cast<DefineVideoStreamTag*>(t)) stream->SetCurrentFrame(layer->Ratio + 1);
  }
}

void Movie::GetBounds(SwfRect& rect, Dict* dict) {
  SwfRect* r = &rect;
  if (BoundsValid) {
    r->Assign(*Bounds);
    return;
  }
  if (Parent && Parent->ObjID == kFlash) {
    const auto* flash = static_cast<const Flash*>(Parent);
    if (flash->DictObj && flash->DictObj->Header) r->Assign(*flash->DictObj->Header->FrameSize);
    return;
  }
  BoundsGuard guard(this);
  if (!guard.Entered()) {
    r->SetOnePixel();
    return;
  }
  ResetDisplayList();
  if (Count == 0) {
    r->SetOnePixel();
  } else {
    auto frameBounds = MakeObj<SwfRect>(nullptr);
    for (int32_t f = 1; f <= Count; ++f) {
      GotoFrame(f, dict);
      Layers->GetBounds(f == 1 ? *r : *frameBounds, dict);
      if (f > 1) r->Union(*frameBounds);
    }
  }
  Bounds->Assign(*r);
  BoundsValid = true;
}

}  // namespace quintra
