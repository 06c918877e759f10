// Switches and loops as compilers lay them out print as the program the bytes
// run: where a switch ends, which Jumps leave it and which continue the loop
// around it, loops tested at the bottom, and for..in over any name.
#include <initializer_list>
#include <string>
#include <vector>

#include "decompiler/decompile.h"
#include "actions/action_test_util.h"
#include "decompiler/script_asm.h"

namespace quintra::test {
namespace {

using Text = std::vector<std::string>;

class ProgramStructure : public ActionTest {
 public:
  Text Print(ScriptAsm& a) {
    ObjPtr<ActScript> script = Read(a.End().Bytes(), false);
    StringListOutput out;
    DecompileTo(script.get(), &out, {.version = 6});
    return out.Lines;
  }
};

struct Case {
  const char* Name;
  void (*Build)(ScriptAsm&);
  Text Expected;
};

void Check(ProgramStructure& t, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ScriptAsm a;
    c.Build(a);
    Text got = t.Print(a);
    std::string all;
    for (const std::string& line : got) all += line + "\n";
    EXPECT_EQ(got, c.Expected) << all;
  }
}

void Tr(ScriptAsm& a, const char* s) { a.Str(s).Op(kActTrace); }

// The subject kept in register 0 and tested against each value, as Flash's
// own compiler lays a switch out.
void CaseTest(ScriptAsm& a, int32_t value, const std::string& label) {
  a.Register(0).Int(value).Op(kActStrictEquals).If(label);
}

// How a switch on x keeps its subject for the tests: in register 0, on the
// stack (duplicated for each test and dropped where each part starts), or
// not at all (each test reads x and compares with ==).
enum class Subject { Register, Kept, Loose };

// The case tests against `values`, each leading to C<value>.
void CaseTests(ScriptAsm& a, Subject subject, std::initializer_list<int32_t> values) {
  if (subject == Subject::Kept) a.Var("x");
  for (int32_t value : values) {
    const std::string label = "C" + std::to_string(value);
    if (subject == Subject::Register && value == *values.begin())
      a.Var("x").StoreRegister(0).Int(value).Op(kActStrictEquals).If(label);
    else if (subject == Subject::Register)
      CaseTest(a, value, label);
    else if (subject == Subject::Kept)
      a.Op(kActPushDuplicate).Int(value).Op(kActStrictEquals).If(label);
    else
      a.Var("x").Int(value).Op(kActEquals2).If(label);
  }
  if (subject == Subject::Kept) a.Op(kActPop);
}

// A case's part up to its break: where it starts, the kept subject dropped.
void CasePart(ScriptAsm& a, const std::string& label, Subject subject, const char* text) {
  a.Label(label);
  if (subject == Subject::Kept) a.Op(kActPop);
  Tr(a, text);
}

// The tests against `values`, then case 0: trace("zero"); break; case 1:
// trace("one"); break; default: trace("def"); with breaks to E.
void TwoCasesThenDefault(ScriptAsm& a, Subject subject, std::initializer_list<int32_t> values) {
  CaseTests(a, subject, values);
  a.Jump("D");
  CasePart(a, "C0", subject, "zero");
  a.Jump("E");
  CasePart(a, "C1", subject, "one");
  a.Jump("E").Label("D");
  Tr(a, "def");
}

// switch (x) { case 0: trace("zero"); default: trace("def"); case 1:
// trace("one"); } where no part breaks.
void NoBreaks(ScriptAsm& a) {
  CaseTests(a, Subject::Register, {0, 1});
  a.Jump("D");
  CasePart(a, "C0", Subject::Register, "zero");
  a.Label("D");
  Tr(a, "def");
  CasePart(a, "C1", Subject::Register, "one");
}

// switch (true) { case y == 1: trace("y1"); break; case y == 2: up to the
// part of its last case, which runs on to its end, E.
void OuterSwitchTests(ScriptAsm& a) {
  a.Var("y").Int(1).Op(kActEquals2).If("O1");
  a.Var("y").Int(2).Op(kActEquals2).If("O2");
  a.Jump("E").Label("O1");
  Tr(a, "y1");
  a.Jump("E").Label("O2");
}

// for (i = 0; i < 4; i++) { switch (i) { case 0: trace("zero"); break;
// case 1: continue; default: trace("def"); } trace("after" + i); } with or
// without its default.
void ForAroundSwitch(ScriptAsm& a, bool withDefault) {
  a.Str("i").Int(0).Op(kActSetVariable);
  a.Label("H").Var("i").Int(4).Op(kActLess2).Op(kActNot).If("L");
  a.Var("i").StoreRegister(0).Int(0).Op(kActStrictEquals).If("C0");
  CaseTest(a, 1, "C1");
  a.Jump(withDefault ? "D" : "E");
  a.Label("C0");
  Tr(a, "zero");
  a.Jump("E");
  a.Label("C1").Jump("INC");
  if (withDefault) {
    a.Label("D");
    Tr(a, "def");
  }
  a.Label("E").Str("after").Var("i").Op(kActAdd2).Op(kActTrace);
  a.Label("INC").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable).Jump("H");
  a.Label("L");
}

// A switch ends where its breaks lead: a Jump to the loop's continue target
// is a continue, whatever lies farther; a default may stand anywhere.
TEST_F(ProgramStructure, ASwitchEndsWhereItsBreaksLead) {
  const Text forLoop = {"    i = 0;", "    for ( ; i < 4 ; i++) {", "        switch (i) {", "            case 0 : ",
                        "                trace (\"zero\");", "                break;", "            case 1 : ",
                        "                continue;", "            default : ", "                trace (\"def\");", "",
                        "        }", "        trace (\"after\" + i);", "    }"};
  Check(*this,
        {
            {"ContinueInAFor", [](ScriptAsm& a) { ForAroundSwitch(a, true); }, forLoop},
            {"ContinueInAForWithoutDefault", [](ScriptAsm& a) { ForAroundSwitch(a, false); },
             {"    i = 0;", "    for ( ; i < 4 ; i++) {", "        switch (i) {", "            case 0 : ",
              "                trace (\"zero\");", "                break;", "            case 1 : ",
              "                continue;", "        }", "        trace (\"after\" + i);", "    }"}},
            {"ContinueInAForIn",
             [](ScriptAsm& a) {
               a.Var("o").Op(kActEnumerate2);
               a.Label("H").StoreRegister(0).Push({{2}}).Op(kActEquals2).If("L");
               a.Push({PStr("k"), {4, 0}}).Op(kActSetVariable);
               a.Var("k").StoreRegister(1).Str("a").Op(kActStrictEquals).If("C0");
               a.Register(1).Str("b").Op(kActStrictEquals).If("C1");
               a.Jump("D");
               a.Label("C0");
               Tr(a, "zero");
               a.Jump("E");
               a.Label("C1").Jump("H");
               a.Label("D");
               Tr(a, "def");
               a.Label("E").Var("k").Op(kActTrace).Jump("H");
               a.Label("L");
             },
             {"    for (k in o) {", "        switch (k) {", "            case \"a\" : ", "                trace (\"zero\");",
              "                break;", "            case \"b\" : ", "                continue;", "            default : ",
              "                trace (\"def\");", "", "        }", "        trace (k);", "    }"}},
            // A Jump from a case to the exit of the loop around has no form:
            // `break` there would leave only the switch.
            {"ALeapOutOfTheLoopAround",
             [](ScriptAsm& a) {
               a.Label("H").Var("x").Op(kActNot).If("L");
               a.Var("s").StoreRegister(0).Int(1).Op(kActStrictEquals).If("C1");
               CaseTest(a, 2, "C2");
               a.Jump("E").Label("C1");
               Tr(a, "one");
               a.Jump("L").Label("C2");
               Tr(a, "two");
               a.Jump("E").Label("E");
               Tr(a, "after");
               a.Jump("H").Label("L");
             },
             {"    while (x) {", "        switch (s) {", "            case 1 : ", "                trace (\"one\");",
              "                // branch @25", "            case 2 : ", "                trace (\"two\");",
              "                break;", "        }", "        trace (\"after\");", "    }"}},
            // Its breaks lead where the switch around it ends: its default
            // stands last, before that end.
            {"LastInTheLastCaseOfAnother",
             [](ScriptAsm& a) {
               OuterSwitchTests(a);
               TwoCasesThenDefault(a, Subject::Register, {0, 1});
               a.Label("E");
               Tr(a, "end");
             },
             {"    switch (true) {", "        case y == 1 : ", "            trace (\"y1\");", "            break;",
              "        case y == 2 : ", "            switch (x) {", "                case 0 : ",
              "                    trace (\"zero\");", "                    break;", "                case 1 : ",
              "                    trace (\"one\");", "                    break;", "                default : ",
              "                    trace (\"def\");", "", "            }", "    }", "    trace (\"end\");"}},
            // The tests run before any part: a part that stores into the
            // subject's register changes no test.
            {"APartReusesTheSubjectsRegister",
             [](ScriptAsm& a) {
               a.Var("x").StoreRegister(0).Int(0).Op(kActStrictEquals).If("C0");
               CaseTest(a, 1, "C1");
               a.Jump("E");
               a.Label("C0").Var("o").Op(kActEnumerate2);
               a.Label("H").StoreRegister(0).Push({{2}}).Op(kActEquals2).If("L");
               a.Push({PStr("k"), {4, 0}}).Op(kActSetVariable);
               a.Var("k").Op(kActTrace).Jump("H");
               a.Label("L").Jump("E");
               a.Label("C1");
               Tr(a, "one");
               a.Label("E");
             },
             {"    switch (x) {", "        case 0 : ", "            for (k in o) {", "                trace (k);",
              "            }", "            break;", "        case 1 : ", "            trace (\"one\");", "    }"}},
            {"OneCaseAndADefault",
             [](ScriptAsm& a) {
               a.Var("x").StoreRegister(0).Int(1).Op(kActStrictEquals).If("C1");
               a.Jump("D");
               a.Label("C1");
               Tr(a, "one");
               a.Jump("E");
               a.Label("D");
               Tr(a, "other");
               a.Label("E");
             },
             {"    switch (x) {", "        case 1 : ", "            trace (\"one\");", "            break;",
              "        default : ", "            trace (\"other\");", "", "    }"}},
            {"DefaultBetweenCases",
             [](ScriptAsm& a) {
               a.Var("x").StoreRegister(0).Int(1).Op(kActStrictEquals).If("C1");
               CaseTest(a, 2, "C2");
               a.Jump("D");
               a.Label("C1");
               Tr(a, "one");
               a.Jump("E");
               a.Label("D");
               Tr(a, "def");
               a.Label("C2");
               Tr(a, "two");
               a.Jump("E");
               a.Label("E");
             },
             {"    switch (x) {", "        case 1 : ", "            trace (\"one\");", "            break;",
              "        default : ", "            trace (\"def\");", "        case 2 : ", "            trace (\"two\");",
              "            break;", "    }"}},
        });
}

// A loop tested at its bottom that a Jump enters at its test runs the test
// first: a while loop. Entered further up, what runs before the test each
// time stands in the loop's test.
TEST_F(ProgramStructure, ALoopEnteredAtItsTestIsAWhile) {
  Check(*this,
        {
            {"AtItsTest",
             [](ScriptAsm& a) {
               a.Jump("T");
               a.Label("B").Var("i").Op(kActTrace).Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable);
               a.Label("T").Var("i").Int(3).Op(kActLess2).If("B");
               Tr(a, "done");
             },
             {"    while (i < 3) {", "        trace (i);", "        i++;", "    }", "    trace (\"done\");"}},
            {"WithAContinueAndABreak",
             [](ScriptAsm& a) {
               a.Jump("T");
               a.Label("B").Var("c").Op(kActNot).If("K").Jump("T");
               a.Label("K").Var("d").Op(kActNot).If("N").Jump("X");
               a.Label("N").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable);
               a.Label("T").Var("i").Int(3).Op(kActLess2).If("B");
               a.Label("X");
               Tr(a, "done");
             },
             {"    while (i < 3) {", "        if (c) {", "        } else {", "            if (d) {", "                break;",
              "            }", "            i++;", "         }", "    }", "    trace (\"done\");"}},
            // A Jump to the loop's test that ends an if is its continue, not
            // the Jump past an else, where the if's part leads past it.
            {"AContinueLastInAnIf",
             [](ScriptAsm& a) {
               a.Jump("T");
               a.Label("B").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable);
               a.Var("b").Op(kActNot).If("N");
               a.Var("c").Op(kActNot).If("K");
               Tr(a, "c");
               a.Jump("N");
               a.Label("K").Jump("T");
               a.Label("N");
               Tr(a, "after");
               a.Label("T").Var("i").Int(3).Op(kActLess2).If("B");
               Tr(a, "end");
             },
             {"    while (i < 3) {", "        i++;", "        if (b) {", "            if (c) {",
              "                trace (\"c\");", "            } else {", "                continue;", "             }",
              "        }", "        trace (\"after\");", "    }", "    trace (\"end\");"}},
            {"InItsMiddle",
             [](ScriptAsm& a) {
               a.Jump("M");
               a.Label("B").Var("i").Op(kActTrace);
               a.Label("M").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable);
               a.Var("i").Int(3).Op(kActLess2).If("B");
               Tr(a, "done");
             },
             {"    while (i++ , i < 3) {", "        trace (i);", "    }", "    trace (\"done\");"}},
        });
}

// Other compilers keep the subject on the stack for each test and drop it
// where each part starts: the subject is evaluated once.
TEST_F(ProgramStructure, ASwitchEvaluatesItsSubjectOnce) {
  Check(*this,
        {
            {"DuplicatedSubject",
             [](ScriptAsm& a) {
               a.Int(1).Int(1).Str("f").Op(kActCallFunction);
               a.Op(kActPushDuplicate).Int(1).Op(kActStrictEquals).If("C1");
               a.Op(kActPushDuplicate).Int(2).Op(kActStrictEquals).If("C2");
               a.Jump("D");
               a.Label("C1").Op(kActPop);
               Tr(a, "one");
               a.Jump("E");
               a.Label("C2").Op(kActPop);
               Tr(a, "two");
               a.Jump("E");
               a.Label("D").Op(kActPop);
               Tr(a, "def");
               a.Label("E");
             },
             {"    switch (f(1)) {", "        case 1 : ", "            trace (\"one\");", "            break;",
              "        case 2 : ", "            trace (\"two\");", "            break;", "        default : ",
              "            trace (\"def\");", "", "    }"}},
            // What a part does to the subject's variable is no use of the subject.
            {"SubjectVariableSetInAPart",
             [](ScriptAsm& a) {
               a.Var("x");
               a.Op(kActPushDuplicate).Int(1).Op(kActStrictEquals).If("C1");
               a.Op(kActPushDuplicate).Int(2).Op(kActStrictEquals).If("C2");
               a.Jump("D");
               a.Label("C1").Op(kActPop).Str("x").Int(0).Op(kActSetVariable);
               a.Jump("E");
               a.Label("C2").Op(kActPop);
               Tr(a, "two");
               a.Jump("E");
               a.Label("D").Op(kActPop);
               a.Label("E");
             },
             {"    switch (x) {", "        case 1 : ", "            x = 0;", "            break;", "        case 2 : ",
              "            trace (\"two\");", "            break;", "        default : ", "", "    }"}},
            // The tests may drop the subject before the Jump to the default.
            {"DefaultReachedAfterAPop",
             [](ScriptAsm& a) {
               a.Var("x");
               a.Op(kActPushDuplicate).Int(1).Op(kActStrictEquals).If("C1");
               a.Op(kActPushDuplicate).Int(2).Op(kActStrictEquals).If("C2");
               a.Op(kActPop).Jump("D");
               a.Label("C1").Op(kActPop);
               a.Var("o").Op(kActEnumerate2);
               a.Label("H").StoreRegister(0).Push({{2}}).Op(kActEquals2).If("L");
               a.Push({PStr("k"), {4, 0}}).Op(kActSetVariable);
               a.Var("k").Op(kActTrace).Jump("H");
               a.Label("L").Jump("E");
               a.Label("C2").Op(kActPop);
               Tr(a, "two");
               a.Jump("E");
               a.Label("D");
               Tr(a, "def");
               a.Label("E");
             },
             {"    switch (x) {", "        case 1 : ", "            for (k in o) {", "                trace (k);",
              "            }", "            break;", "        case 2 : ", "            trace (\"two\");", "            break;",
              "        default : ", "            trace (\"def\");", "", "    }"}},
        });
}

// switch (x) { default: trace("def"); [break;] case 1: trace("one"); break;
// case 2: trace("two"); } trace("end");
void DefaultFirst(ScriptAsm& a, Subject subject, bool defaultBreaks) {
  CaseTests(a, subject, {1, 2});
  a.Jump("D").Label("D");
  Tr(a, "def");
  if (defaultBreaks) a.Jump("E");
  CasePart(a, "C1", subject, "one");
  a.Jump("E");
  CasePart(a, "C2", subject, "two");
  a.Label("E");
  Tr(a, "end");
}

// switch (x) { case 0: trace("zero"); break; case 1: trace("one"); break;
// default: trace("def"); break; case 2: trace("two"); } trace("end");
void DefaultAfterTwoCases(ScriptAsm& a, Subject subject) {
  TwoCasesThenDefault(a, subject, {0, 1, 2});
  a.Jump("E");
  CasePart(a, "C2", subject, "two");
  a.Label("E");
  Tr(a, "end");
}

// Cases after a default that other cases precede keep their tests.
TEST_F(ProgramStructure, CasesAfterADefaultKeepTheirTests) {
  Text strict = {"    switch (x) {", "        case 0 : ", "            trace (\"zero\");", "            break;",
                 "        case 1 : ", "            trace (\"one\");", "            break;", "        default : ",
                 "            trace (\"def\");", "            break;", "        case 2 : ", "            trace (\"two\");",
                 "    }", "    trace (\"end\");"};
  Check(*this,
        {
            {"Register", [](ScriptAsm& a) { DefaultAfterTwoCases(a, Subject::Register); }, strict},
            {"KeptSubject", [](ScriptAsm& a) { DefaultAfterTwoCases(a, Subject::Kept); }, strict},
            {"LooseTests", [](ScriptAsm& a) { DefaultAfterTwoCases(a, Subject::Loose); },
             {"    switch (true) {", "        case x == 0 : ", "            trace (\"zero\");", "            break;",
              "        case x == 1 : ", "            trace (\"one\");", "            break;", "        default : ",
              "            trace (\"def\");", "            break;", "        case x == 2 : ",
              "            trace (\"two\");", "    }", "    trace (\"end\");"}},
            // No part breaks: the last one runs to the end.
            {"NoBreaks", [](ScriptAsm& a) { NoBreaks(a); },
             {"    switch (x) {", "        case 0 : ", "            trace (\"zero\");", "        default : ",
              "            trace (\"def\");", "        case 1 : ", "            trace (\"one\");", "    }"}},
            // There the end of the loop around it.
            {"NoBreaksInADoWhile",
             [](ScriptAsm& a) {
               a.Label("H").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable);
               NoBreaks(a);
               a.Var("i").Int(3).Op(kActLess2).If("H");
               Tr(a, "end");
             },
             {"    do {", "        i++;", "        switch (x) {", "            case 0 : ", "                trace (\"zero\");",
              "            default : ", "                trace (\"def\");", "            case 1 : ",
              "                trace (\"one\");", "        }", "    } while  (i < 3);", "    trace (\"end\");"}},
            {"NoBreaksLastInAForIn",
             [](ScriptAsm& a) {
               a.Var("o").Op(kActEnumerate2);
               a.Label("H").StoreRegister(0).Push({{2}}).Op(kActEquals2).If("L");
               a.Push({PStr("k"), {4, 0}}).Op(kActSetVariable);
               NoBreaks(a);
               a.Label("DH").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable);
               a.Var("i").Int(3).Op(kActLess2).If("DH");
               a.Jump("H").Label("L");
               Tr(a, "end");
             },
             {"    for (k in o) {", "        switch (x) {", "            case 0 : ", "                trace (\"zero\");",
              "            default : ", "                trace (\"def\");", "            case 1 : ",
              "                trace (\"one\");", "                do {", "                    i++;",
              "                } while  (i < 3);", "        }", "    }", "    trace (\"end\");"}},
            // A switch inside the default breaks to the next case's start.
            {"ASwitchInTheDefault",
             [](ScriptAsm& a) {
               TwoCasesThenDefault(a, Subject::Register, {0, 1, 2});
               a.Var("y").Int(1).Op(kActEquals2).If("Y1");
               a.Var("y").Int(2).Op(kActEquals2).If("Y2");
               a.Jump("C2").Label("Y1");
               Tr(a, "y1");
               a.Jump("C2").Label("Y2");
               Tr(a, "y2");
               a.Jump("C2");
               CasePart(a, "C2", Subject::Register, "two");
               a.Label("E");
               Tr(a, "end");
             },
             {"    switch (x) {", "        case 0 : ", "            trace (\"zero\");", "            break;", "        case 1 : ",
              "            trace (\"one\");", "            break;", "        default : ", "            trace (\"def\");",
              "            switch (true) {", "                case y == 1 : ", "                    trace (\"y1\");",
              "                    break;", "                case y == 2 : ", "                    trace (\"y2\");",
              "                    break;", "            }", "        case 2 : ", "            trace (\"two\");", "    }", "    trace (\"end\");"}},
            // Its breaks lead where the switch around it ends.
            {"LastCaseOfAnotherSwitch",
             [](ScriptAsm& a) {
               OuterSwitchTests(a);
               DefaultAfterTwoCases(a, Subject::Kept);
             },
             {"    switch (true) {", "        case y == 1 : ", "            trace (\"y1\");", "            break;",
              "        case y == 2 : ", "            switch (x) {", "                case 0 : ",
              "                    trace (\"zero\");", "                    break;", "                case 1 : ",
              "                    trace (\"one\");", "                    break;", "                default : ",
              "                    trace (\"def\");", "                    break;", "                case 2 : ",
              "                    trace (\"two\");", "            }", "    }", "    trace (\"end\");"}},
        });
}

// A default that stands first in the source comes right after the tests: the
// Jump past the tests leads to the next action. It runs when no case matches,
// then breaks or runs on into the first case.
TEST_F(ProgramStructure, ADefaultFirstRunsWhenNoCaseMatches) {
  const Text breaks = {"    switch (x) {", "        default : ", "            trace (\"def\");", "            break;",
                       "        case 1 : ", "            trace (\"one\");", "            break;", "        case 2 : ",
                       "            trace (\"two\");", "    }", "    trace (\"end\");"};
  Check(*this,
        {
            {"WithItsBreak", [](ScriptAsm& a) { DefaultFirst(a, Subject::Register, true); }, breaks},
            {"KeptSubject", [](ScriptAsm& a) { DefaultFirst(a, Subject::Kept, true); }, breaks},
            // With one case the default's part cannot stand in an if/else:
            // it breaks from within.
            {"OneCase",
             [](ScriptAsm& a) {
               CaseTests(a, Subject::Kept, {1});
               a.Jump("D").Label("D");
               Tr(a, "def");
               a.Var("c").Op(kActNot).If("K").Jump("E").Label("K");
               Tr(a, "more");
               a.Jump("E");
               CasePart(a, "C1", Subject::Kept, "one");
               a.Label("E");
               Tr(a, "end");
             },
             {"    switch (x) {", "        default : ", "            trace (\"def\");", "            if (c) {",
              "                break;", "            }", "            trace (\"more\");", "            break;",
              "        case 1 : ", "            trace (\"one\");", "    }", "    trace (\"end\");"}},
            {"NoBreaks",
             [](ScriptAsm& a) {
               CaseTests(a, Subject::Register, {1, 2});
               a.Jump("D").Label("D");
               Tr(a, "def");
               CasePart(a, "C1", Subject::Register, "one");
               CasePart(a, "C2", Subject::Register, "two");
             },
             {"    switch (x) {", "        default : ", "            trace (\"def\");", "        case 1 : ",
              "            trace (\"one\");", "        case 2 : ", "            trace (\"two\");", "    }"}},
            // A continue before it leads past it: the loop's increment is no part.
            {"NoBreaksLastInAFor",
             [](ScriptAsm& a) {
               a.Str("i").Int(0).Op(kActSetVariable);
               a.Label("H").Var("i").Int(2).Op(kActLess2).Op(kActNot).If("L");
               a.Var("b").Op(kActNot).If("K");
               a.Var("c").Op(kActNot).If("M");
               Tr(a, "c");
               a.Jump("INC").Label("M");
               Tr(a, "more");
               a.Label("K");
               CaseTests(a, Subject::Register, {1, 2});
               a.Jump("D").Label("D");
               Tr(a, "def");
               CasePart(a, "C1", Subject::Register, "one");
               CasePart(a, "C2", Subject::Register, "two");
               a.Label("INC").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable).Jump("H");
               a.Label("L");
               Tr(a, "end");
             },
             {"    i = 0;", "    for ( ; i < 2 ; i++) {", "        if (b) {", "            if (c) {",
              "                trace (\"c\");", "                continue;", "            }", "            trace (\"more\");",
              "        }",
              "        switch (x) {", "            default : ", "                trace (\"def\");", "            case 1 : ",
              "                trace (\"one\");", "            case 2 : ", "                trace (\"two\");", "        }",
              "    }", "    trace (\"end\");"}},
            {"RunningOnIntoTheFirstCase", [](ScriptAsm& a) { DefaultFirst(a, Subject::Register, false); },
             {"    switch (x) {", "        default : ", "            trace (\"def\");", "        case 1 : ",
              "            trace (\"one\");", "            break;", "        case 2 : ", "            trace (\"two\");",
              "    }", "    trace (\"end\");"}},
        });
}

// Case tests that are no strict comparison of one subject are the cases of a
// switch on true: each runs as the bytes test it.
TEST_F(ProgramStructure, LooseCaseTestsAreASwitchOnTrue) {
  Check(*this,
        {
            {"EqualsTests",
             [](ScriptAsm& a) {
               a.Var("x").Str("a").Op(kActEquals2).If("C1");
               a.Var("x").Str("b").Op(kActEquals2).If("C2");
               a.Jump("D");
               a.Label("C1");
               Tr(a, "one");
               a.Jump("E");
               a.Label("C2");
               Tr(a, "two");
               a.Jump("E");
               a.Label("D");
               Tr(a, "def");
               a.Label("E");
             },
             {"    switch (true) {", "        case x == \"a\" : ", "            trace (\"one\");", "            break;",
              "        case x == \"b\" : ", "            trace (\"two\");", "            break;", "        default : ",
              "            trace (\"def\");", "", "    }"}},
            // One test whose part leaves the loop around it is an if/else.
            {"OneTestLeavingALoop",
             [](ScriptAsm& a) {
               a.Label("H").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable);
               a.Var("i").Int(3).Op(kActEquals2).If("T");
               Tr(a, "other");
               a.Jump("X").Label("T");
               Tr(a, "three");
               a.Jump("L").Label("X").Var("i").Int(2).Op(kActLess2).If("H");
               a.Label("L");
               Tr(a, "end");
             },
             {"    do {", "        i++;", "        if (i != 3) {", "            trace (\"other\");", "        } else {",
              "            trace (\"three\");", "            break;", "         }", "    } while  (i < 2);",
              "    trace (\"end\");"}},
        });
}

// A for..in loop whose variable is a member or a computed name keeps its loop.
TEST_F(ProgramStructure, AForInSetsAnyName) {
  Check(*this,
        {
            {"Member",
             [](ScriptAsm& a) {
               a.Var("o").Op(kActEnumerate2);
               a.Label("H").StoreRegister(0).Push({{2}}).Op(kActEquals2).If("L");
               a.Var("q").Str("cur").Register(0).Op(kActSetMember);
               a.Var("q").Str("cur").Op(kActGetMember).Op(kActTrace).Jump("H");
               a.Label("L");
             },
             {"    for (q.cur in o) {", "        trace (q.cur);", "    }"}},
            {"ComputedName",
             [](ScriptAsm& a) {
               a.Var("o").Op(kActEnumerate2);
               a.Label("H").StoreRegister(0).Push({{2}}).Op(kActEquals2).If("L");
               a.Str("k").Var("n").Op(kActAdd2).Register(0).Op(kActSetVariable);
               Tr(a, "x");
               a.Jump("H");
               a.Label("L");
             },
             {"    for (eval (\"k\" + n) in o) {", "        trace (\"x\");", "    }"}},
            {"NameAndValuePushedApart",
             [](ScriptAsm& a) {
               a.Var("o").Op(kActEnumerate2);
               a.Label("H").StoreRegister(0).Push({{2}}).Op(kActEquals2).If("L");
               a.Str("k").Register(0).Op(kActSetVariable);
               a.Var("k").Op(kActTrace).Jump("H");
               a.Label("L");
             },
             {"    for (k in o) {", "        trace (k);", "    }"}},
        });
}

// An else-if chain is flat however long: its links are no nesting, and the
// branches of its last links still nest what they hold.
TEST_F(ProgramStructure, AnElseIfChainLongerThanTheNestingLimitStaysFlat) {
  constexpr int kBranches = 700;
  ScriptAsm a;
  for (int i = 0; i < kBranches; ++i) {
    const std::string next = "N" + std::to_string(i);
    a.Var("x").Int(i).Op(kActEquals2).Op(kActNot).If(next);
    if (i == kBranches - 1) a.Var("y").Op(kActNot).If("Y").Int(i).Op(kActTrace).Label("Y");
    a.Int(i).Op(kActTrace).Jump("End").Label(next);
  }
  Tr(a, "none");
  a.Label("End");
  const Text lines = Print(a);
  ASSERT_EQ(lines.size(), 2u * kBranches + 6);
  EXPECT_EQ(lines[0], "    if (x == 0) {");
  EXPECT_EQ(lines[2 * kBranches - 2], "    } else if (x == " + std::to_string(kBranches - 1) + ") {");
  EXPECT_EQ(lines[2 * kBranches - 1], "        if (y) {");
  EXPECT_EQ(lines[2 * kBranches + 3], "    } else {");
  EXPECT_EQ(lines[2 * kBranches + 4], "        trace (\"none\");");
  EXPECT_EQ(lines[2 * kBranches + 5], "     }");
}

// A Jump forward inside a loop makes a for only where the statements from
// its target on read as expressions: nothing else stands in the third clause.
TEST_F(ProgramStructure, AForsThirdClauseHoldsExpressionsOnly) {
  Check(*this,
        {
            {"IfAfterAJumpsTarget",
             [](ScriptAsm& a) {
               a.Str("i").Int(0).Op(kActSetVariable);
               a.Label("H").Var("i").Int(1).Op(kActLess2).Op(kActNot).If("L");
               a.Var("d").Op(kActNot).If("E0");
               a.Var("c").Op(kActNot).If("E1").Jump("K");
               a.Label("E1");
               Tr(a, "d");
               a.Label("E0");
               Tr(a, "e");
               a.Label("K").Var("k").Op(kActNot).If("N");
               Tr(a, "k");
               a.Label("N").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable).Jump("H");
               a.Label("L");
             },
             // The Jump into the body has no form in ActionScript.
             {"    i = 0;", "    while (i < 1) {", "        if (d) {", "            if (c) {", "                // branch @23",
              "            }", "            trace (\"d\");", "        }", "        trace (\"e\");", "        if (k) {",
              "            trace (\"k\");", "        }", "        i++;", "    }"}},
        });
}

// A break that an If skips, last in an if whose end is the If's target too.
TEST_F(ProgramStructure, AConditionalBreakLastInAnIf) {
  Check(*this,
        {
            {"InALoop",
             [](ScriptAsm& a) {
               a.Label("H").Var("i").Int(3).Op(kActLess2).Op(kActNot).If("L");
               a.Var("c").Int(2).Op(kActEquals2).Op(kActNot).If("T");
               Tr(a, "x");
               a.Var("c").Int(2).Op(kActLess2).Op(kActNot).If("T").Jump("L");
               a.Label("T").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable).Jump("H");
               a.Label("L");
             },
             {"    while (i < 3) {", "        if (c == 2) {", "            trace (\"x\");", "            if (c < 2) {",
              "                break;", "            }", "        }", "        i++;", "    }"}},
            {"InACase",
             [](ScriptAsm& a) {
               a.Var("x").StoreRegister(0).Int(0).Op(kActStrictEquals).If("C0");
               CaseTest(a, 1, "C1");
               a.Jump("E");
               a.Label("C0").Var("c").Int(2).Op(kActEquals2).Op(kActNot).If("T");
               Tr(a, "x");
               a.Var("c").Int(2).Op(kActLess2).Op(kActNot).If("T").Jump("E");
               a.Label("T");
               Tr(a, "t");
               a.Jump("E");
               a.Label("C1");
               Tr(a, "one");
               a.Label("E");
             },
             {"    switch (x) {", "        case 0 : ", "            if (c == 2) {", "                trace (\"x\");",
              "                if (c < 2) {", "                    break;", "                }", "            }",
              "            trace (\"t\");", "            break;", "        case 1 : ", "            trace (\"one\");", "    }"}},
        });
}

// A loop tested at its bottom by an If that leaves it and a Jump back to its
// head, with a continue or a do-while sharing that head before the If: the
// Jump closes the loop and the If is its break.
TEST_F(ProgramStructure, ALoopLeftByAnIfAtItsBottom) {
  Check(*this,
        {
            {"ContinueInALoopClosedByIfAndJump",
             [](ScriptAsm& a) {
               a.Label("H").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable);
               a.Var("i").Int(2).Op(kActEquals2).Op(kActNot).If("K").Jump("H");
               a.Label("K").Var("i").Op(kActTrace);
               a.Var("i").Int(5).Op(kActLess2).Op(kActNot).If("L").Jump("H");
               a.Label("L");
               Tr(a, "done");
             },
             {"    while (true) {", "        i++;", "        if (i == 2) {", "            continue;", "        }",
              "        trace (i);", "        if (i >= 5) {", "            break;", "        }", "    }",
              "    trace (\"done\");"}},
            {"DoWhileSharingItsHead",
             [](ScriptAsm& a) {
               a.Label("H").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable);
               a.Var("i").Int(3).Op(kActLess2).If("H");
               a.Var("i").Int(9).Op(kActLess2).Op(kActNot).If("L");
               a.Str("j").Var("j").Op(kActIncrement).Op(kActSetVariable).Jump("H");
               a.Label("L");
               Tr(a, "done");
             },
             {"    while (true) {", "        do {", "            i++;", "        } while  (i < 3);", "        if (i >= 9) {",
              "            break;", "        }", "        j++;", "    }", "    trace (\"done\");"}},
            {"StatementsBeforeTheIf",
             [](ScriptAsm& a) {
               a.Label("H").Str("i").Var("i").Op(kActIncrement).Op(kActSetVariable);
               a.Var("c").Op(kActNot).If("K");
               Tr(a, "c");
               a.Label("K").Var("i").Int(5).Op(kActLess2).Op(kActNot).If("L").Jump("H");
               a.Label("L");
               Tr(a, "done");
             },
             {"    while (true) {", "        i++;", "        if (c) {", "            trace (\"c\");", "        }",
              "        if (i >= 5) {", "            break;", "        }", "    }", "    trace (\"done\");"}},
        });
}

// An if/else last in the part of an if/else whose other part is empty: its
// Jump leads where the Jump past that empty part leads, one action on.
TEST_F(ProgramStructure, AnElseEndingWhereTheOuterElseEnds) {
  Check(*this, {
                   {"EmptyOuterElse",
                    [](ScriptAsm& a) {
                      a.Var("a").Op(kActNot).If("E");
                      a.Var("b").Op(kActNot).If("K");
                      Tr(a, "b");
                      a.Jump("E").Label("K");
                      Tr(a, "not b");
                      a.Jump("E").Label("E");
                      Tr(a, "end");
                    },
                    {"    if (a) {", "        if (b) {", "            trace (\"b\");", "        } else {",
                     "            trace (\"not b\");", "         }", "    } else {", "     }", "    trace (\"end\");"}},
                   // Not so where the If leads past the range: a trial over the
                   // tests of a switch sees a case's If and its break beyond them.
                   {"ABreakInACaseThatRunsOn",
                    [](ScriptAsm& a) {
                      CaseTests(a, Subject::Register, {0, 1, 2});
                      a.Jump("E");
                      CasePart(a, "C0", Subject::Register, "zero");
                      a.Var("c").Int(1).Op(kActEquals2).Op(kActNot).If("C1").Jump("E");
                      CasePart(a, "C1", Subject::Register, "one");
                      a.Jump("E");
                      CasePart(a, "C2", Subject::Register, "two");
                      a.Label("E");
                      Tr(a, "end");
                    },
                    {"    switch (x) {", "        case 0 : ", "            trace (\"zero\");", "            if (c == 1) {",
                     "                break;", "            }", "        case 1 : ", "            trace (\"one\");",
                     "            break;", "        case 2 : ", "            trace (\"two\");", "    }",
                     "    trace (\"end\");"}},
               });
}

}  // namespace
}  // namespace quintra::test
