// DefineEditText: every optional field, its font reference and its alignment names.
#include <gtest/gtest.h>

#include <string>

#include "swf/chars/edit_text.h"
#include "swf/chars/chars_fixture.h"

namespace quintra::test {
namespace {

using EditTextTest = CharsTest;

// RECT 0..200 by 0..100 twips in 9-bit fields.
const Bytes kRect = {0x48, 0x01, 0x90, 0x00, 0x32, 0x00};

TEST_F(EditTextTest, EveryOptionalFieldIsReadAndWrittenInOrder) {
  // Registers font 3 (ID low byte first) in the dictionary, so the field's FontID can resolve to a
  // tag.
  Tag* font = AddChr(TagCode::DefineFont, {3, 0});
  const uint16_t flags = 0x0001 | 0x0002 | 0x0004 | 0x0080 | 0x2000 | 0x0008 | 0x4000;
  // Character ID 8, then the bounds. After the flags come the font ID and height, four colour
  // bytes, the maximum length, the alignment byte, the four layout words and then both strings, in
  // the order they are read.
  const Bytes body = Cat({{8, 0},
                          kRect,
                          Body().W(flags).W(3).W(240).B(1).B(2).B(3).B(4).W(50).B(2).W(11).W(12).W(13).W(14)
                              .S("field").S("Hello")});
  auto text = Read<DefineEditTextTag>(TagCode::DefineEditText, body);
  EXPECT_EQ(text->ChrID, 8);
  EXPECT_EQ(Corners(*BoundsOf(*text)), (std::vector<int32_t>{0, 0, 200, 100}));
  EXPECT_EQ(text->Flags, flags);
  EXPECT_EQ(text->FontID, 3);
  // The font is resolved by ID from the dictionary while the tag is read.
  EXPECT_EQ(text->Font, font);
  EXPECT_EQ(text->FontHeight, 240);
  EXPECT_EQ(text->TextColor->R, 1);
  EXPECT_EQ(text->TextColor->A, 4);
  EXPECT_EQ(text->MaxLength, 50);
  // Alignment byte 2 names as "Center".
  EXPECT_EQ(text->GetAlignName(), "Center");
  EXPECT_EQ(text->LeftMargin, 11);
  EXPECT_EQ(text->RightMargin, 12);
  EXPECT_EQ(text->Indent, 13);
  EXPECT_EQ(text->Leading, 14);
  EXPECT_EQ(text->VariableName, "field");
  EXPECT_EQ(text->InitialText, "Hello");
  // Writing gives back the very record that was read.
  EXPECT_EQ(Written(*text), Record(TagCode::DefineEditText, body));
  // The font is written before the field.
  EXPECT_EQ(Exported(*text), Cat({Written(*font), Record(TagCode::DefineEditText, body)}));
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(EditTextTest, WithoutOptionalFieldsOnlyTheVariableNameFollowsTheFlags) {
  // With flags 0x0800, only the variable name string follows the flags.
  const Bytes body = Cat({{8, 0}, kRect, Body().W(0x0800).S("v")});
  auto text = Read<DefineEditTextTag>(TagCode::DefineEditText, body);
  EXPECT_EQ(text->FontID, kNoChrID);
  EXPECT_EQ(text->GetAlignName(), "Left");
  EXPECT_EQ(text->InitialText, "");
  EXPECT_EQ(Written(*text), Record(TagCode::DefineEditText, body));
  // Without a font there is no dependency, so the full export is just the field's own record.
  EXPECT_EQ(Exported(*text), Record(TagCode::DefineEditText, body));
}

TEST_F(EditTextTest, MissingFontKeepsItsIDWithTheRecoveringWarning) {
  // Flag 0x0001 brings the font ID and height. The ID 3 names a font the dictionary does not hold.
  const Bytes body = Cat({{8, 0}, kRect, Body().W(0x0001).W(3).W(240).S("")});
  auto text = Read<DefineEditTextTag>(TagCode::DefineEditText, body);
  EXPECT_EQ(text->Font, nullptr);
  EXPECT_EQ(Written(*text), Record(TagCode::DefineEditText, body));
  // The unresolved font still writes ID 3, and writing logs this warning exactly once.
  EXPECT_EQ(LogCount("DefineEditTextTag.ExportBodyTo: recovering FontID"), 1);
}

TEST_F(EditTextTest, AlignNames) {
  auto text = MakeObj<DefineEditTextTag>(nullptr);
  // Values 0 to 3 have names; any other value gives "?" followed by its decimal value, so 4 gives
  // "?4".
  const char* names[] = {"Left", "Right", "Center", "Justify", "?4", "?255"};
  const uint8_t values[] = {0, 1, 2, 3, 4, 255};
  for (int i = 0; i < 6; ++i) {
    text->Align = values[i];
    EXPECT_EQ(text->GetAlignName(), names[i]);
  }
}

}  // namespace
}  // namespace quintra::test
