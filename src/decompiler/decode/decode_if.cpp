// The If handler: which source construct produced the layout of an If and the
// actions around its target, and the structure node built for it.
#include <algorithm>
#include <memory>
#include <vector>

#include "decompiler/decode/decoder.h"
#include "decompiler/expr/exp_queries.h"
#include "runtime/errors.h"

namespace quintra {

namespace decode {

namespace {

bool IsPushOf(const Act* a, int32_t items) {
  return a && a->ActionID == kActPush && static_cast<const PushAct*>(a)->ValueCount() == items;
}

// Copies of the registers and the nest list for one trial, freed with it.
struct TrialState {
  TrialState(Registers* regs, Long4List* nests) : Regs(regs), Nests(CloneNestsForTrial(nests)) {}
  ~TrialState() { Long4List::FreeItems(Nests.get()); }
  Registers Regs;
  ObjPtr<Long4List> Nests;
};

}  // namespace

bool MakeEveryTrial = false;

bool Decoder::TrialAllowed() {
  if (trialWork_ <= trialBudget_) return true;
  if (!trialWarned_) {
    trialWarned_ = true;
    Warning("DecodeIf:too many trial decodes, further expressions decoded as statements");
  }
  return false;
}

void Decoder::TrialDecode(const Cursor& cur, int32_t first, int32_t last, Exp* statements, ValueStack& stack,
                          PtrList* targets) {
  TrialState trial(cur.C.Regs, cur.C.Nests);
  ++trialDepth_;
  struct Leave {
    int32_t& depth;
    ~Leave() { --depth; }
  } leave{trialDepth_};
  DecodeSub(cur, first, last, statements, Containers{&stack, &trial.Regs, targets, trial.Nests.get()});
}

Decoder::StraightTrial Decoder::StraightDepth(const Cursor& cur, int32_t first, int32_t last, int32_t depth) const {
  constexpr StraightTrial kUnknown{-1, 0};
  first = std::max(first, 1);
  last = std::min({last, cur.Last, n_});
  const int32_t regs = cur.C.Regs->Count();
  // The values as far as a count taken from the stack needs them: the Push
  // item a value is, or nil for a value only the decode knows. Those the
  // range starts over are only counted (in `depth`), and those under `known`
  // were on the stack when a store may have changed them.
  using Slot = StraightSlot;
  constexpr Slot kComputed{nullptr, 0};
  std::vector<Slot>& own = straightSlots_;
  own.clear();
  size_t known = 0;
  auto top = [&](size_t k) {
    return k < own.size() && own.size() - 1 - k >= known ? own[own.size() - 1 - k] : kComputed;
  };
  auto pop = [&](int32_t count) {
    const auto mine = std::min(own.size(), static_cast<size_t>(count));
    own.resize(own.size() - mine);
    known = std::min(known, own.size());
    depth -= count;
  };
  auto push = [&](Slot slot) {
    own.push_back(slot);
    ++depth;
  };
  // A call or an initializer: `named` values (a name, an object) popped, then
  // a count of operands, each `perItem` values, then the operands; it leaves
  // its value. False where the decode would warn or only it knows the count.
  auto counted = [&](int32_t named, int32_t perItem) {
    if (depth < named + 1) return false;
    pop(named);
    const Slot item = top(0);
    if (!item.Push) return false;
    const int32_t count = PushItemValI(item.Push, item.Item);
    pop(1);
    if (count > depth / perItem) return false;
    if (count > 0) pop(count * perItem);
    push(kComputed);
    return true;
  };
  for (int32_t k = first; k <= last; ++k) {
    // A loop may start here: only its decode knows.
    if (isHead_[static_cast<size_t>(k)]) return kUnknown;
    const uint16_t code = codes_[static_cast<size_t>(k)];
    if (const OperatorShape op = OperatorShapeOf(code); op.Operands >= 0) {
      // Popping an empty stack warns.
      if (depth < op.Operands) return kUnknown;
      pop(op.Operands);
      if (op.Value) push(kComputed);
      continue;
    }
    switch (code) {
      case kActEnd:
      case kActConstantPool: break;
      case kActStackSwap:
        if (depth >= 2) {
          const Slot a = top(0);
          const Slot b = top(1);
          pop(2);
          push(a);
          push(b);
        }
        break;
      case kActPush: {
        const auto* p = static_cast<const PushAct*>(ActAt(k));
        const int32_t shape = PushShape(k);
        if ((shape & 1) == 0) {
          for (int32_t v = 1; v <= shape / 2; ++v) push(Slot{p, v});
          break;
        }
        for (int32_t v = 1; v <= p->ValueCount(); ++v) {
          const bool reg = PushType(p, v) == kPushRegister;
          // Reading a register the file does not hold fills it, with warnings.
          if (reg && static_cast<const PushDataRegister*>(p->GetValue(v))->Register >= regs) return kUnknown;
          push(reg ? kComputed : Slot{p, v});
        }
        break;
      }
      case kActPushDuplicate:
        if (depth == 0) return kUnknown;
        push(top(0));
        break;
      case kActStoreRegister:
        // An assignment used as a value consumes the actions after the store.
        if (depth == 0 || static_cast<const StoreRegisterAct*>(ActAt(k))->Register >= regs ||
            Is(k + 1, kActSetVariable) || Is(k + 1, kActSetMember))
          return kUnknown;
        if (!own.empty()) own.back() = kComputed;
        break;
      case kActSetVariable:
      case kActSetMember: {
        // Whatever the store becomes, it takes its operands and leaves the
        // rest as deep as it was, though not as it was.
        const int32_t operands = code == kActSetVariable ? 2 : 3;
        if (depth < operands) return kUnknown;
        pop(operands);
        known = own.size();
        break;
      }
      case kActCallMethod:
      case kActNewMethod:
        if (!counted(2, 1)) return kUnknown;
        break;
      case kActCallFunction:
      case kActNewObject:
        // A Push item named (every one reads as a number) over a value that
        // is no item stands for the count itself: the count must be an item.
        if (!top(1).Push || !counted(1, 1)) return kUnknown;
        break;
      case kActInitArray:
      case kActInitObject:
        if (!counted(0, code == kActInitArray ? 1 : 2)) return kUnknown;
        break;
      default: return kUnknown;
    }
  }
  return StraightTrial{depth, std::max(0, last - first + 1)};
}

struct Decoder::IfParse {
  explicit IfParse(const Cursor& cur)
      : i(cur.I), last(cur.Last), act(cur.A), stack(*cur.C.Stack), node(Exp::New(cur.A)) {}
  const int32_t i;
  const int32_t last;
  Act* const act;
  ValueStack& stack;
  ExpPtr node;
  const Exp* cond = nullptr;
  // The If's target, moved before an enumeration's cleanup and closing Jump.
  int32_t t = 0;
  // Where the Jump just before the target goes, 0 when there is none.
  int32_t jb = 0;
  bool cleanup = false;
  bool closingJump = false;
  int32_t head = -1;
  // Where a for-in loop's variable is set.
  int32_t setAt = 0;
  int32_t headCount = 0;
  // The head statements are no expressions: the If leaves a loop that its
  // Jump closes.
  bool bottomExit = false;
  // The Jump before the target closes an inner loop, the last thing the
  // loop does, whose exit leads back to the loop's head.
  bool innerClosed = false;
  int32_t breakIndex = -1;
  // A switch's case tests lead to bodies before this index; a default that
  // stands between cases (at jb) makes it the switch's end.
  int32_t caseLimit = 0;
  // The Jump that ends a switch's tests (the one before the target unless
  // the default stands first), and where a default standing first starts.
  int32_t testsJump = 0;
  int32_t defaultFirst = 0;
  ExpPtr ts, ts1, ts2;
  ObjPtr<PtrList> tempTargets;
};

namespace {

Exp* NewBlock(Exp* n) {
  Exp* b = Exp::New();
  n->AddObj(b);
  return b;
}

void MoveTail(Exp* from, int32_t count, Exp* to) {
  for (int32_t k = 0; k < count && from->SubCount() > 0; ++k) to->AddObj(from->TakeObj(from->SubCount()));
}

// Moves the targets the trial decodes found into the real list.
void AdoptTargets(PtrList* targets, ObjPtr<PtrList>& tempTargets) {
  for (int32_t k = 1; k <= tempTargets->Count; ++k) targets->AddItem(tempTargets->GetItem(k));
  tempTargets.reset();
}

Containers With(const Containers& c, ValueStack* s) { return Containers{s, c.Regs, c.Targets, c.Nests}; }

// The comparisons a case test makes.
bool Compares(uint16_t code) { return code == kActStrictEquals || code == kActEquals2 || code == kActEquals; }

// Whether `d` is where a continue or a break of an enclosing construct leads.
bool IsLoopTarget(const Long4List& nests, int32_t d) {
  for (int32_t k = 0; k < nests.Count; ++k)
    if (d == nests.Items[k].ContinueTarget || d == nests.Items[k].BreakTarget) return true;
  return false;
}

}  // namespace

void Decoder::DecodeIf(Cursor& cur) {
  IfParse p(cur);
  p.node->AddObj(p.stack.Pop());
  p.cond = p.node->Sub(1);
  if (!CanNest()) {
    EmitStatement(cur, p.node.release());
    return;
  }
  p.t = TargetIndex(p.act);
  if (p.t - 1 > p.i && Is(p.t - 1, kActJump)) p.jb = TargetIndex(ActAt(p.t - 1));

  // The memo left by an earlier pass over this If says which test to start at.
  const int32_t memo = p.act->Mark;
  int firstTest = 1;
  switch (memo) {
    case kExpDoEnd:
    case kExpIf:
    case kExpIfElse:
      // A trial over a longer range may have found an else that lies past
      // this range's end: here the Jump before the target leaves it.
      if (memo == kExpIfElse && p.jb > p.last + 1) break;
      // And one over a shorter range may have found none where this range
      // holds the else: only the last test is made again.
      if (memo == kExpIf && p.jb > p.t && p.jb <= p.last + 1 && Is(p.t - 1, kActJump)) {
        firstTest = 5;
        break;
      }
      p.node->Kind = memo;
      firstTest = 6;
      break;
    case kExpCase:
      p.node->Kind = memo;
      firstTest = 7;
      break;
    case kExpForIn:
    case kExpForInLocal: firstTest = 2; break;
    case kExpAnd:
    case kExpOr: firstTest = 3; break;
    case kExpConditional: firstTest = 4; break;
    case kExpWhile:
    case kExpFor:
    case kExpSwitch: firstTest = 5; break;
    default: break;
  }
  auto open = [&](int test) { return firstTest <= test && p.node->Kind == kExpNoKind && p.t != 0; };

  if (open(1) && p.t < p.i) p.node->Kind = kExpDoEnd;
  if (open(2)) TestForIn(cur, p);
  if (open(3)) TestAndOr(cur, p);
  if (open(4)) TestConditional(cur, p);
  if (open(5)) TestLoopOrBranch(cur, p);
  if (memo != kExpCase) p.act->Mark = p.node->Kind;

  BuildIf(cur, p);
}

int32_t Decoder::ForInVariableSet(const IfParse& p) const {
  const int32_t i = p.i;
  const Act* push = ActAt(i + 1);
  const int32_t nameType = PushType(push, 1);
  if (IsPushOf(push, 2) && (nameType == kPushString || nameType == kPushConstant8 || nameType == kPushConstant16) &&
      PushType(push, 2) == kPushRegister && (Is(i + 2, kActSetVariable) || Is(i + 2, kActDefineLocal)))
    return i + 2;
  // A member or a computed name: what gives the name, then the register the
  // enumeration's value went to.
  if (!Is(i - 3, kActStoreRegister)) return 0;
  const uint8_t r = static_cast<const StoreRegisterAct*>(ActAt(i - 3))->Register;
  for (int32_t k = i + 1; k <= p.last && k < p.t; ++k) {
    switch (ActAt(k)->ActionID) {
      case kActPush:
      case kActGetVariable:
      case kActGetMember:
      case kActAdd:
      case kActAdd2:
      case kActStringAdd:
      case kActSubtract:
      case kActMultiply:
      case kActDivide:
      case kActModulo:
      case kActToString:
      case kActToNumber:
      case kActToInteger: continue;
      case kActSetVariable:
      case kActSetMember: {
        const Act* value = ActAt(k - 1);
        if (k - 1 <= i || value->ActionID != kActPush) return 0;
        const auto* push2 = static_cast<const PushAct*>(value);
        const int32_t n = push2->ValueCount();
        if (n < 1 || PushType(value, n) != kPushRegister ||
            static_cast<const PushDataRegister*>(push2->GetValue(n))->Register != r)
          return 0;
        return k;
      }
      default: return 0;
    }
  }
  return 0;
}

void Decoder::TestForIn(const Cursor&, IfParse& p) {
  const int32_t i = p.i;
  const int32_t last = p.last;
  int32_t& t = p.t;
  if ((ISEnumerateEqualsNull(p.cond) || ISEnumerateValEqualsNull(p.cond)) && i + 2 <= last) {
    const int32_t set = ForInVariableSet(p);
    if (set != 0) {
      p.setAt = set;
      if (t - 1 <= last && set < t - 4 && IsEnumerationCleanup(t - 4)) {
        p.cleanup = true;
        t -= 4;
      }
      if (t - 1 <= last && set < t - 1 && Is(t - 1, kActJump) && TargetIndex(ActAt(t - 1)) < i) {
        p.head = TargetIndex(ActAt(t - 1));
        p.closingJump = true;
        t -= 1;
      }
      p.node->Kind = Is(set, kActDefineLocal) ? kExpForInLocal : kExpForIn;
    }
  }
}

void Decoder::TestAndOr(const Cursor& cur, IfParse& p) {
  const int32_t i = p.i;
  const int32_t t = p.t;
  ValueStack& stack = p.stack;
  const Exp* cond = p.cond;
  if (p.jb == 0 && i + 1 <= p.last && Is(i + 1, kActPop) && stack.Depth() > 0 && TrialAllowed()) {
    p.tempTargets = MakeObj<PtrList>(nullptr);
    ExpPtr saved(stack.Pop());
    auto clone = std::make_unique<ValueStack>(budget_, &stack);
    p.ts.reset(Exp::New());
    TrialDecode(cur, i + 2, t - 1, p.ts.get(), *clone, p.tempTargets.get());
    const Exp* value = saved.get();
    stack.Push(saved.release());
    bool isOr = false;
    bool isAnd = false;
    if (clone->Depth() > 0) {
      const bool old = script_.GetSwfVersion() < 5;
      auto same = [&](const Exp* a) { return Exp::Equals(a, value) || (old && Exp::SameValue(a, value)); };
      isOr = same(cond);
      if (!isOr)
        isAnd = cond->Act && cond->Act->ActionID == kActNot && cond->SubCount() >= 1 && same(cond->Sub(1));
    }
    if (isOr || isAnd) {
      p.node->Kind = isOr ? kExpOr : kExpAnd;
      ExpPtr dropped(stack.Pop());
      p.ts->AddObj(clone->Pop());
    } else {
      p.ts.reset();
      p.tempTargets.reset();
    }
  }
}

void Decoder::TestConditional(const Cursor& cur, IfParse& p) {
  const int32_t i = p.i;
  const int32_t t = p.t;
  const int32_t jb = p.jb;
  ValueStack& stack = p.stack;
  // A part that starts by dropping a value (the kept subject of a switch)
  // gives no value of a conditional: no trial is made.
  if (jb != 0 && t <= jb && !Is(t, kActPop) && TrialAllowed()) {
    const int32_t depth = stack.Depth();
    // Most if/else parts are straight statements, whose depth at the end is
    // counted without decoding them (StraightDepth). When one part leaves no
    // value there is no conditional: a straight part is then not decoded at
    // all, its work counted all the same so that the allowance runs out
    // where it did, and another part is still decoded on trial for what that
    // leaves behind (the marks of its Ifs, its warnings).
    constexpr StraightTrial kNotStraight{-1, 0};
    const StraightTrial s1 = MakeEveryTrial ? kNotStraight : StraightDepth(cur, i + 1, t - 2, depth);
    const StraightTrial s2 = MakeEveryTrial ? kNotStraight : StraightDepth(cur, t, jb - 1, depth);
    auto valueless = [depth](const StraightTrial& s) { return s.Depth >= 0 && s.Depth <= depth; };
    const bool noValue = valueless(s1) || valueless(s2);
    p.tempTargets = MakeObj<PtrList>(nullptr);
    auto branch = [&](int32_t first, int32_t end, ExpPtr& block) {
      ValueStack clone(budget_, &stack);
      block.reset(Exp::New());
      TrialDecode(cur, first, end, block.get(), clone, p.tempTargets.get());
      const int32_t after = clone.Depth();
      while (clone.Depth() > depth) block->AddObj(clone.Pop());
      return after;
    };
    if (noValue) {
      if (s1.Depth < 0)
        branch(i + 1, t - 2, p.ts1);
      else
        trialWork_ += s1.Steps;
      if (s2.Depth < 0)
        branch(t, jb - 1, p.ts2);
      else
        trialWork_ += s2.Steps;
      p.ts1.reset();
      p.ts2.reset();
      p.tempTargets.reset();
      return;
    }
    const int32_t c1 = branch(i + 1, t - 2, p.ts1);
    const int32_t c2 = branch(t, jb - 1, p.ts2);
    if (depth < c1 && depth < c2) {
      p.node->Kind = kExpConditional;
    } else {
      p.ts1.reset();
      p.ts2.reset();
      p.tempTargets.reset();
    }
  }
}

// The last test: a Jump before the target makes a while, an if/else or a
// switch; what is still unclassified is a plain if.
void Decoder::TestLoopOrBranch(const Cursor& cur, IfParse& p) {
  const int32_t i = p.i;
  const int32_t last = p.last;
  const int32_t t = p.t;
  const int32_t jb = p.jb;
  Exp* node = p.node.get();
  if (jb != 0) {
    // In a loop that ends with its closing action, a Jump past that action
    // is a break; in one that only a Jump closes, a Jump back to its head
    // is a continue.
    const Long4List& nestList = *cur.C.Nests;
    const Long4* loop = nestList.Count > 0 ? &nestList.Items[nestList.Count - 1] : nullptr;
    const bool closedLoop = loop && (loop->LoopKind == kExpDoHead || loop->LoopKind == kExpJumpLoop);
    const bool leaves = closedLoop && jb > loop->End;
    const bool continues = closedLoop && loop->LoopKind == kExpJumpLoop && jb == loop->ContinueTarget;
    // A Jump where a loop's continue or break leads that ends a part which
    // leads past it to the target is that continue or break: an else part
    // is reached from nowhere but the If.
    auto partLeadsToTarget = [&] {
      for (int32_t k = i + 1; k <= t - 2; ++k)
        if (Is(k, kActJump) && targets_[static_cast<size_t>(k)] == t) return true;
      return false;
    };
    // A Jump to where the Jump that follows the range leads leaves the
    // range as well, where the If's target lies within it.
    const bool leavesRange = jb <= last + 1 || (t <= last + 1 && Is(last + 1, kActJump) &&
                                                targets_[static_cast<size_t>(last + 1)] == jb);
    if (t <= jb && leavesRange && !leaves && !(IsLoopTarget(nestList, jb) && partLeadsToTarget())) {
      node->Kind = kExpIfElse;
    } else if (jb > i && EndsWithInnerLoop(MinActIndex(p.cond), i, t)) {
      node->Kind = kExpWhile;
      p.innerClosed = true;
      p.jb = MinActIndex(p.cond);
    } else if (jb < i && !continues) {
      // What the head runs before the test belongs to the test, on every
      // pass, also where a register's value read there holds older actions.
      int32_t k = FirstStatementFrom(cur.Statements, jb);
      bool runs = false;
      for (int32_t h = std::max(k, 1); k > 0 && h <= cur.Statements->SubCount() && !runs; ++h)
        runs = cur.Statements->Sub(h)->Mark != kMarkDuplicate;
      if (!runs) k = FindStatementStartingAt(cur.Statements, jb);
      if (!runs && MinActIndex(p.cond) == jb) {
        node->Kind = kExpWhile;
      } else if (k > 0) {
        node->Kind = kExpWhile;
        p.headCount = cur.Statements->SubCount() - k + 1;
        p.bottomExit = !ReadAsExpressions(cur.Statements, k);
      }
    }
  }
  // An If that leaves an ifFrameLoaded block skips what follows the block
  // as well: no if reads so, and it stays a branch.
  const bool leavesFrameBlock = frameBlockEnd_ != 0 && t > frameBlockEnd_ && !BreaksLoop(cur, p);
  if (node->Kind == kExpNoKind && t != 0 && !leavesFrameBlock) node->Kind = kExpIf;
  p.testsJump = t - 1;
  if ((node->Kind == kExpIf || node->Kind == kExpIfElse) && TestDefaultFirst(cur, p)) return;
  if (node->Kind == kExpIfElse) TestSwitch(cur, p);
}

bool Decoder::TestDefaultFirst(const Cursor& cur, IfParse& p) {
  const int32_t i = p.i;
  const int32_t t = p.t;
  auto compares = [&](int32_t k) { return Compares(codes_[static_cast<size_t>(k)]); };
  if (!Compares(p.cond->Code())) return false;
  // The tests of a run lead to the same Jump: once it is known not to lead
  // to the next action, no If of the run is looked at again, so that a long
  // run of tests is read once, not once for each of its Ifs.
  if (i + 1 >= testRun_.From && i + 1 <= testRun_.Jump && !testRun_.JumpsToNext) return false;
  // Nothing but further tests stands before the Jump: what stood there
  // would belong to no part.
  int32_t q = 0;
  std::vector<int32_t> bodies{t};
  for (int32_t k = i + 1; k <= t - 1 && q == 0; ++k) {
    switch (codes_[static_cast<size_t>(k)]) {
      case kActJump: q = k; break;
      case kActIf: {
        const int32_t d = targets_[static_cast<size_t>(k)];
        if (!compares(k - 1) || d < t || d > p.last) return false;
        bodies.push_back(d);
        break;
      }
      case kActPush:
      case kActPushDuplicate:
      case kActGetVariable:
      case kActGetMember:
      case kActStrictEquals:
      case kActEquals2:
      case kActEquals: break;
      case kActPop:
        if (Is(k + 1, kActJump)) break;
        return false;
      default: return false;
    }
  }
  if (q == 0) return false;
  testRun_ = TestRun{i + 1, q, targets_[static_cast<size_t>(q)] == q + 1};
  if (!testRun_.JumpsToNext || q + 1 >= t) return false;
  std::sort(bodies.begin(), bodies.end());
  if (bodies.back() > p.last) return false;
  bodies.insert(bodies.begin(), q + 1);
  // With one case the layout is that of an if/else as well, unless the
  // default's part breaks to an end of its own.
  const int32_t end =
      SwitchEnd(cur, p, bodies, bodies.back(), bodies.size() > 2 ? EndRule::OrRangeEnd : EndRule::Own);
  if (end == -1) return false;
  p.node->Kind = kExpSwitch;
  p.testsJump = q;
  p.defaultFirst = q + 1;
  p.breakIndex = end;
  p.caseLimit = end;
  return true;
}

// An if/else whose part before the Jump holds Ifs into the part the Jump
// skips is a switch: the Ifs are the further case tests, the Jump leads to
// the default or to the end.
void Decoder::TestSwitch(const Cursor& cur, IfParse& p) {
  const int32_t i = p.i;
  const int32_t t = p.t;
  const int32_t jb = p.jb;
  std::vector<int32_t> starts;
  std::vector<int32_t> into{t};
  bool testsOnly = true;
  auto compares = [&](int32_t k) { return Compares(codes_[static_cast<size_t>(k)]); };
  for (int32_t k = i + 1; k <= t - 2; ++k) {
    if (!Is(k, kActIf)) continue;
    const int32_t d = TargetIndex(ActAt(k));
    // An If to the first part itself is a case test sharing that part only
    // where it compares: otherwise it skips a break or continue in the part.
    if (d >= t && d <= jb - 1 && (d > t || compares(k - 1))) into.push_back(d);
    if (d > t && d <= p.last && compares(k - 1) && (starts.empty() || d > starts.back()))
      starts.push_back(d);
    else
      testsOnly = false;
  }
  // Tests that lead past the default's part as well as before it: the
  // default stands between cases, which the layout below reads.
  const bool casesAfter = testsOnly && !starts.empty() && starts.back() > jb;
  if (into.size() > 1 && !casesAfter) {
    p.node->Kind = kExpSwitch;
    p.caseLimit = jb;
    std::sort(into.begin(), into.end());
    p.breakIndex = SwitchEnd(cur, p, into, jb, EndRule::Own);
    // Breaks that lead only where the construct around it breaks to: the
    // switch ends there too, and the part from the Jump's target on is its
    // default.
    const Long4List& nests = *cur.C.Nests;
    if (p.breakIndex == -1 && nests.Count > 0) {
      const int32_t shared = SwitchEnd(cur, p, into, jb, EndRule::OrShared);
      if (shared != -1 && shared == nests.Items[nests.Count - 1].BreakTarget) p.breakIndex = shared;
    }
    return;
  }
  // The Flash layout of a switch whose default is not last: every If before
  // the Jump tests the subject for one case, and its bodies run on past the
  // default; or of a switch with one case and a default. Its breaks lead past
  // the default's part.
  if (!testsOnly || !Compares(p.cond->Code())) return;
  std::vector<int32_t> bodies{t};
  bodies.insert(bodies.end(), starts.begin(), starts.end());
  const auto at = std::lower_bound(bodies.begin(), bodies.end(), jb);
  if (at != bodies.end() && *at == jb) return;
  bodies.insert(at, jb);
  // With one case the layout is that of an if/else whose then part comes
  // last: that is a switch only where its parts break to an end of their own.
  const int32_t end =
      SwitchEnd(cur, p, bodies, bodies.back(), starts.empty() ? EndRule::Own : EndRule::OrRangeEnd);
  if (end == -1) return;
  p.node->Kind = kExpSwitch;
  p.breakIndex = end;
  p.caseLimit = end;
}

// Where the breaks of a switch lead, past `from` (the start of its last
// part): the nearest target of a Jump of its parts, within the range; -1
// when a Jump that ends a part leads to `from` itself where the Jump past
// the tests leads, which is then the end (where `from` is a case's start,
// such a Jump breaks a switch inside the part before).
// Farther Jumps are the continues and breaks of a loop around it. A target
// that a construct around it shares is the end when no other is (OrShared):
// a break of the switch leads to the same action. Where no Jump leaves any
// part, the last part runs to the end of the range or of the loop around it
// (OrRangeEnd).
int32_t Decoder::SwitchEnd(const Cursor& cur, const IfParse& p, const std::vector<int32_t>& bodies, int32_t from,
                           EndRule rule) {
  int32_t end = -1;
  int32_t shared = -1;
  for (int32_t k = bodies.front(); k <= from - 1; ++k) {
    if (!Is(k, kActJump)) continue;
    const int32_t d = TargetIndex(ActAt(k));
    if (d == from && from == p.jb && (k + 1 == from || std::binary_search(bodies.begin(), bodies.end(), k + 1)))
      return -1;
    if (d <= from || d > p.last + 1) continue;
    int32_t& nearest = IsLoopTarget(*cur.C.Nests, d) ? shared : end;
    if (nearest == -1 || d < nearest) nearest = d;
  }
  if (end != -1 || rule == EndRule::Own) return end;
  if (shared != -1 || rule == EndRule::OrShared) return shared;
  // A do-while's body is decoded on in the range around it: its closing If
  // bounds the part too.
  int32_t rangeEnd = p.last + 1;
  const Long4List& nests = *cur.C.Nests;
  if (nests.Count > 0 && nests.Items[nests.Count - 1].LoopKind == kExpDoHead)
    rangeEnd = std::min(rangeEnd, nests.Items[nests.Count - 1].End);
  // Nor does it take in what a branch before the switch leads to, such as a
  // loop's increments that a continue reaches.
  for (int32_t k = cur.First; k < p.i; ++k) {
    const int32_t d = targets_[static_cast<size_t>(k)];
    if (d > from && d < rangeEnd) rangeEnd = d;
  }
  return rangeEnd > from ? rangeEnd : -1;
}

ValueStack* Decoder::IfBodyStack(ValueStack& stack, std::unique_ptr<ValueStack>& own) {
  if (deep_) return &stack;
  own = std::make_unique<ValueStack>(budget_, &stack);
  return own.get();
}

void Decoder::BuildIf(Cursor& cur, IfParse& p) {
  switch (p.node->Kind) {
    case kExpDoEnd: return BuildDoEnd(cur, p);
    case kExpIf: return BuildIfThen(cur, p);
    case kExpIfElse: return BuildIfElse(cur, p);
    case kExpWhile: return p.bottomExit ? BuildBottomExitLoop(cur, p) : BuildWhile(cur, p);
    case kExpForIn:
    case kExpForInLocal: return BuildForIn(cur, p);
    case kExpConditional: return BuildConditional(cur, p);
    case kExpAnd:
    case kExpOr: return BuildAndOr(cur, p);
    case kExpSwitch: return BuildSwitch(cur, p);
    default: EmitStatement(cur, p.node.release()); return;
  }
}

void Decoder::BuildDoEnd(Cursor& cur, IfParse& p) {
  Exp* n = p.node.get();
  Long4List& nests = *cur.C.Nests;
  if (nests.Count > 0) {
    Long4& r = nests.Items[nests.Count - 1];
    int32_t tail = -1;
    const std::vector<Exp*> jumps = JumpsOf(r);
    for (Exp* jump : jumps) {
      if (jump->Kind != kExpNoKind) continue;
      const int32_t s = IndexOf(jump->Act);
      const int32_t d = TargetIndex(jump->Act);
      if (r.ContinueTarget != -1 && d == r.ContinueTarget) {
        jump->Kind = kExpContinue;
      } else if (r.BreakTarget != -1 && d == r.BreakTarget) {
        jump->Kind = kExpBreak;
      } else if (s < d && d < r.End) {
        tail = std::max(tail, d);
      } else if (d == s) {
        jump->Kind = kExpJumpToSelf;
      } else if (d == s + 1) {
        jump->Kind = kExpJumpToNext;
      }
    }
    if (tail != -1) {
      if (const int32_t k = FindStatementStartingAt(cur.Statements, tail); k > 0) {
        MoveTail(cur.Statements, cur.Statements->SubCount() - k + 1, n);
        for (Exp* jump : jumps)
          if (TargetIndex(jump->Act) == tail) jump->Kind = kExpContinue;
      }
    }
  }
  EndNest(nests);
  EmitStatement(cur, p.node.release());
}

bool Decoder::BreaksLoop(const Cursor& cur, const IfParse& p) const {
  const Long4List& nests = *cur.C.Nests;
  return p.t - 1 > cur.Last && nests.Count > 0 && nests.Items[nests.Count - 1].LoopKind != kExpNoKind &&
         p.t == nests.Items[nests.Count - 1].BreakTarget;
}

void Decoder::BuildIfThen(Cursor& cur, IfParse& p) {
  const bool wasDeep = deep_;
  if (BreaksLoop(cur, p)) {
    // Its target is past the loop's closing action: it leaves the loop.
    p.node->Aux = kExpBreakWhenHolds;
    NewBlock(p.node.get());
    EmitStatement(cur, p.node.release());
    return;
  }
  Exp* b = NewBlock(p.node.get());
  std::unique_ptr<ValueStack> own;
  DecodeSub(cur, p.i + 1, p.t - 1, b, With(cur.C, IfBodyStack(p.stack, own)));
  if (!wasDeep && !own->SameAsBelow()) Warning("IF block:Stack changed");
  cur.I = std::min(p.t - 1, p.last);
  EmitStatement(cur, p.node.release());
}

void Decoder::BuildIfElse(Cursor& cur, IfParse& p) {
  const bool wasDeep = deep_;
  DecodeSub(cur, p.i + 1, p.t - 2, NewBlock(p.node.get()), cur.C);
  Exp* b2 = NewBlock(p.node.get());
  if (deep_ && depth_ >= kChainDepth && p.t <= cur.Last) {
    // The else part is decoded next in this block, on its stack: deep
    // blocks share it anyway.
    const int32_t after = std::min(p.jb - 1, cur.Last);
    EmitStatement(cur, p.node.release());
    cur.Resumes.push_back(Resume{cur.Statements, cur.Last, after});
    cur.Statements = b2;
    cur.Last = after;
    cur.I = p.t - 1;
    return;
  }
  std::unique_ptr<ValueStack> own;
  DecodeSub(cur, p.t, p.jb - 1, b2, With(cur.C, IfBodyStack(p.stack, own)));
  if (!wasDeep && !own->SameAsBelow()) Warning("IFELSE block:Stack changed");
  cur.I = std::min(p.jb - 1, p.last);
  EmitStatement(cur, p.node.release());
}

void Decoder::BuildWhile(Cursor& cur, IfParse& p) {
  const int32_t i = p.i;
  const int32_t t = p.t;
  const int32_t jb = p.jb;
  Exp* n = p.node.get();
  Long4List& nests = *cur.C.Nests;
  const bool wasDeep = deep_;
  Exp* b = NewBlock(n);
  std::unique_ptr<ValueStack> own;
  ValueStack* s = IfBodyStack(p.stack, own);
  BeginNest(nests, i, t - 1, jb, t, n);
  // An inner loop that closes the body keeps its closing Jump.
  DecodeSub(cur, i + 1, p.innerClosed ? t - 1 : t - 2, b, With(cur.C, s));
  int32_t continueTarget = jb;
  if (nests.Count > 0 && p.innerClosed) {
    ClassifyNestJumps(nests);
  } else if (nests.Count > 0) {
    Long4& r = nests.Items[nests.Count - 1];
    int32_t inc = -1;
    const std::vector<Exp*> jumps = JumpsOf(r);
    for (const Exp* jump : jumps) {
      const int32_t s2 = IndexOf(jump->Act);
      const int32_t d = TargetIndex(jump->Act);
      if (d > 0 && d != r.ContinueTarget && d != r.BreakTarget && d != s2 && d != s2 + 1 && d > s2 && d <= t - 1)
        inc = std::max(inc, d);
    }
    if (inc != -1) {
      if (inc == t - 1) {
        n->Kind = kExpFor;
        n->Aux = 0;
        continueTarget = inc;
      } else if (const int32_t k = FindStatementStartingAt(b, inc); k > 0 && ReadAsExpressions(b, k)) {
        // Only expressions stand in a for's third clause.
        n->Kind = kExpFor;
        n->Aux = b->SubCount() - k + 1;
        continueTarget = inc;
      }
    }
    for (Exp* jump : jumps)
      if (jump->Kind == kExpNoKind) jump->Kind = JumpKind(jump, continueTarget, r.BreakTarget);
  }
  EndNest(nests);
  if (!wasDeep && !own->SameAsBelow()) Warning("WHILE block:Stack changed");
  cur.I = std::min(t - 1, p.last);
  MoveTail(cur.Statements, p.headCount, n);
  if (n->Kind == kExpFor) MoveTail(b, n->Aux, n);
  EmitStatement(cur, p.node.release());
}

// H: statements; test; If L; rest; Jump H; L: a loop that its Jump closes
// and its If leaves, run from its head.
void Decoder::BuildBottomExitLoop(Cursor& cur, IfParse& p) {
  ExpPtr loop(Exp::New(ActAt(p.t - 1), kExpJumpLoop));
  Exp* body = NewBlock(loop.get());
  {
    ExpPtr reversed(Exp::New());
    MoveTail(cur.Statements, p.headCount, reversed.get());
    MoveTail(reversed.get(), p.headCount, body);
  }
  p.node->Kind = kExpIf;
  p.node->Aux = kExpBreakWhenHolds;
  NewBlock(p.node.get());
  body->AddObj(p.node.release());
  Long4List& nests = *cur.C.Nests;
  const bool wasDeep = deep_;
  std::unique_ptr<ValueStack> own;
  ValueStack* s = IfBodyStack(p.stack, own);
  BeginNest(nests, p.i, p.t - 1, p.jb, p.t, loop.get());
  DecodeSub(cur, p.i + 1, p.t - 2, body, With(cur.C, s));
  ClassifyNestJumps(nests);
  EndNest(nests);
  if (!wasDeep && !own->SameAsBelow()) Warning("WHILE block:Stack changed");
  cur.I = std::min(p.t - 1, p.last);
  EmitStatement(cur, loop.release());
}

void Decoder::BuildForIn(Cursor& cur, IfParse& p) {
  const int32_t i = p.i;
  const int32_t t = p.t;
  const int32_t head = p.head;
  Exp* n = p.node.get();
  Long4List& nests = *cur.C.Nests;
  const bool wasDeep = deep_;
  const int32_t set = p.setAt;
  Exp* v = NewBlock(n);
  DecodeSub(cur, i + 1, set, v, cur.C);
  for (int32_t k = v->SubCount(); k >= 1; --k) {
    if (v->Sub(k)->Act == ActAt(set)) {
      v->Sub(k)->Kind = kExpForInVariable;
      break;
    }
  }
  Exp* b = NewBlock(n);
  std::unique_ptr<ValueStack> own;
  ValueStack* s = IfBodyStack(p.stack, own);
  if (!p.cleanup)
    BeginNest(nests, set + 1, t - 1, head, -1, n);
  else if (p.closingJump)
    BeginNest(nests, set + 1, t, head, t + 1, nullptr);
  else
    BeginNest(nests, set + 1, t - 1, -1, t, nullptr);
  DecodeSub(cur, set + 1, t - 1, b, With(cur.C, s));
  ClassifyNestJumps(nests);
  EndNest(nests);
  if (!wasDeep && !own->SameAsBelow()) Warning("FORIN block:Stack changed");
  cur.I = std::min(t - 1 + (p.closingJump ? 1 : 0) + (p.cleanup ? 4 : 0), p.last);
  EmitStatement(cur, p.node.release());
}

void Decoder::BuildConditional(Cursor& cur, IfParse& p) {
  Exp* n = p.node.get();
  const Exp* cond = p.cond;
  // (typeof a == typeof b) ? (a == b) : false is a strict equality.
  const Exp* a = p.ts1.get();
  const Exp* b = p.ts2.get();
  auto is = [](const Exp* e, uint16_t code, int32_t subs) {
    return e && e->Act && e->Act->ActionID == code && e->SubCount() == subs;
  };
  if (is(cond, kActEquals2, 2) && is(cond->Sub(1), kActTypeOf, 1) && is(cond->Sub(2), kActTypeOf, 1) &&
      !a->Act && a->SubCount() == 1 && ExpPushType(a->Sub(1)) == kPushBoolean &&
      GetExpValD(a->Sub(1)) == 0.0 && !b->Act && b->SubCount() == 2 && b->Sub(1)->Mark == kMarkDuplicate &&
      is(b->Sub(2), kActEquals2, 2) && Exp::Equals(cond->Sub(1)->Sub(1), b->Sub(2)->Sub(1)) &&
      Exp::Equals(cond->Sub(2)->Sub(1), b->Sub(2)->Sub(2)))
    n->Aux = kExpStrictForm;
  n->AddObj(p.ts1.release());
  n->AddObj(p.ts2.release());
  AdoptTargets(cur.C.Targets, p.tempTargets);
  cur.I = std::min(p.jb - 1, p.last);
  EmitValue(cur, p.node.release());
}

void Decoder::BuildAndOr(Cursor& cur, IfParse& p) {
  p.node->AddObj(p.ts.release());
  AdoptTargets(cur.C.Targets, p.tempTargets);
  cur.I = std::min(p.t - 1, p.last);
  EmitValue(cur, p.node.release());
}

void Decoder::BuildSwitch(Cursor& cur, IfParse& p) {
  const int32_t i = p.i;
  const int32_t t = p.t;
  const int32_t jb = p.jb;
  const int32_t end = p.breakIndex == -1 ? jb : p.breakIndex;
  Exp* n = p.node.get();
  Long4List& nests = *cur.C.Nests;
  BeginNest(nests, i + 1, end, -1, end, nullptr);
  // The Jumps that neither break the switch nor stay inside it belong to the
  // construct around it: its continues and breaks.
  std::vector<Exp*> outer;
  {
    struct Close {
      Long4List& nests;
      ~Close() { EndNest(nests); }
    } close{nests};
    // The parts in the order they stand: a case's test If (0 for the first
    // case, whose test is the switch's own, -1 for the default) and where
    // its statements start.
    std::vector<Long2> parts{Long2{0, t}};
    for (int32_t k = i + 1; k <= p.testsJump - 1; ++k) {
      if (!Is(k, kActIf)) continue;
      const int32_t d = TargetIndex(ActAt(k));
      if (d >= t && d <= p.caseLimit - 1) parts.push_back(Long2{k, d});
    }
    for (size_t j = 1; j < parts.size(); ++j) ActAt(parts[j].First)->Mark = kExpCase;
    if (p.defaultFirst != 0) {
      parts.insert(parts.begin(), Long2{-1, p.defaultFirst});
    } else if (p.breakIndex != -1) {
      auto at = parts.begin() + 1;
      while (at != parts.end() && at->Second < jb) ++at;
      parts.insert(at, Long2{-1, jb});
    }
    // Other compilers keep the subject on the stack, duplicate it for each
    // test and drop it with a Pop where every part starts: those Pops are
    // the switch's own and print nothing.
    bool kept = Compares(p.cond->Code()) && p.cond->SubCount() == 2 && p.stack.Depth() > 0 &&
                Exp::Equals(p.stack.Top(), p.cond->Sub(2));
    // A default may instead be reached by a Pop before the Jump to it.
    const int32_t defaultAt = p.defaultFirst != 0 ? p.defaultFirst : jb;
    const bool defaultDropped = p.breakIndex != -1 && Is(p.testsJump - 1, kActPop) && !Is(defaultAt, kActPop);
    auto dropsFirst = [&](const Long2& part) { return part.First >= 0 || !defaultDropped; };
    for (const Long2& part : parts) kept = kept && (dropsFirst(part) ? Is(part.Second, kActPop) : true);
    EmitStatement(cur, p.node.release());
    auto setContinue = [&](int32_t target) {
      if (nests.Count > 0) nests.Items[nests.Count - 1].ContinueTarget = target;
    };
    // The tests all run before any part: they read the registers as they
    // were at the switch, whatever a part stores into them.
    Registers testRegs(cur.C.Regs);
    bool testsStore = false;
    for (int32_t k = i + 1; k <= p.testsJump - 1 && !testsStore; ++k) testsStore = Is(k, kActStoreRegister);
    for (int32_t k = i + 1; k <= p.testsJump - 1 && !testsStore; ++k) {
      if (!Is(k, kActPush)) continue;
      const auto* push = static_cast<const PushAct*>(ActAt(k));
      for (int32_t v = 1; v <= push->ValueCount(); ++v)
        if (PushType(push, v) == kPushRegister) {
          const int32_t r = static_cast<const PushDataRegister*>(push->GetValue(v))->Register;
          testRegs.Write(r, budget_.Copy(cur.C.Regs->Read(r)));
        }
    }
    Containers tests = cur.C;
    if (!testsStore) tests.Regs = &testRegs;
    auto part = [&](int32_t first, int32_t last, const Containers& c, Exp* block) {
      DecodeSub(cur, first, last, block, c);
      if (nests.Count == 0) return block;
      Long4& r = nests.Items[nests.Count - 1];
      for (Exp* jump : JumpsOf(r)) {
        if (jump->Kind == kExpNoKind) jump->Kind = JumpKind(jump, r.ContinueTarget, r.BreakTarget);
        if (jump->Kind == kExpNoKind) outer.push_back(jump);
      }
      ClearJumps(r);
      return block;
    };
    // The kept subject is on the stack for the tests only: the parts start
    // by dropping it.
    ExpPtr subject;
    if (kept) subject.reset(p.stack.Pop());
    // A default standing first is printed first, but kept as the last part,
    // where a default stands in the switch's node.
    ExpPtr leadingDefault;
    int32_t from = i + 1;
    for (size_t j = 0; j < parts.size(); ++j) {
      const int32_t start = parts[j].Second;
      const int32_t next = j + 1 < parts.size() ? parts[j + 1].Second : end;
      if (parts[j].First > 0) {
        setContinue(start);
        if (kept) p.stack.Push(subject.release());
        part(from, parts[j].First, tests, NewBlock(n));
        if (kept) subject.reset(p.stack.Pop());
        from = parts[j].First + 1;
      } else if (parts[j].First < 0 && j == 0) {
        leadingDefault.reset(Exp::New());
      } else if (parts[j].First < 0 && j + 1 < parts.size()) {
        // A default that other cases follow: an empty test of its own kind.
        NewBlock(n)->Kind = kExpDefaultCase;
      }
      setContinue(start);
      Exp* block = j == 0 && leadingDefault ? leadingDefault.get() : NewBlock(n);
      part(start + (kept && dropsFirst(parts[j]) ? 1 : 0), next - 1, cur.C, block);
    }
    if (leadingDefault) {
      n->AddObj(leadingDefault.release());
      n->Aux = kExpDefaultFirst;
    }
  }
  // Only a continue passes through a switch: `break` inside it leaves the
  // switch alone, so a Jump to where a construct around it ends (one that
  // is not where the switch ends too) stays a jump.
  auto continues = [&](const Exp* jump) {
    const int32_t d = TargetIndex(jump->Act);
    for (int32_t k = nests.Count; k >= 1; --k) {
      const Long4& r = nests.Items[k - 1];
      if (r.ContinueTarget != -1 && d == r.ContinueTarget) return true;
      if (r.BreakTarget != -1 && d == r.BreakTarget) return false;
    }
    return true;
  };
  if (nests.Count > 0 && nests.Items[nests.Count - 1].Jumps)
    for (Exp* jump : outer)
      if (continues(jump)) nests.Items[nests.Count - 1].Jumps->AddItem(jump);
  cur.I = std::min(end - 1, p.last);
}

}  // namespace decode

}  // namespace quintra
