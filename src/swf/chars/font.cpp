#include "swf/chars/font.h"

#include <algorithm>
#include <vector>

#include "runtime/errors.h"
#include "swf/chars/shape.h"

namespace quintra {

namespace {

constexpr int32_t kGlyphDelta = 32;

}  // namespace

// ---- DefineFontTag ----

void DefineFontTag::Init() {
  RawChrTag::Init();
  Code = TagCode::DefineFont;
  Glyphs = NewObj<ObjList>(this);
  Glyphs->SetDelta(kGlyphDelta);
}

void DefineFontTag::Clear() {
  RawChrTag::Clear();
  Glyphs->Clear();
}

void DefineFontTag::Done() {
  FreeObj(Glyphs, this);
  RawChrTag::Done();
}

void DefineFontTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  const int32_t start = s.Position;
  RawChrTag::ImportBodyFrom(s, length);
  // The bytes are kept; the parse that follows only describes them, so that a
  // damaged outline never changes what is written.
  s.SetPosition(start + 2);
  ParseBody(s);
}

void DefineFontTag::ParseBody(SwfStream& s) {
  if (s.Remaining() < 2) return;
  const int32_t table = s.Position;
  const uint16_t firstOffset = s.ExamineWord();
  if (firstOffset % 2 != 0) AskContinue("DefineFontTag.ImportBodyFrom:(ofstab0 mod 2)<>0");
  // The glyphs start where the offset table ends, so the first offset is the
  // table's size.
  if (firstOffset > s.Remaining()) {
    StopParse(s, "DefineFontTag.ImportBodyFrom:glyph count beyond tag body");
    return;
  }
  const int32_t count = firstOffset / 2;
  std::vector<int64_t> starts(static_cast<size_t>(count) + 1);
  for (int32_t i = 0; i < count; ++i) starts[i] = table + s.ReadWord();
  // The last glyph ends with the body.
  starts[count] = static_cast<int64_t>(s.ReadEnd()) + 1;
  ReadGlyphs(s, starts, table + 2 * count, "DefineFontTag.ImportBodyFrom");
}

bool DefineFontTag::ReadGlyphs(SwfStream& s, const std::vector<int64_t>& starts, int64_t tableEnd, const char* owner) {
  const int64_t bodyEnd = static_cast<int64_t>(s.ReadEnd()) + 1;
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    const int64_t start = starts[i];
    const int64_t end = starts[i + 1];
    if (end > bodyEnd) {
      StopParse(s, std::string(owner) + ":glyph count beyond tag body");
      return false;
    }
    const std::string dropped = std::string(owner) + ":error importing shape";
    if (start < tableEnd || end < start) {
      Warning(dropped);
      continue;
    }
    ObjPtr<ShapeX> glyph(NewShapeX(Glyphs, false));
    try {
      // Each glyph is read within the bytes its offsets give it: a glyph
      // without an end record (a space of one byte) must not run on into the
      // next one.
      s.SetPosition(static_cast<int32_t>(start));
      StreamView view(s, end - start);
      glyph->ImportWithinFrom(s, DictRef);
    } catch (const MyException&) {
      glyph.reset();
      Warning(dropped);
      continue;
    }
    Glyphs->AddObj(glyph.release());
  }
  if (starts.back() > bodyEnd) {
    StopParse(s, std::string(owner) + ":glyph count beyond tag body");
    return false;
  }
  s.SetPosition(static_cast<int32_t>(starts.back()));
  return true;
}

void DefineFontTag::StopParse(SwfStream& s, const std::string& warning) {
  Warning(warning);
  s.AlignByte();
  s.SetPosition(s.ReadEnd() + 1);
}

void DefineFontTag::ExportFollowersTo(SwfStream& s) {
  if (!DictRef || !Chr) return;
  // Font information describes a font the player already has: written before
  // its font it has nothing to attach to, and the movie's device texts lose
  // it. Both kinds therefore follow the font.
  DictRef->ExportRelatedTagTo(TagCode::DefineFontInfo, Chr, s);
  DictRef->ExportRelatedTagTo(TagCode::DefineFontInfo2, Chr, s);
}

void DefineFontTag::GetBounds(SwfRect& rect) {
  rect.Xmin = -1600;
  rect.Ymin = -1600;
  rect.Xmax = 1600;
  rect.Ymax = 1600;
}

ShapeX* DefineFontTag::GetGlyph(int32_t i) const { return Glyphs->Get<ShapeX>(i); }

// ---- DefineFont2Tag ----

void DefineFont2Tag::Init() {
  DefineFontTag::Init();
  Code = TagCode::DefineFont2;
  CodeTable = NewObj<WordList>(this);
  CodeTable->SetDelta(kGlyphDelta);
  Advances = NewObj<WordList>(this);
  GlyphBounds = NewObj<ObjList>(this);
  Kerning = NewObj<WordList>(this);
}

void DefineFont2Tag::Clear() {
  DefineFontTag::Clear();
  FontFlags = 0;
  FontName.clear();
  CodeTable->Clear();
  Ascent = Descent = Leading = 0;
  Advances->Clear();
  GlyphBounds->Clear();
  Kerning->Clear();
}

void DefineFont2Tag::Done() {
  FreeObj(Kerning, this);
  FreeObj(GlyphBounds, this);
  FreeObj(Advances, this);
  FreeObj(CodeTable, this);
  DefineFontTag::Done();
}

namespace {
// A name field ends at its first zero byte, whatever length it declares.
std::string NameBeforeZero(const char* bytes, size_t length) {
  return std::string(bytes, std::find(bytes, bytes + length, '\0'));
}
}  // namespace

std::string DefineFont2Tag::GetFontName() const { return NameBeforeZero(FontName.data(), FontName.size()); }

void DefineFont2Tag::ParseBody(SwfStream& s) {
  static constexpr const char* kOwner = "DefineFont2Tag.ImportBodyFrom";
  FontFlags = s.ReadWord();
  const uint8_t nameLength = s.ReadByte();
  FontName.resize(nameLength);
  s.ReadBytes(FontName.data(), nameLength);
  const int32_t count = s.ReadWord();

  // The offsets locate each glyph and, last, the code table.
  const bool wideOffsets = FontFlags & kWideOffsets;
  const int32_t offsetSize = wideOffsets ? 4 : 2;
  if (static_cast<int64_t>(count + 1) * offsetSize > s.Remaining()) {
    StopParse(s, std::string(kOwner) + ":glyph count beyond tag body");
    return;
  }
  const int32_t table = s.Position;
  std::vector<int64_t> starts(static_cast<size_t>(count) + 1);
  for (int64_t& start : starts) start = table + static_cast<int64_t>(wideOffsets ? s.ReadLong() : s.ReadWord());
  if (starts[count] < s.Position) {
    StopParse(s, std::string(kOwner) + ":code table shorter than glyph count");
    return;
  }
  if (!ReadGlyphs(s, starts, table + static_cast<int64_t>(count + 1) * offsetSize, kOwner)) return;

  const bool wideCodes = FontFlags & kWideCodes;
  const int32_t codeSize = wideCodes ? 2 : 1;
  const int32_t codes = std::min(count, s.Remaining() / codeSize);
  CodeTable->SetCapacity(codes);
  for (int32_t i = 0; i < codes; ++i) CodeTable->AddItem(wideCodes ? s.ReadWord() : s.ReadByte());
  if (codes < count) {
    StopParse(s, std::string(kOwner) + ":code table shorter than glyph count");
    return;
  }
  if (!(FontFlags & kHasLayout)) return;

  Ascent = s.ReadWord();
  Descent = s.ReadWord();
  Leading = s.ReadWord();
  if (static_cast<int64_t>(count) * 2 > s.Remaining()) {
    StopParse(s, std::string(kOwner) + ":glyph count beyond tag body");
    return;
  }
  Advances->SetCapacity(count);
  for (int32_t i = 0; i < count; ++i) Advances->AddItem(s.ReadWord());
  for (int32_t i = 0; i < count; ++i) {
    if (s.Remaining() <= 0) {
      StopParse(s, std::string(kOwner) + ":glyph count beyond tag body");
      return;
    }
    auto rect = MakeObj<SwfRect>(GlyphBounds);
    try {
      rect->ImportFrom(s);
    } catch (const MyException&) {
      rect.reset();
      Warning(std::string(kOwner) + ":error in bounds rectangle");
      continue;
    }
    GlyphBounds->AddObj(rect.release());
  }
  const int32_t pairs = s.ReadWord();
  const int32_t pairSize = 2 * codeSize + 2;
  if (static_cast<int64_t>(pairs) * pairSize > s.Remaining()) {
    StopParse(s, std::string(kOwner) + ":kerning count beyond tag body");
    return;
  }
  Kerning->SetCapacity(pairs * 3);
  for (int32_t i = 0; i < pairs; ++i) {
    Kerning->AddItem(wideCodes ? s.ReadWord() : s.ReadByte());
    Kerning->AddItem(wideCodes ? s.ReadWord() : s.ReadByte());
    Kerning->AddItem(s.ReadWord());
  }
}

// ---- Font information ----

void DefineFontInfoTag::Init() {
  GenericTag::Init();
  Code = TagCode::DefineFontInfo;
}

void DefineFontInfoTag::Clear() {
  GenericTag::Clear();
  FontID = kNoChrID;
}

void DefineFontInfoTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  FontID = s.ReadWord();
  // The font's ID is also the tag's, by which it is linked to its font once
  // the whole movie is read when the font comes later.
  ChrID = FontID;
  RelatedChr = ResolveChr(DictRef, FontID);
  GenericTag::ImportBodyFrom(s, length - 2);
}

void DefineFontInfoTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(RefChrID(DictRef, RelatedChr, FontID, RecoveringWarning()));
  GenericTag::ExportBodyTo(s);
}

std::string DefineFontInfoTag::GetFontName() const {
  if (Body->Size < 1 || Body->Data[0] > Body->Size - 1) return "???";
  return NameBeforeZero(reinterpret_cast<const char*>(Body->Data + 1), Body->Data[0]);
}

const char* DefineFontInfoTag::RecoveringWarning() const { return "DefineFontInfoTag.ExportBodyTo:recovering FontID"; }

void NewFontInfoTag::Init() {
  DefineFontInfoTag::Init();
  Code = TagCode::DefineFontInfo2;
}

const char* NewFontInfoTag::RecoveringWarning() const { return "NewFontInfoTag.ExportBodyTo:recovering FontID"; }

}  // namespace quintra
