// Drawing small movies and reading chosen pixels: fills, lines, scale modes,
// clip layers, colour transforms, bitmaps, texts, sprites, buttons, morphs,
// and what is left out of a frame that cannot be drawn whole.
#include "ui/preview/player_draw.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <cmath>
#include <QPainter>

#include "swf/chars/edit_text.h"

#include "document/player_movie.h"
#include "support/bit_writer.h"
#include "ui/preview/player_fixture.h"

namespace quintra::test {
namespace {

using PlayerDrawTest = PlayerTest;

constexpr uint8_t kBlue[3] = {0, 0, 255};

// A one-frame movie on a 550 x 400 stage with a blue background; `defs` are
// whole records before the placements.
Bytes OneFrame(const Bytes& defs, const Bytes& places) {
  MovieFileWriter m(1);
  m.Tag(TagCode::SetBackgroundColor, Body().B(kBlue[0]).B(kBlue[1]).B(kBlue[2]));
  return m.Raw(defs).Raw(places).Show().End().Get();
}

QImage Draw(const std::string& file, int w = 550, int h = 400, PlayerScaleMode mode = PlayerScaleMode::ShowAll) {
  PlayerMovie player;
  if (!player.Load(file)) return QImage();
  PlayerCanvas canvas;
  return canvas.Render(player, w, h, mode);
}

// A red square of 100 pixels at (50, 50).
Bytes RedSquare(uint16_t id = 1) { return Record(TagCode::DefineShape, RectShape(id, 1000, 1000, 3000, 3000, SolidFill(255, 0, 0))); }

TEST_F(PlayerDrawTest, SolidSquareWithLineOnItsBackground) {
  const Bytes line = Body().W(200).B(0).B(255).B(0);  // 10 pixels wide, green
  const Bytes shape = Record(TagCode::DefineShape, RectShape(1, 1000, 1000, 3000, 3000, SolidFill(255, 0, 0), line));
  const QImage img = Draw(Write(OneFrame(shape, Record(TagCode::PlaceObject2, Place2(1, 1)))));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(PixelText(img, 100, 100), "FF0000");
  EXPECT_EQ(PixelText(img, 50, 100), "00FF00");   // on the edge: the line
  EXPECT_EQ(PixelText(img, 57, 100), "FF0000");   // inside the line's half width
  EXPECT_EQ(PixelText(img, 300, 300), "0000FF");  // background
  EXPECT_EQ(PixelText(img, 20, 20), "0000FF");
}

TEST_F(PlayerDrawTest, LinesOfAnyWidthAreDrawnAtTheirWidth) {
  // A red square of 60,000 twips with a green line, placed at (100, 100)
  // pixels and scaled to a twentieth: every line is drawn its width / 400
  // pixels wide, half of it outside the square's left edge at x = 100.
  for (const int width : {32767, 32768, 40000, 65535}) {
    SCOPED_TRACE(width);
    const Bytes line = Body().W(static_cast<uint16_t>(width)).B(0).B(255).B(0);
    const Bytes shape = Record(TagCode::DefineShape, RectShape(1, 0, 0, 60000, 60000, SolidFill(255, 0, 0), line));
    const QImage img =
        Draw(Write(OneFrame(shape, Record(TagCode::PlaceObject2, Place2(1, 1, MatrixBytes(0.05, 0.05, 0, 0, 2000, 2000))))));
    ASSERT_FALSE(img.isNull());
    const int half = width / 800;
    EXPECT_EQ(PixelText(img, 100 - half + 3, 175), "00FF00");
    EXPECT_EQ(PixelText(img, 100, 175), "00FF00");
    EXPECT_EQ(PixelText(img, 100 - half - 3, 175), "0000FF");
  }
}

TEST_F(PlayerDrawTest, ScaleModesPlaceTheStage) {
  // The square covers stage pixels 50..150 of a 550 x 400 stage.
  const std::string file = Write(OneFrame(RedSquare(), Record(TagCode::PlaceObject2, Place2(1, 1))));
  struct Case {
    PlayerScaleMode mode;
    int w, h;
    int x, y;
    const char* color;
  } cases[] = {
      {PlayerScaleMode::ShowAll, 1100, 400, 275 + 100, 100, "FF0000"},  // centred, unscaled
      {PlayerScaleMode::ShowAll, 1100, 400, 100, 100, "0000FF"},        // the border
      {PlayerScaleMode::ExactFit, 1100, 400, 200, 100, "FF0000"},       // stretched twice as wide
      {PlayerScaleMode::ExactFit, 1100, 400, 320, 100, "0000FF"},
      {PlayerScaleMode::NoBorder, 1100, 400, 250, 50, "FF0000"},  // doubled, top cut off
      {PlayerScaleMode::NoBorder, 1100, 400, 250, 250, "0000FF"},
      {PlayerScaleMode::NoScale, 1100, 800, 275 + 100, 200 + 100, "FF0000"},
      {PlayerScaleMode::ShowAll, 275, 200, 50, 50, "FF0000"},  // halved
      {PlayerScaleMode::ShowAll, 275, 200, 80, 50, "0000FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    const QImage img = Draw(file, c.w, c.h, c.mode);
    EXPECT_EQ(PixelText(img, c.x, c.y), c.color);
  }
}

TEST_F(PlayerDrawTest, LinearGradientRunsThroughItsMatrix) {
  // Gradient square scaled to 200 pixels (4000 twips) and centred on a
  // rectangle of the same size: red on the left, blue on the right.
  const Bytes fill = LinearFill(4000.0 / 32768.0, 2000, 2000, QColor(255, 0, 0), QColor(0, 0, 255));
  const Bytes shape = Record(TagCode::DefineShape, RectShape(1, 0, 0, 4000, 4000, fill));
  MovieFileWriter m(1);
  const QImage img = Draw(Write(m.Raw(shape).Tag(TagCode::PlaceObject2, Place2(1, 1)).Show().End().Get()));
  const QColor left = img.pixelColor(3, 100), mid = img.pixelColor(100, 100), right = img.pixelColor(196, 100);
  EXPECT_GT(left.red(), 240);
  EXPECT_LT(left.blue(), 15);
  EXPECT_GT(right.blue(), 240);
  EXPECT_LT(right.red(), 15);
  EXPECT_NEAR(mid.red(), 128, 8);
  EXPECT_NEAR(mid.blue(), 128, 8);
  EXPECT_EQ(PixelText(img, 250, 100), "FFFFFF");  // beyond the shape: the white default background
}

TEST_F(PlayerDrawTest, RadialGradientSpreadsFromItsCentre) {
  // Radius 100 pixels (the gradient square scaled to 4000 twips) centred on
  // a square of 300 pixels: red at the centre, blue from the rim outwards.
  const Bytes fill = Cat({Bytes{0x12}, MatrixBytes(4000.0 / 32768.0, 4000.0 / 32768.0, 0, 0, 3000, 3000),
                          Bytes{2, 0, 255, 0, 0, 255, 0, 0, 255}});
  const Bytes shape = Record(TagCode::DefineShape, RectShape(1, 0, 0, 6000, 6000, fill));
  MovieFileWriter m(1);
  const QImage img = Draw(Write(m.Raw(shape).Tag(TagCode::PlaceObject2, Place2(1, 1)).Show().End().Get()));
  struct Point {
    int x, y, red, blue;
  } points[] = {
      {150, 150, 255, 0},  // the centre
      {200, 150, 128, 128}, {150, 100, 128, 128},  // halfway out along either axis
      {150, 270, 0, 255},  // 120 pixels below the centre
      {5, 5, 0, 255},      // in the corner
  };
  for (const Point& pt : points) {
    const QColor c = img.pixelColor(pt.x, pt.y);
    EXPECT_NEAR(c.red(), pt.red, 10) << pt.x << "," << pt.y;
    EXPECT_NEAR(c.blue(), pt.blue, 10) << pt.x << "," << pt.y;
  }
}

TEST_F(PlayerDrawTest, ClipLayerMasksTheLayersUpToItsClipDepth) {
  // Mask: the left half of the stage (depth 1, clipping up to depth 2). Red
  // covers the stage at depth 2; green at depth 3 is above the clip depth.
  const Bytes defs = Cat({Record(TagCode::DefineShape, RectShape(1, 0, 0, 5500, 8000, SolidFill(0, 0, 0))),
                          Record(TagCode::DefineShape, RectShape(2, 0, 0, 11000, 8000, SolidFill(255, 0, 0))),
                          Record(TagCode::DefineShape, RectShape(3, 8000, 0, 11000, 2000, SolidFill(0, 255, 0)))});
  const Bytes places = Cat({Record(TagCode::PlaceObject2, Place2(1, 1, IdentityMatrix(), {}, 2)),
                            Record(TagCode::PlaceObject2, Place2(2, 2)), Record(TagCode::PlaceObject2, Place2(3, 3))});
  const QImage img = Draw(Write(OneFrame(defs, places)));
  EXPECT_EQ(PixelText(img, 100, 200), "FF0000");  // red where the mask is
  EXPECT_EQ(PixelText(img, 400, 200), "0000FF");  // background where it is not
  EXPECT_EQ(PixelText(img, 500, 50), "00FF00");   // above the clip depth: drawn whole
}

TEST_F(PlayerDrawTest, MovedMasksShowTheirPartOnly) {
  // A square of 100 pixels moved to (200, 100) masks a red stage, as a shape
  // and as the only part of a sprite; a sprite with nothing in it masks all.
  const Bytes square = Record(TagCode::DefineShape, RectShape(1, 0, 0, 2000, 2000, SolidFill(0, 0, 0)));
  const Bytes red = Record(TagCode::DefineShape, RectShape(2, 0, 0, 11000, 8000, SolidFill(255, 0, 0)));
  const Bytes sprite = Record(TagCode::DefineSprite, Sprite(3, 1, Cat({Record(TagCode::PlaceObject2, Place2(1, 1)),
                                                                       Record(TagCode::ShowFrame)})));
  const Bytes empty = Record(TagCode::DefineSprite, Sprite(4, 1, Record(TagCode::ShowFrame)));
  struct Case {
    const char* name;
    uint16_t mask;
    const char* inside;
  } cases[] = {{"shape", 1, "FF0000"}, {"sprite", 3, "FF0000"}, {"empty sprite", 4, "0000FF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes places = Cat({Record(TagCode::PlaceObject2, Place2(c.mask, 1, MatrixBytes(1, 1, 0, 0, 4000, 2000), {}, 2)),
                              Record(TagCode::PlaceObject2, Place2(2, 2))});
    const QImage img = Draw(Write(OneFrame(Cat({square, red, sprite, empty}), places)));
    EXPECT_EQ(PixelText(img, 250, 150), c.inside);
    EXPECT_EQ(PixelText(img, 205, 105), c.inside);
    EXPECT_EQ(PixelText(img, 295, 195), c.inside);
    for (const QPoint out : {QPoint(195, 150), QPoint(305, 150), QPoint(250, 95), QPoint(250, 205), QPoint(20, 20)})
      EXPECT_EQ(PixelText(img, out.x(), out.y()), "0000FF") << out.x() << "," << out.y();
  }
}

TEST_F(PlayerDrawTest, ClipLayerWithinAClipLayersRangeIsMaskedToo) {
  // Depth 1 masks depth 2 with the left half; depth 2 is itself a clip layer
  // (the top half) over depth 3, a red stage: red shows only where both
  // masks are, the top left quarter.
  const Bytes defs = Cat({Record(TagCode::DefineShape, RectShape(1, 0, 0, 5500, 8000, SolidFill(0, 0, 0))),
                          Record(TagCode::DefineShape, RectShape(2, 0, 0, 11000, 4000, SolidFill(0, 0, 0))),
                          Record(TagCode::DefineShape, RectShape(3, 0, 0, 11000, 8000, SolidFill(255, 0, 0)))});
  const Bytes places = Cat({Record(TagCode::PlaceObject2, Place2(1, 1, IdentityMatrix(), {}, 2)),
                            Record(TagCode::PlaceObject2, Place2(2, 2, IdentityMatrix(), {}, 3)),
                            Record(TagCode::PlaceObject2, Place2(3, 3))});
  const QImage img = Draw(Write(OneFrame(defs, places)));
  EXPECT_EQ(PixelText(img, 100, 100), "FF0000");
  EXPECT_EQ(PixelText(img, 400, 100), "0000FF");
  EXPECT_EQ(PixelText(img, 100, 300), "0000FF");
  EXPECT_EQ(PixelText(img, 400, 300), "0000FF");
}

TEST_F(PlayerDrawTest, ColourTransformsActOnEveryPixel) {
  struct Case {
    const char* name;
    Bytes cxform;
    const char* color;
  } cases[] = {
      {"red into green", CXFormBytes(0, 256, 256, 256, 0, 255, 0, 0), "00FF00"},
      {"half transparent over blue", CXFormBytes(256, 256, 256, 128, 0, 0, 0, 0), "800080"},
      {"darkened", CXFormBytes(128, 256, 256, 256, 0, 0, 0, 0), "800000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes place = Record(TagCode::PlaceObject2, Place2(1, 1, IdentityMatrix(), c.cxform));
    const QImage img = Draw(Write(OneFrame(RedSquare(), place)));
    const QColor got = img.pixelColor(100, 100);
    QColor want(QString("#") + c.color);
    EXPECT_NEAR(got.red(), want.red(), 2);
    EXPECT_NEAR(got.green(), want.green(), 2);
    EXPECT_NEAR(got.blue(), want.blue(), 2);
    EXPECT_EQ(PixelText(img, 300, 300), "0000FF");
  }
}

TEST_F(PlayerDrawTest, LosslessBitmapsFillThroughTheirMatrix) {
  // 2 x 2 pixels, each shown 50 pixels wide (1000 twips), from (0, 0).
  const std::vector<uint32_t> pixels = {0xFFFF0000, 0xFF00FF00, 0xFF000000, 0xFFFFFFFF};
  const Bytes defs = Cat({Record(TagCode::DefineBitsLossless, LosslessBody(5, 2, 2, pixels)),
                          Record(TagCode::DefineShape, RectShape(1, 0, 0, 2000, 2000, BitmapFill(5, 1000, 0, 0, 0x43)))});
  const QImage img = Draw(Write(OneFrame(defs, Record(TagCode::PlaceObject2, Place2(1, 1)))));
  EXPECT_EQ(PixelText(img, 25, 25), "FF0000");
  EXPECT_EQ(PixelText(img, 75, 25), "00FF00");
  EXPECT_EQ(PixelText(img, 25, 75), "000000");
  EXPECT_EQ(PixelText(img, 75, 75), "FFFFFF");
  EXPECT_EQ(PixelText(img, 150, 25), "0000FF");  // a clipped fill stops at the shape

  // With alpha (premultiplied): half-transparent white over the blue stage.
  const Bytes defs2 = Cat({Record(TagCode::DefineBitsLossless2, LosslessBody(5, 1, 1, {0x80808080})),
                           Record(TagCode::DefineShape, RectShape(1, 0, 0, 2000, 2000, BitmapFill(5, 2000, 0, 0, 0x40)))});
  const QImage img2 = Draw(Write(OneFrame(defs2, Record(TagCode::PlaceObject2, Place2(1, 1))), "alpha.swf"));
  const QColor c = img2.pixelColor(50, 50);
  EXPECT_NEAR(c.red(), 128, 3);
  EXPECT_NEAR(c.blue(), 255, 3);
}

// A movie of a square from (50, 50) to (250, 250) pixels filled with
// bitmap 5 through `fill`, bitmap 5 defined by `bitmap` (a whole record).
Bytes BitmapSquare(const Bytes& bitmap, const Bytes& fill) {
  return OneFrame(Cat({bitmap, Record(TagCode::DefineShape, RectShape(1, 1000, 1000, 5000, 5000, fill))}),
                  Record(TagCode::PlaceObject2, Place2(1, 1)));
}

TEST_F(PlayerDrawTest, ClippedBitmapFillsGoOnWithTheirEdgePixels) {
  // 2 x 2 pixels of 50 pixels from (100, 100): beyond them a clipped fill
  // takes the colour of the nearest edge pixel, a repeating one repeats.
  const Bytes bitmap = Record(TagCode::DefineBitsLossless, LosslessBody(5, 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF000000, 0xFFFFFFFF}));
  struct Point {
    int x, y;
    const char* color;
  };
  struct Case {
    uint8_t type;
    std::vector<Point> points;
  } cases[] = {
      {0x43,
       {{125, 125, "FF0000"}, {175, 175, "FFFFFF"},                                              // the bitmap
        {60, 60, "FF0000"}, {240, 60, "00FF00"}, {60, 240, "000000"}, {240, 240, "FFFFFF"},      // corners
        {125, 60, "FF0000"}, {175, 60, "00FF00"}, {60, 175, "000000"}, {240, 125, "00FF00"},     // beside it
        {175, 240, "FFFFFF"}, {30, 30, "0000FF"}, {260, 150, "0000FF"}}},                        // outside the shape
      {0x41, {{60, 60, "FF0000"}, {240, 240, "FFFFFF"}, {60, 240, "000000"}}},                   // smoothed
      {0x42, {{60, 60, "FFFFFF"}, {240, 60, "000000"}, {125, 125, "FF0000"}}},                   // repeating
  };
  for (const Case& c : cases) {
    const QImage img = Draw(Write(BitmapSquare(bitmap, BitmapFill(5, 1000, 2000, 2000, c.type))));
    for (const Point& at : c.points) {
      SCOPED_TRACE(testing::Message() << "type " << int{c.type} << " at " << at.x << ", " << at.y);
      EXPECT_EQ(PixelText(img, at.x, at.y), at.color);
    }
  }
}

TEST_F(PlayerDrawTest, ClippedBitmapFillBeyondItsBitmapHasNoSeams) {
  // Turned and smoothed, the parts beyond the bitmap meet it and one another
  // at slants: no stage pixel shows between them.
  const Bytes opaque = Record(TagCode::DefineBitsLossless, LosslessBody(5, 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF000000, 0xFFFFFFFF}));
  for (double turn : {0.3, 0.5, 0.7, 1.1, 2.0}) {
    SCOPED_TRACE(turn);
    const double c = std::cos(turn) * 1300, sn = std::sin(turn) * 1300;
    const Bytes turned = Cat({Bytes{0x41}, Body().W(5), MatrixBytes(c, c, sn, -sn, 2500, 1500)});
    const QImage img = Draw(Write(BitmapSquare(opaque, turned)));
    int stage = 0;
    for (int y = 52; y < 248; ++y)
      for (int x = 52; x < 248; ++x) stage += PixelText(img, x, y) == "0000FF";
    EXPECT_EQ(stage, 0);
  }

  // Half-transparent white: beyond the bitmap the stage shows through as
  // much as within it, also where two parts meet.
  const Bytes translucent = Record(TagCode::DefineBitsLossless2, LosslessBody(5, 2, 2, std::vector<uint32_t>(4, 0x80808080)));
  const QImage img2 = Draw(Write(BitmapSquare(translucent, BitmapFill(5, 1000, 2000, 2000, 0x41)), "translucent.swf"));
  const std::string within = PixelText(img2, 150, 150);
  EXPECT_EQ(within.substr(4), "FF");  // the blue stage through the white
  for (const QPoint at : {QPoint(60, 60), QPoint(150, 60), QPoint(100, 100), QPoint(200, 200), QPoint(240, 150), QPoint(60, 240)})
    EXPECT_EQ(PixelText(img2, at.x(), at.y()), within) << at.x() << ", " << at.y();
}

TEST_F(PlayerDrawTest, PaletteBitmapsReadTheirPaddedRows) {
  // 3 x 2 pixels in rows of 4 bytes; index 5 is beyond the 3 entries and
  // stays transparent. Each pixel is shown 50 pixels wide.
  const Bytes palette{255, 0, 0, 0, 255, 0, 255, 255, 255};
  struct Case {
    const char* name;
    TagCode code;
    Bytes entries;
  } cases[] = {
      {"RGB", TagCode::DefineBitsLossless, palette},
      {"RGBA", TagCode::DefineBitsLossless2, Bytes{255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes defs = Cat({Record(c.code, PaletteBody(5, 3, 2, c.entries, 3, {0, 1, 2, 2, 5, 0})),
                            Record(TagCode::DefineShape, RectShape(1, 0, 0, 3000, 2000, BitmapFill(5, 1000, 0, 0, 0x43)))});
    const QImage img = Draw(Write(OneFrame(defs, Record(TagCode::PlaceObject2, Place2(1, 1)))));
    EXPECT_EQ(PixelText(img, 25, 25), "FF0000");
    EXPECT_EQ(PixelText(img, 75, 25), "00FF00");
    EXPECT_EQ(PixelText(img, 125, 25), "FFFFFF");
    EXPECT_EQ(PixelText(img, 25, 75), "FFFFFF");
    EXPECT_EQ(PixelText(img, 125, 75), "FF0000");
    if (c.code == TagCode::DefineBitsLossless2) {
      EXPECT_EQ(PixelText(img, 75, 75), "0000FF");  // index out of range: the stage shows through
    }
  }
}

// Palette entries of a DefineBitsLossless2 are stored multiplied by their
// alpha, as its pixels of 32 bits are; multiplying them again darkened every
// translucent entry (a green of 207 at alpha 207 over the blue stage showed
// 168 green).
TEST_F(PlayerDrawTest, TranslucentPaletteEntriesAreStoredPremultiplied) {
  const Bytes entries{0, 207, 0, 207, 255, 255, 255, 0};  // the second: a colour above its alpha
  const Bytes defs = Cat({Record(TagCode::DefineBitsLossless2, PaletteBody(5, 2, 1, entries, 2, {0, 1})),
                          Record(TagCode::DefineShape, RectShape(1, 0, 0, 2000, 1000, BitmapFill(5, 1000, 0, 0, 0x43)))});
  const QImage img = Draw(Write(OneFrame(defs, Record(TagCode::PlaceObject2, Place2(1, 1)))));
  EXPECT_EQ(PixelText(img, 25, 25), "00CF30");
  EXPECT_EQ(PixelText(img, 75, 25), "0000FF");  // clamped to its alpha of 0: the stage shows through
}

// A 16 x 16 JPEG of one colour, from Qt's writer, split into its tables
// (quantisation and Huffman segments between a start and an end marker) and
// the rest (start marker, frame, scan, end marker).
struct JpegParts {
  Bytes Whole, Tables, Image;
};
JpegParts GreenJpeg() {
  QImage green(16, 16, QImage::Format_RGB32);
  green.fill(QColor(0, 200, 0));
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  green.save(&buffer, "JPEG", 95);
  JpegParts parts;
  parts.Whole.assign(data.begin(), data.end());
  parts.Tables = {0xFF, 0xD8};
  parts.Image = {0xFF, 0xD8};
  size_t at = 2;
  while (at + 4 <= parts.Whole.size() && parts.Whole[at] == 0xFF) {
    const uint8_t marker = parts.Whole[at + 1];
    if (marker == 0xDA) break;  // the scan runs to the end
    const size_t length = size_t{parts.Whole[at + 2]} << 8 | parts.Whole[at + 3];
    Bytes& into = marker == 0xDB || marker == 0xC4 ? parts.Tables : parts.Image;
    into.insert(into.end(), parts.Whole.begin() + at, parts.Whole.begin() + at + 2 + length);
    at += 2 + length;
  }
  parts.Image.insert(parts.Image.end(), parts.Whole.begin() + at, parts.Whole.end());
  parts.Tables.insert(parts.Tables.end(), {0xFF, 0xD9});
  return parts;
}

TEST_F(PlayerDrawTest, JpegBitmapsWithAndWithoutTheMoviesTables) {
  const JpegParts jpeg = GreenJpeg();
  ASSERT_GT(jpeg.Tables.size(), 100u);
  const Bytes pair{0xFF, 0xD9, 0xFF, 0xD8};
  struct Case {
    const char* name;
    Bytes records;
  } cases[] = {
      {"DefineBits after the movie's tables",
       Cat({Record(TagCode::JPEGTables, jpeg.Tables), Record(TagCode::DefineBits, Cat({Body().W(5), jpeg.Image}))})},
      {"DefineBitsJPEG2 whole", Record(TagCode::DefineBitsJPEG2, Cat({Body().W(5), jpeg.Whole}))},
      {"DefineBitsJPEG2 with tables and image in one block",
       Record(TagCode::DefineBitsJPEG2, Cat({Body().W(5), jpeg.Tables, jpeg.Image}))},
      {"DefineBitsJPEG2 after a stray end and start",
       Record(TagCode::DefineBitsJPEG2, Cat({Body().W(5), pair, jpeg.Whole}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bitmap fills the stage over a red square.
    const Bytes defs = Cat({RedSquare(), c.records,
                            Record(TagCode::DefineShape, RectShape(2, 0, 0, 11000, 8000, BitmapFill(5, 800, 0, 0, 0x40)))});
    const QImage img = Draw(Write(OneFrame(defs, Cat({Record(TagCode::PlaceObject2, Place2(1, 1)),
                                                       Record(TagCode::PlaceObject2, Place2(2, 2))}))));
    ASSERT_FALSE(img.isNull());
    const QColor seen = img.pixelColor(100, 100);
    EXPECT_LT(seen.red(), 16);
    EXPECT_NEAR(seen.green(), 200, 12);
    EXPECT_LT(seen.blue(), 16);
  }
}

TEST_F(PlayerDrawTest, DamagedBitmapsAreLeftOut) {
  // Each bitmap fills the whole stage over a red square; what does not
  // decode leaves the square to be seen.
  const Bytes full = LosslessBody(5, 2, 2, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00});
  struct Case {
    const char* name;
    TagCode code;
    Bytes body;
  } cases[] = {
      {"pixel data cut short", TagCode::DefineBitsLossless, Bytes(full.begin(), full.end() - 6)},
      {"no pixel data", TagCode::DefineBitsLossless, Body().W(5).B(5).W(2).W(2)},
      {"unknown format", TagCode::DefineBitsLossless, Body().W(5).B(9).W(2).W(2).B(0)},
      {"size beyond reason", TagCode::DefineBitsLossless, Body().W(5).B(5).W(65535).W(65535).B(0x78).B(0x9C)},
      {"alpha offset beyond the body", TagCode::DefineBitsJPEG3, Body().W(5).W(0xFFFF).W(0x7FFF).B(0xFF).B(0xD8)},
      {"no JPEG tables", TagCode::DefineBits, Body().W(5).B(0xFF).B(0xD8).B(0xFF).B(0xD9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes defs = Cat({RedSquare(), Record(c.code, c.body),
                            Record(TagCode::DefineShape, RectShape(2, 0, 0, 11000, 8000, BitmapFill(5, 100, 0, 0, 0x40)))});
    const QImage img = Draw(Write(OneFrame(defs, Cat({Record(TagCode::PlaceObject2, Place2(1, 1)),
                                                       Record(TagCode::PlaceObject2, Place2(2, 2))}))));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(PixelText(img, 100, 100), "FF0000");
    EXPECT_EQ(ErrorLog.size(), 0u);
  }
}

TEST_F(PlayerDrawTest, WhatCannotBeDrawnIsLeftOutQuietly) {
  // A placement of a missing character, a shape filled from a bitmap whose
  // data is no picture, and a shape whose records stop short: the red square
  // is drawn all the same, and nothing reaches the log.
  Bytes cut = RectShape(3, 0, 0, 11000, 8000, SolidFill(0, 255, 0));
  cut.resize(cut.size() - 8);
  const Bytes defs = Cat({RedSquare(), Record(TagCode::DefineBitsJPEG2, Body().W(7).B(0xFF).B(0xD8).B(1).B(2)),
                          Record(TagCode::DefineShape, RectShape(2, 0, 0, 11000, 8000, BitmapFill(7, 20, 0, 0))),
                          Record(TagCode::DefineShape, cut)});
  const Bytes places = Cat({Record(TagCode::PlaceObject2, Place2(9, 1)), Record(TagCode::PlaceObject2, Place2(2, 2)),
                            Record(TagCode::PlaceObject2, Place2(3, 3)), Record(TagCode::PlaceObject2, Place2(1, 4))});
  const QImage img = Draw(Write(OneFrame(defs, places)));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(PixelText(img, 100, 100), "FF0000");
  EXPECT_EQ(ErrorLog.size(), 0u);
  EXPECT_EQ(hooks.CountCalls("Ask"), 0);
}

TEST_F(PlayerDrawTest, SpritesAndButtonsDrawTheirParts) {
  // Sprite 2 shows the red square moved 200 pixels right in its second
  // frame; button 3 shows a green square when up and a white one otherwise.
  const Bytes sprite = Sprite(2, 2,
                              Cat({Record(TagCode::PlaceObject2, Place2(1, 1)), Record(TagCode::ShowFrame),
                                   Record(TagCode::PlaceObject2, Body().B(kPlaceMove | kPlaceHasMatrix).W(1).Raw(MatrixBytes(1, 1, 0, 0, 4000, 0))),
                                   Record(TagCode::ShowFrame)}));
  const Bytes green = Record(TagCode::DefineShape, RectShape(4, 0, 0, 1000, 1000, SolidFill(0, 255, 0)));
  const Bytes white = Record(TagCode::DefineShape, RectShape(5, 0, 0, 1000, 1000, SolidFill(255, 255, 255)));
  // DefineButton2: ID, flags, action offset 0, records (state, ID, depth,
  // matrix, colour transform), end byte.
  const Bytes button = Body()
                           .W(3)
                           .B(0)
                           .W(0)
                           .B(0x01).W(4).W(1).Raw(MatrixBytes(1, 1, 0, 0, 0, 6000)).Raw(CXFormBytes(256, 256, 256, 256, 0, 0, 0, 0))
                           .B(0x0E).W(5).W(2).Raw(MatrixBytes(1, 1, 0, 0, 0, 6000)).Raw(CXFormBytes(256, 256, 256, 256, 0, 0, 0, 0))
                           .B(0);
  const Bytes defs = Cat({RedSquare(), Record(TagCode::DefineSprite, sprite), green, white,
                          Record(TagCode::DefineButton2, button)});
  MovieFileWriter m(1);
  m.Tag(TagCode::SetBackgroundColor, Body().B(0).B(0).B(255)).Raw(defs);
  m.Tag(TagCode::PlaceObject2, Place2(2, 1)).Tag(TagCode::PlaceObject2, Place2(3, 2)).Show();
  PlayerMovie player;
  ASSERT_TRUE(player.Load(Write(m.End().Get())));
  PlayerCanvas canvas;
  QImage img = canvas.Render(player, 550, 400);
  EXPECT_EQ(PixelText(img, 100, 100), "FF0000");
  EXPECT_EQ(PixelText(img, 300, 100), "0000FF");
  EXPECT_EQ(PixelText(img, 25, 325), "00FF00");  // the button's up state
  player.Tick();  // the sprite moves on; the main timeline has one frame
  img = canvas.Render(player, 550, 400);
  EXPECT_EQ(PixelText(img, 100, 100), "0000FF");
  EXPECT_EQ(PixelText(img, 300, 100), "FF0000");
}

TEST_F(PlayerDrawTest, SpriteInAButtonThatShowsItselfEnds) {
  // Button 3 shows sprite 2, whose frame places button 3 twice and the red
  // square: drawing stops at its limits and still shows the square.
  const Bytes sprite = Sprite(2, 1,
                              Cat({Record(TagCode::PlaceObject2, Place2(3, 1)), Record(TagCode::PlaceObject2, Place2(3, 2)),
                                   Record(TagCode::PlaceObject2, Place2(1, 3)), Record(TagCode::ShowFrame)}));
  const Bytes button = Body().W(3).B(0).W(0).B(0x01).W(2).W(1).Raw(IdentityMatrix()).Raw(CXFormBytes(256, 256, 256, 256, 0, 0, 0, 0)).B(0);
  // The button comes first: its record finds the sprite only when drawn.
  const Bytes defs = Cat({RedSquare(), Record(TagCode::DefineButton2, button), Record(TagCode::DefineSprite, sprite)});
  const QImage img = Draw(Write(OneFrame(defs, Record(TagCode::PlaceObject2, Place2(3, 1)))));
  EXPECT_EQ(PixelText(img, 100, 100), "FF0000");
  EXPECT_EQ(PixelText(img, 300, 300), "0000FF");
}

// One edge of an outline: a straight one by (Dx, Dy) twips, or a curve
// through a control point (Cx, Cy) from the pen to the anchor (Dx, Dy) after it.
struct OutlineEdge {
  int32_t Dx, Dy;
  bool Curve = false;
  int32_t Cx = 0, Cy = 0;
};
// A run of an outline: a move to (X, Y), then its edges.
struct OutlineRun {
  int32_t X, Y;
  std::vector<OutlineEdge> Edges;
};

// A DefineShape body with one fill, set once in the first style record on
// side `fillSide` (0 or 1), and its outline drawn in `runs`, each begun by a
// move.
Bytes ShapeInRuns(uint16_t id, const Bytes& fill, int fillSide, const std::vector<OutlineRun>& runs) {
  BitWriter b;
  b.W(id).Raw(RectBytes(0, 0, 5000, 5000));
  b.B(1).Raw(fill).B(0);
  b.U(1, 4).U(0, 4);
  bool first = true;
  for (const OutlineRun& run : runs) {
    // Style change: no new styles, no line; the fill on the first run only; a move.
    b.U(0, 1).U(0, 1).U(0, 1).U(first && fillSide == 1, 1).U(first && fillSide == 0, 1).U(1, 1);
    b.U(18, 5).S(run.X, 18).S(run.Y, 18);
    if (first) b.U(1, 1);
    first = false;
    for (const OutlineEdge& e : run.Edges) {
      if (e.Curve)
        b.U(1, 1).U(0, 1).U(15, 4).S(e.Cx, 17).S(e.Cy, 17).S(e.Dx - e.Cx, 17).S(e.Dy - e.Cy, 17);
      else
        b.U(1, 1).U(1, 1).U(15, 4).U(1, 1).S(e.Dx, 17).S(e.Dy, 17);
    }
  }
  b.U(0, 6).Align();
  return b.Get();
}

// Pixels of two pictures of one size whose channels differ by more than 2.
int DifferingPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      n += std::abs(p.red() - q.red()) > 2 || std::abs(p.green() - q.green()) > 2 || std::abs(p.blue() - q.blue()) > 2;
    }
  }
  return n;
}

TEST_F(PlayerDrawTest, OutlineDrawnInRunsFillsAsDrawnInOnePiece) {
  // A square of 100 pixels at (50, 50) whose right side bulges 50 pixels in
  // a curve: corners A (1000, 1000), B (3000, 1000), C (3000, 3000), D (1000, 3000).
  const OutlineEdge ab{2000, 0}, bc{0, 2000, true, 1000, 1000}, cd{-2000, 0}, da{0, -2000};
  const OutlineEdge cb{0, -2000, true, 1000, -1000}, dc{2000, 0}, ad{0, 2000};
  const std::vector<OutlineRun> whole = {{1000, 1000, {ab, bc, cd, da}}};
  struct Case {
    const char* name;
    int fillSide;
    std::vector<OutlineRun> runs;
  } cases[] = {
      {"head to tail", 0, {{1000, 1000, {ab}}, {3000, 1000, {bc}}, {3000, 3000, {cd}}, {1000, 3000, {da}}}},
      {"both runs from A to C", 1, {{1000, 1000, {ab, bc}}, {1000, 1000, {ad, dc}}}},
      {"both runs from A to C, fill on the left", 0, {{1000, 1000, {ab, bc}}, {1000, 1000, {ad, dc}}}},
      {"one edge a run, in any direction", 1, {{3000, 3000, {cb}}, {1000, 3000, {dc}}, {1000, 1000, {ab}}, {1000, 3000, {da}}}},
  };
  // A photo stands in as 2 x 2 pixels of 1500 twips from A, clipped and smoothed.
  const std::vector<uint32_t> photo = {0xFFFF0000, 0xFF00FF00, 0xFF000000, 0xFFFFFFFF};
  const struct {
    const char* name;
    Bytes fill;
    const char* inside;
  } fills[] = {{"solid", SolidFill(255, 255, 0), "FFFF00"}, {"bitmap", BitmapFill(5, 1500, 1000, 1000, 0x41), "FF0000"}};
  for (const auto& fill : fills) {
    SCOPED_TRACE(fill.name);
    auto draw = [&](int fillSide, const std::vector<OutlineRun>& runs) {
      const Bytes defs = Cat({Record(TagCode::DefineBitsLossless, LosslessBody(5, 2, 2, photo)),
                              Record(TagCode::DefineShape, ShapeInRuns(1, fill.fill, fillSide, runs))});
      return Draw(Write(OneFrame(defs, Record(TagCode::PlaceObject2, Place2(1, 1)))));
    };
    const QImage reference = draw(1, whole);
    ASSERT_FALSE(reference.isNull());
    EXPECT_EQ(PixelText(reference, 60, 60), fill.inside);
    EXPECT_NE(PixelText(reference, 165, 100), "0000FF");  // in the bulge
    EXPECT_EQ(PixelText(reference, 30, 30), "0000FF");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(DifferingPixels(draw(c.fillSide, c.runs), reference), 0);
    }
  }
}

TEST_F(PlayerDrawTest, StaticTextDrawsItsGlyphs) {
  // The square glyph set twice at 50 pixels with an advance of 60.
  const Bytes defs = Cat({Record(TagCode::DefineFont, SquareGlyphFont(1)),
                          Record(TagCode::DefineText, SquaresText(2, 1, 1000, 2000, 1000, 1200))});
  const QImage img = Draw(Write(OneFrame(defs, Record(TagCode::PlaceObject2, Place2(2, 1)))));
  EXPECT_EQ(PixelText(img, 75, 75), "FF0000");   // first glyph: x 50..100, y 50..100
  EXPECT_EQ(PixelText(img, 105, 75), "0000FF");  // the gap between them
  EXPECT_EQ(PixelText(img, 135, 75), "FF0000");  // second glyph from x 110
  EXPECT_EQ(PixelText(img, 75, 110), "0000FF");  // below the baseline
}

TEST_F(PlayerDrawTest, EditTextShowsItsInitialText) {
  // A bordered field with black text on the blue stage: the field is white
  // and some of its pixels are dark.
  const Bytes edit = Cat({Body().W(1), RectBytes(1000, 1000, 7000, 2000),
                          Body().W(DefineEditTextTag::kHasText | DefineEditTextTag::kBorder | DefineEditTextTag::kHasTextColor | DefineEditTextTag::kHasFont)
                              .W(9).W(400).B(0).B(0).B(0).B(255).S("").S("WWWW")});
  const Bytes defs = Cat({Record(TagCode::DefineFont2, Body().W(9).B(0).B(0).B(0).W(0).W(0)),
                          Record(TagCode::DefineEditText, edit)});
  const QImage img = Draw(Write(OneFrame(defs, Record(TagCode::PlaceObject2, Place2(1, 1)))));
  EXPECT_EQ(PixelText(img, 300, 90), "FFFFFF");
  int dark = 0;
  for (int y = 52; y < 98; ++y)
    for (int x = 52; x < 200; ++x) dark += img.pixelColor(x, y).lightness() < 80;
  EXPECT_GT(dark, 50);
}

TEST_F(PlayerDrawTest, MorphShapeDrawsAtItsRatio) {
  // From a red square at (0, 0) to a blue one at (200, 0) pixels, 100 wide.
  auto edges = [](int32_t x) {
    return BitWriter()
        .U(1, 4).U(0, 4)
        .U(0, 1).U(0, 1).U(0, 1).U(1, 1).U(0, 1).U(1, 1).U(16, 5).S(x, 16).S(0, 16).U(1, 1)
        .U(1, 1).U(1, 1).U(13, 4).U(1, 1).S(2000, 15).S(0, 15)
        .U(1, 1).U(1, 1).U(13, 4).U(1, 1).S(0, 15).S(2000, 15)
        .U(1, 1).U(1, 1).U(13, 4).U(1, 1).S(-2000, 15).S(0, 15)
        .U(1, 1).U(1, 1).U(13, 4).U(1, 1).S(0, 15).S(-2000, 15)
        .U(0, 6).Align().Get();
  };
  const Bytes start = edges(0), end = edges(4000);
  const Bytes morph = Cat({Body().W(1), RectBytes(0, 0, 2000, 2000), RectBytes(4000, 0, 6000, 2000),
                           Body().W(static_cast<uint16_t>(0)).W(0),  // offset to the end edges, patched below
                           Body().B(1).B(0x00).B(255).B(0).B(0).B(255).B(0).B(0).B(255).B(255), Body().B(0), start, end});
  Bytes body = morph;
  const size_t offsetAt = 2 + RectBytes(0, 0, 2000, 2000).size() + RectBytes(4000, 0, 6000, 2000).size();
  const uint32_t offset = static_cast<uint32_t>(body.size() - end.size() - (offsetAt + 4));
  for (int i = 0; i < 4; ++i) body[offsetAt + i] = static_cast<uint8_t>(offset >> (8 * i));
  struct Case {
    uint16_t ratio;
    int x;
    const char* color;
  } cases[] = {{0, 50, "FF0000"}, {65535, 250, "0000FF"}, {65535, 50, "FFFFFF"}, {32768, 150, "80007F"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    MovieFileWriter m(1);
    m.Tag(TagCode::DefineMorphShape, body);
    m.Tag(TagCode::PlaceObject2, Body().B(kPlaceHasCharacter | kPlaceHasMatrix | kPlaceHasRatio).W(1).W(1).Raw(IdentityMatrix()).W(c.ratio));
    const QImage img = Draw(Write(m.Show().End().Get(), "morph.swf"));
    const QColor got = img.pixelColor(c.x, 50), want(QString("#") + c.color);
    EXPECT_NEAR(got.red(), want.red(), 3);
    EXPECT_NEAR(got.blue(), want.blue(), 3);
  }
}

TEST_F(PlayerDrawTest, RenderMovieFrameReachesTheFrameAsPlayingWould) {
  // Frame 0 shows red; frame 1 moves it 200 pixels right; an empty player
  // file gives no picture.
  MovieFileWriter m(2);
  m.Tag(TagCode::SetBackgroundColor, Body().B(0).B(0).B(255)).Raw(RedSquare());
  m.Tag(TagCode::PlaceObject2, Place2(1, 1)).Show();
  m.Tag(TagCode::PlaceObject2, Body().B(kPlaceMove | kPlaceHasMatrix).W(1).Raw(MatrixBytes(1, 1, 0, 0, 4000, 0))).Show();
  const std::string file = Write(m.End().Get());
  const QImage first = RenderMovieFrame(file, 0);
  ASSERT_EQ(first.size(), QSize(550, 400));
  EXPECT_EQ(PixelText(first, 100, 100), "FF0000");
  const QImage second = RenderMovieFrame(file, 1, 275, 200);
  ASSERT_EQ(second.size(), QSize(275, 200));
  EXPECT_EQ(PixelText(second, 50, 50), "0000FF");
  EXPECT_EQ(PixelText(second, 150, 50), "FF0000");
  EXPECT_EQ(PixelText(RenderMovieFrame(file, 9), 300, 100), "FF0000");  // beyond the last: the last
  EXPECT_TRUE(RenderMovieFrame(Write({1, 2, 3}, "junk.swf"), 0).isNull());
}

TEST_F(PlayerDrawTest, PictureOfAHugeStageStaysWithinBounds) {
  // A header whose stage is 2^30 twips a side (over 53 million pixels).
  Bytes movie = Cat({Bytes{'F', 'W', 'S', 6, 0, 0, 0, 0},
                     BitWriter().U(31, 5).S(0, 31).S(0x3FFFFFFF, 31).S(0, 31).S(0x3FFFFFFF, 31).Align().Get(),
                     Body().W(0x0C00).W(1), Record(TagCode::ShowFrame), Record(TagCode::End)});
  movie[4] = static_cast<uint8_t>(movie.size());
  const QImage picture = RenderMovieFrame(Write(movie), 0);
  EXPECT_EQ(picture.size(), QSize(kMostStageSide, kMostStageSide));
  PlayerMovie player;
  ASSERT_TRUE(player.Load(Write(movie)));
  PlayerCanvas canvas;
  EXPECT_EQ(canvas.Render(player, 100000, 0).size(), QSize(PlayerCanvas::kMostPictureSide, 1));
}

}  // namespace
}  // namespace quintra::test
