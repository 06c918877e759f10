// Tag records: header forms, reading with length repair, writing, measuring,
// the factory and the control tags.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/test_support.h"
#include "swf/movie_builder.h"
#include "swf/chars/bitmap.h"
#include "swf/chars/edit_text.h"
#include "swf/chars/font.h"
#include "swf/chars/sound.h"
#include "swf/chars/text.h"
#include "swf/chars/button.h"
#include "swf/movie/sprite.h"
#include "swf/chars/video.h"
#include "swf/movie/script_tags.h"
#include "swf/chars/morph.h"
#include "swf/chars/shape.h"
#include "swf/core/record_header.h"
#include "swf/core/tag.h"
#include "swf/display/placements.h"
#include "swf/core/tag_names.h"

namespace quintra::test {
namespace {

// This only peeks at the header; ReadNext relies on it leaving the position alone, because
// ImportFrom then reads the same header again.
TagCode PeekCode(SwfStream& s) { return PeekRecordHeader(s).Code; }

// Reads the next record with the tag type its code asks for.
ObjPtr<Tag> ReadNext(SwfStream& s) {
  // With no parent and no dictionary, a tag's character references stay unresolved.
  ObjPtr<Tag> tag(NewTag(PeekCode(s), nullptr));
  tag->ImportFrom(s, nullptr);
  return tag;
}

// Writes the tag by itself into a fresh stream, with no dependencies or followers.
Bytes Written(Tag& tag) {
  auto out = MakeObj<SwfStream>(nullptr);
  tag.ExportTo(*out);
  return BytesOf(*out);
}

std::string LastLog() { return ErrorLog.empty() ? std::string() : ErrorLog.back(); }

class TagTest : public ModelTest {};

TEST_F(TagTest, LongHeaderWithSmallLengthIsWrittenBackLong) {
  // The last argument forces the six-byte header form even though a 10-byte body would fit the
  // short form.
  const Bytes in = Record(TagCode{100}, Bytes(10, 0x5A), true);
  auto s = StreamOf(in);
  auto tag = ReadNext(*s);
  EXPECT_EQ(tag->Code, TagCode{100});
  // LongHeader keeps the form that was read, so writing gives back all six header bytes.
  EXPECT_EQ(tag->LongHeader, 1);
  EXPECT_EQ(tag->GetBodyLength(), 10);
  EXPECT_EQ(tag->GetHeaderSize(), 6);
  // Stream positions are 1-based: after reading every byte, Position is size + 1.
  EXPECT_EQ(s->Position, static_cast<int32_t>(in.size()) + 1);
  EXPECT_EQ(Written(*tag), in);
  EXPECT_TRUE(ErrorLog.empty());
}

TEST_F(TagTest, UnknownCodeIsKeptRawAndWrittenBackUnchanged) {
  const Bytes in = Record(TagCode{100}, {1, 2, 3, 0, 255});
  auto s = StreamOf(in);
  auto tag = ReadNext(*s);
  // Code 100 has no class of its own, so the factory gives a GenericTag that keeps the body as raw
  // bytes.
  EXPECT_EQ(typeid(*tag), typeid(GenericTag));
  EXPECT_EQ(tag->Code, TagCode{100});
  EXPECT_EQ(tag->LongHeader, 0);
  EXPECT_EQ(tag->ChrID, kNoChrID);
  EXPECT_EQ(Written(*tag), in);
}

TEST_F(TagTest, HeaderFormFollowsBodySize) {
  struct Case {
    size_t bodySize;
    int32_t headerSize;
  } cases[] = {{0, 2}, {1, 2}, {62, 2}, {63, 6}, {64, 6}, {300, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bodySize);
    auto tag = MakeObj<GenericTag>(nullptr);
    tag->Code = TagCode{77};
    tag->Body->WriteBytes(Bytes(c.bodySize, 7).data(), static_cast<int32_t>(c.bodySize));
    const Bytes out = Written(*tag);
    EXPECT_EQ(out, Record(TagCode{77}, Bytes(c.bodySize, 7)));
    EXPECT_EQ(static_cast<int32_t>(out.size()), c.headerSize + static_cast<int32_t>(c.bodySize));
    // Writing fills the BodyLength cache, which starts at -1.
    EXPECT_EQ(tag->BodyLength, static_cast<int32_t>(c.bodySize));
    EXPECT_EQ(tag->GetHeaderSize(), c.headerSize);
  }
}

TEST_F(TagTest, SixtyTwoAndSixtyThreeByteBodiesReadAndWriteBack) {
  for (size_t n : {62u, 63u}) {
    const Bytes in = Record(TagCode{88}, Bytes(n, 1));
    auto s = StreamOf(in);
    auto tag = ReadNext(*s);
    // The boundary case: 62 reads back with a short header and 63 with a long one.
    EXPECT_EQ(tag->LongHeader, n == 63 ? 1 : 0);
    EXPECT_EQ(Written(*tag), in);
  }
}

TEST_F(TagTest, FrameLabelKeepsAnchorByteOnlyWhenPresent) {
  struct Case {
    Bytes body;
    bool hasAnchor;
    bool namedAnchor;
  } cases[] = {
      {{'A', 0}, false, false},
      {{'A', 0, 1}, true, true},
      {{'A', 0, 2}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.size());
    const Bytes in = Record(TagCode::FrameLabel, c.body);
    auto s = StreamOf(in);
    auto tag = ReadNext(*s);
    auto* label = dynamic_cast<FrameLabelTag*>(tag.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Name, "A");
    EXPECT_EQ(label->HasAnchorByte != 0, c.hasAnchor);
    EXPECT_EQ(label->IsNamedAnchor(), c.namedAnchor);
    EXPECT_EQ(Written(*tag), in);
    // The body length counts the anchor byte only when it was read, so it keeps round trips exact.
    EXPECT_EQ(tag->GetBodyLength(), static_cast<int32_t>(c.body.size()));
  }
  EXPECT_TRUE(ErrorLog.empty());
}

TEST_F(TagTest, SetBkgColorReadsRgbAndClearsToWhite) {
  const Bytes in = Record(TagCode::SetBackgroundColor, {0x12, 0xAB, 0x00});
  auto s = StreamOf(in);
  auto tag = ReadNext(*s);
  auto* bkg = dynamic_cast<SetBkgColorTag*>(tag.get());
  ASSERT_NE(bkg, nullptr);
  EXPECT_EQ(bkg->Color->R, 0x12);
  EXPECT_EQ(bkg->Color->G, 0xAB);
  EXPECT_EQ(bkg->Color->B, 0x00);
  EXPECT_EQ(Written(*tag), in);
  bkg->Clear();
  // Clear resets the colour to white, 255 in each channel.
  EXPECT_EQ(bkg->Color->R + bkg->Color->G + bkg->Color->B, 3 * 255);
}

// A body whose reader stops early is set right, and the warning says why.
TEST_F(TagTest, BodyReadTooLittleWarnsAndNextTagIsReadFromItsStart) {
  struct Case {
    Bytes tail;
    const char* message;
  } cases[] = {
      {{0, 0, 0}, "Tag.ImportFrom: Removing unnecessary bytes, adjusting for tag length tagid=9 chrid=65535. [Warning]"},
      {{0, 5, 0}, "Tag.ImportFrom: Possible parse error, adjusting for tag length tagid=9 chrid=65535. [Warning]"},
  };
  for (const Case& c : cases) {
    ClearErrorLog();
    const Bytes in = Cat({Record(TagCode::SetBackgroundColor, Cat({{1, 2, 3}, c.tail})), Record(TagCode::FrameLabel, {'x', 0})});
    auto s = StreamOf(in);
    auto bkg = ReadNext(*s);
    ASSERT_EQ(ErrorLog.size(), 1u);
    EXPECT_EQ(ErrorLog[0], c.message);
    // The next record must be read from its own header, not from the leftover bytes.
    auto label = ReadNext(*s);
    EXPECT_EQ(label->Code, TagCode::FrameLabel);
    EXPECT_EQ(static_cast<FrameLabelTag*>(label.get())->Name, "x");
    EXPECT_EQ(s->Position, static_cast<int32_t>(in.size()) + 1);
    // The surplus is dropped on writing.
    EXPECT_EQ(Written(*bkg), Record(TagCode::SetBackgroundColor, {1, 2, 3}));
  }
}

TEST_F(TagTest, SurplusAfterTheAnchorByteIsSetRight) {
  const Bytes in = Record(TagCode::FrameLabel, {'a', 0, 1, 9, 9});
  auto s = StreamOf(in);
  auto tag = ReadNext(*s);
  // The bytes after the anchor byte are nonzero, so they are reported as a possible parse error.
  EXPECT_EQ(LastLog(), "Tag.ImportFrom: Possible parse error, adjusting for tag length tagid=43 chrid=65535. [Warning]");
  EXPECT_EQ(s->Position, static_cast<int32_t>(in.size()) + 1);
}

// A body shorter than its reader expects is an error in that tag; the bytes of
// the next record are never taken for it.
TEST_F(TagTest, ShortBodyIsAnErrorOfThatTagOnly) {
  struct Case {
    TagCode code;
    Bytes body;
  } cases[] = {{TagCode::SetBackgroundColor, {1, 2}}, {TagCode::FrameLabel, {'A', 'B'}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ClearErrorLog();
    hooks.Calls.clear();
    const Bytes next = Record(TagCode::FrameLabel, {'n', 0});
    const Bytes in = Cat({Record(c.code, c.body), next});
    auto s = StreamOf(in);
    auto tag = ReadNext(*s);  // Yes: reading goes on
    EXPECT_EQ(hooks.CountCalls("Ask: Tag.ImportFrom: Error importing tag body"), 1);
    // After a short body the stream sits at the start of the next record, so the next record's
    // bytes are never taken as this tag's body.
    EXPECT_EQ(s->Position, static_cast<int32_t>(in.size() - next.size()) + 1);
    if (c.code == TagCode::SetBackgroundColor) {
      // The missing blue channel keeps its default of 255.
      EXPECT_EQ(static_cast<SetBkgColorTag*>(tag.get())->Color->B, 255);
    }
    auto label = ReadNext(*s);
    EXPECT_EQ(static_cast<FrameLabelTag*>(label.get())->Name, "n");
  }
}

TEST_F(TagTest, NoToTheBodyQuestionEndsTheTagAfterItsRecord) {
  // The scripted No makes the body question fail the read with MyException.
  hooks.ScriptedAnswers = {Answer::No};
  const Bytes in = Cat({Record(TagCode::SetBackgroundColor, {1}), Record(TagCode::ShowFrame)});
  auto s = StreamOf(in);
  ObjPtr<Tag> tag(NewTag(TagCode::SetBackgroundColor, nullptr));
  EXPECT_THROW(tag->ImportFrom(*s, nullptr), MyException);
  // Position 4 is just past the three-byte record, a two-byte header and one body byte, so even a
  // refused tag leaves the stream at its end.
  EXPECT_EQ(s->Position, 4);
  EXPECT_EQ(LastLog(), "Tag.ImportFrom: Error importing tag body. Do you want to continue? [No]");
}

// A tag whose body reader moves the stream back must not make the caller read
// earlier records again.
class RewindingTag : public GenericTag {
 public:
  // This reader reads the body normally and then jumps back to the stream start, to test that
  // ImportFrom puts the stream back at the record end itself.
  void ImportBodyFrom(SwfStream& s, int32_t length) override {
    GenericTag::ImportBodyFrom(s, length);
    s.SetPosition(1);
  }
};

TEST_F(TagTest, BodyThatMovesBackIsPutAtItsEnd) {
  const Bytes in =
      Cat({Record(TagCode::FreeCharacter, {0, 0}), Record(TagCode{200}, {0, 0}), Record(TagCode::ShowFrame)});
  auto s = StreamOf(in);
  auto first = ReadNext(*s);
  auto tag = MakeObj<RewindingTag>(nullptr);
  tag->ImportFrom(*s, nullptr);
  // Both records are four bytes long, so the end of the second is 1-based position 9, where
  // ShowFrame starts.
  EXPECT_EQ(s->Position, 9);
  EXPECT_EQ(PeekCode(*s), TagCode::ShowFrame);
}

// The body is read as far as the data goes, with the question of a body that
// fails, and then the record ends the reading: nothing follows it.
TEST_F(TagTest, LengthBeyondTheDataIsCriticalWithoutAllocatingIt) {
  struct Case {
    uint32_t length;
  } cases[] = {{11}, {0x00FFFFFF}, {0x7FFFFFF0}, {0xFFFFFFF0}, {0xFFFFFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ClearErrorLog();
    hooks.Calls.clear();
    Bytes in = {0x00, 0x00};  // a record before it, to see that nothing is read twice
    // Code 100 sits in the upper ten bits. 63 in the low six bits marks the long form, so a 4-byte
    // little-endian length follows.
    const uint16_t word = static_cast<uint16_t>(100 << 6 | 63);
    in.push_back(static_cast<uint8_t>(word));
    in.push_back(static_cast<uint8_t>(word >> 8));
    for (int i = 0; i < 4; ++i) in.push_back(static_cast<uint8_t>(c.length >> (8 * i)));
    for (int i = 0; i < 10; ++i) in.push_back(static_cast<uint8_t>(i));
    auto s = StreamOf(in);
    // Position 3 is the start of the long record, after the two-byte record before it.
    s->SetPosition(3);
    ObjPtr<Tag> tag(NewTag(TagCode{100}, nullptr));
    EXPECT_THROW(tag->ImportFrom(*s, nullptr), MyException);
    EXPECT_EQ(LastLog(), "BitStream: Invalid position. [Critical Error]");
    EXPECT_EQ(hooks.CountCalls("Ask: Tag.ImportFrom: Error importing tag body"), 1);
    EXPECT_EQ(hooks.CountCalls("Ask:"), 1);
    // The claimed length is never allocated: the body buffer stays empty even for lengths near 4
    // GiB.
    EXPECT_EQ(static_cast<GenericTag*>(tag.get())->Body->Capacity, 0) << "no big allocation";
    // The stream ends at the data's end, not at header plus claimed length, so the position cannot
    // run past the data or overflow.
    EXPECT_EQ(s->Position, static_cast<int32_t>(in.size()) + 1);
  }
}

// Every tag class reads such a body within the data and ends the same way:
// a reader that adds the claimed length to a position overflows (found by
// the fuzz target in the button reader).
TEST_F(TagTest, EveryTagReadsALengthBeyondTheDataWithinIt) {
  // Two lengths that overflow a 32-bit position when added to it are tried against every table
  // code and one past the table.
  for (uint32_t length : {0x7FFFFFF0u, 0xFFFFFFFFu}) {
    for (uint16_t code = 1; code <= kLastTableCode + 1; ++code) {
      SCOPED_TRACE(std::to_string(code) + " " + std::to_string(length));
      ClearErrorLog();
      Bytes in;
      const uint16_t word = static_cast<uint16_t>(code << 6 | 63);
      in.push_back(static_cast<uint8_t>(word));
      in.push_back(static_cast<uint8_t>(word >> 8));
      for (int i = 0; i < 4; ++i) in.push_back(static_cast<uint8_t>(length >> (8 * i)));
      for (int i = 0; i < 10; ++i) in.push_back(static_cast<uint8_t>(i + 1));
      auto s = StreamOf(in);
      ObjPtr<Tag> tag(NewTag(TagCode{code}, nullptr));
      // Each reader fails with the same critical error and leaves the stream at the end of the
      // data.
      EXPECT_THROW(tag->ImportFrom(*s, nullptr), MyException);
      EXPECT_EQ(LastLog(), "BitStream: Invalid position. [Critical Error]");
      EXPECT_EQ(s->Position, static_cast<int32_t>(in.size()) + 1);
    }
  }
}

TEST_F(TagTest, ShortFormLengthBeyondTheDataIsCritical) {
  // The header claims a three-byte body, but only two body bytes follow.
  const Bytes in = {static_cast<uint8_t>(9 << 6 | 3), 0, 1, 2};
  auto s = StreamOf(in);
  ObjPtr<Tag> tag(NewTag(TagCode::SetBackgroundColor, nullptr));
  EXPECT_THROW(tag->ImportFrom(*s, nullptr), MyException);
  EXPECT_EQ(LastLog(), "BitStream: Invalid position. [Critical Error]");
  // Position 5 is one past the four bytes of data.
  EXPECT_EQ(s->Position, 5);
}

TEST_F(TagTest, BodyIsBoundedByAnEnclosingRecord) {
  // The inner record claims 6 bytes but its enclosing record ends after 3.
  const Bytes inner = {static_cast<uint8_t>(7 << 6 | 6), 0, 1, 2, 3};
  const Bytes in = Cat({inner, {4, 5, 6, 7}});
  auto s = StreamOf(in);
  {
    // The view limits reading to the inner record's bytes, so the body stops at 1-based position
    // 6, not in the bytes that follow.
    StreamView outer(*s, static_cast<int64_t>(inner.size()));
    ObjPtr<Tag> tag(NewTag(TagCode::DefineButton, nullptr));
    EXPECT_THROW(tag->ImportFrom(*s, nullptr), MyException);
    EXPECT_EQ(s->Position, static_cast<int32_t>(inner.size()) + 1);
  }
  // The critical error is checked after the view's scope closes, to show it was logged during the
  // read.
  EXPECT_EQ(LastLog(), "BitStream: Invalid position. [Critical Error]");
}

TEST_F(TagTest, HalfALongHeaderMovesToTheEndOfTheData) {
  // The low six bits, 63, ask for a four-byte length, but only two length bytes are present.
  const Bytes in = {static_cast<uint8_t>(63), 0, 5, 0};
  auto s = StreamOf(in);
  ObjPtr<Tag> tag(NewTag(TagCode::End, nullptr));
  EXPECT_THROW(tag->ImportFrom(*s, nullptr), MyException);
  // A cut-off header still moves the stream to the end of the data, position 5.
  EXPECT_EQ(s->Position, 5);
}

// Whatever the data, every record read moves the stream forward, so a reader
// that goes on after each failure always ends.
TEST_F(TagTest, ReadingDamagedDataAlwaysMovesForward) {
  // Hook calls are not recorded, and the error limit is raised so thousands of logged errors do
  // not stop the run.
  hooks.Record = false;
  MaxError = 1 << 30;
  // The fixed seed makes every run see the same data, so a failing round can be repeated.
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    Bytes data(1 + rng() % 300);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    // Bias towards plausible headers: known codes and small lengths.
    if (round % 2 == 0) {
      for (size_t i = 0; i + 1 < data.size(); i += 1 + rng() % 8) {
        // Codes below 66 and any length in the low six bits; a length of 63 asks for a long
        // header.
        uint16_t code = static_cast<uint16_t>(rng() % 66);
        uint16_t word = static_cast<uint16_t>(code << 6 | rng() % 64);
        data[i] = static_cast<uint8_t>(word);
        data[i + 1] = static_cast<uint8_t>(word >> 8);
      }
    }
    auto s = StreamOf(data);
    int guard = 0;
    // The guard bounds the loop at 1000 reads, so a reader that stops moving fails the assertion
    // below instead of hanging.
    while (s->Remaining() >= 2 && ++guard < 1000) {
      const int32_t before = s->Position;
      ObjPtr<Tag> tag(NewTag(PeekCode(*s), nullptr));
      try {
        tag->ImportFrom(*s, nullptr);
      } catch (const MyException&) {
      }
      // This is the invariant the loop needs: every read, even one that throws, moves the stream
      // forward and never past size + 1.
      ASSERT_GT(s->Position, before) << "round " << round;
      ASSERT_LE(s->Position, s->Size + 1);
      // Only enabled tags are written, which checks that whatever a damaged read kept can still be
      // written.
      if (tag->Enabled) {
        auto out = MakeObj<SwfStream>(nullptr);
        tag->ExportTo(*out);
      }
    }
    ASSERT_LT(guard, 1000);
  }
  ClearErrorLog();
}

TEST_F(TagTest, DescribeShowsLengthAndPrintableBytes) {
  auto tag = MakeObj<GenericTag>(nullptr);
  const Bytes body = {0x41, 0x01, 0x42};
  tag->Body->WriteBytes(body.data(), 3);
  // Describe shows the byte count and the body as text, with each unprintable byte as "_". It also
  // sets BodyLength, which starts at -1.
  EXPECT_EQ(tag->Describe(), "3 bytes \"A_B\"");
  EXPECT_EQ(tag->BodyLength, 3);

  auto big = MakeObj<GenericTag>(nullptr);
  Bytes long_body(101, 'z');
  long_body[99] = 'y';
  long_body[100] = 'Q';
  big->Body->WriteBytes(long_body.data(), 101);
  // Only the first 100 bytes are shown. A longer body is cut there and ends with "...", so the
  // final 'Q' never appears.
  EXPECT_EQ(big->Describe(), "101 bytes \"" + std::string(99, 'z') + "y...\"");

  auto exact = MakeObj<GenericTag>(nullptr);
  exact->Body->WriteBytes(long_body.data(), 100);
  // A body of exactly 100 bytes is shown whole, with no "...".
  EXPECT_EQ(exact->Describe(), "100 bytes \"" + std::string(99, 'z') + "y\"");
}

// A tag that writes marker records around itself.
class MarkedTag : public GenericTag {
 public:
  // Each override writes one marker byte, 0xD0 before the tag and 0xF0 after it, so their order is
  // visible in the output.
  void ExportDependenciesTo(SwfStream& s) override { s.WriteByte(0xD0); }
  void ExportFollowersTo(SwfStream& s) override { s.WriteByte(0xF0); }
};

TEST_F(TagTest, DisabledTagWritesOnlyItsDependenciesAndFollowers) {
  auto tag = MakeObj<MarkedTag>(nullptr);
  tag->Code = TagCode::FreeCharacter;
  tag->Body->WriteByte(0x11);
  auto out = MakeObj<SwfStream>(nullptr);
  tag->ExportWithDependenciesTo(*out);
  // The expected bytes are the dependency marker, a short header for code 3 with length 1, the
  // body byte, then the follower marker.
  EXPECT_EQ(BytesOf(*out), (Bytes{0xD0, 3 << 6 | 1, 0, 0x11, 0xF0}));

  tag->Enabled = 0;
  auto off = MakeObj<SwfStream>(nullptr);
  tag->ExportWithDependenciesTo(*off);
  // A disabled tag still writes its dependencies and followers, but not its own record.
  EXPECT_EQ(BytesOf(*off), (Bytes{0xD0, 0xF0}));
  auto plain = MakeObj<SwfStream>(nullptr);
  tag->ExportTo(*plain);
  tag->ExportOutlineTo(*plain, 5, 10);
  // ExportTo and ExportOutlineTo write nothing at all for a disabled tag.
  EXPECT_EQ(plain->Size, 0);
}

TEST_F(TagTest, OutlineWritesTheBodyWithoutTouchingTheLengthCache) {
  auto tag = MakeObj<GenericTag>(nullptr);
  tag->Code = TagCode::DefineShape;
  tag->Body->WriteBytes("\x05\x00\x07", 3);
  auto out = MakeObj<SwfStream>(nullptr);
  tag->ExportOutlineTo(*out, 9, 100);
  // The outline form writes the body under a short header for the tag's code.
  EXPECT_EQ(BytesOf(*out), (Bytes{2 << 6 | 3, 0, 5, 0, 7}));
  // The length cache stays at -1 after ExportOutlineTo.
  EXPECT_EQ(tag->BodyLength, -1);
}

TEST_F(TagTest, HeaderSizeIsSixForLongHeaderWhateverTheLength) {
  const Bytes in = Record(TagCode::SerialNumber, {1}, true);
  auto s = StreamOf(in);
  auto tag = ReadNext(*s);
  EXPECT_EQ(tag->GetHeaderSize(), 6);
  tag->LongHeader = 0;
  // The header size follows only the LongHeader flag, not the body length, so clearing the flag
  // gives 2 for the same one-byte body.
  EXPECT_EQ(tag->GetHeaderSize(), 2);
}

TEST_F(TagTest, BaseBoundsAreOnePixel) {
  auto tag = MakeObj<GenericTag>(nullptr);
  auto rect = MakeObj<SwfRect>(nullptr);
  tag->GetBounds(*rect);
  EXPECT_EQ(rect->Xmin, 0);
  // The base bounds span 20 units on each axis, one pixel in twips.
  EXPECT_EQ(rect->Xmax, 20);
  EXPECT_EQ(rect->Ymin, 0);
  EXPECT_EQ(rect->Ymax, 20);
}

TEST_F(TagTest, FreshTagDefaults) {
  ObjPtr<Tag> tag(NewTag(TagCode::FreeCharacter, nullptr));
  EXPECT_EQ(tag->ObjID, kTag);
  EXPECT_EQ(tag->ChrID, kNoChrID);
  EXPECT_EQ(tag->Enabled, 1);
  EXPECT_EQ(tag->OnTimeline, 0);
  // BodyLength starts at -1, meaning not yet measured. UsedChrIDs is already allocated and empty.
  EXPECT_EQ(tag->BodyLength, -1);
  ASSERT_NE(tag->UsedChrIDs, nullptr);
  EXPECT_EQ(tag->UsedChrIDs->Count, 0);
}

// ---- Factory ----

enum class Kind {
  Generic, Bkg, Label, Protect, Debugger, Place, Place2, Remove, Remove2, StartSound, Export, Import, DoAction,
  InitClip, Chars, Shape, Morph, Sprite, MovieRef, VideoStream, VideoFrame, Button, Button2, ButtonCXForm, ButtonSound
};

// Matching is by exact typeid, so a subclass never matches its base type. Tag types without a Kind
// of their own are grouped as Chars. Anything unmatched must be a GenericTag.
Kind KindOfTag(const Tag& t) {
  const std::type_info& ti = typeid(t);
  if (ti == typeid(SetBkgColorTag)) return Kind::Bkg;
  if (ti == typeid(FrameLabelTag)) return Kind::Label;
  if (ti == typeid(ProtectTag)) return Kind::Protect;
  if (ti == typeid(EnableDebuggerTag)) return Kind::Debugger;
  if (ti == typeid(PlaceObjectTag)) return Kind::Place;
  if (ti == typeid(PlaceObject2Tag)) return Kind::Place2;
  if (ti == typeid(RemoveObjectTag)) return Kind::Remove;
  if (ti == typeid(RemoveObject2Tag)) return Kind::Remove2;
  if (ti == typeid(StartSoundTag)) return Kind::StartSound;
  if (ti == typeid(ExportAssetsTag)) return Kind::Export;
  if (ti == typeid(ImportAssetsTag)) return Kind::Import;
  if (ti == typeid(DoActionTag)) return Kind::DoAction;
  if (ti == typeid(InitClipTag)) return Kind::InitClip;
  for (const std::type_info* typed :
       {&typeid(DefineBitsTag), &typeid(JpegTablesTag), &typeid(tDefineSoundTag), &typeid(DefineBitsLosslessTag),
        &typeid(DefineBitsJpeg2Tag), &typeid(DefineBitsJpeg3Tag), &typeid(DefineBitsLossless2Tag),
        &typeid(DefineEditTextTag), &typeid(DefineFontTag), &typeid(DefineFont2Tag), &typeid(DefineFontInfoTag),
        &typeid(NewFontInfoTag), &typeid(DefineTextTag)})
    if (ti == *typed) return Kind::Chars;
  if (ti == typeid(DefineSpriteTag)) return Kind::Sprite;
  if (ti == typeid(DefineMovieTag)) return Kind::MovieRef;
  if (ti == typeid(DefineVideoStreamTag)) return Kind::VideoStream;
  if (ti == typeid(VideoDataTag)) return Kind::VideoFrame;
  if (ti == typeid(DefineButtonTag)) return Kind::Button;
  if (ti == typeid(DefineButton2Tag)) return Kind::Button2;
  if (ti == typeid(DefineButtonCXFormTag)) return Kind::ButtonCXForm;
  if (ti == typeid(DefineButtonSoundTag)) return Kind::ButtonSound;
  if (ti == typeid(DefineShapeTag)) return Kind::Shape;
  if (ti == typeid(DefineMorphShapeTag)) return Kind::Morph;
  EXPECT_EQ(ti, typeid(GenericTag));
  return Kind::Generic;
}

TEST_F(TagTest, NewTagMakesTheTypeOfEachCode) {
  struct Case {
    uint16_t code;
    Kind kind;
    uint16_t codeAfterMaking;
  };
  // The third field shows that several codes without a class give a GenericTag whose Code is still
  // 0 after the factory, among them 16, 27, 30, 44, 53 to 55, and 65 and up. Other codes keep
  // their code.
  std::vector<Case> cases = {
      {0, Kind::Generic, 0}, {1, Kind::Generic, 1}, {2, Kind::Shape, 2}, {3, Kind::Generic, 3},
      {4, Kind::Place, 4}, {5, Kind::Remove, 5}, {6, Kind::Chars, 6}, {7, Kind::Button, 7},
      {8, Kind::Chars, 8}, {9, Kind::Bkg, 9}, {10, Kind::Chars, 10}, {11, Kind::Chars, 11},
      {12, Kind::DoAction, 12}, {13, Kind::Chars, 13}, {14, Kind::Chars, 14}, {15, Kind::StartSound, 15},
      {16, Kind::Generic, 0}, {17, Kind::ButtonSound, 17}, {18, Kind::Generic, 18}, {19, Kind::Generic, 19},
      {20, Kind::Chars, 20}, {21, Kind::Chars, 21}, {22, Kind::Shape, 22}, {23, Kind::ButtonCXForm, 23},
      {24, Kind::Protect, 24}, {25, Kind::Generic, 25}, {26, Kind::Place2, 26}, {27, Kind::Generic, 0},
      {28, Kind::Remove2, 28}, {29, Kind::Generic, 29}, {30, Kind::Generic, 0}, {31, Kind::Generic, 31},
      {32, Kind::Shape, 32}, {33, Kind::Chars, 33}, {34, Kind::Button2, 34}, {35, Kind::Chars, 35},
      {36, Kind::Chars, 36}, {37, Kind::Chars, 37}, {38, Kind::MovieRef, 38}, {39, Kind::Sprite, 39},
      {40, Kind::Generic, 40}, {41, Kind::Generic, 41}, {42, Kind::Generic, 42}, {43, Kind::Label, 43},
      {44, Kind::Generic, 0}, {45, Kind::Generic, 45}, {46, Kind::Morph, 46}, {47, Kind::Generic, 47},
      {48, Kind::Chars, 48}, {49, Kind::Generic, 49}, {50, Kind::Generic, 50}, {51, Kind::Generic, 51},
      {52, Kind::Generic, 52},   {53, Kind::Generic, 0},   {54, Kind::Generic, 0},   {55, Kind::Generic, 0},
      {56, Kind::Export, 56},    {57, Kind::Import, 57},   {58, Kind::Debugger, 58}, {59, Kind::InitClip, 59},
      {60, Kind::VideoStream, 60},       {61, Kind::VideoFrame, 61},      {62, Kind::Chars, 62},      {63, Kind::Generic, 63},
      {64, Kind::Generic, 64},   {65, Kind::Generic, 0},   {100, Kind::Generic, 0},  {1023, Kind::Generic, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ObjPtr<Tag> tag(NewTag(TagCode{c.code}, nullptr));
    EXPECT_EQ(KindOfTag(*tag), c.kind);
    EXPECT_EQ(tag->Code, TagCode{c.codeAfterMaking});
    EXPECT_EQ(tag->ObjID, kTag);
  }
}

TEST_F(TagTest, ReadingSetsTheCodeForEveryCode) {
  // The codes here are ones the factory leaves at 0. Reading the header sets the real code, so
  // they are written back unchanged.
  for (uint16_t code : {16, 27, 44, 55, 65, 1023}) {
    SCOPED_TRACE(code);
    const Bytes in = Record(TagCode{code}, {});
    auto s = StreamOf(in);
    auto tag = ReadNext(*s);
    EXPECT_EQ(tag->Code, TagCode{code});
    EXPECT_EQ(Written(*tag), in);
  }
}

// ---- Record headers ----

TEST(RecordHeaders, BothFormsAndWhatIsCutOff) {
  struct Case {
    const char* what;
    Bytes data;
    TagCode code;
    int64_t length;
    int32_t size;
    // Size is the header's size, two or six bytes. Whole says the header bytes are all present.
    // BodyWithin says the claimed body fits in the data.
    bool longForm, whole, within;
  } cases[] = {
      {"short", Record(TagCode::DoAction, {1, 2, 3}), TagCode::DoAction, 3, 2, false, true, true},
      {"long form of a small body", Record(TagCode::Protect, {1}, true), TagCode::Protect, 1, 6, true, true, true},
      {"body past the data", {0x05 | 3 << 6, 0, 9}, TagCode::FreeCharacter, 5, 2, false, true, false},
      {"long length cut off", {0xFF, 0x0A, 1, 0}, TagCode::FrameLabel, 0, 6, true, false, false},
      {"one byte", {0x40}, TagCode::End, 0, 2, false, false, false},
      {"code past the table", Record(TagCode{1023}), TagCode{1023}, 0, 2, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // "long length cut off" shows that a header with too few length bytes reports length 0 but
    // still size 6. A single byte gives size 2, but the header is not whole.
    const RecordHeader h = ReadRecordHeader(c.data.data(), c.data.size());
    EXPECT_EQ(h.Code, c.code);
    EXPECT_EQ(h.Length, c.length);
    EXPECT_EQ(h.Size, c.size);
    EXPECT_EQ(h.LongForm, c.longForm);
    EXPECT_EQ(h.Whole, c.whole);
    EXPECT_EQ(h.BodyWithin, c.within);
  }
}

// ---- Names ----

TEST(TagNames, NamesAndSymbolTypes) {
  struct Case {
    uint16_t code;
    const char* name;
    uint16_t symbolType;
    const char* typeName;
  } cases[] = {
      {0, "End", 0, "Other"},
      {2, "DefineShape", 1, "Graphic"},
      {16, "Unkown16", 0, "Other"},
      {17, "DefineButtonSound", 6, "Sound"},
      {34, "DefineButton2", 2, "Button"},
      {36, "DefineBitsLossless2", 8, "Bitmap"},
      {37, "DefineEditText", 12, "EditableText"},
      {38, "DefineMovie", 10, "Quicktime"},
      {39, "DefineSprite", 3, "MovieClip"},
      {44, "Unknown44", 0, "Other"},
      {45, "SoundStreamHead2", 0, "Other"},
      {46, "DefineMorph", 9, "ShapeTweening"},
      {48, "DefineFont2", 7, "Font"},
      {12, "DoAction", 5, "Action"},
      {33, "DefineText2", 4, "Text"},
      {57, "ImportAssets", 11, "Imported"},
      {60, "Embedded Video", 13, "EmbeddedVideo"},
      {61, "Video Data", 0, "Other"},
      {64, "DebugMX2", 0, "Other"},
      {65, "TagID=65", 0, "TagID=65"},
      {70, "TagID=70", 0, "TagID=70"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Codes past the table get "TagID=n" as both the name and the type name, with symbol type 0.
    EXPECT_EQ(GetTagName(TagCode{c.code}), c.name);
    EXPECT_EQ(GetTagSymbolType(TagCode{c.code}), c.symbolType);
    EXPECT_EQ(GetTagSymbolTypeName(TagCode{c.code}), c.typeName);
  }
}

TEST(TagNames, SymbolTypeOfEveryCodeFollowsTheCharacterKinds) {
  // Every table code that is not in a group below must have symbol type 0.
  std::vector<int> expected(kLastTableCode + 1, 0);
  const std::vector<std::pair<std::vector<int>, int>> groups = {
      {{2, 22, 32}, 1}, {{7, 34}, 2}, {{39}, 3}, {{11, 33}, 4}, {{12}, 5}, {{14, 17, 18, 19}, 6},
      {{10, 48}, 7}, {{6, 20, 21, 35, 36}, 8}, {{46}, 9}, {{38}, 10}, {{57}, 11}, {{37}, 12}, {{60}, 13}};
  for (const auto& [codes, type] : groups)
    for (int code : codes) expected[code] = type;
  for (uint16_t code = 0; code <= kLastTableCode; ++code) {
    EXPECT_EQ(GetTagSymbolType(TagCode{code}), expected[code]) << code;
    // KindOf must give a non-empty name for every code in the table.
    EXPECT_STRNE(KindOf(TagCode{code}).Name, "");
  }
}

}  // namespace
}  // namespace quintra::test
