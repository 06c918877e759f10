#include "decompiler/print/printer.h"

#include <exception>
#include <vector>

#include "actions/act_script.h"
#include "actions/action_names.h"
#include "decompiler/expr/exp_queries.h"
#include "decompiler/pcode.h"
#include "decompiler/print/printer_impl.h"
#include "decompiler/print/syntax_colors.h"
#include "runtime/errors.h"
#include "runtime/switch_scope.h"
#include "runtime/options.h"

namespace quintra {

namespace {
constexpr int32_t kDebugPrefixColor = 0x008000;
}  // namespace

bool IsLiteral(const Exp* node) { return CodeOf(node) == kActPush; }

bool IsStringPush(const Exp* node) {
  const int32_t t = ExpPushType(node);
  return t == kPushString || t == kPushConstant8 || t == kPushConstant16;
}

bool IsUndefinedPush(const Exp* node) { return ExpPushType(node) == kPushUndefined; }

void EKExpStr5(const Exp* tree, MyText* text, bool raised) {
  SetSyntaxColors();
  if (!tree || !text) {
    Warning("EKExpStr5:invalid parameters");
    return;
  }
  AsPrinter(*text, tree, raised).WriteExp(tree);
  text->Flush();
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

void AsPrinter::WriteErrorComment(int code, bool endLine) {
  Add("/* Error" + IntText(code) + " */", ErrorColor);
  if (endLine) LineEnd();
}

void AsPrinter::DebugPrefix(const Exp* node) {
  if (!DEBUGACT1 || !node->Act) return;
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

void AsPrinter::WriteBlock(const Exp* node) {
  const int32_t outer = level_;
  SetLevel(outer + 1);
  SwitchScope block(blockLevel_, level_);
  const int32_t count = node->SubCount();
  for (int32_t i = 1; i <= count; ++i) {
    const Exp* s = node->Sub(i);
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
  SetLevel(level_ - 1);
  // A loop head or tellTarget opened inside the block and never closed.
  while (level_ > outer) {
    Add("}", ValueColor);
    SetLevel(level_ - 1);
    if (depth_ == 0) LineEnd();
  }
}

void AsPrinter::WriteExp(const Exp* node) {
  if (!node) {
    WriteErrorComment(999, true);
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
    DebugPrefix(node);
    if (node->IsBlock()) {
      WriteBlock(node);
      return;
    }
    const bool visible = node->Mark == kMarkVisibleDuplicate;
    if (visible) Add("(", ValueColor);
    Dispatch(node);
    if (visible) {
      Add(");", ValueColor);
      Add("// not popped", CommentColor);
      LineEnd();
    }
  } catch (const std::exception&) {
    WriteErrorComment(999, true);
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
    case 0x44:  // typeof is an operator, whatever its parentheses suggest
      return kPrecUnary;
    case kActPush:
      // "-1.x" reads as a negation and "3.x" does not read at all.
      return LiteralIsNumber(node) ? kPrecUnary : kPrecPrimary;
    default:
      return kPrecPrimary;
  }
}

void AsPrinter::WriteSubExp(const Exp* node, int minPrec) {
  if (!node) {
    WriteErrorComment(1000, false);
    return;
  }
  if (NeedPar(node) || PlainPrec(node) < minPrec) {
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
    case 0x04: WriteNoArgCall("nextFrame"); break;
    case 0x05: WriteNoArgCall("prevFrame"); break;
    case 0x06: WriteNoArgCall("play"); break;
    case 0x07: WriteNoArgCall("stop"); break;
    case 0x08: WriteNoArgCall("toggleHighQuality"); break;
    case 0x09: WriteNoArgCall("stopAllSounds"); break;
    case 0x28: WriteNoArgCall("stopDrag"); break;
    case 0x26: WriteCall2(node, "trace"); break;
    case 0x25: WriteCall2(node, "removeMovieClip"); break;
    case kActCall: WriteCall2(node, "call"); break;
    case 0x3E: WriteCall2(node, "return"); break;
    case kActGotoFrame2:
      WriteCall2(node, static_cast<const GotoFrame2Act*>(node->Act)->Play() ? "gotoAndPlay" : "gotoAndStop");
      break;
    case 0x17: WritePop(node); break;
    case 0x3C:
      Add("var ", KeywordColor);
      WriteEvalExp(node->Sub(2));
      Add(" = ", TextColor);
      WriteSubExp(node->Sub(1), kPrecAny);
      StatementEnd();
      break;
    case 0x41:
      Add("var ", KeywordColor);
      WriteEvalExp(node->Sub(1));
      StatementEnd();
      break;
    case 0x24: WriteCloneSprite(node); break;
    case 0x23: WriteSetProperty(node); break;
    case 0x27: WriteStartDrag(node); break;
    case kActGotoFrame:
    case kActGotoLabel: WriteGoto(node); break;
    case 0x1D: WriteSetVariable(node); break;
    case 0x4F: WriteSetMember(node); break;
    case kActSetTarget:
    case 0x20: WriteSetTarget(node); break;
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
    case 0x0A: WriteBinaryValueOp(node, " + "); break;
    case 0x0B:
      if (node->SubCount() >= 2 && GetExpStr(node->Sub(2)) == "0")
        WriteUnaryOp(node, "-");
      else
        WriteBinaryOp(node, " - ");
      break;
    case 0x0C: WriteBinaryOp(node, " * "); break;
    case 0x0D: WriteBinaryOp(node, " / "); break;
    case 0x3F: WriteBinaryOp(node, " % "); break;
    case 0x60: WriteBinaryOp(node, " & "); break;
    case 0x61: WriteBinaryOp(node, " | "); break;
    case 0x63: WriteBinaryOp(node, " << "); break;
    case 0x64: WriteBinaryOp(node, " >> "); break;
    case 0x65: WriteBinaryOp(node, " >>> "); break;
    case 0x66: WriteBinaryOp(node, " === "); break;
    case 0x67: WriteBinaryOp(node, " > "); break;
    case 0x68: WriteBinaryOp(node, " gt "); break;
    case 0x49: WriteBinaryOp(node, " == "); break;
    case 0x47: WriteBinaryOp(node, " + "); break;
    case 0x62:
      if (node->SubCount() >= 2 && GetExpValD(node->Sub(1)) == 4294967295.0) {
        Add("~", TextColor);
        WriteSubExp(node->Sub(2), kPrecUnary);
      } else {
        WriteBinaryOp(node, " ^ ");
      }
      break;
    case 0x0E: WriteBinaryValueOp(node, " == "); break;
    case 0x0F: WriteLess(node, true); break;
    case 0x48: WriteLess(node, false); break;
    case 0x10: WriteBinaryKeywordOp(node, " and "); break;
    case 0x11: WriteBinaryKeywordOp(node, " or "); break;
    case 0x13: WriteBinaryKeywordOp(node, " eq "); break;
    case 0x21: WriteBinaryKeywordOp(node, " add "); break;
    case 0x29: WriteBinaryKeywordOp(node, " lt "); break;
    case 0x54: WriteBinaryKeywordOp(node, " instanceof "); break;
    case 0x12: WriteCondition(node->Sub(1)); break;
    case 0x50:
      Add("(", TextColor);
      WriteSubExp(node->Sub(1));
      Add("+1", KeywordColor);
      Add(")", TextColor);
      break;
    case 0x51:
      Add("(", ValueColor);
      WriteSubExp(node->Sub(1));
      Add("-1", TextColor);
      Add(")", ValueColor);
      break;
    case 0x1C: WriteGetVariable(node); break;
    case 0x4E:
      WriteSubExp(node->Sub(2), kPrecMember);
      WriteMemberExp(node->Sub(1));
      break;
    case 0x3A: WriteDelete(node); break;
    case 0x3B: WriteDelete2(node); break;
    case 0x46:
      Add("in ", KeywordColor);
      WriteEvalExp(node->Sub(1));
      break;
    case 0x55:
      Add("in ", KeywordColor);
      WriteExp(node->Sub(1));
      break;
    case 0x22: WriteGetProperty(node); break;
    case 0x14: WriteCall1(node, "length"); break;
    case 0x18: WriteCall1(node, "int"); break;
    case 0x30: WriteCall1(node, "random"); break;
    case 0x31: WriteCall1(node, "mblength"); break;
    case 0x32: WriteCall1(node, "ord"); break;
    case 0x33: WriteCall1(node, "chr"); break;
    case 0x36: WriteCall1(node, "mbord"); break;
    case 0x37: WriteCall1(node, "mbchr"); break;
    case 0x44: WriteCall1(node, "typeof"); break;
    case 0x45: WriteCall1(node, "targetPath"); break;
    case 0x4A: WriteCall1(node, "Number"); break;
    case 0x4B: WriteCall1(node, "String"); break;
    case 0x15: WriteCall3(node, "substring"); break;
    case 0x35: WriteCall3(node, "mbsubstring"); break;
    case 0x34:
      Add("getTimer", KeywordColor);
      Add("()", TextColor);
      break;
    case 0x3D: WriteCallFunction(node); break;
    case 0x52: WriteCallMethod(node); break;
    case 0x40: WriteNewObject(node); break;
    case 0x53: WriteNewMethod(node); break;
    case 0x43: WriteInitObject(node); break;
    case 0x42: WriteInitArray(node); break;
    default:
      Add("// " + PcodeLine(node->Act), ErrorColor);
      LineEnd();
      break;
  }
}

}  // namespace quintra
