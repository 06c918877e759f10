// Bodies of the font, text and media characters, and a whole movie holding
// one of each kind, for the character tests and the damaged-input sweep.
#pragma once

#include <string>
#include <vector>

#include "support/bit_writer.h"
#include "swf/chars/chars_fixture.h"
#include "swf/chars/font.h"

namespace quintra::test {

// Glyph outlines: one fill bit, no line bits.
inline const Bytes kEmptyGlyph = BitWriter().U(1, 4).U(0, 4).U(0, 6).Get();
// The glyph has one fill bit and no line bits. Then come a straight edge (both flag bits 1),
// NumBits-2 of 0 so each delta takes two bits, the general-line flag, deltas +1 and -1, and the
// six-bit end record: 25 bits in all.
inline const Bytes kEdgeGlyph = BitWriter().U(1, 4).U(0, 4).U(3, 2).U(0, 4).U(1, 1).S(1, 2).S(-1, 2).U(0, 6).Get();
// The glyph has one fill bit and no line bits. A style change sets the move and FillStyle1 flags
// (0x05), a five-bit width of 3 for move deltas 1 and 2, and fill style 1 in one bit. The end
// record follows, for exactly 32 bits.
inline const Bytes kMoveGlyph = BitWriter().U(1, 4).U(0, 4).U(0, 1).U(0x05, 5).U(3, 5).S(1, 3).S(2, 3).U(1, 1).U(0, 6).Get();

// A DefineFont body: offset table, then the glyphs.
inline Bytes FontBody(uint16_t id, const std::vector<Bytes>& glyphs) {
  Body b;
  b.W(id);
  // Offsets count from the start of the table, not from the ID, so the first offset is two bytes
  // per glyph. For example, three glyphs of 4, 2 and 4 bytes get offsets 6, 10 and 12.
  uint16_t offset = static_cast<uint16_t>(glyphs.size() * 2);
  for (const Bytes& g : glyphs) {
    b.W(offset);
    // An empty glyph leaves the next offset equal to its own, which gives it zero bytes.
    offset = static_cast<uint16_t>(offset + g.size());
  }
  for (const Bytes& g : glyphs) b.Raw(g);
  return b;
}

// Advances and bounds hold one entry per glyph, in glyph order; bounds are already-encoded RECT
// bytes.
struct Font2Layout {
  uint16_t ascent, descent, leading;
  std::vector<uint16_t> advances;
  std::vector<Bytes> bounds;
  std::vector<std::vector<uint16_t>> kerning;  // first, second, adjustment
};

// A DefineFont2 body with `flags` (offset and code widths, layout) and the
// language code 1.
inline Bytes Font2Body(uint16_t id, uint8_t flags, const std::string& name, const std::vector<Bytes>& glyphs,
                const std::vector<uint16_t>& codes, const Font2Layout* layout = nullptr) {
  const bool wideOffsets = flags & DefineFont2Tag::kWideOffsets;
  const bool wideCodes = flags & DefineFont2Tag::kWideCodes;
  Body b;
  // The header is the ID, the flag byte, language code 1 and a one-byte name length. The name
  // bytes go out raw, so a zero in the string is written too.
  b.W(id).B(flags).B(1).B(static_cast<uint8_t>(name.size()));
  for (char c : name) b.B(static_cast<uint8_t>(c));
  b.W(static_cast<uint16_t>(glyphs.size()));
  // The table has one entry more than there are glyphs; the last marks where the code table
  // starts. With two glyphs, narrow offsets give a table of 6 bytes and a first offset of 6; wide
  // offsets give 12.
  const uint32_t width = wideOffsets ? 4 : 2;
  uint32_t offset = static_cast<uint32_t>((glyphs.size() + 1) * width);
  // A wide offset is written as two words, low word first.
  auto putOffset = [&](uint32_t v) {
    b.W(static_cast<uint16_t>(v));
    if (wideOffsets) b.W(static_cast<uint16_t>(v >> 16));
  };
  for (const Bytes& g : glyphs) {
    putOffset(offset);
    offset += static_cast<uint32_t>(g.size());
  }
  putOffset(offset);
  for (const Bytes& g : glyphs) b.Raw(g);
  // Codes take the same width in the code table and in kerning pairs, chosen by kWideCodes.
  auto code = [&](uint16_t c) { wideCodes ? b.W(c) : b.B(static_cast<uint8_t>(c)); };
  for (uint16_t c : codes) code(c);
  // Layout is appended whenever one is passed. The flags are not changed to match, so callers set
  // kHasLayout themselves.
  if (layout) {
    b.W(layout->ascent).W(layout->descent).W(layout->leading);
    for (uint16_t a : layout->advances) b.W(a);
    for (const Bytes& r : layout->bounds) b.Raw(r);
    b.W(static_cast<uint16_t>(layout->kerning.size()));
    for (const auto& k : layout->kerning) {
      code(k[0]);
      code(k[1]);
      b.W(k[2]);
    }
  }
  return b;
}

// RECT -100..200 by -300..400 in 10-bit fields.
inline const Bytes kGlyphRect = BitWriter().U(10, 5).S(-100, 10).S(200, 10).S(-300, 10).S(400, 10).Get();

// A movie with every kind of font, text, bitmap and sound character, each
// placed or started in its one frame.
inline Bytes MediaMovie() {
  // This is one kerning pair, written with wide codes because this DefineFont2 sets kWideCodes.
  const Font2Layout layout = {900, 200, 30, {500, 600}, {kGlyphRect, kGlyphRect}, {{'A', 'V', 0xFFC0}}};
  const Bytes soi = {0xFF, 0xD8};
  const Bytes sof = {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x0A, 0x00, 0x14, 0x03};
  const Bytes boundsAndMatrix = {0x48, 0x01, 0x90, 0x00, 0x32, 0x00, 0x00};
  const Bytes textRecords = BitWriter().B(2).B(8).B(0x8D).W(2).B(1).B(2).B(3).B(4).W(5).W(240).B(2).U(1, 2).S(100, 8)
                                .U(0, 2).S(-7, 8).B(0x81).W(40).B(1).U(1, 2).S(9, 8).B(0).Get();
  // Characters 1 and 2 are fonts, each followed by its information tag; 3 and 4 are text, 5 to 9
  // bitmaps and 10 a sound.
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineFont, FontBody(1, {kEdgeGlyph, kMoveGlyph}))
      .Tag(TagCode::DefineFontInfo, Body().W(1).B(2).Raw({'H', 'i'}).B(0).B('A').B('B'))
      .Tag(TagCode::DefineFont2,
           Font2Body(2, DefineFont2Tag::kHasLayout | DefineFont2Tag::kWideCodes, "Arial", {kEdgeGlyph, kMoveGlyph},
                     {'A', 'V'}, &layout))
      .Tag(TagCode::DefineFontInfo2, Body().W(2).B(1).B('A').B(0).B(1).W('A').W('V'))
      .Tag(TagCode::DefineText2, Cat({{3, 0}, boundsAndMatrix, textRecords}))
      .Tag(TagCode::DefineEditText, Cat({{4, 0}, {0x48, 0x01, 0x90, 0x00, 0x32, 0x00},
                                          Body().W(0x20A7).W(2).W(240).B(1).B(2).B(3).B(4).W(50).B(2).W(1).W(2)
                                              .W(3).W(4).S("v").S("Hi")}))
      .Tag(TagCode::JPEGTables, {0xFF, 0xD8, 0xFF, 0xD9})
      .Tag(TagCode::DefineBits, Cat({{5, 0}, soi, sof}))
      .Tag(TagCode::DefineBitsJPEG2, Cat({{6, 0}, soi, {0xFF, 0xE1, 0x00, 0x04, 1, 2}, sof}))
      .Tag(TagCode::DefineBitsJPEG3, Cat({{7, 0}, {10, 0, 0, 0}, soi, sof, {0x78, 0x9C}}))
      .Tag(TagCode::DefineBitsLossless, Body().W(8).B(3).W(100).W(50).B(0).B(0x78))
      .Tag(TagCode::DefineBitsLossless2, Body().W(9).B(5).W(1).W(1).B(0x78))
      .Tag(TagCode::DefineSound, Body().W(10).B(0x2F).W(100).W(0).B(1).B(2));
  // Characters 1 to 9 get one PlaceObject each; the sound is started by StartSound instead.
  for (uint16_t id = 1; id <= 9; ++id) m.Tag(TagCode::PlaceObject, Place(id, id));
  m.Tag(TagCode::StartSound, Body().W(10).B(0x0F).W(1).W(0).W(2).W(0).W(3).B(2).W(0).W(0).W(1).W(2).W(9).W(0).W(3).W(4));
  return m.Show().End().Get();
}

}  // namespace quintra::test
