// The decompiler's one tree node. A node points at the action it stands for and
// owns its sub-nodes (the popped operands, the former top of the stack first,
// or the statements of a block). The decoder also uses nodes as its working
// containers: the symbolic value stack, the register file and temporary
// statement lists are nodes whose sub-nodes are what they hold.
#pragma once

#include <cstdint>

#include "actions/actions.h"
#include "decompiler/expr/obj_kinds.h"
#include "runtime/lists.h"

namespace quintra {

// What `Exp::Kind` means, read together with the action code of `Exp::Act`.
enum ExpKind : int32_t {
  kExpNoKind = -1,
  kExpGotoAndPlay = 100,     // GotoFrame or GoToLabel followed by a consumed Play
  kExpTellBegin = 200,       // SetTarget, SetTarget2: opens a tellTarget block
  kExpTellEnd = 300,         // SetTarget, SetTarget2: closes it (empty target)
  kExpAssignValue = 400,     // SetVariable used as a value (x = y = v)
  kExpAssignOld = 450,       // SetVariable whose old value was still on the stack
  kExpMemberValue = 500,     // SetMember used as a value
  kExpMemberOld = 550,       // SetMember whose old value was still on the stack
  kExpForInVariable = 600,   // SetVariable, DefineLocal: the for-in loop variable
  kExpDoHead = 700,          // If: head of a do-while loop
  kExpDoEnd = 710,           // If: end of a do-while loop
  kExpIf = 720,              // If: if without else
  kExpBreakWhenHolds = 721,  // Aux of 720: the If leaves its loop when its test holds
  kExpBreakWhenFails = 722,  // Aux of 720: the If stays in its loop when its test holds, else leaves it
  kExpIfElse = 730,          // If: if with else
  kExpWhile = 740,           // If: while loop
  kExpTestHolds = 741,       // Aux of 740: the loop runs while its If's test holds (tested at the bottom)
  kExpFor = 745,             // If: for loop (Aux increment statements)
  kExpForIn = 750,           // If: for-in over an existing variable
  kExpForInLocal = 755,      // If: for-in declaring its variable
  kExpConditional = 760,     // If: a ? b : c
  kExpStrictForm = 761,      // Aux of 760: (typeof a == typeof b) ? (a == b) : false
  kExpAnd = 770,             // If: a && b
  kExpOr = 780,              // If: a || b
  kExpSwitch = 785,          // If: switch
  kExpCase = 786,            // If: a further case test of a switch
  kExpDefaultCase = 787,     // block: stands for the test of a default that other cases follow
  kExpDefaultFirst = 788,    // Aux of 785: the default's part, the last sub-node, stands before the cases
  kExpNothingLeft = 790,     // block: what the bytes took from an empty stack or a register never set
  kExpBreak = 801,           // Jump
  kExpContinue = 802,        // Jump
  kExpJumpToSelf = 811,      // Jump to itself (endless loop)
  kExpJumpToNext = 812,      // Jump to the action right after it
  kExpJumpLoop = 820,        // Jump: closes a loop that no If closes (body, then increments)
  kExpKeepRead = 840,        // Aux of any value's action: statement keeping the value under a name (sub 1 the value)
  kExpKeptRead = 841,        // Aux of that action: the name, read where the value is used
};

enum ExpMark : uint16_t {
  kMarkDuplicate = 910,         // copy recording where a value was computed; not printed
  kMarkVisibleDuplicate = 920,  // such a copy whose value was never consumed
  kMarkNone = 0xFFFF,
};

class Exp;

// Told about every watched node (Exp::Watched) just before it is freed, while
// installed; the decoder uses it so that lists which point at nodes they do
// not own never follow a freed one.
class ExpFreeObserver {
 public:
  virtual ~ExpFreeObserver() = default;
  virtual void Freed(const Exp* node) = 0;
};

class Exp final : public ObjList {
 public:
  Exp();

  static inline ExpFreeObserver* FreeObserver = nullptr;

  // (The fields are packed: a decode of a large script holds millions of
  // nodes.)
  quintra::Act* Act = nullptr;  // not owned; nil for blocks and dummies
  int32_t Kind = kExpNoKind;
  int32_t Aux = -1;
  // Holders of the node besides its first one: a copy of a settled tree
  // holds the sub-nodes of the original instead of copies of them (see the
  // budgeted Clone). Freeing a holder of a shared node only counts down; the
  // last holder frees it. A shared node never changes: a value is complete
  // once it is made, and the nodes changed later are never shared.
  mutable int32_t Shares : 30 = 0;
  // Some list points at the node without owning it: its freeing is told to
  // the free observer. (Copies are not watched.)
  bool Watched : 1 = false;
  // Kept with Nodes: whether a node below this one is marked (a duplicate).
  mutable bool MarkBelow : 1 = false;
  uint16_t Mark = kMarkNone;
  // The nodes of the tree below and with this one, all settled (see
  // Measure), once a count has walked it whole; 0 while not known (or beyond
  // kMaxKeptNodes). A chain of values each made of the one before is then
  // counted in one step per link.
  mutable uint16_t Nodes = 0;
  static constexpr int64_t kMaxKeptNodes = UINT16_MAX;

 private:
  // Room for the first sub-nodes: most nodes hold no more than two, and a
  // block of their own for them doubled the allocations of a decode.
  static constexpr int32_t kSubsInPlace = 2;
  BaseObj* subsInPlace_[kSubsInPlace];

 public:

  void Init() override;
  // Takes `obj` once there is room for it: when growing fails (out of
  // memory) the node is freed instead of belonging to nobody. The decoder
  // hands popped operands and new nodes over this way by the hundred.
  using ObjList::AddObj;
  void AddObj(BaseObj* obj) override;
  // Frees the sub-tree without recursion, so that a deep expression chain
  // cannot exhaust the stack. (Inline for the empty node: every new node is
  // cleared once it is made.)
  void Clear() override {
    if (Count > 0 || !ItemsInPlace()) FreeSubTree();
  }
  void Done() override;

  int32_t SubCount() const { return Count; }
  // Sub-node i (1-based); outside 1..Count is the list's critical error.
  Exp* Sub(int32_t i) const { return Get<Exp>(i); }
  // Appends `node`; nil becomes a new dummy after a warning.
  void Push(Exp* node);
  // Removes and returns the last sub-node, unowned; an empty node gives a
  // dummy (with the warning of Push).
  Exp* Pop();
  // The last sub-node or nil.
  Exp* Top() const { return Count > 0 ? Sub(Count) : nullptr; }
  // Puts `node` at i, filling a gap with dummies and freeing what stood at i.
  // Growing past 255 asks first.
  void MakeSub(int32_t i, Exp* node);
  // The sub-node at i, which stays in place; fills a gap like MakeSub.
  Exp* TakeSub(int32_t i);
  // The sub-node at i (1..Count), made this node's own: a shared one is
  // replaced by a whole copy.
  Exp* Unshare(int32_t i);

  bool IsBlock() const { return Act == nullptr; }
  // Nothing changes the node once a value holds it: a Jump is classified
  // after its loop or at the end of the decode, and a watched node is
  // changed through the list that watches it.
  bool Settled() const { return !Watched && Code() != kActJump; }
  uint16_t Code() const { return Act ? Act->ActionID : 0xFFFF; }

  // A new unowned node.
  static Exp* New(quintra::Act* act = nullptr, int32_t kind = kExpNoKind);
  // Deep copy, unowned; nil gives nil.
  static Exp* Clone(const Exp* node);
  // As Clone, but only when the tree has at most `budget` nodes, which are then
  // taken from the budget; nil otherwise (the budget unchanged). A tree
  // whose nodes below its top are all settled (and whose top is no block) is
  // copied by its top node alone, which shares the sub-nodes of the
  // original: a decode copies every value it makes and every value a trial
  // reads, chains such as a + b + c + ... made each copy as long as the chain
  // so far, and an object of functions was copied whole for every value
  // made of it. The budget is charged as for a whole copy.
  static Exp* Clone(const Exp* node, int64_t& budget);
  // Nodes in the tree, counted up to `stopAt` at most.
  static int64_t CountNodes(const Exp* node, int64_t stopAt);
  // Same action objects, kinds, aux values and shapes; the mark is ignored.
  static bool Equals(const Exp* a, const Exp* b);
  // The looser equality that recognises one variable or member written in two
  // places: push items by their source text, actions by their codes.
  static bool SameValue(const Exp* a, const Exp* b);

 private:
  void FillTo(int32_t i, const char* op);
  void FreeSubTree();
  static Exp* CopyTop(const Exp* from);
  // CountNodes, telling also whether every node below the top is settled,
  // so that a copy may share the sub-nodes. (Marked copies below the top may
  // be shared: the end of the decode gives each place its own before it
  // changes a mark.)
  static int64_t Measure(const Exp* node, int64_t stopAt, bool& plain);
};

// Owning handle for a node that no list has taken yet.
using ExpPtr = ObjPtr<Exp>;

}  // namespace quintra
