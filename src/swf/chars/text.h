// Static texts: DefineText and DefineText2 with their text records (style
// changes and glyph runs), and the decoding of a text into characters through
// its fonts' code tables.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/lists.h"
#include "swf/core/matrix.h"
#include "swf/core/tag.h"

namespace quintra {

class TextRec : public BaseObj {
 public:
  virtual void ImportFrom(SwfStream& s, CharacterDict* dict, int glyphBits, int advanceBits) = 0;
  virtual void ExportTo(SwfStream& s, int glyphBits, int advanceBits) = 0;
  virtual void ExportDependenciesTo(SwfStream&) {}
  virtual void ResolveReferences() {}
  // Raises the widths so that the record's glyphs fit.
  virtual void CalcBits(int&, int&) const {}
};

// A run of glyphs: (GlyphIndex, GlyphAdvance) pairs.
class TextRec0 : public TextRec {
 public:
  Long2List* Glyphs = nullptr;
  // The glyph count, taken from the byte that starts the record.
  int32_t CountToRead = 0;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportFrom(SwfStream& s, CharacterDict* dict, int glyphBits, int advanceBits) override;
  // More than 255 glyphs: asks, then keeps the first 255.
  void ExportTo(SwfStream& s, int glyphBits, int advanceBits) override;
  // As ExportTo, but in runs of at most 127 glyphs, whose count byte cannot be
  // taken for a style change where no style change comes before it.
  void ExportShortRunsTo(SwfStream& s, int glyphBits, int advanceBits);
  void CalcBits(int& glyphBits, int& advanceBits) const override;
};

// A change of font, colour, position or height.
class TextRec1X : public TextRec {
 public:
  enum : uint8_t { kHasFont = 0x08, kHasColor = 0x04, kHasYOffset = 0x02, kHasXOffset = 0x01 };

  bool HasAlpha = false;
  uint8_t Flags = 0;  // the whole first byte as read
  uint16_t FontID = kNoChrID;  // as read
  Tag* Font = nullptr;         // its defining tag
  SwfColor* Color = nullptr;
  uint16_t XOffset = 0;
  uint16_t YOffset = 0;
  uint16_t TextHeight = 0;
  CharacterDict* DictRef = nullptr;  // where the font was resolved

  explicit TextRec1X(bool hasAlpha) : HasAlpha(hasAlpha) {}
  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportFrom(SwfStream& s, CharacterDict* dict, int glyphBits, int advanceBits) override;
  void ExportTo(SwfStream& s, int glyphBits, int advanceBits) override;
  void ExportDependenciesTo(SwfStream& s) override;
  void ResolveReferences() override;
};

// Makes a style change (`style`) or a glyph record.
TextRec* NewTextRec(bool style, BaseObj* owner, bool hasAlpha);

class TextRecXList : public ObjList {
 public:
  bool HasAlpha = false;

  explicit TextRecXList(bool hasAlpha);
  void Init() override;
  void ImportFrom(SwfStream& s, CharacterDict* dict);
  // The widths are computed from the glyphs, not taken from what was read.
  void ExportTo(SwfStream& s);
  void ExportDependenciesTo(SwfStream& s);
  void ResolveReferences();
  TextRec* GetItem(int32_t no) const { return Get<TextRec>(no); }
  // One character per glyph set in a font with a code table.
  std::string GetText() const;
};

class DefineTextTag : public CharacterTag<DefineTextTag> {
 public:
  bool HasAlpha = false;
  SwfRect* TextBounds = nullptr;
  SwfMatrix* TextMatrix = nullptr;
  TextRecXList* Records = nullptr;
  std::string Text;  // decoded text, once asked for
  bool TextCached = false;

  explicit DefineTextTag(bool hasAlpha) : HasAlpha(hasAlpha) {}
  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
  void ResolveReferences() override;
  void GetBounds(SwfRect& rect) override;
  // The decoded text; "!!Error!!" when decoding failed.
  std::string GetText();
};

// DefineText (code 11) or, with alpha, DefineText2 (code 33).
DefineTextTag* NewTextTag(BaseObj* parent, bool hasAlpha);

}  // namespace quintra
