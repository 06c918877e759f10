#include "decompiler/flash4.h"

#include "actions/action_test_util.h"
#include "decompiler/script_asm.h"

namespace quintra::test {
namespace {

class Flash4Wording : public ActionTest {
 protected:
  std::vector<std::string> Words(ScriptAsm& a, bool followFlow = false) {
    auto script = Read(a.Bytes(), followFlow);
    StringListOutput out(true);
    ObjPtr<MyText> text(MyText::Create(nullptr, &out, true));
    Decompile4(*script, *text);
    text->ApplyColors();
    colors_ = out.Colors;
    return out.Lines;
  }
  // Colour of the text starting at `pos` in the joined output.
  int32_t ColorAt(int32_t pos) const {
    int32_t color = 0;
    for (const auto& r : colors_)
      if (r.Start <= pos && pos < r.Start + r.Length) color = r.Color;
    return color;
  }
  std::vector<StringListOutput::ColorRange> colors_;
};

using Wording = std::vector<std::string>;

struct WordingCase {
  const char* Name;
  ScriptAsm Script;
  Wording Expected;
};

// Push x and 1 as strings, set x: the quote rule keeps the number plain.
ScriptAsm SetX() { return std::move(ScriptAsm().Str("x").Str("1").Op(0x1D).End()); }

std::vector<WordingCase> WordingCases() {
  std::vector<WordingCase> v;
  v.push_back({"SetVariable", SetX(), {"    Set Variable: \"x\" = 1"}});
  v.push_back({"GotoAndPlay", std::move(ScriptAsm().GotoFrame(4).Op(0x06).End()), {"    Go to and Play (5)"}});
  v.push_back({"GotoAndStop", std::move(ScriptAsm().GotoFrame(0).Op(0x07).End()), {"    Go to and Stop (1)", "    Stop"}});
  v.push_back({"GotoLabelAndPlay", std::move(ScriptAsm().GotoLabel("intro").Op(0x06).End()),
               {"    Go to and Play (\"intro\")"}});
  v.push_back({"GotoFrame2Play", std::move(ScriptAsm().Str("7").Act(0x9F, {1}).End()), {"    Go to and Play (7)"}});
  v.push_back({"SimpleStatements", std::move(ScriptAsm().Ops({0x04, 0x05, 0x08, 0x09, 0x28, 0x06}).End()),
               {"    Go to Next Frame", "    Go to Previous Frame", "    Toggle High Quality", "    Stop All Sounds",
                "    Stop Drag", "    Play"}});
  // An If over a block that ends with a Jump back to the test.
  v.push_back({"LoopWhile",
               std::move(ScriptAsm()
                             .Label("head")
                             .Var("a")
                             .Op(0x12)
                             .If("out")
                             .Str("x")
                             .Str("1")
                             .Op(0x1D)
                             .Jump("head")
                             .Label("out")
                             .End()),
               {"    Loop While (a)", "        Set Variable: \"x\" = 1", "    End Loop"}});
  // If whose target follows a forward Jump: If / Else / End If, the Jump unwritten.
  v.push_back({"IfElse",
               std::move(ScriptAsm()
                             .Var("a")
                             .Str("2")
                             .Op(0x0E)
                             .Op(0x12)
                             .If("else")
                             .Op(0x06)
                             .Jump("end")
                             .Label("else")
                             .Op(0x07)
                             .Label("end")
                             .End()),
               {"    If (a = 2)", "        Play", "    Else", "        Stop", "    End If"}});
  v.push_back({"IfWithoutNot",
               std::move(ScriptAsm().Var("a").If("end").Op(0x06).Label("end").End()),
               {"    If not(a)", "        Play", "    End If"}});
  v.push_back({"PlainJumpGetsLabel",
               std::move(ScriptAsm().Jump("there").Op(0x06).Label("there").Op(0x07).End()),
               {"    Jump to @3", "    Play", "@3:", "    Stop"}});
  v.push_back({"DuplicateDepthOffset",
               std::move(ScriptAsm().Str("src").Str("copy").Var("n").Str("16384").Op(0x0A).Op(0x24).End()),
               {"    Duplicate Movie Clip (\"src\", \"copy\", n )"}});
  v.push_back({"SubtractFromZero", std::move(ScriptAsm().Str("y").Str("0").Var("x").Op(0x0B).Op(0x1D).End()),
               {"    Set Variable: \"y\" =  - x"}});
  v.push_back({"Functions",
               std::move(ScriptAsm().Str("s").Str("abc").Str("2").Str("1").Op(0x15).Op(0x14).Op(0x18).Op(0x1D).End()),
               {"    Set Variable: \"s\" = Int (Length (Substring (\"abc\", 2, 1)))"}});
  v.push_back({"GetPropertyByIndex", std::move(ScriptAsm().Str("v").Str("clip").Str("2").Op(0x22).Op(0x1D).End()),
               {"    Set Variable: \"v\" = GetProperty ( \"clip\",_xscale )"}});
  v.push_back({"SetGlobalPropertyWithoutTarget", std::move(ScriptAsm().Str("").Str("16").Str("1").Op(0x23).End()),
               {"    Set Property (High quality) = 1"}});
  v.push_back({"SetPropertyOfClip", std::move(ScriptAsm().Str("clip").Str("0").Str("10").Op(0x23).End()),
               {"    Set Property (\"clip\", X Position) = 10"}});
  v.push_back({"StartDragConstrained",
               std::move(ScriptAsm().Str("1").Str("2").Str("3").Str("4").Str("1").Str("1").Str("clip").Op(0x27).End()),
               {"    Start Drag (\"clip\", L=1,T=2,R=3,B=4, lockcenter)"}});
  v.push_back({"StartDragComputedLock", std::move(ScriptAsm().Str("0").Var("f").Str("clip").Op(0x27).End()),
               {"    Start Drag (\"clip\", [if f]lockcenter)"}});
  v.push_back({"TellTarget",
               std::move(ScriptAsm().SetTarget("a").Op(0x06).SetTarget("b").Op(0x07).SetTarget("").End()),
               {"    Begin Tell Target (\"a\")", "        Play", "    End Tell Target", "    Begin Tell Target (\"b\")",
                "        Stop", "    End Tell Target"}});
  v.push_back({"TellTargetLeftOpen", std::move(ScriptAsm().Str("c").Op(0x20).Op(0x06).End()),
               {"    Begin Tell Target (\"c\")", "        Play", "    End Tell Target "}});
  v.push_back({"IfFrameIsLoaded", std::move(ScriptAsm().WaitForFrame(9, 1).Op(0x06).Op(0x07).End()),
               {"    If Frame Is Loaded (10)", "        Play", "    End Frame Loaded", "    Stop"}});
  // The Jump that ends the block runs only when the frame is loaded: it
  // skips the trace, which runs while the frame is not loaded.
  v.push_back({"JumpEndingIfFrameIsLoaded",
               std::move(ScriptAsm().WaitForFrame(0, 1).Jump("out").Str("0").Op(0x26).Label("out").End()),
               {"    If Frame Is Loaded (1)", "        Jump to @5", "    End Frame Loaded", "    Trace(0)", "@5:"}});
  // A Jump back into the If's own block loops there; one to the action
  // right after it does nothing and stays unwritten.
  v.push_back({"JumpBackInsideIf",
               std::move(ScriptAsm().Var("a").If("end").Label("again").Op(0x06).Jump("again").Label("end").End()),
               {"    If not(a)", "@4:", "        Play", "        Jump to @4", "    End If"}});
  v.push_back({"JumpToNextEndingIf",
               std::move(ScriptAsm().Var("a").If("end").Op(0x06).Jump("end").Label("end").End()),
               {"    If not(a)", "        Play", "    End If"}});
  v.push_back({"GetUrlWindow", std::move(ScriptAsm().GetURL("http://a", "_blank").End()),
               {"    Get URL (\"http://a\", window=\"_blank\")"}});
  v.push_back({"GetUrlFsCommand", std::move(ScriptAsm().GetURL("FSCommand:quit", "").End()),
               {"    FS Command (\"quit\", \"\")"}});
  v.push_back({"GetUrlLoadMovie", std::move(ScriptAsm().GetURL("b.swf", "_level1").End()),
               {"    Load Movie(\"b.swf\", _level1)"}});
  v.push_back({"GetUrlUnloadMovie", std::move(ScriptAsm().GetURL("", "_level1").End()), {"    Unload Movie(_level1)"}});
  v.push_back({"GetUrl2Post", std::move(ScriptAsm().Var("u").Str("").GetUrl2(2).End()), {"    Get URL (u, vars=POST)"}});
  v.push_back({"GetUrl2LoadVariables", std::move(ScriptAsm().Str("v.txt").Str("").GetUrl2(0x81).End()),
               {"    Load Variables(\"v.txt\", vars=GET)"}});
  v.push_back({"GetUrl2IntoLevel",
               std::move(ScriptAsm().Str("m.swf").Str("_level").Var("n").Op(0x21).GetUrl2(0).End()),
               {"    Load Movie(\"m.swf\", \"_level\" & n)"}});
  v.push_back({"GetUrl2FsCommand",
               std::move(ScriptAsm().Str("FSCommand:").Var("c").Op(0x21).Str("arg").GetUrl2(0).End()),
               {"    FS Command (c, \"arg\")"}});
  v.push_back({"GetUrl2UnloadClip", std::move(ScriptAsm().Str("").Str("clip").GetUrl2(0x40).End()),
               {"    Unload Movie(\"clip\")"}});
  v.push_back({"TraceAndCall", std::move(ScriptAsm().Str("hi").Op(0x26).Str("5").Act(0x9E, {}).End()),
               {"    Trace(\"hi\")", "    Call (5)"}});
  v.push_back({"Unknown", std::move(ScriptAsm().Op(0x3E).End()), {"    * UNKNOWN * Code = 3E"}});
  return v;
}

TEST_F(Flash4Wording, Lines) {
  for (WordingCase& c : WordingCases()) {
    EXPECT_EQ(Words(c.Script), c.Expected) << c.Name;
  }
}

// Where the bytes branch in a way no block can hold, the branch is written as a
// jump to a label, and every such label is written.
TEST_F(Flash4Wording, BranchesNoBlockHoldsAreJumpsToLabels) {
  std::vector<WordingCase> cases;
  cases.push_back({"BackwardIf",
                   std::move(ScriptAsm().Label("top").Op(0x06).Var("a").If("top").End()),
                   {"@1:", "    Play", "    If a jump to @1"}});
  // The step before the test runs on every round: no Loop While can hold it.
  cases.push_back({"LoopWithItsHeadBeforeTheIf",
                   std::move(ScriptAsm()
                                 .Label("head")
                                 .Str("a")
                                 .Var("a")
                                 .Str("1")
                                 .Op(0x0A)
                                 .Op(0x1D)
                                 .Str("3")
                                 .Var("a")
                                 .Op(0x0F)
                                 .If("out")
                                 .Jump("head")
                                 .Label("out")
                                 .End()),
                   {"@1:", "    Set Variable: \"a\" = a + 1", "    If (3 < a) jump to @13", "    Jump to @1", "@13:"}});
  // A test of the loop's own condition only still reads as Loop While.
  cases.push_back({"LoopWhoseHeadIsItsTest",
                   std::move(ScriptAsm().Label("head").Var("a").Op(0x12).If("out").Op(0x06).Jump("head").Label("out").End()),
                   {"    Loop While (a)", "        Play", "    End Loop"}});
  // An If in the block that jumps past its end: the frame test still skips
  // only the block, and the If skips what follows it too.
  cases.push_back({"IfLeavingIfFrameIsLoaded",
                   std::move(ScriptAsm()
                                 .WaitForFrame(0, 4)
                                 .Var("a")
                                 .If("past")
                                 .Op(0x06)
                                 .Op(0x07)
                                 .Label("past")
                                 .Str("x")
                                 .Op(0x26)
                                 .End()),
                   {"    If Frame Is Loaded (1)", "        If a jump to @7", "        Play", "    End Frame Loaded",
                    "    Stop", "@7:", "    Trace(\"x\")"}});
  // An If before the block that jumps into it: the rest is no part of the If.
  cases.push_back({"IfIntoIfFrameIsLoaded",
                   std::move(ScriptAsm()
                                 .Var("a")
                                 .If("in")
                                 .WaitForFrame(0, 2)
                                 .Label("in")
                                 .Op(0x06)
                                 .Op(0x07)
                                 .Str("x")
                                 .Op(0x26)
                                 .End()),
                   {"    If a jump to @5", "    If Frame Is Loaded (1)", "@5:", "        Play", "        Stop",
                    "    End Frame Loaded", "    Trace(\"x\")"}});
  // A frame test whose block ends on the Jump an Else stands for: the If is
  // the jump, as the frame test must stay a block.
  cases.push_back({"IfFrameIsLoadedOverElse",
                   std::move(ScriptAsm()
                                 .Var("a")
                                 .If("else")
                                 .WaitForFrame(0, 2)
                                 .Op(0x06)
                                 .Jump("end")
                                 .Label("else")
                                 .Op(0x07)
                                 .Label("end")
                                 .End()),
                   {"    If a jump to @7", "    If Frame Is Loaded (1)", "        Play", "        Jump to @8",
                    "    End Frame Loaded", "@7:", "    Stop", "@8:"}});
  // An If whose block lies inside the frame test's block nests as before.
  cases.push_back({"IfInsideIfFrameIsLoaded",
                   std::move(ScriptAsm().WaitForFrame(0, 5).Var("a").If("end").Op(0x06).Label("end").Op(0x07).End()),
                   {"    If Frame Is Loaded (1)", "        If not(a)", "            Play", "        End If",
                    "        Stop", "    End Frame Loaded"}});
  for (WordingCase& c : cases) EXPECT_EQ(Words(c.Script), c.Expected) << c.Name;
}

// Blocks that overlap with neither holding the other cannot all be blocks:
// the first one stays a block, the later ones are written as jumps to labels.
TEST_F(Flash4Wording, BlocksThatCrossAreWrittenAsJumpsToLabels) {
  std::vector<WordingCase> cases;
  // if (!a) goto L1; if (!b) goto L2; L1: x = 1; y = 1; L2: z = 1
  cases.push_back({"TwoIfs",
                   std::move(ScriptAsm()
                                 .Var("a")
                                 .Op(0x12)
                                 .If("L1")
                                 .Var("b")
                                 .Op(0x12)
                                 .If("L2")
                                 .Label("L1")
                                 .Str("x")
                                 .Str("1")
                                 .Op(0x1D)
                                 .Str("y")
                                 .Str("1")
                                 .Op(0x1D)
                                 .Label("L2")
                                 .Str("z")
                                 .Str("1")
                                 .Op(0x1D)
                                 .End()),
                   {"    If (a)", "        If not (b) jump to @15", "    End If", "    Set Variable: \"x\" = 1",
                    "    Set Variable: \"y\" = 1", "@15:", "    Set Variable: \"z\" = 1"}});
  // An If that jumps from before a loop into its body.
  cases.push_back({"IfIntoLoopWhile",
                   std::move(ScriptAsm()
                                 .Var("c")
                                 .Op(0x12)
                                 .If("body")
                                 .Label("head")
                                 .Var("b")
                                 .Op(0x12)
                                 .If("out")
                                 .Label("body")
                                 .Str("x")
                                 .Str("1")
                                 .Op(0x1D)
                                 .Jump("head")
                                 .Label("out")
                                 .End()),
                   {"    If (c)", "@5:", "        If not (b) jump to @13", "    End If", "    Set Variable: \"x\" = 1",
                    "    Jump to @5", "@13:"}});
  // An If in a loop that jumps past the statement after the loop.
  cases.push_back({"IfLeavingLoopWhile",
                   std::move(ScriptAsm()
                                 .Label("head")
                                 .Var("a")
                                 .Op(0x12)
                                 .If("out")
                                 .Var("b")
                                 .If("past")
                                 .Str("x")
                                 .Str("1")
                                 .Op(0x1D)
                                 .Jump("head")
                                 .Label("out")
                                 .Str("y")
                                 .Str("1")
                                 .Op(0x1D)
                                 .Label("past")
                                 .Str("z")
                                 .Str("1")
                                 .Op(0x1D)
                                 .End()),
                   {"    Loop While (a)", "        If b jump to @15", "        Set Variable: \"x\" = 1", "    End Loop",
                    "    Set Variable: \"y\" = 1", "@15:", "    Set Variable: \"z\" = 1"}});
  // The second frame test skips the Play and the Stop, past the first one's
  // end: when its frame is not loaded the Stop does not run either.
  cases.push_back({"TwoIfFrameIsLoaded",
                   std::move(ScriptAsm()
                                 .WaitForFrame(0, 2)
                                 .WaitForFrame(1, 2)
                                 .Op(0x06)
                                 .Op(0x07)
                                 .Str("x")
                                 .Op(0x26)
                                 .End()),
                   {"    If Frame Is Loaded (1)", "        If Frame Is Loaded (2)", "            Jump to @3",
                    "        End Frame Loaded", "        Jump to @5", "@3:", "        Play", "    End Frame Loaded",
                    "    Stop", "@5:", "    Trace(\"x\")"}});
  // if (a and b) x = 1 else y = 1, as two tests that jump to one Else.
  cases.push_back({"TwoIfsToOneElse",
                   std::move(ScriptAsm()
                                 .Var("a")
                                 .Op(0x12)
                                 .If("else")
                                 .Var("b")
                                 .Op(0x12)
                                 .If("else")
                                 .Str("x")
                                 .Str("1")
                                 .Op(0x1D)
                                 .Jump("end")
                                 .Label("else")
                                 .Str("y")
                                 .Str("1")
                                 .Op(0x1D)
                                 .Label("end")
                                 .End()),
                   {"    If (a)", "        If not (b) jump to @13", "        Set Variable: \"x\" = 1", "    Else", "@13:",
                    "        Set Variable: \"y\" = 1", "    End If"}});
  for (WordingCase& c : cases) EXPECT_EQ(Words(c.Script), c.Expected) << c.Name;
}

// A goto followed by a Play that a branch leads to: the Play runs on that
// branch without the goto, so the two are written apart.
TEST_F(Flash4Wording, APlayABranchLeadsToStaysItsOwnLine) {
  std::vector<WordingCase> cases;
  cases.push_back({"AfterIf",
                   std::move(ScriptAsm().Var("c").If("play").GotoFrame(4).Label("play").Op(0x06).Op(0x07).End()),
                   {"    If not(c)", "        Go to and Stop (5)", "    End If", "    Play", "    Stop"}});
  cases.push_back({"AfterElse",
                   std::move(ScriptAsm()
                                 .Var("c")
                                 .If("else")
                                 .Op(0x07)
                                 .Jump("play")
                                 .Label("else")
                                 .GotoLabel("intro")
                                 .Label("play")
                                 .Op(0x06)
                                 .End()),
                   {"    If not(c)", "        Stop", "    Else", "        Go to and Stop (\"intro\")", "    End If",
                    "    Play"}});
  cases.push_back({"EndOfIfFrameIsLoaded",
                   std::move(ScriptAsm().WaitForFrame(2, 1).GotoFrame(0).Op(0x06).End()),
                   {"    If Frame Is Loaded (3)", "        Go to and Stop (1)", "    End Frame Loaded", "    Play"}});
  for (WordingCase& c : cases) EXPECT_EQ(Words(c.Script), c.Expected) << c.Name;
}

// The reader drops the second Jump, which nothing reaches; the outer frame
// test must then skip one action less, or its block takes in the Play.
TEST_F(Flash4Wording, ADroppedActionShortensTheFrameTestsAroundIt) {
  ScriptAsm a;
  a.WaitForFrame(2, 3).WaitForFrame(0, 0).Jump("stop").Jump("stop").Op(0x06).Label("stop").Op(0x07).End();
  EXPECT_EQ(Words(a, true),
            (Wording{"    If Frame Is Loaded (3)", "        If Frame Is Loaded (1)", "        End Frame Loaded",
                     "        Jump to @5", "    End Frame Loaded", "    Play", "@5:", "    Stop"}));
}

TEST_F(Flash4Wording, GotoAndPlayThatIsAJumpTargetGetsItsLabelFirst) {
  ScriptAsm a;
  a.Jump("goto").Op(0x07).Label("goto").GotoFrame(4).Op(0x06).End();
  EXPECT_EQ(Words(a), (Wording{"    Jump to @3", "    Stop", "@3:", "    Go to and Play (5)"}));
  // The label line is in the note colour, the statements in colour 0.
  EXPECT_EQ(ColorAt(static_cast<int32_t>(std::string("    Jump to @3\n    Stop\n").size())), 0x000080);
}

TEST_F(Flash4Wording, LeftoverOperandsAreListedInRed) {
  ScriptAsm a;
  a.Str("a").Str("b").End();
  EXPECT_EQ(Words(a), (Wording{"", "*** WARNING:stack not empty ***", "\"b\"", "\"a\""}));
  EXPECT_EQ(ColorAt(1), 0x0000FF);
}

TEST_F(Flash4Wording, MissingOperandsArePoppedAsPlaceholders) {
  ScriptAsm a;
  a.Op(0x1D).End();
  EXPECT_EQ(Words(a), (Wording{"    Set Variable: ?POP? = ?POP?"}));
  EXPECT_EQ(CountLog("StrStack.Pop: Stack empty"), 2);
}

TEST_F(Flash4Wording, EmptyScriptSaysSo) {
  auto script = MakeObj<ActScript>(nullptr);
  StringListOutput out;
  ObjPtr<MyText> text(MyText::Create(nullptr, &out, false));
  Decompile4(*script, *text);
  EXPECT_EQ(out.Lines, (Wording{"*** WARNING: no actions exist ****"}));
}

TEST_F(Flash4Wording, EmptyPopsCountDownSoTheNextPushesAreLost) {
  StrStack s;
  s.Push("a");
  EXPECT_EQ(s.Pop(), "a");
  EXPECT_EQ(s.Pop(), "?POP?");
  EXPECT_EQ(s.Pop(), "?POP?");
  EXPECT_EQ(CountLog("Stack empty"), 2);
  s.Push("b");
  s.Push("c");
  EXPECT_EQ(s.Count, 0);
  s.Push("d");
  EXPECT_EQ(s.Pop(), "d");
}

TEST_F(Flash4Wording, FullStackEndsTheWording) {
  StrStack s;
  for (int i = 0; i < StrStack::kSlots; ++i) s.Push("x");
  EXPECT_THROW(s.Push("x"), MyException);
  LongStack l;
  EXPECT_EQ(l.Pop(), 0);
  EXPECT_EQ(CountLog("LongStack.Pop: Stack empty"), 1);
}

TEST_F(Flash4Wording, BracketColoursRunThroughEightDepths) {
  const std::vector<std::pair<int32_t, int32_t>> cases = {
      {0, 0},        {1, 0xBF0000}, {2, 0x00AF00}, {3, 0xBFAF00}, {4, 0x00009F}, {7, 0xBFAF9F},
      {8, 0},        {9, 0xBF0000},
      // An unmatched ")" goes below 0: the bits of the negative remainder.
      {-1, 0xBFAF9F}, {-2, 0x00AF9F}, {-8, 0},
  };
  for (const auto& [depth, color] : cases) EXPECT_EQ(DepthColor(depth), color) << depth;
}

TEST_F(Flash4Wording, ColorizeBracketsColoursStringsAndBracketsByDepth) {
  using Range = StringListOutput::ColorRange;
  struct Case {
    const char* Line;
    std::vector<Range> Colors;
  };
  const std::vector<Case> cases = {
      {"((a) b)", {{0, 1, 0xBF0000}, {1, 1, 0x00AF00}, {3, 1, 0x00AF00}, {6, 1, 0xBF0000}}},
      // A bracket inside a string is part of the string and leaves the depth.
      {"f (\"a(\" & b)", {{2, 1, 0xBF0000}, {3, 4, 0x7F0000}, {11, 1, 0xBF0000}}},
      {"\")\" (x)", {{0, 3, 0x7F0000}, {4, 1, 0xBF0000}, {6, 1, 0xBF0000}}},
      // Unmatched ones: a ")" first takes depth 0, the "(" after it too.
      {") (", {{0, 1, 0}, {2, 1, 0}}},
      // A string never closed colours nothing, brackets after it neither.
      {"(a \"b (c)", {{0, 1, 0xBF0000}}},
  };
  for (const Case& c : cases) {
    StringListOutput out(true);
    out.AddLine(c.Line);
    ColorizeBrackets(out, 1, out.TextLength());
    EXPECT_EQ(out.Colors, c.Colors) << c.Line;
    EXPECT_EQ(out.Updates, 0);
    EXPECT_EQ(out.CaretPos, 0);
    EXPECT_EQ(out.CaretColor, 0);
  }
}

TEST_F(Flash4Wording, ColorizeBracketsColoursOnlyItsStretch) {
  StringListOutput out(true);
  out.AddLine("\"(");
  out.AddLine("(x)");
  // Characters 4 to 6 counted from 1: the second line's brackets.
  ColorizeBrackets(out, 4, 6);
  EXPECT_EQ(out.Colors, (std::vector<StringListOutput::ColorRange>{{3, 1, 0xBF0000}, {5, 1, 0xBF0000}}));
  // Positions beyond the text are clamped; an empty text is left alone.
  out.Colors.clear();
  ColorizeBrackets(out, 6, 1000);
  EXPECT_EQ(out.Colors, (std::vector<StringListOutput::ColorRange>{{5, 1, 0}}));
  StringListOutput empty(true);
  ColorizeBrackets(empty, 1, 10);
  EXPECT_TRUE(empty.Colors.empty());
}

TEST_F(Flash4Wording, TextHelpers) {
  EXPECT_EQ(QuoteIfNeeded("12.5"), "12.5");
  EXPECT_EQ(QuoteIfNeeded("-1e3"), "-1e3");
  EXPECT_EQ(QuoteIfNeeded("12a"), "\"12a\"");
  EXPECT_EQ(QuoteIfNeeded(""), "\"\"");
  EXPECT_EQ(StripParens("(a)"), "a");
  EXPECT_EQ(StripParens("()"), "()");
  EXPECT_EQ(StripParens("(a) + (b)"), "a) + (b");
  EXPECT_EQ(MakeEval("\"x\""), "x");
  EXPECT_EQ(MakeEval("(a & b)"), "Eval(a & b)");
  EXPECT_EQ(MakeNot("not (a)"), "(a)");
  EXPECT_EQ(MakeNot("(a < 2)"), "not(a < 2)");
  EXPECT_EQ(StripDepthOffset("f(x, n + 16384)"), "f(x, n )");
  EXPECT_EQ(StripDepthOffset("f(x, 3)"), "f(x, 3)");
  bool global = false;
  EXPECT_EQ(GetPropName4("13"), "_name");
  EXPECT_EQ(GetPropName4("19"), "_unknown propery 19");
  EXPECT_EQ(GetPropName4("n"), "n");
  EXPECT_EQ(GetPropTitle4("18", global), "Sound buffer time");
  EXPECT_TRUE(global);
  EXPECT_EQ(GetPropTitle4("-2", global), "Unknown Propery -2");
  EXPECT_FALSE(global);
}

}  // namespace
}  // namespace quintra::test
