// The printer's shared state and its routines; one object per printed script.
// The statement forms, the expression forms and the URL functions each live in
// a source file of their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "actions/actions.h"
#include "decompiler/expr/exp.h"
#include "decompiler/expr/exp_queries.h"
#include "decompiler/text/mytext.h"

namespace quintra {

// How tightly a printed form binds, for deciding where an operand needs
// parentheses that the byte code's nesting asks for.
enum PrintPrec : int {
  kPrecAny = 0,
  kPrecConditional = 3,  // a ? b : c
  kPrecOr = 4,           // ||
  kPrecAnd = 5,          // &&
  kPrecBinary = 6,       // every other infix operator
  kPrecUnary = 15,       // !, -, ~, typeof, negative numbers
  kPrecMember = 17,      // the object of . [] and calls
  kPrecPrimary = 20,
};

// The name a register prints as where its value cannot be printed again.
inline std::string RegisterName(int32_t r) { return "register" + std::to_string(r); }

class AsPrinter {
 public:
  AsPrinter(MyText& text, const Exp* root, bool raised, uint8_t version = 0)
      : text_(text), root_(root), raised_(raised), version_(version) {}

  void WriteExp(const Exp* node);

 private:
  // ---- frame ----
  void Add(std::string_view s, int32_t color) { text_.Add(s, color); }
  void LineEnd() { text_.FlushLine(); }
  void StatementEnd();
  void SetLevel(int32_t level);
  void Dispatch(const Exp* node);
  void WriteBlock(const Exp* node);
  // Statements 1..last of a block, and the end of the block entered at
  // level `outer`.
  void WriteStatements(const Exp* node, int32_t last);
  void CloseBlock(int32_t outer);
  // A block's statements, those of the root written and let go before too.
  int32_t StatementCount(const Exp* block) const;
  // A Jump that skips a while loop's head statements to reach its test: the
  // layout of a for loop whose increments stand before the test.
  bool SkipsIntoLoopTest(const Exp* jump, const Exp* loop) const;
  void WriteForFromWhile(const Exp* node);
  void DebugPrefix(const Exp* node);
  // An operand: in parentheses when the node asks for them, or when printed
  // plainly it would bind more loosely than `minPrec` allows.
  void WriteSubExp(const Exp* node, int minPrec = kPrecBinary);
  int PlainPrec(const Exp* node) const;
  // The number of a "/* Error<n> */" comment tells a reader of a bad listing
  // which routine met the node it could not print; listings already written
  // carry these numbers, so they keep their values.
  enum class ErrorComment : int {
    kFailed = 999,                 // a node missing, or its printing threw
    kNoOperand = 1000,             // an operand missing
    kUnaryOperand = 1001,          // an operator without its operand
    kOperands = 1002,              // an infix operator short of its two operands
    kKeywordOperands = 1003,       // the same, for a keyword operator
    kSwappedOperands = 1004,       // the same, operands printed in the other order
    kCall1Argument = 1005,         // a one-argument call without it
    kCall2Argument = 1006,         // a statement call without its argument
    kCall3Arguments = 1007,        // a three-argument call short of them
    kPropertyName = 1008,          // a property number missing
    kNoCondition = 1009,           // a test missing
    kConditionWithoutAction = 1010,  // a test that no action made
    kEvalName = 1011,              // a name to evaluate that no action made
    kMember = 1012,                // an object for a member missing
    kUrlNode = 1013,               // a URL call that no action made
    kUrlAction = 1014,             // a URL call made by another action
    kUrlFailed = 1016,             // a URL call whose printing threw
    kDepth = 1017,                 // a depth argument that no action made
    kSwitchValue = 1098,           // a switch without its value
    kCaseValue = 1099,             // a case without its value
    kValueOperands = 1931,         // an infix operator of values short of its operands
    kValueOperandsSwapped = 1941,  // the same, operands printed in the other order
  };
  void WriteErrorComment(ErrorComment code, bool endLine);

  // ---- statements ----
  void WriteNoArgCall(std::string_view name);
  void WriteCall2(const Exp* node, std::string_view name);
  void WritePop(const Exp* node);
  void WriteCloneSprite(const Exp* node);
  void WriteSetProperty(const Exp* node);
  void WriteStartDrag(const Exp* node);
  void WriteGoto(const Exp* node);
  void WriteSetVariable(const Exp* node);
  void WriteSetMember(const Exp* node);
  void WriteMemberTarget(const Exp* node);
  void WriteSetTarget(const Exp* node);
  void WriteWith(const Exp* node);
  void WriteWaitForFrame(const Exp* node);
  void WriteWaitForFrame2(const Exp* node);
  void WriteDefineFunction(const Exp* node);
  void WriteKeptRead(const Exp* node);
  void WriteIf(const Exp* node);
  // An If that closes no structure: its p-code line and its test.
  void WritePlainIf(const Exp* node);
  void WriteJump(const Exp* node);
  void WriteJumpLoop(const Exp* node);
  void WriteHeadStatements(const Exp* node, int32_t from, int32_t downTo);
  void WriteIncrements(const Exp* node, int32_t from, int32_t downTo);
  void WriteSwitch(const Exp* node);
  void WriteSwitchValue(const Exp* node);
  void WriteCaseValue(const Exp* node);
  // Whether a switch's case tests compare one subject strictly; else it
  // prints as a switch on true whose cases are the tests.
  bool TestsOneSubject(const Exp* node) const;

  // ---- expressions ----
  void WritePushValue(const Exp* node);
  void WriteUnaryOp(const Exp* node, std::string_view op);
  void WriteBinary(const Exp* node, std::string_view op, int32_t color, bool swapped, ErrorComment errorCode);
  void WriteBinaryOp(const Exp* node, std::string_view op);
  void WriteBinaryKeywordOp(const Exp* node, std::string_view op);
  void WriteBinaryValueOp(const Exp* node, std::string_view op);
  void WriteBinaryOpSwapped(const Exp* node, std::string_view op);
  void WriteBinaryValueOpSwapped(const Exp* node, std::string_view op);
  void WriteLess(const Exp* node, bool flash4);
  void WriteCall1(const Exp* node, std::string_view name);
  // The keyword and its one operand in parentheses (none for a return of
  // undefined).
  void WriteKeywordCall(const Exp* node, std::string_view name);
  void WriteCall3(const Exp* node, std::string_view name);
  void WritePropertyName(const Exp* node);
  void WriteGetProperty(const Exp* node);
  void WriteCondition(const Exp* node);
  void WriteRelation(const Exp* node, const Exp* left, std::string_view op, int32_t color, const Exp* right);
  // An operand of `node`; through Number () when `node` is a Flash 4 Add, Less
  // or Equals in a script of a later version, which turns it into a number
  // where the printed operator would join or compare text.
  void WriteOperand(const Exp* node, const Exp* operand);
  // Whether WriteOperand may wrap an operand of this operator in Number ().
  bool OperandsMayConvert(int32_t code) const;
  // What `node` prints is a number or a boolean, whatever its operands hold.
  bool PrintsNumber(const Exp* node) const;
  // `afterPoint`: a member's name, which IsDotName has checked.
  void WriteVarName(std::string_view text, bool asName, bool afterPoint = false);
  void WriteEvalExp(const Exp* node);
  // An assignment statement to a name that is no identifier, written as set
  // with the name as a string; false, writing nothing, for any other name.
  // `computed`: a name that is no string (an expression) is written as it is.
  bool WriteSetCall(const Exp* name, const Exp* value, bool computed = false);
  void WriteMemberExp(const Exp* node);
  void WriteGetVariable(const Exp* node);
  void WriteDelete(const Exp* node);
  void WriteDelete2(const Exp* node);
  void WriteArguments(const Exp* node, int32_t first, int32_t last);
  void WriteCallFunction(const Exp* node);
  void WriteCallMethod(const Exp* node);
  void WriteNewObject(const Exp* node);
  void WriteNewMethod(const Exp* node);
  void WriteInitObject(const Exp* node);
  // An object's key that is a number or undefined, as the property name the
  // player makes of it; false, writing nothing, for any other key.
  bool WriteKeyName(const Exp* key);
  // Whether an object literal can hold `key`: a string, or what
  // WriteKeyName writes.
  bool KeyHasName(const Exp* key) const;
  void WriteObjectBuilt(const Exp* node);
  void WriteInitArray(const Exp* node);
  void WriteDepthArg(const Exp* node);
  void WriteASnative(const Exp* node);
  void WriteOtherComment(const Exp* node, int64_t threshold);
  bool LiteralPrintsNegative(const Exp* node) const;
  // Prints as a number (not as a named constant); `type` is its push type.
  bool LiteralIsNumber(const Exp* node, int32_t type) const;

  // ---- URL functions ----
  void WriteGetURL(const Exp* node);
  void WriteGetURLConstant(const Exp* node);
  void WriteGetUrl2(const Exp* node);
  void WriteLevelNumber(std::string_view text);
  void WriteLevelTarget(const Exp* target, int form);

  MyText& text_;
  const Exp* root_;
  const bool raised_;
  // The SWF version the script is read at; 0 when unknown.
  const uint8_t version_;
  int32_t depth_ = 0;  // expression depth: statements end their line only at 0
  int32_t level_ = 0;  // indentation level
  // The level of the statements of the block being printed: a loop end or
  // tellTarget end found at it has no head in the block to close.
  int32_t blockLevel_ = 0;
  int32_t nesting_ = 0;  // WriteExp calls now running
  bool tooDeepWarned_ = false;
  const Exp* forFromWhile_ = nullptr;  // the while loop to print as a for loop
  // The named function that prints as a function statement: one defined
  // before anything else of its scope runs, so that the text, where such a
  // statement is defined from the start, does what the bytes do. Every
  // other named function is an assignment where it stands.
  const Exp* functionStatement_ = nullptr;
  // Whether the root block has written nothing yet but function statements.
  bool rootLeading_ = true;
  int32_t functionDepth_ = 0;  // function bodies now being written
  int32_t withDepth_ = 0;      // with blocks now being written
  // While a case test of a switch on true is printed: the case is its whole test.
  bool wholeCaseTests_ = false;
  // Statements of the root written and taken out of it (StatementWriter).
  int32_t letGo_ = 0;

  friend class DepthRaise;
  friend class StatementWriter;
};

// Raises the expression depth for a scope, restoring it also when an
// exception passes.
class DepthRaise {
 public:
  explicit DepthRaise(AsPrinter& p) : p_(p) { ++p_.depth_; }
  ~DepthRaise() { --p_.depth_; }
  DepthRaise(const DepthRaise&) = delete;
  DepthRaise& operator=(const DepthRaise&) = delete;

 private:
  AsPrinter& p_;
};

// Small node helpers shared by the printer's files.
// A kept value's nodes read as a variable's, whatever action computed it.
inline int32_t CodeOf(const Exp* node) {
  if (!node || !node->Act) return -1;
  if (IsKeepValue(node) || IsKeptValue(node)) return kActGetVariable;
  return node->Act->ActionID;
}
inline bool HasAct(const Exp* node) { return node && node->Act; }
inline bool IsNothingLeft(const Exp* node) {
  return node && !node->Act && node->Kind == kExpNothingLeft && node->SubCount() == 0;
}
// ExpPushType, asked of nearly every operand: an item the Push holds is read
// here; an item number outside the Push goes to ExpPushType, which warns.
inline int32_t PushTypeOf(const Exp* node) {
  if (CodeOf(node) != kActPush) return -1;
  const auto* push = static_cast<const PushAct*>(node->Act);
  if (node->Kind < 1 || node->Kind > push->ValueCount()) return ExpPushType(node);
  return push->GetValue(node->Kind)->ValueType;
}
// A push-item node: one pushed constant.
bool IsLiteral(const Exp* node);
bool IsStringPush(const Exp* node);
bool IsUndefinedPush(const Exp* node);

}  // namespace quintra
