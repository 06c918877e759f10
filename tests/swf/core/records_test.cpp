/*
 * Tests rectangle, colour and header records: their defaults, bit-exact writing at the narrowest
 * width, clamping of rectangle values, how alpha is kept or dropped between colour kinds, and how
 * the header's length field is patched. Header import asks scripted questions on a bad signature,
 * a compressed stream or a newer version; a Yes answer logs the question and reading goes on,
 * while a No throws MyException. A corpus pass reads every sample file's header, first inflating
 * compressed movies with zlib.
 */
#include "swf/core/records.h"

#include <zlib.h>

#include "support/test_support.h"

namespace quintra::test {
namespace {

using Records = ModelTest;

TEST_F(Records, DefaultsAfterClear) {
  auto r = MakeObj<SwfRect>(nullptr);
  auto c = MakeObj<SwfColor>(nullptr);
  auto h = MakeObj<SwfHeader>(nullptr);
  EXPECT_EQ(r->ObjID, kSwfRect);
  // 11000 by 8000 twips is 550 by 400 pixels at 20 twips each. The colour defaults to opaque
  // white, and frame rate 0x0C00 is 12.0 in 8.8 fixed point.
  EXPECT_EQ(r->Xmax, 11000);
  EXPECT_EQ(r->Ymax, 8000);
  EXPECT_EQ(c->R + c->G + c->B + c->A, 4 * 255);
  EXPECT_EQ(h->Version, 5);
  EXPECT_EQ(h->FrameRate, 0x0C00);
  EXPECT_EQ(h->FrameSize->Parent, h.get());
}

TEST_F(Records, RectRoundTripsWithTheNarrowestWidth) {
  auto r = MakeObj<SwfRect>(nullptr);
  auto s = MakeObj<SwfStream>(nullptr);
  r->ExportTo(*s);
  // Nbits 15: 01111, then 0, 11000, 0, 8000 in 15 bits each.
  EXPECT_EQ(BytesOf(*s), (std::vector<uint8_t>{0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00}));
  // ±1073741823 needs 31 signed bits, the most a 5-bit width field allows.
  const int32_t values[][4] = {{-1, 1, -20, 20}, {0, 0, 0, 0}, {-1073741823, 1073741823, 5, -5}};
  for (const auto& v : values) {
    auto out = MakeObj<SwfStream>(nullptr);
    r->Xmin = v[0];
    r->Xmax = v[1];
    r->Ymin = v[2];
    r->Ymax = v[3];
    r->ExportTo(*out);
    out->WriteByte(0xEE);  // the record ends byte-aligned
    out->SetPosition(1);
    auto back = MakeObj<SwfRect>(nullptr);
    back->ImportFrom(*out);
    EXPECT_EQ(back->Xmin, v[0]);
    EXPECT_EQ(back->Xmax, v[1]);
    EXPECT_EQ(back->Ymin, v[2]);
    EXPECT_EQ(back->Ymax, v[3]);
    EXPECT_EQ(out->ReadByte(), 0xEE);
  }
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(Records, RectOutsideTheFieldIsClampedNotCut) {
  auto r = MakeObj<SwfRect>(nullptr);
  r->Xmin = INT32_MIN;
  r->Xmax = 1 << 30;
  auto s = MakeObj<SwfStream>(nullptr);
  r->ExportTo(*s);
  EXPECT_EQ(ErrorLog.back(), "SwfRect.ExportTo: value out of range, clamped. [Warning]");
  s->SetPosition(1);
  auto back = MakeObj<SwfRect>(nullptr);
  back->ImportFrom(*s);
  // Rectangles clamp to the symmetric range ±1073741823, so INT32_MIN becomes -1073741823, unlike
  // the matrix, whose lowest value is -(1 << 30).
  EXPECT_EQ(back->Xmin, -1073741823);
  EXPECT_EQ(back->Xmax, 1073741823);
  EXPECT_EQ(back->Xmin, r->Xmin);  // what was written is what the object holds
}

TEST_F(Records, RectAssignAndUnion) {
  auto a = MakeObj<SwfRect>(nullptr);
  auto b = MakeObj<SwfRect>(nullptr);
  b->Xmin = -5;
  b->Xmax = 20;
  b->Ymin = 3;
  b->Ymax = 9000;
  // The default rectangle, 0..11000 by 0..8000, is unioned with -5..20 by 3..9000, giving
  // -5..11000 by 0..9000.
  a->Union(*b);
  EXPECT_EQ(a->Xmin, -5);
  EXPECT_EQ(a->Xmax, 11000);
  EXPECT_EQ(a->Ymin, 0);
  EXPECT_EQ(a->Ymax, 9000);
  EXPECT_EQ(a->Xmin, -5);
  a->Assign(*b);
  EXPECT_EQ(a->Xmax, 20);
  // Xmax is already 20 from Assign, so only Ymax, moved from 9000 to 20, shows the one-pixel
  // extent of 20 twips.
  a->SetOnePixel();
  EXPECT_EQ(a->Xmax, 20);
  EXPECT_EQ(a->Ymax, 20);
}

TEST_F(Records, ColoursWithAndWithoutAlpha) {
  ObjPtr<SwfColor> rgb(NewSwfColor(nullptr, false));
  ObjPtr<SwfColor> rgba(NewSwfColor(nullptr, true));
  auto s = StreamOf({1, 2, 3, 4, 5, 6, 7});
  rgb->ImportFrom(*s);
  rgba->ImportFrom(*s);
  // The RGB colour reads three bytes and the RGBA colour four, so after seven bytes the 1-based
  // position is 8.
  EXPECT_EQ(s->Position, 8);
  EXPECT_EQ(rgba->A, 7);
  ObjPtr<SwfColor> target(NewSwfColor(nullptr, true));
  target->A = 9;
  target->Assign(*rgb);  // from RGB: alpha kept
  EXPECT_EQ(target->R, 1);
  EXPECT_EQ(target->A, 9);
  rgb->Assign(*rgba);  // into RGB: R, G, B only
  EXPECT_EQ(rgb->B, 6);
  EXPECT_EQ(rgb->A, 255);
  auto out = MakeObj<SwfStream>(nullptr);
  rgb->ExportTo(*out);
  rgba->ExportTo(*out);
  // The RGB colour writes only its three bytes, 4, 5 and 6, which it took from the RGBA colour by
  // Assign.
  EXPECT_EQ(BytesOf(*out), (std::vector<uint8_t>{4, 5, 6, 4, 5, 6, 7}));
}

TEST_F(Records, HeaderWritesAndPatchesItsLength) {
  auto h = MakeObj<SwfHeader>(nullptr);
  auto s = MakeObj<SwfStream>(nullptr);
  h->Version = 6;
  h->FrameCount = 3;
  h->ExportTo(*s);
  // Three signature bytes and the version take positions 1 to 4, so the 32-bit length begins at
  // position 5.
  EXPECT_EQ(h->LengthFieldPos, 5);
  for (int i = 0; i < 10; ++i) s->WriteByte(0);
  h->FileLength = static_cast<uint32_t>(s->Size);
  h->PatchLength(*s);
  EXPECT_EQ(s->Position, s->Size + 1);
  s->SetPosition(1);
  auto back = MakeObj<SwfHeader>(nullptr);
  // false with version 0 reads the full 8-byte prefix, signature included.
  back->ImportFrom(*s, false, 0);
  EXPECT_EQ(back->FileLength, static_cast<uint32_t>(s->Size));
  EXPECT_EQ(back->Version, 6);
  EXPECT_EQ(back->FrameCount, 3);
  EXPECT_EQ(back->FrameRate, 0x0C00);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(Records, HeaderSignatureAndVersionQuestions) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* question;
  };
  const Case cases[] = {
      {{'X', 'W', 'S', 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "SWF signature not found"},
      {{'C', 'W', 'S', 6, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Compressed SWF could not be opened"},
      {{'F', 'W', 'S', 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "SWF version greater than 6"},
  };
  for (const Case& c : cases) {
    auto h = MakeObj<SwfHeader>(nullptr);
    auto s = StreamOf(c.bytes);
    hooks.ScriptedAnswers = {Answer::Yes};
    h->ImportFrom(*s, false, 0);
    EXPECT_EQ(ErrorLog.back(), std::string(c.question) + ". Do you want to continue? [Yes]");
    s->SetPosition(1);
    hooks.ScriptedAnswers = {Answer::No};
    EXPECT_THROW(h->ImportFrom(*s, false, 0), MyException);
  }
  auto h = MakeObj<SwfHeader>(nullptr);
  auto unpacked = StreamOf({0, 0, 0x0C, 0, 0});
  // With true, the stream holds only what follows the 8-byte prefix, so the version comes from the
  // argument and FileLength is the stream's 5 bytes. Rectangle width 0 fills one byte, and 00 0C
  // is the little-endian frame rate.
  h->ImportFrom(*unpacked, true, 6);
  EXPECT_EQ(h->Version, 6);
  EXPECT_EQ(h->FileLength, 5u);
  EXPECT_EQ(h->FrameRate, 0x0C00);
  EXPECT_EQ(h->FrameSize->Xmax, 0);
}

// Inflates everything after the 8-byte prefix of a compressed movie.
std::vector<uint8_t> InflateBody(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> out;
  z_stream z{};
  inflateInit(&z);
  z.next_in = const_cast<Bytef*>(file.data() + 8);
  z.avail_in = static_cast<uInt>(file.size() - 8);
  uint8_t buf[65536];
  int rc;
  do {
    z.next_out = buf;
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
  } while (rc == Z_OK);
  inflateEnd(&z);
  return out;
}

TEST_F(Records, EveryCorpusHeaderReads) {
  std::vector<std::string> files = CorpusFiles();
  QUINTRA_SKIP_WITHOUT_CORPUS(files);
  int compressed = 0;
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    std::vector<uint8_t> bytes = ReadFileBytes(f);
    ASSERT_GE(bytes.size(), 8u);
    auto h = MakeObj<SwfHeader>(nullptr);
    // The declared length is little-endian in bytes 4 to 7, and for a compressed movie it counts
    // the 8 prefix bytes plus the inflated body.
    uint32_t declared = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<uint32_t>(bytes[7]) << 24;
    if (bytes[0] == 'C') {
      ++compressed;
      std::vector<uint8_t> body = InflateBody(bytes);
      EXPECT_EQ(declared, body.size() + 8);
      auto s = StreamOf(body);
      h->ImportFrom(*s, true, bytes[3]);
      EXPECT_EQ(h->FileLength, body.size());
    } else {
      auto s = StreamOf(bytes);
      h->ImportFrom(*s, false, 0);
      EXPECT_EQ(h->FileLength, bytes.size());
    }
    EXPECT_EQ(h->Version, bytes[3]);
    EXPECT_GE(h->Version, 1);
    EXPECT_LE(h->Version, 10);
    EXPECT_LE(h->FrameSize->Xmin, h->FrameSize->Xmax);
    EXPECT_LE(h->FrameSize->Ymin, h->FrameSize->Ymax);
    EXPECT_GT(h->FrameRate + h->FrameCount + h->FrameSize->Xmax, 0);
    // The version question is the only log line a corpus file may cause.
    for (const std::string& line : ErrorLog)
      EXPECT_EQ(line, "SWF version greater than 6. Do you want to continue? [Yes]");
    ClearErrorLog();
  }
  // The corpus must hold at least one compressed movie, so the inflate path is exercised.
  EXPECT_GT(compressed, 0);
}

}  // namespace
}  // namespace quintra::test
