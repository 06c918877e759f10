// The printed text is the program the bytes run: a value computed once is
// printed once, a loop reads as a loop, and a break stays a break.
#include "decompiler/program_text.h"

namespace quintra::test {
namespace {

using Case = ScriptCase;

class ProgramText : public ScriptTextTest {};

const std::vector<uint8_t> kTrue = {5, 1};

ScriptAsm& Pool(ScriptAsm& a, std::initializer_list<std::string> strings) {
  std::vector<uint8_t> body = Code::Word(static_cast<int32_t>(strings.size()));
  for (const std::string& s : strings) Code::Append(body, Code::Str(s));
  return a.Act(kActConstantPool, body);
}


// A value duplicated and then stored: the later use is the assignment, never
// a second evaluation of what the store changed or of what has effects.
TEST_F(ProgramText, AStoredDuplicateIsComputedOnce) {
  const std::vector<Case> cases = {
      {"PreIncrementReturned",
       [](ScriptAsm& a) {
         a.Var("i").Op(kActIncrement).Op(kActPushDuplicate).Str("i").Op(kActStackSwap).Op(kActSetVariable);
         a.Op(kActReturn);
       },
       {"    return (++i);"}},
      {"CallStoredTwice",
       [](ScriptAsm& a) {
         a.Str("a").Int(0).Str("f").Op(kActCallFunction).Op(kActPushDuplicate).Str("b").Op(kActStackSwap);
         a.Op(kActSetVariable).Op(kActSetVariable);
       },
       {"    a = (b = f());"}},
      {"StoreChangesWhatTheValueReads",
       [](ScriptAsm& a) {
         a.Str("a").Var("b").Int(2).Op(kActAdd2).Op(kActPushDuplicate).Str("b").Op(kActStackSwap);
         a.Op(kActSetVariable).Op(kActSetVariable);
       },
       {"    a = (b = b + 2);"}},
      {"MemberTakesAPreIncrement",
       [](ScriptAsm& a) {
         a.Var("this").Str("order").Var("counter").Op(kActIncrement).Op(kActPushDuplicate).Str("counter");
         a.Op(kActStackSwap).Op(kActSetVariable).Op(kActSetMember);
       },
       {"    this.order = ++counter;"}},
      {"AssignmentLeftOnTheStack",
       [](ScriptAsm& a) {
         a.Var("i").Op(kActIncrement).Op(kActPushDuplicate).Str("i").Op(kActStackSwap).Op(kActSetVariable);
       },
       {"    (++i);// not popped"}},
      // Copies that read the same either way keep printing as they did.
      {"ConstantStoredTwice",
       [](ScriptAsm& a) {
         a.Str("a").Int(5).Op(kActPushDuplicate).Str("b").Op(kActStackSwap).Op(kActSetVariable);
         a.Op(kActSetVariable);
       },
       {"    b = 5;", "    a = 5;"}},
      {"OtherVariableStoredTwice",
       [](ScriptAsm& a) {
         a.Str("a").Var("c").Op(kActPushDuplicate).Str("b").Op(kActStackSwap).Op(kActSetVariable);
         a.Op(kActSetVariable);
       },
       {"    b = c;", "    a = c;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ScriptAsm a;
    c.Build(a);
    EXPECT_EQ(Print(a), c.Expected);
  }
}

// A register's value printed again where it is read must read what the
// bytes read: a value with effects, or one whose reads may have changed by
// then, or one that more than one store may have left, is printed as the
// register's name, set where the value was stored.
TEST_F(ProgramText, ARegisterReadAgainIsItsValueOnlyWhereThatReadsTheSame) {
  const std::vector<Case> cases = {
      {"CallReadTwice",
       [](ScriptAsm& a) {
         a.Int(0).Str("f").Op(kActCallFunction).StoreRegister(1).Op(kActPop);
         a.Register(1).Op(kActTrace).Register(1).Op(kActTrace);
       },
       {"    register1 = f();", "    trace (register1);", "    trace (register1);"}},
      {"VariableChangedBeforeTheRead",
       [](ScriptAsm& a) {
         a.Var("x").StoreRegister(1).Op(kActPop).Str("x").Int(5).Op(kActSetVariable);
         a.Register(1).Op(kActTrace);
       },
       {"    register1 = x;", "    x = 5;", "    trace (register1);"}},
      {"PostIncrementThroughARegister",
       [](ScriptAsm& a) {
         a.Var("i").StoreRegister(0).Op(kActPop).Str("i").Register(0).Op(kActIncrement).Op(kActSetVariable);
         a.Register(0).Op(kActTrace);
       },
       {"    register0 = i;", "    i = (Number (register0)+1);", "    trace (register0);"}},
      {"SetInBothArms",
       [](ScriptAsm& a) {
         a.Var("c").If("E").Int(1).StoreRegister(1).Op(kActPop).Jump("J");
         a.Label("E").Int(2).StoreRegister(1).Op(kActPop);
         a.Label("J").Register(1).Op(kActTrace);
       },
       {"    if (not c) {", "        register1 = 1;", "    } else {", "        register1 = 2;", "     }",
        "    trace (register1);"}},
      {"SetInALoopReadAfterIt",
       [](ScriptAsm& a) {
         a.Label("H").Var("i").Int(3).Op(kActLess2).Op(kActNot).If("E");
         a.Var("i").StoreRegister(1).Op(kActPop).Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable).Jump("H");
         a.Label("E").Register(1).Op(kActTrace);
       },
       {"    while (i < 3) {", "        register1 = i;", "        i++;", "    }", "    trace (register1);"}},
      {"CountingDownInALoopClosedByAJump",
       [](ScriptAsm& a) {
         a.Int(3).StoreRegister(1).Op(kActPop);
         a.Label("H").Register(1).Int(0).Op(kActGreater).Op(kActNot).If("E");
         a.Register(1).Op(kActTrace).Register(1).Int(1).Op(kActSubtract).StoreRegister(1).Op(kActPop).Jump("H");
         a.Label("E");
       },
       {"    register1 = 3;", "    while (register1 > 0) {", "        trace (register1);",
        "        register1 = register1 - 1;", "    }"}},
      // A function body has no registers of its own: it shares the
      // timeline's, when it is called.
      {"StoredInAFunctionBodyNeverCalled",
       [](ScriptAsm& a) {
         a.Int(7).StoreRegister(1).Op(kActPop).DefineFunction("g", {}, "G").Int(1).StoreRegister(1).Op(kActPop);
         a.Label("G").Register(1).Op(kActTrace);
       },
       {"    register1 = 7;", "    g = function () {", "        register1 = 1;", "    };", "    trace (register1);"}},
      {"ReadInAFunctionBody",
       [](ScriptAsm& a) {
         a.Int(7).StoreRegister(1).Op(kActPop).DefineFunction("g", {}, "G").Register(1).Op(kActTrace);
         a.Label("G").Int(0).Str("g").Op(kActCallFunction).Op(kActPop);
       },
       {"    register1 = 7;", "    g = function () {", "        trace (register1);", "    };", "    g();"}},
      // A store at a loop's head is part of the loop's test, on every pass.
      {"PostDecrementTestedAtTheHead",
       [](ScriptAsm& a) {
         a.Int(2).StoreRegister(1).Op(kActPop);
         a.Label("H").Register(1).Register(1).Op(kActDecrement).StoreRegister(1).Op(kActPop).Op(kActNot).If("E");
         a.Register(1).Op(kActTrace).Jump("H").Label("E");
       },
       {"    register1 = 2;", "    while (true) {", "        value4 = register1;", "        register1 = (register1-1);",
        "        if (not value4) {", "            break;", "        }", "        trace (register1);", "    }"}},
      {"StoredAtTheHeadAndReadAfterTheLoop",
       [](ScriptAsm& a) {
         a.Str("i").Int(0).Op(kActSetVariable);
         a.Label("H").Var("i").Int(2).Op(kActMultiply).StoreRegister(1).Op(kActPop);
         a.Register(1).Int(4).Op(kActLess2).Op(kActNot).If("E");
         a.Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable).Jump("H");
         a.Label("E").Register(1).Op(kActTrace);
       },
       {"    i = 0;", "    while (register1 = i * 2, register1 < 4) {", "        i++;", "    }", "    trace (register1);"}},
      // Values that read the same again keep printing where they are read.
      {"VariableReadWithNothingChangedBetween",
       [](ScriptAsm& a) {
         a.Var("x").StoreRegister(1).Op(kActPop).Register(1).Op(kActTrace).Register(1).Op(kActTrace);
       },
       {"    x;", "    trace (x);", "    trace (x);"}},
      {"ConstantReadAfterAChange",
       [](ScriptAsm& a) {
         a.Int(4).StoreRegister(1).Op(kActPop).Str("x").Int(5).Op(kActSetVariable).Register(1).Op(kActTrace);
       },
       {"    4;", "    x = 5;", "    trace (4);"}},
      {"CallStoredThroughAnAssignment",
       [](ScriptAsm& a) {
         a.Str("a").Str("b").Int(0).Str("f").Op(kActCallFunction).StoreRegister(0).Op(kActSetVariable);
         a.Register(0).Op(kActSetVariable);
       },
       {"    a = (b = f());"}},
  };
  ExpectAll(cases);
}

// A constant reads the pool in effect where it runs: a function's own pool
// holds for the rest of its body only, whether the function is called or not.
TEST_F(ProgramText, AConstantReadsThePoolWhereItRuns) {
  ScriptAsm a;
  Pool(a, {"x", "y"});
  a.DefineFunction("g", {}, "G");
  Pool(a, {"q"});
  a.Push({{8, 0}}).Op(kActTrace).Label("G");
  a.Push({{8, 0}}).Op(kActTrace).Push({{8, 1}}).Op(kActTrace);
  EXPECT_EQ(Print(a), (Text{"    function g () {", "        trace (\"q\");", "    }", "    trace (\"x\");",
                            "    trace (\"y\");"}));
}

// A constant reads the pool that runs before it on every path: a pool in a
// branch holds only where the branch leads (an If whose test is a constant
// goes one way), and where paths with other pools join, the string they all
// give, else the pool every path ran.
TEST_F(ProgramText, AConstantReadsThePoolOfThePathsThatReachIt) {
  const std::vector<Case> cases = {
      {"SkippedBranch",
       [](ScriptAsm& a) {
         Pool(a, {"x"}).Push({kTrue}).If("L");
         Pool(a, {"q"}).Label("L").Push({{8, 0}}).Op(kActTrace);
       },
       {"    if (false) {", "    }", "    trace (\"x\");"}},
      {"BranchAlwaysRun",
       [](ScriptAsm& a) {
         Pool(a, {"x"}).Push({{5, 0}}).If("L");
         Pool(a, {"q"}).Label("L").Push({{8, 0}}).Op(kActTrace);
       },
       {"    if (true) {", "    }", "    trace (\"q\");"}},
      {"BranchThatLeavesByAJump",
       [](ScriptAsm& a) {
         Pool(a, {"x"}).Var("c").If("L");
         Pool(a, {"q"}).Push({{8, 0}}).Op(kActTrace).Jump("E");
         a.Label("L").Push({{8, 0}}).Op(kActTrace).Label("E");
       },
       {"    if (not c) {", "        trace (\"q\");", "    } else {", "        trace (\"x\");", "     }"}},
      {"SameStringOnEveryPath",
       [](ScriptAsm& a) {
         Pool(a, {"s"}).Var("c").If("L");
         Pool(a, {"t"}).Jump("M");
         Pool(a.Label("L"), {"t"}).Label("M").Push({{8, 0}}).Op(kActTrace);
       },
       {"    if (not c) {", "    } else {", "     }", "    trace (\"t\");"}},
      // Pools that run in order keep their constants as they were.
      {"LoopAfterAPool",
       [](ScriptAsm& a) {
         Pool(a, {"x"}).Label("H").Push({{8, 0}}).Op(kActTrace).Var("c").If("H");
         Pool(a, {"y"}).Push({{8, 0}}).Op(kActTrace);
       },
       {"    do {", "        trace (\"x\");", "    } while  (c);", "    trace (\"y\");"}},
  };
  ExpectAll(cases);
}

// A function statement is defined before anything of its scope runs. One
// that the bytes define later, or inside a branch, is an assignment where it
// stands (a local one inside a function).
TEST_F(ProgramText, AFunctionDefinedLaterIsAssignedWhereItStands) {
  const std::vector<Case> cases = {
      {"DefinedAfterACall",
       [](ScriptAsm& a) {
         a.Int(5).Int(1).Str("h").Op(kActCallFunction).Op(kActTrace);
         a.DefineFunction("h", {"x"}, "F").Var("x").Op(kActReturn).Label("F");
         a.Int(6).Int(1).Str("h").Op(kActCallFunction).Op(kActTrace);
       },
       {"    trace (h(5));", "    h = function (x) {", "        return (x);", "    };", "    trace (h(6));"}},
      {"DefinedTwice",
       [](ScriptAsm& a) {
         a.DefineFunction("h", {}, "F").Int(1).Op(kActReturn).Label("F");
         a.Int(0).Str("h").Op(kActCallFunction).Op(kActTrace);
         a.DefineFunction("h", {}, "G").Int(2).Op(kActReturn).Label("G");
         a.Int(0).Str("h").Op(kActCallFunction).Op(kActTrace);
       },
       {"    function h () {", "        return (1);", "    }", "    trace (h());", "    h = function () {",
        "        return (2);", "    };", "    trace (h());"}},
      {"DefinedInABranch",
       [](ScriptAsm& a) {
         a.Var("c").If("E").DefineFunction("h", {}, "F").Int(1).Op(kActReturn).Label("F");
         a.Label("E").Int(0).Str("h").Op(kActCallFunction).Op(kActTrace);
       },
       {"    if (not c) {", "        h = function () {", "            return (1);", "        };", "    }",
        "    trace (h());"}},
      {"DefinedLaterInsideAFunction",
       [](ScriptAsm& a) {
         a.DefineFunction("g", {}, "G").Int(1).Op(kActTrace);
         a.DefineFunction("h", {}, "F").Int(1).Op(kActReturn).Label("F").Label("G");
       },
       {"    function g () {", "        trace (1);", "        var h = function () {", "            return (1);",
        "        };", "    }"}},
      // Definitions that come first keep their form, two in a row too.
      {"DefinedFirst",
       [](ScriptAsm& a) {
         a.DefineFunction("g", {}, "G").Label("G").DefineFunction("h", {}, "F").Label("F");
         a.Int(0).Str("h").Op(kActCallFunction).Op(kActTrace);
       },
       {"    function g () {", "    }", "    function h () {", "    }", "    trace (h());"}},
  };
  ExpectAll(cases);
}

// A variable's or member's value read before a store to it, and used after
// the store, is the value read: it is kept under a name set before the store.
TEST_F(ProgramText, AValueReadBeforeAStoreIsTheOldValue) {
  const std::vector<Case> cases = {
      {"DuplicatedThenStored",
       [](ScriptAsm& a) {
         a.Var("x").Op(kActPushDuplicate).Str("x").Int(7).Op(kActSetVariable).Op(kActTrace).Op(kActTrace);
       },
       {"    value2 = x;", "    x = 7;", "    trace (value2);", "    trace (value2);"}},
      {"ReadThenStored",
       [](ScriptAsm& a) { a.Var("i").Str("i").Int(5).Op(kActSetVariable).Op(kActTrace); },
       {"    value2 = i;", "    i = 5;", "    trace (value2);"}},
      {"MemberDuplicatedThenStored",
       [](ScriptAsm& a) {
         a.Var("o").Str("x").Op(kActGetMember).Op(kActPushDuplicate);
         a.Var("o").Str("x").Int(7).Op(kActSetMember).Op(kActTrace).Op(kActTrace);
       },
       {"    value4 = o.x;", "    o.x = 7;", "    trace (value4);", "    trace (value4);"}},
      {"MemberReadThenStored",
       [](ScriptAsm& a) {
         a.Var("o").Str("x").Op(kActGetMember).Var("o").Str("x").Int(7).Op(kActSetMember).Op(kActTrace);
       },
       {"    value4 = o.x;", "    o.x = 7;", "    trace (value4);"}},
      // A step of the variable read keeps its form.
      {"PostIncrement",
       [](ScriptAsm& a) { a.Var("i").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable).Op(kActTrace); },
       {"    trace (i++);"}},
      {"MemberPostIncrement",
       [](ScriptAsm& a) {
         a.Var("o").Str("x").Op(kActGetMember).Var("o").Str("x");
         a.Var("o").Str("x").Op(kActGetMember).Op(kActIncrement).Op(kActSetMember).Op(kActTrace);
       },
       {"    trace (o.x++);"}},
      {"MemberOfAnotherObjectStepped",
       [](ScriptAsm& a) {
         a.Var("a").Str("x").Op(kActGetMember).Var("b").Str("x");
         a.Var("a").Str("x").Op(kActGetMember).Op(kActIncrement).Op(kActSetMember).Op(kActTrace);
       },
       {"    value4 = a.x;", "    b.x = (Number (a.x)+1);", "    trace (value4);"}},
      {"MemberOfAnotherObjectSteppedAlone",
       [](ScriptAsm& a) { a.Var("b").Str("x").Var("a").Str("x").Op(kActGetMember).Op(kActIncrement).Op(kActSetMember); },
       {"    b.x = (Number (a.x)+1);"}},
  };
  ExpectAll(cases);
}

// A value the bytes use later than they compute it prints at its use only
// where that is the same program: it has no effects and nothing run between
// can change what it reads. Elsewhere it is named where it is computed.
TEST_F(ProgramText, AValueUsedLaterIsNamedWhereMovingItChangesTheProgram) {
  const std::vector<Case> cases = {
      {"CallDuplicatedAndTracedTwice",
       [](ScriptAsm& a) { a.Int(0).Str("f").Op(kActCallFunction).Op(kActPushDuplicate).Op(kActTrace).Op(kActTrace); },
       {"    value3 = f();", "    trace (value3);", "    trace (value3);"}},
      {"CallDuplicatedAndAdded",
       [](ScriptAsm& a) {
         a.Str("x").Int(0).Str("f").Op(kActCallFunction).Op(kActPushDuplicate).Op(kActAdd2).Op(kActSetVariable);
       },
       {"    value4 = f();", "    x = value4 + value4;"}},
      {"EqualsCasesOnACallKeptByPushDuplicate",
       [](ScriptAsm& a) {
         a.Int(2).Int(1).Str("f").Op(kActCallFunction);
         a.Op(kActPushDuplicate).Int(1).Op(kActEquals2).If("A");
         a.Op(kActPushDuplicate).Int(2).Op(kActEquals2).If("B").Op(kActPop).Jump("E");
         a.Label("A").Op(kActPop).Str("one").Op(kActTrace).Jump("E");
         a.Label("B").Op(kActPop).Str("two").Op(kActTrace);
         a.Label("E");
       },
       {"    value4 = f(2);", "    switch (true) {", "        case value4 == 1 : ", "            trace (\"one\");",
        "            break;", "        case value4 == 2 : ", "            trace (\"two\");", "    }"}},
      {"EqualsCasesOnAVariableKeptByPushDuplicate",
       [](ScriptAsm& a) {
         a.Var("x").Op(kActPushDuplicate).Int(1).Op(kActEquals2).If("A");
         a.Op(kActPushDuplicate).Int(2).Op(kActEquals2).If("B").Op(kActPop).Jump("E");
         a.Label("A").Op(kActPop).Str("one").Op(kActTrace).Jump("E");
         a.Label("B").Op(kActPop).Str("two").Op(kActTrace);
         a.Label("E");
       },
       {"    switch (true) {", "        case x == 1 : ", "            trace (\"one\");", "            break;",
        "        case x == 2 : ", "            trace (\"two\");", "    }"}},
      {"RootMemberStepped",
       [](ScriptAsm& a) {
         a.Var("_root").Str("n").Var("_root").Str("n").Op(kActGetMember).Int(0).Str("g").Op(kActCallFunction);
         a.Op(kActAdd2).Op(kActSetMember);
       },
       {"    _root.n = _root.n + g();"}},
      {"ReadLeftOnTheStackAcrossACall",
       [](ScriptAsm& a) { a.Var("x").Int(0).Str("g").Op(kActCallFunction).Op(kActPop).Op(kActTrace); },
       {"    value2 = x;", "    g();", "    trace (value2);"}},
      {"ReadLeftOnTheStackAcrossAnIf",
       [](ScriptAsm& a) {
         a.Var("x").Var("c").Op(kActNot).If("S").Str("x").Int(2).Op(kActSetVariable);
         a.Label("S").Op(kActTrace);
       },
       {"    value2 = x;", "    if (c) {", "        x = 2;", "    }", "    trace (value2);"}},
      {"ReadLeftOnTheStackAcrossALoop",
       [](ScriptAsm& a) {
         a.Var("x").Label("H").Var("x").Int(3).Op(kActLess2).Op(kActNot).If("E");
         a.Str("x").Var("x").Op(kActIncrement).Op(kActSetVariable).Jump("H");
         a.Label("E").Op(kActTrace);
       },
       {"    value2 = x;", "    while (x < 3) {", "        x++;", "    }", "    trace (value2);"}},
      {"CallLeftOnTheStackAcrossATellTarget",
       [](ScriptAsm& a) {
         a.Int(0).Str("f").Op(kActCallFunction).SetTarget("t").Op(kActPlay).SetTarget("").Op(kActTrace);
       },
       {"    value3 = f();", "    tellTarget (\"t\") {", "        play();", "    };", "    trace (value3);"}},
      {"ExpressionReadingTheNameWritten",
       [](ScriptAsm& a) { a.Str("s").Var("x").Op(kActAdd2).Str("x").Int(0).Op(kActSetVariable).Op(kActTrace); },
       {"    value4 = \"s\" + x;", "    x = 0;", "    trace (value4);"}},
      {"MemberOfAnObjectReplaced",
       [](ScriptAsm& a) {
         a.Var("o").Str("m").Op(kActGetMember).Str("o").Str("m").Int(0).Int(1).Op(kActInitObject);
         a.Op(kActSetVariable).Op(kActTrace);
       },
       {"    value4 = o.m;", "    o = {m:0};", "    trace (value4);"}},
      {"MemberWrittenThroughWith",
       [](ScriptAsm& a) {
         a.Var("o").Str("m").Op(kActGetMember).Var("o").With("W").Str("m").Int(0).Op(kActSetVariable);
         a.Label("W").Op(kActTrace);
       },
       {"    value4 = o.m;", "    with (o) {", "        m = 0;", "    }", "    trace (value4);"}},
      {"RegisterReadAcrossAStoreToIt",
       [](ScriptAsm& a) {
         a.Int(0).Str("f").Op(kActCallFunction).StoreRegister(2).Op(kActPop);
         a.Register(2).Var("j").StoreRegister(2).Op(kActPop).Op(kActTrace);
       },
       {"    register2 = f();", "    value6 = register2;", "    j;", "    trace (value6);"}},
      {"CallDuplicatedStoredThenTracedAfterARead",
       [](ScriptAsm& a) {
         a.Int(0).Str("f").Op(kActCallFunction).Op(kActPushDuplicate).Var("o").Op(kActStackSwap).Str("q");
         a.Op(kActStackSwap).Op(kActSetMember).Var("o").Str("q").Op(kActGetMember).Op(kActTrace).Op(kActTrace);
       },
       {"    value3 = f();", "    o.q = value3;", "    trace (o.q);", "    trace (value3);"}},
      {"SwitchOnACallKeptInRegister0",
       [](ScriptAsm& a) {
         a.Int(0).Str("f").Op(kActCallFunction).StoreRegister(0).Op(kActPop);
         a.Register(0).Int(1).Op(kActStrictEquals).If("A").Register(0).Int(2).Op(kActStrictEquals).If("B").Jump("E");
         a.Label("A").Str("one").Op(kActTrace).Jump("E");
         a.Label("B").Str("two").Op(kActTrace).Label("E");
       },
       {"    register0 = f();", "    switch (register0) {", "        case 1 : ", "            trace (\"one\");", "            break;",
        "        case 2 : ", "            trace (\"two\");", "    }"}},
      // Moving is sound: the text stays as it was.
      {"CallsAddedInOrder",
       [](ScriptAsm& a) {
         a.Int(0).Str("f").Op(kActCallFunction).Int(0).Str("g").Op(kActCallFunction).Op(kActAdd2).Op(kActTrace);
       },
       {"    trace (f() + g());"}},
      {"ReadLeftAcrossATrace",
       [](ScriptAsm& a) { a.Var("x").Str("a").Op(kActTrace).Op(kActTrace); },
       {"    trace (\"a\");", "    trace (x);"}},
      {"OrOfCalls",
       [](ScriptAsm& a) {
         a.Int(0).Str("f").Op(kActCallFunction).Op(kActPushDuplicate).If("T").Op(kActPop);
         a.Int(0).Str("g").Op(kActCallFunction).Label("T").Op(kActTrace);
       },
       {"    trace (f() || (g()));"}},
  };
  ExpectAll(cases);
}

// A loop that only a Jump back closes reads as a loop, with its breaks and
// continues.
TEST_F(ProgramText, ALoopClosedByAJumpIsALoop) {
  const std::vector<Case> cases = {
      {"BreakInside",
       [](ScriptAsm& a) {
         a.Label("H").Var("i").Op(kActTrace).Var("c").Op(kActNot).If("K").Jump("L");
         a.Label("K").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable).Jump("H");
         a.Label("L").Str("done").Op(kActTrace);
       },
       {"    while (true) {", "        trace (i);", "        if (c) {", "            break;", "        }",
        "        i++;", "    }", "    trace (\"done\");"}},
      {"ContinueInside",
       [](ScriptAsm& a) {
         a.Label("H").Var("x").Op(kActTrace).Var("c").Op(kActNot).If("K").Jump("H");
         a.Label("K").Var("y").Op(kActTrace).Jump("H");
       },
       {"    while (true) {", "        trace (x);", "        if (c) {", "            continue;", "        }",
        "        trace (y);", "    }"}},
      {"EnteredPastItsIncrement",
       [](ScriptAsm& a) {
         a.Str("i").Int(0).Op(kActSetVariable).Jump("B");
         a.Label("A").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable);
         a.Label("B").Var("i").Op(kActTrace).Jump("A");
       },
       {"    i = 0;", "    for ( ; ; i++) {", "        trace (i);", "    }"}},
      // Skipped actions that are no expressions run at the end of the body.
      {"EnteredPastAnIf",
       [](ScriptAsm& a) {
         a.Jump("B").Label("A").Var("c").Op(kActNot).If("B").Str("x").Int(1).Op(kActSetVariable);
         a.Label("B").Var("i").Op(kActTrace).Jump("A");
       },
       {"    while (true) {", "        trace (i);", "        if (c) {", "            x = 1;", "        }", "    }"}},
      // An End on the way back ends the script: no loop.
      {"EndInside",
       [](ScriptAsm& a) {
         a.Jump("B").Label("A").Var("x").Op(kActTrace).Op(kActEnd);
         a.Label("B").Str("x").Int(1).Op(kActSetVariable).Jump("A");
       },
       {"    // branch @6", "    trace (x);", "    x = 1;", "    // branch @2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ScriptAsm a;
    c.Build(a);
    EXPECT_EQ(Print(a), c.Expected);
  }
}

// A Jump out of a loop that stands just before an If's target is the loop's
// break, not the closing Jump of an if/else.
TEST_F(ProgramText, ABreakBeforeAnIfTargetStaysABreak) {
  ScriptAsm a;
  a.Label("H").Var("i").Op(kActTrace).Var("i").Int(2).Op(kActGreater).Op(kActNot).If("K").Jump("L");
  a.Label("K").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable).Push({kTrue}).If("H");
  a.Label("L").Str("done").Op(kActTrace);
  EXPECT_EQ(Print(a), (Text{"    do {", "        trace (i);", "        if (i > 2) {", "            break;", "        }",
                            "        i++;", "    } while  (true);", "    trace (\"done\");"}));
}

}  // namespace
}  // namespace quintra::test
