// The handlers of the symbolic execution, the final passes, and decoding that
// stays total and bounded on damaged or hostile scripts.
#include <chrono>
#include <string>
#include <vector>

#include "decompiler/decode/constructs.h"
#include "decompiler/listing/pcode.h"
#include "decompiler/print/printer.h"
#include "decompiler/text/mytext.h"
#include "runtime/errors.h"
#include "runtime/switch_scope.h"

namespace quintra::test {
namespace {

using Decoding = DecodeTest;

TEST_F(Decoding, InvalidParametersLeaveTheResultAlone) {
  ExpPtr result(Exp::New());
  DecodeActSrc(nullptr, result.get());
  auto empty = MakeObj<ActScript>(nullptr);
  DecodeActSrc(empty.get(), nullptr);
  EXPECT_EQ(Logged("DecodeActSrc:invalid parameters"), 2);
  EXPECT_EQ(result->SubCount(), 0);
}

TEST_F(Decoding, EmptyScriptGivesAnEmptyTree) {
  EXPECT_EQ(Decode(Asm().End()), "dummy\n");
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(Decoding, OperandsInPopOrderWithTheDuplicateBefore) {
  EXPECT_EQ(Decode(Asm().I(1).I(2).Op(kActAdd2).Op(kActPop).End()),
            "block\n"
            "  Add2 m910\n    Push 2\n    Push 1\n"
            "  Pop\n    Add2\n      Push 2\n      Push 1\n");
}

TEST_F(Decoding, AValueNeverConsumedShowsItsDuplicate) {
  EXPECT_EQ(Decode(Asm().I(1).I(2).Op(kActAdd2).I(7).End()), "block\n  Add2 m920\n    Push 2\n    Push 1\n");
  EXPECT_EQ(ErrorCount(), 0);
}

// The assignment's value holds the duplicate of the old x, and its own
// duplicate is a copy sharing that one: the two values of x left over show
// the duplicates made first, the one of the read and the one in the hidden
// copy, and the assignment traced keeps its duplicate hidden.
TEST_F(Decoding, ALeftOverValueShowsOneDuplicateOfASharedTree) {
  Asm a;
  a.GetVar("x").Op(kActPushDuplicate).Op(kActPushDuplicate);
  a.S("x").GetVar("x").Op(kActIncrement).Op(kActSetVariable).Op(kActTrace).End();
  EXPECT_EQ(Decode(a),
            "block\n  GetVariable m920\n    Push \"x\"\n  GetVariable m910\n    Push \"x\"\n"
            "  Increment m910\n    GetVariable\n      Push \"x\"\n"
            "  SetVariable kExpAssignOld m910\n    Increment\n      GetVariable\n        Push \"x\"\n    Push \"x\"\n"
            "    GetVariable m920\n      Push \"x\"\n"
            "  Trace\n    SetVariable kExpAssignOld\n      Increment\n        GetVariable\n          Push \"x\"\n"
            "      Push \"x\"\n      GetVariable m910\n        Push \"x\"\n");
  EXPECT_EQ(ErrorCount(), 0);
}

// On a long script the hidden duplicates of the statements gathered so far
// are freed once no value left over at the end can be one of theirs and no
// loop can take statements back from among them. A value still on the
// stack, or one kept in a register, keeps the duplicate of its own action
// (it is shown where the value was computed); a loop whose head gathers the
// statements keeps them all (they move into the loop).
TEST_F(Decoding, DuplicatesAreFreedOnlyWhenNothingCanTakeThemBack) {
  struct Case {
    const char* Name;
    bool Freed;
    bool Shown;
  };
  for (const Case& c : {Case{"plain", true, false}, Case{"value left on the stack", true, true},
                        Case{"value kept in a register", true, true}, Case{"head of a loop", false, false}}) {
    SCOPED_TRACE(c.Name);
    const std::string name = c.Name;
    Asm a;
    if (name == "value left on the stack") a.GetVar("early").I(1).Op(kActAdd2);
    // (A sum of numbers: a value that reads variables changed since would
    // print as the register's name.)
    if (name == "value kept in a register") a.I(2).I(1).Op(kActAdd2).Store(0).Op(kActPop);
    if (name == "head of a loop") a.Label("H");
    for (int k = 0; k < 200; ++k) a.S("x").GetVar("x").I(1).Op(kActAdd2).Op(kActSetVariable);
    if (name == "value kept in a register") a.Reg(0);
    if (name == "head of a loop") a.GetVar("c").Op(kActNot).If("E").Op(kActPlay).Jump("H").Label("E");
    a.End();
    const std::string tree = Decode(a);
    size_t hidden = 0;
    for (size_t at = tree.find(" m910\n"); at != std::string::npos; at = tree.find(" m910\n", at + 1)) ++hidden;
    // Two per statement (the read of x and the sum) when none is freed.
    if (c.Freed)
      EXPECT_LT(hidden, 200u);
    else
      EXPECT_GE(hidden, 400u);
    const bool shown = tree.find("  Add2 m920\n    Push 1\n    GetVariable\n      Push \"early\"\n") != std::string::npos ||
                       tree.find("  Add2 m920\n    Push 1\n    Push 2\n") != std::string::npos;
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(ErrorCount(), 0);
  }
}

// A script's text, written from the whole tree, and written as the decode
// lets its statements go (what the decompiler does).
struct BothWays {
  std::string Whole;
  std::string Streamed;
  int32_t Taken = 0;
};

std::string Joined(const StringListOutput& out) {
  std::string s;
  for (const std::string& line : out.Lines) s += line + "\n";
  return s;
}

BothWays WriteBothWays(ActScript& script) {
  BothWays both;
  {
    ExpPtr tree(Exp::New());
    DecodeActSrc(&script, tree.get());
    StringListOutput out;
    ObjPtr<MyText> text(MyText::Create(nullptr, &out, false));
    EKExpStr5(tree.get(), text.get(), false);
    both.Whole = Joined(out);
  }
  ExpPtr root(Exp::New());
  StringListOutput out;
  ObjPtr<MyText> text(MyText::Create(nullptr, &out, false));
  StatementWriter writer(root.get(), *text, false);
  struct Counting final : StatementSink {
    Counting(StatementWriter& w, int32_t& n) : writer(w), taken(n) {}
    void Take(int32_t count) override {
      taken += count;
      writer.Take(count);
    }
    StatementWriter& writer;
    int32_t& taken;
  } sink(writer, both.Taken);
  DecodeActSrc(&script, root.get(), &sink);
  writer.Finish();
  both.Streamed = Joined(out);
  return both;
}

// Statements leave the tree once nothing later can change them, and the
// text is the same as if the whole tree had been kept. What the end of the
// decode still changes holds them back: a value that may yet show where it
// was computed (on the stack, or in a register that is read again), a
// tellTarget whose end is still to be matched, a Jump no loop has claimed,
// and a loop head that will gather them.
TEST_F(Decoding, StatementsLeaveTheTreeOnceNothingCanChangeThem) {
  struct Case {
    const char* Name;
    bool LetGo;
    const char* Shows;
  };
  for (const Case& c : {Case{"plain", true, "x = x + 1;"},
                        Case{"value left on the stack", false, "not popped"},
                        Case{"value kept in a register read at the end", false, "not popped"},
                        // A function body's store is not what the script reads
                        // after the definition: the read is the register's name.
                        Case{"value stored from inside a function, read at the end", true, "x = x + 1;"},
                        Case{"register written again before it is read", true, "x = x + 1;"},
                        Case{"tellTarget open across the statements", true, "tellTarget"},
                        Case{"tellTarget closed once too often", true, "tellTarget"},
                        Case{"tellTarget inside an if, open across the statements", true, "tellTarget"},
                        Case{"Jump no loop claims", false, "x = x + 1;"},
                        Case{"head of a loop", false, "while"}}) {
    SCOPED_TRACE(c.Name);
    const std::string name = c.Name;
    Asm a;
    if (name == "value left on the stack") a.GetVar("early").I(1).Op(kActAdd2);
    const bool stored = name == "value kept in a register read at the end" ||
                        name == "register written again before it is read";
    if (stored) a.I(2).I(1).Op(kActAdd2).Store(0).Op(kActPop);
    // f = function () { ... }: the register's value was computed in the
    // function's body, whose duplicate lies below the assignment's operand.
    if (name == "value stored from inside a function, read at the end") {
      a.S("f").Function("", {}, "F").GetVar("early").I(1).Op(kActAdd2).Store(0).Op(kActPop).Label("F");
      a.Op(kActSetVariable);
    }
    // The end matches the tellTargets in order: the one let go first leaves
    // a tellTarget open that the last one closes; a close with none open
    // opens one.
    if (name == "tellTarget open across the statements") a.SetTarget("a");
    if (name == "tellTarget closed once too often") a.SetTarget("a").SetTarget("").SetTarget("");
    if (name == "tellTarget inside an if, open across the statements")
      a.GetVar("c").If("T").SetTarget("a").Label("T");
    if (name == "Jump no loop claims") a.Jump("N").Label("N");
    if (name == "head of a loop") a.Label("H");
    for (int k = 0; k < 200; ++k) a.S("x").GetVar("x").I(1).Op(kActAdd2).Op(kActSetVariable);
    if (name == "register written again before it is read") a.I(5).Store(0).Op(kActPop);
    if (stored || name == "value stored from inside a function, read at the end") a.Reg(0);
    if (name.rfind("tellTarget", 0) == 0) a.SetTarget("");
    if (name == "head of a loop") a.GetVar("c").Op(kActNot).If("E").Op(kActPlay).Jump("H").Label("E");
    a.End();
    script = Read(a.Bytes(), false);
    script->VersionCache = 6;
    const BothWays both = WriteBothWays(*script);
    EXPECT_EQ(both.Streamed, both.Whole);
    EXPECT_NE(both.Whole.find(c.Shows), std::string::npos) << both.Whole.substr(0, 300);
    if (c.LetGo)
      EXPECT_GT(both.Taken, 150);
    else
      EXPECT_EQ(both.Taken, 0);
    EXPECT_EQ(ErrorCount(), 0);
  }
}

TEST_F(Decoding, GotoFollowedByPlayInTheRange) {
  EXPECT_EQ(Decode(Asm().GotoFrame(4).Op(kActPlay).End()), "block\n  GotoFrame kExpGotoAndPlay\n");
  // As the last action of a range the goto keeps its kind.
  Asm a;
  a.GetVar("c").Op(kActNot).If("L").GotoFrame(4).Label("L").Op(kActPlay).End();
  EXPECT_EQ(Decode(a),
            "block\n  GetVariable m910\n    Push \"c\"\n  Not m910\n    GetVariable\n      Push \"c\"\n"
            "  If kExpIf\n    Not\n      GetVariable\n        Push \"c\"\n    block\n      GotoFrame\n  Play\n");
}

TEST_F(Decoding, TellTargetsAreBalanced) {
  Decode(Asm().SetTarget("a").SetTarget("").SetTarget("").End());
  EXPECT_EQ(tree->Sub(1)->Kind, kExpTellBegin);
  EXPECT_EQ(tree->Sub(2)->Kind, kExpTellEnd);
  EXPECT_EQ(tree->Sub(3)->Kind, kExpTellBegin);
  // A target given by an expression: the empty string and _target of "" close.
  Asm a;
  a.S("b").Op(kActSetTarget2).S("").Op(kActSetTarget2);
  a.S("").I(11).Op(kActGetProperty).Op(kActSetTarget2).End();
  Decode(a);
  std::vector<std::string> got;
  StructureOf(tree.get(), got);
  EXPECT_EQ(got, (std::vector<std::string>{"SetTarget2:200", "SetTarget2:300", "SetTarget2:200"}));
}

TEST_F(Decoding, SetTarget2OfADummyFailsForThatActionOnly) {
  Decode(Asm().Op(kActSetTarget2).Op(kActPlay).End());
  EXPECT_EQ(Logged("DecodeBlock:an error occured setTargetExpr"), 1);
  EXPECT_EQ(DumpExp(tree.get()), "block\n  Play\n");
}

TEST_F(Decoding, AssignmentUsedAsAValue) {
  // x = y = 5
  Asm a;
  a.S("x").S("y").I(5).Store(0).Op(kActSetVariable).Reg(0).Op(kActSetVariable).End();
  EXPECT_EQ(Decode(a),
            "block\n"
            "  SetVariable kExpAssignValue m910\n    Push 5\n    Push \"y\"\n"
            "  SetVariable\n    SetVariable kExpAssignValue\n      Push 5\n      Push \"y\"\n    Push \"x\"\n");
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(Decoding, PostIncrementUsedAsAValue) {
  // trace(x++): the old value of x is still on the stack when x is set.
  Asm a;
  a.GetVar("x").S("x").GetVar("x").Op(kActIncrement).Op(kActSetVariable).Op(kActTrace).End();
  Decode(a);
  const Exp* trace = tree->Sub(tree->SubCount());
  ASSERT_EQ(trace->Code(), kActTrace);
  const Exp* set = trace->Sub(1);
  EXPECT_EQ(set->Code(), kActSetVariable);
  EXPECT_EQ(set->Kind, kExpAssignOld);
  ASSERT_EQ(set->SubCount(), 3);
  EXPECT_EQ(set->Sub(3)->Mark, kMarkDuplicate);
  EXPECT_EQ(set->Sub(3)->Code(), kActGetVariable);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(Decoding, MemberAssignmentsAsValues) {
  // trace(o.m++)
  Asm a;
  a.GetVar("o").S("m").Op(kActGetMember);
  a.GetVar("o").S("m").GetVar("o").S("m").Op(kActGetMember).Op(kActIncrement).Op(kActSetMember);
  a.Op(kActTrace).End();
  Decode(a);
  const Exp* set = tree->Sub(tree->SubCount())->Sub(1);
  EXPECT_EQ(set->Code(), kActSetMember);
  EXPECT_EQ(set->Kind, kExpMemberOld);
  EXPECT_EQ(set->SubCount(), 4);
}

TEST_F(Decoding, FunctionBodyLeavingAValueWarnsOnce) {
  Asm a;
  a.Function("f", {}, "E").I(1).Label("E").End();
  Decode(a);
  EXPECT_EQ(Logged("DefineFunction block:Stack changed"), 1);
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_EQ(tree->Sub(1)->Code(), kActDefineFunction);
}

// Deep bodies work on the stack they were given: the value left by the
// innermost one shows only where a body still has a stack of its own.
TEST_F(Decoding, BlocksDeeperThanTenMakeNoDuplicatesAndNoStackCheck) {
  Asm a;
  for (int k = 0; k < 12; ++k) a.Function("f" + std::to_string(k), {}, "E" + std::to_string(k));
  a.I(1).I(2).Op(kActAdd2);
  for (int k = 11; k >= 0; --k) a.Label("E" + std::to_string(k));
  a.End();
  Decode(a);
  EXPECT_EQ(Logged("DefineFunction block:Stack changed"), 1);
  EXPECT_EQ(ErrorCount(), 1);
  const Exp* e = tree.get();
  for (int k = 0; k < 12; ++k) e = e->Sub(e->SubCount())->Sub(1);
  EXPECT_EQ(e->SubCount(), 0);
}

TEST_F(Decoding, UnhandledActions) {
  Decode(Asm().Op(0x2A).Op(0x69).End());
  EXPECT_EQ(Logged("DecodeBlock:unhandled action "), 2);
  EXPECT_EQ(tree->SubCount(), 2);
  EXPECT_EQ(tree->Sub(1)->Code(), 0x2A);
}

// The decoder can meet an action many times while it tries structures, so
// the log shows only the start of a long unknown action; the printed script
// keeps all of it.
TEST_F(Decoding, UnhandledActionsLogTheStartOfALongBody) {
  DecodeOnly(Asm().Act(0xA0, std::vector<uint8_t>(5000, 0x11)).End());
  ASSERT_EQ(Logged("DecodeBlock:unhandled action "), 1);
  const std::string& line = ErrorLog.back();
  size_t shown = 0;
  for (size_t p = line.find("0x11"); p != std::string::npos; p = line.find("0x11", p + 1)) ++shown;
  EXPECT_EQ(shown, 128u);
  EXPECT_NE(line.find("swfAction0xA0  hexdata 0x11,0x11,"), std::string::npos);
  EXPECT_NE(line.find(",0x11,... // Unknown action"), std::string::npos);
  EXPECT_EQ(PcodeLine(script->GetAct(1)).size(), std::string("swfAction0xA0  hexdata  // Unknown action").size() + 5000 * 5 - 1);
}

TEST_F(Decoding, StoreIntoAFreshHighRegisterFillsWithDummies) {
  Decode(Asm().I(1).Store(7).Op(kActPop).End());
  EXPECT_EQ(Logged("Exp.Push:creating dummy expression"), 4);
  // Reading a register never written gives a dummy that stands for undefined.
  ClearErrorLog();
  Decode(Asm().Reg(2).Op(kActTrace).End());
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(DumpExp(tree.get()), "block\n  Trace\n    dummy kExpNothingLeft\n");
}

TEST_F(Decoding, StoreWithAnEmptyStackFailsForThatActionOnly) {
  Decode(Asm().Store(1).Reg(1).Op(kActTrace).End());
  EXPECT_EQ(Logged("DecodeBlock:an error occured setRegister"), 1);
  EXPECT_EQ(DumpExp(tree.get()), "block\n  Trace\n    dummy kExpNothingLeft\n");
}

TEST_F(Decoding, DecodingTwiceGivesTheSameTree) {
  Asm a;
  Named("For").Emit(a, [](Asm& b) { Named("Conditional").Emit(b, nullptr, "2"); }, "1");
  a.End();
  const std::string first = Decode(a);
  ExpPtr again(Exp::New());
  DecodeActSrc(script.get(), again.get());
  EXPECT_EQ(DumpExp(again.get()), first);
}

TEST_F(Decoding, OrInVersionFourComparesByValue) {
  // a || b where the value under the condition is read again, not duplicated.
  Asm a;
  a.S("x").GetVar("a").GetVar("a").If("L").Op(kActPop).GetVar("b").Label("L").Op(kActSetVariable).End();
  Decode(a, 4);
  std::vector<std::string> got;
  StructureOf(tree.get(), got);
  EXPECT_EQ(got, std::vector<std::string>{"If:780"});
  Decode(a, 5);
  got.clear();
  StructureOf(tree.get(), got);
  EXPECT_EQ(got, std::vector<std::string>{"If:720"});
}

TEST_F(Decoding, ForInWithBreakConsumesTheCleanup) {
  Asm a;
  a.GetVar("o").Op(kActEnumerate2).Label("H").Store(0).Null().Op(kActEquals2).If("L");
  a.Push({PStr("k"), {4, 0}}).Op(kActSetVariable);
  a.GetVar("c").Op(kActNot).If("K").Jump("C").Label("K").SetVar("z", 1);
  a.Jump("H").Label("C").Null().Op(kActEquals2).Op(kActNot).If("C").Label("L").End();
  Decode(a);
  std::vector<std::string> got;
  StructureOf(tree.get(), got);
  EXPECT_EQ(got, (std::vector<std::string>{"If:750", "If:720", "Jump:801"}));
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(Decoding, DoWhileLoopsSharingAHead) {
  Asm a;
  a.Label("H").SetVar("z", 1).GetVar("c").If("H").GetVar("d").If("H").End();
  Decode(a);
  std::vector<std::string> got;
  StructureOf(tree.get(), got);
  EXPECT_EQ(got, (std::vector<std::string>{"If:700", "If:700", "If:710", "If:710"}));
  EXPECT_EQ(tree->Sub(1)->Act, script->GetAct(9));  // the later If opens first
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(Decoding, JumpsToThemselvesAndToTheNextAction) {
  Asm a;
  a.Label("A").Op(kActPlay).Label("S").Jump("S").Jump("N").Label("N").Jump("A").End();
  Decode(a);
  std::vector<std::string> got;
  StructureOf(tree.get(), got);
  // The Jump back to the start closes a loop that holds the other two.
  EXPECT_EQ(got, (std::vector<std::string>{"Jump:820", "Jump:811", "Jump:812"}));
}

// ---- Damaged and hostile scripts ------------------------------------------

// The value stored in the register holds a Jump to the next action in one
// branch; the copy that the register gives back is classified as the
// original is, though no list points at it.
TEST_F(Decoding, ACopiedJumpIsClassifiedAsItsOriginal) {
  Asm a;
  a.GetVar("c").If("T").I(1).Jump("N").Label("N").Jump("J").Label("T").I(2).Label("J");
  a.Store(0).Op(kActPop).Reg(0).Op(kActTrace).End();
  EXPECT_EQ(Decode(a),
            "block\n  GetVariable m910\n    Push \"c\"\n"
            "  If kExpConditional m910\n    GetVariable\n      Push \"c\"\n"
            "    block\n      Jump kExpJumpToNext\n      Push 1\n    block\n      Push 2\n"
            "  Pop\n    If kExpConditional\n      GetVariable\n        Push \"c\"\n"
            "      block\n        Jump kExpJumpToNext\n        Push 1\n      block\n        Push 2\n"
            "  Trace\n    If kExpConditional\n      GetVariable\n        Push \"c\"\n"
            "      block\n        Jump kExpJumpToNext\n        Push 1\n      block\n        Push 2\n");
}

TEST_F(Decoding, IfToItselfMovesOn) {
  Asm a;
  a.SetVar("a", 1).Label("S").GetVar("c").If("S").SetVar("b", 2).End();
  Decode(a);
  EXPECT_EQ(tree->Sub(tree->SubCount())->Code(), kActSetVariable);
  Asm b;
  b.Label("S").I(1).If("S").If("S").End();
  Decode(b);
  EXPECT_GT(tree->SubCount(), 0);
}

TEST_F(Decoding, BranchesOutsideTheScriptOrBeforeTheRange) {
  for (int16_t offset : {-30000, -200, -6, -5, 0, 1, 200, 30000}) {
    SCOPED_TRACE(offset);
    ClearErrorLog();
    Code c;
    c.Push(PStr("c")).Op(kActGetVariable).If(offset).Push(PStr("c")).Jump(offset).If(offset).Op(kActPlay).End();
    script = Read(c.b, false);
    tree.reset(Exp::New());
    DecodeActSrc(script.get(), tree.get());
    EXPECT_GT(tree->SubCount(), 0);
  }
}

TEST_F(Decoding, PoppingAnEmptyStackGivesPlaceholders) {
  Decode(Asm().Op(kActAdd2).Op(kActPop).Op(kActSetMember).Op(kActStringExtract).End());
  EXPECT_EQ(Logged("Exp.Push:creating dummy expression"), 2 + 3 + 3);
}

TEST_F(Decoding, AbsurdCountsDriveNoLoop) {
  struct Case {
    const char* Name;
    uint8_t Code;
    int32_t Count;
  };
  for (const Case& c : {Case{"CallFunction", kActCallFunction, 2000000000}, Case{"CallMethod", kActCallMethod, -5},
                        Case{"NewObject", kActNewObject, 1 << 30}, Case{"InitArray", kActInitArray, 2147483647},
                        Case{"InitObject", kActInitObject, 1000000000}, Case{"NewMethod", kActNewMethod, 70000}}) {
    SCOPED_TRACE(c.Name);
    ClearErrorLog();
    Asm a;
    a.I(1).I(2);
    if (c.Code == kActInitArray || c.Code == kActInitObject) {
      a.I(c.Count);
    } else {
      a.I(c.Count).S("f");
      if (c.Code == kActCallMethod || c.Code == kActNewMethod) a.GetVar("o").S("m");
    }
    a.Op(c.Code).Op(kActPop).End();
    Decode(a);
    const Exp* node = tree->Sub(tree->SubCount())->Sub(1);
    EXPECT_EQ(node->Code(), c.Code);
    EXPECT_LE(node->SubCount(), 8);
    EXPECT_GE(node->Kind, 0);
    EXPECT_LT(ErrorCount(), 3);
  }
}

TEST_F(Decoding, NestingBeyondTheCeilingIsDecodedFlat) {
  for (const char* kind : {"If", "Function", "While", "IfElse", "Conditional"}) {
    SCOPED_TRACE(kind);
    ClearErrorLog();
    Asm a;
    const int depth = 400;
    const std::string k(kind);
    if (k == "Conditional") a.S("x");
    for (int d = 0; d < depth; ++d) {
      const std::string u = std::to_string(d);
      if (k == "If" || k == "IfElse") a.GetVar("c").Op(kActNot).If("L" + u);
      if (k == "Function") a.Function("f" + u, {}, "L" + u);
      if (k == "While") a.Label("H" + u).GetVar("c").Op(kActNot).If("L" + u);
      if (k == "Conditional") a.GetVar("c").If("L" + u).I(2).Jump("X" + u).Label("L" + u);
    }
    a.SetVar("z", 1);
    for (int d = depth - 1; d >= 0; --d) {
      const std::string u = std::to_string(d);
      if (k == "While") a.Jump("H" + u);
      if (k == "IfElse") a.Jump("X" + u);
      if (k != "Conditional") a.Label("L" + u);
      if (k == "IfElse") a.SetVar("e", 1).Label("X" + u);
      if (k == "Conditional") a.Label("X" + u);
    }
    if (k == "Conditional") a.Op(kActSetVariable);
    a.End();
    Decode(a);
    EXPECT_EQ(Logged("DecodeBlock:nesting too deep, inner blocks decoded flat"), 1);
  }
}

// A trial whose result is thrown away must not leave its nodes anywhere: a
// failed conditional trial around loops with breaks, nested several deep.
TEST_F(Decoding, DiscardedTrialsLeaveNothingBehind) {
  Asm a;
  for (int k = 0; k < 6; ++k) {
    const std::string u = std::to_string(k);
    a.GetVar("c").Op(kActNot).If("E" + u).Label("H" + u).GetVar("w").Op(kActNot).If("Q" + u);
    a.SetTarget("t").Jump("Q" + u).SetTarget("").Jump("H" + u).Label("Q" + u);
  }
  a.SetVar("z", 1);
  for (int k = 5; k >= 0; --k) {
    const std::string u = std::to_string(k);
    a.Jump("X" + u).Label("E" + u).SetVar("e", 1).Label("X" + u);
  }
  a.End();
  Decode(a);
  std::vector<std::string> got;
  StructureOf(tree.get(), got);
  ASSERT_GE(got.size(), 6u);
  EXPECT_EQ(got[0], "If:730");
}

// Values duplicated again and again double in size each time; copies stop
// at the allowance instead of exhausting memory.
TEST_F(Decoding, RepeatedDuplicationIsBounded) {
  Asm a;
  a.S("x").GetVar("a");
  for (int k = 0; k < 60; ++k) a.Op(kActPushDuplicate).Op(kActAdd2);
  a.Op(kActSetVariable).End();
  Decode(a);
  EXPECT_EQ(Logged("DecodeActSrc:expressions too large, further copies left out"), 1);
}

// A flat script can make an expression as deep as itself.
TEST_F(Decoding, LongExpressionChainsNeedNoRecursion) {
  Asm a;
  a.S("x").I(0);
  for (int k = 0; k < 20000; ++k) a.I(k).Op(kActAdd2);
  a.Op(kActSetVariable).End();
  DecodeOnly(a);
  EXPECT_EQ(tree->Sub(tree->SubCount())->Code(), kActSetVariable);
}

// Nested if/else and conditionals cost trials at every level; the memo keeps
// the work near n times the depth (this finishes; an exponential decode would
// not).
TEST_F(Decoding, NestedTrialsStayNearLinear) {
  for (const char* kind : {"IfElse", "Conditional", "And"}) {
    SCOPED_TRACE(kind);
    ClearErrorLog();
    Asm a;
    const int depth = 60;
    const std::string k(kind);
    if (k == "Conditional" || k == "And") a.S("x");
    for (int d = 0; d < depth; ++d) {
      const std::string u = std::to_string(d);
      if (k == "IfElse") a.GetVar("c").Op(kActNot).If("E" + u);
      if (k == "Conditional") a.GetVar("c").If("T" + u).I(2).Jump("X" + u).Label("T" + u);
      if (k == "And") a.GetVar("a").Op(kActPushDuplicate).Op(kActNot).If("L" + u).Op(kActPop);
    }
    if (k == "IfElse") a.SetVar("z", 1);
    if (k != "IfElse") a.I(1);
    for (int d = depth - 1; d >= 0; --d) {
      const std::string u = std::to_string(d);
      if (k == "IfElse") a.Jump("X" + u).Label("E" + u).SetVar("e", 1).Label("X" + u);
      if (k == "Conditional") a.Label("X" + u);
      if (k == "And") a.Label("L" + u);
    }
    if (k != "IfElse") a.Op(kActSetVariable);
    a.End();
    Decode(a);
    std::vector<std::string> got;
    StructureOf(tree.get(), got);
    EXPECT_EQ(got.size(), static_cast<size_t>(depth));
    EXPECT_EQ(got.front(), k == "IfElse" ? "If:730" : k == "Conditional" ? "If:760" : "If:770");
  }
}

// An if/else whose two parts are straight code is no conditional when one
// part leaves no value, and the If handler sees that without the trials that
// would say so. What it decides must be what the trials decide, warnings
// included: each layout decodes the same with every trial made. The parts
// run over a value pushed before the If, stored after the end.
TEST_F(Decoding, StraightPartsDecideAsTheirTrialsWould) {
  using Part = void (*)(Asm&);
  struct Case {
    const char* name;
    Part first, second;
    bool conditional;
  };
  const Case cases[] = {
      {"values", [](Asm& a) { a.I(1); }, [](Asm& a) { a.I(2); }, true},
      {"statement first", [](Asm& a) { a.S("a").Op(kActTrace); }, [](Asm& a) { a.I(2); }, false},
      {"statement second", [](Asm& a) { a.I(1); }, [](Asm& a) { a.S("a").Op(kActTrace); }, false},
      {"value taking the one below", [](Asm& a) { a.I(1).Op(kActAdd2); }, [](Asm& a) { a.I(2); }, false},
      {"popping past the stack", [](Asm& a) { a.Op(kActPop).Op(kActPop); }, [](Asm& a) { a.I(2); }, false},
      {"call", [](Asm& a) { a.Push({PInt(0), PStr("f")}).Op(kActCallFunction); }, [](Asm& a) { a.I(2); }, true},
      {"call dropped",
       [](Asm& a) { a.Push({PInt(0), PStr("f")}).Op(kActCallFunction).Op(kActPop); },
       [](Asm& a) { a.I(2); }, false},
      {"call with arguments",
       [](Asm& a) { a.Push({PInt(7), PInt(8), PInt(2), PStr("f")}).Op(kActCallFunction); },
       [](Asm& a) { a.I(0).GetVar("o").S("m").Op(kActCallMethod); }, true},
      {"count past the stack", [](Asm& a) { a.Push({PInt(5), PStr("f")}).Op(kActCallFunction); },
       [](Asm& a) { a.I(2); }, false},
      {"count swapped into place",
       [](Asm& a) { a.Push({PInt(2), PInt(9), PStr("f"), PInt(1)}).Op(kActStackSwap).Op(kActCallFunction); },
       [](Asm& a) { a.I(2); }, true},
      {"count under a store",
       [](Asm& a) { a.Push({PInt(0), PStr("f")}).SetVar("v", 1).Op(kActCallFunction); },
       [](Asm& a) { a.I(2); }, true},
      {"computed count", [](Asm& a) { a.GetVar("n").S("f").Op(kActCallFunction); }, [](Asm& a) { a.I(2); },
       true},
      {"number as name over a computed value",
       [](Asm& a) { a.GetVar("v").I(1).Op(kActNewObject); }, [](Asm& a) { a.I(2); }, true},
      {"object and array",
       [](Asm& a) { a.Push({PStr("k"), PInt(1), PInt(1)}).Op(kActInitObject); },
       [](Asm& a) { a.Push({PInt(3), PInt(1)}).Op(kActInitArray).Op(kActPop); }, false},
      {"duplicate and swap", [](Asm& a) { a.I(1).Op(kActPushDuplicate).Op(kActStackSwap).Op(kActPop); },
       [](Asm& a) { a.I(2).Op(kActStackSwap); }, true},
      {"stored", [](Asm& a) { a.I(1).Store(1); }, [](Asm& a) { a.I(2).Store(1).Op(kActPop); }, false},
      {"register never filled", [](Asm& a) { a.Reg(9); }, [](Asm& a) { a.I(2); }, true},
      {"register read", [](Asm& a) { a.Reg(1); }, [](Asm& a) { a.S("a").Op(kActTrace); }, false},
      {"old value kept", [](Asm& a) { a.GetVar("v").S("v").I(1).Op(kActSetVariable); },
       [](Asm& a) { a.I(2); }, true},
      {"if/else in the second part", [](Asm& a) { a.S("a").Op(kActTrace); },
       [](Asm& a) {
         a.GetVar("d").If("N").S("p").Op(kActTrace).Jump("M").Label("N").S("q").Op(kActTrace).Label("M");
       },
       false},
      {"conditional in the second part", [](Asm& a) { a.S("a").Op(kActTrace); },
       [](Asm& a) { a.GetVar("d").If("N").I(3).Jump("M").Label("N").I(4).Label("M"); }, false},
      {"conditional in the first part", [](Asm& a) { a.GetVar("d").If("N").I(3).Jump("M").Label("N").I(4).Label("M"); },
       [](Asm& a) { a.S("a").Op(kActTrace); }, false},
      {"conditionals in both parts", [](Asm& a) { a.GetVar("d").If("N").I(3).Jump("M").Label("N").I(4).Label("M"); },
       [](Asm& a) { a.GetVar("e").If("P").I(5).Jump("Q").Label("P").I(6).Label("Q"); }, true},
      {"if in the first part", [](Asm& a) { a.GetVar("d").If("N").S("p").Op(kActTrace).Label("N"); },
       [](Asm& a) { a.I(2); }, false},
      {"member stored", [](Asm& a) { a.GetVar("o").S("p").I(1).Op(kActSetMember); },
       [](Asm& a) { a.I(2); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Asm a;
    a.S("x").GetVar("c").If("T");
    c.first(a);
    a.Jump("X").Label("T");
    c.second(a);
    a.Label("X").Op(kActSetVariable).End();
    std::string dumps[2];
    std::vector<std::string> logs[2];
    for (const bool every : {false, true}) {
      SwitchScope trials(decode::MakeEveryTrial, every);
      ClearErrorLog();
      dumps[every] = Decode(a);
      logs[every] = ErrorLog;
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_EQ(logs[0], logs[1]);
    std::vector<std::string> got;
    StructureOf(tree.get(), got);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), c.conditional ? "If:760" : "If:730");
  }
}

}  // namespace
}  // namespace quintra::test

namespace quintra::test {
namespace {

using Decoding = DecodeTest;

// Bodies see the values pushed before them and may pop them; the outer stack
// keeps them all the same.
TEST_F(Decoding, BodiesPoppingOuterValuesLeaveTheOuterStackAlone) {
  Asm a;
  a.I(1).I(2).GetVar("c").Op(kActNot).If("L").Op(kActPop).Op(kActPop).Op(kActPop).Label("L");
  a.Op(kActAdd2).Op(kActTrace).End();
  Decode(a);
  EXPECT_EQ(Logged("IF block:Stack changed"), 1);
  // One dummy for the third Pop, one more in the failed && / || trial that a
  // Pop after the If brings about.
  EXPECT_EQ(Logged("Exp.Push:creating dummy expression"), 2);
  const Exp* trace = tree->Sub(tree->SubCount());
  EXPECT_EQ(DumpExp(trace), "Trace\n  Add2\n    Push 2\n    Push 1\n");
  // The same inside nested bodies, through two layers.
  ClearErrorLog();
  Asm b;
  b.I(1).I(2).Function("f", {}, "E").With("W").Op(kActPop).Op(kActPop).I(5).Label("W").Label("E");
  b.Op(kActAdd2).Op(kActTrace).End();
  Decode(b);
  EXPECT_EQ(Logged("With block:Stack changed"), 1);
  EXPECT_EQ(DumpExp(tree->Sub(tree->SubCount())), "Trace\n  Add2\n    Push 2\n    Push 1\n");
}

// Random damaged blocks of the codes the decoder treats specially: no crash,
// no hang, no sanitizer report, nothing left behind.
TEST_F(Decoding, RandomDamagedScripts) {
  hooks.Record = false;
  std::vector<uint8_t> codes = RandomBlocks::DefaultCodes();
  for (uint8_t c : {kActPop, kActAdd2, kActNot, kActPushDuplicate, kActStackSwap, kActSetVariable, kActSetMember,
                    kActGetVariable, kActCallFunction, kActCallMethod, kActInitArray, kActInitObject,
                    kActStartDrag, kActEnumerate2, kActEquals2, kActSetTarget2, kActStoreRegister, kActSetTarget,
                    kActIf, kActIf, kActJump, kActPush, kActPush})
    codes.push_back(c);
  RandomBlocks random(777);
  int decoded = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<uint8_t> block = random.Next(60, codes);
    for (bool flow : {false, true}) {
      ClearErrorLog();
      script = Read(block, flow);
      script->VersionCache = round % 2 ? 4 : 6;
      tree.reset(Exp::New());
      try {
        DecodeActSrc(script.get(), tree.get());
        ++decoded;
      } catch (const MyException&) {
        // A No to a question ends the decode; the scripted answer is Yes.
        ADD_FAILURE() << "round " << round;
      }
    }
  }
  EXPECT_EQ(decoded, 3000);
}

}  // namespace
}  // namespace quintra::test

namespace quintra::test {
namespace {

using Decoding = DecodeTest;

// The sequence that drops the rest of an enumeration is no loop inside a
// for-in; anywhere else it is a do-while.
TEST_F(Decoding, EnumerationCleanupInsideAForInOnly) {
  auto cleanup = [](Asm& a) { a.Label("Q").Null().Op(kActEquals2).Op(kActNot).If("Q"); };
  Asm inside;
  Named("ForIn").Emit(inside, cleanup, "1");
  inside.End();
  Decode(inside);
  std::vector<std::string> got;
  StructureOf(tree.get(), got);
  EXPECT_EQ(got, std::vector<std::string>{"If:750"});
  Asm outside;
  cleanup(outside);
  outside.End();
  Decode(outside);
  got.clear();
  StructureOf(tree.get(), got);
  EXPECT_EQ(got, (std::vector<std::string>{"If:700", "If:710"}));
}

// A continue that ends an if at the top of a for body is taken for an else
// part: the loop stays a while loop. A break in its place stays a break.
TEST_F(Decoding, ContinueEndingAnIfInAForBody) {
  for (bool isBreak : {false, true}) {
    SCOPED_TRACE(isBreak);
    Asm a;
    a.SetVar("i", 0).Label("H").GetVar("i").I(10).Op(kActLess2).Op(kActNot).If("L");
    a.GetVar("c").Op(kActNot).If("K").Jump(isBreak ? "L" : "C").Label("K").SetVar("y", 1);
    a.Label("C").S("i").GetVar("i").Op(kActIncrement).Op(kActSetVariable).Jump("H").Label("L").End();
    Decode(a);
    std::vector<std::string> got;
    StructureOf(tree.get(), got);
    if (isBreak)
      EXPECT_EQ(got, (std::vector<std::string>{"If:740", "If:720", "Jump:801"}));
    else
      EXPECT_EQ(got, (std::vector<std::string>{"If:740", "If:730"}));
  }
}

}  // namespace
}  // namespace quintra::test

namespace quintra::test {
namespace {

using Decoding = DecodeTest;

TEST_F(Decoding, CallArgumentsFirstArgumentFirst) {
  // f(a, 2): pushed last argument first, then the count and the name.
  Asm a;
  a.I(2).GetVar("a").I(2).S("f").Op(kActCallFunction).Op(kActPop).End();
  Decode(a);
  EXPECT_EQ(DumpExp(tree->Sub(tree->SubCount())),
            "Pop\n  CallFunc k2\n    Push \"f\"\n    GetVariable\n      Push \"a\"\n    Push 2\n");
  // o.m(1)
  Asm b;
  b.I(1).I(1).GetVar("o").S("m").Op(kActCallMethod).Op(kActPop).End();
  Decode(b);
  EXPECT_EQ(DumpExp(tree->Sub(tree->SubCount())),
            "Pop\n  CallMethod k1\n    Push \"m\"\n    GetVariable\n      Push \"o\"\n    Push 1\n");
  // A numeric name over a computed value: the count was never pushed.
  Asm c;
  c.GetVar("a").I(1).Op(kActCallFunction).Op(kActPop).End();
  Decode(c);
  EXPECT_EQ(DumpExp(tree->Sub(tree->SubCount())), "Pop\n  CallFunc k1\n    Push 1\n    GetVariable\n      Push \"a\"\n");
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(Decoding, ArrayAndObjectLiterals) {
  Asm a;
  a.I(3).I(2).I(2).Op(kActInitArray).S("k").S("v").I(1).Op(kActInitObject).Op(kActPop).Op(kActPop).End();
  Decode(a);
  EXPECT_EQ(DumpExp(tree->Sub(3)), "Pop\n  InitObject k1\n    Push \"v\"\n    Push \"k\"\n");
  EXPECT_EQ(DumpExp(tree->Sub(4)), "Pop\n  InitArray k2\n    Push 2\n    Push 3\n");
}

TEST_F(Decoding, StartDragWithAndWithoutConstraint) {
  Asm a;
  a.I(0).I(1).S("t").Op(kActStartDrag);
  a.I(4).I(3).I(2).I(1).I(1).I(0).S("u").Op(kActStartDrag).End();
  Decode(a);
  EXPECT_EQ(tree->Sub(1)->Kind, 0);
  EXPECT_EQ(tree->Sub(1)->SubCount(), 2);
  EXPECT_EQ(tree->Sub(2)->Kind, 1);
  EXPECT_EQ(DumpExp(tree->Sub(2)),
            "StartDrag k1\n  Push \"u\"\n  Push 0\n  Push 1\n  Push 2\n  Push 3\n  Push 4\n");
  EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
}  // namespace quintra::test
