/*
 * Tests the SWF matrix and colour-transform records, mostly by writing a record into a fresh
 * stream, reading it back, and checking exact bit layouts, clamping warnings, point and rectangle
 * transforms, and text forms. The two round-trip helpers write a marker byte after the record,
 * rewind to position 1 and re-import. Streams here count positions from 1: after writing, Position
 * is Size + 1. Each fixture test starts with an error log that ErrorCount and ErrorLog inspect,
 * and loops call ClearErrorLog so each case counts only its own warnings.
 */
#include "swf/core/matrix.h"

#include <cstdint>
#include <vector>

#include "support/test_support.h"

namespace quintra::test {
namespace {

using Matrix = ModelTest;
using Bytes = std::vector<uint8_t>;

// Returns exactly the bytes that the record's ExportTo put into an empty stream.
template <class T>
Bytes Written(T& record) {
  auto s = MakeObj<SwfStream>(nullptr);
  record.ExportTo(*s);
  return BytesOf(*s);
}

// Writes `m`, a marker byte after it, and reads it back into a new matrix;
// the marker must follow at once (the record ends byte-aligned).
ObjPtr<SwfMatrix> MatrixRoundTrip(SwfMatrix& m) {
  auto s = MakeObj<SwfStream>(nullptr);
  m.ExportTo(*s);
  s->WriteByte(0xEE);
  s->SetPosition(1);
  auto back = MakeObj<SwfMatrix>(nullptr);
  back->ImportFrom(*s);
  // Finding the marker right after ImportFrom shows the reader consumed the padded record and
  // nothing more.
  EXPECT_EQ(s->ReadByte(), 0xEE);
  return back;
}

ObjPtr<CXForm> CXFormRoundTrip(CXForm& c) {
  auto s = MakeObj<SwfStream>(nullptr);
  c.ExportTo(*s);
  s->WriteByte(0xEE);
  s->SetPosition(1);
  // The copy must share the source's alpha kind, because HasAlpha decides whether the alpha terms
  // are in the stream at all.
  auto back = MakeObj<CXForm>(nullptr, c.HasAlpha != 0);
  back->ImportFrom(*s);
  EXPECT_EQ(s->ReadByte(), 0xEE);
  return back;
}

// 65536 is 1.0 in 16.16 fixed point, so a new matrix is the identity, which ToText writes as an
// empty string.
TEST_F(Matrix, ClearGivesTheIdentity) {
  auto m = MakeObj<SwfMatrix>(nullptr);
  EXPECT_EQ(m->ObjID, kSwfMatrix);
  EXPECT_EQ(m->ScaleX, 65536);
  EXPECT_EQ(m->ScaleY, 65536);
  EXPECT_EQ(m->ToText(), "");
  EXPECT_EQ(m->TranslationToText(), "X:0 Y:0 ");
  auto c = MakeObj<CXForm>(nullptr, true);
  EXPECT_EQ(c->ObjID, kCXForm);
  EXPECT_EQ(c->HasAlpha, 1);
  // HasAlpha is set just before Clear so that the next check shows Clear did not reset it;
  // AlphaMult 256 is the neutral 1.0 multiplier.
  c->HasAlpha = 1;
  c->Clear();
  EXPECT_EQ(c->HasAlpha, 1);  // Clear leaves the kind alone
  EXPECT_EQ(c->AlphaMult, 256);
}

// ZeroTranslateBits remembers whether a zero translation was read with width 0 or with a real
// width, so either form is written back byte for byte.
TEST_F(Matrix, ZeroTranslationKeepsTheWidthItWasReadWith) {
  // 0 (no scale), 0 (no rotate), 00000: a zero-width translation.
  auto s = StreamOf({0x00});
  auto m = MakeObj<SwfMatrix>(nullptr);
  m->ImportFrom(*s);
  EXPECT_EQ(m->ZeroTranslateBits, 1);
  EXPECT_EQ(Written(*m), Bytes{0x00});
  // Width 1: 0 0 00001 0 0, padded.
  auto one = StreamOf({0x02, 0x00});
  m->ImportFrom(*one);
  EXPECT_EQ(m->ZeroTranslateBits, 0);
  EXPECT_EQ(Written(*m), (Bytes{0x02, 0x00}));
  // A builder's fresh matrix is written with width 1 as well.
  auto fresh = MakeObj<SwfMatrix>(nullptr);
  EXPECT_EQ(Written(*fresh), (Bytes{0x02, 0x00}));
}

// Widths are the signed minimum: 131072 = 2^17 needs 18 magnitude bits plus a sign (19), and 20 =
// 10100b needs 5 plus a sign (6).
TEST_F(Matrix, KnownBytes) {
  // Scale 1.0 / 2.0 (width 19), rotate 0 / -1 (width 2), translate 20 / -20 (width 6).
  auto m = MakeObj<SwfMatrix>(nullptr);
  m->HasScale = 1;
  m->ScaleX = 65536;
  m->ScaleY = 131072;
  m->HasRotate = 1;
  m->RotateSkew0 = 0;
  m->RotateSkew1 = -1;
  m->TranslateX = 20;
  m->TranslateY = -20;
  auto s = MakeObj<SwfStream>(nullptr);
  m->ExportTo(*s);
  s->SetPosition(1);
  // The reads follow the record's field order: scale flag, width and two scales, then rotate flag,
  // width and two skews, then translate width and two translations.
  EXPECT_EQ(s->ReadUBits(1), 1u);
  EXPECT_EQ(s->ReadUBits(5), 19u);
  EXPECT_EQ(s->ReadSBits(19), 65536);
  EXPECT_EQ(s->ReadSBits(19), 131072);
  EXPECT_EQ(s->ReadUBits(1), 1u);
  EXPECT_EQ(s->ReadUBits(5), 2u);
  EXPECT_EQ(s->ReadSBits(2), 0);
  EXPECT_EQ(s->ReadSBits(2), -1);
  EXPECT_EQ(s->ReadUBits(5), 6u);
  EXPECT_EQ(s->ReadSBits(6), 20);
  EXPECT_EQ(s->ReadSBits(6), -20);
  EXPECT_EQ(s->Size, 9);  // 1+5+38 + 1+5+4 + 5+12 = 71 bits
}

// Each case sets every field, writes and rereads it, then checks the clamped scale and
// translation. The Describe comparison shows that ExportTo also stores the clamped values back
// into the matrix it wrote.
TEST_F(Matrix, RoundTripsAndClampsWhatNoFieldHolds) {
  struct Case {
    int32_t sx, sy, r0, r1, tx, ty;
    int32_t wantSx, wantTx;  // after writing
    bool warns;
  };
  constexpr int32_t kLeast = -(1 << 30);  // the most negative value of a 31-bit field
  const Case cases[] = {
      {65536, 65536, 0, 0, 0, 0, 65536, 0, false},
      {-1, 1, -3, 3, -1, 1, -1, -1, false},
      {kLeast, 5, kLeast, 0, kLeast, 7, kLeast, kLeast, false},  // fits: written in 31 bits
      {(1 << 30) - 1, 0, 0, 0, (1 << 30) - 1, 0, (1 << 30) - 1, (1 << 30) - 1, false},
      {1 << 30, 0, 0, 0, INT32_MIN, 0, (1 << 30) - 1, kLeast, true},
      {INT32_MAX, 0, 0, 0, INT32_MAX, 0, (1 << 30) - 1, (1 << 30) - 1, true},
  };
  for (const Case& c : cases) {
    ClearErrorLog();
    auto m = MakeObj<SwfMatrix>(nullptr);
    m->HasScale = m->HasRotate = 1;
    m->ScaleX = c.sx;
    m->ScaleY = c.sy;
    m->RotateSkew0 = c.r0;
    m->RotateSkew1 = c.r1;
    m->TranslateX = c.tx;
    m->TranslateY = c.ty;
    auto back = MatrixRoundTrip(*m);
    EXPECT_EQ(back->ScaleX, c.wantSx) << c.sx;
    EXPECT_EQ(back->TranslateX, c.wantTx) << c.tx;
    EXPECT_EQ(back->Describe(), m->Describe()) << "what was written is what the object holds";
    // Only values that need more than 31 signed bits warn; kLeast is exactly the lowest value a
    // 31-bit field holds, so it passes silently.
    EXPECT_EQ(ErrorCount() > 0, c.warns) << c.sx;
    if (c.warns) {
      EXPECT_EQ(ErrorLog.back(), "SwfMatrix.ExportTo: value out of range, clamped. [Warning]");
    }
  }
}

// x' = x·ScaleX + y·RotateSkew1 + TranslateX and y' = x·RotateSkew0 + y·ScaleY + TranslateY, with
// the factors taken over 65536: 100·2 + 10 = 210.
TEST_F(Matrix, TransformPointAndRect) {
  auto m = MakeObj<SwfMatrix>(nullptr);
  m->HasScale = 1;
  m->ScaleX = 131072;  // 2.0
  m->ScaleY = 32768;   // 0.5
  m->HasRotate = 1;
  m->RotateSkew0 = 65536;  // y' gets + x
  m->RotateSkew1 = 0;
  m->TranslateX = 10;
  m->TranslateY = -10;
  int32_t x = 100, y = 40;
  m->TransformPoint(x, y);
  EXPECT_EQ(x, 210);
  EXPECT_EQ(y, 110);  // 20 + 100 - 10: both from the input point
  // Halves round to even.
  auto half = MakeObj<SwfMatrix>(nullptr);
  half->HasScale = 1;
  half->ScaleX = half->ScaleY = 32768;
  x = 5;
  y = 7;
  half->TransformPoint(x, y);
  // 5·0.5 = 2.5 rounds to 2 and 7·0.5 = 3.5 rounds to 4.
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 4);
  // Beyond the 32-bit range.
  auto big = MakeObj<SwfMatrix>(nullptr);
  big->HasScale = 1;
  // 1 << 20 is a scale of 16, far past the int32 range for both inputs.
  big->ScaleX = big->ScaleY = 1 << 20;
  x = INT32_MAX;
  y = INT32_MIN;
  big->TransformPoint(x, y);
  // Results saturate to ±2147483647, so an INT32_MIN input comes back as -2147483647, not
  // INT32_MIN.
  EXPECT_EQ(x, 2147483647);
  EXPECT_EQ(y, -2147483647);

  // A quarter turn: (x, y) -> (-y, x).
  auto turn = MakeObj<SwfMatrix>(nullptr);
  turn->HasScale = 1;
  turn->ScaleX = turn->ScaleY = 0;
  turn->HasRotate = 1;
  turn->RotateSkew0 = 65536;
  turn->RotateSkew1 = -65536;
  auto r = MakeObj<SwfRect>(nullptr);
  r->Xmin = 0;
  r->Xmax = 100;
  r->Ymin = 10;
  r->Ymax = 20;
  // The rectangle is replaced in place by the bounds of its turned corners: x 0..100 and y 10..20
  // become x -20..-10 and y 0..100.
  turn->FindMinTransformedRect(*r);
  EXPECT_EQ(r->Xmin, -20);
  EXPECT_EQ(r->Xmax, -10);
  EXPECT_EQ(r->Ymin, 0);
  EXPECT_EQ(r->Ymax, 100);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(Matrix, Texts) {
  auto m = MakeObj<SwfMatrix>(nullptr);
  m->TranslateX = 250;
  m->TranslateY = -10;
  // Translations are shown in pixels at 20 twips each: 250 / 20 = 12.5 and -10 / 20 = -0.5.
  EXPECT_EQ(m->TranslationToText(), "X:12.5 Y:-0.5 ");
  m->TranslateX = 3;  // 1.5 -> 2 -> 0.2; halves to even
  m->TranslateY = 5;  // 2.5 -> 2 -> 0.2
  EXPECT_EQ(m->TranslationToText(), "X:0.2 Y:0.2 ");

  struct Case {
    int32_t sx, r0, r1, sy;
    const char* text;
  };
  // The identity gives no text. In the two skew cases, a skew term of 65536 next to a scale of
  // 65536 lengthens that axis to √2, shown as 141 percent, with a 45-degree skew.
  const Case cases[] = {
      {65536, 0, 0, 65536, ""},
      {0, 32768, -32768, 0, "S% 50 R: 90 "},  // half size, quarter turn
      {131072, 0, 0, 65536, "X% 200 "},
      {65536, 0, 0, 32768, "Y% 50 "},
      {65536, 65536, 0, 65536, "X% 141 SV: 45 "},
      {65536, 0, -65536, 65536, "Y% 141 SH: 45 "},
      {-65536, 0, 0, -65536, "R: 180 "},
  };
  for (const Case& c : cases) {
    m->ScaleX = c.sx;
    m->RotateSkew0 = c.r0;
    m->RotateSkew1 = c.r1;
    m->ScaleY = c.sy;
    EXPECT_EQ(m->ToText(), c.text) << c.sx << " " << c.r0 << " " << c.r1 << " " << c.sy;
  }
  // ArcTan2 takes its arguments in atan2(y, x) order, as (0, -3) giving 180 degrees shows, and it
  // gives 0 for the (0, 0) case.
  EXPECT_DOUBLE_EQ(SwfMatrix::ArcTan2(-1, 0), -SwfMatrix::ArcTan2(1, 0));
  EXPECT_EQ(SwfMatrix::ArcTan2(0, 0), 0.0);
  EXPECT_DOUBLE_EQ(SwfMatrix::RadToDeg(SwfMatrix::ArcTan2(0, -3)), 180.0);
}

// Assign also copies ZeroTranslateBits, so the copy writes the same one-byte translation as a
// matrix read from 0x00.
TEST_F(Matrix, AssignCopiesEverything) {
  auto a = MakeObj<SwfMatrix>(nullptr);
  auto s = StreamOf({0x00});
  a->ImportFrom(*s);
  a->HasRotate = 1;
  a->RotateSkew1 = 7;
  auto b = MakeObj<SwfMatrix>(nullptr);
  b->Assign(*a);
  EXPECT_EQ(b->Describe(), a->Describe());
  EXPECT_EQ(b->ZeroTranslateBits, 1);
}

// Two cleared flags and a width of 0001 fill six bits, which pad to 0x04 whether or not the
// transform has alpha.
TEST_F(Matrix, EmptyColourTransformIsOneByte) {
  for (bool alpha : {false, true}) {
    auto c = MakeObj<CXForm>(nullptr, alpha);
    EXPECT_EQ(Written(*c), Bytes{0x04});
  }
}

TEST_F(Matrix, ColourTransformRoundTrips) {
  struct Case {
    bool alpha, add, mult;
    int32_t terms[8];  // mult r g b a, add r g b a
  };
  // -(1 << 14) is the lowest value of a 15-bit field, the widest the 4-bit width can give, so the
  // last case needs no clamping.
  constexpr int32_t kLeast = -(1 << 14);
  const Case cases[] = {
      {false, true, false, {256, 256, 256, 256, -5, 10, 255, 0}},
      {false, false, true, {128, 0, 512, 256, 0, 0, 0, 0}},
      {true, true, true, {256, 128, -256, 64, 1, -1, 0, -255}},
      {true, true, false, {256, 256, 256, 256, 0, 0, 0, 7}},
      {true, true, true, {kLeast, 0, 0, 0, kLeast, 0, 0, (1 << 14) - 1}},  // widest field, no clamping
  };
  for (const Case& c : cases) {
    ClearErrorLog();
    auto x = MakeObj<CXForm>(nullptr, c.alpha);
    x->HasAdd = c.add;
    x->HasMult = c.mult;
    int32_t* fields[] = {&x->RedMult, &x->GreenMult, &x->BlueMult, &x->AlphaMult,
                         &x->RedAdd,  &x->GreenAdd,  &x->BlueAdd,  &x->AlphaAdd};
    for (int i = 0; i < 8; ++i) *fields[i] = c.terms[i];
    auto back = CXFormRoundTrip(*x);
    EXPECT_EQ(back->Describe(), x->Describe());
    int32_t want[8], got[8];
    // Besides Describe, the eight terms EffectiveTerms fills must also match after the reread.
    x->EffectiveTerms(want);
    back->EffectiveTerms(got);
    EXPECT_EQ(std::vector<int32_t>(got, got + 8), std::vector<int32_t>(want, want + 8));
    EXPECT_EQ(ErrorCount(), 0);
  }
}

TEST_F(Matrix, ColourTransformWidthAndClamping) {
  // Multiply only, terms 256: width 10 for the group, add group absent (1).
  auto c = MakeObj<CXForm>(nullptr, false);
  c->HasMult = 1;
  auto s = MakeObj<SwfStream>(nullptr);
  c->ExportTo(*s);
  s->SetPosition(1);
  // The fields read here are HasAdd 0, HasMult 1, and a width of 10, because 256 needs 9 magnitude
  // bits plus a sign.
  EXPECT_EQ(s->ReadUBits(1), 0u);
  EXPECT_EQ(s->ReadUBits(1), 1u);
  EXPECT_EQ(s->ReadUBits(4), 10u);
  EXPECT_EQ(s->Size, 5);  // 6 + 30 bits

  // A term no 15-bit field holds is clamped, with a warning, never cut.
  c->HasAdd = 1;
  c->RedAdd = 1 << 14;
  // -70000 clamps to -16384, the field's lowest value, and 1 << 14 clamps to 16383.
  c->GreenAdd = -70000;
  auto back = CXFormRoundTrip(*c);
  EXPECT_EQ(back->RedAdd, (1 << 14) - 1);
  EXPECT_EQ(back->GreenAdd, -(1 << 14));
  EXPECT_EQ(back->Describe(), c->Describe());
  EXPECT_EQ(ErrorLog.back(), "CXForm.ExportTo: value out of range, clamped. [Warning]");
}

TEST_F(Matrix, PlainColourTransformNeverWritesAlpha) {
  auto withAlpha = MakeObj<CXForm>(nullptr, true);
  withAlpha->HasAdd = withAlpha->HasMult = 1;
  withAlpha->AlphaAdd = -100;
  withAlpha->AlphaMult = 0;
  auto plain = MakeObj<CXForm>(nullptr, false);
  // With false as its second argument, Assign keeps the target's plain kind but still copies the
  // alpha values, as AlphaAdd -100 shows.
  plain->Assign(*withAlpha, false);
  EXPECT_EQ(plain->HasAlpha, 0);
  EXPECT_EQ(plain->AlphaAdd, -100);
  // Six terms of width 10 (256 needs 10): 6 + 60 bits.
  EXPECT_EQ(Written(*plain).size(), 9u);
  // ToText is empty because the RGB terms are neutral; the plain kind leaves the non-neutral alpha
  // terms out of the text.
  EXPECT_EQ(plain->ToText(), "");
  auto copy = MakeObj<CXForm>(nullptr, false);
  copy->Assign(*withAlpha, true);
  EXPECT_EQ(copy->HasAlpha, 1);
}

TEST_F(Matrix, ColourTransformText) {
  auto c = MakeObj<CXForm>(nullptr, true);
  c->HasAdd = 1;
  c->RedAdd = -5;
  c->BlueAdd = 20;
  c->AlphaAdd = 1;
  c->HasMult = 1;
  c->GreenMult = 128;
  c->AlphaMult = 0;
  // Only terms that differ from neutral appear, adds first and then multipliers as a percent of
  // 256, so 128 shows as G%50.
  EXPECT_EQ(c->ToText(), "R+-5 B+20 A+1 G%50 A%0 ");
  c->HasAdd = 0;
  // With HasAdd cleared, the add terms drop out of the text even though their values are still
  // set.
  EXPECT_EQ(c->ToText(), "G%50 A%0 ");
}

}  // namespace
}  // namespace quintra::test
