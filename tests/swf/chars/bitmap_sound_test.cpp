// Bitmaps (raw payload, pixel sizes for their bounds) and sounds (format
// fields, StartSound with its SOUNDINFO written field by field).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/chars/bitmap.h"
#include "swf/chars/sound.h"
#include "swf/chars/chars_fixture.h"

namespace quintra::test {
namespace {

using BitmapTest = CharsTest;

// A JPEG frame header for `width` by `height` pixels.
Bytes FrameHeader(uint16_t width, uint16_t height, uint8_t marker = 0xC0) {
  // In JPEG order: marker pair, segment length 0x0011, sample precision 8, height then width (high
  // byte first), and 3 components. The component entries of a real frame header are left out.
  return {0xFF, marker, 0x00, 0x11, 0x08, static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
          static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 0x03};
}

// The start-of-image marker that opens each JPEG payload below.
const Bytes kSoi = {0xFF, 0xD8};
// The bounds each case expects when no usable pixel size is found.
const std::vector<int32_t> kDefaultRect = {0, 0, 11000, 8000};

TEST_F(BitmapTest, EachBitmapKindTakesItsPixelSizeAndWritesItsBodyBack) {
  // An APP1 segment whose length of 6 counts its two length bytes and "Exif". The scan has to step
  // over it to reach the frame header.
  const Bytes exif = {0xFF, 0xE1, 0x00, 0x06, 'E', 'x', 'i', 'f'};
  // Each case has a label, a tag code, the payload after the character ID, and the bounds in the
  // order Corners returns them. A found size is pixels times 20: for example, 100 by 50 pixels
  // gives 2000 by 1000.
  struct Case {
    const char* what;
    TagCode code;
    Bytes payload;
    std::vector<int32_t> rect;
  } cases[] = {
      {"DefineBits", TagCode::DefineBits, Cat({kSoi, FrameHeader(100, 50)}), {0, 0, 2000, 1000}},
      {"JPEG2 with an EXIF segment first", TagCode::DefineBitsJPEG2, Cat({kSoi, exif, FrameHeader(20, 10)}), {0, 0, 400, 200}},
      {"JPEG2 behind an end and a second start marker", TagCode::DefineBitsJPEG2,
       Cat({{0xFF, 0xD9, 0xFF, 0xD8}, FrameHeader(7, 9, 0xC2)}), {0, 0, 140, 180}},
      {"JPEG3 after its alpha offset", TagCode::DefineBitsJPEG3, Cat({{12, 0, 0, 0}, kSoi, FrameHeader(3, 4)}), {0, 0, 60, 80}},
      {"lossless", TagCode::DefineBitsLossless, Body().B(3).W(100).W(50).B(0x78), {0, 0, 2000, 1000}},
      {"lossless with alpha", TagCode::DefineBitsLossless2, Body().B(5).W(1).W(65535), {0, 0, 20, 1310700}},
      {"frame header of width 0", TagCode::DefineBitsJPEG2, Cat({kSoi, FrameHeader(0, 10)}), kDefaultRect},
      {"no frame header", TagCode::DefineBitsJPEG2, Cat({kSoi, {0xFF, 0xD9}}), kDefaultRect},
      {"segment running past the data", TagCode::DefineBitsJPEG2, Cat({kSoi, {0xFF, 0xE0, 0x40, 0x00, 1, 2}}), kDefaultRect},
      {"frame header cut short", TagCode::DefineBits, Cat({kSoi, {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00}}), kDefaultRect},
      // A length below its own two bytes would send the scan backwards forever.
      {"segment of length 0", TagCode::DefineBitsJPEG2, Cat({kSoi, {0xFF, 0xE0, 0x00, 0x00}, FrameHeader(5, 5)}), kDefaultRect},
      {"segment of length 1", TagCode::DefineBitsJPEG2, Cat({kSoi, {0xFF, 0xE0, 0x00, 0x01}, FrameHeader(5, 5)}), kDefaultRect},
      {"empty JPEG3", TagCode::DefineBitsJPEG3, {1, 0}, kDefaultRect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each body is character ID 9 as a word followed by the payload, whatever kind the bitmap is.
    const Bytes body = Cat({{9, 0}, c.payload});
    auto tag = Read<RawChrTag>(c.code, body);
    EXPECT_EQ(tag->ChrID, 9);
    EXPECT_EQ(tag->Code, c.code);
    // The alpha lossless case of 1 by 65535 pixels reaches 65535 * 20 = 1310700, beyond what 16
    // bits hold.
    EXPECT_EQ(Corners(*BoundsOf(*tag)), c.rect);
    // Damaged payloads still round-trip: only their bounds fall back to the default.
    EXPECT_EQ(Written(*tag), Record(c.code, body));
  }
  // No case logs an error, not even the damaged payloads.
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(BitmapTest, LosslessHeaderCutShortLeavesTheRectangleAsItWas) {
  // The header stops after the width word, before the height, so the bounds cannot take anything
  // from it.
  auto tag = Read<DefineBitsLosslessTag>(TagCode::DefineBitsLossless, Body().W(9).B(3).W(100));
  auto r = MakeObj<SwfRect>(nullptr);
  // SetOnePixel gives 0..20 on each axis, and the check shows GetBounds left that untouched.
  r->SetOnePixel();
  tag->GetBounds(*r);
  EXPECT_EQ(Corners(*r), (std::vector<int32_t>{0, 0, 20, 20}));
}

TEST_F(BitmapTest, DefineBitsBringsTheTablesOnceAndWithoutThemWarns) {
  // A minimal tables payload: start and end markers only.
  const Bytes tables = {0xFF, 0xD8, 0xFF, 0xD9};
  const Bytes image = Cat({{1, 0}, kSoi, FrameHeader(2, 2)});
  // The second DefineBits has no frame header and relies on the same JPEGTables tag as the first.
  const Bytes movie = MovieFileWriter(1)
                          .Tag(TagCode::JPEGTables, tables)
                          .Tag(TagCode::DefineBits, image)
                          .Tag(TagCode::PlaceObject, Place(1))
                          .Tag(TagCode::DefineBits, Cat({{2, 0}, kSoi}))
                          .Tag(TagCode::PlaceObject, Place(2, 2))
                          .Show()
                          .End()
                          .Get();
  auto flash = LoadBytes(movie);
  // The tables are kept as a special tag of the dictionary, found by their code.
  EXPECT_NE(dynamic_cast<JpegTablesTag*>(flash->DictObj->FindSpeTag(TagCode::JPEGTables)), nullptr);
  // The saved bytes match the input, so the tables are written once and still ahead of the first
  // DefineBits.
  EXPECT_EQ(SaveBytes(*flash), movie);
  EXPECT_EQ(ErrorCount(), 0);

  // The same image without JPEGTables still saves unchanged, but the dictionary logs that it has
  // no tables to write for it.
  const Bytes bare = MovieFileWriter(1).Tag(TagCode::DefineBits, image).Tag(TagCode::PlaceObject, Place(1)).Show().End().Get();
  auto alone = LoadBytes(bare);
  EXPECT_EQ(SaveBytes(*alone), bare);
  EXPECT_EQ(LogCount("Dict.ExportSpecialTagTo: tag not found in dict"), 1);
}

using SoundTest = CharsTest;

TEST_F(SoundTest, DefineSoundReadsItsFormatFieldsAndKeepsItsSamples) {
  // Flag byte 0x2F is 0010 1111: format in the top four bits (2), rate in the next two (3), then
  // size (1) and type (1). The two words 0x5678 and 0x1234 make the 32-bit sample count
  // 0x12345678, low word first.
  const Bytes body = Body().W(4).B(0x2F).W(0x5678).W(0x1234).B(0xAA).B(0xBB);
  auto sound = Read<tDefineSoundTag>(TagCode::DefineSound, body);
  EXPECT_EQ(sound->ChrID, 4);
  EXPECT_EQ(sound->Format, 2);
  EXPECT_EQ(sound->Rate, 3);
  EXPECT_EQ(sound->Size, 1);
  EXPECT_EQ(sound->Type, 1);
  EXPECT_EQ(sound->SampleCount, 0x12345678u);
  EXPECT_EQ(Written(*sound), Record(TagCode::DefineSound, body));

  // Flag byte 0x10 is 0001 0000: format 1, rate 0.
  auto other = Read<tDefineSoundTag>(TagCode::DefineSound, Body().W(5).B(0x10).W(0).W(0));
  EXPECT_EQ(other->Format, 1);
  EXPECT_EQ(other->Rate, 0);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(SoundTest, DefineSoundTooShortForItsFieldsWarnsAndKeepsEveryByte) {
  // The flag byte and one more byte, short of the four bytes of the sample count.
  const Bytes body = Body().W(4).B(0x2F).B(1);
  auto sound = Read<tDefineSoundTag>(TagCode::DefineSound, body);
  EXPECT_EQ(LogCount("tDefineSoundTag.ImportBodyFrom: error reading sound info"), 1);
  // Even a damaged body is written back with every byte it had.
  EXPECT_EQ(Written(*sound), Record(TagCode::DefineSound, body));
}

TEST_F(SoundTest, StartSoundInfoIsReadAndWrittenFieldByField) {
  // The sound that every StartSound case refers to by ID 4.
  Tag* sound = AddChr(TagCode::DefineSound, Body().W(4).B(0x2F).W(0).W(0));
  // Count byte 3, then three points of 8 bytes each: a 32-bit position made of two words, then two
  // 16-bit levels. The second point is at position 2 with levels 30 and 40.
  const Bytes envelope = Body().B(3).W(1).W(0).W(10).W(20).W(2).W(0).W(30).W(40).W(0xFFFF).W(0xFFFF).W(0).W(0x8000);
  // Each case has the SOUNDINFO bytes after the sound ID and the fields expected from them.
  struct Case {
    const char* what;
    Bytes info;
    uint8_t flags;
    uint32_t in, out;
    uint16_t loops;
    int points;
  } cases[] = {
      {"no fields", {0x00}, 0, 0, 0, 0, 0},
      {"stop", {0x20}, 0x20, 0, 0, 0, 0},
      {"envelope of three points", Cat({{0x08}, envelope}), 0x08, 0, 0, 0, 3},
      {"every field", Cat({Body().B(0x1F).W(1).W(2).W(3).W(4).W(5), envelope}), 0x1F, 0x20001, 0x40003, 5, 3},
      {"loops only", Body().B(0x04).W(7), 0x04, 0, 0, 7, 0},
  };
  // In "every field", flags 0x1F set the in point, out point, loop and envelope bits. The in and
  // out points are two words each, low word first: words 1 and 2 give 0x20001.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes body = Cat({{4, 0}, c.info});
    auto start = Read<StartSoundTag>(TagCode::StartSound, body);
    EXPECT_EQ(start->ChrID, kNoChrID) << "stays in its frame";
    EXPECT_EQ(start->SoundID, 4);
    EXPECT_EQ(start->Sound, sound);
    EXPECT_EQ(start->Info->Flags, c.flags);
    EXPECT_EQ(start->Info->InPoint, c.in);
    EXPECT_EQ(start->Info->OutPoint, c.out);
    EXPECT_EQ(start->Info->LoopCount, c.loops);
    ASSERT_EQ(start->Info->Envelope->Count, c.points);
    if (c.points == 3) {
      // GetItem counts from 1, so item 2 is the second point, at position 2.
      const SoundEnvelope* p = start->Info->Envelope->GetItem(2);
      EXPECT_EQ(p->Pos44, 2u);
      EXPECT_EQ(p->LeftLevel, 30);
      EXPECT_EQ(p->RightLevel, 40);
    }
    EXPECT_EQ(Written(*start), Record(TagCode::StartSound, body));
    // The sound is written before the tag that starts it.
    EXPECT_EQ(Exported(*start), Cat({Written(*sound), Record(TagCode::StartSound, body)}));
  }
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(SoundTest, StartSoundOfAMissingSoundKeepsItsID) {
  // Sound ID 9 is not in the dictionary, and the flag byte is zero.
  auto start = Read<StartSoundTag>(TagCode::StartSound, {9, 0, 0});
  EXPECT_EQ(start->Sound, nullptr);
  // No sound is written ahead of the tag, and ID 9 stays in its body.
  EXPECT_EQ(Exported(*start), Record(TagCode::StartSound, {9, 0, 0}));
  EXPECT_EQ(LogCount("StartSoundTag.ExportBodyTo: recovering sound ID"), 1);
}

TEST_F(SoundTest, DamagedEnvelopeIsAskedAboutOnceWhereTheDataEnds) {
  // Three points announced, one and a half there: the half point is asked
  // about, and no point can follow it.
  const Bytes body = Body().W(4).B(0x08).B(3).W(1).W(0).W(10).W(20).W(2);
  auto start = Read<StartSoundTag>(TagCode::StartSound, body);
  EXPECT_EQ(hooks.CountCalls("Ask: SoundEnvLst.ImportFrom: error importing sound envelope"), 1);
  EXPECT_EQ(start->Info->Envelope->Count, 1);

  // When the envelope question is answered No, the tag-level read asks once more, and nothing is
  // thrown to the caller.
  hooks.ScriptedAnswers = {Answer::No};
  EXPECT_NO_THROW(Read<StartSoundTag>(TagCode::StartSound, body));
  EXPECT_EQ(hooks.CountCalls("Ask: Tag.ImportFrom: Error importing tag body"), 1) << "No ends the tag's body";
}

TEST_F(SoundTest, EnvelopeOfMoreThan255PointsIsCutAfterTheQuestion) {
  // Built in memory because a count byte cannot announce 256 points.
  auto info = MakeObj<SoundInfoRec>(nullptr);
  info->Flags = SoundInfoRec::kHasEnvelope;
  for (int i = 0; i < 256; ++i) {
    auto* p = NewObj<SoundEnvelope>(info->Envelope);
    p->Pos44 = static_cast<uint32_t>(i);
    info->Envelope->AddObj(p);
  }
  auto out = MakeObj<SwfStream>(nullptr);
  info->ExportTo(*out);
  EXPECT_EQ(hooks.CountCalls("Ask: SoundEnvList.ExportTo: Count>255"), 1);
  EXPECT_EQ(info->Envelope->Count, 255);
  // Flag byte, count byte and 255 points of 8 bytes make 2042 bytes. The count byte, the second
  // byte, is 255.
  EXPECT_EQ(out->Size, 1 + 1 + 255 * 8);
  EXPECT_EQ(out->Data[1], 255);
}

}  // namespace
}  // namespace quintra::test
