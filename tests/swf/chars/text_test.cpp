// Static texts: text records in both forms of the glyph-count byte, widths
// recomputed on writing, decoding through the fonts' code tables, and runs
// that announce more glyphs than the body holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bit_writer.h"
#include "swf/chars/font.h"
#include "swf/chars/text.h"
#include "swf/chars/chars_fixture.h"

namespace quintra::test {
namespace {

class TextTest : public CharsTest {
 protected:
  // A DefineFont2 without glyph outlines but with a code table.
  Tag* AddFont2(uint16_t id, const std::string& codes) {
    Body b;
    b.W(id).B(0).B(0).B(0).W(static_cast<uint16_t>(codes.size()));
    for (size_t i = 0; i <= codes.size(); ++i) b.W(static_cast<uint16_t>((codes.size() + 1) * 2 + i * 2));
    for (size_t i = 0; i < codes.size(); ++i) b.Raw(kEmptyGlyph);
    for (char c : codes) b.B(static_cast<uint8_t>(c));
    return AddChr(TagCode::DefineFont2, b);
  }

  // The records of the same text read back from its written body.
  std::string Reread(DefineTextTag& text) {
    auto body = MakeObj<SwfStream>(nullptr);
    text.ExportBodyTo(*body);
    auto copy = Read<DefineTextTag>(text.Code, BytesOf(*body));
    return DescribeRecords(*copy->Records);
  }

  static inline const Bytes kEmptyGlyph = BitWriter().U(0, 4).U(0, 4).U(0, 6).Get();
};

// RECT 0..200 by 0..100 twips, then an identity matrix.
const Bytes kBoundsAndMatrix = {0x48, 0x01, 0x90, 0x00, 0x32, 0x00, 0x00};

TEST_F(TextTest, GlyphCountByteInBothFormsAndWidthsRecomputed) {
  Tag* font = AddFont2(4, "Hi");
  BitWriter records;
  records.B(8).B(8);
  records.B(0x88).W(4).W(240);  // style change: font 4, height 240
  records.B(200);                // 200 glyphs, read as a count right after a style change
  for (int i = 0; i < 200; ++i) records.U(static_cast<uint32_t>(i % 2), 8).S(100, 8);
  records.B(0x02).U(1, 8).S(50, 8).U(0, 8).S(-3, 8);  // 2 glyphs
  records.B(0x85).B(1).B(2).B(3).W(10);                // after glyphs a set top bit is a style change
  records.B(0x01).U(5, 8).S(0, 8);                     // a glyph past the code table
  records.B(0);
  const Bytes body = Cat({{7, 0}, kBoundsAndMatrix, records.Get()});
  auto text = Read<DefineTextTag>(TagCode::DefineText, body);
  ASSERT_EQ(text->Records->Count, 5);
  auto* run = dynamic_cast<TextRec0*>(text->Records->GetItem(2));
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->Glyphs->Count, 200);
  auto* style = dynamic_cast<TextRec1X*>(text->Records->GetItem(1));
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->Font, font);
  EXPECT_EQ(style->TextHeight, 240);
  auto* colour = dynamic_cast<TextRec1X*>(text->Records->GetItem(4));
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->Color->B, 3);
  EXPECT_EQ(colour->XOffset, 10);
  EXPECT_EQ(Corners(*BoundsOf(*text)), (std::vector<int32_t>{0, 0, 200, 100}));

  std::string expected;
  for (int i = 0; i < 100; ++i) expected += "Hi";
  EXPECT_EQ(text->GetText(), expected + "iH?");

  // Written with the widths its glyphs need: index 5 in 3 bits, advance 100 in 8.
  const Bytes written = Written(*text);
  const size_t records0 = 6 + 2 + kBoundsAndMatrix.size();
  EXPECT_EQ(written[records0], 3);
  EXPECT_EQ(written[records0 + 1], 8);
  EXPECT_EQ(Reread(*text), DescribeRecords(*text->Records));
  // The font comes first.
  EXPECT_EQ(Exported(*text), Cat({Written(*font), written}));
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(TextTest, ShortTextsWrittenBackExactly) {
  AddFont2(4, "ab");
  struct Case {
    const char* what;
    TagCode code;
    Bytes records;
    std::string text;
  } cases[] = {
      {"empty", TagCode::DefineText, {0, 0, 0}, ""},
      {"advances all 0 take one signed bit", TagCode::DefineText, BitWriter().B(1).B(1).B(0x88).W(4).W(20).B(2).U(1, 1).S(0, 1).U(0, 1).S(0, 1).B(0).Get(), "ba"},
      {"a set top bit starting the list is a style change", TagCode::DefineText, BitWriter().B(1).B(2).B(0x81).W(5).B(1).U(1, 1).S(1, 2).B(0).Get(), ""},
      {"DefineText2 colours carry alpha", TagCode::DefineText2,
       BitWriter().B(1).B(2).B(0x8C).W(4).B(1).B(2).B(3).B(4).W(20).B(1).U(1, 1).S(-1, 2).B(0).Get(), "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes body = Cat({{7, 0}, kBoundsAndMatrix, c.records});
    auto text = Read<DefineTextTag>(c.code, body);
    EXPECT_EQ(text->HasAlpha, c.code == TagCode::DefineText2);
    EXPECT_EQ(text->GetText(), c.text);
    EXPECT_EQ(Written(*text), Record(c.code, body));
  }
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(TextTest, TextSetInAFontWithoutCodeTableDecodesToNothing) {
  AddChr(TagCode::DefineFont, {4, 0});
  const Bytes records = BitWriter().B(1).B(1).B(0x88).W(4).W(20).B(2).U(1, 1).S(0, 1).U(0, 1).S(0, 1).B(0).Get();
  auto text = Read<DefineTextTag>(TagCode::DefineText, Cat({{7, 0}, kBoundsAndMatrix, records}));
  EXPECT_EQ(text->GetText(), "");
  EXPECT_TRUE(text->TextCached);
}

TEST_F(TextTest, MissingFontKeepsItsIDWithTheRecoveringWarning) {
  const Bytes records = BitWriter().B(0).B(0).B(0x88).W(9).W(20).B(0).Get();
  const Bytes body = Cat({{7, 0}, kBoundsAndMatrix, records});
  auto text = Read<DefineTextTag>(TagCode::DefineText, body);
  EXPECT_EQ(Written(*text), Record(TagCode::DefineText, body));
  EXPECT_EQ(LogCount("TextRec1X.ExportTo: recovering fontID"), 1);
}

TEST_F(TextTest, RunBeyondTheBodyKeepsTheGlyphsThereAndEndsTheList) {
  // Five glyphs of 16 bits announced, one there, no end byte.
  const Bytes records = BitWriter().B(8).B(8).B(0x05).U(3, 8).S(40, 8).Get();
  auto text = Read<DefineTextTag>(TagCode::DefineText, Cat({{7, 0}, kBoundsAndMatrix, records}));
  ASSERT_EQ(ErrorLog.size(), 1u);
  EXPECT_EQ(ErrorLog[0], "TextRecXList.ImportFrom: glyph count beyond tag body. [Warning]");
  ASSERT_EQ(text->Records->Count, 1);
  EXPECT_EQ(DescribeRecords(*text->Records), "glyphs 3:40\n");

  // Nothing of a run fits: no record is kept.
  ClearErrorLog();
  auto none = Read<DefineTextTag>(TagCode::DefineText, Cat({{7, 0}, kBoundsAndMatrix, BitWriter().B(8).B(8).B(0x05).B(1).Get()}));
  EXPECT_EQ(none->Records->Count, 0);
  EXPECT_EQ(LogCount("glyph count beyond tag body"), 1);
}

TEST_F(TextTest, DamagedRecordIsAskedAbout) {
  // A style change whose font ID is cut off by the body's end: after Yes the
  // list ends there, and the byte of the cut ID is not read as a record.
  const Bytes records = BitWriter().B(1).B(1).B(0x88).B(4).Get();
  auto text = Read<DefineTextTag>(TagCode::DefineText, Cat({{7, 0}, kBoundsAndMatrix, records}));
  EXPECT_EQ(hooks.CountCalls("Ask: TextRecXList.ImportFrom: error importing text record"), 1);
  EXPECT_EQ(LogCount("TextRecXList.ImportFrom: glyph count beyond tag body"), 0);
  EXPECT_EQ(text->Records->Count, 0);
}

// A style change dropped from a damaged text leaves a long run after another
// run: written with its count as one byte it would read back as a style change.
TEST_F(TextTest, LongRunWithoutAStyleChangeBeforeItIsWrittenInShortRuns) {
  auto text = ObjPtr<DefineTextTag>(NewTextTag(nullptr, false));
  auto* run = static_cast<TextRec0*>(NewTextRec(false, text->Records, false));
  text->Records->AddObj(run);
  std::string glyphs;
  for (int i = 0; i < 300; ++i) {
    run->Glyphs->AddItem({i % 7, 20});
    glyphs += " " + std::to_string(i % 7) + ":20";
  }
  auto body = MakeObj<SwfStream>(nullptr);
  text->ExportBodyTo(*body);
  EXPECT_EQ(hooks.CountCalls("Ask:"), 0);
  auto copy = Read<DefineTextTag>(TagCode::DefineText, BytesOf(*body));
  ASSERT_EQ(copy->Records->Count, 3);
  std::string read;
  for (int32_t i = 1; i <= 3; ++i) {
    const auto* part = dynamic_cast<TextRec0*>(copy->Records->GetItem(i));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Glyphs->Count, i < 3 ? 127 : 46);
    for (int32_t j = 1; j <= part->Glyphs->Count; ++j)
      read += " " + std::to_string(part->Glyphs->GetItem(j).First) + ":" + std::to_string(part->Glyphs->GetItem(j).Second);
  }
  EXPECT_EQ(read, glyphs);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(TextTest, RunOfMoreThan255GlyphsIsCutAfterTheQuestion) {
  auto text = ObjPtr<DefineTextTag>(NewTextTag(nullptr, false));
  // A run of 128 glyphs or more is only told from a style change right after one.
  auto* style = static_cast<TextRec1X*>(NewTextRec(true, text->Records, false));
  style->Flags = 0x80 | TextRec1X::kHasXOffset;
  text->Records->AddObj(style);
  auto* run = static_cast<TextRec0*>(NewTextRec(false, text->Records, false));
  text->Records->AddObj(run);
  for (int i = 0; i < 256; ++i) run->Glyphs->AddItem({i, 1});
  const Bytes written = Written(*text);
  EXPECT_EQ(hooks.CountCalls("Ask: TextRec0.ExportTo: Count>255"), 1);
  EXPECT_EQ(run->Glyphs->Count, 255);
  EXPECT_EQ(Reread(*text), DescribeRecords(*text->Records));
}

}  // namespace
}  // namespace quintra::test
