// Names and operands print as what the bytes read: an undefined operand is
// still an operand, a name that would read as a keyword or a path stays a
// name, and the Flash 4 operators keep the numbers they work on.
#include <string>
#include <vector>

#include "decompiler/decompile.h"
#include "actions/action_test_util.h"
#include "decompiler/script_asm.h"

namespace quintra::test {
namespace {

using Text = std::vector<std::string>;

const std::vector<uint8_t> kUndefined = {3};

struct OperandCase {
  const char* Name;
  void (*Build)(ScriptAsm&);
  Text Expected;
};

class OperandText : public ActionTest {
 protected:
  // `version`: the one the script is read at.
  void Check(const std::vector<OperandCase>& cases, uint8_t version = 5) {
    for (const OperandCase& c : cases) {
      SCOPED_TRACE(c.Name);
      ScriptAsm a;
      c.Build(a);
      ObjPtr<ActScript> script = Read(a.End().Bytes(), false);
      StringListOutput out;
      // The script's own version: a higher one would read its strings as
      // the numbers of Flash 4.
      DecompileTo(script.get(), &out, {.version = version});
      EXPECT_EQ(out.Lines, c.Expected);
    }
  }
};

// Only a return without a value is the same as one of undefined.
TEST_F(OperandText, AnUndefinedOperandIsPrinted) {
  Check({
      {"Trace", [](ScriptAsm& a) { a.Push({kUndefined}).Op(kActTrace); }, {"    trace (undefined);"}},
      {"RemoveMovieClip", [](ScriptAsm& a) { a.Push({kUndefined}).Op(kActRemoveSprite); },
       {"    removeMovieClip (undefined);"}},
      {"Call", [](ScriptAsm& a) { a.Push({kUndefined}).Act(kActCall, {}); }, {"    call (undefined);"}},
      {"GotoAndStop", [](ScriptAsm& a) { a.Push({kUndefined}).Act(kActGotoFrame2, {0}); },
       {"    gotoAndStop (undefined);"}},
      {"Int", [](ScriptAsm& a) { a.Str("a").Push({kUndefined}).Op(kActToInteger).Op(kActSetVariable); },
       {"    a = int (undefined);"}},
      {"Chr", [](ScriptAsm& a) { a.Str("a").Push({kUndefined}).Op(kActAsciiToChar).Op(kActSetVariable); },
       {"    a = chr (undefined);"}},
      {"Number", [](ScriptAsm& a) { a.Str("a").Push({kUndefined}).Op(kActToNumber).Op(kActSetVariable); },
       {"    a = Number (undefined);"}},
      {"TypeOf", [](ScriptAsm& a) { a.Str("a").Push({kUndefined}).Op(kActTypeOf).Op(kActSetVariable); },
       {"    a = typeof (undefined);"}},
      {"TargetPath", [](ScriptAsm& a) { a.Str("a").Push({kUndefined}).Op(kActTargetPath).Op(kActSetVariable); },
       {"    a = targetPath (undefined);"}},
      {"Return", [](ScriptAsm& a) { a.Push({kUndefined}).Op(kActReturn); }, {"    return;"}},
  });
}

// What the bytes take from an empty stack, or read from a register never
// set, is undefined when they run: a value prints as `undefined`, a name as
// the name that undefined makes.
TEST_F(OperandText, WhatNothingLeftIsUndefined) {
  Check({
      {"TraceOfNothing", [](ScriptAsm& a) { a.Op(kActTrace); }, {"    trace (undefined);"}},
      {"SetOfNothing", [](ScriptAsm& a) { a.Op(kActSetVariable); }, {"    set (undefined, undefined);"}},
      {"SetOfAValueOnly", [](ScriptAsm& a) { a.Str("v").Op(kActSetVariable); }, {"    set (undefined, \"v\");"}},
      {"ReadOfNoName", [](ScriptAsm& a) { a.Op(kActGetVariable).Op(kActTrace); },
       {"    trace (eval (undefined));"}},
      {"CallOfNothing", [](ScriptAsm& a) { a.Op(kActCallFunction).Op(kActPop); }, {"    eval (undefined)();"}},
      {"RegisterNeverSet", [](ScriptAsm& a) { a.Register(2).Op(kActTrace); }, {"    trace (undefined);"}},
      {"RegisterSetFromNothing", [](ScriptAsm& a) { a.StoreRegister(1).Register(1).Op(kActTrace); },
       {"    trace (undefined);"}},
      // A Swap under one value puts undefined on top of it.
      {"SwapUnderOneValue",
       [](ScriptAsm& a) { a.Str("x").Op(kActStackSwap).Op(kActPop).Str("h").Op(kActSetVariable); },
       {"    undefined;", "    x = \"h\";"}},
      {"SwapOfNothing", [](ScriptAsm& a) { a.Op(kActStackSwap).Op(kActSetVariable); },
       {"    set (undefined, undefined);"}},
  });
}

// A name or a key that is no string: at the top of a frame script a DefineLocal
// sets the timeline's variable, as set does; the player turns an object's key
// into the string that names the property, undefined into "" before version 7
// and "undefined" from it. Where no text names the same variable or property
// the eval form stays.
TEST_F(OperandText, ComputedNamesAndKeysNameWhatTheBytesSet) {
  const auto keyOfNothing = [](ScriptAsm& a) { a.Str("a").Int(1).Op(kActInitObject).Op(kActTrace); };
  const auto undefinedKey = [](ScriptAsm& a) {
    a.Push({kUndefined}).Str("a").Int(1).Op(kActInitObject).Op(kActTrace);
  };
  Check({
      {"LocalOfNothing", [](ScriptAsm& a) { a.Str("v").Op(kActDefineLocal); }, {"    set (undefined, \"v\");"}},
      {"LocalOfAComputedName", [](ScriptAsm& a) { a.Var("n").Str("v").Op(kActDefineLocal); },
       {"    set (n, \"v\");"}},
      {"LocalOfAName", [](ScriptAsm& a) { a.Str("n").Str("v").Op(kActDefineLocal); }, {"    var n = \"v\";"}},
      // A function's local has no form with a computed name; inside with the
      // scope set writes to is another.
      {"LocalInAFunction",
       [](ScriptAsm& a) {
         a.DefineFunction("f", {}, "E").Str("v").Op(kActDefineLocal);
         a.Label("E");
       },
       {"    function f () {", "        var eval (undefined) = \"v\";", "    }"}},
      {"LocalInWith",
       [](ScriptAsm& a) {
         a.Var("o").With("E").Var("n").Str("v").Op(kActDefineLocal);
         a.Label("E");
       },
       {"    with (o) {", "        var eval (n) = \"v\";", "    }"}},
      {"KeyOfNothing", keyOfNothing, {"    trace ({\"\":\"a\"});"}},
      {"UndefinedKey", undefinedKey, {"    trace ({\"\":\"a\"});"}},
      {"NumberKey", [](ScriptAsm& a) { a.Int(65280).Str("valueOf").Int(1).Op(kActInitObject).Op(kActTrace); },
       {"    trace ({65280:\"valueOf\"});"}},
      {"NegativeKey", [](ScriptAsm& a) { a.Int(-3).Str("x").Int(1).Op(kActInitObject).Op(kActTrace); },
       {"    trace ({\"-3\":\"x\"});"}},
      {"NameKey", [](ScriptAsm& a) { a.Str("k").Str("x").Int(1).Op(kActInitObject).Op(kActTrace); },
       {"    trace ({k:\"x\"});"}},
      {"VariableKey", [](ScriptAsm& a) { a.Var("k").Str("x").Int(1).Op(kActInitObject).Op(kActTrace); },
       {"    trace ((function (k1, v1) {", "        var o = {};", "        o[k1] = v1;", "        return (o);",
        "    })(k, \"x\"));"}},
  });
  Check({{"KeyOfNothing", keyOfNothing, {"    trace ({undefined:\"a\"});"}},
         {"UndefinedKey", undefinedKey, {"    trace ({undefined:\"a\"});"}}},
        7);
}

// A variable named as a literal or a keyword, or by a slash or colon path, is
// read through eval and set through set: printed plain it would be the
// literal, a division or no program at all.
TEST_F(OperandText, NamesThatAreNoIdentifiersStayNames) {
  Check({
      {"ReadNull", [](ScriptAsm& a) { a.Var("null").Op(kActTrace); }, {"    trace (eval (\"null\"));"}},
      {"ReadFalse", [](ScriptAsm& a) { a.Var("false").Op(kActTrace); }, {"    trace (eval (\"false\"));"}},
      {"ReadNewline", [](ScriptAsm& a) { a.Var("newline").Op(kActTrace); }, {"    trace (eval (\"newline\"));"}},
      {"SetTrue", [](ScriptAsm& a) { a.Str("true").Int(1).Op(kActSetVariable); }, {"    set (\"true\", 1);"}},
      {"SetKeyword", [](ScriptAsm& a) { a.Str("while").Var("x").Op(kActSetVariable); },
       {"    set (\"while\", x);"}},
      {"SetSlashPath", [](ScriptAsm& a) { a.Str("a/a").Int(42).Op(kActSetVariable); }, {"    set (\"a/a\", 42);"}},
      {"ReadSlashPath", [](ScriptAsm& a) { a.Var("a/a").Op(kActTrace); }, {"    trace (eval (\"a/a\"));"}},
      {"ReadColonPath", [](ScriptAsm& a) { a.Var("a:x").Op(kActTrace); }, {"    trace (eval (\"a:x\"));"}},
      {"SetRootVariable", [](ScriptAsm& a) { a.Str("/:d").Var("a/..:d").Op(kActSetVariable); },
       {"    set (\"/:d\", eval (\"a/..:d\"));"}},
      // What names are identifiers, and the version query, print as they did.
      {"Identifier", [](ScriptAsm& a) { a.Str("nulls").Var("_root").Op(kActSetVariable); }, {"    nulls = _root;"}},
      {"Version", [](ScriptAsm& a) { a.Var("/:$version").Op(kActTrace); }, {"    trace (getVersion());"}},
  });
}

// Add, Less and Equals of Flash 4 turn both operands into numbers, where
// + joins strings and < and == compare them as text.
TEST_F(OperandText, Flash4OperatorsConvertWhatIsNoNumber) {
  Check({
      {"AddStrings", [](ScriptAsm& a) { a.Str("1").Str("2").Op(kActAdd).Op(kActTrace); },
       {"    trace (Number (\"1\") + Number (\"2\"));"}},
      {"AddVariable", [](ScriptAsm& a) { a.Var("x").Int(1).Op(kActAdd).Op(kActTrace); },
       {"    trace (Number (x) + 1);"}},
      {"LessStrings", [](ScriptAsm& a) { a.Str("10").Str("9").Op(kActLess).Op(kActTrace); },
       {"    trace (Number (\"10\") < Number (\"9\"));"}},
      {"EqualsVariable", [](ScriptAsm& a) { a.Var("x").Int(0).Op(kActEquals).Op(kActTrace); },
       {"    trace (Number (x) == 0);"}},
      {"IfEquals",
       [](ScriptAsm& a) {
         a.Var("a").Var("b").Op(kActEquals).If("L").Str("t").Op(kActTrace);
         a.Label("L");
       },
       {"    if (Number (a) <> Number (b)) {", "        trace (\"t\");", "    }"}},
      // Operands that are surely numbers print as they did.
      {"AddNumbers", [](ScriptAsm& a) { a.Int(1).Var("x").Int(2).Op(kActMultiply).Op(kActAdd).Op(kActTrace); },
       {"    trace (1 + (x * 2));"}},
      {"LessWithANumber", [](ScriptAsm& a) { a.Var("x").Int(3).Op(kActLess).Op(kActTrace); },
       {"    trace (x < 3);"}},
      {"IfLessWithANumber",
       [](ScriptAsm& a) {
         a.Var("i").Int(4).Op(kActLess).Op(kActNot).If("L").Str("t").Op(kActTrace);
         a.Label("L");
       },
       {"    if (i < 4) {", "        trace (\"t\");", "    }"}},
      {"EqualsOfResults",
       [](ScriptAsm& a) { a.Var("s").Op(kActStringLength).Var("n").Op(kActToInteger).Op(kActEquals).Op(kActTrace); },
       {"    trace (length (s) == int (n));"}},
  });
}

}  // namespace
}  // namespace quintra::test
