#include "decompiler/expr/exp.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "decompiler/expr/exp_queries.h"
#include "runtime/errors.h"

namespace quintra {

namespace {

// Most nodes hold one or two operands.
const ListTraits kExpTraits{"Exp", kExp, 16, 16, 0x1FFFFFFF, true, 4, 2};

// The pending work of a walk over a tree. Most trees a decode copies or
// compares are a handful of nodes, and a heap block for every walk cost more
// than the walk, so the first items stay in place.
template <class T>
class WalkStack {
 public:
  void Push(T v) {
    if (n_ < kInPlace)
      inPlace_[n_] = v;
    else
      spill_.push_back(v);
    ++n_;
  }
  T Pop() {
    --n_;
    if (n_ < kInPlace) return inPlace_[n_];
    T v = spill_.back();
    spill_.pop_back();
    return v;
  }
  bool Empty() const { return n_ == 0; }

 private:
  static constexpr size_t kInPlace = 32;
  T inPlace_[kInPlace];
  std::vector<T> spill_;
  size_t n_ = 0;
};

}  // namespace

Exp::Exp() : ObjList(kExpTraits) {}
static_assert(sizeof(void*) != 8 || sizeof(Exp) <= 88, "a node grew: a large decode holds millions");

void Exp::Init() {
  ObjList::Init();
  ObjID = kExp;
  Act = nullptr;
  Kind = kExpNoKind;
  Aux = -1;
  Delta = 16;
  Mark = kMarkNone;
  Watched = false;
  Shares = 0;
  Nodes = 0;
  MarkBelow = false;
  UseRoomInPlace(subsInPlace_, kSubsInPlace);
}

void Exp::FreeSubTree() {
  // Sub-trees are taken apart level by level; each node is freed once it has
  // no sub-nodes left, so freeing never recurses. The nodes waiting to be
  // freed are chained through their parent links, which they no longer need:
  // freeing takes no room, so a tree is freed also when a decode has run out
  // of memory and its trees go as the failure unwinds.
  // A shared sub-node stays with its other holders; when this node was the
  // one its parent link names, the link is cleared rather than left to
  // dangle (the holders are copies of one another, so nil tells the printer
  // the same as either: not among statements).
  Exp* pending = nullptr;
  auto detach = [&pending](Exp* from) {
    while (from->Count > 0) {
      auto* sub = static_cast<Exp*>(from->Items[--from->Count]);
      if (!sub) continue;
      if (sub->Shares > 0) {
        --sub->Shares;
        if (sub->Parent == from) sub->Parent = nullptr;
        continue;
      }
      sub->Parent = pending;
      pending = sub;
    }
  };
  detach(this);
  while (pending) {
    Exp* node = pending;
    pending = static_cast<Exp*>(node->Parent);
    node->Parent = nullptr;
    detach(node);
    // Emptied above: what FreeExactObj would do without walking it again.
    // Most nodes keep their sub-nodes in place and no list watches them:
    // nothing is left to give back but their room.
    if (node->ItemsInPlace() && !node->Watched) {
      FreeInertObj(node);
      continue;
    }
    node->ReleaseItems();
    FreeEmptiedObj(node);
  }
  ReleaseItems();
  UseRoomInPlace(subsInPlace_, kSubsInPlace);
}

void Exp::Done() {
  if (Watched && FreeObserver) FreeObserver->Freed(this);
  ObjList::Done();
}

void Exp::AddObj(BaseObj* obj) {
  if (!obj) return ObjList::AddObj(obj);
  // (ObjList::AddObj without its second look for room: operands and
  // statements are added by the million.)
  ObjPtr<BaseObj> owned(obj);
  Grow();
  Items[Count++] = owned.release();
  obj->Parent = this;
}

Exp* Exp::New(quintra::Act* act, int32_t kind) {
  Exp* node = NewObj<Exp>(nullptr);
  node->Act = act;
  node->Kind = kind;
  return node;
}

void Exp::Push(Exp* node) {
  if (!node) {
    Warning("Exp.Push:creating dummy expression");
    node = New(nullptr, kExpNothingLeft);
  }
  // (This node's AddObj holds it until there is room: a No to the
  // allocation question frees it.)
  Exp::AddObj(static_cast<BaseObj*>(node));
}

Exp* Exp::Pop() {
  if (Count == 0) Push(nullptr);
  // The last item leaves without a gap to close.
  auto* top = static_cast<Exp*>(Items[--Count]);
  if (top) top->Parent = nullptr;
  return top;
}

void Exp::FillTo(int32_t i, const char* op) {
  if (i > Count && i > 255) AskContinue(std::string("Exp.") + op + ":invalid no, >255");
  while (Count < i) Push(nullptr);
}

void Exp::MakeSub(int32_t i, Exp* node) {
  ExpPtr owned(node);
  FillTo(i, "MakeSub");
  SetObj(i, owned.release());
}

Exp* Exp::TakeSub(int32_t i) {
  FillTo(i, "TakeSub");
  return Sub(i);
}

Exp* Exp::Unshare(int32_t i) {
  Exp* shared = Sub(i);
  if (shared->Shares == 0) return shared;
  Exp* own = Clone(shared);
  --shared->Shares;
  if (shared->Parent == this) shared->Parent = nullptr;
  Items[i - 1] = own;
  own->Parent = this;
  return own;
}

// The node alone, with room for exactly the sub-nodes it will hold: copies
// are the bulk of what a decode allocates.
Exp* Exp::CopyTop(const Exp* from) {
  ExpPtr to(New(from->Act, from->Kind));
  to->Aux = from->Aux;
  to->Mark = from->Mark;
  if (from->Count > to->Capacity) to->SetCapacity(from->Count);
  return to.release();
}

Exp* Exp::Clone(const Exp* node) {
  if (!node) return nullptr;
  // Breadth of work is the size of the tree; the copy is built with an explicit
  // list of pending (source, copy) pairs instead of recursion.
  // The root owns every copy made so far, so an error midway frees them all.
  ExpPtr root(CopyTop(node));
  WalkStack<std::pair<const Exp*, Exp*>> pending;
  pending.Push({node, root.get()});
  while (!pending.Empty()) {
    auto [from, to] = pending.Pop();
    for (int32_t k = 1; k <= from->Count; ++k) {
      const Exp* sub = from->Sub(k);
      Exp* copy = to->AddObj(ExpPtr(CopyTop(sub)));
      if (sub->Count > 0) pending.Push({sub, copy});
    }
  }
  return root.release();
}

int64_t Exp::CountNodes(const Exp* node, int64_t stopAt) {
  bool plain = false;
  return Measure(node, stopAt, plain);
}

int64_t Exp::Measure(const Exp* node, int64_t stopAt, bool& plain) {
  if (!node) return 0;
  plain = true;
  bool marked = false;
  int64_t n = 0;
  // Most values measured are a new node over counted trees and leaves (every
  // value a decode computes, copied where it is computed): those are summed
  // as the walk below would, without its stack.
  if (stopAt > 0) {
    n = 1;
    int32_t k = node->Count;
    for (; k >= 1 && n < stopAt; --k) {
      const Exp* e = node->Sub(k);
      if (e->Nodes == 0 && e->Count > 0) break;
      marked = marked || e->Mark != kMarkNone;
      if (e->Nodes > 0) {
        n += e->Nodes;
        marked = marked || e->MarkBelow;
        continue;
      }
      ++n;
      if (!e->Settled()) plain = false;
    }
    if (k == 0) {
      if (plain && node->Settled() && n <= kMaxKeptNodes) {
        node->Nodes = static_cast<uint16_t>(n);
        node->MarkBelow = marked;
      }
      return std::min(n, stopAt);
    }
    if (n >= stopAt) return stopAt;
    plain = true;
    marked = false;
    n = 0;
  }
  WalkStack<const Exp*> pending;
  pending.Push(node);
  while (!pending.Empty() && n < stopAt) {
    const Exp* e = pending.Pop();
    if (e != node) marked = marked || e->Mark != kMarkNone;
    if (e != node && e->Nodes > 0) {
      n += e->Nodes;
      marked = marked || e->MarkBelow;
      continue;
    }
    ++n;
    if (e != node && !e->Settled()) plain = false;
    for (int32_t k = 1; k <= e->Count; ++k) pending.Push(e->Sub(k));
  }
  // A tree counted whole whose nodes never change keeps its count.
  if (pending.Empty() && plain && node->Settled() && n <= kMaxKeptNodes) {
    node->Nodes = static_cast<uint16_t>(n);
    node->MarkBelow = marked;
  }
  return std::min(n, stopAt);
}

Exp* Exp::Clone(const Exp* node, int64_t& budget) {
  if (!node) return nullptr;
  bool plain = false;
  const int64_t size = Measure(node, budget + 1, plain);
  if (size > budget) return nullptr;
  budget -= size;
  // A block's statements tell by their parent link that they stand among
  // statements; a copy of a block has statements of its own.
  if (!plain || node->IsBlock()) return Clone(node);
  // Room first (CopyTop): running out of it leaves no count raised.
  Exp* copy = CopyTop(node);
  for (int32_t k = 0; k < node->Count; ++k) {
    auto* sub = static_cast<Exp*>(node->Items[k]);
    ++sub->Shares;
    copy->Items[k] = sub;
  }
  copy->Count = node->Count;
  // The same tree below its top: the copy keeps the original's count, so
  // that the walks that stop at counted trees stop at the copy too.
  copy->Nodes = node->Nodes;
  copy->MarkBelow = node->MarkBelow;
  return copy;
}

bool Exp::Equals(const Exp* a, const Exp* b) {
  WalkStack<std::pair<const Exp*, const Exp*>> pending;
  pending.Push({a, b});
  while (!pending.Empty()) {
    auto [x, y] = pending.Pop();
    if (x == y) continue;
    if (!x || !y) return false;
    if (x->Act != y->Act || x->Kind != y->Kind || x->Aux != y->Aux || x->Count != y->Count) return false;
    for (int32_t k = x->Count; k >= 1; --k) pending.Push({x->Sub(k), y->Sub(k)});
  }
  return true;
}

bool Exp::SameValue(const Exp* a, const Exp* b) {
  std::vector<std::pair<const Exp*, const Exp*>> pending{{a, b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    if (x == y) continue;
    if (!x || !y) return false;
    const std::string text = GetExpStr(x);
    if (text != "?") {
      if (GetExpStr(y) != text) return false;
    } else {
      const bool sameAction = (x->Act && y->Act) ? x->Act->ActionID == y->Act->ActionID : x->Act == y->Act;
      if (!sameAction || x->Kind != y->Kind || x->Aux != y->Aux) return false;
    }
    if (x->Count != y->Count) return false;
    for (int32_t k = x->Count; k >= 1; --k) pending.emplace_back(x->Sub(k), y->Sub(k));
  }
  return true;
}

}  // namespace quintra
