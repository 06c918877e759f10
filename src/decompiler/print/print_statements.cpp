// Statements and control structures in print.
#include <algorithm>
#include <vector>

#include "actions/action_names.h"
#include "decompiler/expr/exp_queries.h"
#include "decompiler/listing/pcode.h"
#include "decompiler/print/printer_impl.h"
#include "decompiler/text/syntax_colors.h"
#include "runtime/errors.h"
#include "runtime/switch_scope.h"

namespace quintra {

void AsPrinter::WriteNoArgCall(std::string_view name) {
  Add(name, KeywordColor);
  Add("()", TextColor);
  StatementEnd();
}

void AsPrinter::WriteCall2(const Exp* node, std::string_view name) {
  // A call node with no sub-nodes gets only an error comment, so WriteKeywordCall is never reached
  // without at least one argument.
  if (node->SubCount() == 0) {
    WriteErrorComment(ErrorComment::kCall2Argument, true);
    return;
  }
  WriteKeywordCall(node, name);
  StatementEnd();
}

void AsPrinter::WritePop(const Exp* node) {
  WriteExp(node->Sub(1));
  // At statement level (depth_ 0) the popped value is a statement of its own; inside a loop head
  // or other expression it is followed by ", " instead, which is why WriteHeadStatements adds no
  // separator after a Pop.
  if (depth_ == 0) {
    Add(";", TextColor);
    LineEnd();
  } else {
    Add(", ", ValueColor);
  }
}

void AsPrinter::WriteCloneSprite(const Exp* node) {
  Add("duplicateMovieClip", KeywordColor);
  Add(" (", TextColor);
  // Sub-nodes run opposite to argument order: sub-node 3 is the first argument and sub-node 1, the
  // depth, is the last.
  WriteExp(node->Sub(3));
  Add(", ", TextColor);
  WriteExp(node->Sub(2));
  Add(", ", TextColor);
  WriteDepthArg(node->Sub(1));
  Add(")", TextColor);
  StatementEnd();
}

void AsPrinter::WriteSetProperty(const Exp* node) {
  // An empty target string means the property belongs to the current clip, so it prints as a plain
  // assignment; any other target goes through the setProperty(target, property, value) form.
  if (GetExpStr(node->Sub(3)).empty()) {
    WritePropertyName(node->Sub(2));
    Add("  = ", TextColor);
    WriteSubExp(node->Sub(1), kPrecAny);
  } else {
    Add("setProperty", KeywordColor);
    Add("(", TextColor);
    WriteExp(node->Sub(3));
    Add(", ", TextColor);
    WritePropertyName(node->Sub(2));
    Add(" , ", TextColor);
    WriteExp(node->Sub(1));
    Add(")", TextColor);
  }
  StatementEnd();
}

void AsPrinter::WriteStartDrag(const Exp* node) {
  Add("startDrag", KeywordColor);
  Add(" (", TextColor);
  WriteExp(node->Sub(1));
  bool known = false;
  // The lock flag is sub-node 2 read as a number: any nonzero value locks. A nonzero value that is
  // not known when printing still prints true, with a warning.
  const bool lock = GetExpValD(node->Sub(2), &known) != 0.0;
  if (lock && !known) Warning("runtime evaluation not possible");
  const bool constrained = node->Kind == 1;
  // A constrained drag must print the lock flag even when it is false, because the four bounds
  // follow it by position.
  if (lock || constrained) {
    Add(", ", TextColor);
    Add(lock ? "true" : "false", KeywordColor);
  }
  if (constrained) {
    // The bounds are written from sub-node 6 down to 3. For example, Kind 1 with lock 0 prints
    // startDrag (t, false, s6, s5, s4, s3).
    for (int32_t i : {6, 5, 4, 3}) {
      Add(", ", TextColor);
      WriteExp(node->Sub(i));
    }
  }
  Add(")", TextColor);
  StatementEnd();
}

void AsPrinter::WriteGoto(const Exp* node) {
  Add(node->Kind == kExpGotoAndPlay ? "gotoAndPlay " : "gotoAndStop ", KeywordColor);
  Add("(", TextColor);
  // The frame index is zero-based in the action and one-based in the source: FrameIndex 0 prints
  // as gotoAndPlay (1). Any other goto names a frame label.
  if (CodeOf(node) == kActGotoFrame)
    Add(IntText(static_cast<const GotoFrameAct*>(node->Act)->FrameIndex + 1), TextColor);
  else
    WriteVarName(static_cast<const GotoLabelAct*>(node->Act)->Label, false);
  Add(")", TextColor);
  StatementEnd();
}

namespace {

// The one statement of a block that prints; nil when none or more do. It
// stops at the second, where a count would walk the block's hidden
// duplicates to its end.
const Exp* OnlyPrinted(const Exp* block) {
  const Exp* only = nullptr;
  for (int32_t k = 1; k <= block->SubCount(); ++k) {
    const Exp* s = block->Sub(k);
    // Duplicates never print, so they neither count as the one statement nor disqualify it.
    if (s->Mark == kMarkDuplicate) continue;
    if (only) return nullptr;
    only = s;
  }
  return only;
}

// "++" or "--" when `value` is an Increment or Decrement of a read (code
// `readCode`) whose sub-node 1 names the same thing as `name`, and given an
// `object`, whose sub-node 2 is that object; else nullptr.
const char* IncrementOf(const Exp* value, int32_t readCode, const Exp* name, const Exp* object = nullptr) {
  const int32_t code = CodeOf(value);
  // For example, with readCode kActGetVariable, the value Increment(GetVariable("i")) stored into
  // "i" gives "++".
  if ((code != kActIncrement && code != kActDecrement) || value->SubCount() < 1) return nullptr;
  const Exp* read = value->Sub(1);
  if (CodeOf(read) != readCode || read->SubCount() < 1) return nullptr;
  if (!Exp::SameValue(read->Sub(1), name)) return nullptr;
  // A member of another object is another member.
  if (object && (read->SubCount() < 2 || !Exp::SameValue(read->Sub(2), object))) return nullptr;
  return code == kActIncrement ? "++" : "--";
}

}  // namespace

void AsPrinter::WriteSetVariable(const Exp* node) {
  const Exp* value = node->Sub(1);
  const Exp* name = node->Sub(2);
  // An increment or decrement of the very variable being stored turns the store into ++ or --,
  // prefix or postfix depending on the kind below.
  const char* inc = IncrementOf(value, kActGetVariable, name);
  switch (node->Kind) {
    // The assignment is used as a value: the new value is wanted, so an increment prints as prefix
    // ++x, and anything else prints as a parenthesized (x = value).
    case kExpAssignValue:
      if (inc) {
        Add(inc, KeywordColor);
        WriteEvalExp(name);
      } else {
        Add("(", KeywordColor);
        if (HasAct(name)) {
          WriteEvalExp(name);
          Add(" = ", TextColor);
        }
        WriteExp(value);
        Add(")", KeywordColor);
      }
      return;
    // The old value is used: an increment prints as postfix x++. Otherwise the old name is written
    // first, then the assignment follows after an error-colored "; ", since that old value has no
    // single-expression form.
    case kExpAssignOld:
      WriteEvalExp(name);
      if (inc) {
        Add(inc, KeywordColor);
      } else {
        Add("; ", ErrorColor);
        Add("(", ValueColor);
        if (HasAct(name)) {
          WriteEvalExp(name);
          Add(" = ", ErrorColor);
        }
        WriteExp(value);
        Add(")", ValueColor);
      }
      return;
    // The loop variable inside a for-in head: the name and the value are separated by a space,
    // with no "=".
    case kExpForInVariable:
      if (HasAct(name)) {
        WriteEvalExp(name);
        Add(" ", TextColor);
      }
      WriteExp(value);
      return;
    default:
      break;
  }
  // WriteSetCall gets the first try at a plain store, except for an increment; when it writes the
  // statement itself, only the statement end remains.
  if (!inc && WriteSetCall(name, value)) {
    StatementEnd();
    return;
  }
  if (HasAct(name))
    WriteEvalExp(name);
  else
    Add("? ", ErrorColor);
  if (inc) {
    Add(inc, KeywordColor);
  } else {
    Add(" = ", TextColor);
    WriteExp(value);
    // The extra comment on the value is written only at statement level, never inside an
    // expression.
    if (depth_ == 0) WriteOtherComment(value, 65536);
  }
  StatementEnd();
}

void AsPrinter::WriteMemberTarget(const Exp* node) {
  // The object is written at member precedence so that a lower-precedence object expression gets
  // its own parentheses before the member access.
  WriteSubExp(node->Sub(3), kPrecMember);
  WriteMemberExp(node->Sub(2));
}

void AsPrinter::WriteSetMember(const Exp* node) {
  const Exp* value = node->Sub(1);
  const Exp* member = node->Sub(2);
  const bool hasObject = HasAct(node->Sub(3));
  // Given the object, the increment must read the same member of the same object; a.x = b.x + 1
  // stays an assignment.
  const char* inc = IncrementOf(value, kActGetMember, member, node->Sub(3));
  switch (node->Kind) {
    case kExpMemberValue:
      if (inc) {
        Add(inc, KeywordColor);
        WriteMemberTarget(node);
      } else {
        Add("(", ValueColor);
        if (hasObject) {
          WriteMemberTarget(node);
          Add(" = ", TextColor);
        }
        WriteExp(value);
        Add(")", ValueColor);
      }
      return;
    case kExpForInVariable:
      if (hasObject) {
        WriteMemberTarget(node);
        Add(" ", TextColor);
      }
      WriteExp(value);
      return;
    case kExpMemberOld:
      if (inc) {
        WriteMemberTarget(node);
        Add(inc, KeywordColor);
      } else {
        // Mirrors the variable case: the member's old value comes first, then the assignment after
        // an error-colored "; ".
        WriteEvalExp(member);
        Add("; ", ErrorColor);
        Add("(", ValueColor);
        if (hasObject) {
          WriteMemberTarget(node);
          Add(" = ", ErrorColor);
        }
        WriteExp(value);
        Add(")", ValueColor);
      }
      return;
    default:
      break;
  }
  if (inc) {
    WriteMemberTarget(node);
    Add(inc, KeywordColor);
  } else {
    // With no object action, only the value prints, without a target.
    if (hasObject) {
      WriteMemberTarget(node);
      Add(" = ", TextColor);
    }
    WriteExp(value);
    if (depth_ == 0) WriteOtherComment(value, 65536);
  }
  StatementEnd();
}

void AsPrinter::WriteSetTarget(const Exp* node) {
  // A tellTarget opens a block and raises the level until its matching TellEnd. A SetTarget action
  // carries its target name, while the other form takes the target from sub-node 1.
  if (node->Kind == kExpTellBegin) {
    Add("tellTarget (", KeywordColor);
    if (CodeOf(node) == kActSetTarget)
      WriteVarName(static_cast<const SetTargetAct*>(node->Act)->Target, false);
    else
      WriteExp(node->Sub(1));
    Add(") {", TextColor);
    LineEnd();
    SetLevel(level_ + 1);
  } else if (node->Kind == kExpTellEnd && level_ <= blockLevel_) {
    // Its begin stands in another block, which closes it.
    Add("// " + PcodeLine(node->Act), ErrorColor);
    LineEnd();
  } else if (node->Kind == kExpTellEnd) {
    // The level is lowered before the "}" so that the brace lines up with its tellTarget. Nodes of
    // any other kind print nothing.
    SetLevel(level_ - 1);
    Add("}", TextColor);
    Add(";", TextColor);
    LineEnd();
  }
}

void AsPrinter::WriteWith(const Exp* node) {
  Add("with", KeywordColor);
  Add(" (", TextColor);
  WriteExp(node->Sub(1));
  Add(") {", TextColor);
  LineEnd();
  {
    // withDepth_ is one higher while the body is written, and back to its old value once the body
    // is done.
    SwitchScope inside(withDepth_, withDepth_ + 1);
    WriteExp(node->Sub(2));
  }
  Add("}", TextColor);
  LineEnd();
}

void AsPrinter::WriteWaitForFrame(const Exp* node) {
  Add("ifFrameLoaded", KeywordColor);
  // The frame index is printed one-based, as in WriteGoto.
  Add(" (" + IntText(static_cast<const WaitForFrameAct*>(node->Act)->FrameIndex + 1) + ") {", TextColor);
  LineEnd();
  WriteExp(node->Sub(1));
  Add("}", TextColor);
  LineEnd();
}

void AsPrinter::WriteWaitForFrame2(const Exp* node) {
  Add("ifFrameLoaded", KeywordColor);
  Add(" (", TextColor);
  const Exp* frame = node->Sub(1);
  const int32_t code = CodeOf(frame);
  // A frame computed as the sum of "0" and something prints only that something: Add("0", n) gives
  // ifFrameLoaded (n). A frame with no action leaves the parentheses empty.
  if ((code == kActAdd || code == kActAdd2) && frame->SubCount() >= 2 && GetExpStr(frame->Sub(1)) == "0")
    WriteExp(frame->Sub(2));
  else if (HasAct(frame))
    WriteExp(frame);
  Add(") {", TextColor);
  LineEnd();
  WriteExp(node->Sub(2));
  Add("}", TextColor);
  LineEnd();
}

void AsPrinter::WriteDefineFunction(const Exp* node) {
  const auto* f = static_cast<const DefineFunctionAct*>(node->Act);
  // A named function defined where it stands: inside a function it is a
  // local of that function.
  const bool assigned = !f->Name.empty() && node != functionStatement_;
  if (assigned) {
    if (functionDepth_ > 0) Add("var ", KeywordColor);
    Add(f->Name, TextColor);
    Add(" = ", TextColor);
    Add("function", KeywordColor);
  } else {
    Add("function ", KeywordColor);
    Add(f->Name, TextColor);
  }
  Add(" (", TextColor);
  for (size_t i = 0; i < f->Params.size(); ++i) {
    if (i > 0) Add(", ", TextColor);
    Add(f->Params[i], TextColor);
  }
  Add(") {", TextColor);
  LineEnd();
  // The marker is cleared before the body, so every named function nested in it compares unequal
  // and prints in the assigned form.
  functionStatement_ = nullptr;
  {
    SwitchScope inside(functionDepth_, functionDepth_ + 1);
    // A literal may stand inside an expression: its body is statements all
    // the same, each ending its line.
    SwitchScope statements(depth_, 0);
    // A switch inside the body starts over with case values, not with the enclosing switch's whole
    // tests.
    SwitchScope ownTests(wholeCaseTests_, false);
    WriteExp(node->Sub(1));
  }
  Add("}", TextColor);
  if (assigned) Add(";", TextColor);
  // An anonymous function ends at "}" with no line end, so the expression around it goes on on the
  // same line.
  if (!f->Name.empty()) LineEnd();
}

// Statements that stand inside a loop test, written from sub-node `from` down
// to `downTo`, each but the duplicates followed by " , " (a popped value
// writes its own).
void AsPrinter::WriteHeadStatements(const Exp* node, int32_t from, int32_t downTo) {
  // Raising the depth makes each statement print as part of an expression; a Pop, for example,
  // writes ", " rather than ending its line.
  DepthRaise raise(*this);
  // Sub-nodes run from high to low index. From 5 down to 3, this writes sub-nodes 5, 4 and 3, each
  // followed by " , " unless it is a duplicate or a Pop.
  for (int32_t n = from; n >= downTo; --n) {
    const Exp* s = node->Sub(n);
    WriteExp(s);
    if (s->Mark != kMarkDuplicate && CodeOf(s) != kActPop) Add(" , ", KeywordColor);
  }
}

// The increments of a for loop, from sub-node `from` down to `downTo`, with
// " , " between the ones that print (duplicates print nothing).
void AsPrinter::WriteIncrements(const Exp* node, int32_t from, int32_t downTo) {
  DepthRaise raise(*this);
  bool first = true;
  for (int32_t n = from; n >= downTo; --n) {
    const Exp* s = node->Sub(n);
    if (s->Mark == kMarkDuplicate) continue;
    // The separator goes before every printed increment but the first, so no trailing " , " comes
    // before the closing parenthesis.
    if (!first) Add(" , ", KeywordColor);
    WriteExp(s);
    first = false;
  }
}

void AsPrinter::WriteCaseValue(const Exp* node) {
  if (!node) {
    WriteErrorComment(ErrorComment::kCaseValue, false);
    return;
  }
  // A strict-equality test holds the case value in sub-node 1 and the switch subject in sub-node
  // 2, which is why WriteSwitchValue takes sub-node 2 instead.
  WriteExp(CodeOf(node) == kActStrictEquals && node->SubCount() == 2 ? node->Sub(1) : node);
}

void AsPrinter::WriteSwitchValue(const Exp* node) {
  const Exp* value = CodeOf(node) == kActStrictEquals && node->SubCount() == 2 ? node->Sub(2) : node;
  if (!value) {
    WriteErrorComment(ErrorComment::kSwitchValue, false);
    return;
  }
  WriteExp(value);
}

namespace {

bool IsStrictTest(const Exp* test) { return CodeOf(test) == kActStrictEquals && test->SubCount() == 2; }

// What the If that closes a later case's test block tests; nil when none.
const Exp* LaterCaseTest(const Exp* block) {
  // Only the last statement that prints decides: the scan goes backward past duplicates and stops
  // at the first other statement.
  for (int32_t k = block->SubCount(); k >= 1; --k) {
    const Exp* s = block->Sub(k);
    if (s->Mark == kMarkDuplicate) continue;
    return CodeOf(s) == kActIf && s->Kind == kExpCase && s->SubCount() >= 1 ? s->Sub(1) : nullptr;
  }
  return nullptr;
}

bool GivesBoolean(const Exp* test) {
  // These operators always give a boolean, so a test built from them can stand as a whole case
  // under switch (true).
  switch (CodeOf(test)) {
    case kActEquals2:
    case kActStrictEquals:
    case kActLess2:
    case kActGreater:
    case kActNot:
    case kActStringEquals:
    case kActStringLess:
    case kActStringGreater:
    case kActInstanceOf: return true;
    default: return false;
  }
}

}  // namespace

bool AsPrinter::TestsOneSubject(const Exp* node) const {
  const Exp* first = node->Sub(1);
  std::vector<const Exp*> tests{first};
  // Odd sub-nodes from 3 up are the test blocks of later cases, and even ones are bodies. The
  // bound n < SubCount leaves out a trailing default body. When any case's test cannot be found,
  // the switch keeps one subject.
  for (int32_t n = 3; n < node->SubCount(); n += 2) {
    if (node->Sub(n)->Kind == kExpDefaultCase) continue;
    const Exp* test = LaterCaseTest(node->Sub(n));
    if (!test) return true;
    tests.push_back(test);
  }
  bool strict = true;
  bool boolean = true;
  for (const Exp* test : tests) {
    strict = strict && IsStrictTest(test) && IsStrictTest(first) && Exp::SameValue(test->Sub(2), first->Sub(2));
    boolean = boolean && GivesBoolean(test);
  }
  // A separate subject can be shown when every test is x === v against the same x. Example: a ===
  // 1 and a === 2 give switch (a). Tests a < 1 and b == 2, both boolean, give switch (true) with
  // whole tests as cases. A test that is not boolean also keeps one subject.
  return strict || !boolean;
}

void AsPrinter::WriteSwitch(const Exp* node) {
  const bool oneSubject = TestsOneSubject(node);
  Add("switch ", KeywordColor);
  Add("(", TextColor);
  if (oneSubject)
    WriteSwitchValue(node->Sub(1));
  else
    Add("true", KeywordColor);
  Add(") {", TextColor);
  LineEnd();
  SetLevel(level_ + 1);
  int32_t count = node->SubCount();
  // With an odd count, the last sub-node is the default body. Example: five sub-nodes with
  // kExpDefaultFirst print default and sub-node 5 first, and then the cases from sub-nodes 1
  // through 4.
  if (node->Aux == kExpDefaultFirst && count % 2 == 1) {
    Add("default ", KeywordColor);
    Add(": ", TextColor);
    LineEnd();
    WriteExp(node->Sub(count));
    --count;
  }
  for (int32_t n = 1; n <= count; ++n) {
    if (n % 2 == 0) {
      WriteExp(node->Sub(n));
    } else if (n < count && node->Sub(n)->Kind == kExpDefaultCase) {
      Add("default ", KeywordColor);
      Add(": ", TextColor);
      LineEnd();
    } else if (n < count) {
      Add("case ", KeywordColor);
      if (n == 1 && oneSubject) {
        WriteCaseValue(node->Sub(1));
      } else if (n == 1) {
        WriteExp(node->Sub(1));
      } else {
        // A later test is a whole block whose case If prints through the kExpCase branch of
        // WriteIf; wholeCaseTests_ tells that branch whether to print the full test or only the
        // case value.
        SwitchScope whole(wholeCaseTests_, !oneSubject);
        WriteExp(node->Sub(n));
      }
      Add(" : ", TextColor);
      LineEnd();
    } else {
      Add("default ", KeywordColor);
      Add(": ", TextColor);
      LineEnd();
      WriteExp(node->Sub(n));
      LineEnd();
    }
  }
  SetLevel(level_ - 1);
  Add("}", TextColor);
  LineEnd();
}

void AsPrinter::WriteIf(const Exp* node) {
  const int32_t count = node->SubCount();
  switch (node->Kind) {
    case kExpDoHead:
      Add("do", KeywordColor);
      Add(" {", TextColor);
      SetLevel(level_ + 1);
      LineEnd();
      return;
    case kExpDoEnd:
      // A do-while whose head lies outside the current block cannot close a brace here, so it
      // prints as a raw action.
      if (level_ <= blockLevel_) {
        // Its head stands in another block, which closes it.
        WritePlainIf(node);
        return;
      }
      SetLevel(level_ - 1);
      Add("} ", TextColor);
      Add("while ", KeywordColor);
      Add(" (", TextColor);
      // Any statements that run before the test, subs count down to 2, go inside the parentheses
      // ahead of the test in sub-node 1.
      if (count > 1) WriteHeadStatements(node, count, 2);
      WriteExp(node->Sub(1));
      Add(")", TextColor);
      Add(";", TextColor);
      LineEnd();
      return;
    case kExpIf:
    case kExpIfElse: {
      if (node->Kind == kExpIf && (node->Aux == kExpBreakWhenHolds || node->Aux == kExpBreakWhenFails)) {
        Add("if", KeywordColor);
        Add(" (", TextColor);
        // A break when the test holds prints the test as it stands; a break when the test fails
        // goes through WriteCondition, the same writer the ordinary If uses.
        if (node->Aux == kExpBreakWhenHolds)
          WriteExp(node->Sub(1));
        else
          WriteCondition(node->Sub(1));
        Add(") {", TextColor);
        LineEnd();
        SetLevel(level_ + 1);
        Add("break", KeywordColor);
        Add(";", TextColor);
        LineEnd();
        SetLevel(level_ - 1);
        Add("}", TextColor);
        LineEnd();
        return;
      }
      // The If jumps past the part that follows it when its test holds: that
      // part comes first, under the negated test, whatever the test is.
      Add("if", KeywordColor);
      Add(" (", TextColor);
      WriteCondition(node->Sub(1));
      Add(") {", TextColor);
      LineEnd();
      WriteExp(node->Sub(2));
      Add("}", TextColor);
      if (node->Kind == kExpIf) {
        LineEnd();
        return;
      }
      Add(" else", KeywordColor);
      const Exp* other = node->Sub(3);
      // When the else part is a block whose only printed statement is another If, it chains as
      // "else if" without braces of its own; the inner If writes its own line end.
      if (const Exp* inner = other->IsBlock() ? OnlyPrinted(other) : nullptr;
          CodeOf(inner) == kActIf && (inner->Kind == kExpIf || inner->Kind == kExpIfElse)) {
        Add(" ", TextColor);
        WriteExp(inner);
        return;
      }
      Add(" {", TextColor);
      LineEnd();
      WriteExp(other);
      Add(" }", TextColor);
      LineEnd();
      return;
    }
    case kExpWhile:
      // forFromWhile_ marks the one while that prints as a for loop whose head statements are its
      // increments.
      if (node == forFromWhile_) {
        WriteForFromWhile(node);
        return;
      }
      Add("while", KeywordColor);
      Add(" (", TextColor);
      // Head statements, subs count down to 3, print before the test; kExpTestHolds prints the
      // test unchanged.
      if (count > 2) WriteHeadStatements(node, count, 3);
      if (node->Aux == kExpTestHolds)
        WriteExp(node->Sub(1));
      else
        WriteCondition(node->Sub(1));
      Add(") {", TextColor);
      LineEnd();
      WriteExp(node->Sub(2));
      Add("}", TextColor);
      LineEnd();
      return;
    case kExpFor: {
      // The increments are the last Aux sub-nodes; what is left above the body
      // runs before the test.
      const int32_t aux = std::clamp<int32_t>(node->Aux, 0, std::max(0, count - 2));
      Add("for", KeywordColor);
      Add(" ( ; ", TextColor);
      if (count > 2) WriteHeadStatements(node, count - aux, 3);
      WriteCondition(node->Sub(1));
      Add(" ; ", KeywordColor);
      WriteIncrements(node, count, count - aux + 1);
      Add(") {", TextColor);
      LineEnd();
      WriteExp(node->Sub(2));
      Add("}", TextColor);
      LineEnd();
      return;
    }
    case kExpForIn:
    case kExpForInLocal:
      Add("for", KeywordColor);
      Add(" (", TextColor);
      if (node->Kind == kExpForIn) {
        WriteExp(node->Sub(2));
      } else {
        // The local form holds its declaration as the first sub-node of sub-node 2: the name is in
        // that declaration's sub-node 2 and the collection in its sub-node 1.
        const Exp* local = node->Sub(2)->Sub(1);
        Add("var ", KeywordColor);
        WriteEvalExp(local->Sub(2));
        Add(" ", TextColor);
        WriteExp(local->Sub(1));
      }
      Add(") {", TextColor);
      LineEnd();
      WriteExp(node->Sub(3));
      Add("}", TextColor);
      LineEnd();
      return;
    case kExpConditional:
      // The strict form rebuilds the comparison from the test inside sub-node 3, with the left
      // side in its sub-node 2: ((left) === (right)).
      if (node->Aux == kExpStrictForm) {
        const Exp* test = node->Sub(3)->Sub(2);
        Add("((", ValueColor);
        WriteExp(test->Sub(2));
        Add(") === (", ValueColor);
        WriteExp(test->Sub(1));
        Add("))", ValueColor);
      } else {
        DepthRaise raise(*this);
        // Sub-node 3 is the branch taken when the test holds and sub-node 2 the other one, so they
        // print in swapped order.
        WriteSubExp(node->Sub(1), kPrecOr);
        Add(" ? ", KeywordColor);
        WriteSubExp(node->Sub(3), kPrecConditional);
        Add(" : ", KeywordColor);
        WriteSubExp(node->Sub(2), kPrecConditional);
      }
      return;
    case kExpAnd: {
      DepthRaise raise(*this);
      // The left operand sits one level down, as sub-node 1 of sub-node 1.
      WriteSubExp(node->Sub(1)->Sub(1), kPrecAnd);
      Add(" && ", KeywordColor);
      WriteSubExp(node->Sub(2), kPrecBinary);
      return;
    }
    case kExpOr: {
      DepthRaise raise(*this);
      WriteSubExp(node->Sub(1), kPrecOr);
      Add(" || ", KeywordColor);
      WriteSubExp(node->Sub(2), kPrecAnd);
      return;
    }
    case kExpSwitch: WriteSwitch(node); return;
    case kExpCase:
      if (wholeCaseTests_)
        WriteExp(node->Sub(1));
      else
        WriteCaseValue(node->Sub(1));
      return;
    default: WritePlainIf(node); return;
  }
}

void AsPrinter::WritePlainIf(const Exp* node) {
  // Unrecognized shapes show the raw action as a block comment, followed by the test, so nothing
  // is dropped.
  Add("/* " + PcodeLine(node->Act) + " */", ErrorColor);
  WriteExp(node->Sub(1));
  LineEnd();
}

// The head statements of the loop run after each pass, not before the first
// test: they are the increments.
void AsPrinter::WriteForFromWhile(const Exp* node) {
  const int32_t count = node->SubCount();
  Add("for", KeywordColor);
  Add(" ( ; ", TextColor);
  WriteCondition(node->Sub(1));
  Add(" ; ", KeywordColor);
  WriteIncrements(node, count, 3);
  Add(") {", TextColor);
  LineEnd();
  WriteExp(node->Sub(2));
  Add("}", TextColor);
  LineEnd();
}

// A loop that only a Jump closes: for ( ; ; increments) when a Jump before it
// skipped its increments on entry, else while (true).
void AsPrinter::WriteJumpLoop(const Exp* node) {
  const int32_t count = node->SubCount();
  bool increments = false;
  // Only a sub-node from 2 onward that is not a duplicate counts as an increment; with none, the
  // loop prints as while (true). Sub-node 1 is the body.
  for (int32_t n = 2; n <= count && !increments; ++n) increments = node->Sub(n)->Mark != kMarkDuplicate;
  if (increments) {
    Add("for", KeywordColor);
    Add(" ( ; ; ", TextColor);
    WriteIncrements(node, count, 2);
  } else {
    Add("while", KeywordColor);
    Add(" (", TextColor);
    Add("true", KeywordColor);
  }
  Add(") {", TextColor);
  LineEnd();
  WriteExp(node->Sub(1));
  Add("}", TextColor);
  LineEnd();
}

void AsPrinter::WriteJump(const Exp* node) {
  switch (node->Kind) {
    case kExpJumpLoop: WriteJumpLoop(node); return;
    // Only break and continue fall through to the shared ";" and line end; every other kind writes
    // its own line.
    case kExpBreak: Add("break", KeywordColor); break;
    case kExpContinue: Add("continue", KeywordColor); break;
    case kExpJumpToSelf:
      Add("//infinite loop", ErrorColor);
      LineEnd();
      return;
    case kExpJumpToNext:
      Add("//", CommentColor);
      LineEnd();
      return;
    default:
      // A jump of any other kind shows its raw action as an error-colored comment.
      Add("// " + PcodeLine(node->Act), ErrorColor);
      LineEnd();
      return;
  }
  Add(";", TextColor);
  LineEnd();
}

}  // namespace quintra
