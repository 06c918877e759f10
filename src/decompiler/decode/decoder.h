// Symbolic execution of one action script into a statement tree, with the
// recognition of control structures from the layout of its jumps. One Decoder
// serves one DecodeActSrc call; its parts live in decode_block.cpp (the block
// walk and the handlers), decode_if.cpp (the If handler) and nests.cpp (open
// loops and switches, jump classification).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "actions/act_script.h"
#include "decompiler/decode/nest_list.h"
#include "decompiler/expr/exp.h"
#include "runtime/lists.h"
#include "runtime/obj_arena.h"

namespace quintra {

// Takes the statements at the head of a script's own list as the decode lets
// them go: they are complete and nothing later can change them. The sink
// writes them before they are freed, so that a long script never holds its
// whole tree.
class StatementSink {
 public:
  virtual ~StatementSink() = default;
  // The first `count` statements of the script's list; the decode takes them
  // out of the list once this returns.
  virtual void Take(int32_t count) = 0;
};

namespace decode {

// Beyond this nesting of blocks no duplicate copies are made and bodies work
// on the stack they were entered with.
constexpr int32_t kDeepDepth = 10;
// Beyond this nesting, blocks, structures and trial decodes are decoded flat.
// Each branch of an else-if chain is a level up to kChainDepth, and Flash 5
// scripts, which have no switch, chain hundreds of them; a level takes well
// under 10 KB of stack even in a sanitizer build.
constexpr int32_t kMaxDepth = 300;
// From this nesting on, the else part of an if/else goes on in the block of
// its if instead of one of its own, so that an else-if chain of any length
// leaves room for what its branches nest.
constexpr int32_t kChainDepth = kMaxDepth - 40;

// Set (through a SwitchScope) for the If handler to make every trial decode,
// also those that straight code shows to be thrown away beforehand; the tests
// compare the two.
extern bool MakeEveryTrial;

// Copies of trees share one allowance per decode, and no single copy passes a
// fixed size, so that duplicating a value again and again cannot make the tree
// grow without bound.
class Decoder;

class CloneBudget {
 public:
  // Copies that hold a Jump are shown to `decoder` (TrackJumpCopies).
  CloneBudget(int64_t nodes, Decoder& decoder) : left_(nodes), decoder_(decoder) {}
  // A copy, or a dummy once the allowance is used up.
  Exp* Copy(const Exp* node);
  // A copy, or nil once the allowance is used up.
  Exp* TryCopy(const Exp* node);

 private:
  void Exhausted();
  int64_t left_;
  Decoder& decoder_;
  bool warned_ = false;
};

// The symbolic value stack. A stack made over another one sees that one's
// values without copying them: a value below is copied only when the new
// stack pops it, so entering a block or a trial costs nothing up front.
class ValueStack {
 public:
  ValueStack(CloneBudget& budget, ValueStack* below);
  ~ValueStack();
  ValueStack(const ValueStack&) = delete;
  ValueStack& operator=(const ValueStack&) = delete;

  // The values this stack holds itself; as a statement list it takes
  // statements on top of the stack.
  Exp* Own() const { return own_.get(); }
  int32_t Depth() const { return own_->SubCount() + belowCount_; }
  // Unowned; an empty stack gives a dummy (with the warning of Exp::Pop).
  Exp* Pop();
  void Push(Exp* node) { own_->Push(node); }
  // The top value, not to be changed or kept; nil when empty.
  const Exp* Top() const { return Depth() > 0 ? At(Depth()) : nullptr; }
  // Value k, 1 the bottom.
  const Exp* At(int32_t k) const;
  // Replaces the top value, freeing it (or hiding it when it lies below).
  void ReplaceTop(Exp* node);
  // Whether this stack holds what the one below holds (always for a stack
  // with nothing below).
  bool SameAsBelow() const;

 private:
  CloneBudget& budget_;
  ValueStack* below_;
  int32_t belowCount_;
  ExpPtr own_;
};

// Registers 0..255: the expression last stored into each. A file made over
// another one reads through to it until a register is written.
class Registers {
 public:
  explicit Registers(Registers* parent);
  // The expression of register r, not to be changed or kept; an unwritten
  // register gives a dummy.
  const Exp* Read(int32_t r);
  // Takes `value`.
  void Write(int32_t r, Exp* value);
  // The registers a read finds without filling the file up to it.
  int32_t Count() const { return slots_->SubCount(); }
  // Adds the actions of the values the registers hold (their top nodes'),
  // of the registers r for which readAgain(r) is true.
  void ActionsHeld(std::vector<const Act*>& acts, const std::function<bool(int32_t)>& readAgain) const;

 private:
  Registers* parent_;
  int32_t inherited_;
  ExpPtr slots_;
  std::vector<bool> own_;
};

struct Containers {
  ValueStack* Stack;
  Registers* Regs;
  PtrList* Targets;
  Long4List* Nests;
};

// What an action that the decode turns into one node does to the stack: it
// takes `Operands` values (-1 for an action that is not such a one) and
// leaves the node as a value or as a statement.
struct OperatorShape {
  int32_t Operands;
  bool Value;
};
OperatorShape OperatorShapeOf(uint16_t code);

// Whether every evaluation of a value of this action has effects or gives a
// new object, so that printing the value a second time is another program.
bool HasEffects(uint16_t code);
// Whether an operator's result depends on its operands alone.
bool IsPlainOperator(uint16_t code);
// Whether a value that reads variables, members or properties may read
// something else after the action runs. `defineFunction` is the action for a
// DefineFunction (a named one defines a variable), nil for other codes: the
// scans read the codes alone, as the action objects lie all over the heap.
bool MayChangeWhatIsRead(uint16_t code, const Act* defineFunction);

// Whether the statements of `list` from `from` on read as expressions: the
// increments of a for loop, or what runs before a loop's test.
bool ReadAsExpressions(const Exp* list, int32_t from = 1);

// Nest operations on the list in use (the records own their jump lists).
void BeginNest(Long4List& nests, int32_t start, int32_t end, int32_t continueTarget, int32_t breakTarget,
               Exp* loopNode);
void EndNest(Long4List& nests);
// The nest list a trial works on: its records share the jump lists of the
// records they copy instead of copying them.
Long4List* CloneNestsForTrial(const Long4List* nests);

class Decoder : public ExpFreeObserver {
 public:
  // `sink`, when given, takes the script's own statements as they settle.
  explicit Decoder(ActScript& script, StatementSink* sink = nullptr);
  ~Decoder() override;

  void Run(Exp* result);

  // Decodes actions first..last into `statements`.
  void DecodeBlock(int32_t first, int32_t last, Exp* statements, const Containers& c);

  void Freed(const Exp* node) override;
  // Tracks the Jumps of `copy`, a copy of `original` just made, so that the
  // end of the decode finds every Jump it has to classify without walking
  // the tree.
  void TrackJumpCopies(Exp* copy, const Exp* original);

 private:
  // An else part decoded in the block of its if: where the block goes on
  // after it.
  struct Resume {
    Exp* Statements;
    int32_t Last;
    int32_t I;
  };
  struct Cursor {
    int32_t First;
    int32_t Last;
    int32_t I;
    Act* A;
    Exp* Statements;
    Containers C;
    std::vector<Resume> Resumes = {};
  };

  // Script access.
  Act* ActAt(int32_t k) const { return k >= 1 && k <= n_ ? script_.GetAct(k) : nullptr; }
  bool Is(int32_t k, uint16_t code) const { return k >= 1 && k <= n_ && codes_[static_cast<size_t>(k)] == code; }
  int32_t IndexOf(const Act* a) const { return script_.IndexOfAct(a); }
  // Index of the action `a` links to; 0 when none.
  int32_t TargetIndex(const Act* a) const { return a ? script_.IndexOfAct(a->GetLink()) : 0; }
  int32_t MinActIndex(const Exp* node) const;
  void ActIndexRange(const Exp* node, int32_t& lo, int32_t& hi) const;
  // The last statement of `list` (searching backwards) whose smallest action
  // index is `index`; 0 when none. A statement lying wholly before `index`
  // ends the search: it was decoded before that action, and so was all before it.
  int32_t FindStatementStartingAt(const Exp* list, int32_t index) const;
  // The first of the statements at the end of `list` that hold an action
  // from `index` on, where that one holds `index` or one before it (0:
  // none): what a loop's head runs, where a register's value read there
  // holds actions from before it.
  int32_t FirstStatementFrom(const Exp* list, int32_t index) const;

  void Dispatch(Cursor& cur);
  // Frees the hidden duplicates among the script's own statements once no
  // value left over at the end can be one of theirs (see decode_block.cpp).
  void DropDeadDuplicates(const Cursor& cur);
  // Hands the leading statements of the script's own list that can no longer
  // change to the sink, and frees them; `held` as DropDeadDuplicates finds it.
  void LetGoSettled(const Cursor& cur, const std::vector<const Act*>& held);
  // Whether `statement` is final once no branch leads back to it: Never
  // when it holds a node the end of the decode changes.
  enum class Finality { Final, NotYet, Never };
  // The tellTarget nodes found are added to `tells`.
  Finality Final(const Exp* statement, const std::vector<const Act*>& held, std::vector<const Exp*>& tells);
  // Matches the tellTarget nodes `tells` of statements to be let go, when
  // they come first among those the end would match; false when they do not.
  bool MatchTellsLetGo(PtrList& targets, std::vector<const Exp*>& tells);
  // Whether the value register r holds after action `at` is never read
  // again: no action after `at` reads r, or the next one to touch r writes
  // it and no branch from before that write leads past it. (The decode
  // reads and writes registers in script order, and one register file
  // serves every block but trials, which start at an If.)
  bool Overwritten(int32_t r, int32_t at);
  // Whether a branch after action p leads back to p or before it.
  bool BranchesBackTo(int32_t p) const;
  void EmitStatement(Cursor& cur, Exp* node);
  void EmitValue(Cursor& cur, Exp* node);
  Exp* DuplicateOf(const Exp* node);
  // A sub-range of the current one; its end never passes the current end.
  void DecodeSub(const Cursor& cur, int32_t first, int32_t last, Exp* statements, const Containers& c);
  bool CanNest();
  // Operand count taken from the stack, bounded by what the stack holds.
  int32_t BoundedCount(Cursor& cur, int32_t count, int32_t perItem);
  int32_t PopCount(Cursor& cur);

  // Handlers.
  void DecodeSimpleAct(Cursor& cur, bool value);
  void DecodeOperator(Cursor& cur, int32_t n, bool value);
  void DecodePushItems(Cursor& cur, const PushAct* push, int32_t from);
  void DecodePushDuplicate(Cursor& cur);
  void DecodeStackSwap(Cursor& cur);
  void DecodeStoreRegister(Cursor& cur);
  void DecodeAssignment(Cursor& cur, int32_t operands, uint16_t readCode, int32_t valueKind, int32_t assignedKind);
  void KeepOldValue(Cursor& cur, Exp* assignment);
  void DecodeStartDrag(Cursor& cur);
  void DecodeCallMethod(Cursor& cur);
  void DecodeCallFunction(Cursor& cur);
  void DecodeInitArray(Cursor& cur);
  void DecodeInitObject(Cursor& cur);
  void DecodeGotoFrame(Cursor& cur);
  void DecodeSetTarget(Cursor& cur);
  void DecodeSetTarget2(Cursor& cur);
  void DecodeBlockAct(Cursor& cur, const char* warning, bool popsOperand);
  void DecodeJump(Cursor& cur);
  void DecodeIf(Cursor& cur);
  // What DecodeIf learns about one If, shared by its tests and builders (decode_if.cpp).
  struct IfParse;
  // Where the loop variable of a for-in loop tested by the If is set; 0 for none.
  int32_t ForInVariableSet(const IfParse& p) const;
  void TestForIn(const Cursor& cur, IfParse& p);
  void TestAndOr(const Cursor& cur, IfParse& p);
  void TestConditional(const Cursor& cur, IfParse& p);
  void TestLoopOrBranch(const Cursor& cur, IfParse& p);
  void TestSwitch(const Cursor& cur, IfParse& p);
  // A switch whose default stands first: the Jump past its tests leads to
  // the action right after it; false, with `p` unchanged, when not that.
  bool TestDefaultFirst(const Cursor& cur, IfParse& p);
  // Which ends a switch may take besides the nearest target no construct
  // around it shares: also a shared one, or also the range's end.
  enum class EndRule { Own, OrShared, OrRangeEnd };
  int32_t SwitchEnd(const Cursor& cur, const IfParse& p, const std::vector<int32_t>& bodies, int32_t from,
                    EndRule rule);
  void BuildIf(Cursor& cur, IfParse& p);
  void BuildDoEnd(Cursor& cur, IfParse& p);
  // Whether the If leaves the innermost loop for the action past its end.
  bool BreaksLoop(const Cursor& cur, const IfParse& p) const;
  void BuildIfThen(Cursor& cur, IfParse& p);
  void BuildIfElse(Cursor& cur, IfParse& p);
  void BuildWhile(Cursor& cur, IfParse& p);
  void BuildBottomExitLoop(Cursor& cur, IfParse& p);
  void BuildForIn(Cursor& cur, IfParse& p);
  void BuildConditional(Cursor& cur, IfParse& p);
  void BuildAndOr(Cursor& cur, IfParse& p);
  void BuildSwitch(Cursor& cur, IfParse& p);
  ValueStack* IfBodyStack(ValueStack& stack, std::unique_ptr<ValueStack>& own);

  // Loop nests (nests.cpp).
  bool CheckLoopStart(Cursor& cur);
  // The loops that only a Jump back closes, found before decoding.
  void FindJumpLoops();
  // Decodes the loop from `head` to its closing Jump at `end`; `entry`, when
  // not 0, is where a Jump just before the head enters it, skipping the
  // actions from the head on as the first pass's increments.
  void DecodeJumpLoop(Cursor& cur, int32_t head, int32_t end, int32_t entry);
  // A loop tested at its bottom that a Jump enters at `entry`, as a while
  // loop, or as a loop that starts there where more than the test does;
  // false, with nothing decoded, when the layout is not that.
  bool DecodeBottomTestedLoop(Cursor& cur, int32_t head, int32_t entry);
  // Whether a loop closed by the Jump at `end`, which an If leaves, entered
  // at `entry`, reads as a for loop whose increments stand before its test:
  // entered at its test, with only expressions before it.
  bool EnteredAtTest(const Cursor& cur, int32_t head, int32_t end, int32_t entry);
  // Whether the loop at `head`, which the If at k leaves for t, ends with an
  // inner loop that the Jump at t - 1 closes and whose last Jump back to
  // `head` leaves it: while (a) { ...; while (b) { ... } } laid out with
  // the inner loop's exit leading straight to the outer head.
  bool EndsWithInnerLoop(int32_t head, int32_t k, int32_t t) const;
  void EndLoopNest(Long4List& nests, int32_t mine, const Exp* node);
  bool IsForInTest(const Cursor& cur) const;
  // Push null; Equals2; Not; If back to that Push, from `i` on: what drops
  // the rest of an enumeration.
  bool IsEnumerationCleanup(int32_t i) const;
  void ClassifyNestJumps(Long4List& nests);
  // The Jump nodes of a record that are still alive: the shared ones first.
  std::vector<Exp*> JumpsOf(const Long4& r) const;
  static void ClearJumps(Long4& r);

  // Kind for a Jump node from its target and the given targets; -1 for none.
  int32_t JumpKind(const Exp* jump, int32_t continueTarget, int32_t breakTarget) const;
  bool Alive(const void* node) const { return tracked_.count(static_cast<const Exp*>(node)) != 0; }
  void Track(Exp* node) {
    node->Watched = true;
    tracked_.insert(node);
  }

  // Trial decodes (decode_if.cpp).
  struct Trial;
  bool TrialAllowed();
  void TrialDecode(const Cursor& cur, int32_t first, int32_t last, Exp* statements, ValueStack& stack,
                   PtrList* targets);
  // What a trial of first..last over a stack `depth` deep tells without
  // being made, for straight code whose every action moves the stack by a
  // count known before decoding, warns of nothing and reads only registers
  // the file holds: the depth it would end with, and the actions it would
  // step through. Nothing (Depth -1) for any other range.
  struct StraightTrial {
    int32_t Depth;
    int32_t Steps;
  };
  StraightTrial StraightDepth(const Cursor& cur, int32_t first, int32_t last, int32_t depth) const;
  // What StraightDepth knows of each value of its count (see there); kept
  // between calls, as two are made for every if/else.
  struct StraightSlot {
    const Act* Push;
    int32_t Item;
  };
  mutable std::vector<StraightSlot> straightSlots_;
  // By index, for a Push: twice its item count, plus one when an item reads
  // a register (0 for other actions). Noted as the script is first read, so
  // that the passes after it go back to a Push's action object or items only
  // when it reads a register.
  std::vector<int32_t> pushShapes_;
  int32_t PushShape(int32_t k) const { return pushShapes_[static_cast<size_t>(k)]; }
  // Notes the shape of the Push at k and its register reads.
  void NotePush(int32_t k, const PushAct& push);
  void FinishDecode(Exp* result, ValueStack& stack, PtrList& targets);

  // The If indices of the backward Ifs to target index t, in script order.
  struct IfsBack {
    const int32_t* First;
    const int32_t* Last;
    bool empty() const { return First == Last; }
  };
  IfsBack LoopsByTarget(int32_t t) const {
    const Head* h = HeadAt(t);
    if (!h) return IfsBack{nullptr, nullptr};
    return IfsBack{backIfs_.data() + h->IfsFrom, backIfs_.data() + h->IfsTo};
  }
  // What a loop may start at: the target of a backward If or Jump.
  struct Head {
    int32_t At;
    // The backward Ifs to it are backIfs_[IfsFrom .. IfsTo).
    int32_t IfsFrom;
    int32_t IfsTo;
    // The Jump that closes a loop no If closes; 0 for none.
    int32_t JumpLoopEnd;
    // The Jump that closes a loop an If leaves just past it; 0 for none.
    int32_t WhileEnd;
    // While a loop here is decoded: the loops here that end at or after this
    // index are open already; 0 when none is.
    int32_t OpenedUpTo;
  };
  // The head at index i; nil when no backward branch leads there (most
  // actions: the table is kept by head, not by action, for its memory).
  Head* HeadAt(int32_t i) {
    return isHead_[static_cast<size_t>(i)] ? &*std::lower_bound(heads_.begin(), heads_.end(), i, HeadBefore) : nullptr;
  }
  const Head* HeadAt(int32_t i) const { return const_cast<Decoder*>(this)->HeadAt(i); }
  static bool HeadBefore(const Head& h, int32_t i) { return h.At < i; }
  int32_t JumpLoopEnd(int32_t i) const {
    const Head* h = HeadAt(i);
    return h ? h->JumpLoopEnd : 0;
  }
  int32_t OpenedUpTo(int32_t i) const {
    const Head* h = HeadAt(i);
    return h ? h->OpenedUpTo : 0;
  }
  // Registers read where the value they were given may no longer be what
  // printing it again reads (registers.cpp). A store of such a register
  // prints as an assignment to the register's name, and its reads as the
  // name.
  void ScanRegisters();
  // Whether the store at `s` of `value` into register r prints as a name.
  bool StoreNamed(int32_t s, int32_t r, const Exp* value) const;
  bool IsPushOf1(int32_t k) const;
  // Whether item `item` of the Push at k, a read of register r, prints as
  // the name because no one store reaches it along a straight path.
  bool ReadNamed(int32_t k, int32_t item, int32_t r) const;
  // What the scan found of the reads one store reaches along a straight path.
  struct StoreReads {
    int32_t Store;
    // A read prints its value (a switch's case tests print it once, as the
    // subject).
    bool Printed = false;
    // Between the store and its last read: an action that may change what
    // a value reads, and a store of another register.
    bool Changes = false;
    bool Stores = false;
    // The store stands in a function body.
    bool InBody = false;
  };
  std::vector<StoreReads> storeReads_;
  // By register: some read is reached from more than one store, or from a
  // store the path to it does not run straight from.
  std::vector<bool> namedRegs_;
  // (Push index, item) of those reads, and of reads before any store; in
  // script order.
  std::vector<std::pair<int32_t, int32_t>> brokenReads_;
  std::vector<std::pair<int32_t, int32_t>> unstoredReads_;
  // The registers a function body stores that the script reads.
  std::vector<int32_t> bodyStores_;

  // Values read later than they are computed where printing them at the
  // read is another program: they are named where they are computed
  // (values.cpp). By action index, and (Push index, item) for register reads.
  void ScanValues();
  bool ValueNamed(int32_t k) const;
  bool ItemNamed(int32_t k, int32_t item) const;
  std::vector<bool> namedValues_;
  std::vector<std::pair<int32_t, int32_t>> namedItems_;
  // Puts `value`, computed by `at`, under its name: the statement keeping it
  // goes to the current list; the name is read in its place.
  void KeepValue(Cursor& cur, Act* at, Exp* value);

  // Reads the script once: the action codes, the targets of Jumps and Ifs,
  // the loop heads and the backward Ifs, the Pushes' shapes and the register
  // uses; the passes after it read these instead of the action objects,
  // which lie all over the heap.
  void ScanScript();

  ActScript& script_;
  int32_t n_;
  // The hidden duplicates' own room. Most are freed soon (DropDeadDuplicates,
  // trials); kept apart, their freed room goes to later duplicates and the
  // tree's nodes lie in the order they were made, which the printer walks.
  ObjArena duplicates_{ObjArena::kReuseFreedRoom};
  int32_t depth_ = 0;
  bool deep_ = false;
  // While an ifFrameLoaded block is decoded: the index just past it (0 when
  // none is). What a branch past it skips, the text cannot skip.
  int32_t frameBlockEnd_ = 0;
  CloneBudget budget_;
  // By index (0 unused): the action code, and the target index of a Jump or
  // an If (0 for other actions and for none).
  std::vector<uint16_t> codes_;
  std::vector<int32_t> targets_;
  // The loop heads in script order, and by index whether one is there.
  std::vector<Head> heads_;
  std::vector<bool> isHead_;
  // By index, whether a Jump or an If leads there.
  std::vector<bool> isTarget_;
  // The If indices of the backward Ifs, by head and then in script order.
  std::vector<int32_t> backIfs_;
  // The backward branches (If and Jump) by source index, each with the least
  // target of those from it on.
  struct BackFrom {
    int32_t Source;
    int32_t LeastTarget;
  };
  std::vector<BackFrom> backFrom_;
  // By register, what Overwritten found: the next action to touch it (past
  // the script's end for none), whether that one writes it, and the last
  // action before it that branches past it (0 for none).
  struct RegisterFate {
    int32_t NextAccess = 0;
    bool Written = false;
    int32_t LastOver = 0;
  };
  std::vector<RegisterFate> fates_;
  // The register reads of Push items (Item from 1) and the register stores
  // (Item 0), in script order, as the script is first read.
  struct RegisterUse {
    int32_t At;
    int32_t Item;
    uint8_t Register;
  };
  std::vector<RegisterUse> registerUses_;
  // By register, the actions that read or write it, in script order:
  // registerAccesses_[accessFrom_[r] .. accessFrom_[r + 1]), so that
  // Overwritten looks the next access up instead of walking to it.
  std::vector<int32_t> accessFrom_;
  std::vector<int32_t> registerAccesses_;
  void IndexRegisterAccesses();
  // The forward branches (If and Jump) by source index.
  std::vector<int32_t> forwardFrom_;
  // The last run of case tests TestDefaultFirst read: from where, the Jump
  // that ends it, and whether that Jump leads to the action after it.
  struct TestRun {
    int32_t From = 0;
    int32_t Jump = -1;
    bool JumpsToNext = false;
  };
  TestRun testRun_;
  // The script's own statements and where DropDeadDuplicates goes on.
  Exp* root_ = nullptr;
  int32_t droppedUpTo_ = 0;
  StatementSink* sink_;
  // Statements handed to the sink and taken out of the script's own list.
  int32_t letGo_ = 0;
  // A first statement that can never be let go (see Final); nil for none.
  const Exp* stuck_ = nullptr;
  // The list's length at which a first statement that could not go yet is
  // looked at again (0: at the next look).
  int32_t retryAt_ = 0;
  std::vector<const Exp*> finalWalk_;
  // The entries of the tellTarget list matched as their statements were let
  // go, and the tellTargets they left open.
  int32_t tellsMatched_ = 0;
  int32_t openTells_ = 0;
  // Jump and SetTarget nodes that lists point at, and copies of Jumps, that
  // are still alive (few: every other node is freed without a look here).
  std::unordered_set<const Exp*> tracked_;
  int64_t trialWork_ = 0;
  int64_t trialBudget_;
  int32_t trialDepth_ = 0;
  bool flatWarned_ = false;
  bool trialWarned_ = false;
  ExpFreeObserver* savedObserver_;
};

}  // namespace decode

// Decodes `script` into the block node `result`. With a sink, statements
// leave `result` as they settle (see StatementSink); the rest stay in it.
void DecodeActSrc(ActScript* script, Exp* result, StatementSink* sink = nullptr);

}  // namespace quintra
