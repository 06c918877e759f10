#include "swf/core/tag.h"

#include <algorithm>

#include "runtime/errors.h"
#include "swf/chars/sprite.h"
#include "swf/chars/video.h"
#include "swf/movie/script_tags.h"

namespace quintra {

bool SkipVideoFrames = false;
uint8_t RedirectImportAssets = 0;
uint8_t ImportAssetsWritten = 0;

namespace {

constexpr int32_t kScratchDelta = 8192;

// Position `p` clamped to the readable range, so that a failed record never
// leaves the stream past the data nor before where the record began.
void MoveWithin(SwfStream& s, int64_t p) {
  const int64_t last = static_cast<int64_t>(s.ReadEnd()) + 1;
  if (p > last) p = last;
  if (p < s.Position) p = s.Position;
  s.SetPosition(static_cast<int32_t>(p));
}

}  // namespace

// ---- Tag ----

void Tag::Init() {
  BaseObj::Init();
  ObjID = kTag;
  UsedChrIDs = NewObj<WordList>(this);
  UsedChrIDs->SetDelta(32);
}

void Tag::Clear() {}

void Tag::Done() {
  FreeObj(UsedChrIDs, this);
  BaseObj::Done();
}

void Tag::ImportBodyFrom(SwfStream&, int32_t) {}

void Tag::ExportBodyTo(SwfStream&) {}

void Tag::ExportDependenciesTo(SwfStream&) {}

void Tag::ExportFollowersTo(SwfStream&) {}

void Tag::GetBounds(BaseObj* rect) {
  if (rect && rect->ObjID == kSwfRect) static_cast<SwfRect*>(rect)->SetOnePixel();
}

void Tag::ExportOutlineBodyTo(SwfStream& s, uint16_t, int32_t) { ExportBodyTo(s); }

void Tag::ImportFrom(SwfStream& s, Dict* dict) {
  Clear();
  const uint16_t word = s.ReadWord();
  Code = static_cast<uint16_t>(word >> 6);
  int64_t length = word & 63;
  LongHeader = length == 63 ? 1 : 0;
  if (LongHeader) {
    try {
      length = s.ReadLong();
    } catch (...) {
      // Half a header: nothing after it can be a record.
      MoveWithin(s, static_cast<int64_t>(s.ReadEnd()) + 1);
      throw;
    }
  }
  const int32_t start = s.Position;
  DictRef = dict;
  const int64_t end = start + length;
  if (end > static_cast<int64_t>(s.ReadEnd()) + 1) {
    // The body runs past the data (or past the enclosing record): there is no
    // following record to go on with, and the declared size is not to be trusted.
    MoveWithin(s, end);
    CriticalError("BitStream:Invalid position");
  }
  try {
    try {
      StreamView view(s, length);
      ImportBodyFrom(s, static_cast<int32_t>(length));
    } catch (const MyException&) {
      AskContinue("Tag.ImportFrom:Error importing tag body");
    }
    if (s.Position != end) {
      bool unreadData = false;
      for (int64_t p = s.Position; p < end && !unreadData; ++p) unreadData = s.Data[p - 1] != 0;
      Warning(std::string(unreadData ? "Tag.ImportFrom:Possible parse error, adjusting for tag length"
                                     : "Tag.ImportFrom:Removing unnecessary bytes, adjusting for tag length") +
              " tagid=" + std::to_string(Code) + " chrid=" + std::to_string(ChrID));
    }
    // Also drops a bit cursor the body left inside its last byte.
    s.SetPosition(static_cast<int32_t>(end));
  } catch (...) {
    s.SetPosition(static_cast<int32_t>(end));
    throw;
  }
}

void Tag::ExportHeaderTo(SwfStream& s, int32_t size) const {
  const uint16_t code = static_cast<uint16_t>(Code << 6);
  if (size >= 63 || LongHeader) {
    s.WriteWord(static_cast<uint16_t>(code | 63));
    s.WriteLong(static_cast<uint32_t>(size));
  } else {
    s.WriteWord(static_cast<uint16_t>(code | size));
  }
}

void Tag::ExportTo(SwfStream& s) {
  if (!Enabled) return;
  auto scratch = MakeObj<SwfStream>(this);
  ExportBodyTo(*scratch);
  BodyLength = scratch->Size;
  ExportHeaderTo(s, scratch->Size);
  s.WriteBytes(scratch->Data, scratch->Size);
}

void Tag::ExportWithDependenciesTo(SwfStream& s) {
  ExportDependenciesTo(s);
  ExportTo(s);
  ExportFollowersTo(s);
}

void Tag::ExportOutlineTo(SwfStream& s, uint16_t newId, int32_t recordLimit) {
  if (!Enabled) return;
  auto scratch = MakeObj<SwfStream>(this);
  ExportOutlineBodyTo(*scratch, newId, recordLimit);
  ExportHeaderTo(s, scratch->Size);
  s.WriteBytes(scratch->Data, scratch->Size);
}

int32_t Tag::GetBodyLength() {
  if (BodyLength < 0) {
    auto scratch = MakeObj<SwfStream>(this);
    scratch->SetDelta(kScratchDelta);
    ExportBodyTo(*scratch);
    BodyLength = scratch->Size;
  }
  return BodyLength;
}

int32_t Tag::GetHeaderSize() { return LongHeader || GetBodyLength() >= 63 ? 6 : 2; }

std::string Tag::Describe() {
  constexpr int32_t kShown = 100;
  auto scratch = MakeObj<SwfStream>(this);
  scratch->SetDelta(kScratchDelta);
  ExportBodyTo(*scratch);
  BodyLength = scratch->Size;
  std::string text = std::to_string(scratch->Size) + " bytes \"";
  const int32_t shown = std::min(scratch->Size, kShown);
  for (int32_t i = 0; i < shown; ++i) {
    const uint8_t b = scratch->Data[i];
    text += b < 32 ? '_' : static_cast<char>(b);
  }
  if (scratch->Size > kShown) text += "...";
  text += '"';
  return text;
}

// ---- GenericTag ----

void GenericTag::Init() {
  Tag::Init();
  Body = NewObj<SwfStream>(this);
}

void GenericTag::Clear() {
  Tag::Clear();
  Body->Clear();
}

void GenericTag::Done() {
  FreeObj(Body, this);
  Tag::Done();
}

void GenericTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  s.Need(length);
  Body->Clear();
  Body->SetCapacity(length);
  Body->CopyFrom(s, length);
}

void GenericTag::ExportBodyTo(SwfStream& s) {
  Body->SetPosition(1);
  s.CopyFrom(*Body, Body->Size);
}

// ---- Control tags ----

void SetBkgColorTag::Init() {
  Tag::Init();
  Code = 9;
  Color = NewSwfColor(this, false);
}

void SetBkgColorTag::Clear() {
  Tag::Clear();
  Color->Clear();
}

void SetBkgColorTag::Done() {
  FreeObj(Color, this);
  Tag::Done();
}

void SetBkgColorTag::ImportBodyFrom(SwfStream& s, int32_t) { Color->ImportFrom(s); }

void SetBkgColorTag::ExportBodyTo(SwfStream& s) { Color->ExportTo(s); }

void FrameLabelTag::Init() {
  Tag::Init();
  Code = 43;
}

void FrameLabelTag::Clear() {
  Tag::Clear();
  Name.clear();
  HasAnchorByte = 0;
  AnchorByte = 0;
}

void FrameLabelTag::ImportBodyFrom(SwfStream& s, int32_t) {
  Name = s.ReadString();
  if (s.Remaining() > 0) {
    AnchorByte = s.ReadByte();
    HasAnchorByte = 1;
  }
}

void FrameLabelTag::ExportBodyTo(SwfStream& s) {
  s.WriteString(Name);
  if (HasAnchorByte) s.WriteByte(AnchorByte);
}

void ProtectTag::Init() {
  GenericTag::Init();
  Code = 24;
}

void EnableDebuggerTag::Init() {
  GenericTag::Init();
  Code = 58;
}

// ---- Factory ----

namespace {

bool IsInterimCharacter(uint16_t code) {
  switch (code) {
    case 2: case 6: case 7: case 10: case 11: case 14: case 20: case 21: case 22:
    case 32: case 33: case 34: case 35: case 36: case 37:
    case 46: case 48:
      return true;
    default:
      return false;
  }
}

bool IsInterimRelatedSpecial(uint16_t code) {
  switch (code) {
    case 13: case 17: case 23: case 62:
      return true;
    default:
      return false;
  }
}

// Raw tags that do not learn their code until the record is read.
bool LeavesCodeUnset(uint16_t code) {
  switch (code) {
    case 16: case 27: case 30: case 44: case 53: case 54: case 55:
      return true;
    default:
      return code > 64;
  }
}

}  // namespace

Tag* NewTag(uint16_t code, BaseObj* parent) {
  Tag* tag = nullptr;
  switch (code) {
    case 4: return NewObj<PlaceObjectTag>(parent);
    case 5: return NewObj<RemoveObjectTag>(parent);
    case 9: return NewObj<SetBkgColorTag>(parent);
    case 12: return NewObj<DoActionTag>(parent);
    case 15: return NewObj<StartSoundTag>(parent);
    case 24: return NewObj<ProtectTag>(parent);
    case 26: return NewObj<PlaceObject2Tag>(parent);
    case 28: return NewObj<RemoveObject2Tag>(parent);
    case 38: return NewObj<DefineMovieTag>(parent);
    case 39: return NewObj<DefineSpriteTag>(parent);
    case 43: return NewObj<FrameLabelTag>(parent);
    case 56: return NewObj<ExportAssetsTag>(parent);
    case 57: return NewObj<ImportAssetsTag>(parent);
    case 58: return NewObj<EnableDebuggerTag>(parent);
    case 59: return NewObj<InitClipTag>(parent);
    case 60: return NewObj<DefineVideoStreamTag>(parent);
    case 61: return NewObj<VideoDataTag>(parent);
    default: break;
  }
  if (IsInterimCharacter(code))
    tag = NewObj<GenericChrTag>(parent);
  else if (IsInterimRelatedSpecial(code))
    tag = NewObj<GenericSpeTag>(parent);
  else
    tag = NewObj<GenericTag>(parent);
  if (!LeavesCodeUnset(code)) tag->Code = code;
  return tag;
}

}  // namespace quintra
