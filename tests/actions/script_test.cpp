// Whole scripts: links of the six linking kinds, linear and flow reading and
// where they differ, export modes, and damaged scripts.
#include "action_test_util.h"

namespace quintra::test {
namespace {

class ScriptTest : public ActionTest {};

struct LinkCase {
  const char* name;
  Code code;
  int32_t from;  // index of the linking action
  int32_t to;    // index of the action it must lead to
};

std::vector<LinkCase> LinkCases() {
  std::vector<LinkCase> cases;
  {
    // Jump over a Stop that the If reaches: 1 Push, 2 If to 4, 3 Jump to 5,
    // 4 Stop, 5 Play, 6 End
    Code c;
    c.Push({5, 1}).If(5).Jump(1).Op(0x07).Op(0x06).End();
    cases.push_back({"Jump forward", c, 3, 5});
  }
  {
    Code c;  // 1 Play, 2 If back to Play, 3 End
    c.Op(0x06).If(-6).End();
    cases.push_back({"If backward", c, 2, 1});
  }
  {
    Code c;  // 1 Push, 2 If over Stop, 3 Stop, 4 End
    c.Push({5, 1}).If(1).Op(0x07).End();
    cases.push_back({"If forward", c, 2, 4});
  }
  {
    Code c;  // 1 Push, 2 With block of two bytes, 3 Stop, 4 Play, 5 End
    c.Push(PStr("o")).With(2).Op(0x07).Op(0x06).End();
    cases.push_back({"With", c, 2, 5});
  }
  {
    Code c;  // 1 DefineFunction with a body of 1 byte, 2 Stop, 3 Play, 4 End
    c.DefineFunction("f", 1).Op(0x07).Op(0x06).End();
    cases.push_back({"DefineFunction", c, 1, 3});
  }
  {
    Code c;  // 1 WaitForFrame skipping 2, 2 GotoFrame, 3 Play, 4 Stop, 5 End
    c.WaitForFrame(4, 2).GotoFrame(1).Op(0x06).Op(0x07).End();
    cases.push_back({"WaitForFrame", c, 1, 4});
  }
  {
    Code c;  // 1 Push, 2 WaitForFrame2 skipping 1, 3 Play, 4 Stop, 5 End
    c.Push(PInt(3)).WaitForFrame2(1).Op(0x06).Op(0x07).End();
    cases.push_back({"WaitForFrame2", c, 2, 4});
  }
  return cases;
}

TEST_F(ScriptTest, EachLinkingKindLinksItsTargetAndWritesBackTheSameBytes) {
  for (LinkCase& c : LinkCases()) {
    for (bool flow : {false, true}) {
      ClearErrorLog();
      auto script = Read(c.code.b, flow);
      Act* a = script->GetAct(c.from);
      ASSERT_NE(a->GetLink(), nullptr) << c.name;
      EXPECT_EQ(script->IndexOfAct(a->GetLink()), c.to) << c.name << (flow ? " flow" : " linear");
      EXPECT_TRUE(ErrorLog.empty()) << c.name << ": " << (ErrorLog.empty() ? "" : ErrorLog[0]);
      EXPECT_EQ(Write(*script), c.code.b) << c.name;

      script->UpdateIsJumpedFlags();
      EXPECT_EQ(script->GetAct(c.to)->IsJumped, 1) << c.name;
      if (c.from != c.to) {
        EXPECT_EQ(script->GetAct(c.from)->IsJumped, 0) << c.name;
      }
    }
  }
}

// The flags follow the offsets as they are now, call after call: an offset
// changed in place moves the flag, a list edit is seen too.
TEST_F(ScriptTest, JumpedFlagsFollowTheOffsetsOnEveryUpdate) {
  for (bool flow : {false, true}) {
    Code c;  // 1 Push, 2 If to 4 (positions 6 and 12), 3 Stop, 4 Play, 5 Stop, 6 End
    c.Push({5, 1}).If(1).Op(0x07).Op(0x06).Op(0x07).End();
    auto script = Read(c.b, flow);
    auto flags = [&] {
      script->UpdateIsJumpedFlags();
      std::string f;
      for (int32_t i = 1; i <= script->ActCount(); ++i) f += script->GetAct(i)->IsJumped ? '1' : '0';
      return f;
    };
    EXPECT_EQ(flags(), "000100") << flow;
    EXPECT_EQ(flags(), "000100") << flow;
    auto* branch = static_cast<IfAct*>(script->GetAct(2));
    branch->BranchOffset = 2;  // now to the second Stop
    EXPECT_EQ(flags(), "000010") << flow;
    // A Play inserted at 2, standing within the Push's bytes so that the
    // positions stay in byte order.
    script->InsertObj(NewAct(0x06, script.get()), 2);
    script->GetAct(2)->Pos = 3;
    script->InvalidateIndexes();
    EXPECT_EQ(flags(), "0000010") << flow;
    branch->BranchOffset = -5;  // to itself
    EXPECT_EQ(flags(), "0010000") << flow;
  }
}

TEST_F(ScriptTest, OffsetsFollowTheLinksWhenActionsChangeSize) {
  Code c;  // 1 Jump over the GotoLabel, 2 GotoLabel, 3 Play, 4 End
  c.Jump(9).Act(0x8C, Code::Str("label")).Op(0x06).End();
  auto script = Read(c.b, false);
  ASSERT_EQ(script->IndexOfAct(script->GetAct(1)->GetLink()), 3);
  static_cast<GotoLabelAct*>(script->GetAct(2))->Label = "a much longer label";
  auto written = Write(*script);
  auto again = Read(written, false);
  EXPECT_EQ(static_cast<JumpAct*>(again->GetAct(1))->BranchOffset, 3 + 20);
  EXPECT_EQ(again->IndexOfAct(again->GetAct(1)->GetLink()), 3);
}

TEST_F(ScriptTest, ABranchBeforeTheStartLinksLikeOnePastTheEnd) {
  Code c;  // 1 Play, 2 If to far before the start, 3 Stop, 4 End
  c.Op(0x06).If(-100).Op(0x07).End();
  for (bool flow : {false, true}) {
    ClearErrorLog();
    auto script = Read(c.b, flow);
    ASSERT_EQ(script->ActCount(), 4);
    EXPECT_EQ(script->IndexOfAct(script->GetAct(2)->GetLink()), 4) << "never the first action";
    EXPECT_EQ(CountLog("ActScript.ActAtPos: exact match not found"), 1);
    EXPECT_EQ(CountLog("ActScript.ActAtPos: no match found, setting link to last action"), 1);
  }
}

TEST_F(ScriptTest, ABranchIntoAnActionLinksTheNextOne) {
  Code c;  // 1 Jump into the middle of 2, 2 GotoFrame, 3 Play, 4 End
  c.Jump(1).GotoFrame(0).Op(0x06).End();
  auto script = Read(c.b, false);
  EXPECT_EQ(script->IndexOfAct(script->GetAct(1)->GetLink()), 3);
  // The warning's own words end the line; what was done follows on the next.
  EXPECT_EQ(CountLog("ActScript.ActAtPos: exact match not found. [Warning]"), 1);
  EXPECT_EQ(CountLog("exact match not found"), 1);
  EXPECT_EQ(CountLog("no match found"), 0);
}

TEST_F(ScriptTest, AnIfOutsideTheBlockIsFollowedThroughItsFallThroughOnly) {
  Code c;  // 1 Push, 2 If past the end, 3 Stop, 4 End
  c.Push({5, 1}).If(400).Op(0x07).End();
  auto flow = Read(c.b, true);
  EXPECT_EQ(Codes(*flow), (std::vector<uint16_t>{0x96, 0x9D, 0x07, 0x00}));
  EXPECT_EQ(flow->IndexOfAct(flow->GetAct(2)->GetLink()), 4);
  EXPECT_EQ(CountLog("exact match not found"), 1);
  EXPECT_EQ(CountLog("no match found, setting link to last action"), 1);
}

TEST_F(ScriptTest, ExportModesWriteReplacementsWhateverTheScriptHolds) {
  Code c;
  c.Push(PStr("x")).Op(0x06).End();
  struct {
    uint8_t mode;
    std::vector<uint8_t> bytes;
  } cases[] = {{0, c.b}, {1, {0x07, 0x00}}, {2, {0x00}}, {7, c.b}};
  auto script = Read(c.b, true);
  auto empty = MakeObj<ActScript>(nullptr);
  for (const auto& m : cases) {
    SwitchScope mode(ScriptExportMode, m.mode);
    EXPECT_EQ(Write(*script), m.bytes) << int(m.mode);
    if (m.mode == 1 || m.mode == 2) {
      EXPECT_EQ(Write(*empty), m.bytes) << int(m.mode);
    }
  }
  EXPECT_EQ(ScriptExportMode, 0);
}

TEST_F(ScriptTest, AnEmptyBlockGivesOneEndAction) {
  for (bool flow : {false, true}) {
    ClearErrorLog();
    auto script = Read({}, flow);
    EXPECT_EQ(Codes(*script), (std::vector<uint16_t>{0x00}));
    EXPECT_TRUE(script->IsEmpty());
    EXPECT_EQ(CountLog("ActScript: adding EndAct"), 1);
    EXPECT_EQ(Write(*script), (std::vector<uint8_t>{0x00}));
  }
  auto stop = Read({0x07, 0x00}, false);
  EXPECT_FALSE(stop->IsEmpty());
}

TEST_F(ScriptTest, AMissingEndIsAddedWhereItWouldStand) {
  Code c;  // 1 Jump to the end of the block, 2 Stop; no End
  c.Jump(1).Op(0x07);
  auto script = Read(c.b, false);
  EXPECT_EQ(Codes(*script), (std::vector<uint16_t>{0x99, 0x07, 0x00}));
  EXPECT_EQ(script->GetAct(3)->Pos, c.Here());
  EXPECT_EQ(script->IndexOfAct(script->GetAct(1)->GetLink()), 3);
  EXPECT_EQ(CountLog("ActAtPos"), 0);
}

TEST_F(ScriptTest, LinearReadingAsksAtAnEndBeforeTheLastByte) {
  Code c;
  c.Op(0x06).End().Op(0x07).End();
  auto yes = Read(c.b, false);
  EXPECT_EQ(Codes(*yes), (std::vector<uint16_t>{0x06, 0x00, 0x07, 0x00}));
  EXPECT_EQ(CountLog("tActScript.ImportFrom: unexpected end action"), 1);

  ClearErrorLog();
  hooks.ScriptedAnswers = {Answer::No, Answer::Yes};
  auto no = Read(c.b, false);
  EXPECT_EQ(Codes(*no), (std::vector<uint16_t>{0x06, 0x00}));
  EXPECT_EQ(CountLog("tActScript.ImportFrom: error with script length"), 1);

  ClearErrorLog();
  hooks.ScriptedAnswers = {Answer::No, Answer::No};
  auto emptied = Read(c.b, false);
  EXPECT_EQ(emptied->ActCount(), 0);
}

TEST_F(ScriptTest, FlowReadingDropsWhatNoPathReaches) {
  Code c;  // 1 Jump over two dead actions, [dead GotoFrame, dead Stop], 2 Play, 3 End
  c.Jump(6).GotoFrame(9).Op(0x07).Op(0x06).End();
  auto flow = Read(c.b, true);
  EXPECT_EQ(Codes(*flow), (std::vector<uint16_t>{0x99, 0x06, 0x00}));
  EXPECT_EQ(CountLog("Possible errors in actionscript data"), 1);
  auto written = Write(*flow);
  EXPECT_EQ(written, (std::vector<uint8_t>{0x99, 2, 0, 0, 0, 0x06, 0x00}));
  auto linear = Read(c.b, false);
  EXPECT_EQ(linear->ActCount(), 5);
}

TEST_F(ScriptTest, AFlowReadEndedByANoKeepsWhatItsSaveReadsBack) {
  // 1 Jump to the condition; the loop's body: Push "x", Trace; the
  // condition: Push "y", a Push whose string has no end, If back to the
  // body; End. Answered No at the broken Push, the reading ends before the
  // If: nothing leads to the body any more, and it goes as the next load of
  // the saved script would drop it.
  Code c;
  c.Jump(7).Push(PStr("x")).Op(0x26).Push(PStr("y")).Push({0x00, 'z'}).If(-23).End();
  hooks.DefaultAnswer = Answer::No;
  auto read = Read(c.b, true);
  EXPECT_EQ(Codes(*read), (std::vector<uint16_t>{0x99, 0x96, 0x00}));
  const auto saved = Write(*read);
  hooks.DefaultAnswer = Answer::Yes;
  EXPECT_EQ(Write(*Read(saved, true)), saved);

  // Damaged blocks of every kind, each answered No at its first question:
  // what the first save writes, the next load reads back the same.
  RandomBlocks blocks;
  for (int n = 0; n < 3000; ++n) {
    const std::vector<uint8_t> block = blocks.Next(24);
    SCOPED_TRACE(n);
    ClearErrorLog();
    hooks.DefaultAnswer = Answer::No;
    auto first = Read(block, true);
    std::vector<uint8_t> once;
    try {
      once = Write(*first);
    } catch (const MyException&) {
      continue;  // a No to a question of the save
    }
    // A link the No left unset is written as read and asked about again at
    // the next load: a Yes links it then. The same answers read back the same.
    const bool linkLeftUnset = CountLog("link error") > 0;
    hooks.DefaultAnswer = Answer::Yes;
    if (!linkLeftUnset) {
      EXPECT_EQ(Write(*Read(once, true)), once);
    }
    hooks.DefaultAnswer = Answer::No;
    EXPECT_EQ(Write(*Read(once, true)), once);
  }
}

TEST_F(ScriptTest, FlowReadingKeepsTheSkippedActionsOfAWaitForFrame) {
  // The skipped GotoFrame and Jump form the frame-loaded path; the Play behind
  // them is where the player goes when the frame is not loaded, and nothing
  // else leads there.
  Code c;  // 1 WaitForFrame skip 2, 2 GotoFrame, 3 Jump to End, 4 Play, 5 End
  c.WaitForFrame(3, 2).GotoFrame(2).Jump(1).Op(0x06).End();
  for (bool flow : {false, true}) {
    ClearErrorLog();
    auto script = Read(c.b, flow);
    EXPECT_EQ(Codes(*script), (std::vector<uint16_t>{0x8A, 0x81, 0x99, 0x06, 0x00})) << flow;
    EXPECT_EQ(CountLog("Possible errors"), 0) << flow;
    EXPECT_EQ(script->IndexOfAct(script->GetAct(1)->GetLink()), 4);
    EXPECT_EQ(Write(*script), c.b);
  }

  Code c2;  // the same with WaitForFrame2
  c2.Push(PInt(3)).WaitForFrame2(2).GotoFrame(2).Jump(1).Op(0x06).End();
  auto script = Read(c2.b, true);
  EXPECT_EQ(Codes(*script), (std::vector<uint16_t>{0x96, 0x8D, 0x81, 0x99, 0x06, 0x00}));
}

TEST_F(ScriptTest, SkippedActionsNoPathReachesAreStillRead) {
  // A Jump jumps into the skip range's second action; the first one is read
  // only because it is covered by the skip count.
  Code c;  // 1 Jump over WaitForFrame and Stop, (WaitForFrame skip 2, Stop), Play, End
  c.Jump(7).WaitForFrame(1, 2).Op(0x07).Op(0x06).End();
  auto flow = Read(c.b, true);
  EXPECT_EQ(Codes(*flow), (std::vector<uint16_t>{0x99, 0x06, 0x00}));

  Code d;  // 1 WaitForFrame skip 2, 2 Jump over 3, 3 Stop, 4 Play, 5 End
  d.WaitForFrame(1, 2).Jump(1).Op(0x07).Op(0x06).End();
  ClearErrorLog();
  auto kept = Read(d.b, true);
  EXPECT_EQ(Codes(*kept), (std::vector<uint16_t>{0x8A, 0x99, 0x07, 0x06, 0x00}));
  EXPECT_EQ(CountLog("Possible errors"), 0);
  EXPECT_EQ(Write(*kept), d.b);
}

TEST_F(ScriptTest, AnUnreachableActionDroppedFromSkipRangesLowersEachOfTheirCounts) {
  // A WaitForFrame that skips nothing ends the reading's skip range early, so
  // the second Jump, which nothing reaches, is dropped. Every range that held
  // it must skip one action less: else a range runs on over the Play, and the
  // saved movie skips the Play that the original plays when the frame is not
  // loaded.
  struct Case {
    const char* Name;
    Code Bytes;
    std::vector<uint16_t> Codes;
    std::vector<int32_t> Holders;  // the ranges that held the dropped Jump
    Code Saved;
  };
  std::vector<Case> cases;
  {
    Case c{"OneRange", {}, {0x8A, 0x8A, 0x99, 0x06, 0x07, 0x00}, {1}, {}};
    c.Bytes.WaitForFrame(2, 3).WaitForFrame(0, 0).Jump(6).Jump(1).Op(0x06).Op(0x07).End();
    c.Saved.WaitForFrame(2, 2).WaitForFrame(0, 0).Jump(1).Op(0x06).Op(0x07).End();
    cases.push_back(c);
  }
  {
    Case c{"TwoRanges", {}, {0x8A, 0x96, 0x8D, 0x8A, 0x99, 0x06, 0x07, 0x00}, {1, 3}, {}};
    c.Bytes.WaitForFrame(4, 5).Push(PStr("4")).WaitForFrame2(3).WaitForFrame(0, 0).Jump(6).Jump(1).Op(0x06).Op(0x07).End();
    c.Saved.WaitForFrame(4, 4).Push(PStr("4")).WaitForFrame2(2).WaitForFrame(0, 0).Jump(1).Op(0x06).Op(0x07).End();
    cases.push_back(c);
  }
  for (Case& c : cases) {
    auto script = Read(c.Bytes.b, true);
    EXPECT_EQ(Codes(*script), c.Codes) << c.Name;
    Act* play = script->GetAct(script->ActCount() - 2);
    for (int32_t i : c.Holders) EXPECT_EQ(script->GetAct(i)->GetLink(), play) << c.Name << " range of " << i;
    EXPECT_EQ(Write(*script), c.Saved.b) << c.Name;
  }
}

TEST_F(ScriptTest, AScriptWithAnUnmodelledBlockActionIsReadLinearly) {
  // 0x8E carries a code block whose size the model cannot see; the Play it
  // would reach lies behind a Jump and must survive.
  Code c;  // 1 0x8E, 2 Jump over Play, 3 Play, 4 End
  c.Act(0x8E, {'f', 0, 0, 0, 0, 0, 1, 0}).Jump(1).Op(0x06).End();
  auto script = Read(c.b, true);
  EXPECT_EQ(Codes(*script), (std::vector<uint16_t>{0x8E, 0x99, 0x06, 0x00}));
  EXPECT_EQ(Write(*script), c.b);
  EXPECT_EQ(CountLog("NewAct: Unknown ActionID"), 1);
  EXPECT_EQ(CountLog("Possible errors"), 0);
}

TEST_F(ScriptTest, TheLinearFallbackKeepsOrderAndReportsOfWhatTheFlowPassRead) {
  // The flow pass reads the If's target before the Stop it jumps over, and
  // the GotoFrame with a surplus byte quietly; then it meets 0x8E. The linear
  // reading after it has every action in byte order, the surplus reported
  // once and written back.
  Code c;  // 1 Push, 2 If over Stop, 3 Stop, 4 GotoFrame + 1 surplus, 5 0x8E, 6 Play, 7 End
  c.Push({5, 1}).If(1).Op(0x07).ActLen(0x81, 3, {1, 0, 0}).Act(0x8E, {'f', 0, 0, 0, 0, 0, 0, 0}).Op(0x06).End();
  auto script = Read(c.b, true);
  EXPECT_EQ(Codes(*script), (std::vector<uint16_t>{0x96, 0x9D, 0x07, 0x81, 0x8E, 0x06, 0x00}));
  EXPECT_EQ(script->GetAct(2)->GetLink(), script->GetAct(4));
  EXPECT_EQ(CountLog("Possible parse error"), 1);
  EXPECT_EQ(CountLog("NewAct: Unknown ActionID"), 1);
  EXPECT_EQ(Write(*script), c.b);
}

TEST_F(ScriptTest, TheFirstFlowPassIsQuiet) {
  // An unknown short code, a surplus body byte and a damaged push value: each
  // reported once although both passes read them.
  Code c;
  c.Op(0x02).ActLen(0x81, 3, {1, 0, 0}).Push(Items({PInt(1), {0, 'x'}})).End();
  auto script = Read(c.b, true);
  EXPECT_EQ(CountLog("NewAct: Unknown ActionID"), 1);
  EXPECT_EQ(CountLog("Possible parse error"), 2);
  EXPECT_EQ(CountLog("error importing push data"), 1);
  EXPECT_EQ(hooks.CountCalls("Ask"), 1);
  EXPECT_EQ(CountLog("Critical Error"), 1);
  EXPECT_EQ(Codes(*script), (std::vector<uint16_t>{0x02, 0x81, 0x96, 0x00}));
}

TEST_F(ScriptTest, LinearAndFlowReadingAgreeOnWellFormedScripts) {
  std::vector<Code> scripts;
  for (LinkCase& c : LinkCases()) scripts.push_back(c.code);
  {
    Code c;  // a loop: i = 0; while (i < 10) i++;
    c.Pool({"i"}).Push({8, 0, 7, 0, 0, 0, 0}).Op(0x1D);
    const int32_t loopStart = c.Here();
    c.Push({8, 0})
        .Op(0x1C)
        .Push(PInt(10))
        .Op(0x48)
        .Op(0x12);
    int32_t ifPos = c.Here();
    c.If(0);  // patched below
    c.Push({8, 0, 8, 0}).Op(0x1C).Op(0x50).Op(0x1D);
    int32_t jumpPos = c.Here();
    c.Jump(static_cast<int16_t>(loopStart - (jumpPos + 5))).End();
    int16_t ifOffset = static_cast<int16_t>(c.Here() - 1 - (ifPos + 5));
    c.b[ifPos + 2] = static_cast<uint8_t>(ifOffset);
    c.b[ifPos + 3] = static_cast<uint8_t>(ifOffset >> 8);
    scripts.push_back(c);
  }
  {
    Code c;  // a function and a call
    c.DefineFunction("f", 7).Push(PStr("a")).Op(0x26).Push(Items({PInt(0), PStr("f")})).Op(0x3D).Op(0x17).End();
    scripts.push_back(c);
  }
  for (Code& c : scripts) {
    ClearErrorLog();
    auto linear = Read(c.b, false);
    auto flow = Read(c.b, true);
    EXPECT_EQ(Lines(*linear), Lines(*flow));
    EXPECT_EQ(Write(*linear), c.b);
    EXPECT_EQ(Write(*flow), c.b);
    EXPECT_TRUE(ErrorLog.empty()) << ErrorLog[0];
  }
}

TEST_F(ScriptTest, FlowReadingEndsOnLoopsAndDeepBranching) {
  Code self;  // a Jump to itself
  self.Jump(-5).End();
  auto loop = Read(self.b, true);
  EXPECT_EQ(Codes(*loop), (std::vector<uint16_t>{0x99, 0x00}));
  EXPECT_EQ(loop->IndexOfAct(loop->GetAct(1)->GetLink()), 1);

  // Twenty thousand Ifs, each leading to the next one's fall-through: a
  // recursive reader would overflow its stack.
  Code deep;
  for (int i = 0; i < 20000; ++i) deep.If(0);
  deep.End();
  auto script = Read(deep.b, true);
  EXPECT_EQ(script->ActCount(), 20001);
  EXPECT_EQ(Write(*script), deep.b);
}

TEST_F(ScriptTest, ExportChecksOffsetsAndLinks) {
  Code c;
  c.Jump(0).End();
  auto script = Read(c.b, false);
  // A With whose block would end before it starts cannot be written.
  auto with = Read(Code().Op(0x06).With(0).End().b, false);
  with->GetAct(2)->SetLink(with->GetAct(1));
  auto s = MakeObj<SwfStream>(nullptr);
  EXPECT_THROW(with->ExportTo(*s), MyException);
  EXPECT_EQ(CountLog("WithAction relative jump error"), 1);

  // A link that is not in the script: a question, then the last action.
  auto other = Read(c.b, false);
  script->GetAct(1)->SetLink(other->GetAct(1));
  EXPECT_EQ(Write(*script), c.b);
  EXPECT_EQ(CountLog("ActScript.FixLinksBeforeExport: JumpAct link error"), 1);
  EXPECT_EQ(script->GetAct(1)->GetLink(), script->GetAct(2));
}

TEST_F(ScriptTest, AWaitForFrameSkippingPastTheEndAsksAndTakesTheLast) {
  Code c;
  c.WaitForFrame(1, 9).Op(0x06).End();
  auto script = Read(c.b, false);
  EXPECT_EQ(CountLog("ActScript.FixLinksAfterImport: WaitForFrame link error"), 1);
  EXPECT_EQ(script->IndexOfAct(script->GetAct(1)->GetLink()), 3);
  script->UpdateIsJumpedFlags();
  EXPECT_EQ(CountLog("ActScript.UpdateIsJumpedFlags: WaitForFrame link error"), 1);
  // Written back, the count is what the link says.
  EXPECT_EQ(static_cast<WaitForFrameAct*>(Read(Write(*script), false)->GetAct(1))->SkipCount, 1);
}

// A No to the link question leaves that link, and the ones after it, unset:
// the script is written as it was read, and what the load answered is not
// asked again (a No there would end the save).
TEST_F(ScriptTest, ALinkLeftUnsetByANoAtTheReadIsWrittenAsReadWithoutAsking) {
  struct Case {
    const char* Name;
    Code C;
    const char* Asked;
  };
  const std::vector<Case> cases = {
      {"WaitForFrame", Code().WaitForFrame(1, 9).Op(0x06).Jump(0).End(), "WaitForFrame link error"},
      {"WaitForFrame2", Code().Push(PInt(2)).WaitForFrame2(7).Jump(0).Op(0x07).End(), "WaitForFrame2 link error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearErrorLog();
    hooks.DefaultAnswer = Answer::No;
    auto script = Read(c.C.b, true);
    EXPECT_EQ(CountLog(std::string("ActScript.FixLinksAfterImport: ") + c.Asked), 1);
    const int asked = hooks.CountCalls("Ask");
    std::vector<uint8_t> written;
    EXPECT_NO_THROW(written = Write(*script));
    EXPECT_EQ(written, c.C.b);
    EXPECT_EQ(hooks.CountCalls("Ask"), asked) << "asked again at the save";
    EXPECT_EQ(CountLog("FixLinksBeforeExport"), 0);
  }
}

TEST_F(ScriptTest, ActAtPosPrefersExactThenNextThenLast) {
  Code c;  // positions 1, 2, 7, 8
  c.Op(0x06).Jump(0).Op(0x07).End();
  auto script = Read(c.b, false);
  // Log lines: none for an exact match, two for the next action (the miss,
  // then what was done) or for the last one.
  struct {
    int64_t pos;
    int32_t index;
    int warnings;
  } cases[] = {{1, 1, 0}, {2, 2, 0}, {3, 3, 2}, {7, 3, 0}, {8, 4, 0}, {9, 4, 2}, {0, 4, 2}, {-40000, 4, 2}};
  for (const auto& k : cases) {
    ClearErrorLog();
    EXPECT_EQ(script->IndexOfAct(script->ActAtPos(k.pos)), k.index) << k.pos;
    EXPECT_EQ(ErrorCount(), k.warnings) << k.pos;
  }
}

// Once the list is no longer in byte order (an action moved), a position
// still finds the first action in list order there, and a position between
// actions the least index among those after it.
TEST_F(ScriptTest, ActAtPosOutOfByteOrder) {
  Code c;  // positions 1, 2, 7, 8
  c.Op(0x06).Jump(0).Op(0x07).End();
  auto script = Read(c.b, false);
  script->InsertObj(script->TakeObj(4), 1);  // now 8, 1, 2, 7
  struct {
    int64_t pos;
    int32_t index;
    int warnings;
  } cases[] = {{8, 1, 0}, {1, 2, 0}, {2, 3, 0}, {7, 4, 0}, {3, 1, 2}, {9, 4, 2}};
  for (const auto& k : cases) {
    ClearErrorLog();
    EXPECT_EQ(script->IndexOfAct(script->ActAtPos(k.pos)), k.index) << k.pos;
    EXPECT_EQ(ErrorCount(), k.warnings) << k.pos;
  }
  // Back in byte order, the lookups are those of a script as read.
  script->InsertObj(script->TakeObj(1), 4);
  EXPECT_EQ(script->IndexOfAct(script->ActAtPos(3)), 3);
  EXPECT_EQ(script->IndexOfAct(script->ActAtPos(8)), 4);
}

TEST_F(ScriptTest, IndexOfActSurvivesListEdits) {
  auto script = Read(Code().Op(0x06).Op(0x07).End().b, false);
  Act* stop = script->GetAct(2);
  EXPECT_EQ(script->IndexOfAct(stop), 2);
  script->InsertObj(NewAct(0x04, script.get()), 1);
  EXPECT_EQ(script->IndexOfAct(stop), 3);
  EXPECT_EQ(script->IndexOfAct(nullptr), 0);
  ObjPtr<Act> loose(NewAct(0x04, nullptr));
  EXPECT_EQ(script->IndexOfAct(loose.get()), 0);
}

TEST_F(ScriptTest, SwfVersionIsFiveWithoutAMovie) {
  auto script = MakeObj<ActScript>(nullptr);
  EXPECT_EQ(script->GetSwfVersion(), 5);
  EXPECT_EQ(script->VersionCache, 5);
}

TEST_F(ScriptTest, AScriptLongerThanItsDataTakesWhatThereIs) {
  auto s = StreamOf({0x06, 0x00});
  auto script = MakeObj<ActScript>(nullptr);
  script->ImportFrom(*s, 10);
  EXPECT_EQ(Codes(*script), (std::vector<uint16_t>{0x06, 0x00}));
  EXPECT_EQ(CountLog("script length exceeds the data"), 1);
}

}  // namespace
}  // namespace quintra::test

namespace quintra::test {
namespace {

// Random blocks, some made of real action headers so that reading gets past
// the first byte: neither reader may crash, hang, leak or read outside the
// block, and whatever they keep must write back and read again.
TEST_F(ScriptTest, DamagedBlocksNeverBreakTheReaders) {
  RandomBlocks random;
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> block = random.Next(40);
    for (bool flow : {false, true}) {
      ClearErrorLog();
      auto script = Read(block, flow);
      auto s = MakeObj<SwfStream>(nullptr);
      try {
        script->ExportTo(*s);
      } catch (const MyException&) {
        continue;  // an offset that cannot be written is a critical error
      }
      // A branch the reader could not link exactly keeps the bytes as read.
      if (script->KeptAsRead()) {
        EXPECT_EQ(BytesOf(*s), block) << round;
        continue;
      }
      auto again = Read(BytesOf(*s), false);
      EXPECT_EQ(again->ActCount(), script->ActCount()) << round;
    }
  }
}

}  // namespace
}  // namespace quintra::test

namespace quintra::test {
namespace {

// A No to the big-allocation question while a very long script is read ends
// the read; every action made by then is freed (the test's object count and
// the leak checker both see it), whichever way the script is read.
TEST_F(ScriptTest, ANoToTheBigAllocationQuestionOnAVeryLongScriptLeaksNothing) {
  constexpr size_t kActions = 1400000;  // the action list passes 5 MB
  std::vector<uint8_t> bytes(kActions, 0x07);  // Stop
  bytes.push_back(0x00);
  for (bool flow : {false, true}) {
    SCOPED_TRACE(flow ? "flow" : "linear");
    ClearErrorLog();
    hooks.Calls.clear();
    hooks.DefaultAnswer = Answer::No;
    SafeASImport = flow;
    auto s = StreamOf(bytes);
    auto script = MakeObj<ActScript>(nullptr);
    try {
      script->ImportFrom(*s, static_cast<int32_t>(bytes.size()));
    } catch (const MyException&) {
    }
    EXPECT_GE(hooks.CountCalls("Ask: More than 5 MB memory will be allocated"), 1);
    EXPECT_LT(script->ActCount(), static_cast<int32_t>(kActions));
  }
}

}  // namespace
}  // namespace quintra::test

namespace quintra::test {
namespace {

// The actions of a long script read on its own come out of the script's
// arena (of a script read with a movie, out of the movie's): one taken into
// another script lives on after the script it was read in is freed, and
// freeing it later gives the arena's room back.
TEST_F(ScriptTest, ActionsTakenFromAScriptOutliveIt) {
  const int64_t blocks = ObjArena::BlocksInUse();
  auto other = MakeObj<ActScript>(nullptr);
  constexpr int32_t kPlays = 20000;  // long enough for an arena of its own
  Code code;
  code.Push(PStr("kept")).Op(0x26).GotoFrame(7);
  for (int32_t i = 0; i < kPlays; ++i) code.Op(0x06);
  code.End();
  for (bool flow : {false, true}) {
    SCOPED_TRACE(flow ? "flow" : "linear");
    auto script = Read(code.b, flow);
    ASSERT_EQ(script->ActCount(), 4 + kPlays);
    EXPECT_GT(ObjArena::BlocksInUse(), blocks);
    other->AddObj(script->TakeObj(1));
    other->AddObj(script->TakeObj(2));
  }
  // Both scripts are gone; their actions are whole.
  ASSERT_EQ(other->ActCount(), 4);
  for (int32_t i : {1, 3}) {
    auto* push = static_cast<PushAct*>(other->GetAct(i));
    ASSERT_EQ(push->ValueCount(), 1);
    EXPECT_EQ(push->GetValue(1)->ToPcodeText(), "'kept'");
    EXPECT_EQ(static_cast<GotoFrameAct*>(other->GetAct(i + 1))->FrameIndex, 7);
  }
  other.reset();
  EXPECT_EQ(ObjArena::BlocksInUse(), blocks);
}

}  // namespace
}  // namespace quintra::test
