// Expressions, calls, names and literals in print.
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>

#include "actions/action_names.h"
#include "decompiler/expr/exp_queries.h"
#include "decompiler/expr/names.h"
#include "decompiler/print/printer_impl.h"
#include "decompiler/text/decimal_text.h"
#include "decompiler/text/syntax_colors.h"
#include "runtime/numtext.h"
#include "runtime/options.h"

namespace quintra {

namespace {

// The bytes a name is made of: letters, digits and the underscore.
constexpr std::array<bool, 256> kIdentChar = [] {
  std::array<bool, 256> table{};
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = table[c + ('a' - 'A')] = true;
  for (int c = '0'; c <= '9'; ++c) table[c] = true;
  table['_'] = true;
  return table;
}();

bool AllIdentChars(std::string_view t) {
  for (char c : t)
    if (!kIdentChar[static_cast<unsigned char>(c)]) return false;
  return true;
}

// Words the text reads as a literal, a keyword or an operator: a variable so
// named is no identifier there.
constexpr std::string_view kReservedWords[] = {
    "add", "and", "break", "case", "continue", "default", "delete", "do", "else", "eq", "false", "for",
    "function", "ge", "gt", "if", "in", "instanceof", "le", "lt", "ne", "new", "newline", "not", "null",
    "or", "return", "switch", "true", "typeof", "var", "void", "while", "with"};

// Every name is looked up here, so the words are spread over slots by their
// first two bytes and length, one word a slot: a name is compared with one
// word at most.
constexpr size_t kWordSlots = 128;
constexpr size_t WordSlot(std::string_view w) {
  return (static_cast<unsigned char>(w[0]) + 13 * static_cast<unsigned char>(w[1]) + 7 * w.size()) % kWordSlots;
}
constexpr auto kWordTable = [] {
  std::array<std::string_view, kWordSlots> table{};
  for (std::string_view w : kReservedWords) {
    // Two words in one slot: the build stops here.
    if (!table[WordSlot(w)].empty()) throw "reserved words share a slot";
    table[WordSlot(w)] = w;
  }
  return table;
}();

bool IsReservedWord(std::string_view t) { return t.size() >= 2 && kWordTable[WordSlot(t)] == t; }

// A name printed as it is; anything else needs the eval form. A slash or colon
// target path ("/clip:v", "../x") is not one: plain, it would read as a
// division, a label or nothing at all.
// A leading digit reads as a number.
bool IsPlainName(std::string_view t) {
  return !t.empty() && !(t[0] >= '0' && t[0] <= '9') && AllIdentChars(t) && !IsReservedWord(t);
}

// A name that can follow a point: what can't (a number, a path, a blank)
// is written as a string in brackets.
bool IsDotName(std::string_view t) { return !t.empty() && !(t[0] >= '0' && t[0] <= '9') && AllIdentChars(t); }

// The bytes that stand escaped between quotes: control bytes, quotes and the
// backslash.
constexpr std::array<bool, 256> kNeedsEscape = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = table['\''] = table['\\'] = true;
  return table;
}();

// Some byte of the eight in `w` needs an escape: one below 0x20, a quote or a
// backslash. Exact for "some", so a chunk it passes holds none.
inline bool ChunkNeedsEscape(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighs = 0x8080808080808080ULL;
  auto zeroByte = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const uint64_t control = (w - 0x20 * kOnes) & ~w & kHighs;
  return (control | zeroByte(w ^ ('"' * kOnes)) | zeroByte(w ^ ('\'' * kOnes)) | zeroByte(w ^ ('\\' * kOnes))) != 0;
}

// `text` as it stands between quotes in source, appended to `out`; the runs
// between escapes go over whole, found eight bytes at a time (every string
// literal of a script passes here, and most hold no escape).
void AppendEscaped(std::string& out, std::string_view text) {
  const char* p = text.data();
  const size_t n = text.size();
  size_t from = 0;
  size_t i = 0;
  for (;;) {
    for (uint64_t w; i + 8 <= n; i += 8) {
      std::memcpy(&w, p + i, 8);
      if (ChunkNeedsEscape(w)) break;
    }
    while (i < n && !kNeedsEscape[static_cast<unsigned char>(p[i])]) ++i;
    out.append(p + from, i - from);
    if (i == n) return;
    const auto c = static_cast<unsigned char>(p[i]);
    from = ++i;
    switch (c) {
      case 0x08: out += "\\b"; break;
      case 0x09: out += "\\t"; break;
      case 0x0A: out += "\\n"; break;
      case 0x0C: out += "\\f"; break;
      case 0x0D: out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '\\': out += "\\\\"; break;
      default: {
        static constexpr char kHex[] = "0123456789ABCDEF";
        const char code[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
        out.append(code, sizeof code);
        break;
      }
    }
  }
}

// The text of a push-item node whose push type is a string or a pool
// constant, read in place.
std::string_view StringPushText(const Exp* node) {
  const PushData* d = static_cast<const PushAct*>(node->Act)->GetValue(node->Kind);
  if (d->ValueType == kPushString) return static_cast<const PushDataString*>(d)->Text;
  return static_cast<const PushDataConstant*>(d)->GetStringView();
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool AsPrinter::LiteralIsNumber(const Exp* node, int32_t type) const {
  switch (type) {
    case kPushFloat:
    case kPushInteger: return true;
    case kPushDouble: return FindConstantName(GetExpValD(node)).empty();
    case kPushString:
    case kPushConstant8:
    case kPushConstant16: {
      if (!raised_) return false;
      const std::string_view text = StringPushText(node);
      double v;
      return !text.empty() && text != "\n" && ReadDecimalNumber(text, v);
    }
    default: return false;
  }
}

bool AsPrinter::LiteralPrintsNegative(const Exp* node) const {
  const int32_t type = PushTypeOf(node);
  const std::string text = GetExpStr(node);
  switch (type) {
    case kPushFloat:
    case kPushInteger:
    case kPushDouble:
      return !text.empty() && text[0] == '-' && (type != kPushDouble || FindConstantName(GetExpValD(node)).empty());
    case kPushString:
    case kPushConstant8:
    case kPushConstant16: {
      double v;
      return raised_ && text != "\n" && ReadDecimalNumber(text, v) && FloatToDotStr(v)[0] == '-';
    }
    default:
      return false;
  }
}

void AsPrinter::WritePushValue(const Exp* node) {
  const int32_t type = PushTypeOf(node);
  switch (type) {
    case kPushString:
    case kPushConstant8:
    case kPushConstant16: WriteVarName(StringPushText(node), false); break;
    case kPushFloat:
    case kPushInteger: Add(GetExpStr(node), TextColor); break;
    case kPushNull: Add("null", KeywordColor); break;
    case kPushUndefined: {
      const BaseObj* owner = node->Parent;
      const bool amongStatements = owner && owner->ObjID == kExp && static_cast<const Exp*>(owner)->IsBlock() &&
                                   StatementCount(static_cast<const Exp*>(owner)) > 1;
      if (!amongStatements) Add("undefined", KeywordColor);
      break;
    }
    // A register read where its value cannot be printed again (see the
    // decoder's registers.cpp).
    case kPushRegister:
      Add(RegisterName(static_cast<const PushDataRegister*>(ExpPushData(node))->Register), TextColor);
      break;
    case kPushBoolean: Add(GetExpStr(node), KeywordColor); break;
    case kPushDouble: {
      const std::string name = FindConstantName(GetExpValD(node));
      if (!name.empty())
        Add(name, KeywordColor);
      else
        Add(GetExpStr(node), TextColor);
      break;
    }
    default: Add(GetExpStr(node), ErrorColor); break;
  }
}

void AsPrinter::WriteUnaryOp(const Exp* node, std::string_view op) {
  if (!node || node->SubCount() == 0) {
    WriteErrorComment(ErrorComment::kUnaryOperand, false);
    return;
  }
  Add(op, TextColor);
  const Exp* operand = node->Sub(1);
  // "-" before a negative number would read as a decrement.
  if (op[0] == '-' && IsLiteral(operand) && LiteralPrintsNegative(operand)) {
    Add("(", ParenColor);
    WriteExp(operand);
    Add(")", ParenColor);
  } else {
    WriteSubExp(operand, kPrecUnary);
  }
}

void AsPrinter::WriteBinary(const Exp* node, std::string_view op, int32_t color, bool swapped, ErrorComment errorCode) {
  if (!node || node->SubCount() < 2) {
    WriteErrorComment(errorCode, false);
    return;
  }
  const Exp* first = node->Sub(swapped ? 1 : 2);
  const Exp* second = node->Sub(swapped ? 2 : 1);
  // Most operators convert no operand: their operands go straight to
  // WriteSubExp.
  if (!OperandsMayConvert(CodeOf(node))) {
    WriteSubExp(first);
    Add(op, color);
    WriteSubExp(second);
    return;
  }
  WriteOperand(node, first);
  Add(op, color);
  WriteOperand(node, second);
}

bool AsPrinter::PrintsNumber(const Exp* node) const {
  switch (CodeOf(node)) {
    case kActPush: {
      const int32_t type = PushTypeOf(node);
      return type == kPushFloat || type == kPushInteger || type == kPushDouble || type == kPushBoolean ||
             LiteralIsNumber(node, type);
    }
    case kActAdd:
    case kActSubtract:
    case kActMultiply:
    case kActDivide:
    case kActModulo:
    case kActBitAnd:
    case kActBitOr:
    case kActBitXor:
    case kActBitLShift:
    case kActBitRShift:
    case kActBitURShift:
    case kActIncrement:
    case kActDecrement:
    case kActToInteger:
    case kActToNumber:
    case kActStringLength:
    case kActMBStringLength:
    case kActCharToAscii:
    case kActMBCharToAscii:
    case kActRandomNumber:
    case kActGetTime:
    case kActEquals:
    case kActLess:
    case kActEquals2:
    case kActLess2:
    case kActStrictEquals:
    case kActGreater:
    case kActStringEquals:
    case kActStringLess:
    case kActStringGreater:
    case kActInstanceOf: return true;
    default: return false;
  }
}

bool AsPrinter::OperandsMayConvert(int32_t code) const {
  // A Flash 4 script raised to a later version reads its operators as the
  // numeric ones they are, as it reads its strings as numbers.
  // Increment adds to the number in every version, where + would join a
  // string.
  if (raised_ && code != kActIncrement) return false;
  return code == kActAdd || code == kActEquals || code == kActIncrement || code == kActLess;
}

void AsPrinter::WriteOperand(const Exp* node, const Exp* operand) {
  const int32_t code = CodeOf(node);
  bool convert = false;
  if (OperandsMayConvert(code))
    // One number makes < compare numbers.
    convert = code == kActLess ? !PrintsNumber(node->Sub(1)) && !PrintsNumber(node->Sub(2)) : !PrintsNumber(operand);
  if (!convert) {
    WriteSubExp(operand);
    return;
  }
  Add("Number", KeywordColor);
  Add(" (", TextColor);
  WriteExp(operand);
  Add(")", TextColor);
}

void AsPrinter::WriteBinaryOp(const Exp* node, std::string_view op) {
  WriteBinary(node, op, TextColor, false, ErrorComment::kOperands);
}
void AsPrinter::WriteBinaryKeywordOp(const Exp* node, std::string_view op) {
  WriteBinary(node, op, KeywordColor, false, ErrorComment::kKeywordOperands);
}
void AsPrinter::WriteBinaryValueOp(const Exp* node, std::string_view op) {
  WriteBinary(node, op, ValueColor, false, ErrorComment::kValueOperands);
}
void AsPrinter::WriteBinaryOpSwapped(const Exp* node, std::string_view op) {
  WriteBinary(node, op, TextColor, true, ErrorComment::kSwappedOperands);
}
void AsPrinter::WriteBinaryValueOpSwapped(const Exp* node, std::string_view op) {
  WriteBinary(node, op, ValueColor, true, ErrorComment::kValueOperandsSwapped);
}

// Less keeps a constant on the right: 5 < x reads x > 5.
void AsPrinter::WriteLess(const Exp* node, bool flash4) {
  const bool swap = node->SubCount() >= 2 && IsLiteral(node->Sub(2)) && !IsLiteral(node->Sub(1));
  if (flash4) {
    if (swap)
      WriteBinaryValueOpSwapped(node, " > ");
    else
      WriteBinaryValueOp(node, " < ");
  } else {
    if (swap)
      WriteBinaryOpSwapped(node, " > ");
    else
      WriteBinaryOp(node, " < ");
  }
}

void AsPrinter::WriteCall1(const Exp* node, std::string_view name) {
  if (!node || node->SubCount() == 0) {
    WriteErrorComment(ErrorComment::kCall1Argument, false);
    return;
  }
  WriteKeywordCall(node, name);
}

void AsPrinter::WriteKeywordCall(const Exp* node, std::string_view name) {
  Add(name, KeywordColor);
  // Only a return reads the same without its operand; any other keyword
  // without one is a name, a function value or no statement at all.
  if (CodeOf(node) != kActReturn || !IsUndefinedPush(node->Sub(1))) {
    Add(" (", TextColor);
    WriteExp(node->Sub(1));
    Add(")", TextColor);
  }
}

void AsPrinter::WriteCall3(const Exp* node, std::string_view name) {
  if (!node || node->SubCount() < 3) {
    WriteErrorComment(ErrorComment::kCall3Arguments, false);
    return;
  }
  Add(name, KeywordColor);
  Add(" (", TextColor);
  WriteExp(node->Sub(3));
  Add(", ", TextColor);
  WriteExp(node->Sub(2));
  Add(", ", TextColor);
  WriteExp(node->Sub(1));
  Add(")", TextColor);
}

void AsPrinter::WritePropertyName(const Exp* node) {
  if (!node) {
    WriteErrorComment(ErrorComment::kPropertyName, false);
    return;
  }
  Add(GetPropertyName(GetExpValI(node)), PropertyColor);
}

void AsPrinter::WriteGetProperty(const Exp* node) {
  if (GetExpStr(node->Sub(2)).empty()) {
    WritePropertyName(node->Sub(1));
    return;
  }
  Add("getProperty", KeywordColor);
  Add("(", TextColor);
  WriteExp(node->Sub(2));
  Add(", ", TextColor);
  WritePropertyName(node->Sub(1));
  Add(")", TextColor);
}

void AsPrinter::WriteRelation(const Exp* node, const Exp* left, std::string_view op, int32_t color,
                              const Exp* right) {
  WriteOperand(node, left);
  Add(op, color);
  WriteOperand(node, right);
}

void AsPrinter::WriteCondition(const Exp* node) {
  if (!node) {
    WriteErrorComment(ErrorComment::kNoCondition, false);
    return;
  }
  if (!node->Act) {
    WriteErrorComment(ErrorComment::kConditionWithoutAction, false);
    return;
  }
  switch (CodeOf(node)) {
    case kActNot: {
      // A test asks only whether its value is true: Not twice changes nothing.
      const Exp* value = node->Sub(1);
      while (CodeOf(value) == kActNot && CodeOf(value->Sub(1)) == kActNot) value = value->Sub(1)->Sub(1);
      WriteExp(value);
      return;
    }
    case kActEquals: WriteRelation(node, node->Sub(2), " <> ", TextColor, node->Sub(1)); return;
    case kActEquals2: WriteRelation(node, node->Sub(2), " != ", TextColor, node->Sub(1)); return;
    case kActStringEquals: WriteRelation(node, node->Sub(2), " ne ", KeywordColor, node->Sub(1)); return;
    case kActStringLess: WriteRelation(node, node->Sub(2), " ge ", KeywordColor, node->Sub(1)); return;
    case kActStringGreater: WriteRelation(node, node->Sub(2), " le ", KeywordColor, node->Sub(1)); return;
    case kActLess:
    case kActLess2: {
      const int32_t color = CodeOf(node) == kActLess ? ValueColor : TextColor;
      if (IsLiteral(node->Sub(2)) && !IsLiteral(node->Sub(1)))
        WriteRelation(node, node->Sub(1), " <= ", color, node->Sub(2));
      else
        WriteRelation(node, node->Sub(2), " >= ", color, node->Sub(1));
      return;
    }
    case kActGreater:
      if (IsLiteral(node->Sub(2)) && !IsLiteral(node->Sub(1)))
        WriteRelation(node, node->Sub(1), " >= ", TextColor, node->Sub(2));
      else
        WriteRelation(node, node->Sub(2), " <= ", TextColor, node->Sub(1));
      return;
    case kActPush:
      if (PushTypeOf(node) == kPushBoolean) {
        Add(GetExpValD(node) != 0.0 ? "false" : "true", KeywordColor);
        return;
      }
      break;
    default: break;
  }
  if (raised_)
    Add("not ", KeywordColor);
  else
    Add("!", TextColor);
  WriteSubExp(node, kPrecUnary);
}

void AsPrinter::WriteVarName(std::string_view text, bool asName, bool afterPoint) {
  if (!asName) {
    if (text.empty()) {
      Add("\"\"", StringColor);
      return;
    }
    if (text == "\n") {
      Add("newline", KeywordColor);
      return;
    }
  }
  int32_t color = TextColor;
  if (text_.Colorize) {
    if (!asName)
      color = StringColor;
    else if (IsKnownIdentifier(text))
      color = KeywordColor;
    else if (IsPropertyName(text))
      color = PropertyColor;
  }
  if (!asName) {
    double v;
    if (raised_ && ReadDecimalNumber(text, v)) {
      Add(FloatToDotStr(v), ValueColor);
      return;
    }
    std::string& line = text_.AddInPlace(color);
    line += '"';
    AppendEscaped(line, text);
    line += '"';
    return;
  }
  // After a point a keyword is a member's name like any other.
  if (afterPoint || IsPlainName(text)) {
    // Nothing in a plain name needs an escape.
    Add(text, color);
  } else {
    Add("eval (\"", ValueColor);
    AppendEscaped(text_.AddInPlace(color), text);
    Add("\")", ValueColor);
  }
}

void AsPrinter::WriteEvalExp(const Exp* node) {
  // A name taken from an empty stack is the name undefined makes.
  if (!HasAct(node) && !IsNothingLeft(node)) {
    WriteErrorComment(ErrorComment::kEvalName, false);
    return;
  }
  if (IsStringPush(node)) {
    WriteVarName(StringPushText(node), true);
    return;
  }
  Add("eval ", KeywordColor);
  Add("(", TextColor);
  WriteExp(node);
  Add(")", TextColor);
}

bool AsPrinter::WriteSetCall(const Exp* name, const Exp* value, bool computed) {
  const bool asIs = IsNothingLeft(name) || (computed && HasAct(name) && !IsStringPush(name));
  if (!asIs && (!IsStringPush(name) || IsPlainName(StringPushText(name)))) return false;
  Add("set", KeywordColor);
  Add(" (", TextColor);
  if (asIs)
    WriteExp(name);
  else
    WriteVarName(StringPushText(name), false);
  Add(", ", TextColor);
  WriteExp(value);
  if (depth_ == 0) WriteOtherComment(value, 65536);
  Add(")", TextColor);
  return true;
}

void AsPrinter::WriteMemberExp(const Exp* node) {
  if (!node) {
    WriteErrorComment(ErrorComment::kMember, false);
    return;
  }
  if (IsStringPush(node)) {
    const std::string_view name = StringPushText(node);
    if (IsDotName(name)) {
      Add(".", TextColor);
      WriteVarName(name, true, true);
    } else {
      Add("[", TextColor);
      WriteVarName(name, false);
      Add("]", TextColor);
    }
    return;
  }
  Add("[", TextColor);
  WriteExp(node);
  Add("]", TextColor);
}

void AsPrinter::WriteGetVariable(const Exp* node) {
  const Exp* name = node->Sub(1);
  if (PushTypeOf(name) == kPushString && StringPushText(name) == "/:$version") {
    Add("getVersion", KeywordColor);
    Add("()", TextColor);
    return;
  }
  WriteEvalExp(name);
}

void AsPrinter::WriteDelete(const Exp* node) {
  Add("delete ", KeywordColor);
  if (!IsUndefinedPush(node->Sub(2))) {
    WriteSubExp(node->Sub(2), kPrecMember);
    WriteMemberExp(node->Sub(1));
  } else if (IsStringPush(node->Sub(1))) {
    WriteEvalExp(node->Sub(1));
  } else {
    Add("[", ValueColor);
    WriteExp(node->Sub(1));
    Add("]", ValueColor);
  }
}

void AsPrinter::WriteDelete2(const Exp* node) {
  Add("delete ", KeywordColor);
  if (!node->Sub(1)->Act)
    Add("null", ValueColor);
  else
    WriteEvalExp(node->Sub(1));
}

void AsPrinter::WriteArguments(const Exp* node, int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i) {
    if (i > first) Add(", ", TextColor);
    WriteExp(node->Sub(i));
  }
}

void AsPrinter::WriteCallFunction(const Exp* node) {
  const Exp* fn = node->Sub(1);
  const int32_t type = PushTypeOf(fn);
  if (type == kPushFloat || type == kPushDouble || type == kPushInteger)
    Add(GetExpStr(fn), ValueColor);
  else
    WriteEvalExp(fn);
  Add("(", TextColor);
  WriteArguments(node, 2, node->Kind + 1);
  Add(")", TextColor);
  WriteASnative(node);
}

void AsPrinter::WriteCallMethod(const Exp* node) {
  WriteSubExp(node->Sub(2), kPrecMember);
  const Exp* method = node->Sub(1);
  if (IsUndefinedPush(method)) {
    // the object itself is called
  } else if (IsStringPush(method)) {
    WriteMemberExp(method);
  } else {
    Add("[", KeywordColor);
    WriteExp(method);
    Add("]", KeywordColor);
  }
  Add("(", TextColor);
  WriteArguments(node, 3, node->Kind + 2);
  if (node->Kind == 1 && depth_ == 0 && GetExpStr(method) == "setRGB") WriteOtherComment(node->Sub(3), -1);
  Add(")", TextColor);
}

void AsPrinter::WriteNewObject(const Exp* node) {
  Add("new ", KeywordColor);
  WriteEvalExp(node->Sub(1));
  Add(" (", TextColor);
  WriteArguments(node, 2, node->Kind + 1);
  Add(")", TextColor);
}

void AsPrinter::WriteNewMethod(const Exp* node) {
  Add("new ", KeywordColor);
  if (IsUndefinedPush(node->Sub(1))) {
    // Without a method's name the object itself is constructed.
    Add("(", ParenColor);
    WriteExp(node->Sub(2));
    Add(") ", ParenColor);
  } else {
    WriteSubExp(node->Sub(2), kPrecMember);
    WriteMemberExp(node->Sub(1));
  }
  Add("(", TextColor);
  WriteArguments(node, 3, node->Kind + 2);
  Add(")", TextColor);
}

void AsPrinter::WriteInitObject(const Exp* node) {
  for (int32_t i = node->Kind; i >= 1; --i)
    if (!KeyHasName(node->Sub(2 * i))) {
      WriteObjectBuilt(node);
      return;
    }
  Add("{", TextColor);
  for (int32_t i = node->Kind; i >= 1; --i) {
    const Exp* key = node->Sub(2 * i);
    // A key that is no name is written as the string it is.
    if (IsStringPush(key) && !IsPlainName(StringPushText(key)))
      WriteVarName(StringPushText(key), false);
    else if (!WriteKeyName(key))
      WriteEvalExp(key);
    Add(":", TextColor);
    WriteExp(node->Sub(2 * i - 1));
    if (i > 1) Add(", ", TextColor);
  }
  Add("}", TextColor);
}

namespace {

// A key that is a whole number this small: the player makes its digits of
// it, as the text does.
bool WholeNumberKey(const Exp* key, double& v) {
  const int32_t type = PushTypeOf(key);
  if (type != kPushInteger && type != kPushFloat && type != kPushDouble) return false;
  bool ok = false;
  v = GetExpValD(key, &ok);
  return ok && v == std::floor(v) && std::fabs(v) < 1e15;
}

}  // namespace

bool AsPrinter::KeyHasName(const Exp* key) const {
  double v;
  return IsStringPush(key) || IsNothingLeft(key) || PushTypeOf(key) == kPushUndefined || WholeNumberKey(key, v);
}

// An object literal holds no computed key: a function takes every key and
// value, in the order the bytes compute them, and sets them on a new object
// in the order the player does, the last pair first.
void AsPrinter::WriteObjectBuilt(const Exp* node) {
  const int32_t n = node->Kind;
  Add("(", ParenColor);
  Add("function", KeywordColor);
  Add(" (", TextColor);
  for (int32_t j = 1; j <= n; ++j) {
    if (j > 1) Add(", ", TextColor);
    Add("k" + IntText(j) + ", v" + IntText(j), TextColor);
  }
  Add(") {", TextColor);
  LineEnd();
  const int32_t outer = level_;
  SetLevel(outer + 1);
  Add("var ", KeywordColor);
  Add("o = {};", TextColor);
  LineEnd();
  for (int32_t j = n; j >= 1; --j) {
    Add("o[k" + IntText(j) + "] = v" + IntText(j) + ";", TextColor);
    LineEnd();
  }
  Add("return", KeywordColor);
  Add(" (o);", TextColor);
  LineEnd();
  SetLevel(outer);
  Add("}", TextColor);
  Add(")", ParenColor);
  Add("(", TextColor);
  // Sub-nodes 2n and 2n - 1 are the pair pushed first.
  for (int32_t i = n; i >= 1; --i) {
    WriteExp(node->Sub(2 * i));
    Add(", ", TextColor);
    WriteExp(node->Sub(2 * i - 1));
    if (i > 1) Add(", ", TextColor);
  }
  Add(")", TextColor);
}

bool AsPrinter::WriteKeyName(const Exp* key) {
  if (IsNothingLeft(key) || PushTypeOf(key) == kPushUndefined) {
    // Before version 7 undefined becomes the empty string.
    if (version_ >= 1 && version_ <= 6)
      Add("\"\"", StringColor);
    else
      Add("undefined", KeywordColor);
    return true;
  }
  double v;
  if (!WholeNumberKey(key, v)) return false;
  const std::string digits = IntText(static_cast<int64_t>(v));
  // A sign does not parse in a key: the string the number becomes does.
  if (v < 0)
    Add("\"" + digits + "\"", StringColor);
  else
    Add(digits, TextColor);
  return true;
}

void AsPrinter::WriteInitArray(const Exp* node) {
  Add("[", TextColor);
  WriteArguments(node, 1, node->Kind);
  Add("]", TextColor);
}

void AsPrinter::WriteDepthArg(const Exp* node) {
  if (!HasAct(node)) {
    WriteErrorComment(ErrorComment::kDepth, true);
    return;
  }
  constexpr int32_t kDepthOffset = 16384;
  if (IsLiteral(node)) {
    Add(IntText(static_cast<int64_t>(GetExpValI(node)) - kDepthOffset), TextColor);
    return;
  }
  const int32_t code = CodeOf(node);
  if ((code == kActAdd || code == kActAdd2) && node->SubCount() >= 2) {
    bool ok = false;
    if (GetExpValI(node->Sub(2), &ok) == kDepthOffset && ok) {
      WriteExp(node->Sub(1));
      return;
    }
    if (GetExpValI(node->Sub(1), &ok) == kDepthOffset && ok) {
      WriteExp(node->Sub(2));
      return;
    }
  }
  WriteSubExp(node);
  Add("-16384", ValueColor);
}

void AsPrinter::WriteASnative(const Exp* node) {
  if (!EnableASNativeComments) return;
  try {
    if (node->SubCount() < 3 || node->Kind != 2) return;
    if (Lower(GetExpStr(node->Sub(1))) != "asnative") return;
    if (!IsLiteral(node->Sub(2)) || !IsLiteral(node->Sub(3))) return;
    std::string name;
    if (FindASnativeName(GetExpValD(node->Sub(2)), GetExpValD(node->Sub(3)), name))
      Add(" /* " + name + " */ ", CommentColor);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
  }
}

void AsPrinter::WriteOtherComment(const Exp* node, int64_t threshold) {
  if (!EnableOtherComments) return;
  if (PushTypeOf(node) != kPushInteger || node->SubCount() != 0) return;
  bool ok = false;
  const double v = GetExpValD(node, &ok);
  if (!ok || v <= static_cast<double>(threshold)) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%06llX", static_cast<unsigned long long>(static_cast<int64_t>(v)));
  Add(std::string(" /* 0x") + buf + " */", CommentColor);
}

}  // namespace quintra
