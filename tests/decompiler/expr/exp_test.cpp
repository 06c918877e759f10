// The tree node: stack-like use, filling with dummies, the 255 question, deep
// copies, the decoder's shared copies and the two equalities, sub-nodes held
// inside the node and beyond, what freeing tells, and deep chains that must
// not recurse.
#include "decompiler/expr/exp.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "actions/action_test_util.h"
#include "decompiler/exp_dump.h"
#include "runtime/obj_arena.h"
#include "runtime/switch_scope.h"

namespace quintra::test {
namespace {

class ExpTest : public ActionTest {
 protected:
  // Push "x"; GetVariable; Push "x"; GetVariable; Push 5 (int); Push "5"; End.
  void SetUp() override {
    ActionTest::SetUp();
    Code c;
    c.Push(PStr("x")).Op(kActGetVariable).Push(PStr("x")).Op(kActGetVariable);
    c.Push(PInt(5)).Push(PStr("5")).End();
    script = Read(c.b, false);
  }
  void TearDown() override {
    script.reset();
    ActionTest::TearDown();
  }
  Act* A(int32_t i) { return script->GetAct(i); }
  // Log lines carry the tidied message.
  int Logged(const std::string& message) const { return CountLog(TidyMessage(message)); }
  ObjPtr<ActScript> script;
};

TEST_F(ExpTest, NewNodeHasTheUnsetValues) {
  ExpPtr e(Exp::New());
  EXPECT_EQ(e->ObjID, kExp);
  EXPECT_EQ(e->Act, nullptr);
  EXPECT_EQ(e->Kind, -1);
  EXPECT_EQ(e->Aux, -1);
  EXPECT_EQ(e->Mark, 0xFFFF);
  EXPECT_EQ(e->Delta, 16);
}

TEST_F(ExpTest, PopFromEmptyGivesOneDummyAndOneWarning) {
  ExpPtr stack(Exp::New());
  ExpPtr d(stack->Pop());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Act, nullptr);
  EXPECT_EQ(d->SubCount(), 0);
  EXPECT_EQ(d->Parent, nullptr);
  EXPECT_EQ(stack->SubCount(), 0);
  EXPECT_EQ(Logged("Exp.Push:creating dummy expression"), 1);
  EXPECT_EQ(stack->Top(), nullptr);
}

TEST_F(ExpTest, PushAndPopKeepOwnership) {
  ExpPtr stack(Exp::New());
  Exp* a = Exp::New(A(1));
  stack->Push(a);
  EXPECT_EQ(a->Parent, stack.get());
  EXPECT_EQ(stack->Top(), a);
  ExpPtr back(stack->Pop());
  EXPECT_EQ(back.get(), a);
  EXPECT_EQ(a->Parent, nullptr);
  stack->Push(nullptr);
  EXPECT_EQ(Logged("Exp.Push:creating dummy expression"), 1);
  EXPECT_EQ(stack->SubCount(), 1);
}

TEST_F(ExpTest, MakeSubFillsTheGapAndReplacesTheNodeThere) {
  ExpPtr e(Exp::New());
  for (int k = 0; k < 4; ++k) e->Push(Exp::New(A(1)));
  Exp* x = Exp::New(A(2));
  e->MakeSub(6, x);
  EXPECT_EQ(Logged("Exp.Push:creating dummy expression"), 2);
  ASSERT_EQ(e->SubCount(), 6);
  EXPECT_EQ(e->Sub(6), x);
  EXPECT_EQ(e->Sub(5)->Act, nullptr);
  EXPECT_EQ(x->Parent, e.get());
  Exp* y = Exp::New(A(3));
  e->MakeSub(1, y);
  EXPECT_EQ(e->Sub(1), y);
  EXPECT_EQ(e->SubCount(), 6);
}

TEST_F(ExpTest, TakeSubFillsAndLeavesTheNodeInPlace) {
  ExpPtr regs(Exp::New());
  Exp* r = regs->TakeSub(3);
  EXPECT_EQ(Logged("Exp.Push:creating dummy expression"), 3);
  EXPECT_EQ(regs->SubCount(), 3);
  EXPECT_EQ(regs->Sub(3), r);
  EXPECT_EQ(r->Parent, regs.get());
}

TEST_F(ExpTest, GrowingPast255AsksBeforeAnythingChanges) {
  for (const char* op : {"MakeSub", "TakeSub"}) {
    SCOPED_TRACE(op);
    ClearErrorLog();
    ExpPtr e(Exp::New());
    e->Push(Exp::New());
    hooks.ScriptedAnswers = {Answer::No};
    if (std::string(op) == "MakeSub")
      EXPECT_THROW(e->MakeSub(256, Exp::New()), MyException);
    else
      EXPECT_THROW(e->TakeSub(256), MyException);
    EXPECT_EQ(e->SubCount(), 1);
    EXPECT_EQ(Logged(std::string("Exp.") + op + ":invalid no, >255"), 1);
    hooks.ScriptedAnswers = {Answer::Yes};
    if (std::string(op) == "MakeSub")
      e->MakeSub(256, Exp::New());
    else
      e->TakeSub(256);
    EXPECT_EQ(e->SubCount(), 256);
  }
}

TEST_F(ExpTest, OutsideSubIsTheListError) {
  ExpPtr e(Exp::New());
  EXPECT_THROW(e->Sub(1), MyException);
}

TEST_F(ExpTest, CloneIsDeepAndEqualIgnoringTheMark) {
  ExpPtr add(Exp::New(A(2), 7));
  add->Aux = 3;
  add->Push(Exp::New(A(5), 1));
  add->Push(Exp::New(A(6), 1));
  add->Sub(2)->Push(Exp::New());
  ExpPtr copy(Exp::Clone(add.get()));
  copy->Mark = kMarkDuplicate;
  EXPECT_EQ(DumpExp(copy.get()), "GetVariable k7 aux3 m910\n  Push 5\n  Push \"5\"\n    dummy\n");
  EXPECT_TRUE(Exp::Equals(copy.get(), add.get()));
  EXPECT_NE(copy->Sub(1), add->Sub(1));
  EXPECT_EQ(copy->Sub(1)->Parent, copy.get());
  EXPECT_EQ(copy->Parent, nullptr);
  EXPECT_EQ(Exp::Clone(nullptr), nullptr);
  copy->Sub(2)->Sub(1)->Aux = 1;
  EXPECT_FALSE(Exp::Equals(copy.get(), add.get()));
}

// The decoder's copies: a settled tree is copied by its top node, which
// holds the original's sub-nodes; either may be freed first (the fixture's
// counters see every node freed once), and the budget pays for the whole
// tree.
TEST_F(ExpTest, BudgetedCopySharesTheSubNodesThatNeverChange) {
  for (const bool originalFirst : {true, false}) {
    SCOPED_TRACE(originalFirst ? "original freed first" : "copy freed first");
    ExpPtr add(Exp::New(A(2)));
    add->Push(Exp::New(A(5), 1));
    add->Push(Exp::New(A(4)));
    add->Sub(2)->Push(Exp::New(A(6), 1));
    int64_t budget = 10;
    ExpPtr copy(Exp::Clone(add.get(), budget));
    EXPECT_EQ(budget, 6);
    EXPECT_NE(copy.get(), add.get());
    EXPECT_EQ(copy->Sub(1), add->Sub(1));
    EXPECT_EQ(copy->Sub(2), add->Sub(2));
    EXPECT_TRUE(Exp::Equals(copy.get(), add.get()));
    // The count is kept, and a value made of this one is counted from it.
    EXPECT_EQ(add->Nodes, 4);
    ExpPtr outer(Exp::New(A(2)));
    outer->Push(Exp::Clone(add.get()));
    outer->Sub(1)->Nodes = add->Nodes;
    EXPECT_EQ(Exp::CountNodes(outer.get(), INT64_MAX), 5);
    EXPECT_EQ(Exp::CountNodes(outer.get(), 3), 3);
    const std::string dump = DumpExp(add.get());
    (originalFirst ? add : copy).reset();
    const Exp* left = originalFirst ? copy.get() : add.get();
    EXPECT_EQ(DumpExp(left), dump);
    EXPECT_EQ(left->Sub(1)->Shares, 0);
    EXPECT_TRUE(left->Sub(1)->Parent == nullptr || left->Sub(1)->Parent == left);
  }
  // Nodes changed after a value holds them are copied: a watched node, a
  // Jump, and the statements of a block copied as the top. A block or a
  // marked copy below the top is shared.
  struct Case {
    const char* Name;
    bool Shared;
  };
  ObjPtr<JumpAct> jump = MakeObj<JumpAct>(nullptr);
  for (const Case& c : {Case{"block below", true}, Case{"marked copy below", true}, Case{"watched", false},
                        Case{"jump", false}, Case{"block top", false}}) {
    SCOPED_TRACE(c.Name);
    const std::string name = c.Name;
    ExpPtr call(name == "block top" ? Exp::New() : Exp::New(A(2)));
    call->Push(Exp::New(name == "jump" ? jump.get() : A(1)));
    Exp* sub = call->Sub(1);
    if (name == "block below") sub->Push(Exp::New());
    if (name == "marked copy below") sub->Mark = kMarkDuplicate;
    if (name == "watched") sub->Watched = true;
    int64_t budget = 10;
    ExpPtr copy(Exp::Clone(call.get(), budget));
    EXPECT_EQ(budget, 10 - Exp::CountNodes(call.get(), 100));
    EXPECT_EQ(copy->Sub(1) == sub, c.Shared);
    EXPECT_EQ(sub->Shares, c.Shared ? 1 : 0);
    EXPECT_TRUE(Exp::Equals(copy.get(), call.get()));
  }
  int64_t small = 1;
  ExpPtr two(Exp::New(A(2)));
  two->Push(Exp::New(A(1)));
  EXPECT_EQ(Exp::Clone(two.get(), small), nullptr);
  EXPECT_EQ(small, 1);
}

// A count taken of a value whose sub-nodes are leaves or counted trees (the
// values a decode copies) sums them; the count is kept only when every node
// was reached and none below the top changes, and it tells of a marked node
// anywhere below.
TEST_F(ExpTest, CountOfAValueOverLeavesAndCountedTrees) {
  struct Case {
    const char* Name;
    int64_t StopAt, Count;
    int Kept;  // the top's kept count, 0 for none
    bool MarkBelow;
  };
  for (const Case& c : {Case{"leaves", 100, 4, 4, false}, Case{"marked leaf", 100, 4, 4, true},
                        Case{"watched leaf", 100, 4, 0, false}, Case{"counted tree", 100, 7, 7, false},
                        Case{"counted tree marked below", 100, 7, 7, true}, Case{"tree not counted", 100, 5, 5, false},
                        Case{"stopped", 2, 2, 0, false}, Case{"stopped at the last", 4, 4, 4, false},
                        Case{"stopped in a counted tree", 5, 5, 0, false}}) {
    SCOPED_TRACE(c.Name);
    const std::string name = c.Name;
    ExpPtr top(Exp::New(A(2)));
    top->Push(Exp::New(A(1)));
    top->Push(Exp::New(A(3)));
    top->Push(Exp::New(A(4)));
    if (name == "marked leaf") top->Sub(2)->Mark = kMarkDuplicate;
    if (name == "watched leaf") top->Sub(3)->Watched = true;
    if (name.starts_with("counted tree") || name == "stopped in a counted tree") {
      Exp* tree = top->Sub(2);
      tree->Push(Exp::New(A(5)));
      tree->Push(Exp::New(A(6)));
      tree->Sub(1)->Push(Exp::New(A(1)));
      if (name == "counted tree marked below") tree->Sub(1)->Sub(1)->Mark = kMarkDuplicate;
      EXPECT_EQ(Exp::CountNodes(tree, INT64_MAX), 4);
      EXPECT_EQ(tree->Nodes, 4);
    }
    if (name == "tree not counted") top->Sub(1)->Push(Exp::New(A(5)));
    EXPECT_EQ(Exp::CountNodes(top.get(), c.StopAt), c.Count);
    EXPECT_EQ(top->Nodes, c.Kept);
    if (c.Kept) {
      EXPECT_EQ(top->MarkBelow, c.MarkBelow);
    }
    // Counted again from the kept count, as the top of a larger value.
    ExpPtr outer(Exp::New(A(2)));
    outer->Push(top.release());
    EXPECT_EQ(Exp::CountNodes(outer.get(), INT64_MAX), 1 + (c.Kept ? c.Kept : Exp::CountNodes(outer->Sub(1), INT64_MAX)));
  }
}

struct EqualityCase {
  const char* Name;
  int A1, A2;  // actions of the two roots (1-based)
  int Sub1, Sub2;  // action of their single sub-node, 0 for none
  bool Equal, Same;
};

class ExpEquality : public ExpTest, public ::testing::WithParamInterface<EqualityCase> {};

TEST_P(ExpEquality, EqualsAndSameValue) {
  const EqualityCase& c = GetParam();
  ExpPtr a(Exp::New(A(c.A1)));
  ExpPtr b(Exp::New(A(c.A2)));
  if (c.A1 == 5 || c.A1 == 6) a->Kind = 1;
  if (c.A2 == 5 || c.A2 == 6) b->Kind = 1;
  if (c.Sub1) a->Push(Exp::New(A(c.Sub1), 1));
  if (c.Sub2) b->Push(Exp::New(A(c.Sub2), 1));
  EXPECT_EQ(Exp::Equals(a.get(), b.get()), c.Equal);
  EXPECT_EQ(Exp::SameValue(a.get(), b.get()), c.Same);
  EXPECT_EQ(ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpEquality,
    ::testing::Values(
        // Two reads of x from different actions: equal only by value.
        EqualityCase{"GetVariablesOfOneName", 2, 4, 1, 3, false, true},
        EqualityCase{"SameNodes", 2, 2, 1, 1, true, true},
        // The integer 5 and the string "5" read the same.
        EqualityCase{"NumberAndStringOfOneText", 5, 6, 0, 0, false, true},
        EqualityCase{"DifferentNames", 2, 4, 1, 5, false, false},
        EqualityCase{"DifferentShapes", 2, 4, 1, 0, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ExpTest, SameValueOfBlocksAndDummies) {
  ExpPtr a(Exp::New());
  ExpPtr b(Exp::New());
  EXPECT_TRUE(Exp::SameValue(a.get(), b.get()));
  b->Kind = 3;
  EXPECT_FALSE(Exp::SameValue(a.get(), b.get()));
  EXPECT_FALSE(Exp::SameValue(a.get(), nullptr));
  EXPECT_TRUE(Exp::Equals(nullptr, nullptr));
}

// A node keeps its first sub-nodes inside itself; growing past them moves
// them to a block, and a node emptied takes them inside itself again. The
// sub-nodes keep their order each way, in the heap as in a decode's arena.
TEST_F(ExpTest, SubNodesKeepTheirOrderAsANodeGrowsAndEmpties) {
  for (const bool inArena : {false, true}) {
    SCOPED_TRACE(inArena ? "decode's arena" : "heap");
    auto arena = inArena ? std::make_unique<ObjArena>(ObjArena::kReuseFreedRoom) : nullptr;
    SwitchScope use(CurrentObjArena, arena.get());
    for (const int32_t n : {1, 2, 3, 5, 40}) {
      SCOPED_TRACE(n);
      ExpPtr e(Exp::New(A(2)));
      std::vector<Exp*> subs;
      auto fill = [&](int32_t count) {
        subs.clear();
        for (int32_t k = 0; k < count; ++k) {
          subs.push_back(Exp::New(A(1 + k % 6)));
          e->Push(subs.back());
        }
        ASSERT_EQ(e->SubCount(), count);
        for (int32_t k = 1; k <= count; ++k) EXPECT_EQ(e->Sub(k), subs[static_cast<size_t>(k - 1)]) << k;
      };
      fill(n);
      ExpPtr last(e->Pop());
      EXPECT_EQ(last.get(), subs.back());
      if (n > 1) {
        EXPECT_EQ(e->Top(), subs[static_cast<size_t>(n - 2)]);
      }
      ExpPtr copy(Exp::Clone(e.get()));
      EXPECT_TRUE(Exp::Equals(copy.get(), e.get()));
      e->Clear();
      EXPECT_EQ(e->SubCount(), 0);
      fill(n + 1);
    }
  }
}

// Freeing a tree tells the free observer of its watched nodes and of no
// others, however a node holds its sub-nodes and wherever it was made.
TEST_F(ExpTest, FreeingATreeTellsOfItsWatchedNodesOnly) {
  struct Told : ExpFreeObserver {
    std::vector<const Exp*> Nodes;
    void Freed(const Exp* node) override { Nodes.push_back(node); }
  } told;
  SwitchScope listening(Exp::FreeObserver, static_cast<ExpFreeObserver*>(&told));
  for (const bool inArena : {false, true}) {
    SCOPED_TRACE(inArena ? "decode's arena" : "heap");
    auto arena = inArena ? std::make_unique<ObjArena>(ObjArena::kReuseFreedRoom) : nullptr;
    SwitchScope use(CurrentObjArena, arena.get());
    told.Nodes.clear();
    ExpPtr root(Exp::New(A(2)));
    std::vector<const Exp*> watched;
    auto add = [&](Exp* to, bool watch) {
      Exp* node = Exp::New(A(1));
      node->Watched = watch;
      if (watch) watched.push_back(node);
      to->Push(node);
      return node;
    };
    Exp* wide = add(root.get(), true);  // more sub-nodes than it holds inside
    for (int k = 0; k < 4; ++k) add(wide, k % 2 == 0);
    Exp* narrow = add(root.get(), false);
    add(add(narrow, true), false);
    add(narrow, false);
    root.reset();
    std::sort(watched.begin(), watched.end());
    std::sort(told.Nodes.begin(), told.Nodes.end());
    EXPECT_EQ(told.Nodes, watched);
  }
}

// A flat script can build an expression chain as long as itself; copying,
// comparing and freeing it must not recurse per level.
TEST_F(ExpTest, DeepChainsAreCopiedComparedAndFreedWithoutRecursion) {
  ExpPtr root(Exp::New(A(2)));
  Exp* at = root.get();
  for (int k = 0; k < 300000; ++k) {
    Exp* next = Exp::New(A(2));
    at->Push(next);
    at = next;
  }
  ExpPtr copy(Exp::Clone(root.get()));
  EXPECT_TRUE(Exp::Equals(root.get(), copy.get()));
  EXPECT_TRUE(Exp::SameValue(root.get(), copy.get()));
  at->Push(Exp::New());
  EXPECT_FALSE(Exp::Equals(root.get(), copy.get()));
}

}  // namespace
}  // namespace quintra::test
