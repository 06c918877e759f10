#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "decompiler/decode/decoder.h"
#include "decompiler/expr/exp_queries.h"
#include "decompiler/listing/pcode.h"
#include "runtime/errors.h"
#include "runtime/switch_scope.h"

namespace quintra {

namespace decode {

// ---- Clone allowance -------------------------------------------------------

namespace {

// No single copy is larger: an expression of this size is no source text
// anyone reads, and measuring larger ones again and again would cost more
// than the decode.
constexpr int64_t kMaxCopyNodes = 4096;

}  // namespace

void CloneBudget::Exhausted() {
  if (warned_) return;
  warned_ = true;
  Warning("DecodeActSrc:expressions too large, further copies left out");
}

Exp* CloneBudget::TryCopy(const Exp* node) {
  if (!node) return nullptr;
  int64_t allowed = std::min(left_, kMaxCopyNodes);
  const int64_t before = allowed;
  Exp* copy = Exp::Clone(node, allowed);
  if (!copy) {
    Exhausted();
    return nullptr;
  }
  left_ -= before - allowed;
  decoder_.TrackJumpCopies(copy, node);
  return copy;
}

Exp* CloneBudget::Copy(const Exp* node) {
  Exp* copy = TryCopy(node);
  return copy ? copy : Exp::New();
}

// ---- Value stack -----------------------------------------------------------

ValueStack::ValueStack(CloneBudget& budget, ValueStack* below)
    : budget_(budget), below_(below), belowCount_(below ? below->Depth() : 0), own_(Exp::New()) {
  own_->SetDelta(64);
}

ValueStack::~ValueStack() = default;

const Exp* ValueStack::At(int32_t k) const {
  const ValueStack* s = this;
  while (s) {
    if (k > s->belowCount_) return s->own_->Sub(k - s->belowCount_);
    s = s->below_;
  }
  return nullptr;
}

Exp* ValueStack::Pop() {
  if (own_->SubCount() > 0 || belowCount_ == 0) return own_->Pop();
  return budget_.Copy(below_->At(belowCount_--));
}

void ValueStack::ReplaceTop(Exp* node) {
  ExpPtr owned(node);
  if (own_->SubCount() > 0) {
    own_->MakeSub(own_->SubCount(), owned.release());
    return;
  }
  if (belowCount_ > 0) --belowCount_;
  own_->Push(owned.release());
}

bool ValueStack::SameAsBelow() const {
  if (!below_) return true;
  if (Depth() != below_->Depth()) return false;
  for (int32_t k = belowCount_ + 1; k <= Depth(); ++k)
    if (!Exp::Equals(own_->Sub(k - belowCount_), below_->At(k))) return false;
  return true;
}

// ---- Registers -------------------------------------------------------------

Registers::Registers(Registers* parent)
    : parent_(parent), inherited_(parent ? parent->slots_->SubCount() : 0), slots_(Exp::New()) {
  // The file starts with registers 0 to 3 so that they never need filling; a
  // file over another one starts as large as that one. A register nothing
  // has set holds undefined.
  const int32_t start = parent ? inherited_ : 4;
  for (int32_t k = 0; k < start; ++k) slots_->AddObj(Exp::New(nullptr, parent ? kExpNoKind : kExpNothingLeft));
  own_.assign(static_cast<size_t>(start), parent == nullptr);
}

const Exp* Registers::Read(int32_t r) {
  const bool inherited = parent_ && r < inherited_ && !own_[static_cast<size_t>(r)];
  if (inherited) return parent_->Read(r);
  return slots_->TakeSub(r + 1);
}

void Registers::ActionsHeld(std::vector<const Act*>& acts, const std::function<bool(int32_t)>& readAgain) const {
  for (int32_t r = 0; r < slots_->SubCount(); ++r) {
    const bool inherited = parent_ && r < inherited_ && !own_[static_cast<size_t>(r)];
    if (inherited) continue;
    const Act* a = slots_->Sub(r + 1)->Act;
    if (a && readAgain(r)) acts.push_back(a);
  }
  if (parent_) parent_->ActionsHeld(acts, readAgain);
}

void Registers::Write(int32_t r, Exp* value) {
  slots_->MakeSub(r + 1, value);
  if (static_cast<size_t>(r) >= own_.size()) own_.resize(static_cast<size_t>(r) + 1, false);
  own_[static_cast<size_t>(r)] = true;
}

// ---- Decoder ---------------------------------------------------------------

namespace {

// Copies left for duplicates and register reads, beyond what the actions
// themselves make.
constexpr int64_t kCloneAllowanceBase = 500000;
constexpr int64_t kCloneAllowancePerAction = 16;
// Actions decoded inside trials, per action of the script.
constexpr int64_t kTrialWorkPerAction = 100;
constexpr int64_t kTrialWorkBase = 100000;
// Operand counts this far beyond the stack are no real counts.
constexpr int32_t kCountSlack = 64;

// Whether the tree holds a duplicate (a marked copy). The answer for every
// shared node on the way is kept, so that trees sharing sub-trees are walked
// once in all.
bool HoldsDuplicate(const Exp* root, std::unordered_map<const Exp*, bool>& known) {
  if (auto found = known.find(root); found != known.end()) return found->second;
  struct Frame {
    const Exp* Node;
    int32_t Next;
    bool Holds;
  };
  std::vector<Frame> frames{{root, 0, root->Mark != kMarkNone}};
  for (;;) {
    Frame& f = frames.back();
    if (!f.Holds && f.Next < f.Node->SubCount()) {
      const Exp* sub = f.Node->Sub(++f.Next);
      if (sub->Shares > 0)
        if (auto found = known.find(sub); found != known.end()) {
          f.Holds = found->second;
          continue;
        }
      frames.push_back({sub, 0, sub->Mark != kMarkNone});
      continue;
    }
    const Frame done = f;
    frames.pop_back();
    if (done.Node->Shares > 0) known[done.Node] = done.Holds;
    if (frames.empty()) return done.Holds;
    frames.back().Holds = frames.back().Holds || done.Holds;
  }
}

}  // namespace

Decoder::Decoder(ActScript& script, StatementSink* sink)
    : script_(script),
      n_(script.ActCount()),
      budget_(kCloneAllowanceBase + kCloneAllowancePerAction * script.ActCount(), *this),
      sink_(sink),
      trialBudget_(kTrialWorkBase + kTrialWorkPerAction * script.ActCount()),
      savedObserver_(Exp::FreeObserver) {
  Exp::FreeObserver = this;
}

Decoder::~Decoder() { Exp::FreeObserver = savedObserver_; }

void Decoder::Freed(const Exp* node) { tracked_.erase(node); }

void Decoder::TrackJumpCopies(Exp* copy, const Exp* original) {
  if (copy->Code() == kActJump) Track(copy);
  // A copy sharing the original's sub-nodes holds no Jump below its top
  // (see Exp::Settled); a whole copy is new nodes throughout.
  if (copy->SubCount() == 0 || copy->Sub(1) == original->Sub(1)) return;
  std::vector<Exp*> pending{copy};
  while (!pending.empty()) {
    Exp* node = pending.back();
    pending.pop_back();
    for (int32_t k = 1; k <= node->SubCount(); ++k) {
      Exp* sub = node->Sub(k);
      if (sub->Code() == kActJump) Track(sub);
      pending.push_back(sub);
    }
  }
}

void Decoder::Run(Exp* result) {
  root_ = result;
  ValueStack stack(budget_, nullptr);
  Registers regs(nullptr);
  ObjPtr<PtrList> targets = MakeObj<PtrList>(nullptr);
  targets->SetDelta(64);
  ObjPtr<Long4List> nests = MakeObj<Long4List>(nullptr);
  nests->SetDelta(32);
  try {
    ScanScript();
    ScanRegisters();
    ScanValues();
    FindJumpLoops();
    DecodeBlock(1, n_, result, Containers{&stack, &regs, targets.get(), nests.get()});
  } catch (const std::bad_alloc&) {
    // The tree goes unprinted; it is freed as the failure leaves.
    throw;
  } catch (...) {
    FinishDecode(result, stack, *targets);
    throw;
  }
  FinishDecode(result, stack, *targets);
}

void Decoder::ScanScript() {
  const auto n = static_cast<size_t>(n_);
  codes_.assign(n + 1, 0);
  targets_.assign(n + 1, 0);
  isHead_.assign(n + 2, false);
  isTarget_.assign(n + 2, false);
  pushShapes_.assign(n + 1, 0);
  // (target, If) of the backward Ifs, in script order.
  std::vector<std::pair<int32_t, int32_t>> ifsBack;
  for (int32_t k = 1; k <= n_; ++k) {
    Act* a = script_.GetAct(k);
    a->Mark = -1;
    const auto at = static_cast<size_t>(k);
    codes_[at] = a->ActionID;
    if (a->ActionID == kActPush) NotePush(k, *static_cast<const PushAct*>(a));
    if (a->ActionID == kActStoreRegister)
      registerUses_.push_back(RegisterUse{k, 0, static_cast<const StoreRegisterAct*>(a)->Register});
    if (a->ActionID != kActJump && a->ActionID != kActIf) continue;
    const int32_t t = TargetIndex(a);
    targets_[at] = t;
    if (t >= 1 && t <= n_) isTarget_[static_cast<size_t>(t)] = true;
    if (t > k) forwardFrom_.push_back(k);
    if (t < 1 || t >= k) continue;
    backFrom_.push_back(BackFrom{k, t});
    if (!isHead_[static_cast<size_t>(t)]) heads_.push_back(Head{t, 0, 0, 0, 0, 0});
    isHead_[static_cast<size_t>(t)] = true;
    if (a->ActionID == kActIf) ifsBack.emplace_back(t, k);
  }
  for (size_t k = backFrom_.size(); k-- > 1;)
    backFrom_[k - 1].LeastTarget = std::min(backFrom_[k - 1].LeastTarget, backFrom_[k].LeastTarget);
  std::sort(heads_.begin(), heads_.end(), [](const Head& a, const Head& b) { return a.At < b.At; });
  std::stable_sort(ifsBack.begin(), ifsBack.end(),
                   [](const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) {
                     return a.first < b.first;
                   });
  IndexRegisterAccesses();
  backIfs_.reserve(ifsBack.size());
  size_t next = 0;
  for (Head& h : heads_) {
    h.IfsFrom = static_cast<int32_t>(backIfs_.size());
    for (; next < ifsBack.size() && ifsBack[next].first == h.At; ++next) backIfs_.push_back(ifsBack[next].second);
    h.IfsTo = static_cast<int32_t>(backIfs_.size());
  }
}

namespace {

// Matches tellTarget opens and closes in script order: a close without an
// open one stands for an open one.
void MatchTell(Exp& node, int32_t& open) {
  if (node.Kind == kExpTellBegin) {
    ++open;
  } else if (node.Kind == kExpTellEnd) {
    if (open > 0) {
      --open;
    } else {
      node.Kind = kExpTellBegin;
      ++open;
    }
  }
}

}  // namespace

void Decoder::FinishDecode(Exp* result, ValueStack& stack, PtrList& targets) {
  // Those let go already were matched as they went.
  int32_t open = openTells_;
  for (int32_t k = tellsMatched_ + 1; k <= targets.Count; ++k)
    if (Alive(targets.GetItem(k))) MatchTell(*static_cast<Exp*>(targets.GetItem(k)), open);
  // Jumps that no loop claimed: to themselves, or to the next action. Every
  // Jump alive is tracked, copies too (TrackJumpCopies), so without values
  // left over no walk of the tree is needed.
  for (const Exp* tracked : tracked_) {
    if (tracked->Code() != kActJump || tracked->Kind != kExpNoKind) continue;
    if (TargetIndex(tracked->Act) != 0) const_cast<Exp*>(tracked)->Kind = JumpKind(tracked, -1, -1);
  }
  Exp* values = stack.Own();
  if (values->SubCount() == 0) return;
  // The walk lists the nodes after their sub-nodes, as the duplicates want
  // them. Shared sub-trees without a duplicate are passed by (a chain shared
  // by many copies would cost the square of its length). A duplicate that a
  // shared tree holds may become visible in one place and not in another:
  // the second place to reach such a tree takes a copy of its own, as it had
  // before copies shared.
  std::unordered_map<const Exp*, bool> holdsDuplicate;
  std::unordered_set<const Exp*> reached;
  std::vector<Exp*> postOrder;
  std::vector<std::pair<Exp*, int32_t>> pending{{result, 0}};
  while (!pending.empty()) {
    auto& [node, next] = pending.back();
    if (next < node->SubCount()) {
      Exp* sub = node->Sub(++next);
      if (sub->Shares > 0 && !HoldsDuplicate(sub, holdsDuplicate)) continue;
      if (sub->Shares > 0 && !reached.insert(sub).second) sub = node->Unshare(next);
      pending.emplace_back(sub, 0);
    } else {
      postOrder.push_back(node);
      pending.pop_back();
    }
  }
  // Values computed and never consumed show where they were computed: the
  // duplicate made there becomes visible and the value leaves the stack.
  std::unordered_map<const Act*, std::vector<int32_t>> byAct;
  for (int32_t k = 1; k <= values->SubCount(); ++k) byAct[values->Sub(k)->Act].push_back(k);
  std::vector<bool> taken(static_cast<size_t>(values->SubCount()) + 1, false);
  for (Exp* node : postOrder) {
    if (node->Mark != kMarkDuplicate) continue;
    auto found = byAct.find(node->Act);
    if (found == byAct.end()) continue;
    for (int32_t k : found->second) {
      if (taken[static_cast<size_t>(k)] || !Exp::Equals(node, values->Sub(k))) continue;
      node->Mark = kMarkVisibleDuplicate;
      taken[static_cast<size_t>(k)] = true;
      break;
    }
  }
  for (int32_t k = values->SubCount(); k >= 1; --k)
    if (taken[static_cast<size_t>(k)]) values->DeleteObj(k);
}

bool Decoder::CanNest() {
  if (depth_ < kMaxDepth) return true;
  if (!flatWarned_) {
    flatWarned_ = true;
    Warning("DecodeBlock:nesting too deep, inner blocks decoded flat");
  }
  return false;
}

void Decoder::DecodeSub(const Cursor& cur, int32_t first, int32_t last, Exp* statements, const Containers& c) {
  DecodeBlock(first, std::min(last, cur.Last), statements, c);
}

void Decoder::DecodeBlock(int32_t first, int32_t last, Exp* statements, const Containers& c) {
  ++depth_;
  deep_ = depth_ > kDeepDepth;
  struct DepthGuard {
    Decoder& d;
    ~DepthGuard() {
      --d.depth_;
      d.deep_ = d.depth_ > kDeepDepth;
    }
  } guard{*this};
  if (first < 1) first = 1;
  if (last > n_) last = n_;
  Cursor cur{first, last, first, nullptr, statements, c};
  for (int32_t i = first; i <= cur.Last; ++i) {
    cur.I = i;
    cur.A = script_.GetAct(i);
    if (trialDepth_ > 0) ++trialWork_;
    try {
      // Only a loop head, or a Jump just before one, may start a loop.
      if ((!isHead_[static_cast<size_t>(i)] && !Is(i, kActJump)) || !CheckLoopStart(cur)) Dispatch(cur);
    } catch (const std::bad_alloc&) {
      // Out of memory ends the decode, not one action: the next one would
      // fail as well, and the text would be a different program.
      throw;
    } catch (const std::exception&) {
      Warning("DecodeBlock:an error occured " + PcodeLineForLog(cur.A));
    }
    // Handlers may consume actions after theirs, never give any back.
    i = std::max(i, cur.I);
    if (cur.Statements == root_ && depth_ == 1) DropDeadDuplicates(cur);
    while (i >= cur.Last && !cur.Resumes.empty()) {
      const Resume back = cur.Resumes.back();
      cur.Resumes.pop_back();
      cur.Statements = back.Statements;
      cur.Last = back.Last;
      i = std::max(i, back.I);
    }
  }
}

namespace {

// Statements the script's own list gathers between two looks for dead
// duplicates: each look costs a step per statement gathered since the last.
constexpr int32_t kDuplicatesLookedAtOnce = 64;
constexpr int32_t kValuesLookedAt = 256;

// Frees the statement at 0-based `k` of `list` and leaves its slot empty,
// for the caller to close the gap. (Freed as the tree frees its nodes, so
// that the room is taken again.)
void FreeStatementAt(Exp& list, int32_t k) {
  auto* s = static_cast<Exp*>(list.Items[k]);
  list.Items[k] = nullptr;
  s->Parent = nullptr;
  FreeExactObj(s);
}

}  // namespace

bool Decoder::BranchesBackTo(int32_t p) const {
  auto from = std::upper_bound(backFrom_.begin(), backFrom_.end(), p,
                               [](int32_t at, const BackFrom& b) { return at < b.Source; });
  return from != backFrom_.end() && from->LeastTarget <= p;
}

// A hidden duplicate matters only if a value left over at the end was
// computed by its action (FinishDecode matches them by action). At the top
// of the script every value left over at the end is either yet to be
// computed, by an action after this one, or a copy of a value the stack or a
// register holds now: the duplicates of all other actions can no longer be
// shown. And when no later branch leads back to this action or before it, no
// later loop looks back into the statements gathered so far either. Those
// duplicates are then freed: on a long script they would be a third of the
// tree. (Duplicates of dummies stay: a dummy may stand for a value at any
// time. The list keeps two statements at least, as the printer counts them
// around an undefined.)
void Decoder::DropDeadDuplicates(const Cursor& cur) {
  Exp* list = cur.Statements;
  const int32_t count = list->SubCount();
  droppedUpTo_ = std::min(droppedUpTo_, count);
  if (count - droppedUpTo_ < kDuplicatesLookedAtOnce) return;
  // A stack this deep is no real script's: looking at it again and again
  // would cost more than the duplicates.
  const Exp* values = cur.C.Stack->Own();
  if (values->SubCount() > kValuesLookedAt || cur.C.Stack->Depth() != values->SubCount() ||
      BranchesBackTo(cur.I))
    return;
  std::vector<const Act*> held;
  for (int32_t k = 1; k <= values->SubCount(); ++k) held.push_back(values->Sub(k)->Act);
  cur.C.Regs->ActionsHeld(held, [&](int32_t r) { return !Overwritten(r, cur.I); });
  std::sort(held.begin(), held.end());
  auto dead = [&held](const Exp* s) {
    return s->Mark == kMarkDuplicate && s->Act && s->Shares == 0 &&
           !std::binary_search(held.begin(), held.end(), s->Act);
  };
  int32_t kept = droppedUpTo_;
  for (int32_t k = droppedUpTo_ + 1; k <= count; ++k)
    if (!dead(list->Sub(k))) ++kept;
  if (kept + letGo_ >= 2) {
    int32_t to = droppedUpTo_;
    for (int32_t k = droppedUpTo_; k < count; ++k) {
      auto* s = static_cast<Exp*>(list->Items[k]);
      if (!dead(s)) {
        list->Items[to++] = s;
        continue;
      }
      FreeStatementAt(*list, k);
    }
    list->Count = to;
    droppedUpTo_ = to;
  }
  // An open loop or switch may still claim the Jumps of statements before it.
  if (sink_ && cur.C.Nests->Count == 0) LetGoSettled(cur, held);
}

// What DropDeadDuplicates has checked makes the statements gathered so far
// final, except for the nodes the end of the decode still changes: Jumps no
// loop claimed and tellTarget ends (FinishDecode), and duplicates a value
// left over at the end may yet show.
Decoder::Finality Decoder::Final(const Exp* statement, const std::vector<const Act*>& held,
                                 std::vector<const Exp*>& tells) {
  if (statement->Shares > 0) return Finality::NotYet;
  std::vector<const Exp*>& todo = finalWalk_;
  todo.assign(1, statement);
  while (!todo.empty()) {
    const Exp* e = todo.back();
    todo.pop_back();
    // (Only watched nodes change at the end: Jumps and tellTarget nodes. The
    // actions of the others, which lie all over the heap, are not read.)
    if (e->Watched) {
      if (e->Code() != kActJump)
        tells.push_back(e);
      else if (e->Kind == kExpNoKind)
        return Finality::Never;
    }
    if (e->Mark == kMarkDuplicate || e->Mark == kMarkVisibleDuplicate) {
      // A duplicate of a dummy may stand for any value.
      if (!e->Act) return Finality::Never;
      if (std::binary_search(held.begin(), held.end(), e->Act)) return Finality::NotYet;
    }
    // A counted tree with no mark below holds nothing that changes.
    if (e->Nodes > 0 && !e->MarkBelow) continue;
    for (int32_t k = e->SubCount(); k >= 1; --k) todo.push_back(e->Sub(k));
  }
  return Finality::Final;
}

void Decoder::LetGoSettled(const Cursor& cur, const std::vector<const Act*>& held) {
  Exp* list = cur.Statements;
  const int32_t count = list->SubCount();
  // A statement that can never be let go holds back all after it; one that
  // cannot go yet is walked again only once the list has doubled, so that a
  // large one held back long is not walked at every look.
  if (count == 0 || list->Sub(1) == stuck_ || count < retryAt_) return;
  // The last statement stays, for what the handlers may yet look at.
  int32_t settled = 0;
  // The tellTarget nodes of the statements, and the statements before the
  // first that holds one.
  std::vector<const Exp*> tells;
  int32_t beforeTells = 0;
  while (settled < count - 1) {
    const size_t tellsBefore = tells.size();
    const Finality f = Final(list->Sub(settled + 1), held, tells);
    if (f == Finality::Final) {
      ++settled;
      if (tells.empty()) beforeTells = settled;
      continue;
    }
    // (Those of a statement that stays are matched when it goes.)
    tells.resize(tellsBefore);
    if (f == Finality::Never && settled == 0) stuck_ = list->Sub(1);
    break;
  }
  retryAt_ = settled == 0 ? 2 * count : 0;
  if (!tells.empty() && !MatchTellsLetGo(*cur.C.Targets, tells)) settled = beforeTells;
  if (settled == 0) return;
  sink_->Take(settled);
  for (int32_t k = 0; k < settled; ++k) FreeStatementAt(*list, k);
  std::move(list->Items + settled, list->Items + count, list->Items);
  list->Count = count - settled;
  letGo_ += settled;
  droppedUpTo_ = std::max(0, droppedUpTo_ - settled);
}

// The end of the decode matches the tellTarget nodes of the list in order.
// When those of the statements let go come first among the nodes alive,
// they are matched now, as they would be then; the end goes on from them.
bool Decoder::MatchTellsLetGo(PtrList& targets, std::vector<const Exp*>& tells) {
  std::sort(tells.begin(), tells.end());
  size_t found = 0;
  int32_t k = tellsMatched_;
  while (found < tells.size() && k < targets.Count) {
    const void* entry = targets.GetItem(k + 1);
    if (Alive(entry)) {
      if (!std::binary_search(tells.begin(), tells.end(), static_cast<const Exp*>(entry))) break;
      ++found;
    }
    ++k;
  }
  if (found < tells.size()) return false;
  for (int32_t j = tellsMatched_ + 1; j <= k; ++j)
    if (Alive(targets.GetItem(j))) MatchTell(*static_cast<Exp*>(targets.GetItem(j)), openTells_);
  tellsMatched_ = k;
  return true;
}

bool Decoder::Overwritten(int32_t r, int32_t at) {
  if (fates_.size() <= static_cast<size_t>(r)) fates_.resize(static_cast<size_t>(r) + 1);
  RegisterFate& f = fates_[static_cast<size_t>(r)];
  // Until the action found last is passed, no action before it touches r.
  if (f.NextAccess <= at) {
    const int32_t* from = registerAccesses_.data() + accessFrom_[static_cast<size_t>(r)];
    const int32_t* to = registerAccesses_.data() + accessFrom_[static_cast<size_t>(r) + 1];
    const int32_t* next = std::upper_bound(from, to, at);
    const int32_t k = next == to ? n_ + 1 : *next;
    f.NextAccess = k;
    f.Written = k <= n_ && codes_[static_cast<size_t>(k)] == kActStoreRegister;
    f.LastOver = 0;
    if (f.Written) {
      // The last branch between the two that leads past the write.
      for (auto s = std::lower_bound(forwardFrom_.begin(), forwardFrom_.end(), k);
           s != forwardFrom_.begin() && *--s > at;)
        if (targets_[static_cast<size_t>(*s)] > k) {
          f.LastOver = *s;
          break;
        }
    }
  }
  if (f.NextAccess > n_) return true;
  return f.Written && f.LastOver <= at;
}

void Decoder::EmitStatement(Cursor& cur, Exp* node) { cur.Statements->AddObj(node); }

Exp* Decoder::DuplicateOf(const Exp* node) {
  SwitchScope apart(CurrentObjArena, &duplicates_);
  Exp* copy = budget_.TryCopy(node);
  if (copy) copy->Mark = kMarkDuplicate;
  return copy;
}

namespace {

Exp* KeptName(Act* at) {
  Exp* name = Exp::New(at);
  name->Aux = kExpKeptRead;
  return name;
}

}  // namespace

void Decoder::KeepValue(Cursor& cur, Act* at, Exp* value) {
  ExpPtr keep(Exp::New(at));
  keep->Aux = kExpKeepRead;
  keep->AddObj(value);
  EmitStatement(cur, keep.release());
}

void Decoder::EmitValue(Cursor& cur, Exp* node) {
  if (ValueNamed(cur.I) && node->Act == cur.A && cur.Statements != cur.C.Stack->Own()) {
    KeepValue(cur, cur.A, node);
    cur.C.Stack->Push(KeptName(cur.A));
    return;
  }
  cur.C.Stack->Push(node);
  if (deep_ || cur.Statements == cur.C.Stack->Own()) return;
  if (Exp* copy = DuplicateOf(node)) cur.Statements->AddObj(copy);
}

namespace {

constexpr OperatorShape ShapeOf(uint16_t code) {
  switch (code) {
    case kActNextFrame:
    case kActPrevFrame:
    case kActPlay:
    case kActStop:
    case kActToggleQuality:
    case kActStopSounds:
    case kActEndDrag:
    case kActGetURL: return {0, false};
    case kActGetTime: return {0, true};
    case kActPop:
    case kActRemoveSprite:
    case kActTrace:
    case kActReturn:
    case kActDefineLocal2:
    case kActCall:
    case kActGotoFrame2: return {1, false};
    case kActDefineLocal:
    case kActGetUrl2: return {2, false};
    case kActSetProperty:
    case kActCloneSprite: return {3, false};
    case kActNot:
    case kActStringLength:
    case kActToInteger:
    case kActGetVariable:
    case kActRandomNumber:
    case kActMBStringLength:
    case kActCharToAscii:
    case kActAsciiToChar:
    case kActMBCharToAscii:
    case kActMBAsciiToChar:
    case kActDelete2:
    case kActTypeOf:
    case kActTargetPath:
    case kActEnumerate:
    case kActToNumber:
    case kActToString:
    case kActIncrement:
    case kActDecrement:
    case kActEnumerate2: return {1, true};
    case kActAdd:
    case kActSubtract:
    case kActMultiply:
    case kActDivide:
    case kActEquals:
    case kActLess:
    case kActAnd:
    case kActOr:
    case kActStringEquals:
    case kActStringAdd:
    case kActGetProperty:
    case kActStringLess:
    case kActDelete:
    case kActModulo:
    case kActAdd2:
    case kActLess2:
    case kActEquals2:
    case kActGetMember:
    case kActInstanceOf:
    case kActBitAnd:
    case kActBitOr:
    case kActBitXor:
    case kActBitLShift:
    case kActBitRShift:
    case kActBitURShift:
    case kActStrictEquals:
    case kActGreater:
    case kActStringGreater: return {2, true};
    case kActStringExtract:
    case kActMBStringExtract: return {3, true};
    default: return {-1, false};
  }
}

// Looked up for every action decoded and every one counted ahead, by a code
// that fits in a byte.
constexpr auto kOperatorShapes = [] {
  std::array<OperatorShape, 256> shapes{};
  for (size_t code = 0; code < shapes.size(); ++code) shapes[code] = ShapeOf(static_cast<uint16_t>(code));
  return shapes;
}();

}  // namespace

OperatorShape OperatorShapeOf(uint16_t code) {
  return code < kOperatorShapes.size() ? kOperatorShapes[code] : OperatorShape{-1, false};
}

void Decoder::Dispatch(Cursor& cur) {
  // (The code as the scan kept it: most handlers never read the action
  // object, which lies elsewhere on the heap.)
  const uint16_t code = codes_[static_cast<size_t>(cur.I)];
  if (const OperatorShape op = OperatorShapeOf(code); op.Operands >= 0)
    return DecodeOperator(cur, op.Operands, op.Value);
  switch (code) {
    case kActEnd:
    case kActConstantPool: return;
    case kActPushDuplicate: return DecodePushDuplicate(cur);
    case kActStackSwap: return DecodeStackSwap(cur);
    case kActPush: return DecodePushItems(cur, static_cast<const PushAct*>(cur.A), 1);
    case kActStoreRegister: return DecodeStoreRegister(cur);
    case kActSetVariable: return DecodeAssignment(cur, 2, kActGetVariable, kExpAssignOld, kExpAssignValue);
    case kActSetMember: return DecodeAssignment(cur, 3, kActGetMember, kExpMemberOld, kExpMemberValue);
    case kActStartDrag: return DecodeStartDrag(cur);
    case kActCallMethod:
    case kActNewMethod: return DecodeCallMethod(cur);
    case kActCallFunction:
    case kActNewObject: return DecodeCallFunction(cur);
    case kActInitArray: return DecodeInitArray(cur);
    case kActInitObject: return DecodeInitObject(cur);
    case kActGotoFrame:
    case kActGotoLabel: return DecodeGotoFrame(cur);
    case kActSetTarget: return DecodeSetTarget(cur);
    case kActSetTarget2: return DecodeSetTarget2(cur);
    case kActDefineFunction: return DecodeBlockAct(cur, "DefineFunction block:Stack changed", false);
    case kActWith: return DecodeBlockAct(cur, "With block:Stack changed", true);
    case kActWaitForFrame: return DecodeBlockAct(cur, "WaitForFrame block:Stack changed", false);
    case kActWaitForFrame2: return DecodeBlockAct(cur, "WaitForFrame2 block:Stack changed", true);
    case kActJump: return DecodeJump(cur);
    case kActIf: return DecodeIf(cur);
    default:
      DecodeSimpleAct(cur, false);
      Warning("DecodeBlock:unhandled action " + PcodeLineForLog(cur.A));
      return;
  }
}

void Decoder::DecodeSimpleAct(Cursor& cur, bool value) {
  Exp* node = Exp::New(cur.A);
  if (value)
    EmitValue(cur, node);
  else
    EmitStatement(cur, node);
}

void Decoder::DecodeOperator(Cursor& cur, int32_t n, bool value) {
  ExpPtr node(Exp::New(cur.A));
  for (int32_t k = 0; k < n; ++k) node->AddObj(cur.C.Stack->Pop());
  if (value)
    EmitValue(cur, node.release());
  else
    EmitStatement(cur, node.release());
}

void Decoder::DecodePushItems(Cursor& cur, const PushAct* push, int32_t from) {
  // Items that read no register become nodes that only point at them.
  if (const int32_t shape = PushShape(cur.I); (shape & 1) == 0) {
    for (int32_t k = from; k <= shape / 2; ++k) cur.C.Stack->Push(Exp::New(const_cast<PushAct*>(push), k));
    return;
  }
  for (int32_t k = from; k <= push->ValueCount(); ++k) {
    const PushData* d = push->GetValue(k);
    if (d->ValueType == kPushRegister) {
      const int32_t r = static_cast<const PushDataRegister*>(d)->Register;
      const Exp* held = cur.C.Regs->Read(r);
      // A register that prints as a name reads as that name.
      const bool named =
          (held->Code() == kActStoreRegister && held->SubCount() == 0) || ReadNamed(cur.I, k, r);
      Exp* read = named ? Exp::New(const_cast<PushAct*>(push), k) : budget_.Copy(held);
      if (ItemNamed(cur.I, k) && cur.Statements != cur.C.Stack->Own()) {
        KeepValue(cur, const_cast<PushAct*>(push), read);
        read = KeptName(const_cast<PushAct*>(push));
      }
      cur.C.Stack->Push(read);
    } else {
      cur.C.Stack->Push(Exp::New(const_cast<PushAct*>(push), k));
    }
  }
}

void Decoder::DecodePushDuplicate(Cursor& cur) {
  const Exp* top = cur.C.Stack->Top();
  cur.C.Stack->Push(top ? budget_.Copy(top) : nullptr);
}

void Decoder::DecodeStackSwap(Cursor& cur) {
  ValueStack& s = *cur.C.Stack;
  // Under what is left the player finds undefined: Pop gives it (and warns).
  ExpPtr a(s.Pop());
  ExpPtr b(s.Pop());
  s.Push(a.release());
  s.Push(b.release());
}

void Decoder::DecodeStoreRegister(Cursor& cur) {
  const int32_t r = static_cast<const StoreRegisterAct*>(cur.A)->Register;
  const Exp* top = cur.C.Stack->Top();
  if (!top) {
    // The register is left with what an empty stack gives: undefined.
    cur.C.Regs->Write(r, Exp::New(nullptr, kExpNothingLeft));
    throw MyException("DecodeStoreRegister:empty stack");
  }
  const int32_t i = cur.I;
  if (StoreNamed(i, r, top)) {
    // The register keeps only its name: the value is the assignment.
    cur.C.Regs->Write(r, Exp::New(cur.A));
    ExpPtr node(Exp::New(cur.A));
    node->AddObj(cur.C.Stack->Pop());
    EmitValue(cur, node.release());
  } else {
    cur.C.Regs->Write(r, budget_.Copy(top));
  }
  if (i + 2 > cur.Last) return;
  const bool setVariable = Is(i + 1, kActSetVariable);
  if (!setVariable && !Is(i + 1, kActSetMember)) return;
  const int32_t n = ISRestoreRegNo(ActAt(i + 2), r);
  if (n < 1) return;
  // An assignment used as a value: decode it onto the stack.
  Exp* own = cur.C.Stack->Own();
  DecodeBlock(i + 1, i + 1, own, cur.C);
  cur.I = i + 2;
  if (Exp* assigned = own->Top()) {
    assigned->Kind = setVariable ? kExpAssignValue : kExpMemberValue;
    if (!deep_)
      if (Exp* copy = DuplicateOf(assigned)) cur.Statements->AddObj(copy);
  }
  if (n > 1) DecodePushItems(cur, static_cast<const PushAct*>(ActAt(i + 2)), 2);
}

namespace {

// Whether printing `value` a second time after it was stored under `name`
// reads what the bytes read: it has no effects, makes no new object and does
// not read the stored variable (or member, `readCode` telling which).
bool ReadsTheSameAgain(const Exp* value, const Exp* name, uint16_t readCode) {
  std::vector<const Exp*> pending{value};
  while (!pending.empty()) {
    const Exp* e = pending.back();
    pending.pop_back();
    if (IsKeptValue(e)) continue;
    if (HasEffects(e->Code())) return false;
    if (e->Code() == readCode && e->SubCount() >= 1 && Exp::SameValue(e->Sub(1), name)) return false;
    for (int32_t k = 1; k <= e->SubCount(); ++k) pending.push_back(e->Sub(k));
  }
  return true;
}

}  // namespace

namespace {

// Whether `store` (SetVariable or SetMember) stores the variable or member
// that `kept` read, plus or minus one: with the read kept on the stack, that
// prints as `name++` or `name--`. A member is the same only on the same object.
bool StepsTheRead(const Exp* store, const Exp* kept) {
  const Exp* value = store->Sub(1);
  const uint16_t code = value->Code();
  if ((code != kActIncrement && code != kActDecrement) || value->SubCount() < 1) return false;
  const Exp* read = value->Sub(1);
  if (read->Code() != kept->Code() || read->SubCount() < 1 || !Exp::SameValue(read->Sub(1), store->Sub(2)))
    return false;
  if (store->SubCount() < 3) return true;
  return read->SubCount() >= 2 && kept->SubCount() >= 2 && Exp::SameValue(read->Sub(2), store->Sub(3)) &&
         Exp::SameValue(kept->Sub(2), store->Sub(3));
}

}  // namespace

// The value read of a variable or member is still on the stack, with any
// copies of it, when it is stored: after the store those reads would read
// the new value. The read is kept under a name before the store, and the
// copies on the stack become that name.
void Decoder::KeepOldValue(Cursor& cur, Exp* assignment) {
  ExpPtr store(assignment);
  ValueStack& s = *cur.C.Stack;
  ExpPtr read(s.Pop());
  int32_t copies = 1;
  while (s.Top() && Exp::Equals(s.Top(), read.get())) {
    ExpPtr copy(s.Pop());
    ++copies;
  }
  Act* at = read->Act;
  KeepValue(cur, at, read.release());
  EmitStatement(cur, store.release());
  for (int32_t k = 0; k < copies; ++k) s.Push(KeptName(at));
}

// SetVariable and SetMember: when the value read of the same variable (or
// member) is still on top of the stack, the assignment is used as a value and
// takes that read's place, keeping a copy of it. When the stored value itself
// is still there, duplicated before the store, the assignment takes its
// place, unless reading the value again would give the same.
void Decoder::DecodeAssignment(Cursor& cur, int32_t operands, uint16_t readCode, int32_t valueKind,
                               int32_t assignedKind) {
  ValueStack& s = *cur.C.Stack;
  ExpPtr node(Exp::New(cur.A));
  for (int32_t k = 0; k < operands; ++k) node->AddObj(s.Pop());
  const Exp* top = s.Top();
  const bool oldValue = top && top->Act && top->Act->ActionID == readCode && top->SubCount() >= 1 &&
                        Exp::SameValue(top->Sub(1), node->Sub(2));
  if (oldValue && cur.Statements != s.Own() && !StepsTheRead(node.get(), top)) {
    KeepOldValue(cur, node.release());
    return;
  }
  const bool storedValue = !oldValue && top && Exp::Equals(top, node->Sub(1)) &&
                           !ReadsTheSameAgain(top, node->Sub(2), readCode);
  if (oldValue || storedValue) {
    node->Kind = oldValue ? valueKind : assignedKind;
    if (oldValue && !deep_)
      if (Exp* old = DuplicateOf(top)) node->AddObj(old);
    Exp* placed = node.release();
    s.ReplaceTop(placed);
    if (!deep_ && cur.Statements != s.Own())
      if (Exp* copy = DuplicateOf(placed)) cur.Statements->AddObj(copy);
    return;
  }
  EmitStatement(cur, node.release());
}

int32_t Decoder::PopCount(Cursor& cur) {
  ExpPtr count(cur.C.Stack->Pop());
  return GetExpValI(count.get());
}

int32_t Decoder::BoundedCount(Cursor& cur, int32_t count, int32_t perItem) {
  if (count <= 0) return 0;
  const int64_t held = cur.C.Stack->Depth() / perItem;
  if (count > held + kCountSlack) {
    Warning("DecodeBlock:operand count beyond the stack " + PcodeLineForLog(cur.A));
    return static_cast<int32_t>(held);
  }
  return count;
}

void Decoder::DecodeStartDrag(Cursor& cur) {
  ExpPtr node(Exp::New(cur.A));
  node->AddObj(cur.C.Stack->Pop());
  node->AddObj(cur.C.Stack->Pop());
  node->Kind = PopCount(cur);
  if (node->Kind == 1)
    for (int k = 0; k < 4; ++k) node->AddObj(cur.C.Stack->Pop());
  EmitStatement(cur, node.release());
}

void Decoder::DecodeCallMethod(Cursor& cur) {
  ExpPtr node(Exp::New(cur.A));
  node->AddObj(cur.C.Stack->Pop());
  node->AddObj(cur.C.Stack->Pop());
  node->Kind = BoundedCount(cur, PopCount(cur), 1);
  for (int32_t k = 0; k < node->Kind; ++k) node->AddObj(cur.C.Stack->Pop());
  EmitValue(cur, node.release());
}

void Decoder::DecodeCallFunction(Cursor& cur) {
  ValueStack& s = *cur.C.Stack;
  ExpPtr node(Exp::New(cur.A));
  node->AddObj(s.Pop());
  const Exp* name = node->Sub(1);
  const Exp* top = s.Top();
  bool isNumber = false;
  const double value = GetExpValD(name, &isNumber);
  int32_t count;
  if (isNumber && ExpPushType(top) == -1 && value <= s.Depth()) {
    // A name that is a small number over a computed value: the count was
    // never pushed.
    count = GetExpValI(name);
  } else {
    count = PopCount(cur);
  }
  node->Kind = BoundedCount(cur, count, 1);
  for (int32_t k = 0; k < node->Kind; ++k) node->AddObj(s.Pop());
  EmitValue(cur, node.release());
}

void Decoder::DecodeInitArray(Cursor& cur) {
  ExpPtr node(Exp::New(cur.A));
  node->Kind = BoundedCount(cur, PopCount(cur), 1);
  for (int32_t k = 0; k < node->Kind; ++k) node->AddObj(cur.C.Stack->Pop());
  EmitValue(cur, node.release());
}

void Decoder::DecodeInitObject(Cursor& cur) {
  ExpPtr node(Exp::New(cur.A));
  node->Kind = BoundedCount(cur, PopCount(cur), 2);
  for (int32_t k = 0; k < node->Kind; ++k) {
    node->AddObj(cur.C.Stack->Pop());
    node->AddObj(cur.C.Stack->Pop());
  }
  EmitValue(cur, node.release());
}

void Decoder::DecodeGotoFrame(Cursor& cur) {
  Exp* node = Exp::New(cur.A);
  EmitStatement(cur, node);
  // A Play that a branch reaches also runs without the Goto.
  if (cur.I < cur.Last && Is(cur.I + 1, kActPlay) && !isTarget_[static_cast<size_t>(cur.I + 1)]) {
    node->Kind = kExpGotoAndPlay;
    ++cur.I;
  }
}

void Decoder::DecodeSetTarget(Cursor& cur) {
  Exp* node = Exp::New(cur.A);
  node->Kind = static_cast<const SetTargetAct*>(cur.A)->Target.empty() ? kExpTellEnd : kExpTellBegin;
  EmitStatement(cur, node);
  cur.C.Targets->AddItem(node);
  Track(node);
}

void Decoder::DecodeSetTarget2(Cursor& cur) {
  ExpPtr node(Exp::New(cur.A));
  node->AddObj(cur.C.Stack->Pop());
  const Exp* target = node->Sub(1);
  if (!target->Act) throw MyException("DecodeSetTarget2:no target");
  bool closes = GetExpStr(target).empty();
  if (!closes && target->Act->ActionID == kActGetProperty && target->SubCount() >= 2)
    closes = GetExpStr(target->Sub(2)).empty() && GetExpValI(target->Sub(1)) == 11;
  node->Kind = closes ? kExpTellEnd : kExpTellBegin;
  Exp* placed = node.release();
  EmitStatement(cur, placed);
  cur.C.Targets->AddItem(placed);
  Track(placed);
}

void Decoder::DecodeBlockAct(Cursor& cur, const char* warning, bool popsOperand) {
  ExpPtr node(Exp::New(cur.A));
  if (popsOperand) node->AddObj(cur.C.Stack->Pop());
  Exp* body = Exp::New();
  node->AddObj(body);
  const bool value =
      cur.A->ActionID == kActDefineFunction && static_cast<const DefineFunctionAct*>(cur.A)->Name.empty();
  if (CanNest()) {
    const int32_t i = cur.I;
    int32_t e = TargetIndex(cur.A);
    if (e < i + 1) e = i + 1;
    std::unique_ptr<ValueStack> own;
    ValueStack* stack = cur.C.Stack;
    if (!deep_) {
      own = std::make_unique<ValueStack>(budget_, cur.C.Stack);
      stack = own.get();
    }
    const bool wasDeep = deep_;
    // A function body runs when it is called: what it stores is not in the
    // registers where it stands.
    std::unique_ptr<Registers> bodyRegs;
    Registers* regs = cur.C.Regs;
    if (cur.A->ActionID == kActDefineFunction) {
      bodyRegs = std::make_unique<Registers>(cur.C.Regs);
      regs = bodyRegs.get();
    }
    const bool frameBlock = cur.A->ActionID == kActWaitForFrame || cur.A->ActionID == kActWaitForFrame2;
    const SwitchScope frameEnd(frameBlockEnd_, frameBlock ? e : frameBlockEnd_);
    DecodeSub(cur, i + 1, e - 1, body, Containers{stack, regs, cur.C.Targets, cur.C.Nests});
    cur.I = std::min(e - 1, cur.Last);
    if (!wasDeep && !own->SameAsBelow()) Warning(warning);
  }
  if (value)
    EmitValue(cur, node.release());
  else
    EmitStatement(cur, node.release());
}

void Decoder::DecodeJump(Cursor& cur) {
  Exp* node = Exp::New(cur.A);
  EmitStatement(cur, node);
  Track(node);
  Long4List& nests = *cur.C.Nests;
  if (nests.Count > 0) nests.Items[nests.Count - 1].Jumps->AddItem(node);
}

}  // namespace decode

void DecodeActSrc(ActScript* script, Exp* result, StatementSink* sink) {
  if (!script || !result) {
    Warning("DecodeActSrc:invalid parameters");
    return;
  }
  decode::Decoder decoder(*script, sink);
  decoder.Run(result);
}

}  // namespace quintra
