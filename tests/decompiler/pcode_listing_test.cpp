#include "decompiler/pcode.h"

#include "decompiler/print/syntax_colors.h"
#include "support/test_support.h"

namespace quintra::test {
namespace {

using PcodeListing = ModelTest;

ObjPtr<ActScript> ScriptOf(const std::vector<uint8_t>& bytes) {
  auto script = MakeObj<ActScript>(nullptr);
  auto s = StreamOf(bytes);
  script->ImportFrom(*s, static_cast<int32_t>(bytes.size()));
  return script;
}

std::vector<std::string> List(ActScript& script, StringListOutput& out) {
  ObjPtr<MyText> text(MyText::Create(nullptr, &out, true));
  WritePCode(script, *text);
  text->ApplyColors();
  return out.Lines;
}

TEST_F(PcodeListing, OnlyEndIsOneLine) {
  auto script = ScriptOf({0});
  StringListOutput out(true);
  EXPECT_EQ(List(*script, out), (std::vector<std::string>{" \tend"}));
  EXPECT_EQ(SessionNo, 0);
}

TEST_F(PcodeListing, BranchTargetsCarryTheirLabel) {
  // Jump over nothing (to the next action), Stop, End.
  auto script = ScriptOf({0x99, 2, 0, 0, 0, 0x07, 0});
  StringListOutput out(true);
  std::vector<std::string> lines = List(*script, out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], " \tbranch @2");
  EXPECT_EQ(lines[1], " @2\tstop");
  EXPECT_EQ(lines[2], " \tend");
  // The label is in the keyword colour, the rest in the text colour.
  bool keyword = false;
  for (const auto& r : out.Colors)
    if (r.Color == KeywordColor && r.Length == 2) keyword = true;
  EXPECT_TRUE(keyword);
}

TEST_F(PcodeListing, DebugModeLabelsEveryLineInGrey) {
  DEBUGACT2 = true;
  auto script = ScriptOf({0x99, 2, 0, 0, 0, 0x07, 0});
  StringListOutput out(true);
  std::vector<std::string> lines = List(*script, out);
  ASSERT_EQ(lines.size(), 3u);
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].rfind(" @" + std::to_string(i + 1) + "\t", 0), 0u) << lines[i];
  EXPECT_NE(lines[1].find("Action_"), std::string::npos) << lines[1];
  int grey = 0, keyword = 0;
  for (const auto& r : out.Colors) {
    grey += r.Color == 0x808080 && r.Length == 2;
    keyword += r.Color == KeywordColor && r.Length == 2;
  }
  // The branch target keeps the keyword colour; the two others are grey.
  EXPECT_EQ(grey, 2);
  EXPECT_EQ(keyword, 1);
}

// A push of strings holding a line feed and a carriage return is one line of
// the listing, like every other action.
TEST_F(PcodeListing, APushOfStringsWithLineBreaksIsOneLine) {
  // Push 'a\nb', 'c\rd'; Stop; End.
  const std::vector<uint8_t> code = {0x96, 10, 0, 0, 'a', '\n', 'b', 0, 0, 'c', '\r', 'd', 0, 0x07, 0x00};
  auto script = ScriptOf(code);
  StringListOutput out(true);
  EXPECT_EQ(List(*script, out), (std::vector<std::string>{" \tpush 'a\\nb', 'c\\rd'", " \tstop", " \tend"}));
}

}  // namespace
}  // namespace quintra::test
