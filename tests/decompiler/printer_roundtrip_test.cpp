// Printed expressions mean what the tree means: random trees over every
// operator are printed, parsed back with a small precedence parser and
// compared in a canonical form that merges only the spellings the printer
// merges on purpose (Add and Add2 both read +, a swapped Less reads >, 0 - x
// reads -x, a negated test reads as its opposite relation, the Number () of a
// Flash 4 operator's operand reads as the operand, ...).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>

#include "decompiler/expr/exp_queries.h"
#include "decompiler/print/printer.h"
#include "decompiler/tree_builder.h"

namespace quintra::test {
namespace {

// The canonical form both sides are reduced to before they are compared: an inner node holds its
// operator in Op and its operands in Kids, while a leaf holds its kind in Op and its spelling in
// Atom.
struct Canon {
  std::string Op;  // operator, or "var" "num" "str" "bool" for leaves
  std::string Atom;
  std::vector<Canon> Kids;

  // Writes the node in prefix form so that nesting shows in the string: the variable a reads
  // "var:a", and a plus 1 reads "(+ var:a num:1)". The test compares these strings, so both the
  // order of operands and the grouping count.
  std::string Text() const {
    if (Kids.empty()) return Op + ":" + Atom;
    std::string s = "(" + Op;
    for (const Canon& k : Kids) s += " " + k.Text();
    return s + ")";
  }
};

// Both helpers build nodes only through these two shapes, so a leaf never has kids and a Make node
// never has an atom.
Canon Leaf(const std::string& op, const std::string& atom) { return {op, atom, {}}; }
Canon Make(const std::string& op, std::vector<Canon> kids) { return {op, "", std::move(kids)}; }

// Relations are kept as < and <= (with operands swapped for > and >=), so that
// a swapped print and its plain reading meet.
Canon Relation(const std::string& op, Canon a, Canon b) {
  // "x > 5" becomes (< num:5 var:x), the same node a Less over 5 and x gives. "<>" merges into
  // "!=" with its operands kept in order. Any other operator passes through as it is.
  if (op == ">") return Make("<", {b, a});
  if (op == ">=") return Make("<=", {b, a});
  if (op == "gt") return Make("lt", {b, a});
  if (op == "ge") return Make("le", {b, a});
  if (op == "<>") return Make("!=", {a, b});
  return Make(op, {a, b});
}

// A numeric literal folds its sign into the atom, so a parsed "-5" and a pushed -5 both give
// num:-5. "-(-5)" folds twice back to num:5. Any other operand is wrapped in a "neg" node.
Canon Negative(Canon x) {
  if (x.Op == "num") {
    long long v = std::stoll(x.Atom);
    return Leaf("num", std::to_string(-v));
  }
  return Make("neg", {x});
}

// The test a Not turns into.
Canon Negate(const Canon& c) {
  // Not a < b is b <= a, so the operands swap as the relation changes. A boolean literal flips its
  // value. Everything else, a "!" node included, gets one more "!" wrapped around it.
  if (c.Op == "==") return Make("!=", c.Kids);
  if (c.Op == "eq") return Make("ne", c.Kids);
  if (c.Op == "<") return Make("<=", {c.Kids[1], c.Kids[0]});
  if (c.Op == "lt") return Make("le", {c.Kids[1], c.Kids[0]});
  if (c.Op == "bool") return Leaf("bool", c.Atom == "true" ? "false" : "true");
  return Make("!", {c});
}

// The Number () a Flash 4 Add, Equals or Less prints around an operand it
// turns into a number is that operator's own conversion.
Canon WithoutConversions(Canon c) {
  // Works bottom up. Under +, ==, !=, < or <=, a child that is a one-argument call of Number is
  // replaced by its argument. So "Number (a) + 1" gives (+ (call var:Number var:a) num:1), which
  // becomes (+ var:a num:1). It runs on both sides before the comparison.
  const bool numeric = c.Op == "+" || c.Op == "==" || c.Op == "!=" || c.Op == "<" || c.Op == "<=";
  for (Canon& k : c.Kids) {
    k = WithoutConversions(std::move(k));
    if (numeric && k.Op == "call" && k.Kids.size() == 2 && k.Kids[0].Text() == "var:Number") {
      Canon operand = std::move(k.Kids[1]);
      k = std::move(operand);
    }
  }
  return c;
}

// ---- the tree side ----

struct OpInfo {
  uint16_t Code;
  const char* Canon;
};
// Binary action codes and the canonical spelling each reads as. Several codes share one spelling
// where the printer merges them. The generator draws from this table, and CanonOf looks codes up
// in it after its special forms.
const OpInfo kBinary[] = {
    {0x0A, "+"},  {0x47, "+"},   {0x0B, "-"},   {0x0C, "*"},   {0x0D, "/"},          {0x3F, "%"},  {0x0E, "=="},
    {0x49, "=="}, {0x66, "==="}, {0x0F, "<"},   {0x48, "<"},   {0x67, ">"},          {0x60, "&"},  {0x61, "|"},
    {0x62, "^"},  {0x63, "<<"},  {0x64, ">>"},  {0x65, ">>>"}, {0x54, "instanceof"}, {0x10, "and"}, {0x11, "or"},
    {0x13, "eq"}, {0x21, "add"}, {0x29, "lt"},  {0x68, "gt"},
};

Canon CanonOf(const Exp* e);

// A block stands for the value of its last sub node. Sub numbering starts at 1, so Sub(SubCount())
// is the last one.
Canon ValueOfBlock(const Exp* block) { return CanonOf(block->Sub(block->SubCount())); }

// Sub(2) is the left operand and Sub(1) the right: a tree built as 0 - x is recognised by its "0"
// in Sub(2). Special shapes are tested before the kBinary lookup, because their codes are in that
// table as well.
Canon CanonOf(const Exp* e) {
  if (e->IsBlock()) return ValueOfBlock(e);
  const uint16_t code = e->Act->ActionID;
  // A push leaf reads the value chosen by the node's Kind. Strings and booleans keep their kind,
  // and every other value type counts as a number.
  if (code == 0x96) {
    const PushData* v = static_cast<PushAct*>(e->Act)->GetValue(e->Kind);
    switch (v->ValueType) {
      case kPushString: return Leaf("str", v->ToSourceText());
      case kPushBoolean: return Leaf("bool", v->ToSourceText());
      default: return Leaf("num", v->ToSourceText());
    }
  }
  // A variable read takes its name from the push in its first sub node.
  if (code == 0x1C) return Leaf("var", static_cast<PushAct*>(e->Sub(1)->Act)->GetValue(1)->ToSourceText());
  if (code == 0x12) {
    // Not twice is a boolean, not the value: both stay.
    return Negate(CanonOf(e->Sub(1)));
  }
  // Increment and decrement read as x + 1 and x - 1. The printer's "(Number (i)+1)" parses to a
  // call of Number plus 1, and WithoutConversions reduces it to the same node.
  if (code == 0x50) return Make("+", {CanonOf(e->Sub(1)), Leaf("num", "1")});
  if (code == 0x51) return Make("-", {CanonOf(e->Sub(1)), Leaf("num", "1")});
  if (code == 0x44) return Make("typeof", {CanonOf(e->Sub(1))});
  if (code == 0x18) return Make("call", {Leaf("var", "int"), CanonOf(e->Sub(1))});
  // The object is in Sub(2) and the name in Sub(1). The parser gives the same "." node with a str
  // key for a.b and for a["b"].
  if (code == 0x4E) return Make(".", {CanonOf(e->Sub(2)), Leaf("str", GetExpStr(e->Sub(1)))});
  if (code == 0x9D) {
    // The third sub node holds the value when the test holds: {c, 2, 1} prints "c ? 1 : 2".
    if (e->Kind == kExpConditional) return Make("?:", {CanonOf(e->Sub(1)), CanonOf(e->Sub(3)), CanonOf(e->Sub(2))});
    // The first sub node of an And is a Not around the left operand, as the generator builds it,
    // so the Not is skipped.
    if (e->Kind == kExpAnd) return Make("&&", {CanonOf(e->Sub(1)->Sub(1)), CanonOf(e->Sub(2))});
    return Make("||", {CanonOf(e->Sub(1)), CanonOf(e->Sub(2))});
  }
  // Subtracting from a literal 0 reads as a negation, which matches the printer's "-x" and
  // "-(-5)".
  if (code == 0x0B && GetExpStr(e->Sub(2)) == "0") return Negative(CanonOf(e->Sub(1)));
  // An xor whose right operand is this constant reads as "~" of the left operand.
  if (code == 0x62 && GetExpValD(e->Sub(1)) == 4294967295.0) return Make("~", {CanonOf(e->Sub(2))});
  for (const OpInfo& op : kBinary)
    if (op.Code == code) return Relation(op.Canon, CanonOf(e->Sub(2)), CanonOf(e->Sub(1)));
  // A code handled nowhere above gives a leaf that prints "?:". No parse produces that text, so
  // such a case fails instead of passing silently.
  return Leaf("?", "");
}

// Builds random expression trees into the shared Trees. The same seed always draws the same tree,
// so a failing seed can be replayed.
class RandomTrees {
 public:
  RandomTrees(Trees& t, uint32_t seed) : t_(t), rng_(seed) {}

  // depth caps the height, and each level has one chance in six to end early in a leaf. Of the ten
  // shapes, five are plain binaries from kBinary and the rest are the special forms CanonOf knows.
  Exp* Make(int depth) {
    if (depth == 0 || Pick(6) == 0) return Leaf();
    switch (Pick(10)) {
      case 0: return t_.N(0x12, {Make(depth - 1)});
      // Both branches are wrapped in blocks, because CanonOf reads a block as its last value.
      case 1: return t_.If(kExpConditional, {Make(depth - 1), Trees::Block({Make(depth - 1)}),
                                             Trees::Block({Make(depth - 1)})});
      case 2: return t_.If(kExpAnd, {t_.N(0x12, {Make(depth - 1)}), Trees::Block({Make(depth - 1)})});
      case 3: return t_.If(kExpOr, {Make(depth - 1), Trees::Block({Make(depth - 1)})});
      case 4: {
        switch (Pick(6)) {
          case 0: return t_.Bin(0x0B, t_.Int(0), Make(depth - 1));
          case 1: return t_.Bin(0x62, Make(depth - 1), t_.Dbl(4294967295.0));
          case 2: return t_.N(Pick(2) ? 0x50 : 0x51, {Make(depth - 1)});
          case 3: return t_.N(0x44, {Make(depth - 1)});
          case 4: return t_.N(0x18, {Make(depth - 1)});
          default: return t_.Member(Make(depth - 1), std::string(1, static_cast<char>('p' + Pick(3))));
        }
      }
      default: {
        const OpInfo& op = kBinary[Pick(static_cast<int>(std::size(kBinary)))];
        return t_.Bin(op.Code, Make(depth - 1), Make(depth - 1));
      }
    }
  }

 private:
  // Draws uniformly from [0, n-1]. Each call advances rng_, so the order of calls fixes the tree
  // that a seed produces.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  Exp* Leaf() {
    switch (Pick(5)) {
      // Negative literals check that the printer brackets a negative operand, for example 0 - (-2)
      // printed as "-(-2)".
      case 0: return t_.Int(Pick(10) + 1);
      case 1: return t_.Int(-1 - Pick(3));
      case 2: return t_.Str(std::string(1, static_cast<char>('s' + Pick(3))));
      case 3: return t_.Bool(Pick(2) == 1);
      default: return t_.Var(std::string(1, static_cast<char>('a' + Pick(5))));
    }
  }

  Trees& t_;
  std::mt19937 rng_;
};

// ---- the text side ----

class Parser {
 public:
  // A recursive-descent reader for the printed text. The constructor loads the first token, so
  // tok_ always holds the next token still to be read.
  explicit Parser(const std::string& s) : s_(s) { Next(); }

  Canon ParseAll() {
    Canon c = Conditional();
    // A leftover token fails the parse instead of being ignored.
    if (!tok_.empty()) throw std::runtime_error("trailing " + tok_);
    return c;
  }

 private:
  static bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
  static bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

  // Tokens are names, digit-and-dot numbers, double-quoted strings (with str_ set),
  // multi-character operators, or else a single character. An empty tok_ marks the end.
  void Next() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    str_ = false;
    if (pos_ >= s_.size()) {
      tok_.clear();
      return;
    }
    const char c = s_[pos_];
    size_t start = pos_;
    if (IdentStart(c)) {
      while (pos_ < s_.size() && IdentChar(s_[pos_])) ++pos_;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) ++pos_;
    } else if (c == '"') {
      std::string text;
      ++pos_;
      while (pos_ < s_.size() && s_[pos_] != '"') text += s_[pos_++];
      ++pos_;
      tok_ = text;
      str_ = true;
      return;
    } else {
      // Longer spellings come before their prefixes (">>>" before ">>", "===" before "=="), so the
      // first match is the longest one.
      for (const char* op : {">>>", "===", "<<", ">>", "<=", ">=", "==", "!=", "<>", "&&", "||"}) {
        if (s_.compare(pos_, std::strlen(op), op) == 0) {
          pos_ += std::strlen(op);
          tok_ = op;
          return;
        }
      }
      ++pos_;
    }
    tok_ = s_.substr(start, pos_ - start);
  }
  // A string token never matches an operator, so the quoted text "+" cannot be read as a plus.
  bool Is(const std::string& t) const { return !str_ && tok_ == t; }
  void Expect(const std::string& t) {
    if (!Is(t)) throw std::runtime_error("expected " + t + " at " + tok_);
    Next();
  }

  // Has the loosest binding of all and is right-associative, since both branches parse as full
  // conditionals.
  Canon Conditional() {
    Canon c = Binary(0);
    if (!Is("?")) return c;
    Next();
    Canon a = Conditional();
    Expect(":");
    Canon b = Conditional();
    return Make("?:", {c, a, b});
  }

  // Levels from loosest to tightest.
  Canon Binary(size_t level) {
    static const std::vector<std::vector<std::string>> kLevels = {
        {"||", "or"}, {"&&", "and"}, {"|"}, {"^"}, {"&"}, {"==", "!=", "===", "<>", "eq", "ne"},
        {"<", ">", "<=", ">=", "lt", "gt", "le", "ge", "instanceof"}, {"<<", ">>", ">>>"}, {"+", "-", "add"},
        {"*", "/", "%"}};
    // Each level parses the tighter level for its operands and loops for left associativity: "a -
    // b - c" gives (- (- a b) c). Every operator goes through Relation, so a > b here and a Less
    // over b and a in the tree meet.
    if (level == kLevels.size()) return Unary();
    Canon left = Binary(level + 1);
    for (;;) {
      const auto& ops = kLevels[level];
      auto it = std::find_if(ops.begin(), ops.end(), [&](const std::string& op) { return Is(op); });
      if (it == ops.end()) return left;
      const std::string op = *it;
      Next();
      Canon right = Binary(level + 1);
      left = Relation(op, left, right);
    }
  }

  Canon Unary() {
    // "not" is the raised spelling of "!". Both go through Negate, like a Not node in the tree.
    if (Is("!") || Is("not")) {
      Next();
      return Negate(Unary());
    }
    if (Is("-")) {
      Next();
      // Goes through Negative, so "-3" and a pushed -3 give the same leaf.
      return Negative(Unary());
    }
    if (Is("~")) {
      Next();
      return Make("~", {Unary()});
    }
    if (Is("typeof")) {
      Next();
      return Make("typeof", {Unary()});
    }
    return Postfix();
  }

  // Member access binds tighter than any prefix operator. A call is only taken after a bare name,
  // which turns "Number (a)" and "int (x)" into call nodes but leaves "(a) (b)" alone.
  Canon Postfix() {
    Canon c = Primary();
    for (;;) {
      if (Is(".")) {
        Next();
        // The token after the dot is taken as the member name whatever its kind.
        c = Make(".", {c, Leaf("str", tok_)});
        Next();
      } else if (Is("[")) {
        Next();
        Canon key = Conditional();
        Expect("]");
        c = Make(".", {c, key});
      } else if (Is("(") && c.Op == "var") {
        Next();
        Canon arg = Conditional();
        Expect(")");
        c = Make("call", {c, arg});
      } else {
        return c;
      }
    }
  }

  Canon Primary() {
    if (str_) {
      Canon c = Leaf("str", tok_);
      Next();
      return c;
    }
    if (Is("(")) {
      Next();
      Canon c = Conditional();
      Expect(")");
      return c;
    }
    if (tok_.empty()) throw std::runtime_error("unexpected end");
    Canon c = std::isdigit(static_cast<unsigned char>(tok_[0])) ? Leaf("num", tok_)
              : (Is("true") || Is("false"))                     ? Leaf("bool", tok_)
                                                                : Leaf("var", tok_);
    Next();
    return c;
  }

  std::string s_;
  size_t pos_ = 0;
  std::string tok_;
  bool str_ = false;
};

class PrinterRoundTrip : public ModelTest {
 protected:
  // Each test gets a fresh Trees, and its nodes go into that Trees' script.
  void SetUp() override {
    ModelTest::SetUp();
    trees_ = std::make_unique<Trees>();
  }
  void TearDown() override {
    // The trees are released before the base fixture's teardown runs.
    trees_.reset();
    ModelTest::TearDown();
  }
  std::unique_ptr<Trees> trees_;
};

// Prints e as the value that a Pop statement drops, then strips the indentation and the trailing
// semicolon, leaving only the expression text.
std::string PrintExpression(Trees& t, Exp* e) {
  ObjPtr<Exp> root(Trees::Block({t.N(0x17, {e})}));
  StringListOutput out;
  ObjPtr<MyText> text(MyText::Create(nullptr, &out, false));
  EKExpStr5(root.get(), text.get(), false);
  std::string s = out.Lines.empty() ? "" : out.Lines[0];
  s.erase(0, s.find_first_not_of(' '));
  if (!s.empty() && s.back() == ';') s.pop_back();
  return s;
}

// 1500 seeded trees of depth five are printed, parsed back and reduced on both sides. A parse
// error becomes the actual text, so the failing seed and its printed line are reported.
TEST_F(PrinterRoundTrip, RandomTreesOfDepthFiveReadBackWithTheirNesting) {
  int checked = 0;
  for (uint32_t seed = 1; seed <= 1500; ++seed) {
    RandomTrees gen(*trees_, seed);
    Exp* e = gen.Make(5);
    const std::string expected = WithoutConversions(CanonOf(e)).Text();
    const std::string printed = PrintExpression(*trees_, e);
    std::string actual;
    try {
      actual = WithoutConversions(Parser(printed).ParseAll()).Text();
    } catch (const std::exception& ex) {
      actual = std::string("parse error: ") + ex.what();
    }
    // ASSERT stops at the first mismatch, so the seed in the message is the first one that fails.
    ASSERT_EQ(actual, expected) << "seed " << seed << "\nprinted: " << printed;
    ++checked;
    // A fresh scratch script now and then keeps the action list short.
    if (seed % 100 == 0) trees_ = std::make_unique<Trees>();
  }
  // Counts the seeds that passed. Reaching the end of the loop then shows that every seed passed.
  EXPECT_EQ(checked, 1500);
  // No seed may have made the printer log an error.
  EXPECT_TRUE(ErrorLog.empty());
}

}  // namespace
}  // namespace quintra::test
