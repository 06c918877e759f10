/*
 * These tests cover SwfStream, which has a 1-based Position, a Size and a Capacity, and a BitMask
 * that marks the next bit from the top of the byte (128 when aligned). A read past the data or
 * past an open StreamView raises "BitStream: End of data", which ExpectEndOfData checks. Words,
 * longs and floats are little-endian, and doubles have their two 32-bit halves swapped. Other
 * tests cover capacity growth, unaligned byte access that asks a question, widths above 32, copies
 * between streams, CalcMinBits, and file load and save.
 */
#include "runtime/bitstream.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "support/test_support.h"

namespace quintra::test {
namespace {

using Streams = ModelTest;

void ExpectEndOfData(const std::function<void()>& f) {
  // The log is cleared first, so any ErrorLog check after the call sees only what the call wrote.
  ClearErrorLog();
  try {
    f();
    ADD_FAILURE() << "read past the end succeeded";
  } catch (const MyException& e) {
    EXPECT_STREQ(e.what(), "BitStream: End of data");
  }
}

TEST_F(Streams, NewStreamAndFirstByte) {
  auto s = MakeObj<SwfStream>(nullptr);
  EXPECT_EQ(s->ObjID, kSwfStream);
  EXPECT_EQ(s->Position, 1);
  EXPECT_EQ(s->Size, 0);
  ExpectEndOfData([&] { s->ReadByte(); });
  s->WriteByte(7);
  EXPECT_EQ(s->Size, 1);
  EXPECT_EQ(s->Position, 2);
  // The first write allocates 1024 bytes at once.
  EXPECT_EQ(s->Capacity, 1024);
}

TEST_F(Streams, WritingGrowsByDeltaDoublingEveryThirdGrowth) {
  auto s = MakeObj<SwfStream>(nullptr);
  std::vector<int32_t> caps;
  for (int i = 0; i < 20000; ++i) {
    int32_t c = s->Capacity;
    s->WriteByte(static_cast<uint8_t>(i));
    if (s->Capacity != c) caps.push_back(s->Capacity);
  }
  // The steps are 1024 three times, then 2048 three times, then 4096 three times, and 20000 bytes
  // fit in 21504.
  EXPECT_EQ(caps, (std::vector<int32_t>{1024, 2048, 3072, 5120, 7168, 9216, 13312, 17408, 21504}));
}

TEST_F(Streams, BitFieldsAgainstHandMadeBytes) {
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteBit(true);
  s->WriteBit(false);
  s->WriteBit(true);
  s->AlignByte();
  // Bits 1, 0, 1, then zeros from alignment, give 1010 0000, which is 0xA0.
  EXPECT_EQ(BytesOf(*s), (std::vector<uint8_t>{0xA0}));
  s->SetPosition(1);
  EXPECT_EQ(s->ReadUBits(3), 5u);
  s->SetPosition(1);
  // Read signed, 101 is -3 in two's complement.
  EXPECT_EQ(s->ReadSBits(3), -3);

  struct Case {
    std::vector<uint8_t> bytes;
    int bits;
    int32_t sbits;
    uint32_t ubits;
  };
  // For 31 bits of 0xC0 followed by zeros, the field is 110 and 28 zeros, so unsigned it is
  // 0x60000000, and signed it is 0x60000000 - 2^31 = -536870912.
  const Case cases[] = {
      {{0x80, 0, 0, 0}, 32, std::numeric_limits<int32_t>::min(), 0x80000000u},
      {{0x7F, 0xFF, 0xFF, 0xFF}, 32, std::numeric_limits<int32_t>::max(), 0x7FFFFFFFu},
      {{0x80}, 1, -1, 1},
      {{0xFF, 0xFF}, 16, -1, 0xFFFF},
      {{0x40, 0x00}, 10, 256, 256},
      {{0xC0, 0x00, 0x00, 0x00}, 31, -536870912, 0x60000000},
  };
  for (const Case& c : cases) {
    auto in = StreamOf(c.bytes);
    EXPECT_EQ(in->ReadSBits(c.bits), c.sbits) << c.bits;
    in->SetPosition(1);
    EXPECT_EQ(in->ReadUBits(c.bits), c.ubits) << c.bits;
    // Written back, the field gives the same bytes.
    auto out = MakeObj<SwfStream>(nullptr);
    // Only the low c.bits bits of the signed value are written.
    out->WriteNBits(static_cast<uint32_t>(c.sbits), c.bits);
    out->AlignByte();
    std::vector<uint8_t> expect = c.bytes;
    expect.resize(static_cast<size_t>((c.bits + 7) / 8));
    std::vector<uint8_t> got = BytesOf(*out);
    // Bits past the field are zero in what we write.
    if (c.bits % 8) expect.back() &= static_cast<uint8_t>(0xFF << (8 - c.bits % 8));
    EXPECT_EQ(got, expect) << c.bits;
  }
}

TEST_F(Streams, ZeroWidthFieldsReadNothing) {
  auto s = StreamOf({0xFF});
  EXPECT_EQ(s->ReadUBits(0), 0u);
  EXPECT_EQ(s->ReadSBits(0), 0);
  // A zero-width read moves neither the byte nor the bit cursor.
  EXPECT_EQ(s->Position, 1);
  EXPECT_EQ(s->BitMask, 128);
}

TEST_F(Streams, WidthsAbove32AreCritical) {
  auto s = StreamOf({0, 0, 0, 0, 0});
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { s->ReadUBits(33); }, "SwfStreame.ReadUBits: nBits>32"},
      {[&] { s->ReadSBits(33); }, "SwfStream.ReadSBits: nBits>32"},
      {[&] { s->WriteNBits(0, 33); }, "SwfStream.WriteNBits: nBits>32"},
      {[&] { s->ExamineNBits(33); }, "BitStream.ExamineNBits: nBits>32"},
  };
  // Each width check raises with its own message, compared word for word.
  for (const auto& [call, msg] : cases) {
    try {
      call();
      ADD_FAILURE() << msg;
    } catch (const MyException& e) {
      EXPECT_STREQ(e.what(), msg);
    }
  }
}

TEST_F(Streams, IntegersFloatsAndSwappedDoubles) {
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteWord(0x1234);
  s->WriteLong(0xA1B2C3D4);
  s->WriteDouble(1.0);
  s->WriteFloat(1.5f);
  // 1.0 is the double 0x3FF0000000000000, stored high half first (00 00 F0 3F) and then the low
  // half. 1.5f is 0x3FC00000 in little-endian order.
  EXPECT_EQ(BytesOf(*s), (std::vector<uint8_t>{0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0,
                                               0, 0, 0xC0, 0x3F}));
  s->SetPosition(1);
  EXPECT_EQ(s->ReadWord(), 0x1234);
  EXPECT_EQ(s->ReadLong(), 0xA1B2C3D4u);
  EXPECT_EQ(s->ReadDouble(), 1.0);
  EXPECT_EQ(s->ReadFloat(), 1.5f);

  // The word with sign and exponent comes first, each word little-endian.
  auto d = StreamOf({0x1F, 0x85, 0xEB, 0x3F, 0x52, 0xB8, 0x1E, 0x85});
  double pi = d->ReadDouble();
  uint64_t bits;
  std::memcpy(&bits, &pi, 8);
  // The first four bytes form the high half 0x3FEB851F, and the next four form the low half
  // 0x851EB852.
  EXPECT_EQ(bits, 0x3FEB851F851EB852ull);
  auto nan = StreamOf({0x00, 0x00, 0xF8, 0x7F, 0, 0, 0, 0});
  // A high half of 0x7FF80000 with a low half of zero is a quiet NaN.
  EXPECT_TRUE(std::isnan(nan->ReadDouble()));
}

TEST_F(Streams, ExamineLeavesThePlace) {
  auto s = StreamOf({0xAB, 0xCD, 0xEF});
  s->ReadBit();
  EXPECT_EQ(s->ExamineNBits(5), 0x0Au);  // bits 2..6 of 0xAB (1010 1011)
  // The examine left the cursor at byte 1 with BitMask 64, just after the bit already read.
  EXPECT_EQ(s->Position, 1);
  EXPECT_EQ(s->BitMask, 64);
  s->AlignByte();
  EXPECT_EQ(s->ExamineWord(), 0xEFCD);
  EXPECT_EQ(s->Position, 2);
  s->ReadByte();
  // At byte 3 only one byte is left, so a word or a long fails while a byte can still be examined.
  ExpectEndOfData([&] { s->ExamineWord(); });
  EXPECT_EQ(s->ExamineByte(), 0xEF);
  ExpectEndOfData([&] { s->ExamineLong(); });
  // Failing in the middle of a field restores the bit cursor too.
  s->ReadBit();
  ExpectEndOfData([&] { s->ExamineNBits(12); });
  // The cursor is back at byte 3, bit mask 64, after the failed 12-bit examine.
  EXPECT_EQ(s->Position, 3);
  EXPECT_EQ(s->BitMask, 64);
}

TEST_F(Streams, UnalignedByteOperationsAsk) {
  auto s = StreamOf({0xFF, 0x12});
  s->ReadBit();
  // The rest of the first byte is skipped and the next whole byte is read, after an unscripted Yes
  // to the logged question.
  EXPECT_EQ(s->ReadByte(), 0x12);
  EXPECT_EQ(ErrorLog.back(), "BitStream.ReadByte: BitMask<>128. Do you want to continue? [Yes]");
  s->SetPosition(1);
  s->ReadBit();
  hooks.ScriptedAnswers = {Answer::No};
  EXPECT_THROW(s->WriteByte(1), MyException);
  EXPECT_EQ(ErrorLog.back(), "BitStream.WriteByte: BitMask<>128. Do you want to continue? [No]");
}

TEST_F(Streams, PositionsAndCapacity) {
  auto s = StreamOf({1, 2, 3, 4});
  // Valid positions run from 1 to Size + 1, so 5 is the end of four bytes, and 0 and 6 are
  // critical errors.
  s->SetPosition(5);
  EXPECT_THROW(s->SetPosition(0), MyException);
  EXPECT_THROW(s->SetPosition(6), MyException);
  EXPECT_EQ(ErrorLog.back(), "BitStream: Invalid position. [Critical Error]");
  // Cutting the capacity below Size shortens the data to 2 bytes and moves Position to the new
  // end, 3, so the next write appends.
  s->SetCapacity(2);
  EXPECT_EQ(s->Size, 2);
  EXPECT_EQ(s->Position, 3);
  s->WriteByte(9);
  EXPECT_EQ(BytesOf(*s), (std::vector<uint8_t>{1, 2, 9}));
  s->SetPosition(1);
  s->WriteByte(8);  // inside the data: overwrites
  EXPECT_EQ(BytesOf(*s), (std::vector<uint8_t>{8, 2, 9}));
}

TEST_F(Streams, Strings) {
  auto s = StreamOf({'a', 'b', 'c', 0, 'x'});
  EXPECT_EQ(s->ReadString(), "abc");
  // The terminator is consumed, leaving the stream at the 'x'.
  EXPECT_EQ(s->Position, 5);
  ExpectEndOfData([&] { s->ReadString(); });  // no terminator before the end
  auto w = MakeObj<SwfStream>(nullptr);
  w->WriteString("");
  w->WriteString("hi");
  // An empty string is written as a single 0 byte.
  EXPECT_EQ(BytesOf(*w), (std::vector<uint8_t>{0, 'h', 'i', 0}));
}

TEST_F(Streams, ViewsBoundReadsToARecord) {
  auto s = StreamOf({1, 2, 3, 'a', 0, 6});
  {
    // The view covers 2 bytes from Position 1, and a failed read leaves the stream at 3, the
    // view's end.
    StreamView view(*s, 2);
    EXPECT_EQ(s->ReadWord(), 0x0201);
    ExpectEndOfData([&] { s->ReadByte(); });
    EXPECT_EQ(s->Position, 3);
  }
  {
    StreamView outer(*s, 2);
    {
      StreamView inner(*s, 100);  // cannot reach past the enclosing view
      // Remaining is bounded by the outer view, which covers byte 3 and 'a'. The string's
      // terminator lies outside it, so ReadString fails.
      EXPECT_EQ(s->Remaining(), 2);
      ExpectEndOfData([&] { s->ReadString(); });
    }
  }
  {
    StreamView view(*s, 1);
    uint8_t buf[2];
    ExpectEndOfData([&] { s->ReadBytes(buf, 2); });
    ExpectEndOfData([&] { s->ReadLong(); });
  }
  // Once the views are closed the stream is still at byte 3, and Remaining counts the three bytes
  // to the end.
  EXPECT_EQ(s->ReadByte(), 3);
  EXPECT_EQ(s->Remaining(), 3);
}

TEST_F(Streams, CopyBetweenStreams) {
  auto a = StreamOf({1, 2, 3, 4});
  auto b = MakeObj<SwfStream>(nullptr);
  a->ReadByte();
  // a stands at byte 2. The two copies move 2, 3 and then 4 into b, and a zero-length copy moves
  // nothing.
  b->CopyFrom(*a, 2);
  a->CopyTo(*b, 1);
  b->CopyFrom(*a, 0);
  EXPECT_EQ(BytesOf(*b), (std::vector<uint8_t>{2, 3, 4}));
  ExpectEndOfData([&] { b->CopyFrom(*a, 1); });
}

TEST_F(Streams, CalcMinBits) {
  struct Case {
    int32_t x;
    bool sign;
    int bits;
  };
  const Case cases[] = {
      {0, false, 0},   {0, true, 1},    {5, false, 3},    {-5, true, 4},
      {-1, true, 2},   {1, true, 2},    {255, true, 9},   {-256, true, 10},
      {2147483647, true, 32},
      {std::numeric_limits<int32_t>::min(), true, 33},
      {std::numeric_limits<int32_t>::min(), false, 32},
  };
  for (const Case& c : cases) EXPECT_EQ(CalcMinBits(c.x, c.sign), c.bits) << c.x;
  // The widest value decides: 300 needs 9 bits plus the sign, which is 10, and 11000 needs 14 plus
  // the sign, which is 15.
  EXPECT_EQ(CalcMinBits2(3, -300, true), 10);
  EXPECT_EQ(CalcMinBits3(0, 0, 7, false), 3);
  EXPECT_EQ(CalcMinBits4(0, 11000, 0, 8000, true), 15);
}

TEST_F(Streams, FilesLoadAndSave) {
  TempDir dir;
  auto s = StreamOf({'F', 'W', 'S', 5});
  std::string name = dir.File("a.swf");
  // With the second argument false, an existing file is overwritten only after a question. The
  // first save asks nothing because the file does not exist yet, and true never asks.
  s->SaveFile(name, false);
  s->SaveFile(name, true);
  EXPECT_EQ(hooks.CountCalls("Ask"), 0);
  hooks.ScriptedAnswers = {Answer::No};
  EXPECT_THROW(s->SaveFile(name, false), MyException);
  EXPECT_EQ(ErrorLog.back(), "Overwrite existing file " + name + ". Do you want to continue? [No]");

  auto in = MakeObj<SwfStream>(nullptr);
  in->LoadFile(name);
  EXPECT_EQ(BytesOf(*in), (std::vector<uint8_t>{'F', 'W', 'S', 5}));
  // A load starts reading at Position 1, and LoadFilePart keeps only the first n bytes.
  EXPECT_EQ(in->Position, 1);
  in->LoadFilePart(name, 2);
  EXPECT_EQ(in->Size, 2);
  try {
    in->LoadFile(dir.File("missing.swf"));
    FAIL();
  } catch (const MyException& e) {
    EXPECT_EQ(std::string(e.what()), "BitStream.LoadFile: File not found " + dir.File("missing.swf"));
  }
  EXPECT_THROW(s->SaveFile(dir.File("no/such/folder.swf"), true), MyException);
  EXPECT_EQ(ErrorLog.back().find("BitStream.SaveFile: Error creating "), 0u);
}

}  // namespace
}  // namespace quintra::test

namespace quintra::test {
namespace {

// Every start bit and width, against the bits taken one at a time: the value,
// where the cursor stands after, and a field cut off by the end of the data or
// of a view, which ends with the cursor at that end.
TEST_F(Streams, BitFieldsOfEveryWidthAtEveryBit) {
  const std::vector<uint8_t> bytes{0xA5, 0x3C, 0xFF, 0x01, 0x80, 0x7E, 0x96, 0x69};
  // Bit i counts from the top bit of byte 0, the same order the stream reads.
  auto bit = [&](int i) { return (bytes[i / 8] >> (7 - i % 8)) & 1u; };
  // The 3-byte view ends partway through the data, so cut-off fields also come from a view end and
  // not only from the end of the data.
  for (const int viewBytes : {8, 3}) {
    const int end = viewBytes * 8;
    for (int start = 0; start < 8; ++start) {
      for (int width = 0; width <= 32; ++width) {
        SCOPED_TRACE(::testing::Message() << "view " << viewBytes << " start " << start << " width " << width);
        auto s = StreamOf(bytes);
        for (int k = 0; k < start; ++k) s->ReadBit();
        // Start is below 8, so Position is still 1 and the view always ends after byte viewBytes.
        StreamView view(*s, viewBytes - s->Position + 1);
        const bool fits = start + width <= end;
        uint32_t expected = 0;
        // Bits past the end are left out, so expected holds only the part of the field that fits.
        for (int i = start; i < start + width && i < end; ++i) expected = (expected << 1) | bit(i);
        if (fits) {
          EXPECT_EQ(s->ExamineNBits(width), expected);
          EXPECT_EQ(s->Position, 1);
          EXPECT_EQ(s->BitMask, 128 >> start);
          EXPECT_EQ(s->ReadUBits(width), expected);
          EXPECT_EQ(s->Position, 1 + (start + width) / 8);
          // With start 3 and width 10, the field ends at bit 13, so Position is 2 and BitMask is
          // 128 >> 5, which is 4.
          EXPECT_EQ(s->BitMask, 128 >> ((start + width) % 8));
        } else {
          ExpectEndOfData([&] { s->ExamineNBits(width); });
          EXPECT_EQ(s->Position, 1);
          ExpectEndOfData([&] { s->ReadUBits(width); });
          // A cut-off ReadUBits leaves the cursor at the view's end, while the cut-off examine
          // left it where it was.
          EXPECT_EQ(s->Position, viewBytes + 1);
          EXPECT_EQ(s->BitMask, 128);
        }
      }
    }
  }
}

}  // namespace
}  // namespace quintra::test
