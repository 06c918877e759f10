#include "decompiler/print/printer.h"

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "actions/act_script.h"
#include "actions/action_names.h"
#include "decompiler/expr/exp_queries.h"
#include "decompiler/listing/pcode.h"
#include "decompiler/print/printer_impl.h"
#include "decompiler/text/syntax_colors.h"
#include "runtime/errors.h"
#include "runtime/switch_scope.h"
#include "runtime/options.h"

namespace quintra {

namespace {
constexpr int32_t kDebugPrefixColor = 0x008000;
}  // namespace

bool IsLiteral(const Exp* node) { return CodeOf(node) == kActPush; }

bool IsStringPush(const Exp* node) {
  const int32_t t = PushTypeOf(node);
  return t == kPushString || t == kPushConstant8 || t == kPushConstant16;
}

bool IsUndefinedPush(const Exp* node) { return PushTypeOf(node) == kPushUndefined; }

void EKExpStr5(const Exp* tree, MyText* text, bool raised) {
  SetSyntaxColors();
  if (!tree || !text) {
    Warning("EKExpStr5:invalid parameters");
    return;
  }
  AsPrinter(*text, tree, raised).WriteExp(tree);
  text->Flush();
}

StatementWriter::StatementWriter(const Exp* root, MyText& text, bool raised, uint8_t version)
    : printer_(std::make_unique<AsPrinter>(text, root, raised, version)), root_(root) {
  SetSyntaxColors();
  // As EKExpStr5 enters the root block.
  AsPrinter& p = *printer_;
  p.nesting_ = 1;
  outer_ = p.level_;
  p.SetLevel(outer_ + 1);
  p.blockLevel_ = p.level_;
}

StatementWriter::~StatementWriter() = default;

void StatementWriter::Take(int32_t count) {
  // The decode never lets a Jump go, so no Jump here looks past `count` for
  // the loop it skips into.
  Guarded([&] { printer_->WriteStatements(root_, count); });
  printer_->letGo_ += count;
}

void StatementWriter::Finish() {
  Guarded([&] {
    printer_->WriteStatements(root_, root_->SubCount());
    printer_->CloseBlock(outer_);
  });
  printer_->text_.Flush();
}

// As WriteExp around the whole block: a failure outside any one statement
// ends the block with an error comment, and nothing of it is written after.
void StatementWriter::Guarded(const std::function<void()>& write) {
  if (failed_) return;
  try {
    write();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    failed_ = true;
    printer_->WriteErrorComment(AsPrinter::ErrorComment::kFailed, true);
  }
}

void AsPrinter::SetLevel(int32_t level) {
  level_ = level;
  text_.SetIndent(level);
}

void AsPrinter::StatementEnd() {
  if (depth_ != 0) return;
  Add(";", TextColor);
  LineEnd();
}

void AsPrinter::WriteErrorComment(ErrorComment code, bool endLine) {
  Add("/* Error" + IntText(static_cast<int>(code)) + " */", ErrorColor);
  if (endLine) LineEnd();
}

void AsPrinter::DebugPrefix(const Exp* node) {
  if (!node->Act) return;
  const BaseObj* owner = node->Parent;
  const bool statement = owner == root_ || (owner && owner->ObjID == kExp && static_cast<const Exp*>(owner)->IsBlock());
  if (!statement) return;
  int32_t index = 0;
  if (node->Act->Parent && node->Act->Parent->ObjID == kActScript)
    index = static_cast<ActScript*>(node->Act->Parent)->IndexOfAct(node->Act);
  Add("@" + IntText(index) + " ", kDebugPrefixColor);
}

namespace {

// 1-based index of a node's action in its script; 0 when it has none.
int32_t IndexInScript(const Exp* node) {
  if (!node || !node->Act || !node->Act->Parent || node->Act->Parent->ObjID != kActScript) return 0;
  return static_cast<ActScript*>(node->Act->Parent)->IndexOfAct(node->Act);
}

// The least script index of the actions in a tree; 0 when none has one.
int32_t FirstActionIndex(const Exp* tree) {
  int32_t least = 0;
  std::vector<const Exp*> todo{tree};
  while (!todo.empty()) {
    const Exp* e = todo.back();
    todo.pop_back();
    const int32_t i = IndexInScript(e);
    if (i > 0 && (least == 0 || i < least)) least = i;
    for (int32_t k = 1; k <= e->SubCount(); ++k) todo.push_back(e->Sub(k));
  }
  return least;
}

}  // namespace

bool AsPrinter::SkipsIntoLoopTest(const Exp* jump, const Exp* loop) const {
  if (CodeOf(jump) != kActJump || jump->Kind != kExpNoKind) return false;
  if (CodeOf(loop) != kActIf || loop->Kind != kExpWhile || loop->SubCount() < 3) return false;
  const int32_t from = IndexInScript(jump);
  if (from == 0) return false;
  const int32_t to = static_cast<ActScript*>(jump->Act->Parent)->IndexOfAct(jump->Act->GetLink());
  if (to <= from || to != FirstActionIndex(loop->Sub(1))) return false;
  // Every head statement lies between the Jump and its target.
  for (int32_t k = 3; k <= loop->SubCount(); ++k) {
    if (loop->Sub(k)->Mark == kMarkDuplicate) continue;
    const int32_t first = FirstActionIndex(loop->Sub(k));
    if (first != 0 && (first <= from || first >= to)) return false;
  }
  return true;
}

namespace {

constexpr int32_t kStatementsAhead = 2;

// Asks for the actions of the first nodes of a statement, walking it as the
// writing will.
void PrefetchActions(const Exp* statement) {
  constexpr int32_t kNodes = 16;
  const Exp* pending[kNodes];
  int32_t n = 0, seen = 0;
  pending[n++] = statement;
  while (n > 0 && seen < kNodes) {
    const Exp* e = pending[--n];
    ++seen;
    if (e->Act) __builtin_prefetch(e->Act);
    // Straight from the list's block, last first as Sub(Count)..Sub(1): every
    // index is in range, and this runs for every statement.
    for (BaseObj* const* sub = e->Items + e->Count; sub != e->Items && n < kNodes;)
      pending[n++] = static_cast<const Exp*>(*--sub);
  }
}

}  // namespace

void AsPrinter::WriteBlock(const Exp* node) {
  const int32_t outer = level_;
  SetLevel(outer + 1);
  SwitchScope block(blockLevel_, level_);
  WriteStatements(node, node->SubCount());
  CloseBlock(outer);
}

// A value kept under a name made of where it was computed.
void AsPrinter::WriteKeptRead(const Exp* node) {
  Add("value" + IntText(IndexInScript(node)), TextColor);
  if (!IsKeepValue(node)) return;
  Add(" = ", TextColor);
  WriteExp(node->Sub(1));
  StatementEnd();
}

void AsPrinter::WriteStatements(const Exp* node, int32_t last) {
  const int32_t count = node->SubCount();
  // A scope is the script or a function's body; its leading function
  // definitions may stay statements.
  const BaseObj* owner = node->Parent;
  const bool body = owner && owner->ObjID == kExp && CodeOf(static_cast<const Exp*>(owner)) == kActDefineFunction;
  bool bodyLeading = true;
  bool& leading = node == root_ ? rootLeading_ : bodyLeading;
  if (node != root_ && !body) leading = false;
  for (int32_t i = 1; i <= last; ++i) {
    const Exp* s = node->Sub(i);
    if (s->Mark != kMarkDuplicate) {
      leading = leading && CodeOf(s) == kActDefineFunction &&
                !static_cast<const DefineFunctionAct*>(s->Act)->Name.empty();
      functionStatement_ = leading ? s : nullptr;
    }
    // The actions of a long script lie far from its tree: asking early for
    // those of the statements ahead keeps the writing from waiting on each.
    if (i + kStatementsAhead <= count)
      if (const Exp* ahead = node->Sub(i + kStatementsAhead); ahead->Mark != kMarkDuplicate) PrefetchActions(ahead);
    // Hidden duplicates (most statements of a nested block) print nothing;
    // none is a Jump, as only values are copied.
    if (s->Mark == kMarkDuplicate) continue;
    if (CodeOf(s) == kActJump) {
      // The next statement, over the duplicates that print nothing.
      int32_t next = i + 1;
      while (next <= count && node->Sub(next)->Mark == kMarkDuplicate) ++next;
      if (next <= count && SkipsIntoLoopTest(s, node->Sub(next))) {
        i = next;
        forFromWhile_ = node->Sub(next);
        WriteExp(forFromWhile_);
        forFromWhile_ = nullptr;
        continue;
      }
    }
    WriteExp(s);
  }
}

void AsPrinter::CloseBlock(int32_t outer) {
  SetLevel(level_ - 1);
  // A loop head or tellTarget opened inside the block and never closed.
  while (level_ > outer) {
    Add("}", ValueColor);
    SetLevel(level_ - 1);
    if (depth_ == 0) LineEnd();
  }
}

int32_t AsPrinter::StatementCount(const Exp* block) const {
  return block->SubCount() + (block == root_ ? letGo_ : 0);
}

void AsPrinter::WriteExp(const Exp* node) {
  if (!node) {
    WriteErrorComment(ErrorComment::kFailed, true);
    return;
  }
  if (node->Mark == kMarkDuplicate) return;
  if (nesting_ >= kMaxPrintNesting) {
    if (!tooDeepWarned_) {
      tooDeepWarned_ = true;
      Warning("EKExpStr5:expression nested too deep, inner part left out");
    }
    Add("/* ... */", ErrorColor);
    return;
  }
  SwitchScope deeper(nesting_, nesting_ + 1);
  try {
    if (DEBUGACT1) DebugPrefix(node);
    // The bytes run on with undefined where nothing was left.
    if (IsNothingLeft(node)) {
      Add("undefined", ValueColor);
      return;
    }
    if (node->IsBlock()) {
      WriteBlock(node);
      return;
    }
    const bool visible = node->Mark == kMarkVisibleDuplicate;
    if (visible) Add("(", ValueColor);
    if (IsKeepValue(node) || IsKeptValue(node))
      WriteKeptRead(node);
    else
      Dispatch(node);
    if (visible) {
      Add(");", ValueColor);
      Add("// not popped", CommentColor);
      LineEnd();
    }
  } catch (const std::bad_alloc&) {
    // Out of memory ends the whole decompile: an error comment here and the
    // nodes after it printed would read as another program.
    throw;
  } catch (const std::exception&) {
    WriteErrorComment(ErrorComment::kFailed, true);
  }
}

int AsPrinter::PlainPrec(const Exp* node) const {
  if (!node) return kPrecPrimary;
  if (node->IsBlock()) return node->SubCount() == 1 ? PlainPrec(node->Sub(1)) : kPrecPrimary;
  switch (CodeOf(node)) {
    case kActIf:
      if (node->Kind == kExpConditional && node->Aux != kExpStrictForm) return kPrecConditional;
      if (node->Kind == kExpAnd) return kPrecAnd;
      if (node->Kind == kExpOr) return kPrecOr;
      return kPrecPrimary;
    case kActTypeOf:  // typeof is an operator, whatever its parentheses suggest
      return kPrecUnary;
    case kActPush:
      // "-1.x" reads as a negation and "3.x" does not read at all.
      return LiteralIsNumber(node, PushTypeOf(node)) ? kPrecUnary : kPrecPrimary;
    default:
      return kPrecPrimary;
  }
}

void AsPrinter::WriteSubExp(const Exp* node, int minPrec) {
  if (!node) {
    WriteErrorComment(ErrorComment::kNoOperand, false);
    return;
  }
  bool parens;
  if (IsLiteral(node)) {
    // NeedPar of a push item is whether its type is unknown; a number binds
    // as a negation does, below what a member's object asks for only.
    const int32_t type = PushTypeOf(node);
    parens = type == -1 || (minPrec > kPrecUnary && LiteralIsNumber(node, type));
  } else {
    parens = NeedPar(node) || PlainPrec(node) < minPrec;
  }
  if (parens) {
    Add("(", ParenColor);
    WriteExp(node);
    Add(")", ParenColor);
  } else {
    WriteExp(node);
  }
}

void AsPrinter::Dispatch(const Exp* node) {
  switch (CodeOf(node)) {
    // Built-in statements.
    case kActNextFrame: WriteNoArgCall("nextFrame"); break;
    case kActPrevFrame: WriteNoArgCall("prevFrame"); break;
    case kActPlay: WriteNoArgCall("play"); break;
    case kActStop: WriteNoArgCall("stop"); break;
    case kActToggleQuality: WriteNoArgCall("toggleHighQuality"); break;
    case kActStopSounds: WriteNoArgCall("stopAllSounds"); break;
    case kActEndDrag: WriteNoArgCall("stopDrag"); break;
    case kActTrace: WriteCall2(node, "trace"); break;
    case kActRemoveSprite: WriteCall2(node, "removeMovieClip"); break;
    case kActCall: WriteCall2(node, "call"); break;
    case kActReturn: WriteCall2(node, "return"); break;
    case kActGotoFrame2:
      WriteCall2(node, static_cast<const GotoFrame2Act*>(node->Act)->Play() ? "gotoAndPlay" : "gotoAndStop");
      break;
    case kActPop: WritePop(node); break;
    case kActDefineLocal:
      // Outside functions and with blocks a local is the timeline's variable,
      // which set names also when the name is computed.
      if (functionDepth_ == 0 && withDepth_ == 0 && !IsStringPush(node->Sub(2)) &&
          WriteSetCall(node->Sub(2), node->Sub(1), true)) {
        StatementEnd();
        break;
      }
      Add("var ", KeywordColor);
      WriteEvalExp(node->Sub(2));
      Add(" = ", TextColor);
      WriteSubExp(node->Sub(1), kPrecAny);
      StatementEnd();
      break;
    case kActDefineLocal2:
      Add("var ", KeywordColor);
      WriteEvalExp(node->Sub(1));
      StatementEnd();
      break;
    case kActCloneSprite: WriteCloneSprite(node); break;
    case kActSetProperty: WriteSetProperty(node); break;
    case kActStartDrag: WriteStartDrag(node); break;
    case kActGotoFrame:
    case kActGotoLabel: WriteGoto(node); break;
    case kActSetVariable: WriteSetVariable(node); break;
    case kActSetMember: WriteSetMember(node); break;
    case kActSetTarget:
    case kActSetTarget2: WriteSetTarget(node); break;
    case kActWith: WriteWith(node); break;
    case kActWaitForFrame: WriteWaitForFrame(node); break;
    case kActWaitForFrame2: WriteWaitForFrame2(node); break;
    case kActDefineFunction: WriteDefineFunction(node); break;
    case kActIf: WriteIf(node); break;
    case kActJump: WriteJump(node); break;
    case kActGetURL:
    case kActGetUrl2: WriteGetURL(node); break;

    // Values and operators.
    case kActPush: WritePushValue(node); break;
    case kActAdd: WriteBinaryValueOp(node, " + "); break;
    case kActSubtract:
      if (node->SubCount() >= 2 && GetExpStr(node->Sub(2)) == "0")
        WriteUnaryOp(node, "-");
      else
        WriteBinaryOp(node, " - ");
      break;
    case kActMultiply: WriteBinaryOp(node, " * "); break;
    case kActDivide: WriteBinaryOp(node, " / "); break;
    case kActModulo: WriteBinaryOp(node, " % "); break;
    case kActBitAnd: WriteBinaryOp(node, " & "); break;
    case kActBitOr: WriteBinaryOp(node, " | "); break;
    case kActBitLShift: WriteBinaryOp(node, " << "); break;
    case kActBitRShift: WriteBinaryOp(node, " >> "); break;
    case kActBitURShift: WriteBinaryOp(node, " >>> "); break;
    case kActStrictEquals: WriteBinaryOp(node, " === "); break;
    case kActGreater: WriteBinaryOp(node, " > "); break;
    case kActStringGreater: WriteBinaryOp(node, " gt "); break;
    case kActEquals2: WriteBinaryOp(node, " == "); break;
    case kActAdd2: WriteBinaryOp(node, " + "); break;
    case kActBitXor:
      if (node->SubCount() >= 2 && GetExpValD(node->Sub(1)) == 4294967295.0) {
        Add("~", TextColor);
        WriteSubExp(node->Sub(2), kPrecUnary);
      } else {
        WriteBinaryOp(node, " ^ ");
      }
      break;
    case kActEquals: WriteBinaryValueOp(node, " == "); break;
    case kActLess: WriteLess(node, true); break;
    case kActLess2: WriteLess(node, false); break;
    case kActAnd: WriteBinaryKeywordOp(node, " and "); break;
    case kActOr: WriteBinaryKeywordOp(node, " or "); break;
    case kActStringEquals: WriteBinaryKeywordOp(node, " eq "); break;
    case kActStringAdd: WriteBinaryKeywordOp(node, " add "); break;
    case kActStringLess: WriteBinaryKeywordOp(node, " lt "); break;
    case kActInstanceOf: WriteBinaryKeywordOp(node, " instanceof "); break;
    case kActNot:
      // Not twice makes a boolean of what it reads: only a test may drop both.
      if (CodeOf(node->Sub(1)) == kActNot) {
        if (raised_)
          Add("not ", KeywordColor);
        else
          Add("!", TextColor);
        WriteSubExp(node->Sub(1), kPrecUnary);
      } else {
        WriteCondition(node->Sub(1));
      }
      break;
    case kActIncrement:
      Add("(", TextColor);
      WriteOperand(node, node->Sub(1));
      Add("+1", KeywordColor);
      Add(")", TextColor);
      break;
    case kActDecrement:
      Add("(", ValueColor);
      WriteSubExp(node->Sub(1));
      Add("-1", TextColor);
      Add(")", ValueColor);
      break;
    case kActGetVariable:
      WriteGetVariable(node);
      break;
    case kActStoreRegister:
      Add(RegisterName(static_cast<const StoreRegisterAct*>(node->Act)->Register), TextColor);
      Add(" = ", TextColor);
      WriteExp(node->Sub(1));
      break;
    case kActGetMember:
      WriteSubExp(node->Sub(2), kPrecMember);
      WriteMemberExp(node->Sub(1));
      break;
    case kActDelete: WriteDelete(node); break;
    case kActDelete2: WriteDelete2(node); break;
    case kActEnumerate:
      Add("in ", KeywordColor);
      WriteEvalExp(node->Sub(1));
      break;
    case kActEnumerate2:
      Add("in ", KeywordColor);
      WriteExp(node->Sub(1));
      break;
    case kActGetProperty: WriteGetProperty(node); break;
    case kActStringLength: WriteCall1(node, "length"); break;
    case kActToInteger: WriteCall1(node, "int"); break;
    case kActRandomNumber: WriteCall1(node, "random"); break;
    case kActMBStringLength: WriteCall1(node, "mblength"); break;
    case kActCharToAscii: WriteCall1(node, "ord"); break;
    case kActAsciiToChar: WriteCall1(node, "chr"); break;
    case kActMBCharToAscii: WriteCall1(node, "mbord"); break;
    case kActMBAsciiToChar: WriteCall1(node, "mbchr"); break;
    case kActTypeOf: WriteCall1(node, "typeof"); break;
    case kActTargetPath: WriteCall1(node, "targetPath"); break;
    case kActToNumber: WriteCall1(node, "Number"); break;
    case kActToString: WriteCall1(node, "String"); break;
    case kActStringExtract: WriteCall3(node, "substring"); break;
    case kActMBStringExtract: WriteCall3(node, "mbsubstring"); break;
    case kActGetTime:
      Add("getTimer", KeywordColor);
      Add("()", TextColor);
      break;
    case kActCallFunction: WriteCallFunction(node); break;
    case kActCallMethod: WriteCallMethod(node); break;
    case kActNewObject: WriteNewObject(node); break;
    case kActNewMethod: WriteNewMethod(node); break;
    case kActInitObject: WriteInitObject(node); break;
    case kActInitArray: WriteInitArray(node); break;
    default:
      Add("// " + PcodeLine(node->Act), ErrorColor);
      LineEnd();
      break;
  }
}

}  // namespace quintra
