// Printed forms that read back as the program the bytes run: a function
// literal anywhere in an expression, names no identifier can spell, numbers
// the text must not round, keys an object literal cannot hold, and loops
// and blocks that branches enter or leave in the middle.
#include <cstring>

#include "decompiler/program_text.h"

namespace quintra::test {
namespace {

using Case = ScriptCase;

class ProgramForms : public ScriptTextTest {};

// A function literal's body: its statements, each on its own line.
void Body(ScriptAsm& a) {
  a.Str("a").Op(kActTrace).Str("y").Int(1).Op(kActSetVariable).Int(1).Op(kActReturn);
}

// A function literal's body is a list of statements wherever the literal
// stands, in a conditional as in &&.
TEST_F(ProgramForms, AFunctionLiteralInsideAnExpressionKeepsItsStatements) {
  const std::vector<Case> cases = {
      {"Conditional",
       [](ScriptAsm& a) {
         a.Str("x").Var("c").If("T").Int(2).Jump("E");
         a.Label("T").DefineFunction("", {}, "F");
         Body(a);
         a.Label("F").Label("E").Op(kActSetVariable);
       },
       {"    x = c ? (function  () {", "            trace (\"a\");", "            y = 1;", "            return (1);",
        "        }) : 2;"}},
      {"And",
       [](ScriptAsm& a) {
         a.Str("x").Var("c").Op(kActPushDuplicate).Op(kActNot).If("E").Op(kActPop);
         a.DefineFunction("", {}, "F");
         Body(a);
         a.Label("F").Label("E").Op(kActSetVariable);
       },
       {"    x = c && (function  () {", "            trace (\"a\");", "            y = 1;", "            return (1);",
        "        });"}},
  };
  ExpectAll(cases);
}

// A name that starts with a digit reads as a number: it is read through
// eval and set through set, as other names that are no identifiers.
TEST_F(ProgramForms, ANameStartingWithADigitIsNoIdentifier) {
  const std::vector<Case> cases = {
      {"Set", [](ScriptAsm& a) { a.Str("1x").Int(1).Op(kActSetVariable); }, {"    set (\"1x\", 1);"}},
      {"Read", [](ScriptAsm& a) { a.Var("2").Op(kActTrace); }, {"    trace (eval (\"2\"));"}},
      {"Called", [](ScriptAsm& a) { a.Int(0).Str("3f").Op(kActCallFunction).Op(kActTrace); }, {"    trace (eval (\"3f\")());"}},
  };
  ExpectAll(cases);
}

// Not twice gives a boolean: only a test may fold it away.
TEST_F(ProgramForms, ADoubleNotIsABooleanWhereItsValueIsUsed) {
  const std::vector<Case> cases = {
      {"Assigned", [](ScriptAsm& a) { a.Str("x").Var("a").Op(kActNot).Op(kActNot).Op(kActSetVariable); }, {"    x = not (not a);"}},
      {"Traced", [](ScriptAsm& a) { a.Var("a").Op(kActNot).Op(kActNot).Op(kActNot).Op(kActTrace); }, {"    trace (not (not (not a)));"}},
      {"Tested",
       [](ScriptAsm& a) {
         a.Var("a").Op(kActNot).Op(kActNot).Op(kActNot).If("E").Str("t").Op(kActTrace).Label("E");
       },
       {"    if (a) {", "        trace (\"t\");", "    }"}},
  };
  ExpectAll(cases);
}

// NewMethod without a method's name constructs the object itself.
TEST_F(ProgramForms, NewMethodWithoutANameConstructsTheObject) {
  const std::vector<Case> cases = {
      {"Undefined",
       [](ScriptAsm& a) {
         a.Int(7).Int(1).Int(0).Str("mk").Op(kActCallFunction).Push({{3}}).Op(kActNewMethod).Op(kActTrace);
       },
       {"    trace (new (mk()) (7));"}},
      {"Named",
       [](ScriptAsm& a) {
         a.Int(0).Int(0).Str("mk").Op(kActCallFunction).Str("C").Op(kActNewMethod).Op(kActTrace);
       },
       {"    trace (new mk().C());"}},
  };
  ExpectAll(cases);
}

std::vector<uint8_t> PFloat(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return {1, static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
          static_cast<uint8_t>(bits >> 24)};
}

// A pushed number prints as the very double the player reads: the sign of
// zero, and every digit of a single-precision value.
TEST_F(ProgramForms, ANumberPrintsAsTheDoubleThePlayerReads) {
  const std::vector<Case> cases = {
      {"NegativeZero", [](ScriptAsm& a) { a.Int(1).Push({PDouble(-0.0)}).Op(kActDivide).Op(kActTrace); }, {"    trace (1 / -0);"}},
      {"NegatedNegativeZero",
       [](ScriptAsm& a) { a.Int(0).Push({PDouble(-0.0)}).Op(kActSubtract).Op(kActTrace); },
       {"    trace (-(-0));"}},
      {"SingleTenth",
       [](ScriptAsm& a) { a.Var("x").Push({PFloat(0.1f)}).Op(kActEquals2).Op(kActTrace); },
       {"    trace (x == 0.10000000149011612);"}},
      {"SingleNegativeZero", [](ScriptAsm& a) { a.Push({PFloat(-0.0f)}).Op(kActTrace); }, {"    trace (-0);"}},
      {"SingleWhole", [](ScriptAsm& a) { a.Push({PFloat(2.5f)}).Op(kActTrace); }, {"    trace (2.5);"}},
  };
  ExpectAll(cases);
}

// An object key that is computed is no literal's key: the object is built
// by a function that takes every key and value in the order the bytes
// compute them.
TEST_F(ProgramForms, AComputedObjectKeyIsSetOnTheObject) {
  const std::vector<Case> cases = {
      {"AmongNames",
       [](ScriptAsm& a) {
         a.Str("a").Int(0).Str("f").Op(kActCallFunction).Var("k").Str("b").Op(kActAdd2).Int(2);
         a.Int(2).Op(kActInitObject).Op(kActTrace);
       },
       {"    trace ((function (k1, v1, k2, v2) {", "        var o = {};", "        o[k2] = v2;", "        o[k1] = v1;",
        "        return (o);", "    })(\"a\", f(), k + \"b\", 2));"}},
  };
  ExpectAll(cases);
}

// A Play that a branch leads to runs without the Goto before it: the two
// are one statement only where nothing jumps between them.
TEST_F(ProgramForms, APlayThatABranchReachesStaysAStatement) {
  const std::vector<Case> cases = {
      {"LoopHead",
       [](ScriptAsm& a) {
         a.GotoFrame(4).Label("P").Op(kActPlay).Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable);
         a.Var("i").Op(kActTrace).Var("i").Int(3).Op(kActLess2).If("P");
       },
       {"    gotoAndStop (5);", "    do {", "        play();", "        i++;", "        trace (i);",
        "    } while  (i < 3);"}},
      {"NoTarget", [](ScriptAsm& a) { a.GotoFrame(4).Op(kActPlay); }, {"    gotoAndPlay (5);"}},
  };
  ExpectAll(cases);
}

// A loop that a Jump enters in its middle starts where it is entered.
TEST_F(ProgramForms, ALoopEnteredInItsMiddleStartsThere) {
  const std::vector<Case> cases = {
      {"TestedAtTheBottom",
       [](ScriptAsm& a) {
         a.Jump("M").Label("H").Str("a").Op(kActTrace).Label("M").Str("b").Op(kActTrace).Var("c").If("H");
         a.Str("done").Op(kActTrace);
       },
       {"    while (true) {", "        trace (\"b\");", "        if (not c) {", "            break;", "        }",
        "        trace (\"a\");", "    }", "    trace (\"done\");"}},
      {"ClosedByAJump",
       [](ScriptAsm& a) {
         a.Jump("M").Label("H").Str("a").Op(kActTrace).Label("M").Str("b").Op(kActTrace);
         a.Var("c").Op(kActNot).If("E").Jump("H").Label("E").Str("done").Op(kActTrace);
       },
       {"    while (true) {", "        trace (\"b\");", "        if (not c) {", "            break;", "        }",
        "        trace (\"a\");", "    }", "    trace (\"done\");"}},
  };
  ExpectAll(cases);
}

// An inner loop that leaves straight for the head of the loop around it,
// as the last thing that loop does, breaks out of itself.
TEST_F(ProgramForms, AnInnerLoopLeavingForTheOuterHeadBreaks) {
  const std::vector<Case> cases = {
      {"BreakLeadsToTheHead",
       [](ScriptAsm& a) {
         a.Label("H").Var("i").Op(kActTrace);
         a.Label("H2").Var("c").If("K").Jump("H").Label("K").Var("j").Op(kActTrace).Jump("H2");
         a.Jump("H");
       },
       {"    while (true) {", "        trace (i);", "        while (true) {", "            if (not c) {",
        "                break;", "            }", "            trace (j);", "        }", "    }"}},
      // As a movie holds it, read along its flow: no Jump closes the outer
      // loop, whose head the inner loop's exit leads to.
      {"ExitLeadsToTheHeadOfAWhile",
       [](ScriptAsm& a) {
         a.Label("H").Var("i").Int(3).Op(kActLess2).Op(kActNot).If("E");
         a.Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable);
         a.Label("H2").Var("c").If("K").Jump("H").Label("K").Var("j").Op(kActTrace).Jump("H2");
         a.Label("E").Str("done").Op(kActTrace);
       },
       {"    while (i < 3) {", "        i++;", "        while (true) {", "            if (not c) {",
        "                break;", "            }", "            trace (j);", "        }", "    }", "    trace (\"done\");"}},
      {"BreakLeadsToTheHeadOfAWhile",
       [](ScriptAsm& a) {
         a.Label("H").Var("i").Int(3).Op(kActLess2).Op(kActNot).If("E");
         a.Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable);
         a.Label("H2").Var("c").If("K").Jump("H").Label("K").Var("j").Op(kActTrace).Jump("H2");
         a.Jump("H").Label("E").Str("done").Op(kActTrace);
       },
       {"    while (i < 3) {", "        i++;", "        while (true) {", "            if (not c) {",
        "                break;", "            }", "            trace (j);", "        }", "    }", "    trace (\"done\");"}},
  };
  ExpectAll(cases);
}

// A branch out of an ifFrameLoaded block skips what follows the block too.
TEST_F(ProgramForms, ABranchOutOfIfFrameLoadedSkipsWhatFollowsIt) {
  const std::vector<Case> cases = {
      {"If",
       [](ScriptAsm& a) {
         a.Str("v").Int(1).Op(kActSetVariable).WaitForFrame(0, 5).Var("v").If("OUT").Str("a").Op(kActTrace);
         a.Str("b").Op(kActTrace).Label("OUT").Str("c").Op(kActTrace);
       },
       {"    v = 1;", "    ifFrameLoaded (1) {", "        /* branchIfTrue @12 */v", "        trace (\"a\");", "    }",
        "    trace (\"b\");", "    trace (\"c\");"}},
      // A Jump out of it is left a branch.
      {"Jump",
       [](ScriptAsm& a) {
         a.WaitForFrame(0, 3).Str("a").Op(kActTrace).Jump("OUT");
         a.Str("b").Op(kActTrace).Label("OUT").Str("c").Op(kActTrace);
       },
       {"    ifFrameLoaded (1) {", "        trace (\"a\");", "        // branch @7", "    }", "    trace (\"b\");",
        "    trace (\"c\");"}},
      // An If to the block's end stays an if inside it.
      {"IfToTheEnd",
       [](ScriptAsm& a) {
         a.WaitForFrame(0, 5).Var("v").If("OUT").Str("a").Op(kActTrace);
         a.Label("OUT").Str("c").Op(kActTrace);
       },
       {"    ifFrameLoaded (1) {", "        if (not v) {", "            trace (\"a\");", "        }", "    }",
        "    trace (\"c\");"}},
  };
  ExpectAll(cases);
}

}  // namespace
}  // namespace quintra::test
