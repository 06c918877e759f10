/*
 * Checks the printer EKExpStr5 against hand-built trees: each case builds nodes through the
 * fixture's Trees, prints them into a StringListOutput, and compares the lines, and in some tests
 * the colour runs, with fixed text. Expression cases are wrapped in a Pop statement and stripped
 * of indentation and semicolon. Statement cases are printed inside a block, which adds one level
 * of indentation. Tests set global switches themselves (raised reading, comment options, colour
 * scheme, debug prefixes), and a few of them switch these back afterwards. Colour checks read the
 * output's runs either by offset or as pieces of text.
 */
#include "decompiler/print/printer.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "decompiler/text/syntax_colors.h"
#include "decompiler/tree_builder.h"
#include "runtime/options.h"
#include "runtime/switch_scope.h"
#include "runtime/text.h"

namespace quintra::test {
namespace {

using Text = std::vector<std::string>;

// The fixture keeps the output of the last print in out_ for the colour checks, and a fresh Trees
// for each test.
class Printer : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    trees_ = std::make_unique<Trees>();
  }
  void TearDown() override {
    trees_.reset();
    ModelTest::TearDown();
  }
  Trees& T() { return *trees_; }

  // Prints a tree (which the call frees) and returns its lines.
  Text Print(Exp* root, bool raised = false, bool colorize = false) {
    // The tree belongs to this call from here on. None of its nodes may be used after Print
    // returns.
    ObjPtr<Exp> owned(root);
    // Replaced on every call, so ColorAt and RunPieces only ever see the last print.
    out_ = StringListOutput(colorize);
    ObjPtr<MyText> text(MyText::Create(nullptr, &out_, colorize));
    EKExpStr5(root, text.get(), raised);
    text->ApplyColors();
    return out_.Lines;
  }
  // One expression, printed as the value a Pop statement drops.
  std::string Expr(Exp* e, bool raised = false) {
    Text lines = Print(Trees::Block({T().N(0x17, {e})}), raised);
    // More or fewer than one line is reported as a count. The FunctionLiteral case expects "<2
    // lines>".
    if (lines.size() != 1) return "<" + std::to_string(lines.size()) + " lines>";
    std::string s = lines[0];
    // Strips the one level of four blanks that the enclosing block adds.
    if (s.rfind("    ", 0) == 0) s.erase(0, 4);
    if (!s.empty() && s.back() == ';') s.pop_back();
    return s;
  }
  // Colour of the text at `pos` of the joined output.
  int32_t ColorAt(int32_t pos) const {
    // The last run that covers pos wins. An offset covered by no run gives 0.
    int32_t color = 0;
    for (const auto& r : out_.Colors)
      if (r.Start <= pos && pos < r.Start + r.Length) color = r.Color;
    return color;
  }
  // Counts the log lines that contain part, not the times it occurs.
  int CountLog(const std::string& part) const {
    int n = 0;
    for (const std::string& line : ErrorLog) n += line.find(part) != std::string::npos;
    return n;
  }

  std::unique_ptr<Trees> trees_;
  StringListOutput out_;
};

// One named case: Make builds its tree in the fixture's Trees, and Expected is the printed text.
struct Case {
  const char* Name;
  std::function<Exp*(Trees&)> Make;
  std::string Expected;
};

// ---- expressions ----

std::vector<Case> ExpressionCases() {
  return {
      {"AddIsFlash4Plus", [](Trees& t) { return t.Bin(0x0A, t.Var("a"), t.Int(1)); }, "Number (a) + 1"},
      {"AddOfNumbers", [](Trees& t) { return t.Bin(0x0A, t.Int(2), t.Bin(0x0C, t.Var("a"), t.Int(1))); },
       "2 + (a * 1)"},
      {"Add2", [](Trees& t) { return t.Bin(0x47, t.Var("a"), t.Str("s")); }, "a + \"s\""},
      {"OperandsInParens", [](Trees& t) { return t.Bin(0x0B, t.Var("a"), t.Bin(0x0B, t.Var("b"), t.Var("c"))); },
       "a - (b - c)"},
      {"NegationFromZero", [](Trees& t) { return t.Bin(0x0B, t.Int(0), t.Var("x")); }, "-x"},
      {"SubtractFromOne", [](Trees& t) { return t.Bin(0x0B, t.Int(1), t.Var("x")); }, "1 - x"},
      {"NegationOfNegativeNumber", [](Trees& t) { return t.Bin(0x0B, t.Int(0), t.Int(-5)); }, "-(-5)"},
      {"BitNot", [](Trees& t) { return t.Bin(0x62, t.Var("x"), t.Dbl(4294967295.0)); }, "~x"},
      {"BitXor", [](Trees& t) { return t.Bin(0x62, t.Var("x"), t.Int(3)); }, "x ^ 3"},
      {"Less2LiteralGoesRight", [](Trees& t) { return t.Bin(0x48, t.Int(5), t.Var("x")); }, "x > 5"},
      {"Less2", [](Trees& t) { return t.Bin(0x48, t.Var("x"), t.Int(5)); }, "x < 5"},
      {"Flash4Less", [](Trees& t) { return t.Bin(0x0F, t.Int(5), t.Var("x")); }, "x > 5"},
      {"KeywordOperators", [](Trees& t) { return t.Bin(0x10, t.Bin(0x13, t.Var("a"), t.Str("b")), t.Var("c")); },
       "(a eq \"b\") and c"},
      {"StringAdd", [](Trees& t) { return t.Bin(0x21, t.Var("a"), t.Var("b")); }, "a add b"},
      {"InstanceOf", [](Trees& t) { return t.Bin(0x54, t.Var("a"), t.Var("B")); }, "a instanceof B"},
      {"StrictAndShifts", [](Trees& t) { return t.Bin(0x66, t.Bin(0x65, t.Var("a"), t.Int(2)), t.Int(0)); },
       "(a >>> 2) === 0"},
      // Increment turns its operand into a number, where + would join a string.
      {"Increment", [](Trees& t) { return t.N(0x50, {t.Var("i")}); }, "(Number (i)+1)"},
      {"IncrementOfANumber", [](Trees& t) { return t.N(0x50, {t.Int(0)}); }, "(0+1)"},
      {"Decrement", [](Trees& t) { return t.N(0x51, {t.Var("i")}); }, "(i-1)"},
      // Either gives a number, which the Flash 4 + takes as it is.
      {"AddOfIncrement", [](Trees& t) { return t.Bin(0x0A, t.N(0x50, {t.Var("i")}), t.Int(1)); },
       "(Number (i)+1) + 1"},
      {"AddOfDecrement", [](Trees& t) { return t.Bin(0x0A, t.N(0x51, {t.Var("i")}), t.Int(1)); }, "(i-1) + 1"},
      {"NotOfVariable", [](Trees& t) { return t.N(0x12, {t.Var("a")}); }, "!a"},
      // Not twice makes a boolean: its value is no longer a's.
      {"NotOfNot", [](Trees& t) { return t.N(0x12, {t.N(0x12, {t.Var("a")})}); }, "!(!a)"},
      {"NotOfEquals2", [](Trees& t) { return t.N(0x12, {t.Bin(0x49, t.Var("a"), t.Int(1))}); }, "a != 1"},
      {"NotOfEquals", [](Trees& t) { return t.N(0x12, {t.Bin(0x0E, t.Var("a"), t.Int(1))}); }, "Number (a) <> 1"},
      {"NotOfLess2", [](Trees& t) { return t.N(0x12, {t.Bin(0x48, t.Int(5), t.Var("x"))}); }, "x <= 5"},
      {"NotOfLess2Plain", [](Trees& t) { return t.N(0x12, {t.Bin(0x48, t.Var("x"), t.Var("y"))}); }, "x >= y"},
      {"NotOfGreater", [](Trees& t) { return t.N(0x12, {t.Bin(0x67, t.Var("x"), t.Var("y"))}); }, "x <= y"},
      {"NotOfStringLess", [](Trees& t) { return t.N(0x12, {t.Bin(0x29, t.Var("x"), t.Var("y"))}); }, "x ge y"},
      {"NotOfTrue", [](Trees& t) { return t.N(0x12, {t.Bool(true)}); }, "false"},
      {"NotOfOr", [](Trees& t) { return t.N(0x12, {t.If(kExpOr, {t.Var("a"), t.Block({t.Var("b")})})}); },
       "!(a || b)"},
      {"Null", [](Trees& t) { return t.Null(); }, "null"},
      {"Undefined", [](Trees& t) { return t.Undef(); }, "undefined"},
      // The decoder keeps a register read only where it prints as the name.
      {"Register", [](Trees& t) { return t.Reg(1); }, "register1"},
      {"Pi", [](Trees& t) { return t.Dbl(3.141592653589793); }, "Math.PI"},
      {"NotQuitePi", [](Trees& t) { return t.Dbl(3.14159265358979); }, "3.14159265358979"},
      {"EmptyString", [](Trees& t) { return t.Str(""); }, "\"\""},
      {"Newline", [](Trees& t) { return t.Str("\n"); }, "newline"},
      {"Escapes", [](Trees& t) { return t.Str("a\tb\"c'd\\e\x01\r\b\f\n"); },
       "\"a\\tb\\\"c\\'d\\\\e\\x01\\r\\b\\f\\n\""},
      {"EscapesAtBothEnds", [](Trees& t) { return t.Str("\x1F" "ab\x7F" "cd\\"); }, "\"\\x1Fab\x7F" "cd\\\\\""},
      {"EvaluatedNameIsEscaped", [](Trees& t) { return t.Var("a\"b\n"); }, "eval (\"a\\\"b\\n\")"},
      {"HighBytesKept", [](Trees& t) { return t.Str("\xC3\xA9"); }, "\"\xC3\xA9\""},
      {"PlainName", [](Trees& t) { return t.Var("_root"); }, "_root"},
      {"PathNames", [](Trees& t) { return t.Bin(0x47, t.Var("/clip:v"), t.Var("../x")); },
       "eval (\"/clip:v\") + eval (\"../x\")"},
      {"DottedNameIsEvaluated", [](Trees& t) { return t.Var("a.b"); }, "eval (\"a.b\")"},
      {"BlankNameIsEvaluated", [](Trees& t) { return t.Var("my var"); }, "eval (\"my var\")"},
      {"ComputedName", [](Trees& t) { return t.N(0x1C, {t.Bin(0x21, t.Str("v"), t.Var("i"))}); },
       "eval (\"v\" add i)"},
      {"Version", [](Trees& t) { return t.Var("/:$version"); }, "getVersion()"},
      {"Member", [](Trees& t) { return t.Member(t.Var("a"), "b"); }, "a.b"},
      {"ComputedMember", [](Trees& t) { return t.N(0x4E, {t.Var("i"), t.Var("a")}); }, "a[i]"},
      {"NumericMemberInBrackets", [](Trees& t) { return t.Member(t.Var("a"), "0"); }, "a[\"0\"]"},
      {"MemberOfSum", [](Trees& t) { return t.Member(t.Bin(0x47, t.Var("a"), t.Var("b")), "c"); }, "(a + b).c"},
      {"MemberOfTypeof", [](Trees& t) { return t.Member(t.N(0x44, {t.Var("a")}), "c"); }, "(typeof (a)).c"},
      {"Delete", [](Trees& t) { return t.N(0x3A, {t.Str("b"), t.Var("a")}); }, "delete a.b"},
      {"DeleteName", [](Trees& t) { return t.N(0x3A, {t.Str("b"), t.Undef()}); }, "delete b"},
      {"Delete2", [](Trees& t) { return t.N(0x3B, {t.Str("x")}); }, "delete x"},
      {"PropertyOfClip", [](Trees& t) { return t.N(0x22, {t.Int(0), t.Str("clip")}); }, "getProperty(\"clip\", _x)"},
      {"PropertyAlone", [](Trees& t) { return t.N(0x22, {t.Int(13), t.Str("")}); }, "_name"},
      {"UnknownProperty", [](Trees& t) { return t.N(0x22, {t.Int(22), t.Str("")}); }, "_unknown propery#22"},
      {"Call1", [](Trees& t) { return t.N(0x18, {t.Var("x")}); }, "int (x)"},
      {"Call1WithoutOperand", [](Trees& t) { return t.N(0x4B, {}); }, "/* Error1005 */"},
      {"Call3", [](Trees& t) { return t.N(0x15, {t.Int(2), t.Int(1), t.Var("s")}); }, "substring (s, 1, 2)"},
      {"GetTimer", [](Trees& t) { return t.N(0x34); }, "getTimer()"},
      {"CallFunction", [](Trees& t) { return t.N(0x3D, {t.Str("f"), t.Int(1), t.Var("b")}, 2); }, "f(1, b)"},
      {"CallMethod", [](Trees& t) { return t.N(0x52, {t.Str("m"), t.Var("o"), t.Int(1)}, 1); }, "o.m(1)"},
      {"CallComputedMethod", [](Trees& t) { return t.N(0x52, {t.Var("k"), t.Var("o")}, 0); }, "o[k]()"},
      {"CallObjectItself", [](Trees& t) { return t.N(0x52, {t.Undef(), t.Var("o")}, 0); }, "o()"},
      {"NewObject", [](Trees& t) { return t.N(0x40, {t.Str("Array"), t.Int(3)}, 1); }, "new Array (3)"},
      {"NewMethod", [](Trees& t) { return t.N(0x53, {t.Str("B"), t.Var("a")}, 0); }, "new a.B()"},
      {"InitArray", [](Trees& t) { return t.N(0x42, {t.Int(1), t.Str("x")}, 2); }, "[1, \"x\"]"},
      // Pairs pushed last come first in the node and last in the text.
      {"InitObject", [](Trees& t) { return t.N(0x43, {t.Int(2), t.Str("b"), t.Int(1), t.Str("a")}, 2); },
       "{a:1, b:2}"},
      {"Conditional", [](Trees& t) { return t.If(kExpConditional, {t.Var("c"), t.Block({t.Int(2)}), t.Block({t.Int(1)})}); },
       "c ? 1 : 2"},
      {"ConditionalAsOperand",
       [](Trees& t) {
         // A conditional used as an operand gets brackets: "(c ? 1 : 2) + 1".
         return t.Bin(0x47, t.If(kExpConditional, {t.Var("c"), t.Block({t.Int(2)}), t.Block({t.Int(1)})}), t.Int(1));
       },
       "(c ? 1 : 2) + 1"},
      {"And", [](Trees& t) { return t.If(kExpAnd, {t.N(0x12, {t.Var("a")}), t.Block({t.Var("b")})}); }, "a && b"},
      {"OrInsideAnd",
       [](Trees& t) {
         // The Or is the left operand of the And, so it sits inside the Not that heads the And,
         // and it prints bracketed.
         Exp* ab = t.If(kExpOr, {t.Var("a"), t.Block({t.Var("b")})});
         return t.If(kExpAnd, {t.N(0x12, {ab}), t.Block({t.Var("c")})});
       },
       "(a || b) && c"},
      {"AndChainsLeft",
       [](Trees& t) {
         // An And nested on the left prints flat, because && groups from the left.
         Exp* ab = t.If(kExpAnd, {t.N(0x12, {t.Var("a")}), t.Block({t.Var("b")})});
         return t.If(kExpAnd, {t.N(0x12, {ab}), t.Block({t.Var("c")})});
       },
       "a && b && c"},
      {"StrictForm",
       [](Trees& t) {
         // A typeof comparison whose false branch holds false and whose other branch holds a
         // hidden duplicate and an equality collapses, under kExpStrictForm, into one "===".
         Exp* eq = t.Bin(0x49, t.Var("a"), t.Var("b"));
         return t.If(kExpConditional, {t.Bin(0x49, t.N(0x44, {t.Var("a")}), t.N(0x44, {t.Var("b")})),
                                       t.Block({t.Bool(false)}),
                                       t.Block({Trees::Marked(t.Var("x"), kMarkDuplicate), eq})},
                     kExpStrictForm);
       },
       "((a) === (b))"},
      {"FunctionLiteral", [](Trees& t) { return t.N(0x9B, {Trees::Block({})}); }, "<2 lines>"},
  };
}

// Each case is printed separately, and its name labels any failure.
TEST_F(Printer, Expressions) {
  for (const Case& c : ExpressionCases()) EXPECT_EQ(Expr(c.Make(T())), c.Expected) << c.Name;
}

// In raised mode a string holding only a number prints as that number, while "12a" stays quoted.
// Not reads as the word "not".
TEST_F(Printer, RaisedVersionReadsNumbersAndNot) {
  EXPECT_EQ(Expr(T().Str("12"), true), "12");
  EXPECT_EQ(Expr(T().Str("12a"), true), "\"12a\"");
  EXPECT_EQ(Expr(T().Str("12"), false), "\"12\"");
  EXPECT_EQ(Expr(T().N(0x12, {T().Var("a")}), true), "not a");
  EXPECT_EQ(Expr(T().Bin(0x0B, T().Int(0), T().Str("-3")), true), "-(-3)");
  // Its Flash 4 operators read as the numeric ones, without conversions.
  EXPECT_EQ(Expr(T().Bin(0x0A, T().Var("a"), T().Str("x")), true), "a + \"x\"");
}

// Strings are searched for escapes eight bytes at a time: an escape is found
// at every place of a string, across and after the eight-byte steps, and the
// bytes that need none (blank, DEL, high bytes) stand as they are.
TEST_F(Printer, EscapesAreFoundAnywhereInAString) {
  // Each character that needs an escape, paired with the text it must print as.
  const std::pair<char, std::string> escapes[] = {{'"', "\\\""}, {'\'', "\\'"},  {'\\', "\\\\"},
                                                  {'\n', "\\n"}, {'\x01', "\\x01"}, {'\x1F', "\\x1F"}};
  // The lengths put the escaped byte before, on and after the eight-byte steps. For length 9 at
  // place 8, the escape is the last byte, after one full step.
  for (size_t length : {2, 7, 8, 9, 16, 17, 23})
    for (size_t at = 0; at < length; ++at)
      for (const auto& [c, escaped] : escapes) {
        std::string text(length, 'a');
        text[at] = c;
        // The expected text is the escape surrounded by at and length - at - 1 letters a.
        EXPECT_EQ(Expr(T().Str(text)), "\"" + std::string(at, 'a') + escaped + std::string(length - at - 1, 'a') + "\"")
            << length << " " << at << " " << int(c);
      }
  std::string plain;
  // Every byte from blank up to 0xFF except the three quote and backslash characters, including
  // DEL and the high bytes, must print unchanged.
  for (int c = 0x20; c <= 0xFF; ++c)
    if (c != '"' && c != '\'' && c != '\\') plain += static_cast<char>(c);
  EXPECT_EQ(Expr(T().Str(plain)), "\"" + plain + "\"");
  // Bytes that need an escape and bytes that need none, mixed in one string.
  EXPECT_EQ(Expr(T().Str("\x80\xFF\x1F \x7F\"\x20\xA2")), "\"\x80\xFF\\x1F \x7F\\\"\x20\xA2\"");
}

// Every word the text reserves reads as eval of its name; any other name, also
// one that differs from a word in its last byte, its case or its length,
// prints as it is.
TEST_F(Printer, ReservedWordsAreEvaluatedOtherNamesPrintPlain) {
  // Each reserved word as a variable name prints inside eval with a quoted name.
  for (std::string word : {"add", "and", "break", "case", "continue", "default", "delete", "do", "else", "eq",
                           "false", "for", "function", "ge", "gt", "if", "in", "instanceof", "le", "lt", "ne",
                           "new", "newline", "not", "null", "or", "return", "switch", "true", "typeof", "var",
                           "void", "while", "with"})
    EXPECT_EQ(Expr(T().Var(word)), "eval (\"" + word + "\")") << word;
  // Near misses (a changed last byte, a different case, a shorter or longer name, a prefix) print
  // as bare names.
  for (std::string name : {"i", "x", "adx", "brexk", "whilf", "newlinf", "instanceog", "instanceofs", "dox", "iff",
                           "Do", "IF", "ad", "adds", "functions", "_if", "ifa", "a1"})
    EXPECT_EQ(Expr(T().Var(name)), name) << name;
}

// A raised script's string reads as a number only when nothing in it needs an
// escape: a tab or a quote is no blank or digit.
TEST_F(Printer, RaisedStringsWithEscapesStayStrings) {
  // A leading blank still lets " 5" read as 5. A tab or a quote needs an escape, and keeps the
  // string a string.
  EXPECT_EQ(Expr(T().Str(" 5"), true), "5");
  EXPECT_EQ(Expr(T().Str("\t5"), true), "\"\\t5\"");
  EXPECT_EQ(Expr(T().Str("5\""), true), "\"5\\\"\"");
  // The negation of a string that needs an escape keeps its quotes: -"-3\n".
  EXPECT_EQ(Expr(T().Bin(0x0B, T().Int(0), T().Str("-3\n")), true), "-\"-3\\n\"");
}

TEST_F(Printer, CommentsForNativesAndColours) {
  // With native comments on, only a call with a literal second number gets a comment. 200 with 20
  // prints none, and neither does 200 with a variable.
  EnableASNativeComments = true;
  EXPECT_EQ(Expr(T().N(0x3D, {T().Str("ASnative"), T().Int(200), T().Int(17)}, 2)),
            "ASnative(200, 17) /* Math.pow */ ");
  EXPECT_EQ(Expr(T().N(0x3D, {T().Str("ASnative"), T().Int(200), T().Int(20)}, 2)), "ASnative(200, 20)");
  EXPECT_EQ(Expr(T().N(0x3D, {T().Str("ASnative"), T().Int(200), T().Var("m")}, 2)), "ASnative(200, m)");
  EnableASNativeComments = false;
  EXPECT_EQ(Expr(T().N(0x3D, {T().Str("ASnative"), T().Int(200), T().Int(17)}, 2)), "ASnative(200, 17)");

  EnableOtherComments = true;
  // With other comments on, an integer literal gets a hex comment. The same value pushed as a
  // double, at 770, gets none.
  Text rgb = Print(Trees::Block({T().N(0x52, {T().Str("setRGB"), T().Var("c"), T().Int(16711680)}, 1)}));
  // A method call at statement level stands in a Pop in real trees; here it is
  // the statement itself, so no semicolon follows.
  ASSERT_EQ(rgb.size(), 1u);
  EXPECT_EQ(rgb[0], "    c.setRGB(16711680 /* 0xFF0000 */)");
  Text dbl = Print(Trees::Block({T().N(0x52, {T().Str("setRGB"), T().Var("c"), T().Dbl(16711680.0)}, 1)}));
  EXPECT_EQ(dbl[0], "    c.setRGB(16711680)");
}

TEST_F(Printer, NamesTakeKeywordAndPropertyColoursWhenColouring) {
  // In "    _root + _x;", offset 4 begins _root, offset 12 begins _x, and offset 9 is the blank
  // after _root.
  Text lines = Print(Trees::Block({T().N(0x17, {T().Bin(0x47, T().Var("_root"), T().Var("_x"))})}), false, true);
  ASSERT_EQ(lines, (Text{"    _root + _x;"}));
  EXPECT_EQ(ColorAt(4), KeywordColor);
  EXPECT_EQ(ColorAt(12), PropertyColor);
  EXPECT_EQ(ColorAt(9), TextColor);
}

// Each colour run of the printed text as its piece of text and its colour.
using Runs = std::vector<std::pair<std::string, int32_t>>;
// Cuts the joined text at each run, so each run is checked as the text it covers. Lines join with
// "\n", as the ";\n" pieces show.
Runs RunPieces(const StringListOutput& out) {
  const std::string text = out.Text();
  Runs runs;
  for (const auto& r : out.Colors)
    runs.emplace_back(text.substr(static_cast<size_t>(r.Start), static_cast<size_t>(r.Length)), r.Color);
  return runs;
}

// Names, strings with escapes and numbers read from strings are written into
// the line in place: each piece keeps the colour run it had as a text of its
// own. Colours are named by the scheme's variables (several share a value).
TEST_F(Printer, ColourRunsOfNamesStringsAndNumbers) {
  struct ColourCase {
    const char* name;
    std::function<Exp*(Trees&)> make;
    bool raised;
    // The pieces point at the colour variables, because a print sets these for the scheme in
    // force.
    std::vector<std::pair<std::string, const int32_t*>> pieces;
  };
  const std::vector<ColourCase> cases = {
      {"StringWithEscapes", [](Trees& t) { return t.Str("a\tb\"c"); }, false,
       {{"\"a\\tb\\\"c\"", &StringColor}, {";\n", &TextColor}}},
      {"EvaluatedNameWithEscape", [](Trees& t) { return t.Var("my\nvar"); }, false,
       {{"eval (\"", &ValueColor}, {"my\\nvar", &TextColor}, {"\")", &ValueColor}, {";\n", &TextColor}}},
      {"KeywordAndPropertyNames", [](Trees& t) { return t.Member(t.Var("_root"), "_x"); }, false,
       {{"_root", &KeywordColor}, {".", &TextColor}, {"_x", &PropertyColor}, {";\n", &TextColor}}},
      {"RaisedNumberString", [](Trees& t) { return t.Bin(0x47, t.Str("x"), t.Str("12")); }, true,
       {{"\"x\"", &StringColor}, {" + ", &TextColor}, {"12", &ValueColor}, {";\n", &TextColor}}},
  };
  // The classic scheme tells every colour apart; the other shares some.
  for (const bool mx : {false, true}) {
    // MXColors is set to mx for this pass. The two schemes share some values, so the pieces name
    // variables rather than numbers.
    SwitchScope scheme(MXColors, mx);
    for (const ColourCase& c : cases) {
      Print(Trees::Block({T().N(0x17, {c.make(T())})}), c.raised, true);
      Runs expected;
      // Dereferenced after Print, so each colour has the value the print's scheme gave it.
      for (const auto& [piece, color] : c.pieces) expected.emplace_back(piece, *color);
      EXPECT_EQ(RunPieces(out_), expected) << c.name << (mx ? " (MX colours)" : "");
    }
  }
}

// ---- statements ----

std::vector<std::pair<Case, Text>> StatementCases() {
  std::vector<std::pair<Case, Text>> v;
  // Statement cases leave Expected empty and carry their expected lines beside them.
  auto add = [&v](const char* name, std::function<Exp*(Trees&)> make, Text expected) {
    v.push_back({Case{name, std::move(make), ""}, std::move(expected)});
  };
  add("Play", [](Trees& t) { return t.N(0x06); }, {"    play();"});
  // A block inside the loop's block prints one level deeper, with eight blanks.
  add("BuiltIns", [](Trees& t) { return Trees::Block({t.N(0x04), t.N(0x05), t.N(0x07), t.N(0x08), t.N(0x09), t.N(0x28)}); },
      {"        nextFrame();", "        prevFrame();", "        stop();", "        toggleHighQuality();",
       "        stopAllSounds();", "        stopDrag();"});
  // Returning undefined prints a bare return. Any other value is returned in brackets.
  add("ReturnUndefined", [](Trees& t) { return t.N(0x3E, {t.Undef()}); }, {"    return;"});
  add("ReturnValue", [](Trees& t) { return t.N(0x3E, {t.Int(1)}); }, {"    return (1);"});
  add("TraceWithoutOperand", [](Trees& t) { return t.N(0x26); }, {"    /* Error1006 */"});
  add("GotoAndPlay", [](Trees& t) { return t.N(0x81, {}, kExpGotoAndPlay); }, {"    gotoAndPlay (1);"});
  add("GotoAndStop",
      [](Trees& t) {
        Exp* e = t.N(0x81);
        // The frame index starts at 0 and prints from 1: index 4 prints as frame 5.
        static_cast<GotoFrameAct*>(e->Act)->FrameIndex = 4;
        return e;
      },
      {"    gotoAndStop (5);"});
  add("GotoLabel",
      [](Trees& t) {
        Exp* e = t.N(0x8C, {}, kExpGotoAndPlay);
        static_cast<GotoLabelAct*>(e->Act)->Label = "intro";
        return e;
      },
      {"    gotoAndPlay (\"intro\");"});
  add("GotoFrame2",
      [](Trees& t) {
        Exp* e = t.N(0x9F, {t.Var("f")});
        static_cast<GotoFrame2Act*>(e->Act)->Flags = 1;
        return e;
      },
      {"    gotoAndPlay (f);"});
  add("Assignment", [](Trees& t) { return t.Set("x", t.Int(5)); }, {"    x = 5;"});
  // An assignment whose name node is an empty block prints "?" in place of the name.
  add("AssignmentToNoName", [](Trees& t) { return t.N(0x1D, {t.Int(5), Trees::Block({})}); }, {"    ?  = 5;"});
  // x = x + 1 through an increment node prints as x++. The value form at 865 prints ++x, and the
  // old value left on the stack, at 867, prints x--.
  add("PostIncrement", [](Trees& t) { return t.Set("x", t.N(0x50, {t.Var("x")})); }, {"    x++;"});
  add("AssignmentValue",
      [](Trees& t) { return t.Set("a", t.Set("b", t.Int(1), kExpAssignValue)); }, {"    a = (b = 1);"});
  add("PreIncrementValue",
      [](Trees& t) { return t.Set("a", t.Set("x", t.N(0x50, {t.Var("x")}), kExpAssignValue)); }, {"    a = ++x;"});
  add("OldValueStillOnStack",
      [](Trees& t) { return t.N(0x17, {t.Set("x", t.N(0x51, {t.Var("x")}), kExpAssignOld)}); }, {"    x--;"});
  add("MemberAssignment", [](Trees& t) { return t.N(0x4F, {t.Int(1), t.Str("b"), t.Var("a")}); }, {"    a.b = 1;"});
  add("MemberIncrement",
      [](Trees& t) { return t.N(0x4F, {t.N(0x50, {t.Member(t.Var("a"), "b")}), t.Str("b"), t.Var("a")}); },
      {"    a.b++;"});
  add("MemberAssignmentValue",
      [](Trees& t) { return t.Set("c", t.N(0x4F, {t.Int(1), t.Str("b"), t.Var("a")}, kExpMemberValue)); },
      {"    c = (a.b = 1);"});
  add("HexComment",
      [](Trees& t) {
        // The switch is set inside the case. The Statements loop clears it after each case.
        EnableOtherComments = true;
        // Only the integer 70000 gets a hex comment. 65536 and the double 70000 get none.
        return Trees::Block({t.Set("x", t.Int(70000)), t.Set("y", t.Int(65536)), t.Set("z", t.Dbl(70000))});
      },
      {"        x = 70000 /* 0x011170 */;", "        y = 65536;", "        z = 70000;"});
  add("Locals", [](Trees& t) { return Trees::Block({t.N(0x3C, {t.Int(1), t.Str("a")}), t.N(0x41, {t.Str("b")})}); },
      {"        var a = 1;", "        var b;"});
  add("SetPropertyWithoutTarget", [](Trees& t) { return t.N(0x23, {t.Int(3), t.Int(0), t.Str("")}); },
      {"    _x  = 3;"});
  add("SetProperty", [](Trees& t) { return t.N(0x23, {t.Int(3), t.Int(1), t.Str("c")}); },
      {"    setProperty(\"c\", _y , 3);"});
  // The printed depth is the pushed one less 16384: 16385 prints 1, 16384 + n prints n, and a
  // computed d prints d-16384.
  add("DuplicateLiteralDepth", [](Trees& t) { return t.N(0x24, {t.Int(16385), t.Str("b"), t.Str("a")}); },
      {"    duplicateMovieClip (\"a\", \"b\", 1);"});
  add("DuplicateAddedDepth",
      [](Trees& t) { return t.N(0x24, {t.Bin(0x47, t.Int(16384), t.Var("n")), t.Str("b"), t.Str("a")}); },
      {"    duplicateMovieClip (\"a\", \"b\", n);"});
  add("DuplicateComputedDepth", [](Trees& t) { return t.N(0x24, {t.Var("d"), t.Str("b"), t.Str("a")}); },
      {"    duplicateMovieClip (\"a\", \"b\", d-16384);"});
  add("StartDragPlain", [](Trees& t) { return t.N(0x27, {t.Str("c"), t.Int(0)}, 0); }, {"    startDrag (\"c\");"});
  // The constraint values sit in the node in reverse order. The pushed 1, 4, 3, 2, 1 print as
  // true, 1, 2, 3, 4.
  add("StartDragConstrained",
      [](Trees& t) { return t.N(0x27, {t.Str("c"), t.Int(1), t.Int(4), t.Int(3), t.Int(2), t.Int(1)}, 1); },
      {"    startDrag (\"c\", true, 1, 2, 3, 4);"});
  add("TellTarget",
      [](Trees& t) {
        // A tellTarget is a begin node and an end node around the statements between them. The
        // statements in between print one level deeper.
        Exp* begin = t.N(0x8B, {}, kExpTellBegin);
        static_cast<SetTargetAct*>(begin->Act)->Target = "a";
        return Trees::Block({begin, t.N(0x06), t.N(0x8B, {}, kExpTellEnd)});
      },
      {"        tellTarget (\"a\") {", "            play();", "        };"});
  // Without its end node the block still closes, but with no semicolon after the brace.
  add("TellTargetLeftOpen", [](Trees& t) { return Trees::Block({t.N(0x20, {t.Var("c")}, kExpTellBegin), t.N(0x06)}); },
      {"        tellTarget (c) {", "            play();", "        }"});
  add("With", [](Trees& t) { return t.N(0x94, {t.Var("o"), Trees::Block({t.N(0x06)})}); },
      {"    with (o) {", "        play();", "    }"});
  add("IfFrameLoaded",
      [](Trees& t) {
        Exp* e = t.N(0x8A, {Trees::Block({t.N(0x06)})});
        // Zero-based like the frame of gotoAndStop: index 9 prints as 10.
        static_cast<WaitForFrameAct*>(e->Act)->FrameIndex = 9;
        return e;
      },
      {"    ifFrameLoaded (10) {", "        play();", "    }"});
  add("IfFrameLoadedExpression",
      [](Trees& t) { return t.N(0x8D, {t.Bin(0x47, t.Var("f"), t.Str("0")), Trees::Block({})}); },
      {"    ifFrameLoaded (f) {", "    }"});
  add("Function",
      [](Trees& t) {
        Exp* e = t.N(0x9B, {Trees::Block({t.N(0x3E, {t.Var("a")})})});
        auto* f = static_cast<DefineFunctionAct*>(e->Act);
        f->Name = "f";
        f->Params = {"a", "b"};
        return e;
      },
      {"    function f (a, b) {", "        return (a);", "    }"});
  add("FunctionLiteralInAssignment", [](Trees& t) { return t.Set("g", t.N(0x9B, {Trees::Block({t.N(0x06)})})); },
      {"    g = function  () {", "        play();", "    };"});
  // The test is a Not of a because the If jumps past its body when the test holds. So the printed
  // condition drops the Not.
  add("If", [](Trees& t) { return t.If(kExpIf, {t.N(0x12, {t.Var("a")}), Trees::Block({t.N(0x06)})}); },
      {"    if (a) {", "        play();", "    }"});
  add("IfElse",
      [](Trees& t) {
        // The else part closes with five blanks before the brace.
        return t.If(kExpIfElse, {t.N(0x12, {t.Var("a")}), Trees::Block({t.N(0x06)}),
                                 Trees::Block({t.N(0x07), t.N(0x06)})});
      },
      {"    if (a) {", "        play();", "    } else {", "        stop();", "        play();", "     }"});
  add("ElseIf",
      [](Trees& t) {
        Exp* inner = t.If(kExpIf, {t.Var("b"), Trees::Block({t.N(0x07)})});
        return t.If(kExpIfElse, {t.N(0x12, {t.Var("a")}), Trees::Block({t.N(0x06)}), Trees::Block({inner})});
      },
      {"    if (a) {", "        play();", "    } else if (!b) {", "        stop();", "    }"});
  // Hidden duplicates print nothing: the If is the else part's one statement
  // whatever stands around it, and is no longer once another prints.
  add("ElseIfAmongDuplicates",
      [](Trees& t) {
        // Hidden duplicates around the inner If print nothing, so the If is still the else part's
        // only statement.
        Exp* inner = t.If(kExpIf, {t.Var("b"), Trees::Block({t.N(0x07)})});
        return t.If(kExpIfElse, {t.N(0x12, {t.Var("a")}), Trees::Block({t.N(0x06)}),
                                 Trees::Block({Trees::Marked(t.Var("x"), kMarkDuplicate), inner,
                                               Trees::Marked(t.Var("y"), kMarkDuplicate)})});
      },
      {"    if (a) {", "        play();", "    } else if (!b) {", "        stop();", "    }"});
  add("ElseHoldingIfAndMore",
      [](Trees& t) {
        Exp* inner = t.If(kExpIf, {t.Var("b"), Trees::Block({t.N(0x07)})});
        // A statement that prints after the inner If makes the else a plain block holding the if.
        return t.If(kExpIfElse, {t.N(0x12, {t.Var("a")}), Trees::Block({t.N(0x06)}),
                                 Trees::Block({inner, Trees::Marked(t.Var("x"), kMarkDuplicate), t.N(0x06)})});
      },
      {"    if (a) {", "        play();", "    } else {", "        if (!b) {", "            stop();", "        }",
       "        play();", "     }"});
  // A test without Not still heads the part that follows the If: the If
  // jumps past it when the test holds.
  add("IfElseWithoutNot",
      [](Trees& t) {
        return t.If(kExpIfElse, {t.Bin(0x49, t.Var("a"), t.Int(1)), Trees::Block({t.N(0x07)}),
                                 Trees::Block({t.N(0x06)})});
      },
      {"    if (a != 1) {", "        stop();", "    } else {", "        play();", "     }"});
  add("ElseWithoutNotAfterInnerIf",
      [](Trees& t) {
        Exp* inner = t.If(kExpIf, {t.Var("b"), Trees::Block({t.N(0x07)})});
        return t.If(kExpIfElse, {t.Var("a"), Trees::Block({inner}), Trees::Block({t.N(0x06)})});
      },
      {"    if (!a) {", "        if (!b) {", "            stop();", "        }", "    } else {", "        play();",
       "     }"});
  add("While",
      [](Trees& t) {
        // A test without Not prints negated: i < 3 reads "while (i >= 3)".
        return t.If(kExpWhile, {t.Bin(0x48, t.Var("i"), t.Int(3)), Trees::Block({t.N(0x06)})});
      },
      {"    while (i >= 3) {", "        play();", "    }"});
  add("WhileWithHeadStatement",
      [](Trees& t) {
        // A head statement after the body runs before each test, and prints before the test with a
        // comma.
        return t.If(kExpWhile, {t.N(0x12, {t.Var("go")}), Trees::Block({}), t.Set("i", t.N(0x50, {t.Var("i")}))});
      },
      {"    while (i++ , go) {", "    }"});
  add("For",
      [](Trees& t) {
        Exp* cond = t.N(0x12, {t.Bin(0x48, t.Var("i"), t.Int(3))});
        // The last argument counts the trailing sub nodes that read as increments: here one Set,
        // printed as i++.
        return t.If(kExpFor, {cond, Trees::Block({t.N(0x06)}), t.Set("i", t.N(0x50, {t.Var("i")}))}, 1);
      },
      {"    for ( ; i < 3 ; i++) {", "        play();", "    }"});
  add("ForWithoutIncrement",
      [](Trees& t) { return t.If(kExpFor, {t.Var("a"), Trees::Block({})}, 0); }, {"    for ( ; !a ; ) {", "    }"});
  add("DoWhile",
      [](Trees& t) {
        // A do head and end enclose the statements between them. The end's test prints after
        // "while".
        return Trees::Block({t.If(kExpDoHead, {}), t.N(0x06), t.If(kExpDoEnd, {t.Var("a")})});
      },
      {"        do {", "            play();", "        } while  (a);"});
  add("DoWhileLeftOpen", [](Trees& t) { return Trees::Block({t.If(kExpDoHead, {}), t.N(0x06)}); },
      {"        do {", "            play();", "        }"});
  add("ForIn",
      [](Trees& t) {
        // The loop variable is an assignment of kind kExpForInVariable. Its source's name, o,
        // prints after "in".
        Exp* v = Trees::Block({t.Set("k", t.N(0x46, {t.Str("o")}), kExpForInVariable)});
        return t.If(kExpForIn, {t.Null(), v, Trees::Block({t.N(0x06)})});
      },
      {"    for (k in o) {", "        play();", "    }"});
  add("ForInLocal",
      [](Trees& t) {
        Exp* v = Trees::Block({t.N(0x3C, {t.N(0x55, {t.Var("o")}), t.Str("k")}, kExpForInVariable)});
        return t.If(kExpForInLocal, {t.Null(), v, Trees::Block({})});
      },
      {"    for (var k in o) {", "    }"});
  add("Switch",
      [](Trees& t) {
        // The first test, then the first case body, then later tests in blocks with their bodies,
        // and the default last. An empty line stands before the closing brace.
        Exp* first = t.Bin(0x66, t.Var("x"), t.Int(1));
        Exp* test2 = Trees::Block({t.If(kExpCase, {t.Bin(0x66, t.Var("x"), t.Int(2))})});
        return t.If(kExpSwitch, {first, Trees::Block({t.N(0x06), t.Jump(kExpBreak)}), test2,
                                 Trees::Block({t.N(0x07)}), Trees::Block({t.N(0x04)})});
      },
      {"    switch (x) {", "        case 1 : ", "            play();", "            break;", "        case 2 : ",
       "            stop();", "        default : ", "            nextFrame();", "", "    }"});
  add("Jumps",
      [](Trees& t) {
        // Continue, a jump to itself, a jump to the next action and an unknown kind each print as
        // a statement or a comment line.
        return Trees::Block({t.Jump(kExpContinue), t.Jump(kExpJumpToSelf), t.Jump(kExpJumpToNext), t.Jump(-1)});
      },
      {"        continue;", "        //infinite loop", "        //", "        // branch @0"});
  // An If of unknown kind prints its branch as a comment before its test.
  add("UnrecognisedIf", [](Trees& t) { return t.If(-1, {t.Var("a")}); }, {"    /* branchIfTrue @0 */a"});
  add("NotPopped", [](Trees& t) { return Trees::Marked(t.Var("x"), kMarkVisibleDuplicate); },
      {"    (x);// not popped"});
  add("DuplicateSkipped", [](Trees& t) { return Trees::Block({Trees::Marked(t.Var("x"), kMarkDuplicate), t.N(0x06)}); },
      {"        play();"});
  add("UndefinedAmongStatements", [](Trees& t) { return Trees::Block({t.Undef(), t.N(0x06)}); }, {"        play();"});
  // An action code the printer does not handle prints as a comment line.
  add("NoCase", [](Trees& t) { return t.N(0x69); }, {"    // swfAction0x69  // Unknown action"});
  add("GetURL",
      [](Trees& t) {
        auto* a = t.Action<GetURLAct>(0x83);
        a->URL = "fscommand:quit";
        return Trees::Node(a, {});
      },
      {"    fscommand (\"quit\");"});
  return v;
}

TEST_F(Printer, Statements) {
  for (auto& [c, expected] : StatementCases()) {
    EXPECT_EQ(Print(Trees::Block({c.Make(T())})), expected) << c.Name;
    // HexComment turns the option on while it builds. Clearing it here keeps the comments out of
    // the cases after it.
    EnableOtherComments = false;
  }
}

// ---- URL functions ----

Exp* Url(Trees& t, const std::string& url, const std::string& target) {
  auto* a = t.Action<GetURLAct>(0x83);
  a->URL = url;
  a->Target = target;
  return Trees::Node(a, {});
}

Exp* Url2(Trees& t, uint8_t flags, Exp* url, Exp* target) {
  auto* a = t.Action<GetUrl2Act>(0x9A);
  a->Flags = flags;
  // The target is the first sub node and the URL the second.
  return Trees::Node(a, {target, url});
}

std::vector<Case> UrlCases() {
  // The flags 0x40, 0x80 and 2 select loadMovie, loadVariables and the POST form, as the expected
  // lines show.
  return {
      {"FsCommand", [](Trees& t) { return Url(t, "FSCommand:quit", ""); }, "fscommand (\"quit\");"},
      {"GetURLWindow", [](Trees& t) { return Url(t, "http://a", "_blank"); }, "getURL (\"http://a\", \"_blank\");"},
      {"UnloadMovieNum", [](Trees& t) { return Url(t, "", "_level2"); }, "unloadMovieNum (2);"},
      {"LoadMovieNum", [](Trees& t) { return Url(t, "b.swf", "_level1"); }, "loadMovieNum (\"b.swf\", 1);"},
      {"LoadMovieIntoClip", [](Trees& t) { return Url2(t, 0x40, t.Str("a.swf"), t.Str("clip")); },
       "loadMovie (\"a.swf\", \"clip\");"},
      {"UnloadMovie", [](Trees& t) { return Url2(t, 0x40, t.Str(""), t.Str("clip")); }, "unloadMovie (\"clip\");"},
      {"PrintNum", [](Trees& t) { return Url2(t, 0, t.Str("print:#bframe"), t.Str("_level0")); },
       "printNum (0, \"bframe\");"},
      {"PrintAsBitmap", [](Trees& t) { return Url2(t, 0, t.Str("printasbitmap:"), t.Var("c")); },
       "printAsBitmap (c, \"bmovie\");"},
      {"Post", [](Trees& t) { return Url2(t, 2, t.Var("u"), t.Str("_blank")); }, "getURL (u, \"_blank\", \"POST\");"},
      {"LoadMovieNumComputedLevel",
       [](Trees& t) { return Url2(t, 0, t.Str("m.swf"), t.Bin(0x21, t.Str("_level"), t.Var("n"))); },
       "loadMovieNum (\"m.swf\", n);"},
      {"LoadVariablesKeepsTarget", [](Trees& t) { return Url2(t, 0x80, t.Str("v.txt"), t.Str("")); },
       "loadVariables (\"v.txt\", \"\");"},
      {"ComputedFsCommand",
       [](Trees& t) { return Url2(t, 0, t.Bin(0x21, t.Str("FSCommand:"), t.Var("c")), t.Str("a")); },
       "fscommand (c, \"a\");"},
      {"NotAUrlAction", [](Trees& t) { return t.N(0x06); }, "play();"},
  };
}

TEST_F(Printer, UrlFunctions) {
  for (const Case& c : UrlCases()) {
    // Every URL case must print exactly one line, indented once.
    Text lines = Print(Trees::Block({c.Make(T())}));
    ASSERT_EQ(lines.size(), 1u) << c.Name;
    EXPECT_EQ(lines[0], "    " + c.Expected) << c.Name;
  }
}

// A Jump over a while loop's head statements straight to its test is a for
// loop whose increments stand before the test; printed as a while, the
// increments would run before the first test.
TEST_F(Printer, JumpIntoTheLoopTestMakesAForLoop) {
  Trees& t = T();
  Exp* jump = t.Jump(kExpNoKind);
  Exp* increment = t.Set("i", t.N(0x50, {t.Var("i")}));
  Exp* read = t.Var("i");
  Exp* limit = t.Int(3);
  Exp* cond = t.N(0x12, {t.Bin(0x48, read, limit)});
  Exp* body = Trees::Block({t.N(0x06)});
  // The test starts with the push of the name the first read takes.
  static_cast<JumpAct*>(jump->Act)->Link = read->Sub(1)->Act;
  // The hidden duplicate before the increment prints nothing.
  Exp* loop = t.If(kExpWhile, {cond, body, Trees::Marked(t.Var("i"), kMarkDuplicate), increment});
  EXPECT_EQ(Print(Trees::Block({jump, Trees::Marked(t.Var("x"), kMarkDuplicate), loop})),
            (Text{"    for ( ; i < 3 ; i++) {", "        play();", "    }"}));
}

TEST_F(Printer, AWhileWithoutTheJumpKeepsItsHeadInTheTest) {
  Trees& t = T();
  Exp* other = t.Jump(kExpNoKind);
  Exp* increment = t.Set("i", t.N(0x50, {t.Var("i")}));
  Exp* cond = t.N(0x12, {t.Var("go")});
  // The jump goes to the increment instead of the test, so it prints as a branch comment and the
  // while keeps i++ in its test.
  static_cast<JumpAct*>(other->Act)->Link = increment->Act;  // not to the test
  Exp* loop = t.If(kExpWhile, {cond, Trees::Block({}), increment});
  EXPECT_EQ(Print(Trees::Block({other, loop})), (Text{"    // branch @6", "    while (i++ , go) {", "    }"}));
}

TEST_F(Printer, ForIncrementsAreSeparatedOnlyBetweenWhatPrints) {
  Trees& t = T();
  Exp* cond = t.N(0x12, {t.Var("go")});
  // Three trailing nodes count as increments. The hidden duplicate adds no separator, and the two
  // Sets print in reverse order: i++ , j--.
  EXPECT_EQ(Print(Trees::Block({t.If(kExpFor,
                                     {cond, Trees::Block({}), Trees::Marked(t.Var("d"), kMarkDuplicate),
                                      t.Set("j", t.N(0x51, {t.Var("j")})), t.Set("i", t.N(0x50, {t.Var("i")}))},
                                     3)})),
            (Text{"    for ( ; go ; i++ , j--) {", "    }"}));
}

TEST_F(Printer, EmptyTreeAndNilArguments) {
  // An empty block prints no line at all.
  EXPECT_TRUE(Print(Trees::Block({})).empty());
  StringListOutput out;
  // Null arguments only log the one error line that is counted below.
  EKExpStr5(nullptr, nullptr, false);
  EXPECT_EQ(CountLog("EKExpStr5: invalid parameters"), 1);
}

TEST_F(Printer, OneStatementLineAndItsColours) {
  Text lines = Print(Trees::Block({T().N(0x06)}), false, true);
  EXPECT_EQ(lines, (Text{"    play();"}));
  // Offset 4 starts play in the keyword colour. Offset 8 is in the brackets, in the text colour.
  EXPECT_EQ(ColorAt(4), KeywordColor);
  EXPECT_EQ(ColorAt(8), TextColor);
}

TEST_F(Printer, DebugPrefixOnStatements) {
  DEBUGACT1 = true;
  Exp* play = T().N(0x06);
  // The debug prefix shows the action's index in its parent script.
  const int32_t index = static_cast<ActScript*>(play->Act->Parent)->IndexOfAct(play->Act);
  EXPECT_EQ(Print(Trees::Block({play})), (Text{"    @" + std::to_string(index) + " play();"}));
}

TEST_F(Printer, SchemesFollowTheOption) {
  MXColors = false;
  Print(Trees::Block({}));
  // The colour variables only change on a print, so each check follows a Print.
  EXPECT_EQ(KeywordColor, 0xFF0000);
  MXColors = true;
  Print(Trees::Block({}));
  EXPECT_EQ(KeywordColor, 0x840000);
  EXPECT_EQ(ErrorColor, 0x0000FF);
  EXPECT_EQ(TextColor, 0x000000);
  MXColors = false;
  // A last print restores the classic values for the tests after this one.
  Print(Trees::Block({}));
}

// A sum of far more terms than the printer nests: the innermost terms give
// way to a mark and one warning, the outer ones print, and the stack holds
// (100,000 levels overflowed it).
TEST_F(Printer, ExpressionsNestedTooDeepAreCutWithAWarning) {
  // One sum just inside the limit and one far beyond it. The log is cleared for each of them.
  for (const int terms : {kMaxPrintNesting - 10, 100000}) {
    SCOPED_TRACE(terms);
    ErrorLog.clear();
    Exp* sum = T().Var("x");
    // Each step makes the previous sum the left operand, so the nesting grows on the left.
    for (int i = 0; i < terms; ++i) sum = T().Bin(0x47, sum, T().Int(1));
    const std::string text = Expr(sum);
    // The cut happens only when there are more terms than kMaxPrintNesting.
    const bool cut = terms > kMaxPrintNesting;
    EXPECT_EQ(CountLog("EKExpStr5: expression nested too deep, inner part left out"), cut ? 1 : 0);
    EXPECT_EQ(text.find("/* ... */") != std::string::npos, cut);
    EXPECT_EQ(text.find("x + 1") != std::string::npos, !cut);
    // The outermost terms always print, cut or not.
    EXPECT_EQ(text.substr(text.size() - 9), " + 1) + 1");
  }
}

TEST_F(Printer, ThousandsOfOpenTellTargetsKeepLinesShort) {
  // Each tellTarget left open nests the rest of the script one level
  // deeper; past the deepest indentation the lines stop growing and say
  // their depth.
  const int open = 5000;
  std::vector<Exp*> statements;
  for (int i = 0; i < open; ++i) {
    statements.push_back(T().N(0x20, {T().Var("c")}, kExpTellBegin));
    statements.push_back(T().N(0x06));
  }
  const Text lines = Print(Trees::Block(statements));
  // Each open tellTarget gives three lines: its head, its play, and its closing brace at the end
  // of the script.
  ASSERT_EQ(lines.size(), static_cast<size_t>(3 * open));
  const std::string deepest(static_cast<size_t>(4 * kMaxIndentLevels), ' ');
  EXPECT_EQ(lines[0], "    tellTarget (c) {");
  EXPECT_EQ(lines[1], "        play();");
  // From this depth on, indentation stops growing, and each line carries its depth in a comment
  // mark.
  EXPECT_EQ(lines[2 * (kMaxIndentLevels - 1)], deepest + "tellTarget (c) {");
  EXPECT_EQ(lines[2 * kMaxIndentLevels - 1], deepest + "/*17*/ play();");
  EXPECT_EQ(lines[2 * open - 1], deepest + "/*5001*/ play();");
  // The closing braces follow the last play, deepest first.
  EXPECT_EQ(lines[2 * open], deepest + "/*5000*/ }");
  EXPECT_EQ(lines.back(), "    }");
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  // The longest line is the deepest indentation plus a depth mark and a tellTarget head.
  EXPECT_EQ(longest, deepest.size() + std::string("/*5000*/ tellTarget (c) {").size());
}

TEST_F(Printer, MissingSubNodeEndsThatStatementOnly) {
  // A With without its body: the list's error, then the next statement.
  Text lines = Print(Trees::Block({T().N(0x94, {T().Var("o")}), T().N(0x06)}));
  // The With missing its body prints its head and an error line, and then printing goes on with
  // the next statement.
  EXPECT_EQ(lines, (Text{"    with (o) {", "    /* Error999 */", "    play();"}));
}

}  // namespace
}  // namespace quintra::test
