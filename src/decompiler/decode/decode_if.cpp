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

void Decoder::DecodeIf(Cursor& cur) {
  const int32_t i = cur.I;
  const int32_t last = cur.Last;
  Act* act = cur.A;
  ValueStack& stack = *cur.C.Stack;
  ExpPtr node(Exp::New(act));
  node->AddObj(stack.Pop());
  const Exp* cond = node->Sub(1);
  if (!CanNest()) {
    EmitStatement(cur, node.release());
    return;
  }
  int32_t t = TargetIndex(act);
  int32_t jb = 0;
  if (t - 1 > i && Is(t - 1, kActJump)) jb = TargetIndex(ActAt(t - 1));
  bool cleanup = false;
  bool closingJump = false;
  int32_t head = -1;
  int32_t headCount = 0;
  int32_t breakIndex = -1;
  ExpPtr ts, ts1, ts2;
  ObjPtr<PtrList> tempTargets;

  // Phase A: classification, starting where the memo says.
  const int32_t memo = act->Mark;
  int firstTest = 1;
  switch (memo) {
    case kExpDoEnd:
    case kExpIf:
    case kExpIfElse:
      node->Kind = memo;
      firstTest = 6;
      break;
    case kExpCase:
      node->Kind = memo;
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
  auto open = [&](int test) { return firstTest <= test && node->Kind == kExpNoKind && t != 0; };

  if (open(1) && t < i) node->Kind = kExpDoEnd;

  if (open(2) && (ISEnumerateEqualsNull(cond) || ISEnumerateValEqualsNull(cond)) && i + 2 <= last) {
    const Act* push = ActAt(i + 1);
    const int32_t nameType = PushType(push, 1);
    if (IsPushOf(push, 2) && (nameType == kPushString || nameType == kPushConstant8 || nameType == kPushConstant16) &&
        PushType(push, 2) == kPushRegister && (Is(i + 2, kActSetVariable) || Is(i + 2, kActDefineLocal))) {
      if (t - 1 <= last && i + 2 < t - 4 && IsEnumerationCleanup(t - 4)) {
        cleanup = true;
        t -= 4;
      }
      if (t - 1 <= last && i + 2 < t - 1 && Is(t - 1, kActJump) && TargetIndex(ActAt(t - 1)) < i) {
        head = TargetIndex(ActAt(t - 1));
        closingJump = true;
        t -= 1;
      }
      node->Kind = Is(i + 2, kActSetVariable) ? kExpForIn : kExpForInLocal;
    }
  }

  if (open(3) && jb == 0 && i + 1 <= last && Is(i + 1, kActPop) && stack.Depth() > 0 && TrialAllowed()) {
    tempTargets = MakeObj<PtrList>(nullptr);
    ExpPtr saved(stack.Pop());
    auto clone = std::make_unique<ValueStack>(budget_, &stack);
    ts.reset(Exp::New());
    TrialDecode(cur, i + 2, t - 1, ts.get(), *clone, tempTargets.get());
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
      node->Kind = isOr ? kExpOr : kExpAnd;
      ExpPtr dropped(stack.Pop());
      ts->AddObj(clone->Pop());
    } else {
      ts.reset();
      tempTargets.reset();
    }
  }

  if (open(4) && jb != 0 && t <= jb && TrialAllowed()) {
    tempTargets = MakeObj<PtrList>(nullptr);
    const int32_t depth = stack.Depth();
    auto branch = [&](int32_t first, int32_t end, ExpPtr& block) {
      ValueStack clone(budget_, &stack);
      block.reset(Exp::New());
      TrialDecode(cur, first, end, block.get(), clone, tempTargets.get());
      const int32_t after = clone.Depth();
      while (clone.Depth() > depth) block->AddObj(clone.Pop());
      return after;
    };
    const int32_t c1 = branch(i + 1, t - 2, ts1);
    const int32_t c2 = branch(t, jb - 1, ts2);
    if (depth < c1 && depth < c2) {
      node->Kind = kExpConditional;
    } else {
      ts1.reset();
      ts2.reset();
      tempTargets.reset();
    }
  }

  if (open(5)) {
    if (jb != 0) {
      // In a loop that ends with its closing action, a Jump past that action
      // is a break; in one that only a Jump closes, a Jump back to its head
      // is a continue.
      const Long4List& nestList = *cur.C.Nests;
      const Long4* loop = nestList.Count > 0 ? &nestList.Items[nestList.Count - 1] : nullptr;
      const bool closedLoop = loop && (loop->LoopKind == kExpDoHead || loop->LoopKind == kExpJumpLoop);
      const bool leaves = closedLoop && jb > loop->End;
      const bool continues = closedLoop && loop->LoopKind == kExpJumpLoop && jb == loop->ContinueTarget;
      if (t <= jb && jb <= last + 1 && !leaves) {
        node->Kind = kExpIfElse;
      } else if (jb < i && !continues) {
        if (MinActIndex(cond) == jb) {
          node->Kind = kExpWhile;
        } else if (const int32_t k = FindStatementStartingAt(cur.Statements, jb); k > 0) {
          node->Kind = kExpWhile;
          headCount = cur.Statements->SubCount() - k + 1;
        }
      }
    }
    if (node->Kind == kExpNoKind && t != 0) node->Kind = kExpIf;
    if (node->Kind == kExpIfElse) {
      bool into = false;
      for (int32_t k = i + 1; k <= t - 2 && !into; ++k) {
        if (!Is(k, kActIf)) continue;
        const int32_t d = TargetIndex(ActAt(k));
        into = d >= t && d <= jb - 1;
      }
      if (into) {
        node->Kind = kExpSwitch;
        for (int32_t k = t; k <= jb - 1; ++k)
          if (Is(k, kActJump) && TargetIndex(ActAt(k)) > jb) breakIndex = TargetIndex(ActAt(k));
      }
    }
  }
  if (memo != kExpCase) act->Mark = node->Kind;

  // Phase B: building.
  Exp* n = node.get();
  auto bodyStack = [&](std::unique_ptr<ValueStack>& own) -> ValueStack* {
    if (deep_) return &stack;
    own = std::make_unique<ValueStack>(budget_, &stack);
    return own.get();
  };
  auto with = [&](ValueStack* s) { return Containers{s, cur.C.Regs, cur.C.Targets, cur.C.Nests}; };
  auto newBlock = [&]() {
    Exp* b = Exp::New();
    n->AddObj(b);
    return b;
  };
  auto moveTail = [](Exp* from, int32_t count, Exp* to) {
    for (int32_t k = 0; k < count && from->SubCount() > 0; ++k) to->AddObj(from->TakeObj(from->SubCount()));
  };
  auto adoptTargets = [&] {
    for (int32_t k = 1; k <= tempTargets->Count; ++k) cur.C.Targets->AddItem(tempTargets->GetItem(k));
    tempTargets.reset();
  };
  Long4List& nests = *cur.C.Nests;
  const bool wasDeep = deep_;

  switch (n->Kind) {
    case kExpDoEnd: {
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
            moveTail(cur.Statements, cur.Statements->SubCount() - k + 1, n);
            for (Exp* jump : jumps)
              if (TargetIndex(jump->Act) == tail) jump->Kind = kExpContinue;
          }
        }
      }
      EndNest(nests);
      EmitStatement(cur, node.release());
      return;
    }
    case kExpIf: {
      Exp* b = newBlock();
      std::unique_ptr<ValueStack> own;
      DecodeSub(cur, i + 1, t - 1, b, with(bodyStack(own)));
      if (!wasDeep && !own->SameAsBelow()) Warning("IF block:Stack changed");
      cur.I = std::min(t - 1, last);
      EmitStatement(cur, node.release());
      return;
    }
    case kExpIfElse: {
      DecodeSub(cur, i + 1, t - 2, newBlock(), cur.C);
      Exp* b2 = newBlock();
      std::unique_ptr<ValueStack> own;
      DecodeSub(cur, t, jb - 1, b2, with(bodyStack(own)));
      if (!wasDeep && !own->SameAsBelow()) Warning("IFELSE block:Stack changed");
      cur.I = std::min(jb - 1, last);
      EmitStatement(cur, node.release());
      return;
    }
    case kExpWhile: {
      Exp* b = newBlock();
      std::unique_ptr<ValueStack> own;
      ValueStack* s = bodyStack(own);
      BeginNest(nests, i, t - 1, jb, t, n);
      DecodeSub(cur, i + 1, t - 2, b, with(s));
      int32_t continueTarget = jb;
      if (nests.Count > 0) {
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
          } else if (const int32_t k = FindStatementStartingAt(b, inc); k > 0) {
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
      cur.I = std::min(t - 1, last);
      moveTail(cur.Statements, headCount, n);
      if (n->Kind == kExpFor) moveTail(b, n->Aux, n);
      EmitStatement(cur, node.release());
      return;
    }
    case kExpForIn:
    case kExpForInLocal: {
      Exp* v = newBlock();
      DecodeSub(cur, i + 1, i + 2, v, cur.C);
      for (int32_t k = v->SubCount(); k >= 1; --k) {
        if (v->Sub(k)->Act == ActAt(i + 2)) {
          v->Sub(k)->Kind = kExpForInVariable;
          break;
        }
      }
      Exp* b = newBlock();
      std::unique_ptr<ValueStack> own;
      ValueStack* s = bodyStack(own);
      if (!cleanup)
        BeginNest(nests, i + 3, t - 1, head, -1, n);
      else if (closingJump)
        BeginNest(nests, i + 3, t, head, t + 1, nullptr);
      else
        BeginNest(nests, i + 3, t - 1, -1, t, nullptr);
      DecodeSub(cur, i + 3, t - 1, b, with(s));
      ClassifyNestJumps(nests);
      EndNest(nests);
      if (!wasDeep && !own->SameAsBelow()) Warning("FORIN block:Stack changed");
      cur.I = std::min(t - 1 + (closingJump ? 1 : 0) + (cleanup ? 4 : 0), last);
      EmitStatement(cur, node.release());
      return;
    }
    case kExpConditional: {
      // (typeof a == typeof b) ? (a == b) : false is a strict equality.
      const Exp* a = ts1.get();
      const Exp* b = ts2.get();
      auto is = [](const Exp* e, uint16_t code, int32_t subs) {
        return e && e->Act && e->Act->ActionID == code && e->SubCount() == subs;
      };
      if (is(cond, kActEquals2, 2) && is(cond->Sub(1), kActTypeOf, 1) && is(cond->Sub(2), kActTypeOf, 1) &&
          !a->Act && a->SubCount() == 1 && ExpPushType(a->Sub(1)) == kPushBoolean &&
          GetExpValD(a->Sub(1)) == 0.0 && !b->Act && b->SubCount() == 2 && b->Sub(1)->Mark == kMarkDuplicate &&
          is(b->Sub(2), kActEquals2, 2) && Exp::Equals(cond->Sub(1)->Sub(1), b->Sub(2)->Sub(1)) &&
          Exp::Equals(cond->Sub(2)->Sub(1), b->Sub(2)->Sub(2)))
        n->Aux = kExpStrictForm;
      n->AddObj(ts1.release());
      n->AddObj(ts2.release());
      adoptTargets();
      cur.I = std::min(jb - 1, last);
      EmitValue(cur, node.release());
      return;
    }
    case kExpAnd:
    case kExpOr: {
      n->AddObj(ts.release());
      adoptTargets();
      cur.I = std::min(t - 1, last);
      EmitValue(cur, node.release());
      return;
    }
    case kExpSwitch: {
      if (breakIndex == -1)
        BeginNest(nests, i + 1, jb, -1, jb, nullptr);
      else
        BeginNest(nests, i + 1, breakIndex, -1, breakIndex, nullptr);
      struct Close {
        Long4List& nests;
        ~Close() { EndNest(nests); }
      } close{nests};
      std::vector<Long2> cases;
      for (int32_t k = i + 1; k <= t - 2; ++k) {
        if (!Is(k, kActIf)) continue;
        const int32_t d = TargetIndex(ActAt(k));
        if (d >= t && d <= jb - 1) cases.push_back(Long2{k, d});
      }
      for (const Long2& c : cases) ActAt(c.First)->Mark = kExpCase;
      EmitStatement(cur, node.release());
      auto setContinue = [&](int32_t target) {
        if (nests.Count > 0) nests.Items[nests.Count - 1].ContinueTarget = target;
      };
      auto part = [&](int32_t first, int32_t end) {
        Exp* block = newBlock();
        DecodeSub(cur, first, end, block, cur.C);
        ClassifyNestJumps(nests);
      };
      setContinue(t);
      part(t, (cases.empty() ? jb : cases.front().Second) - 1);
      int32_t p = i + 1;
      for (size_t j = 0; j < cases.size(); ++j) {
        setContinue(cases[j].Second);
        part(p, cases[j].First);
        p = cases[j].First + 1;
        const int32_t end = j + 1 < cases.size() ? cases[j + 1].Second - 1 : jb - 1;
        part(cases[j].Second, end);
      }
      if (breakIndex != -1) {
        setContinue(jb);
        part(jb, breakIndex - 1);
        jb = breakIndex;
      }
      cur.I = std::min(jb - 1, last);
      return;
    }
    default: EmitStatement(cur, node.release()); return;
  }
}

}  // namespace decode

}  // namespace quintra
