// Movies for the player tests, written record by record so that each test
// shows its bytes: rectangles with one fill, placements, frame scripts and
// sprites.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/bit_writer.h"
#include "support/test_support.h"
#include "swf/chars/shape_test_util.h"
#include "swf/core/matrix.h"
#include "swf/display/placements.h"
#include "swf/movie/zlib_block.h"
#include "swf/movie_builder.h"

namespace quintra::test {

// A player test: the model's scaffolding plus a folder for movie files.
class PlayerTest : public ModelTest {
 protected:
  std::string Write(const Bytes& bytes, const std::string& name = "movie.swf") {
    const std::string path = dir_.File(name);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

 private:
  TempDir dir_;
};

inline Bytes MatrixBytes(double sx, double sy, double r0, double r1, int32_t tx, int32_t ty) {
  auto m = MakeObj<SwfMatrix>(nullptr);
  m->HasScale = sx != 1 || sy != 1;
  m->ScaleX = static_cast<int32_t>(sx * 65536);
  m->ScaleY = static_cast<int32_t>(sy * 65536);
  m->HasRotate = r0 != 0 || r1 != 0;
  m->RotateSkew0 = static_cast<int32_t>(r0 * 65536);
  m->RotateSkew1 = static_cast<int32_t>(r1 * 65536);
  m->TranslateX = tx;
  m->TranslateY = ty;
  auto s = MakeObj<SwfStream>(nullptr);
  m->ExportTo(*s);
  return BytesOf(*s);
}

inline Bytes IdentityMatrix() { return MatrixBytes(1, 1, 0, 0, 0, 0); }

// Fill style entries.
inline Bytes SolidFill(uint8_t r, uint8_t g, uint8_t b) { return {0x00, r, g, b}; }
inline Bytes SolidFillA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {0x00, r, g, b, a}; }
// A clipped bitmap fill of `bitmap`, one bitmap pixel per `scale` twips.
inline Bytes BitmapFill(uint16_t bitmap, double scale, int32_t tx, int32_t ty, uint8_t type = 0x41) {
  return Cat({Bytes{type}, Body().W(bitmap), MatrixBytes(scale, scale, 0, 0, tx, ty)});
}

// A DefineShape (or DefineShape3 with `alpha`) body: one rectangle from
// (x0, y0) to (x1, y1) twips filled with `fill`, and a line of `lineWidth`
// twips around it when `line` is given.
inline Bytes RectShape(uint16_t id, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Bytes& fill,
                       const Bytes& line = {}) {
  const bool hasLine = !line.empty();
  BitWriter b;
  b.W(id).Raw(RectBytes(x0, y0, x1, y1));
  b.B(1).Raw(fill);
  b.B(hasLine ? 1 : 0);
  if (hasLine) b.Raw(line);
  b.U(1, 4).U(hasLine ? 1 : 0, 4);
  // Style change: move to (x0, y0), fill style 1 on the right side (and the line).
  b.U(0, 1).U(0, 1).U(hasLine ? 1 : 0, 1).U(1, 1).U(0, 1).U(1, 1);
  b.U(18, 5).S(x0, 18).S(y0, 18);
  b.U(1, 1);
  if (hasLine) b.U(1, 1);
  const int32_t w = x1 - x0, h = y1 - y0;
  const int32_t edges[4][2] = {{w, 0}, {0, h}, {-w, 0}, {0, -h}};
  for (auto& e : edges) b.U(1, 1).U(1, 1).U(15, 4).U(1, 1).S(e[0], 17).S(e[1], 17);
  b.U(0, 6).Align();
  return b.Get();
}

// A PlaceObject2 body that places `id` at `depth` with a matrix.
inline Bytes Place2(uint16_t id, uint16_t depth, const Bytes& matrix = IdentityMatrix(), const Bytes& cxform = {},
                    uint16_t clipDepth = 0, const std::string& name = "") {
  uint8_t flags = kPlaceHasCharacter | kPlaceHasMatrix;
  if (!cxform.empty()) flags |= kPlaceHasCXForm;
  if (clipDepth) flags |= kPlaceHasClipDepth;
  if (!name.empty()) flags |= kPlaceHasName;
  Body b;
  b.B(flags).W(depth).W(id).Raw(matrix).Raw(cxform);
  if (clipDepth) b.W(clipDepth);
  if (!name.empty()) b.S(name);
  return b;
}

// A colour transform with alpha: multipliers in 8.8, additions.
inline Bytes CXFormBytes(int32_t rm, int32_t gm, int32_t bm, int32_t am, int32_t ra, int32_t ga, int32_t ba,
                         int32_t aa) {
  auto c = MakeObj<CXForm>(nullptr, true);
  c->HasMult = true;
  c->HasAdd = true;
  c->RedMult = rm, c->GreenMult = gm, c->BlueMult = bm, c->AlphaMult = am;
  c->RedAdd = ra, c->GreenAdd = ga, c->BlueAdd = ba, c->AlphaAdd = aa;
  auto s = MakeObj<SwfStream>(nullptr);
  c->ExportTo(*s);
  return BytesOf(*s);
}

// Frame-script bytes.
namespace act {
inline const Bytes kStop{0x07};
inline const Bytes kPlay{0x06};
inline const Bytes kNext{0x04};
inline const Bytes kPrev{0x05};
inline Bytes Goto(uint16_t frame) { return Body().B(0x81).W(2).W(frame); }
inline Bytes GotoLabel(const std::string& label) {
  return Body().B(0x8C).W(static_cast<uint16_t>(label.size() + 1)).S(label);
}
inline Bytes PushNumber(int32_t n) { return Body().B(0x96).W(5).B(7).W(static_cast<uint16_t>(n)).W(static_cast<uint16_t>(n >> 16)); }
inline Bytes PushText(const std::string& t) { return Body().B(0x96).W(static_cast<uint16_t>(t.size() + 2)).B(0).S(t); }
inline Bytes GotoFrame2(bool play) { return Body().B(0x9F).W(1).B(play ? 1 : 0); }
inline Bytes SetTarget(const std::string& t) { return Body().B(0x8B).W(static_cast<uint16_t>(t.size() + 1)).S(t); }
// An If whose condition comes from a pushed true, jumping over nothing.
inline Bytes IfTrue() { return Cat({Body().B(0x96).W(2).B(5).B(1), Body().B(0x9D).W(2).W(0)}); }
}  // namespace act

// A DoAction body from actions, ended.
inline Bytes Script(std::initializer_list<Bytes> actions) { return Cat({Cat(actions), Bytes{0x00}}); }

// A DefineSprite body: identifier, frame count and its own tag stream.
inline Bytes Sprite(uint16_t id, uint16_t frames, const Bytes& tags) {
  return Cat({Body().W(id).W(frames), tags, Record(TagCode::End)});
}

// A lossless bitmap (format 5) of `w` x `h` pixels, `argb` row by row; with
// `alpha` a DefineBitsLossless2 (premultiplied), else a DefineBitsLossless.
inline Bytes LosslessBody(uint16_t id, uint16_t w, uint16_t h, const std::vector<uint32_t>& argb) {
  Bytes pixels;
  for (uint32_t p : argb) {
    pixels.push_back(static_cast<uint8_t>(p >> 24));
    pixels.push_back(static_cast<uint8_t>(p >> 16));
    pixels.push_back(static_cast<uint8_t>(p >> 8));
    pixels.push_back(static_cast<uint8_t>(p));
  }
  const std::vector<uint8_t> packed = DeflateBlock(pixels.data(), pixels.size(), false);
  return Cat({Body().W(id).B(5).W(w).W(h), Bytes(packed.begin(), packed.end())});
}

// A palette bitmap (format 3): `palette` RGB entries, then one index per
// pixel in rows padded to four bytes; `alpha` makes it a DefineBitsLossless2
// body with RGBA entries (give four bytes per entry then).
inline Bytes PaletteBody(uint16_t id, uint16_t w, uint16_t h, const Bytes& palette, int entries,
                         const std::vector<uint8_t>& indices) {
  Bytes data = palette;
  const int stride = (w + 3) & ~3;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < stride; ++x) data.push_back(x < w ? indices[static_cast<size_t>(y * w + x)] : 0xEE);
  const std::vector<uint8_t> packed = DeflateBlock(data.data(), data.size(), false);
  return Cat({Body().W(id).B(3).W(w).W(h).B(static_cast<uint8_t>(entries - 1)), Bytes(packed.begin(), packed.end())});
}

// A DefineFont body: font `id` with one glyph, a square over the em box
// (1024 units) above the baseline.
inline Bytes SquareGlyphFont(uint16_t id) {
  const Bytes glyph = BitWriter()
                          .U(1, 4).U(0, 4)                                      // one fill bit, no line bits
                          .U(0, 1).U(0, 1).U(0, 1).U(1, 1).U(0, 1).U(1, 1)      // move, fill 1
                          .U(12, 5).S(0, 12).S(-1024, 12).U(1, 1)
                          .U(1, 1).U(1, 1).U(11, 4).U(1, 1).S(1024, 13).S(0, 13)
                          .U(1, 1).U(1, 1).U(11, 4).U(1, 1).S(0, 13).S(1024, 13)
                          .U(1, 1).U(1, 1).U(11, 4).U(1, 1).S(-1024, 13).S(0, 13)
                          .U(1, 1).U(1, 1).U(11, 4).U(1, 1).S(0, 13).S(-1024, 13)
                          .U(0, 6).Align().Get();
  return Body().W(id).W(2).Raw(glyph);  // offset table of one entry, then the glyph
}

// A DefineText body: text `id` sets glyph 0 of `font` twice in red, from
// (x, y) twips at `height` twips, `advance` twips apart. Its parts: ID,
// bounds, matrix, glyph and advance bits, a style record (font, colour, x, y,
// height), a run of two glyphs, end.
inline Bytes SquaresText(uint16_t id, uint16_t font, uint16_t x, uint16_t y, uint16_t height, int32_t advance) {
  return Cat({Body().W(id), RectBytes(0, 0, 11000, 8000), IdentityMatrix(), Body().B(1).B(14),
              Body().B(0x8F).W(font).B(255).B(0).B(0).W(x).W(y).W(height),
              BitWriter().U(0, 1).U(2, 7).U(0, 1).S(advance, 14).U(0, 1).S(advance, 14).Align().Get(), Body().B(0)});
}

}  // namespace quintra::test
