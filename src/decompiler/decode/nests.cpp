// Open loops and switches while a script is decoded, and what their Jumps are.
#include <algorithm>
#include <climits>

#include "decompiler/decode/decoder.h"
#include "decompiler/expr/exp_queries.h"
#include "runtime/errors.h"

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
  for (Exp* jump : JumpsOf(r))
    if (jump->Kind == kExpNoKind) jump->Kind = JumpKind(jump, r.ContinueTarget, r.BreakTarget);
  ClearJumps(r);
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
  if (!inForIn) return false;
  const Act* push = ActAt(i);
  if (!push || push->ActionID != kActPush || static_cast<const PushAct*>(push)->ValueCount() != 1 ||
      PushType(push, 1) != kPushNull)
    return false;
  return Is(i + 1, kActEquals2) && Is(i + 2, kActNot) && Is(i + 3, kActIf) && TargetIndex(ActAt(i + 3)) == i;
}

bool Decoder::CheckLoopStart(Cursor& cur) {
  const int32_t i = cur.I;
  const std::vector<int32_t>& ends = loopsByTarget_[static_cast<size_t>(i)];
  bool cleanup = false;
  // The loop that ends last opens first, so the innermost nest is the one
  // that ends first.
  for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
    if (!cleanup && IsForInTest(cur)) {
      cleanup = true;
      continue;
    }
    Exp* head = Exp::New(ActAt(*it), kExpDoHead);
    cur.Statements->AddObj(head);
    BeginNest(*cur.C.Nests, i, *it, -1, *it + 1, head);
  }
  if (cleanup) cur.I += 3;
  return cleanup;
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

}  // namespace decode

}  // namespace quintra
