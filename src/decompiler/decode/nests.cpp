// Open loops and switches while a script is decoded, and what their Jumps are.
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "decompiler/decode/decoder.h"
#include "decompiler/expr/exp_queries.h"
#include "runtime/errors.h"
#include "runtime/switch_scope.h"

namespace quintra {

namespace decode {

void BeginNest(Long4List& nests, int32_t start, int32_t end, int32_t continueTarget, int32_t breakTarget,
               Exp* loopNode) {
  Long4 r;
  r.Start = start;
  r.End = end;
  r.ContinueTarget = continueTarget;
  r.BreakTarget = breakTarget;
  r.LoopNode = loopNode;
  r.LoopKind = loopNode ? loopNode->Kind : -1;
  r.Jumps = nests.NewJumpList();
  nests.AddItem(r);
}

void EndNest(Long4List& nests) {
  if (nests.Count == 0) {
    Warning("EndNest:NestList.Count=0");
    return;
  }
  Long4& r = nests.Items[nests.Count - 1];
  if (r.Jumps) FreeObj(r.Jumps, &nests);
  nests.DeleteItem(nests.Count);
}

int32_t Decoder::JumpKind(const Exp* jump, int32_t continueTarget, int32_t breakTarget) const {
  const int32_t d = TargetIndex(jump->Act);
  const int32_t s = IndexOf(jump->Act);
  if (continueTarget != -1 && d == continueTarget) return kExpContinue;
  if (breakTarget != -1 && d == breakTarget) return kExpBreak;
  if (d == s) return kExpJumpToSelf;
  if (d == s + 1) return kExpJumpToNext;
  return kExpNoKind;
}

std::vector<Exp*> Decoder::JumpsOf(const Long4& r) const {
  std::vector<Exp*> out;
  for (int32_t k = 1; r.Shared && k <= r.SharedCount; ++k)
    if (Alive(r.Shared->GetItem(k))) out.push_back(static_cast<Exp*>(r.Shared->GetItem(k)));
  for (int32_t k = 1; r.Jumps && k <= r.Jumps->Count; ++k)
    if (Alive(r.Jumps->GetItem(k))) out.push_back(static_cast<Exp*>(r.Jumps->GetItem(k)));
  return out;
}

void Decoder::ClearJumps(Long4& r) {
  r.SharedCount = 0;
  if (r.Jumps) r.Jumps->Count = 0;
}

Long4List* CloneNestsForTrial(const Long4List* nests) {
  ObjPtr<Long4List> copy = MakeObj<Long4List>(nullptr);
  copy->SetCapacity(nests->Count);
  for (int32_t i = 1; i <= nests->Count; ++i) {
    Long4 r = nests->GetItem(i);
    const PtrList* own = r.Jumps;
    r.Jumps = copy->NewJumpList();
    if (!r.Shared) {
      r.Shared = own;
      r.SharedCount = own ? own->Count : 0;
    } else if (own) {
      // A trial inside a trial: what the outer trial recorded is copied, the
      // rest stays shared.
      for (int32_t k = 1; k <= own->Count; ++k) r.Jumps->AddItem(own->GetItem(k));
    }
    copy->AddItem(r);
  }
  return copy.release();
}

void Decoder::ClassifyNestJumps(Long4List& nests) {
  if (nests.Count == 0) return;
  Long4& r = nests.Items[nests.Count - 1];
  // A loop that ends where the while loop around it ends: a Jump to that
  // loop's head leaves it as its break does.
  const Long4* outer = nests.Count >= 2 ? &nests.Items[nests.Count - 2] : nullptr;
  const int32_t outerHead =
      outer && outer->LoopKind == kExpWhile && outer->End == r.End && r.LoopKind != kExpNoKind ? outer->ContinueTarget
                                                                                              : -1;
  // Where a Jump at a loop's break target leads, its break leads too: an
  // inner loop that ends a loop closed by a Jump leaves for its head that
  // way. (A switch's Jumps past its end are the loop's around it.)
  const int32_t onFrom = r.LoopKind != kExpNoKind && r.BreakTarget >= 1 && r.BreakTarget <= n_ &&
                                 Is(r.BreakTarget, kActJump)
                             ? targets_[static_cast<size_t>(r.BreakTarget)]
                             : -1;
  for (Exp* jump : JumpsOf(r)) {
    if (jump->Kind == kExpNoKind) jump->Kind = JumpKind(jump, r.ContinueTarget, r.BreakTarget);
    const int32_t d = TargetIndex(jump->Act);
    if (jump->Kind == kExpNoKind && (d == outerHead || d == onFrom)) jump->Kind = kExpBreak;
  }
  ClearJumps(r);
}

bool Decoder::EndsWithInnerLoop(int32_t head, int32_t k, int32_t t) const {
  if (head < 1 || head > k || t - 1 <= k || t - 1 > n_ || !Is(t - 1, kActJump)) return false;
  const int32_t inner = targets_[static_cast<size_t>(t - 1)];
  const Head* h = HeadAt(head);
  const int32_t exit = h ? std::max(h->JumpLoopEnd, h->WhileEnd) : 0;
  return inner > k && inner < exit && exit < t - 1 && JumpLoopEnd(inner) == t - 1;
}

bool Decoder::IsEnumerationCleanup(int32_t i) const {
  const Act* push = ActAt(i);
  if (!push || push->ActionID != kActPush || static_cast<const PushAct*>(push)->ValueCount() != 1 ||
      PushType(push, 1) != kPushNull)
    return false;
  return Is(i + 1, kActEquals2) && Is(i + 2, kActNot) && Is(i + 3, kActIf) && TargetIndex(ActAt(i + 3)) == i;
}

bool Decoder::IsForInTest(const Cursor& cur) const {
  const int32_t i = cur.I;
  if (i + 3 > cur.Last) return false;
  const Long4List& nests = *cur.C.Nests;
  bool inForIn = false;
  for (int32_t k = nests.Count; k >= 1 && !inForIn; --k) {
    const int32_t kind = nests.Items[k - 1].LoopKind;
    inForIn = kind == kExpForIn || kind == kExpForInLocal;
  }
  return inForIn && IsEnumerationCleanup(i);
}

void Decoder::FindJumpLoops() {
  // The last Jump back to a head closes the loop there; the others are its
  // continues. (By head, in the order of heads_.)
  std::vector<int32_t> firstJumpBack(heads_.size(), 0);
  for (const BackFrom& b : backFrom_) {
    if (!Is(b.Source, kActJump)) continue;
    Head* h = HeadAt(targets_[static_cast<size_t>(b.Source)]);
    h->JumpLoopEnd = b.Source;
    int32_t& first = firstJumpBack[static_cast<size_t>(h - heads_.data())];
    if (first == 0) first = b.Source;
  }
  // The If of a while, for or for-in loop stands between the head and the
  // closing Jump and leaves the loop just past that Jump, or past the
  // enumeration cleanup that follows it.
  // (Such an If branches forward: the forward branches are listed already.)
  std::vector<bool> closedByIf(static_cast<size_t>(n_) + 1, false);
  for (const int32_t k : forwardFrom_) {
    if (!Is(k, kActIf)) continue;
    const int32_t t = targets_[static_cast<size_t>(k)];
    for (const int32_t j : {t - 1, t - 5}) {
      if (j <= k || !Is(j, kActJump) || targets_[static_cast<size_t>(j)] > k) continue;
      if (j == t - 5 && !IsEnumerationCleanup(j + 1)) continue;
      // An If that a branch back to the head comes before (a continue, the
      // end of a do-while sharing the head) tests the loop at its bottom:
      // the Jump closes the loop, the If leaves it.
      const int32_t h = targets_[static_cast<size_t>(j)];
      const Head* head = HeadAt(h);
      const int32_t back = head ? firstJumpBack[static_cast<size_t>(head - heads_.data())] : 0;
      const IfsBack ifs = LoopsByTarget(h);
      if ((back != 0 && back < k) || (!ifs.empty() && *ifs.First < k)) continue;
      closedByIf[static_cast<size_t>(j)] = true;
    }
  }
  // An End inside ends the script there: what jumps back over it is no loop.
  std::vector<int32_t> ends;
  if (std::any_of(heads_.begin(), heads_.end(), [](const Head& h) { return h.JumpLoopEnd != 0; }))
    for (int32_t k = 1; k <= n_; ++k)
      if (codes_[static_cast<size_t>(k)] == kActEnd) ends.push_back(k);
  for (Head& h : heads_) {
    int32_t& end = h.JumpLoopEnd;
    if (end == 0) continue;
    const auto e = std::lower_bound(ends.begin(), ends.end(), h.At);
    if (e != ends.end() && *e <= end) {
      end = 0;
    } else if (closedByIf[static_cast<size_t>(end)]) {
      h.WhileEnd = end;
      end = 0;
    }
  }
}

bool Decoder::CheckLoopStart(Cursor& cur) {
  const int32_t i = cur.I;
  const Head* here = HeadAt(i);
  const int32_t opened = here && here->OpenedUpTo != 0 ? here->OpenedUpTo : INT32_MAX;
  int32_t jumpLoop = here ? here->JumpLoopEnd : 0;
  if (jumpLoop >= opened || jumpLoop > cur.Last || (jumpLoop != 0 && !CanNest())) jumpLoop = 0;
  // The last Jump back may be the exit of an inner loop that ends the body
  // of a while loop here; its If, near the head, says so.
  constexpr int32_t kTestReach = 64;
  for (int32_t k = i; jumpLoop != 0 && k < jumpLoop && k < i + kTestReach; ++k) {
    if (!Is(k, kActIf)) continue;
    if (EndsWithInnerLoop(i, k, targets_[static_cast<size_t>(k)])) jumpLoop = 0;
    break;
  }
  const IfsBack ends = LoopsByTarget(i);
  bool cleanup = false;
  // The loop that ends last opens first, so the innermost nest is the one
  // that ends first. Loops inside one that a Jump closes open as its body is
  // decoded.
  for (const int32_t* it = ends.Last; it != ends.First;) {
    const int32_t end = *--it;
    if (end <= jumpLoop) break;
    if (end >= opened) continue;
    if (!cleanup && IsForInTest(cur)) {
      cleanup = true;
      continue;
    }
    Exp* head = Exp::New(ActAt(end), kExpDoHead);
    cur.Statements->AddObj(head);
    BeginNest(*cur.C.Nests, i, end, -1, end + 1, head);
  }
  if (cleanup) {
    cur.I += 3;
    return true;
  }
  if (jumpLoop != 0) {
    DecodeJumpLoop(cur, i, jumpLoop, 0);
    return true;
  }
  // A Jump just before the head of such a loop that enters it further on.
  if (!Is(i, kActJump) || i >= n_) return false;
  const int32_t head = i + 1;
  if (DecodeBottomTestedLoop(cur, head, TargetIndex(cur.A))) return true;
  const int32_t entry = TargetIndex(cur.A);
  if (entry <= head || !LoopsByTarget(head).empty() || OpenedUpTo(head) != 0 || !CanNest()) return false;
  if (const int32_t end = JumpLoopEnd(head); end != 0) {
    if (end > cur.Last || entry > end) return false;
    DecodeJumpLoop(cur, head, end, entry);
    return true;
  }
  // A loop that an If leaves, entered past its head: it starts where it is
  // entered, unless that is its test with only expressions before it (a for
  // loop whose increments come first, which reads as such).
  const Head* h = HeadAt(head);
  const int32_t end = h ? h->WhileEnd : 0;
  if (end == 0 || end > cur.Last || entry >= end || EnteredAtTest(cur, head, end, entry)) return false;
  DecodeJumpLoop(cur, head, end, entry);
  return true;
}

bool Decoder::EnteredAtTest(const Cursor& cur, int32_t head, int32_t end, int32_t entry) {
  // The If that leaves the loop, from the entry on.
  int32_t exit = 0;
  for (int32_t k = entry; k < end && exit == 0; ++k)
    if (Is(k, kActIf) && targets_[static_cast<size_t>(k)] == end + 1) exit = k;
  if (exit == 0) return false;
  if (!TrialAllowed()) return true;
  ObjPtr<PtrList> targets = MakeObj<PtrList>(nullptr);
  ValueStack increments(budget_, cur.C.Stack);
  ExpPtr steps(Exp::New());
  TrialDecode(cur, head, entry - 1, steps.get(), increments, targets.get());
  if (increments.Depth() != cur.C.Stack->Depth() || !ReadAsExpressions(steps.get())) return false;
  ValueStack test(budget_, cur.C.Stack);
  ExpPtr before(Exp::New());
  TrialDecode(cur, entry, exit - 1, before.get(), test, targets.get());
  if (test.Depth() != cur.C.Stack->Depth() + 1) return false;
  for (int32_t k = 1; k <= before->SubCount(); ++k)
    if (before->Sub(k)->Mark != kMarkDuplicate) return false;
  return true;
}

bool ReadAsExpressions(const Exp* list, int32_t from) {
  for (int32_t k = from; k <= list->SubCount(); ++k) {
    const Exp* s = list->Sub(k);
    if (s->Mark == kMarkDuplicate) continue;
    const uint16_t code = s->Code();
    if ((code != kActSetVariable && code != kActSetMember && code != kActPop) || s->Kind != kExpNoKind) return false;
  }
  return true;
}

// Nests opened inside a loop and never closed end with it; one closed from
// inside took the loop's record (number `mine`) with it.
void Decoder::EndLoopNest(Long4List& nests, int32_t mine, const Exp* node) {
  while (nests.Count > mine) EndNest(nests);
  if (nests.Count == mine && nests.Items[mine - 1].LoopNode == node) {
    ClassifyNestJumps(nests);
    EndNest(nests);
  }
}

void Decoder::DecodeJumpLoop(Cursor& cur, int32_t head, int32_t end, int32_t entry) {
  ExpPtr node(Exp::New(ActAt(end), kExpJumpLoop));
  Exp* body = Exp::New();
  node->AddObj(body);
  std::unique_ptr<ValueStack> own;
  ValueStack* stack = IfBodyStack(*cur.C.Stack, own);
  const bool wasDeep = deep_;
  Long4List& nests = *cur.C.Nests;
  BeginNest(nests, head, end, head, end + 1, node.get());
  const int32_t mine = nests.Count;
  {
    // The loops at the head that end with or after this one are open now.
    // The loops at the head that end at or after `end` are open meanwhile.
    const SwitchScope opened(HeadAt(head)->OpenedUpTo, end);
    const Containers c{stack, cur.C.Regs, cur.C.Targets, &nests};
    if (entry == 0) {
      DecodeSub(cur, head, end - 1, body, c);
    } else {
      // The part the entry skips runs after each pass: as the increments of a
      // for loop when it reads as such, else at the end of the body, where a
      // Jump back to the head is no continue.
      DecodeSub(cur, entry, end - 1, body, c);
      ExpPtr steps(Exp::New());
      DecodeSub(cur, head, entry - 1, steps.get(), c);
      if (ReadAsExpressions(steps.get())) {
        while (steps->SubCount() > 0) node->AddObj(steps->TakeObj(steps->SubCount()));
      } else {
        if (nests.Count >= mine) nests.Items[mine - 1].ContinueTarget = -1;
        while (steps->SubCount() > 0) body->AddObj(steps->TakeObj(1));
      }
    }
  }
  EndLoopNest(nests, mine, node.get());
  if (!wasDeep && !own->SameAsBelow()) Warning("WHILE block:Stack changed");
  cur.I = end;
  EmitStatement(cur, node.release());
}

// jump T; B: body; T: test; If B: the loop runs its test first, as a while
// loop does. What the entry skips to besides the test runs before each test;
// where that is more than expressions, the loop starts where it is entered
// and leaves where its test fails: while (true) { steps; if (!test) break; body }.
bool Decoder::DecodeBottomTestedLoop(Cursor& cur, int32_t head, int32_t entry) {
  const IfsBack ends = LoopsByTarget(head);
  if (ends.empty() || entry <= head || OpenedUpTo(head) != 0 || JumpLoopEnd(head) >= entry) return false;
  const int32_t end = *(ends.Last - 1);
  if (end > cur.Last || entry >= end) return false;
  for (const int32_t* it = ends.First; it != ends.Last - 1; ++it)
    if (*it >= entry) return false;
  if (!CanNest() || !TrialAllowed()) return false;
  // The part from the entry to the If must give the test.
  bool entered;
  {
    ObjPtr<PtrList> targets = MakeObj<PtrList>(nullptr);
    ValueStack trial(budget_, cur.C.Stack);
    ExpPtr steps(Exp::New());
    TrialDecode(cur, entry, end - 1, steps.get(), trial, targets.get());
    if (trial.Depth() != cur.C.Stack->Depth() + 1) return false;
    entered = !ReadAsExpressions(steps.get());
  }
  // The Jump that enters the loop stands for the loop it enters mid-way.
  ExpPtr node(entered ? Exp::New(cur.A, kExpJumpLoop) : Exp::New(ActAt(end), kExpWhile));
  if (!entered) node->Aux = kExpTestHolds;
  std::unique_ptr<ValueStack> own;
  ValueStack* stack = IfBodyStack(*cur.C.Stack, own);
  const bool wasDeep = deep_;
  Long4List& nests = *cur.C.Nests;
  BeginNest(nests, head, end, entry, end + 1, node.get());
  const int32_t mine = nests.Count;
  ExpPtr steps(Exp::New());
  {
    // The loops at the head that end at or after `end` are open meanwhile.
    const SwitchScope opened(HeadAt(head)->OpenedUpTo, end);
    const Containers c{stack, cur.C.Regs, cur.C.Targets, &nests};
    if (entered) {
      Exp* body = Exp::New();
      node->AddObj(body);
      ValueStack test(budget_, stack);
      DecodeSub(cur, entry, end - 1, body, Containers{&test, cur.C.Regs, cur.C.Targets, &nests});
      ExpPtr exit(Exp::New(ActAt(end), kExpIf));
      exit->Aux = kExpBreakWhenFails;
      exit->AddObj(test.Pop());
      exit->AddObj(Exp::New());
      body->AddObj(exit.release());
      DecodeSub(cur, head, entry - 1, body, c);
    } else {
      ExpPtr body(Exp::New());
      DecodeSub(cur, head, entry - 1, body.get(), c);
      ValueStack test(budget_, stack);
      DecodeSub(cur, entry, end - 1, steps.get(), Containers{&test, cur.C.Regs, cur.C.Targets, &nests});
      node->AddObj(test.Pop());
      node->AddObj(body.release());
    }
  }
  EndLoopNest(nests, mine, node.get());
  if (!wasDeep && !own->SameAsBelow()) Warning("WHILE block:Stack changed");
  while (steps->SubCount() > 0) node->AddObj(steps->TakeObj(steps->SubCount()));
  cur.I = end;
  EmitStatement(cur, node.release());
  return true;
}

void Decoder::ActIndexRange(const Exp* node, int32_t& lo, int32_t& hi) const {
  lo = INT32_MAX;
  hi = -1;
  std::vector<const Exp*> pending{node};
  while (!pending.empty()) {
    const Exp* e = pending.back();
    pending.pop_back();
    if (!e) continue;
    if (e->Act) {
      const int32_t k = IndexOf(e->Act);
      if (k > 0) {
        lo = std::min(lo, k);
        hi = std::max(hi, k);
      }
    }
    for (int32_t s = 1; s <= e->SubCount(); ++s) pending.push_back(e->Sub(s));
  }
  if (hi == -1) lo = -1;
}

int32_t Decoder::MinActIndex(const Exp* node) const {
  int32_t lo, hi;
  ActIndexRange(node, lo, hi);
  return lo;
}

int32_t Decoder::FindStatementStartingAt(const Exp* list, int32_t index) const {
  for (int32_t k = list->SubCount(); k >= 1; --k) {
    int32_t lo, hi;
    ActIndexRange(list->Sub(k), lo, hi);
    if (lo == index) return k;
    if (hi != -1 && hi < index) return 0;
  }
  return 0;
}

int32_t Decoder::FirstStatementFrom(const Exp* list, int32_t index) const {
  int32_t first = 0;
  int32_t firstLo = -1;
  for (int32_t k = list->SubCount(); k >= 1; --k) {
    int32_t lo, hi;
    ActIndexRange(list->Sub(k), lo, hi);
    if (hi != -1 && hi < index) break;
    if (hi >= index) {
      first = k;
      firstLo = lo;
    }
  }
  return first > 0 && firstLo != -1 && firstLo <= index ? first : 0;
}

}  // namespace decode

}  // namespace quintra
