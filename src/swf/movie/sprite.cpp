#include "swf/movie/sprite.h"

#include <vector>

#include "runtime/errors.h"
#include "swf/core/switches.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"

namespace quintra {

namespace {

constexpr int32_t kMaxSpriteFrames = 65535;

// Sprites being read now, the outermost included.
int32_t spritesOpen = 0;

struct NestingGuard {
  NestingGuard() { ++spritesOpen; }
  ~NestingGuard() { --spritesOpen; }
};

}  // namespace

// ---- DefineSpriteTag ----

void DefineSpriteTag::Init() {
  Tag::Init();
  Code = TagCode::DefineSprite;
  Frames = NewObj<Movie>(this);
}

void DefineSpriteTag::Clear() {
  Tag::Clear();
  Frames->Clear();
  if (RawBody) FreeObj(RawBody, this);
}

void DefineSpriteTag::Done() {
  if (RawBody) FreeObj(RawBody, this);
  FreeObj(Frames, this);
  Tag::Done();
}

void DefineSpriteTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  // Too deep: the outermost sprite of the nest is kept as read, not the one
  // found too deep, so that a save writes the nest as it came and the next
  // load meets the same limit at the same place. Not a std::exception: no
  // reader on the way out takes it for damage and goes on.
  struct NestTooDeep {};
  if (spritesOpen >= kMaxSpriteNesting) throw NestTooDeep{};
  const bool outermost = spritesOpen == 0;
  const int32_t start = s.Position;
  Dict* dict = Dict::Of(DictRef);
  const Dict::ReadMark mark = dict ? dict->MarkRead() : Dict::ReadMark{};
  try {
    NestingGuard nesting;
    ChrID = s.ReadWord();
    const uint16_t declared = s.ReadWord();
    // The frames are read inside this tag's body view: a sprite without its End
    // tag ends at its own last byte, never in the next tag.
    Frames->ImportFrom(s, dict, declared);
  } catch (const NestTooDeep&) {
    if (!outermost) throw;
    Frames->Clear();
    if (dict) dict->DropReadSince(mark, this);
    s.SetPosition(start);
    Warning("DefineSpriteTag.ImportBodyFrom:sprites nested too deep, kept unread");
    s.Need(length);
    if (length >= 2) ChrID = static_cast<uint16_t>(s.Data[s.Position - 1] | s.Data[s.Position] << 8);
    RawBody = NewObj<SwfStream>(this);
    RawBody->SetCapacity(length);
    RawBody->CopyFrom(s, length);
  }
}

void DefineSpriteTag::ExportBodyTo(SwfStream& s) {
  if (RawBody) {
    RawBody->SetPosition(1);
    s.CopyFrom(*RawBody, RawBody->Size);
    return;
  }
  s.WriteWord(ChrID);
  if (Frames->Count > kMaxSpriteFrames) {
    AskContinue("Movie Clip Frame Count > 65535");
    Frames->TruncateFrames(kMaxSpriteFrames, Dict::Of(DictRef));
  }
  s.WriteWord(static_cast<uint16_t>(Frames->Count));
  Frames->ExportPlainTo(s);
}

void DefineSpriteTag::ExportDependenciesTo(SwfStream& s) {
  if (RawBody) {
    // What the unread body refers to is unknown: every earlier character.
    if (DictRef) Dict::Of(DictRef)->ExportPrecedingChrsTo(this, s);
    return;
  }
  Frames->ExportDependenciesTo(s);
}

void DefineSpriteTag::ResolveReferences() { Frames->ResolveReferences(); }

void DefineSpriteTag::ExportFollowersTo(SwfStream& s) {
  Dict* dict = Dict::Of(DictRef);
  if (!dict || !Chr) return;
  // The video frames its placements show follow the sprite (its own frames
  // are written plain). First: they are written as they are found, while the
  // InitClips below may be noted for later.
  if (!RawBody && !SkipVideoFrames && !dict->VideoStreamTags().empty()) {
    for (int32_t f = 1; f <= Frames->Count; ++f) {
      Frame* frame = Frames->FrameAt(f);
      for (int32_t i = 1; i <= frame->Count; ++i)
        if (Tag* t = frame->TagAt(i); t->Code == TagCode::PlaceObject2) t->ExportFollowersTo(s);
    }
  }
  // Those that stood in a later frame wait for it.
  if (InitClipFrames)
    for (Tag* tag : std::vector<Tag*>(dict->RelatedTags(TagCode::DoInitAction, Chr)))
      if (!tag->Exported) InitClipFrames->Defers(tag);
  if (!InitClipCollector) {
    dict->ExportRelatedTagTo(TagCode::DoInitAction, Chr, s);
    return;
  }
  // Inside a frame being written, they come after the frame's other tags.
  for (Tag* tag : std::vector<Tag*>(dict->RelatedTags(TagCode::DoInitAction, Chr))) {
    if (tag->Exported) continue;
    dict->MarkExported(tag);
    InitClipCollector->AddItem(tag);
  }
}

void DefineSpriteTag::GetBounds(SwfRect& rect) {
  // The union of the display list over every frame; a sprite that reaches
  // itself counts as one pixel square there.
  if (RawBody)
    rect.SetOnePixel();
  else
    Frames->GetBounds(rect, Dict::Of(DictRef));
}

bool DefineSpriteTag::HasInitClip() { return DictRef && Chr && Dict::Of(DictRef)->FindRelatedTag(TagCode::DoInitAction, Chr); }

// ---- DefineMovieTag ----

void DefineMovieTag::Init() {
  Tag::Init();
  Code = TagCode::DefineVideo;
}

void DefineMovieTag::Clear() {
  Tag::Clear();
  URL.clear();
}

void DefineMovieTag::ImportBodyFrom(SwfStream& s, int32_t) {
  ChrID = s.ReadWord();
  URL = s.ReadString();
}

void DefineMovieTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(ChrID);
  s.WriteString(URL);
}

void DefineMovieTag::GetBounds(SwfRect& rect) { rect.Clear(); }

}  // namespace quintra
