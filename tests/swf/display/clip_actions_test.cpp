/*
 * Tests how clip-action lists are read and written. Each test builds a list's raw bytes with
 * ListBytes, reads them through ImportFrom with an explicit length, and writes them back through
 * ExportTo. It then compares the bytes and the logged messages or questions. The tests cover
 * record sizes that are recomputed on writing, key codes, all-flags that are corrected, the
 * reserved word, bytes past the end flag, sizes that run past the given length, and a missing end
 * flag. The swf6 switch sets the width of every flag field, so the builder and the list must agree
 * on it.
 */
#include "swf/display/clip_actions.h"

#include <vector>

#include "support/test_support.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

using ClipActions = ModelTest;

// A clip-action list as bytes: reserved word, all-flags, records, end flag.
struct ListBytes {
  // Sets the width of every flags field this builder writes: 32 bits when true, 16 otherwise.
  // Record sizes are always 32 bits.
  bool swf6;
  Bytes out;
  // Writes the reserved word and the all-flags value first, so records and End must be appended
  // after construction, in that order.
  explicit ListBytes(bool six, uint32_t allFlags, uint16_t reserved = 0) : swf6(six) {
    W(reserved);
    Flags(allFlags);
  }
  // Writes the value little-endian, low byte first: 0x1234 becomes 34 12.
  void W(uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  // Writes a 32-bit value as two words, low word first: 0x00010002 becomes 02 00 01 00.
  void L(uint32_t v) {
    W(static_cast<uint16_t>(v));
    W(static_cast<uint16_t>(v >> 16));
  }
  void Flags(uint32_t f) {
    if (swf6)
      L(f);
    else
      W(static_cast<uint16_t>(f));
  }
  // The size is written exactly as given and is not checked against rest, so a test can declare a
  // size that disagrees with the body that follows.
  ListBytes& Record(uint32_t flags, uint32_t size, const Bytes& rest) {
    Flags(flags);
    L(size);
    out.insert(out.end(), rest.begin(), rest.end());
    return *this;
  }
  // A zero flags field is the end flag. It takes 2 or 4 bytes depending on swf6.
  ListBytes& End() {
    Flags(0);
    return *this;
  }
};

// A negative length means the whole buffer. A smaller length lets a test put bytes after the list
// that reading must not touch.
ObjPtr<ClipActionList> Read(const Bytes& bytes, bool swf6, int32_t length = -1) {
  auto list = MakeObj<ClipActionList>(nullptr);
  list->IsSwf6 = swf6;
  auto s = StreamOf(bytes);
  list->ImportFrom(*s, length < 0 ? static_cast<int32_t>(bytes.size()) : length);
  return list;
}

// Exports into a fresh stream, so the result holds only this list's bytes.
Bytes Write(ClipActionList& list) {
  auto s = MakeObj<SwfStream>(nullptr);
  list.ExportTo(*s);
  return BytesOf(*s);
}

// A record of size 0 reads as an empty script and is written back byte for byte, with its size
// still 0.
TEST_F(ClipActions, Swf5RecordOfSizeZeroStaysEmpty) {
  ListBytes b(false, kClipEventLoad);
  b.Record(kClipEventLoad, 0, {}).End();
  auto list = Read(b.out, false);
  ASSERT_EQ(list->Count, 1);
  EXPECT_EQ(list->GetRecord(1)->EventFlags, kClipEventLoad);
  EXPECT_EQ(list->GetRecord(1)->Script->ActCount(), 0);
  EXPECT_EQ(Write(*list), b.out);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ClipActions, ScriptsAreReadAndSizesRecomputed) {
  // enterFrame: Stop without its End; written back with the End and the size
  // of what was written.
  ListBytes b(true, kClipEventEnterFrame | kClipEventPress);
  // Trace: the first record's body is 07 with size 1. Reading appends an End, and writing emits 07
  // 00 with size 2. The second record already ends with 00, so it keeps size 2.
  b.Record(kClipEventEnterFrame, 1, {0x07}).Record(kClipEventPress, 2, {0x06, 0x00}).End();
  auto list = Read(b.out, true);
  ASSERT_EQ(list->Count, 2);
  EXPECT_EQ(list->GetRecord(1)->Script->ActCount(), 2) << "Stop, and the End reading adds";
  EXPECT_EQ(list->GetRecord(2)->Script->ActCount(), 2);
  // The combined flags come from the records read, not from the all-flags field of the input.
  EXPECT_EQ(list->OrAllFlags(), kClipEventEnterFrame | kClipEventPress);
  ListBytes want(true, kClipEventEnterFrame | kClipEventPress);
  want.Record(kClipEventEnterFrame, 2, {0x07, 0x00}).Record(kClipEventPress, 2, {0x06, 0x00}).End();
  EXPECT_EQ(Write(*list), want.out);
}

// For key-press the one-byte body, 65, is the key code rather than a script, so no actions are
// read and the written size of 1 counts only the key code.
TEST_F(ClipActions, KeyPressCarriesItsKeyCode) {
  ListBytes b(true, kClipEventKeyPress);
  b.Record(kClipEventKeyPress, 1, {65}).End();
  auto list = Read(b.out, true);
  ASSERT_EQ(list->Count, 1);
  EXPECT_EQ(list->GetRecord(1)->GetKeyCode(), 65);
  EXPECT_EQ(list->GetRecord(1)->Script->ActCount(), 0);
  EXPECT_EQ(Write(*list), b.out) << "the size counts the key code";
}

// The all-flags value 0x00FF does not match the single Load record. Reading logs this once, and
// writing emits the recomputed Load flags instead.
TEST_F(ClipActions, WrongAllFlagsAreWarnedAboutAndCorrected) {
  ListBytes b(false, 0x00FF);
  b.Record(kClipEventLoad, 1, {0x00}).End();
  auto list = Read(b.out, false);
  EXPECT_EQ(LogCount("ClipActLst.ImportFrom: or'd flags changed"), 1);
  ListBytes want(false, kClipEventLoad);
  want.Record(kClipEventLoad, 1, {0x00}).End();
  EXPECT_EQ(Write(*list), want.out);
}

// A nonzero reserved word (7) is logged once but kept on writing. Three bytes after the end flag
// are logged with their count.
TEST_F(ClipActions, EmptyListAndExtraBytes) {
  ListBytes empty(false, 0, 7);
  empty.End();
  auto list = Read(empty.out, false);
  EXPECT_EQ(list->Count, 0);
  EXPECT_EQ(LogCount("ClipActionList.ImportFrom: Unkown<>0"), 1);
  EXPECT_EQ(Write(*list), empty.out) << "reserved word kept";

  Bytes extra = empty.out;
  extra.insert(extra.end(), {1, 2, 3});
  // Clears the log so the next count sees only the second read.
  ClearErrorLog();
  Read(extra, false);
  EXPECT_EQ(LogCount("ClipActLst.ImportFrom: endflag found, 3 bytes not imported"), 1);
}

TEST_F(ClipActions, NothingIsReadBeyondTheGivenLength) {
  // The second record's size points past the list's bytes: the record is not
  // read, the question is asked, and reading stops at the list's end instead
  // of borrowing the bytes after it.
  ListBytes b(true, kClipEventLoad | kClipEventUnload);
  // The first record fits. The second declares 1000 bytes, but only its two-byte body lies within
  // the list.
  b.Record(kClipEventLoad, 1, {0x00}).Record(kClipEventUnload, 1000, {0x07, 0x00});
  Bytes bytes = b.out;
  const int32_t length = static_cast<int32_t>(bytes.size());
  // Fills the space after the list with bytes that would parse, so any read past the length would
  // show up as an extra record.
  bytes.insert(bytes.end(), 1000, 0x07);  // what follows the tag
  // Answering Yes lets ImportFrom return normally after the question.
  hooks.DefaultAnswer = Answer::Yes;
  auto s = StreamOf(bytes);
  auto list = MakeObj<ClipActionList>(nullptr);
  list->IsSwf6 = 1;
  list->ImportFrom(*s, length);
  EXPECT_EQ(list->Count, 1);
  EXPECT_LE(s->Position, length + 1);
  EXPECT_GE(hooks.CountCalls("Ask: ClipActsList.ImportFrom: error importing ClipActions"), 1);

  // Answered No, the question ends the placement's reading.
  hooks.DefaultAnswer = Answer::No;
  auto again = StreamOf(bytes);
  auto other = MakeObj<ClipActionList>(nullptr);
  other->IsSwf6 = 1;
  // Answering No makes ImportFrom throw, but the list keeps the record read before the bad one.
  EXPECT_THROW(other->ImportFrom(*again, length), MyException);
  EXPECT_EQ(other->Count, 1) << "records read so far stay";
}

TEST_F(ClipActions, ListCutShortEndsWithAWarning) {
  ListBytes b(false, kClipEventLoad);
  // Without an end flag, reading stops at the given length, keeps the record and logs the missing
  // flag once.
  b.Record(kClipEventLoad, 1, {0x00});  // no end flag
  auto list = Read(b.out, false);
  EXPECT_EQ(list->Count, 1);
  EXPECT_EQ(LogCount("ClipActLst.ImportFrom: end flag missing"), 1);
}

}  // namespace
}  // namespace quintra::test
