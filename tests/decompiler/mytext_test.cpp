#include "decompiler/text/mytext.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "decompiler/text/syntax_colors.h"
#include "runtime/options.h"
#include "support/test_support.h"

namespace quintra::test {
namespace {

using Range = StringListOutput::ColorRange;

class TextSink : public ModelTest {
 protected:
  std::vector<Long2> Runs(const MyText& t) {
    return std::vector<Long2>(t.ColorRunList->Items, t.ColorRunList->Items + t.ColorRunList->Count);
  }
};

void ExpectRuns(const std::vector<Long2>& runs, const std::vector<std::pair<int32_t, int32_t>>& want) {
  ASSERT_EQ(runs.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(runs[i].First, want[i].first) << "run " << i;
    EXPECT_EQ(runs[i].Second, want[i].second) << "run " << i;
  }
}

TEST_F(TextSink, CreateStartsClear) {
  StringListOutput out(true);
  auto t = MakeObj<MyText>(nullptr, &out, true);
  EXPECT_EQ(t->ObjID, kNone);
  EXPECT_EQ(t->Output, &out);
  EXPECT_EQ(t->Colorize, 1);
  ASSERT_NE(t->ColorRunList, nullptr);
  EXPECT_EQ(t->ColorRunList->Count, 0);
  EXPECT_EQ(t->ColorRunList->Delta, 256);
  EXPECT_EQ(t->Line, "");
  EXPECT_EQ(t->LastColor, 0);
  EXPECT_EQ(t->Indent, 0);
  EXPECT_EQ(t->AtLineStart, 1);
}

TEST_F(TextSink, LinesTakeTheIndentOfTheirFirstText) {
  StringListOutput out;
  auto t = MakeObj<MyText>(nullptr, &out, false);
  t->SetIndent(-3);
  EXPECT_EQ(t->Indent, 0);
  t->AddLine("top", 0);
  t->SetIndent(2);
  t->Add("do", 0);
  t->SetIndent(3);  // raised after the line began: only the next line moves
  t->Add(" {", 0);
  t->FlushLine();
  t->AddLine("x", 0);
  IndentSize = 0;
  t->AddLine("flat", 0);
  EXPECT_EQ(out.Lines, (std::vector<std::string>{"top", "        do {", "            x", "flat"}));
}

TEST_F(TextSink, FlushWritesOnlyAPendingLine) {
  StringListOutput out;
  auto t = MakeObj<MyText>(nullptr, &out, false);
  t->Add("a", 0);
  t->FlushLine();
  t->Flush();      // nothing pending
  t->FlushLine();  // an empty line on purpose
  t->SetIndent(1);
  t->Add("", 0);
  t->Flush();  // the indentation alone is a pending line
  t->SetIndent(0);
  t->Add("", 0);
  t->Flush();  // empty text at level 0 leaves nothing to write
  EXPECT_EQ(out.Lines, (std::vector<std::string>{"a", "", "    "}));
  EXPECT_EQ(t->Line, "");
}

TEST_F(TextSink, RunsAreRecordedAtColourChangesOnly) {
  StringListOutput out(true);
  out.AddLine("framing");  // 8 positions with its line break
  auto t = MakeObj<MyText>(nullptr, &out, true);
  t->SetIndent(1);
  t->Add("plain", 0);      // colour 0 at the start: no run
  t->Add("play", 0xFF0000);
  t->Add("()", 0x000000);
  t->Add(";", 0x000000);   // same colour: no new run
  t->FlushLine();
  t->Add("next", 0x000000);
  t->Add("\"s\"", 0x808080);
  t->FlushLine();
  // Line one starts at 8 after 4 blanks; line two at 8 + 4 + 12 + 1 = 25.
  ExpectRuns(Runs(*t), {{8 + 4 + 5, 0xFF0000}, {8 + 4 + 9, 0x000000}, {25 + 4 + 4, 0x808080}});
  EXPECT_EQ(t->LastColor, 0x808080);
}

TEST_F(TextSink, NoRunsWithoutColouringOrForAPlainList) {
  struct Case {
    bool rich, colorize;
  };
  for (Case c : {Case{false, true}, Case{false, false}, Case{true, false}}) {
    StringListOutput out(c.rich);
    auto t = MakeObj<MyText>(nullptr, &out, c.colorize);
    t->Add("a", 0xFF0000);
    t->AddLine("b", 0x00FF00);
    t->Add("pending", 0x0000FF);
    t->ApplyColors();
    EXPECT_EQ(t->ColorRunList->Count, 0) << c.rich << c.colorize;
    EXPECT_EQ(t->LastColor, 0);
    EXPECT_TRUE(out.Colors.empty());
    EXPECT_EQ(out.CaretPos, -1);
    // ApplyColors does nothing at all, not even flush the pending line.
    EXPECT_EQ(out.Lines, std::vector<std::string>{"ab"});
  }
}

TEST_F(TextSink, ApplyColorsColoursEachRunUpToTheNext) {
  StringListOutput out(true);
  auto t = MakeObj<MyText>(nullptr, &out, true);
  t->Add("on", 0xFF0000);
  t->Add(" (", 0x000000);
  t->Add("press", 0x008000);
  t->AddLine(") {", 0x000000);
  t->Add("", 0x808080);  // two changes at one place leave an empty run
  t->Add("}", 0x800000);  // pending: ApplyColors flushes it
  t->ApplyColors();
  EXPECT_EQ(out.Lines, (std::vector<std::string>{"on (press) {", "}"}));
  EXPECT_EQ(out.Colors, (std::vector<Range>{{0, 2, 0xFF0000}, {2, 2, 0x000000}, {4, 5, 0x008000},
                                            {9, 4, 0x000000}, {13, 2, 0x800000}}));
  EXPECT_EQ(out.Updates, 0);
  EXPECT_EQ(out.CaretPos, out.TextLength());
  EXPECT_EQ(out.CaretColor, 0);
  EXPECT_EQ(out.Text(), "on (press) {\n}\n");
}

TEST_F(TextSink, ManyRunsAllReachTheOutput) {
  StringListOutput out(true);
  auto t = MakeObj<MyText>(nullptr, &out, true);
  for (int i = 0; i < 1000; ++i) {
    t->Add("x", i % 2 ? 0x0000FF : 0x00FF00);
    if (i % 10 == 9) t->FlushLine();
  }
  t->ApplyColors();
  ASSERT_EQ(out.Colors.size(), 1000u);
  // Every tenth run crosses a line break, so it takes two positions.
  EXPECT_EQ(out.Colors[8], (Range{8, 1, 0x00FF00}));
  EXPECT_EQ(out.Colors[9], (Range{9, 2, 0x0000FF}));
  EXPECT_EQ(out.Colors[999].Start + out.Colors[999].Length, out.TextLength());
}

TEST_F(TextSink, ClearForgetsEverything) {
  StringListOutput out(true);
  auto t = MakeObj<MyText>(nullptr, &out, true);
  t->SetIndent(2);
  t->Add("x", 0xFF0000);
  t->Clear();
  EXPECT_EQ(t->ColorRunList->Count, 0);
  EXPECT_EQ(t->Line, "");
  EXPECT_EQ(t->LastColor, 0);
  EXPECT_EQ(t->Indent, 0);
  EXPECT_EQ(t->AtLineStart, 1);
  // Text after a clear starts a fresh line in the default colour.
  t->AddLine("y", 0);
  EXPECT_EQ(out.Lines, std::vector<std::string>{"y"});
  EXPECT_EQ(t->ColorRunList->Count, 0);
}

TEST_F(TextSink, WithoutAnOutputLinesAreDropped) {
  auto t = MakeObj<MyText>(nullptr, nullptr, true);
  t->AddLine("lost", 0xFF0000);
  t->ApplyColors();
  EXPECT_EQ(t->Line, "");
  EXPECT_EQ(t->ColorRunList->Count, 0);
}

// A writer that appends to the pending line in place gets the indentation,
// the colour runs and the lines that adding the same texts would give.
TEST_F(TextSink, TextAddedInPlaceMatchesTextAdded) {
  StringListOutput added(true), inPlace(true);
  added.AddLine("framing");
  inPlace.AddLine("framing");
  auto a = MakeObj<MyText>(nullptr, &added, true);
  auto p = MakeObj<MyText>(nullptr, &inPlace, true);
  const std::pair<const char*, int32_t> pieces[] = {{"on", 0xFF0000}, {" (", 0}, {"", 0x808080}, {"press", 0x008000}};
  for (MyText* t : {a.get(), p.get()}) t->SetIndent(1);
  for (const auto& [text, color] : pieces) {
    a->Add(text, color);
    std::string& line = p->AddInPlace(color);
    EXPECT_EQ(&line, &p->Line);
    line += text;
  }
  EXPECT_EQ(p->Line, "    on (press");
  a->FlushLine();
  p->FlushLine();
  a->AddLine("next", 0);
  p->AddInPlace(0) += "next";
  p->FlushLine();
  a->ApplyColors();
  p->ApplyColors();
  EXPECT_EQ(inPlace.Lines, added.Lines);
  EXPECT_EQ(inPlace.Colors, added.Colors);
}

// An output that counts positions as a UTF-8 decoder does: a whole sequence
// is one position (two past U+FFFF), any other byte one. Split inside a
// sequence, a text counts more than whole.
class DecodingOutput : public StringListOutput {
 public:
  DecodingOutput() : StringListOutput(true) {}
  int32_t LengthOf(std::string_view text) const override {
    int32_t n = 0;
    for (size_t i = 0; i < text.size();) {
      const auto b = static_cast<unsigned char>(text[i]);
      const size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      bool whole = len > 1 && i + len <= text.size();
      for (size_t k = 1; whole && k < len; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
      n += whole && len == 4 ? 2 : 1;
      i += whole ? len : 1;
    }
    return n;
  }
};

TEST_F(TextSink, RunsStandWhereTheOutputCountsTheWholeLine) {
  DecodingOutput out;
  out.AddLine("framing");
  auto t = MakeObj<MyText>(nullptr, &out, true);
  t->SetIndent(1);
  // A sequence split over two pieces (\xC3 then \xA9), a four-byte one, and
  // ASCII after them.
  const std::pair<const char*, int32_t> pieces[] = {
      {"caf", 0x10}, {"\xC3", 0x20}, {"\xA9", 0x30}, {" = ", 0x40}, {"\xF0\x9F\x98\x80", 0x50},
      {"x\xC3", 0x60}, {"\xA9\xC3\xA9", 0x70}, {";", 0x80}};
  std::string line = "    ";
  std::vector<std::pair<int32_t, int32_t>> want;
  for (const auto& [text, color] : pieces) {
    want.emplace_back(8 + out.LengthOf(line), color);
    t->Add(text, color);
    line += text;
  }
  t->FlushLine();
  ASSERT_EQ(out.Lines, (std::vector<std::string>{"framing", line}));
  ExpectRuns(Runs(*t), want);
  // Each run stands where the whole line before it counts, never where its
  // pieces would add up to: "caf\xC3" and "\xA9" count 5 apart but 4 together.
  EXPECT_EQ(want[3].first, 8 + 4 + 4);
}

class SyntaxColorsTest : public ModelTest {
 protected:
  void TearDown() override {
    SetSyntaxColors(kClassicColors);
    ModelTest::TearDown();
  }
};

TEST_F(SyntaxColorsTest, MXColorsChoosesTheScheme) {
  struct Case {
    const int32_t* var;
    int32_t off, on;
  };
  const Case cases[] = {
      {&ErrorColor, 0x0000FF, 0x0000FF},    {&TextColor, 0x000000, 0x000000},
      {&KeywordColor, 0xFF0000, 0x840000},  {&StringColor, 0x808080, 0xFF0000},
      {&PropertyColor, 0x008000, 0x840000}, {&ValueColor, 0x800000, 0xFF0000},
      {&ParenColor, 0x800000, 0x000000},    {&CommentColor, 0xFF00FF, 0x808080},
  };
  for (bool mx : {false, true, false}) {
    MXColors = mx;
    SetSyntaxColors();
    for (size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ(*cases[i].var, mx ? cases[i].on : cases[i].off) << "colour " << i << " mx " << mx;
  }
}

}  // namespace
}  // namespace quintra::test
