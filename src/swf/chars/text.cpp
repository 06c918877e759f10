/*
 * Reads and writes static text tags: a tag body is the character ID, bounds, matrix and a
 * TextRecXList. The list holds two field widths, then records up to a zero byte; each record's
 * first byte, together with whether the record before was a style change, decides whether it is a
 * style change or a glyph run. On export the widths are recomputed from the glyphs with CalcBits
 * and the records are written under the same rule the reader applies. GetText decodes runs through
 * the code table of the latest font and is cached in the tag until Clear.
 */
#include "swf/chars/text.h"

#include <algorithm>

#include "runtime/errors.h"
#include "swf/chars/font.h"
#include "swf/chars/raw_chr.h"

namespace quintra {

namespace {

// Width of an unsigned field holding `v`.
int UnsignedBits(uint32_t v) {
  // Counts the bits by shifting until nothing is left: 0 gives 0, 5 gives 3, 255 gives 8.
  int bits = 0;
  for (; v; v >>= 1) ++bits;
  return bits;
}

// Capped at 32, so a width from CalcMinBits never goes past a 32-bit field.
int SignedBits(int32_t v) { return std::min<int>(CalcMinBits(v, true), 32); }

}  // namespace

// ---- TextRec0 ----

void TextRec0::Init() {
  TextRec::Init();
  ObjID = kTextRec0;
  Glyphs = NewObj<Long2List>(this);
  Glyphs->SetDelta(64);
}

void TextRec0::Clear() {
  Glyphs->Clear();
  // CountToRead is only meaningful while a run is being read; the list sets it before each
  // ImportFrom.
  CountToRead = 0;
}

void TextRec0::Done() {
  FreeObj(Glyphs, this);
  TextRec::Done();
}

// Reads CountToRead pairs, each an unsigned glyph index of glyphBits then a signed advance of
// advanceBits; the count byte was already consumed by the list. The widths are unused in this
// overload's parameters for the dictionary.
void TextRec0::ImportFrom(SwfStream& s, CharacterDict*, int glyphBits, int advanceBits) {
  Glyphs->Clear();
  Glyphs->SetCapacity(CountToRead);
  for (int32_t i = 0; i < CountToRead; ++i) {
    Long2 g;
    g.First = static_cast<int32_t>(s.ReadUBits(glyphBits));
    g.Second = s.ReadSBits(advanceBits);
    Glyphs->AddItem(g);
  }
  // The next record starts on a byte boundary.
  s.AlignByte();
}

namespace {

void WriteRun(SwfStream& s, const Long2* glyphs, int32_t count, int glyphBits, int advanceBits) {
  // Callers keep count at 255 or below, so the cast loses nothing.
  s.WriteByte(static_cast<uint8_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    s.WriteNBits(static_cast<uint32_t>(glyphs[i].First), glyphBits);
    s.WriteNBits(static_cast<uint32_t>(glyphs[i].Second), advanceBits);
  }
  s.AlignByte();
}

}  // namespace

void TextRec0::ExportTo(SwfStream& s, int glyphBits, int advanceBits) {
  // The count is a single byte, so a longer run is cut to its first 255 glyphs after asking.
  if (Glyphs->Count > 255) {
    AskContinue("TextRec0.ExportTo:Count>255");
    Glyphs->SetCapacity(255);
  }
  // The full byte: from 128 on the top bit is set, which a reader takes for a
  // glyph count only right after a style change.
  WriteRun(s, Glyphs->Items, Glyphs->Count, glyphBits, advanceBits);
}

// Example: 300 glyphs are written as runs of 127, 127 and 46, each with a count byte whose top bit
// is clear; no glyph is cut here.
void TextRec0::ExportShortRunsTo(SwfStream& s, int glyphBits, int advanceBits) {
  for (int32_t done = 0; done < Glyphs->Count;) {
    const int32_t count = std::min<int32_t>(Glyphs->Count - done, 127);
    WriteRun(s, Glyphs->Items + done, count, glyphBits, advanceBits);
    done += count;
  }
}

// Only raises the two widths, so calling it on every record in turn leaves the widths that fit all
// of them.
void TextRec0::CalcBits(int& glyphBits, int& advanceBits) const {
  for (int32_t i = 0; i < Glyphs->Count; ++i) {
    glyphBits = std::max(glyphBits, UnsignedBits(static_cast<uint32_t>(Glyphs->Items[i].First)));
    advanceBits = std::max(advanceBits, SignedBits(Glyphs->Items[i].Second));
  }
}

// ---- TextRec1X ----

void TextRec1X::Init() {
  TextRec::Init();
  ObjID = kTextRec1X;
  // The colour is RGBA when the record belongs to DefineText2.
  Color = NewSwfColor(this, HasAlpha);
}

void TextRec1X::Clear() {
  Flags = 0;
  FontID = kNoChrID;
  Font = nullptr;
  Color->Clear();
  XOffset = 0;
  YOffset = 0;
  TextHeight = 0;
  DictRef = nullptr;
}

void TextRec1X::Done() {
  FreeObj(Color, this);
  TextRec::Done();
}

// The widths are not used here. The fields follow the flags in a fixed order: font ID, colour, X
// offset, Y offset, and then the height, which is present only together with the font.
void TextRec1X::ImportFrom(SwfStream& s, CharacterDict* dict, int, int) {
  Clear();
  DictRef = dict;
  Flags = s.ReadByte();
  if (Flags & kHasFont) {
    FontID = s.ReadWord();
    Font = ResolveChr(dict, FontID);
  }
  if (Flags & kHasColor) Color->ImportFrom(s);
  if (Flags & kHasXOffset) XOffset = s.ReadWord();
  if (Flags & kHasYOffset) YOffset = s.ReadWord();
  if (Flags & kHasFont) TextHeight = s.ReadWord();
}

void TextRec1X::ExportTo(SwfStream& s, int, int) {
  s.WriteByte(Flags);
  // Writes in the same order ImportFrom reads, so a read-back finds every field in place.
  if (Flags & kHasFont) s.WriteWord(RefChrID(DictRef, Font, FontID, "TextRec1X.ExportTo:recovering fontID"));
  if (Flags & kHasColor) Color->ExportTo(s);
  if (Flags & kHasXOffset) s.WriteWord(XOffset);
  if (Flags & kHasYOffset) s.WriteWord(YOffset);
  if (Flags & kHasFont) s.WriteWord(TextHeight);
}

void TextRec1X::ExportDependenciesTo(SwfStream& s) {
  // Writes the font before the text only when the record names one and it was resolved in a
  // dictionary.
  if ((Flags & kHasFont) && DictRef && Font) DictRef->ExportVirtualTagTo(Font, s);
}

void TextRec1X::ResolveReferences() {
  if (Flags & kHasFont) RelinkChr(DictRef, Font, FontID);
}

TextRec* NewTextRec(bool style, BaseObj* owner, bool hasAlpha) {
  // Only style changes carry a colour, so only they take the alpha flag.
  if (style) return NewObj<TextRec1X>(owner, hasAlpha);
  return NewObj<TextRec0>(owner);
}

// ---- TextRecXList ----

TextRecXList::TextRecXList(bool hasAlpha) : HasAlpha(hasAlpha) {}

void TextRecXList::Init() {
  ObjList::Init();
  ObjID = kTextRecXList;
  SetDelta(16);
}

// Example: with no style change before it, a first byte 0x8A is a style change with font and Y
// offset; right after a style change the same byte is a run of 138 glyphs; 0x05 is a run of 5
// glyphs either way.
void TextRecXList::ImportFrom(SwfStream& s, CharacterDict* dict) {
  Clear();
  const int glyphBits = s.ReadByte();
  const int advanceBits = s.ReadByte();
  // Undetermined at the start: a first byte with the top bit set is a style change.
  bool afterStyle = false;
  for (;;) {
    const uint8_t first = s.ExamineByte();
    // A zero byte ends the list and is consumed.
    if (first == 0) {
      s.ReadByte();
      return;
    }
    // The top bit marks a style change only where the record before was not one, which lets a run
    // after a style change count up to 255.
    const bool style = (first & 0x80) && !afterStyle;
    ObjPtr<TextRec> rec(NewTextRec(style, this, HasAlpha));
    try {
      if (!style) {
        auto* run = static_cast<TextRec0*>(rec.get());
        // Consumes the count byte, leaving only the pairs for TextRec0::ImportFrom.
        s.ReadByte();
        // Top bit set here means a run after a style change, so the full byte is the count;
        // otherwise the byte is already below 128.
        run->CountToRead = (first & 0x80) ? first : (first & 0x7F);
        // A run announcing more glyphs than the body holds keeps those that
        // are there and ends the list.
        const int64_t bitsEach = glyphBits + advanceBits;
        const int64_t bitsLeft = static_cast<int64_t>(s.Remaining()) * 8;
        // Example: widths 8 and 8 give 16 bits per glyph; with 10 bytes left (80 bits) a count of
        // 20 would need 320, so only 5 glyphs are read. With both widths zero the product is 0,
        // the branch is not taken and its division never runs.
        if (bitsEach * run->CountToRead > bitsLeft) {
          run->CountToRead = static_cast<int32_t>(bitsLeft / bitsEach);
          run->ImportFrom(s, dict, glyphBits, advanceBits);
          // A run that kept no glyph is not added; the ObjPtr frees it on return.
          if (run->Glyphs->Count > 0) AddObj(rec.release());
          Warning("TextRecXList.ImportFrom:glyph count beyond tag body");
          // Skips what is left of the data so nothing in the body is taken for another record.
          s.SetPosition(s.ReadEnd() + 1);
          return;
        }
      }
      rec->ImportFrom(s, dict, glyphBits, advanceBits);
    } catch (const MyException& e) {
      rec.reset();
      // The failed record is freed; reading goes on from wherever the stream stopped, and
      // afterStyle keeps the value of the last record added.
      AskContinue("TextRecXList.ImportFrom:error importing text record");
      // Past the end of the data no later record can be read either.
      if (dynamic_cast<const EndOfDataError*>(&e)) return;
      continue;
    }
    AddObj(rec.release());
    // Tracks only records that were added, matching what ExportTo will see.
    afterStyle = style;
  }
}

void TextRecXList::ExportTo(SwfStream& s) {
  // Widths start at zero and are raised by every record, so the widths read are never reused.
  int glyphBits = 0, advanceBits = 0;
  for (int32_t i = 1; i <= Count; ++i) GetItem(i)->CalcBits(glyphBits, advanceBits);
  s.WriteByte(static_cast<uint8_t>(glyphBits));
  s.WriteByte(static_cast<uint8_t>(advanceBits));
  bool afterStyle = false;
  for (int32_t i = 1; i <= Count; ++i) {
    TextRec* rec = GetItem(i);
    // A run of 128 glyphs or more that follows no style change (one was
    // dropped while reading a damaged text) would read back as a style change.
    if (rec->ObjID == kTextRec0 && !afterStyle && static_cast<TextRec0*>(rec)->Glyphs->Count >= 128)
      static_cast<TextRec0*>(rec)->ExportShortRunsTo(s, glyphBits, advanceBits);
    else
      rec->ExportTo(s, glyphBits, advanceBits);
    // Mirrors the reader's rule, so what is written reads back as the same sequence of records.
    afterStyle = rec->ObjID == kTextRec1X;
  }
  // The zero byte the reader stops at.
  s.WriteByte(0);
}

void TextRecXList::ExportDependenciesTo(SwfStream& s) {
  for (int32_t i = 1; i <= Count; ++i) GetItem(i)->ExportDependenciesTo(s);
}

void TextRecXList::ResolveReferences() {
  for (int32_t i = 1; i <= Count; ++i) GetItem(i)->ResolveReferences();
}

// Runs before any font, and runs set in a font that is no DefineFont2Tag (codes is null then), add
// nothing; a style change without the font flag keeps the table already chosen.
std::string TextRecXList::GetText() const {
  std::string text;
  const WordList* codes = nullptr;
  for (int32_t i = 1; i <= Count; ++i) {
    const TextRec* rec = GetItem(i);
    if (rec->ObjID == kTextRec1X) {
      const auto* style = static_cast<const TextRec1X*>(rec);
      if (!(style->Flags & TextRec1X::kHasFont)) continue;
      const auto* font = dynamic_cast<const DefineFont2Tag*>(style->Font);
      codes = font ? font->CodeTable : nullptr;
      continue;
    }
    if (!codes) continue;
    const auto* run = static_cast<const TextRec0*>(rec);
    for (int32_t g = 0; g < run->Glyphs->Count; ++g) {
      // Going through uint32_t turns a negative index into a large one, which fails the bound and
      // gives '?'.
      const int64_t index = static_cast<int64_t>(static_cast<uint32_t>(run->Glyphs->Items[g].First));
      // Only the low byte of a code is kept, one char per glyph.
      text += index < codes->Count ? static_cast<char>(codes->Items[index] & 0xFF) : '?';
    }
  }
  return text;
}

// ---- DefineTextTag ----

void DefineTextTag::Init() {
  Tag::Init();
  // The tag code follows the alpha flag: DefineText2 with it, DefineText without.
  Code = HasAlpha ? TagCode::DefineText2 : TagCode::DefineText;
  TextBounds = NewObj<SwfRect>(this);
  TextMatrix = NewObj<SwfMatrix>(this);
  Records = NewObj<TextRecXList>(this, HasAlpha);
}

void DefineTextTag::Clear() {
  Tag::Clear();
  TextBounds->Clear();
  TextMatrix->Clear();
  Records->Clear();
  Text.clear();
  TextCached = false;
}

// Frees in the reverse order of Init.
void DefineTextTag::Done() {
  FreeObj(Records, this);
  FreeObj(TextMatrix, this);
  FreeObj(TextBounds, this);
  Tag::Done();
}

void DefineTextTag::ImportBodyFrom(SwfStream& s, int32_t) {
  ChrID = s.ReadWord();
  TextBounds->ImportFrom(s);
  TextMatrix->ImportFrom(s);
  // DictRef is passed so style changes can resolve their fonts as they are read.
  Records->ImportFrom(s, DictRef);
}

void DefineTextTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(ChrID);
  TextBounds->ExportTo(s);
  TextMatrix->ExportTo(s);
  Records->ExportTo(s);
}

void DefineTextTag::ExportDependenciesTo(SwfStream& s) { Records->ExportDependenciesTo(s); }

void DefineTextTag::ResolveReferences() { Records->ResolveReferences(); }

void DefineTextTag::GetBounds(SwfRect& rect) {
  rect.Assign(*TextBounds);
}

// The result, "!!Error!!" included, is cached until Clear resets TextCached; running out of memory
// is rethrown rather than cached.
std::string DefineTextTag::GetText() {
  if (TextCached) return Text;
  try {
    Text = Records->GetText();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    Text = "!!Error!!";
  }
  TextCached = true;
  return Text;
}

DefineTextTag* NewTextTag(BaseObj* parent, bool hasAlpha) { return NewObj<DefineTextTag>(parent, hasAlpha); }

}  // namespace quintra
