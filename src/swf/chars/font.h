// Fonts and their information tags. A font is written back as it was read
// (identifier, then the body bytes); its body is also parsed for the glyph
// outlines, and for DefineFont2 the name, code table, layout and kerning.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/lists.h"
#include "swf/chars/raw_chr.h"

namespace quintra {

class ShapeX;

// `Body` is the raw body after the identifier.
class DefineFontTag : public CharacterTag<DefineFontTag, RawChrTag> {
 public:
  ObjList* Glyphs = nullptr;  // ShapeX, in glyph order

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  // Both kinds of font information follow the font (see font.cpp).
  void ExportFollowersTo(SwfStream& s) override;
  // The fixed square -1600..1600 twips on both axes.
  void GetBounds(SwfRect& rect) override;
  // 1-based.
  ShapeX* GetGlyph(int32_t i) const;

 protected:
  // Reads the body after the identifier, which is already kept raw; `s` is
  // bounded to the body.
  virtual void ParseBody(SwfStream& s);
  // Reads the glyph shapes, glyph i within `starts[i]` to `starts[i + 1]`
  // (stream positions), and leaves the stream at the last start; false (after
  // the warning) when a glyph reaches beyond the body.
  bool ReadGlyphs(SwfStream& s, const std::vector<int64_t>& starts, int64_t tableEnd, const char* owner);
  // Ends the parse of a body that cannot hold what it announces: one warning,
  // and the stream at the body's end.
  static void StopParse(SwfStream& s, const std::string& warning);
};

class DefineFont2Tag : public CharacterTag<DefineFont2Tag, DefineFontTag> {
 public:
  enum : uint16_t {
    kHasLayout = 0x80,
    kShiftJIS = 0x40,
    kSmallText = 0x20,
    kANSI = 0x10,
    kWideOffsets = 0x08,
    kWideCodes = 0x04,
    kItalic = 0x02,
    kBold = 0x01,
  };

  uint16_t FontFlags = 0;  // flags in the low byte, language code in the high byte
  std::string FontName;  // the bytes read, written back as they were
  WordList* CodeTable = nullptr;  // one character code per glyph
  uint16_t Ascent = 0, Descent = 0, Leading = 0;
  WordList* Advances = nullptr;
  ObjList* GlyphBounds = nullptr;  // SwfRect, one per glyph
  WordList* Kerning = nullptr;     // first code, second code, adjustment per pair

  void Init() override;
  void Clear() override;
  void Done() override;
  // The name as shown and compared: without the zero byte that often ends it
  // in the file, nor anything after one.
  std::string GetFontName() const;

 protected:
  void ParseBody(SwfStream& s) override;
};

// DefineFontInfo: a font's name, style and code table for device text, kept raw
// after the font identifier.
class DefineFontInfoTag : public GenericTag {
 public:
  uint16_t FontID = kNoChrID;  // as read; RelatedChr is the font

  void Init() override;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  // The name at the start of the raw body, up to a zero byte; "???" when the
  // body is too short.
  std::string GetFontName() const;

 protected:
  virtual const char* RecoveringWarning() const;
};

// DefineFontInfo2.
class NewFontInfoTag : public DefineFontInfoTag {
 public:
  void Init() override;

 protected:
  const char* RecoveringWarning() const override;
};

}  // namespace quintra
