#include "swf/core/tag.h"

#include <algorithm>
#include <cstdint>

#include "actions/act_script.h"
#include "runtime/errors.h"
#include "runtime/switch_scope.h"
#include "swf/core/record_header.h"
#include "swf/core/switches.h"
#include "swf/core/tag_table.h"

namespace quintra {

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

void Tag::GetBounds(SwfRect& rect) { rect.SetOnePixel(); }

void Tag::ExportOutlineBodyTo(SwfStream& s, uint16_t, int32_t) { ExportBodyTo(s); }

void Tag::ImportFrom(SwfStream& s, CharacterDict* dict) {
  Clear();
  const RecordHeader header = PeekRecordHeader(s);
  Code = header.Code;
  LongHeader = header.LongForm;
  if (!header.Whole) {
    // Half a header: nothing after it can be a record.
    MoveWithin(s, static_cast<int64_t>(s.ReadEnd()) + 1);
    s.Need(header.Size);
  }
  s.SetPosition(s.Position + header.Size);
  const int64_t length = header.Length;
  const int32_t start = s.Position;
  DictRef = dict;
  const int64_t end = start + length;
  const bool pastData = end > static_cast<int64_t>(s.ReadEnd()) + 1;
  try {
    try {
      // A body that runs past the data (or past the enclosing record) is read
      // as far as the data goes; its readers check every size against it.
      StreamView view(s, length);
      ImportBodyFrom(s, static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX)));
    } catch (const MyException&) {
      AskContinue("Tag.ImportFrom:Error importing tag body");
    }
    // Then there is no following record to go on with.
    if (pastData) CriticalError("BitStream:Invalid position");
    if (s.Position != end) {
      bool unreadData = false;
      for (int64_t p = s.Position; p < end && !unreadData; ++p) unreadData = s.Data[p - 1] != 0;
      Warning(std::string(unreadData ? "Tag.ImportFrom:Possible parse error, adjusting for tag length"
                                     : "Tag.ImportFrom:Removing unnecessary bytes, adjusting for tag length") +
              " tagid=" + std::to_string(CodeWord(Code)) + " chrid=" + std::to_string(ChrID));
    }
    // Also drops a bit cursor the body left inside its last byte.
    s.SetPosition(static_cast<int32_t>(end));
  } catch (...) {
    MoveWithin(s, end);
    throw;
  }
}

void Tag::ExportHeaderTo(SwfStream& s, int32_t size) const {
  WriteRecordHeader(s, Code, static_cast<uint32_t>(size), LongHeader);
}

namespace {

// Whether a body written now is the record's own: a preview or a built movie
// writes copies (scripts turned into stops, imports redirected, outlines),
// whose sizes are no size of the record.
bool WritingOwnBodies() {
  return ScriptExportMode == 0 && !RedirectImportAssets && !ShapeOutlineMode && !SkipVideoFrames;
}

// Every switch WritingOwnBodies reads, set as a save sets it.
struct OwnBodiesScope {
  SwitchScope<uint8_t> scripts{ScriptExportMode, 0};
  SwitchScope<bool> redirect{RedirectImportAssets, false};
  SwitchScope<bool> outline{ShapeOutlineMode, false};
  SwitchScope<bool> video{SkipVideoFrames, false};
};

}  // namespace

void Tag::ExportTo(SwfStream& s) {
  if (!Enabled) return;
  auto scratch = MakeObj<SwfStream>(this);
  ExportBodyTo(*scratch);
  if (WritingOwnBodies()) BodyLength = scratch->Size;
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
    // Measured as a save writes it, whatever is being written around.
    OwnBodiesScope own;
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
  if (WritingOwnBodies()) BodyLength = scratch->Size;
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

// ---- The movie's small tags ----

void SetBkgColorTag::Init() {
  Tag::Init();
  Code = TagCode::SetBackgroundColor;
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
  Code = TagCode::FrameLabel;
}

void FrameLabelTag::Clear() {
  Tag::Clear();
  Name.clear();
  HasAnchorByte = false;
  AnchorByte = 0;
}

void FrameLabelTag::ImportBodyFrom(SwfStream& s, int32_t) {
  Name = s.ReadString();
  if (s.Remaining() > 0) {
    AnchorByte = s.ReadByte();
    HasAnchorByte = true;
  }
}

void FrameLabelTag::ExportBodyTo(SwfStream& s) {
  s.WriteString(Name);
  if (HasAnchorByte) s.WriteByte(AnchorByte);
}

void ProtectTag::Init() {
  GenericTag::Init();
  Code = TagCode::Protect;
}

void EnableDebuggerTag::Init() {
  GenericTag::Init();
  Code = TagCode::EnableDebugger;
}

// ---- Factory ----

Tag* NewTag(TagCode code, BaseObj* parent) {
  const TagKind& kind = KindOf(code);
  Tag* tag = kind.Make(parent);
  if (kind.Named) tag->Code = code;
  return tag;
}

}  // namespace quintra
