#include "decompiler/listing/pcode.h"

#include "decompiler/text/syntax_colors.h"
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


// Every line goes into the sink's pending line in place; the text and the
// colour runs are those of writing the same pieces one by one.
TEST_F(PcodeListing, LinesAndColoursMatchThePiecesAddedOneByOne) {
  // ConstantPool 'x\t'; Push 'a\nb'; Jump to the next action; Play; If back
  // to the Push; GotoFrame 3; End.
  const std::vector<uint8_t> code = {0x88, 5,    0,    1,    0, 'x', '\t', 0, 0x96, 5, 0, 0, 'a', '\n', 'b', 0, 0x99,
                                     2,    0,    0,    0,    0x06, 0x9D, 2, 0, 0xED, 0xFF, 0x81, 2, 0, 3, 0, 0x00};
  struct Case {
    bool debug;
    int32_t indent;
  };
  for (Case c : {Case{false, 0}, Case{true, 2}}) {
    DEBUGACT2 = c.debug;
    auto script = ScriptOf(code);
    StringListOutput out(true);
    {
      ObjPtr<MyText> text(MyText::Create(nullptr, &out, true));
      text->SetIndent(c.indent);
      WritePCode(*script, *text);
      text->ApplyColors();
    }
    StringListOutput want(true);
    {
      ObjPtr<MyText> text(MyText::Create(nullptr, &want, true));
      text->SetIndent(c.indent);
      for (int32_t i = 1; i <= script->ActCount(); ++i) {
        Act* act = script->GetAct(i);
        text->Add(" ", TextColor);
        if (act->IsJumped || c.debug) text->Add("@" + std::to_string(i), act->IsJumped ? KeywordColor : 0x808080);
        text->Add("\t", TextColor);
        text->AddLine(PcodeLine(act), TextColor);
      }
      text->ApplyColors();
    }
    EXPECT_EQ(out.Lines, want.Lines) << c.debug;
    EXPECT_EQ(out.Colors, want.Colors) << c.debug;
    if (!c.debug) {
      EXPECT_EQ(out.Lines, (std::vector<std::string>{" \tconstants 'x\\t'", " @2\tpush 'a\\nb'", " \tbranch @4",
                                                     " @4\tplay", " \tbranchIfTrue @2", " \tgotoFrame 4", " \tend"}));
    }
  }
}

}  // namespace
}  // namespace quintra::test
