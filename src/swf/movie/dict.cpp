#include "swf/movie/dict.h"

#include <cstdio>

#include "runtime/errors.h"
#include "swf/movie/sprite.h"
#include "swf/chars/video.h"
#include "swf/core/switches.h"
#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/display/layers.h"
#include "swf/movie/frame.h"

namespace quintra {

// ---- TrackedObjList ----

void TrackedObjList::DeleteObj(int32_t no) {
  ++Changes;
  ObjList::DeleteObj(no);
}

void TrackedObjList::ItemsDropped(int32_t count) { Changes += static_cast<uint32_t>(count); }

void TrackedObjList::InsertObj(BaseObj* obj, int32_t no) {
  ++Changes;
  ObjList::InsertObj(obj, no);
}

BaseObj* TrackedObjList::TakeObj(int32_t no) {
  ++Changes;
  return ObjList::TakeObj(no);
}

void TrackedObjList::SetObj(int32_t no, BaseObj* obj) {
  ++Changes;
  ObjList::SetObj(no, obj);
}

// ---- Dict ----

namespace {

std::string ExportKey(const ExportAssetsTag& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%u:%p:", static_cast<unsigned>(t.ExportedID), static_cast<const void*>(t.RelatedChr));
  return buf + t.Name;
}

const std::vector<Tag*> kNoTags;

}  // namespace

size_t Dict::RelatedKeyHash::operator()(const RelatedKey& k) const {
  return std::hash<const void*>()(k.Chr) * 31 + CodeWord(k.Code);
}

void Dict::Init() {
  BaseObj::Init();
  ObjID = kDict;
  ChrList = NewObj<TrackedObjList>(this);
  ChrList->SetDelta(512);
  SpeList = NewObj<TrackedObjList>(this);
  SpeList->SetDelta(64);
  Header = NewObj<SwfHeader>(this);
}

void Dict::Clear() {
  Header->Clear();
  SpeList->Clear();
  ChrList->Clear();
  Depth = 0;
  MaxRecursion = 50;
  SweepMark = 1;
  waitingRelated_.clear();
  noisyReads_.clear();
  InvalidateIndexes();
}

void Dict::Done() {
  FreeObj(Header, this);
  FreeObj(SpeList, this);
  FreeObj(ChrList, this);
  BaseObj::Done();
}

Tag* Dict::ChrTag(int32_t n) const { return ChrList->Get<Tag>(n); }

Tag* Dict::SpeTag(int32_t n) const { return SpeList->Get<Tag>(n); }

void Dict::InvalidateIndexes() {
  ResetChrIndex();
  ResetSpeIndex();
}

void Dict::ResetChrIndex() {
  byId_.clear();
  byChr_.clear();
  position_.clear();
  streams_.clear();
  chrIndexed_ = 0;
  chrHashed_ = 0;
  chrChanges_ = ChrList ? ChrList->Changes : 0;
}

void Dict::ResetSpeIndex() {
  firstByCode_.clear();
  related_.clear();
  exportsById_.clear();
  exportKeys_.clear();
  spePosition_.clear();
  speIndexed_ = 0;
  speChanges_ = SpeList ? SpeList->Changes : 0;
}

void Dict::SyncChrIndex() {
  if (chrChanges_ != ChrList->Changes || chrIndexed_ > ChrList->Count) ResetChrIndex();
  for (; chrIndexed_ < ChrList->Count; ++chrIndexed_) {
    Tag* t = ChrTag(chrIndexed_ + 1);
    if (!t) continue;
    if (t->ChrID >= byId_.size()) byId_.resize(static_cast<size_t>(t->ChrID) + 1);
    if (!byId_[t->ChrID]) byId_[t->ChrID] = t;
    // A tag listed twice keeps its first place, as the hashes do.
    if (!ListedPlace(t)) t->ListedAt = chrIndexed_ + 1;
    if (t->Code == TagCode::DefineVideoStream) {
      if (auto* stream = dynamic_cast<DefineVideoStreamTag*>(t)) streams_.push_back(stream);
    }
  }
}

void Dict::SyncChrHashes() {
  SyncChrIndex();
  for (; chrHashed_ < chrIndexed_; ++chrHashed_) {
    Tag* t = ChrTag(chrHashed_ + 1);
    if (!t) continue;
    if (t->Chr) byChr_.try_emplace(t->Chr, t);
    position_.try_emplace(t, chrHashed_ + 1);
  }
}

int32_t Dict::ListedPlace(const Tag* tag) const {
  const int32_t at = tag->ListedAt;
  return at >= 1 && at <= chrIndexed_ && ChrTag(at) == tag ? at : 0;
}

const std::vector<DefineVideoStreamTag*>& Dict::VideoStreamTags() {
  SyncChrIndex();
  return streams_;
}

Tag* Dict::ShownAtDepth(Frame* frame, uint16_t depth) {
  if (!frame || !frame->Parent || frame->Parent->ObjID != kMovie) return nullptr;
  auto* movie = static_cast<Movie*>(frame->Parent);
  const int32_t no = frame->GetFrameNo();
  if (no <= 0) return nullptr;
  movie->GotoFrame(no, this);
  const int32_t at = movie->Layers->IndexOfDepth(depth);
  return at > 0 ? movie->Layers->LayerAt(at)->Chr : nullptr;
}

void Dict::SyncSpeIndex() {
  if (speChanges_ != SpeList->Changes || speIndexed_ > SpeList->Count) ResetSpeIndex();
  for (; speIndexed_ < SpeList->Count; ++speIndexed_) {
    Tag* t = SpeTag(speIndexed_ + 1);
    if (!t) continue;
    spePosition_.try_emplace(t, speIndexed_ + 1);
    firstByCode_.try_emplace(t->Code, t);
    if (t->RelatedChr) related_[RelatedKey{t->Code, t->RelatedChr}].Tags.push_back(t);
    if (t->Code == TagCode::ExportAssets) {
      if (auto* e = dynamic_cast<ExportAssetsTag*>(t)) {
        exportsById_[e->ExportedID].push_back(t);
        exportKeys_.insert(ExportKey(*e));
      }
    }
  }
}

namespace {

// The ID of the character a related special tag belongs to: an export names
// its character apart from its own ID.
uint16_t RelatedID(const Tag& t) {
  const auto* e = dynamic_cast<const ExportAssetsTag*>(&t);
  return e ? e->ExportedID : t.ChrID;
}

}  // namespace

void Dict::PrepareChrTag(Tag* tag) {
  if (!tag) CriticalError("Dict.AddChrTag:invalid pointer");
  if (tag->ObjID != kTag) CriticalError("Dict.AddChrTag:Unexpected ObjectID");
  if (tag->ChrID > 65534) CriticalError("Dict.AddChrTag:invalid ChrID");
  if (tag->DictRef != this) Warning("addchrtag:dict<>self");
  tag->Chr = tag;
}

void Dict::PrepareSpeTag(Tag* tag) {
  if (!tag) CriticalError("Dict.AddSpeTag:invalid pointer");
  if (tag->ObjID != kTag) CriticalError("Dict.AddSpeTag:Unexpected ObjectID");
  tag->DictRef = this;
  if (tag->Code == TagCode::ExportAssets) {
    if (auto* e = dynamic_cast<ExportAssetsTag*>(tag)) {
      SyncSpeIndex();
      if (exportKeys_.count(ExportKey(*e))) tag->Enabled = false;
    }
  }
}

void Dict::LinkWaitingRelated(Tag* chr) {
  auto waiting = waitingRelated_.equal_range(chr->ChrID);
  if (waiting.first == waiting.second) return;
  for (auto it = waiting.first; it != waiting.second; ++it) {
    Tag* t = it->second;
    if (!t->RelatedChr && SpeIndexOf(t)) t->RelatedChr = chr;
  }
  waitingRelated_.erase(waiting.first, waiting.second);
  ResetSpeIndex();
}

void Dict::NoteWaitingRelated(Tag* spe) {
  if (spe->RelatedChr || FilingOf(spe->Code) != TagFiling::Related) return;
  const uint16_t id = RelatedID(*spe);
  if (id != kNoChrID && !GetChr(id)) waitingRelated_.emplace(id, spe);
}

void Dict::AddChrTag(Tag* tag) {
  PrepareChrTag(tag);
  ChrList->AddObj(tag);
  LinkWaitingRelated(tag);
}

Tag* Dict::AddChrTag(ObjPtr<Tag> tag) {
  PrepareChrTag(tag.get());
  Tag* added = ChrList->AddObj(std::move(tag));
  LinkWaitingRelated(added);
  return added;
}

void Dict::AddSpeTag(Tag* tag) {
  PrepareSpeTag(tag);
  SpeList->AddObj(tag);
  NoteWaitingRelated(tag);
}

Tag* Dict::AddSpeTag(ObjPtr<Tag> tag) {
  PrepareSpeTag(tag.get());
  Tag* added = SpeList->AddObj(std::move(tag));
  NoteWaitingRelated(added);
  return added;
}

namespace {

// The tag `index` holds for `key`; when that tag no longer fits the key (it was
// changed after it was indexed), the index is rebuilt once and asked again.
template <class Map, class Key, class Fits, class Rebuild>
Tag* LookUp(Map& index, const Key& key, Fits fits, Rebuild rebuild) {
  auto it = index.find(key);
  if (it != index.end() && !fits(*it->second)) {
    rebuild();
    it = index.find(key);
  }
  return it == index.end() ? nullptr : it->second;
}

}  // namespace

Tag* Dict::FindChrTag(const Tag* chr) {
  if (!chr) return nullptr;
  SyncChrIndex();
  // A listed tag defines itself, and is the first to: found where it stands.
  if (const int32_t at = ListedPlace(chr); at && chr->Chr == chr) return ChrTag(at);
  SyncChrHashes();
  return LookUp(byChr_, chr, [chr](const Tag& t) { return t.Chr == chr; }, [this] {
    ResetChrIndex();
    SyncChrHashes();
  });
}

Tag* Dict::FindChrTag(const Tag* chr, uint16_t id) {
  if (!chr) return nullptr;
  SyncChrIndex();
  // A listed tag defines itself: the tag at the ID's slot is the one asked
  // for when it is that character still carrying that ID.
  if (id < byId_.size()) {
    Tag* t = byId_[id];
    if (t == chr && t->Chr == chr && t->ChrID == id) return t;
  }
  return FindChrTag(chr);
}

uint16_t Dict::GetChrID(const Tag* chr) {
  Tag* t = FindChrTag(chr);
  return t ? t->ChrID : kNoChrID;
}

Tag* Dict::GetChr(uint16_t id) {
  if (id == kNoChrID) return nullptr;
  SyncChrIndex();
  Tag* t = id < byId_.size() ? byId_[id] : nullptr;
  if (t && t->ChrID != id) {
    // Changed since it was indexed: indexed anew and asked again.
    ResetChrIndex();
    SyncChrIndex();
    t = id < byId_.size() ? byId_[id] : nullptr;
  }
  return t ? t->Chr : nullptr;
}

int32_t Dict::ChrIndexOf(const Tag* tag) {
  if (!tag) return 0;
  SyncChrIndex();
  if (const int32_t at = ListedPlace(tag)) return at;
  SyncChrHashes();
  auto it = position_.find(tag);
  if (it == position_.end()) return 0;
  return it->second;
}

int32_t Dict::SpeIndexOf(const Tag* tag) {
  if (!tag) return 0;
  SyncSpeIndex();
  auto it = spePosition_.find(tag);
  return it == spePosition_.end() ? 0 : it->second;
}

Tag* Dict::FindSpeTag(TagCode code) {
  SyncSpeIndex();
  return LookUp(firstByCode_, code, [code](const Tag& t) { return t.Code == code; }, [this] {
    ResetSpeIndex();
    SyncSpeIndex();
  });
}

const std::vector<Tag*>& Dict::RelatedTags(TagCode code, const Tag* chr) {
  if (!chr) return kNoTags;
  SyncSpeIndex();
  auto it = related_.find(RelatedKey{code, chr});
  if (it == related_.end()) return kNoTags;
  for (Tag* t : it->second.Tags) {
    if (t->Code != code || t->RelatedChr != chr) {
      ResetSpeIndex();
      SyncSpeIndex();
      it = related_.find(RelatedKey{code, chr});
      return it == related_.end() ? kNoTags : it->second.Tags;
    }
  }
  return it->second.Tags;
}

Tag* Dict::FindRelatedTag(TagCode code, const Tag* chr) {
  const std::vector<Tag*>& tags = RelatedTags(code, chr);
  return tags.empty() ? nullptr : tags.front();
}

void Dict::ResetExportMarks() {
  Depth = 0;
  // Within a run of exports the depth the user let one go to holds for the
  // rest: a chain of characters asks once per level it reaches, not once per
  // character that leads down it.
  if (!logging_) MaxRecursion = 50;
  SweepMark = 1;
  // Within a log every mark was set through MarkExported; a change of the
  // lists (a tag noted may be gone) falls back to the whole reset.
  if (MarksLogged()) {
    for (Tag* t : loggedMarks_) t->Exported = false;
    if (logVideo_)
      for (DefineVideoStreamTag* stream : VideoStreamTags()) stream->ResetFrames();
    for (const RelatedKey& key : loggedRelated_)
      if (auto it = related_.find(key); it != related_.end()) it->second.Written = 0;
    loggedMarks_.clear();
    loggedRelated_.clear();
    return;
  }
  for (int32_t i = 1; i <= ChrList->Count; ++i) {
    Tag* t = ChrTag(i);
    t->Exported = false;
    if (t->Code == TagCode::DefineVideoStream)
      if (auto* stream = dynamic_cast<DefineVideoStreamTag*>(t)) stream->ResetFrames();
  }
  for (int32_t i = 1; i <= SpeList->Count; ++i) SpeTag(i)->Exported = false;
  // Related links may have been set since the index was built.
  ResetSpeIndex();
  loggedMarks_.clear();
  loggedRelated_.clear();
  loggedChrChanges_ = ChrList->Changes;
  loggedSpeChanges_ = SpeList->Changes;
}

void Dict::MarkExported(Tag* tag) {
  tag->Exported = true;
  if (logging_) loggedMarks_.push_back(tag);
}

bool Dict::MarksLogged() const {
  return logging_ && loggedChrChanges_ == ChrList->Changes && loggedSpeChanges_ == SpeList->Changes;
}

void Dict::RestoreMarks(const std::vector<Tag*>& tags) {
  for (Tag* t : loggedMarks_) t->Exported = false;
  loggedMarks_.clear();
  for (Tag* t : tags) MarkExported(t);
}

Dict::MarkLog::MarkLog(Dict& dict, bool videoFrames)
    : dict_(dict), skipVideo_(SkipVideoFrames, videoFrames ? SkipVideoFrames : true), saved_(dict.logging_) {
  dict_.logging_ = false;
  dict_.ResetExportMarks();
  dict_.logging_ = true;
  savedVideo_ = dict_.logVideo_;
  dict_.logVideo_ = dict_.logVideo_ || videoFrames;
}

Dict::MarkLog::~MarkLog() {
  dict_.logging_ = saved_;
  dict_.logVideo_ = savedVideo_;
  if (!saved_) {
    dict_.loggedMarks_.clear();
    dict_.loggedRelated_.clear();
  }
}

// ---- Export ----
//
// Each routine asked for is a frame on the work list, stepped until the list
// is back where the outermost call found it. A tag is written in three steps:
// its dependencies are gathered and run, the tag itself is written, its
// followers are gathered and run.

namespace {

using Kind = Dict::ExportKind;

// The routines that count as a level of nesting (the recursion question).
bool CountsDepth(Kind k) {
  switch (k) {
    case Kind::Virtual:
    case Kind::Special:
    case Kind::Specials:
    case Kind::Related:
    case Kind::RelatedPre:
      return true;
    default:
      return false;
  }
}

}  // namespace

void Dict::EnterDepth() {
  ++Depth;
  if (Depth <= MaxRecursion) return;
  try {
    AskContinue("Dict.ExportVirTagTo:Recursion>MaxRecursion");
  } catch (...) {
    --Depth;
    throw;
  }
  MaxRecursion += 25;
}

void Dict::Export(const ExportCall& call) {
  if (gathering_) {
    gathering_->push_back(call);
    return;
  }
  RunExport(call);
}

void Dict::RunExport(const ExportCall& call) {
  const size_t base = exportStack_.size();
  try {
    PushExport(call);
    while (exportStack_.size() > base) StepExport();
  } catch (...) {
    while (exportStack_.size() > base) PopExport();
    throw;
  }
}

void Dict::PushExport(const ExportCall& call) {
  const bool counted = CountsDepth(call.What);
  if (counted) EnterDepth();
  try {
    ExportFrame& f = exportStack_.emplace_back();
    f.Call = call;
    f.Counted = counted;
  } catch (...) {
    if (counted) --Depth;
    throw;
  }
}

void Dict::PopExport() {
  ExportFrame& f = exportStack_.back();
  if (f.Counted) --Depth;
  if (f.NamesEntered) namesBusy_.erase(f.Call.Target);
  if (f.InOrder) --namesInOrder_;
  exportStack_.pop_back();
}

template <class Fn>
void Dict::Gather(Fn&& gather) {
  std::vector<ExportCall> calls;
  std::vector<ExportCall>* outer = gathering_;
  gathering_ = &calls;
  try {
    gather();
  } catch (...) {
    gathering_ = outer;
    throw;
  }
  gathering_ = outer;
  ExportFrame& f = exportStack_.back();
  f.Pending = std::move(calls);
  f.Next = 0;
}

bool Dict::RunPending() {
  ExportFrame& f = exportStack_.back();
  if (f.Next >= f.Pending.size()) return false;
  const ExportCall call = f.Pending[f.Next++];
  PushExport(call);
  return true;
}

// One step of the top frame. Each kind of call runs in phases (Phase); a step
// moves its frame on, pushes a call that must end first (the frame resumes at
// its next phase once that one is popped), or pops it, which gives back what
// the frame held (Counted, NamesEntered, InOrder). By kind, the case below:
//   Write       0: gather the tag's dependencies. 1: run them one a step, then
//               write the tag and gather its followers. 2: run them, pop.
//   Virtual     0: find the character; not found, pop; written before, go to
//               2; else mark it, hold its names back, push its Write. 1: let
//               the names go. 2: push its names (Related of ExportAssets).
//               3: pop.
//   Special     0: find the tag of the code; unwritten, mark it and push its
//               Write, else pop. 1: pop.
//   Specials    0: start at the list's head; for names, count a pass in list
//               order. 1: push the Write of the next unwritten tag of the code,
//               one a step; none left, pop.
//   Related     0: pop when the tags are all written, or, for names, when they
//               are held back or a pass in list order writes them; else copy
//               the tags. 1: mark the next unwritten one and push its Write
//               unless disabled, one a step; none left, pop.
//   RelatedPre  0: gather the dependencies of the first related tag. 1: run
//               them, pop.
//   Named       0: hold the character's names back, push its Virtual. 1: pop.
//   Sweep       no phases: push the Virtual of the next character up to Count;
//               past it, pop.
void Dict::StepExport() {
  // Pushing moves the frames: the top one is taken anew after each call that
  // may push.
  const size_t at = exportStack_.size() - 1;
  auto top = [this, at]() -> ExportFrame& { return exportStack_[at]; };
  const ExportCall c = top().Call;
  SwfStream& s = *c.Stream;
  const uint8_t phase = top().Phase;
  switch (c.What) {
    case Kind::Write: {
      Tag* t = c.Target;
      if (phase == 0) {
        top().Phase = 1;
        Gather([&] { t->ExportDependenciesTo(s); });
      } else if (phase == 1) {
        if (RunPending()) return;
        t->ExportTo(s);
        top().Phase = 2;
        Gather([&] { t->ExportFollowersTo(s); });
      } else if (!RunPending()) {
        PopExport();
      }
      return;
    }
    case Kind::Virtual: {
      if (phase == 0) {
        Tag* t = FindChrTag(c.Target);
        if (!t) {
          if (c.Target) Warning("Dict.ExportVirtualTagTo: tag not in dictionary");
          PopExport();
          return;
        }
        if (t->Exported) {
          top().Phase = 2;
          return;
        }
        MarkExported(t);
        // A character its own dependencies lead back to (a shape filled with
        // itself) is met again before it is written: its names must wait, or
        // they would precede it and a second save would move them.
        top().NamesEntered = namesBusy_.insert(c.Target).second;
        top().Phase = 1;
        PushExport({.What = Kind::Write, .Target = t, .Stream = &s});
      } else if (phase == 1) {
        if (top().NamesEntered) namesBusy_.erase(c.Target);
        top().NamesEntered = false;
        top().Phase = 2;
      } else if (phase == 2) {
        // Written now or before: its export names follow it.
        top().Phase = 3;
        PushExport({.What = Kind::Related, .Code = TagCode::ExportAssets, .Target = c.Target, .Stream = &s});
      } else {
        PopExport();
      }
      return;
    }
    case Kind::Special: {
      if (phase != 0) {
        PopExport();
        return;
      }
      Tag* t = FindSpeTag(c.Code);
      if (!t) {
        if (c.Warn) Warning("Dict.ExportSpecialTagTo:tag not found in dict");
        PopExport();
        return;
      }
      if (t->Exported) {
        PopExport();
        return;
      }
      MarkExported(t);
      top().Phase = 1;
      PushExport({.What = Kind::Write, .Target = t, .Stream = &s});
      return;
    }
    case Kind::Specials: {
      if (phase == 0) {
        if (c.Code == TagCode::ExportAssets) {
          ++namesInOrder_;
          top().InOrder = true;
        }
        top().Index = 1;
        top().Phase = 1;
        return;
      }
      for (int32_t i = top().Index; i <= SpeList->Count; ++i) {
        Tag* t = SpeTag(i);
        if (t->Code != c.Code || t->Exported) continue;
        if (c.DefinedOnly && (!t->RelatedChr || !FindChrTag(t->RelatedChr))) continue;
        top().Index = i + 1;
        MarkExported(t);
        PushExport({.What = Kind::Write, .Target = t, .Stream = &s});
        return;
      }
      PopExport();
      return;
    }
    case Kind::Related: {
      if (phase == 0) {
        if (c.Code == TagCode::ExportAssets) {
          // A pass over the names in list order writes them itself.
          if (namesInOrder_ > 0) {
            PopExport();
            return;
          }
          top().NamesEntered = namesBusy_.insert(c.Target).second;
          if (!top().NamesEntered) {
            PopExport();
            return;
          }
        }
        // A character is asked for its names at every use: once they are all
        // written, answer at once.
        SyncSpeIndex();
        if (auto it = related_.find(RelatedKey{c.Code, c.Target}); it != related_.end()) {
          RelatedEntry& e = it->second;
          const size_t written = e.Written;
          while (e.Written < e.Tags.size() && e.Tags[e.Written]->Exported) ++e.Written;
          if (logging_ && written == 0 && e.Written > 0) loggedRelated_.push_back(it->first);
          if (e.Written == e.Tags.size()) {
            PopExport();
            return;
          }
        }
        // A copy: an index rebuild would move the list under us.
        top().Tags = RelatedTags(c.Code, c.Target);
        top().Phase = 1;
        return;
      }
      while (static_cast<size_t>(top().Index) < top().Tags.size()) {
        Tag* t = top().Tags[static_cast<size_t>(top().Index++)];
        if (t->Exported) continue;
        MarkExported(t);
        if (!t->Enabled) continue;
        PushExport({.What = Kind::Write, .Target = t, .Stream = &s});
        return;
      }
      PopExport();
      return;
    }
    case Kind::RelatedPre: {
      if (phase == 0) {
        const std::vector<Tag*>& tags = RelatedTags(c.Code, c.Target);
        if (tags.empty()) {
          if (c.Warn) Warning("Dict.ExportRelatedPreTagTo:tag not found in dict");
          PopExport();
          return;
        }
        Tag* first = tags.front();
        top().Phase = 1;
        Gather([&] { first->ExportDependenciesTo(s); });
      } else if (!RunPending()) {
        PopExport();
      }
      return;
    }
    case Kind::Named: {
      if (phase == 0) {
        top().NamesEntered = namesBusy_.insert(c.Target).second;
        top().Phase = 1;
        PushExport({.What = Kind::Virtual, .Target = c.Target, .Stream = &s});
      } else {
        PopExport();
      }
      return;
    }
    case Kind::Sweep: {
      if (SweepMark <= c.Count && SweepMark <= ChrList->Count) {
        Tag* t = ChrTag(SweepMark++);
        PushExport({.What = Kind::Virtual, .Target = t, .Stream = &s});
      } else {
        PopExport();
      }
      return;
    }
  }
}

void Dict::ExportVirtualTagTo(Tag* chr, SwfStream& s) { Export({.What = Kind::Virtual, .Target = chr, .Stream = &s}); }

void Dict::ExportSpecialTagTo(TagCode code, SwfStream& s, bool warn) {
  Export({.What = Kind::Special, .Code = code, .Warn = warn, .Stream = &s});
}

void Dict::ExportSpecialTagsTo(TagCode code, SwfStream& s) {
  Export({.What = Kind::Specials, .Code = code, .Stream = &s});
}

void Dict::ExportNamesOfDefinedChrsTo(SwfStream& s) {
  Export({.What = Kind::Specials, .Code = TagCode::ExportAssets, .DefinedOnly = true, .Stream = &s});
}

void Dict::ExportNamedChrTo(Tag* chr, SwfStream& s) { Export({.What = Kind::Named, .Target = chr, .Stream = &s}); }

void Dict::ExportRelatedTagTo(TagCode code, Tag* chr, SwfStream& s) {
  Export({.What = Kind::Related, .Code = code, .Target = chr, .Stream = &s});
}

void Dict::ExportTagTo(Tag* tag, SwfStream& s) { Export({.What = Kind::Write, .Target = tag, .Stream = &s}); }

void Dict::ExportRelatedPreTagTo(TagCode code, Tag* chr, SwfStream& s, bool warn) {
  Export({.What = Kind::RelatedPre, .Code = code, .Warn = warn, .Target = chr, .Stream = &s});
}

void Dict::ExportPrecedingChrsTo(Tag* chr, SwfStream& s) { ExportChrsUpTo(ChrIndexOf(chr) - 1, s); }

void Dict::ExportChrsUpTo(int32_t count, SwfStream& s) { Export({.What = Kind::Sweep, .Count = count, .Stream = &s}); }

void Dict::ExportUnshownVideoFramesTo(SwfStream& s) {
  for (DefineVideoStreamTag* stream : VideoStreamTags())
    if (stream->Exported) stream->ExportUnwrittenFramesTo(s);
}

void Dict::ResolveRelatedTags() {
  for (int32_t i = 1; i <= SpeList->Count; ++i) {
    Tag* t = SpeTag(i);
    if (t->RelatedChr) continue;
    if (FilingOf(t->Code) != TagFiling::Related) continue;
    const uint16_t id = RelatedID(*t);
    if (id == kNoChrID) continue;
    if (Tag* chr = GetChr(id))
      t->RelatedChr = chr;
    else
      Warning("Related Character " + std::to_string(id) + " not found for " + GetTagName(t->Code));
  }
  ResetSpeIndex();
}

void Dict::AttachEarlyVideoFrames() {
  // Frames given to each stream so far: the early ones keep their file order.
  std::unordered_map<const DefineVideoStreamTag*, int32_t> given;
  for (int32_t i = 1; i <= SpeList->Count;) {
    auto* frame = dynamic_cast<VideoDataTag*>(SpeTag(i));
    DefineVideoStreamTag* stream = nullptr;
    if (frame && !frame->RelatedChr) stream = dynamic_cast<DefineVideoStreamTag*>(GetChr(frame->StreamID));
    if (!stream) {
      ++i;
      continue;
    }
    ObjPtr<VideoDataTag> owned(static_cast<VideoDataTag*>(SpeList->TakeObj(i)));
    owned->RelatedChr = stream;
    stream->InsertFrame(std::move(owned), ++given[stream]);
  }
}

std::string Dict::GetBkgColorText() {
  auto* t = dynamic_cast<SetBkgColorTag*>(FindSpeTag(TagCode::SetBackgroundColor));
  if (!t || !t->Color) return "FFFFFF";
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", t->Color->R, t->Color->G, t->Color->B);
  return buf;
}

std::string Dict::GetExportNames(const Tag* chrTag) {
  if (!chrTag || chrTag->ChrID >= kNoChrID) return "";
  SyncSpeIndex();
  auto it = exportsById_.find(chrTag->ChrID);
  if (it == exportsById_.end()) return "";
  std::string out;
  std::unordered_set<std::string> seen;
  for (Tag* t : it->second) {
    const auto* e = static_cast<const ExportAssetsTag*>(t);
    if (!seen.insert(e->Name).second) continue;
    if (!out.empty()) out += ", ";
    out += e->Name;
  }
  return out;
}

// ---- Dropping what a tag read held ----

namespace {

// True when `t` was read in a frame of `owner`, or of a sprite read inside it
// (nesting has a fixed limit, and so has this walk).
bool ReadInside(const Tag& t, const Tag* owner) {
  const Frame* frame = t.FrameRef;
  for (int32_t level = 0; frame && level <= kMaxSpriteNesting + 1; ++level) {
    const BaseObj* movie = frame->Parent;
    const BaseObj* holder = movie ? movie->Parent : nullptr;
    if (!holder || holder->ObjID != kTag) return false;
    if (holder == owner) return true;
    frame = static_cast<const Tag*>(holder)->FrameRef;
  }
  return false;
}

}  // namespace

Dict::ReadMark Dict::MarkRead() const { return {ChrList->Count, SpeList->Count}; }

void Dict::DropReadSince(const ReadMark& mark, const Tag* owner) {
  std::unordered_set<const Tag*> freed;
  for (int32_t i = mark.Chrs + 1; i <= ChrList->Count; ++i) freed.insert(ChrTag(i));
  for (int32_t i = mark.Specials + 1; i <= SpeList->Count; ++i) freed.insert(SpeTag(i));
  if (owner) {
    // Video frames are handed to their stream as they are read: those read
    // inside the owner are the last its streams took.
    for (DefineVideoStreamTag* stream : VideoStreamTags()) {
      if (freed.count(stream)) continue;
      while (stream->Frames->Count > 0 && ReadInside(*stream->FrameAt(stream->Frames->Count), owner))
        stream->Frames->DeleteObj(stream->Frames->Count);
    }
  }
  if (freed.empty()) return;
  for (auto it = waitingRelated_.begin(); it != waitingRelated_.end();)
    it = freed.count(it->second) ? waitingRelated_.erase(it) : std::next(it);
  while (SpeList->Count > mark.Specials) SpeList->DeleteObj(SpeList->Count);
  while (ChrList->Count > mark.Chrs) ChrList->DeleteObj(ChrList->Count);
  // A special tag read before may have been linked to a character freed here:
  // it waits for its character again.
  bool unlinked = false;
  for (int32_t i = 1; i <= SpeList->Count; ++i) {
    Tag* t = SpeTag(i);
    if (!t->RelatedChr || !freed.count(t->RelatedChr)) continue;
    t->RelatedChr = nullptr;
    NoteWaitingRelated(t);
    unlinked = true;
  }
  if (unlinked) ResetSpeIndex();
}

}  // namespace quintra
