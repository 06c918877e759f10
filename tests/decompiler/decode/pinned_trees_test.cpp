// The tree of each construct alone, pinned whole: kinds, marks, operands in
// pop order, duplicates where values were computed, and moved statements.

#include "decompiler/decode/constructs.h"

namespace quintra::test {
namespace {

// Pairs a construct's Name, which must equal a Construct's Name character for character, with the
// exact text Decode must return for that construct emitted alone.
struct Pinned {
  // Also labels the entry in failure messages through SCOPED_TRACE.
  const char* Name;
  // Children sit two spaces under their parent, and operands are listed in pop order. SetVariable
  // shows the value (Push 1) before the name (Push "z"), and Less2 for i < 10 shows Push 10 before
  // GetVariable i. A node marked m910 is printed where its value was computed, then again,
  // unmarked, inside each node that used it.
  const char* Dump;
};

// clang-format off
const Pinned kPinned[] = {
    {"If", R"(block
  GetVariable m910
    Push "c"
  Not m910
    GetVariable
      Push "c"
  If kExpIf
    Not
      GetVariable
        Push "c"
    block
      SetVariable
        Push 1
        Push "z"
)"},
    {"IfElse", R"(block
  GetVariable m910
    Push "c"
  Not m910
    GetVariable
      Push "c"
  If kExpIfElse
    Not
      GetVariable
        Push "c"
    block
      SetVariable
        Push 1
        Push "z"
    block
      SetVariable
        Push 1
        Push "e"
)"},
    {"ElseIf", R"(block
  GetVariable m910
    Push "c"
  Not m910
    GetVariable
      Push "c"
  If kExpIfElse
    Not
      GetVariable
        Push "c"
    block
      SetVariable
        Push 1
        Push "a"
    block
      GetVariable m910
        Push "d"
      Not m910
        GetVariable
          Push "d"
      If kExpIfElse
        Not
          GetVariable
            Push "d"
        block
          SetVariable
            Push 1
            Push "z"
        block
          SetVariable
            Push 1
            Push "e"
)"},
    {"While", R"(block
  GetVariable m910
    Push "c"
  Not m910
    GetVariable
      Push "c"
  If kExpWhile
    Not
      GetVariable
        Push "c"
    block
      SetVariable
        Push 1
        Push "z"
)"},
    {"WhileBreakContinue", R"(block
  GetVariable m910
    Push "c"
  Not m910
    GetVariable
      Push "c"
  If kExpWhile
    Not
      GetVariable
        Push "c"
    block
      SetVariable
        Push 1
        Push "z"
      GetVariable m910
        Push "b"
      Not m910
        GetVariable
          Push "b"
      If kExpIf
        Not
          GetVariable
            Push "b"
        block
          Jump kExpBreak
      GetVariable m910
        Push "d"
      Not m910
        GetVariable
          Push "d"
      If kExpIf
        Not
          GetVariable
            Push "d"
        block
          Jump kExpContinue
      SetVariable
        Push 1
        Push "w"
)"},
    {"DoWhile", R"(block
  If kExpDoHead
  SetVariable
    Push 1
    Push "z"
  GetVariable m910
    Push "d"
  If kExpDoEnd
    GetVariable
      Push "d"
)"},
    {"DoWhileBreakContinue", R"(block
  If kExpDoHead
  SetVariable
    Push 1
    Push "z"
  GetVariable m910
    Push "b"
  Not m910
    GetVariable
      Push "b"
  If kExpIf
    Not
      GetVariable
        Push "b"
    block
      GetVariable m910
        Push "e"
      Not m910
        GetVariable
          Push "e"
      If kExpIf
        Not
          GetVariable
            Push "e"
        block
          Jump kExpBreak
      SetVariable
        Push 1
        Push "w"
  GetVariable m910
    Push "f"
  Not m910
    GetVariable
      Push "f"
  If kExpIf
    Not
      GetVariable
        Push "f"
    block
      GetVariable m910
        Push "g"
      Not m910
        GetVariable
          Push "g"
      If kExpIf
        Not
          GetVariable
            Push "g"
        block
          Jump kExpContinue
      SetVariable
        Push 1
        Push "v"
  SetVariable
    Push 1
    Push "u"
  If kExpDoEnd
    GetVariable
      Push "d"
    GetVariable m910
      Push "d"
)"},
    {"For", R"(block
  SetVariable
    Push 0
    Push "i"
  GetVariable m910
    Push "i"
  Less2 m910
    Push 10
    GetVariable
      Push "i"
  Not m910
    Less2
      Push 10
      GetVariable
        Push "i"
  If kExpFor aux1
    Not
      Less2
        Push 10
        GetVariable
          Push "i"
    block
      SetVariable
        Push 1
        Push "z"
      GetVariable m910
        Push "c"
      Not m910
        GetVariable
          Push "c"
      If kExpIf
        Not
          GetVariable
            Push "c"
        block
          GetVariable m910
            Push "d"
          Not m910
            GetVariable
              Push "d"
          If kExpIf
            Not
              GetVariable
                Push "d"
            block
              SetVariable
                Push 1
                Push "z"
              Jump kExpContinue
          SetVariable
            Push 1
            Push "w"
      SetVariable
        Push 1
        Push "y"
      GetVariable m910
        Push "i"
      Increment m910
        GetVariable
          Push "i"
    SetVariable
      Increment
        GetVariable
          Push "i"
      Push "i"
)"},
    {"ForIn", R"(block
  GetVariable m910
    Push "o"
  EnumerateValue m910
    GetVariable
      Push "o"
  Equals2 m910
    Push null
    EnumerateValue
      GetVariable
        Push "o"
  If kExpForIn
    Equals2
      Push null
      EnumerateValue
        GetVariable
          Push "o"
    block
      SetVariable kExpForInVariable
        EnumerateValue
          GetVariable
            Push "o"
        Push "k"
    block
      SetVariable
        Push 1
        Push "z"
)"},
    {"Switch", R"(block
  GetVariable m910
    Push "s"
  StrictEquals m910
    Push 1
    GetVariable
      Push "s"
  If kExpSwitch
    StrictEquals
      Push 1
      GetVariable
        Push "s"
    block
      SetVariable
        Push 1
        Push "z"
      Jump kExpBreak
    block
      StrictEquals m910
        Push 2
        GetVariable
          Push "s"
      If kExpCase
        StrictEquals
          Push 2
          GetVariable
            Push "s"
    block
      SetVariable
        Push 2
        Push "b"
      Jump kExpBreak
    block
      SetVariable
        Push 3
        Push "d"
)"},
    {"SwitchFallThrough", R"(block
  GetVariable m910
    Push "s"
  StrictEquals m910
    Push 1
    GetVariable
      Push "s"
  If kExpSwitch
    StrictEquals
      Push 1
      GetVariable
        Push "s"
    block
      SetVariable
        Push 1
        Push "z"
    block
      StrictEquals m910
        Push 2
        GetVariable
          Push "s"
      If kExpCase
        StrictEquals
          Push 2
          GetVariable
            Push "s"
    block
      SetVariable
        Push 2
        Push "b"
)"},
    {"With", R"(block
  GetVariable m910
    Push "o"
  With
    GetVariable
      Push "o"
    block
      SetVariable
        Push 1
        Push "z"
)"},
    {"TellTarget", R"(block
  SetTarget kExpTellBegin
  SetVariable
    Push 1
    Push "z"
  SetTarget kExpTellEnd
)"},
    {"Function", R"(block
  DefineFunction 'f1'
    block
      SetVariable
        Push 1
        Push "z"
)"},
    {"FunctionLiteral", R"(block
  DefineFunction m910 ''
    block
      SetVariable
        Push 1
        Push "z"
  SetVariable
    DefineFunction ''
      block
        SetVariable
          Push 1
          Push "z"
    Push "f"
)"},
    {"Conditional", R"(block
  GetVariable m910
    Push "c"
  If kExpConditional m910
    GetVariable
      Push "c"
    block
      Push 2
    block
      Push 1
  SetVariable
    If kExpConditional
      GetVariable
        Push "c"
      block
        Push 2
      block
        Push 1
    Push "x"
)"},
    {"And", R"(block
  GetVariable m910
    Push "a"
  Not m910
    GetVariable
      Push "a"
  If kExpAnd m910
    Not
      GetVariable
        Push "a"
    block
      GetVariable m910
        Push "b"
      GetVariable
        Push "b"
  SetVariable
    If kExpAnd
      Not
        GetVariable
          Push "a"
      block
        GetVariable m910
          Push "b"
        GetVariable
          Push "b"
    Push "x"
)"},
    {"Or", R"(block
  GetVariable m910
    Push "a"
  If kExpOr m910
    GetVariable
      Push "a"
    block
      GetVariable m910
        Push "b"
      GetVariable
        Push "b"
  SetVariable
    If kExpOr
      GetVariable
        Push "a"
      block
        GetVariable m910
          Push "b"
        GetVariable
          Push "b"
    Push "x"
)"},
};
// clang-format on

using PinnedTrees = DecodeTest;

// Emits each construct around a body that sets z to 1, decodes it and compares the whole dump.
// Structure shows in the If kinds. DoWhile's kExpDoHead has no children and its statements follow
// flat until kExpDoEnd holds the condition. For's kExpFor node takes the update SetVariable as a
// third child after the body. Constructs whose dumps hold no "z", such as And, Or and Conditional,
// leave the body unused.
TEST_F(PinnedTrees, EachConstructAlone) {
  // Entries run in array order. A failed ASSERT returns from the whole test body, so the entries
  // after it go unchecked.
  for (const Pinned& p : kPinned) {
    SCOPED_TRACE(p.Name);
    const Construct* c = nullptr;
    // A linear search over every construct. If two share a name, the last one wins; if none
    // matches, c stays null.
    for (const Construct& k : Constructs())
      if (std::string(k.Name) == p.Name) c = &k;
    // An entry that names no construct stops here rather than dereferencing null in Emit.
    ASSERT_NE(c, nullptr);
    // A fresh assembler for each entry keeps one construct's code out of the next entry's dump.
    Asm a;
    // The body callback writes into the Asm it is handed. Each single-construct entry passes "1"
    // as the third argument.
    c->Emit(a, [](Asm& b) { b.SetVar("z", 1); }, "1");
    // Both tests call End after the construct and before Decode.
    a.End();
    // Clearing here makes ErrorCount count only what this entry's Emit and Decode log, not errors
    // left from earlier entries.
    ClearErrorLog();
    EXPECT_EQ(Decode(a), p.Dump);
    // A dump can match and still have logged errors, so both are checked.
    EXPECT_EQ(ErrorCount(), 0);
  }
}

// A few three-level nestings, pinned whole.
struct Pinned3 {
  // The construct emitted first. Middle is emitted inside its body, and Inner inside Middle's
  // body.
  const char* Outer;
  // Fills the Outer construct's body slot.
  const char* Middle;
  // Fills the Middle construct's body slot and is itself given the z = 1 body.
  const char* Inner;
  // Each inner construct takes the place its outer one gives its body. In While/For/Switch the
  // Switch replaces the For's SetVariable z, and the For replaces the While's. The For's other
  // statements (c, d, w, y and the increment) stay where they were when the For stood alone.
  const char* Dump;
};

// clang-format off
const Pinned3 kPinned3[] = {
    {"While", "For", "Switch", R"(block
  GetVariable m910
    Push "c"
  Not m910
    GetVariable
      Push "c"
  If kExpWhile
    Not
      GetVariable
        Push "c"
    block
      SetVariable
        Push 0
        Push "i"
      GetVariable m910
        Push "i"
      Less2 m910
        Push 10
        GetVariable
          Push "i"
      Not m910
        Less2
          Push 10
          GetVariable
            Push "i"
      If kExpFor aux1
        Not
          Less2
            Push 10
            GetVariable
              Push "i"
        block
          GetVariable m910
            Push "s"
          StrictEquals m910
            Push 1
            GetVariable
              Push "s"
          If kExpSwitch
            StrictEquals
              Push 1
              GetVariable
                Push "s"
            block
              SetVariable
                Push 1
                Push "z"
              Jump kExpBreak
            block
              StrictEquals m910
                Push 2
                GetVariable
                  Push "s"
              If kExpCase
                StrictEquals
                  Push 2
                  GetVariable
                    Push "s"
            block
              SetVariable
                Push 2
                Push "b"
              Jump kExpBreak
            block
              SetVariable
                Push 3
                Push "d"
          GetVariable m910
            Push "c"
          Not m910
            GetVariable
              Push "c"
          If kExpIf
            Not
              GetVariable
                Push "c"
            block
              GetVariable m910
                Push "d"
              Not m910
                GetVariable
                  Push "d"
              If kExpIf
                Not
                  GetVariable
                    Push "d"
                block
                  SetVariable
                    Push 1
                    Push "z"
                  Jump kExpContinue
              SetVariable
                Push 1
                Push "w"
          SetVariable
            Push 1
            Push "y"
          GetVariable m910
            Push "i"
          Increment m910
            GetVariable
              Push "i"
        SetVariable
          Increment
            GetVariable
              Push "i"
          Push "i"
)"},
    {"DoWhileBreakContinue", "IfElse", "And", R"(block
  If kExpDoHead
  GetVariable m910
    Push "c"
  Not m910
    GetVariable
      Push "c"
  If kExpIfElse
    Not
      GetVariable
        Push "c"
    block
      GetVariable m910
        Push "a"
      Not m910
        GetVariable
          Push "a"
      If kExpAnd m910
        Not
          GetVariable
            Push "a"
        block
          GetVariable m910
            Push "b"
          GetVariable
            Push "b"
      SetVariable
        If kExpAnd
          Not
            GetVariable
              Push "a"
          block
            GetVariable m910
              Push "b"
            GetVariable
              Push "b"
        Push "x"
    block
      SetVariable
        Push 1
        Push "e"
  GetVariable m910
    Push "b"
  Not m910
    GetVariable
      Push "b"
  If kExpIf
    Not
      GetVariable
        Push "b"
    block
      GetVariable m910
        Push "e"
      Not m910
        GetVariable
          Push "e"
      If kExpIf
        Not
          GetVariable
            Push "e"
        block
          Jump kExpBreak
      SetVariable
        Push 1
        Push "w"
  GetVariable m910
    Push "f"
  Not m910
    GetVariable
      Push "f"
  If kExpIf
    Not
      GetVariable
        Push "f"
    block
      GetVariable m910
        Push "g"
      Not m910
        GetVariable
          Push "g"
      If kExpIf
        Not
          GetVariable
            Push "g"
        block
          Jump kExpContinue
      SetVariable
        Push 1
        Push "v"
  SetVariable
    Push 1
    Push "u"
  If kExpDoEnd
    GetVariable
      Push "d"
    GetVariable m910
      Push "d"
)"},
    {"ForIn", "FunctionLiteral", "Conditional", R"(block
  GetVariable m910
    Push "o"
  EnumerateValue m910
    GetVariable
      Push "o"
  Equals2 m910
    Push null
    EnumerateValue
      GetVariable
        Push "o"
  If kExpForIn
    Equals2
      Push null
      EnumerateValue
        GetVariable
          Push "o"
    block
      SetVariable kExpForInVariable
        EnumerateValue
          GetVariable
            Push "o"
        Push "k"
    block
      DefineFunction m910 ''
        block
          GetVariable m910
            Push "c"
          If kExpConditional m910
            GetVariable
              Push "c"
            block
              Push 2
            block
              Push 1
          SetVariable
            If kExpConditional
              GetVariable
                Push "c"
              block
                Push 2
              block
                Push 1
            Push "x"
      SetVariable
        DefineFunction ''
          block
            GetVariable m910
              Push "c"
            If kExpConditional m910
              GetVariable
                Push "c"
              block
                Push 2
              block
                Push 1
            SetVariable
              If kExpConditional
                GetVariable
                  Push "c"
                block
                  Push 2
                block
                  Push 1
              Push "x"
        Push "f"
)"},
    {"TellTarget", "With", "ElseIf", R"(block
  SetTarget kExpTellBegin
  GetVariable m910
    Push "o"
  With
    GetVariable
      Push "o"
    block
      GetVariable m910
        Push "c"
      Not m910
        GetVariable
          Push "c"
      If kExpIfElse
        Not
          GetVariable
            Push "c"
        block
          SetVariable
            Push 1
            Push "a"
        block
          GetVariable m910
            Push "d"
          Not m910
            GetVariable
              Push "d"
          If kExpIfElse
            Not
              GetVariable
                Push "d"
            block
              SetVariable
                Push 1
                Push "z"
            block
              SetVariable
                Push 1
                Push "e"
  SetTarget kExpTellEnd
)"},
};
// clang-format on

TEST_F(PinnedTrees, ThreeLevels) {
  // Each triple is built in its own assembler and decoded separately.
  for (const Pinned3& p : kPinned3) {
    // Failure messages carry labels such as "While/For/Switch".
    SCOPED_TRACE(std::string(p.Outer) + "/" + p.Middle + "/" + p.Inner);
    Asm a;
    // Each callback writes into the Asm passed to it (b, c, d), never into the outer a. The
    // strings "1", "2" and "3" go to the outer, middle and inner Emit.
    Named(p.Outer).Emit(a, [&](Asm& b) {
      // The innermost body is the same z = 1 used alone. In TellTarget/With/ElseIf the z lands in
      // the inner else-if's first branch, inside the With and between SetTarget kExpTellBegin and
      // kExpTellEnd.
      Named(p.Middle).Emit(b, [&](Asm& c) { Named(p.Inner).Emit(c, [](Asm& d) { d.SetVar("z", 1); }, "3"); }, "2");
    }, "1");
    a.End();
    const std::string dump = Decode(a);
    // In DoWhileBreakContinue/IfElse/And, the IfElse takes the slot right after kExpDoHead. The
    // And fills the IfElse's first branch and keeps both its marked and unmarked copies of the If
    // kExpAnd.
    EXPECT_EQ(dump, p.Dump);
    // Each triple must also decode without logging any error.
    EXPECT_EQ(ErrorCount(), 0);
  }
}

}  // namespace
}  // namespace quintra::test
