/*
 * Tests the list containers of the runtime: how ObjList, PtrList, WordList, LongList and Long2List
 * grow, how positions are counted from 1 with Count+1 allowed for appending, and how an ObjList
 * takes ownership of objects by setting their Parent and gives it back on TakeObj. A bad position
 * or capacity throws MyException and logs one critical error. Growth past 5 MB asks the user
 * through the test hooks first.
 */
#include "runtime/lists.h"

#include <functional>
#include <vector>

#include "support/test_support.h"

namespace quintra::test {
namespace {

using Lists = ModelTest;

// Makes a fresh stream with no parent; once added to an ObjList, that list becomes its parent.
SwfStream* Item() { return NewObj<SwfStream>(nullptr); }

// Growth starts at a step of 256: 256, 512, 768, 1024 and 1280 are five growths, then the step
// doubles to 512, so the 1281st add grows to 1792.
TEST_F(Lists, ObjListGrowsInStepsThatDoubleEveryFifthGrowth) {
  auto list = MakeObj<ObjList>(nullptr);
  std::vector<int32_t> capacities;
  for (int i = 0; i < 1281; ++i) {
    int32_t before = list->Capacity;
    list->AddObj(Item());
    if (list->Capacity != before) capacities.push_back(list->Capacity);
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{256, 512, 768, 1024, 1280, 1792}));
  EXPECT_EQ(list->Delta, 512);
  // Clear frees the item storage and sets Capacity back to 0, but leaves the current step as it
  // is.
  list->Clear();
  EXPECT_EQ(list->Count, 0);
  EXPECT_EQ(list->Capacity, 0);
  EXPECT_EQ(list->Items, nullptr);
  EXPECT_EQ(list->Delta, 512);  // Clear keeps a doubled step
}

// Each list type has its own default step, and SetDelta lifts a smaller value to that type's
// floor: 16 for ObjList and 32 for WordList.
TEST_F(Lists, DeltaHasAFloorPerType) {
  auto objs = MakeObj<ObjList>(nullptr);
  auto words = MakeObj<WordList>(nullptr);
  auto pairs = MakeObj<Long2List>(nullptr);
  EXPECT_EQ(words->Delta, 512);
  EXPECT_EQ(pairs->Delta, 128);
  objs->SetDelta(5);
  words->SetDelta(5);
  EXPECT_EQ(objs->Delta, 16);
  EXPECT_EQ(words->Delta, 32);
  // 224 adds are seven growths of 32, more than the five after which an ObjList would double its
  // step.
  for (int i = 0; i < 32 * 7; ++i) words->AddItem(static_cast<uint16_t>(i));
  EXPECT_EQ(words->Delta, 32);  // a WordList never doubles its step
  // Positions are counted from 1, so item 224 holds the value 223 added last.
  EXPECT_EQ(words->GetItem(224), 223);
}

TEST_F(Lists, ObjListOwnsInsertsTakesAndSwaps) {
  auto list = MakeObj<ObjList>(nullptr);
  SwfStream* a = Item();
  SwfStream* b = Item();
  SwfStream* c = Item();
  list->AddObj(a);
  // Inserting at 1 moves a to position 2; the next insert at Count+1, which is 3, appends.
  list->InsertObj(b, 1);
  list->InsertObj(c, 3);  // Count+1 appends
  EXPECT_EQ(list->GetObj(1), b);
  EXPECT_EQ(list->GetObj(3), c);
  EXPECT_EQ(a->Parent, list.get());
  list->SwapObjs(1, 3);
  EXPECT_EQ(list->GetObj(1), c);
  // A null pointer is refused with a warning and is not added, so Count stays at 3.
  list->AddObj(nullptr);
  EXPECT_EQ(ErrorLog.back(), "ObjList.AddObj: invalid pointer. [Warning]");
  EXPECT_EQ(list->Count, 3);

  // After the swap the order is c, a, b; TakeObj removes a without freeing it and clears its
  // Parent, so the caller now owns it.
  BaseObj* taken = list->TakeObj(2);
  EXPECT_EQ(taken, a);
  EXPECT_EQ(taken->Parent, nullptr);
  size_t logged = ErrorLog.size();
  FreeObjRaw(taken, nullptr);
  EXPECT_EQ(ErrorLog.size(), logged);  // nil sender of an unowned object is right

  list->SetObj(2, Item());
  EXPECT_EQ(list->Count, 2);
  // IndexOf returns 0 when the pointer is not in the list.
  EXPECT_EQ(list->IndexOf(nullptr), 0);
  EXPECT_EQ(list->IndexOf(c), 1);
  list->DeleteObj(1);
  EXPECT_EQ(list->IndexOf(c), 0);
}

// Pop removes and returns the last item and Top only reads it; both return nullptr on an empty
// list.
TEST_F(Lists, IndexOfFindsTheFirstOfTwo) {
  auto list = MakeObj<PtrList>(nullptr);
  auto objs = MakeObj<ObjList>(nullptr);
  SwfStream* a = Item();
  objs->AddObj(Item());
  objs->AddObj(a);
  EXPECT_EQ(objs->IndexOf(a), 2);
  list->AddItem(a);
  list->AddItem(a);
  EXPECT_EQ(list->Pop(), a);
  EXPECT_EQ(list->Top(), a);
  EXPECT_EQ(list->Pop(), a);
  EXPECT_EQ(list->Pop(), nullptr);
  EXPECT_EQ(list->Top(), nullptr);
}

// Each message names the list type and the operation. Position 0 is always invalid, and every
// position above Count is invalid except Count+1 for inserts. Either capacity limit would need
// 2^31 bytes of items.
TEST_F(Lists, BadIndicesAreCriticalErrorsNamingListAndOperation) {
  auto objs = MakeObj<ObjList>(nullptr);
  auto ptrs = MakeObj<PtrList>(nullptr);
  auto words = MakeObj<WordList>(nullptr);
  auto longs = MakeObj<LongList>(nullptr);
  auto pairs = MakeObj<Long2List>(nullptr);
  objs->AddObj(Item());
  auto spare = MakeObj<SwfStream>(nullptr);
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {[&] { objs->GetObj(0); }, "ObjList.GetObj: Invalid No"},
      {[&] { objs->GetObj(2); }, "ObjList.GetObj: Invalid No"},
      {[&] { objs->InsertObj(spare.get(), 3); }, "ObjList.InsertObj: Invalid No"},
      {[&] { objs->SwapObjs(1, 2); }, "ObjList.SwapObjs: Invalid No"},
      {[&] { objs->TakeObj(0); }, "ObjList.TakeObj: Invalid No"},
      {[&] { objs->DeleteObj(5); }, "ObjList.DeleteObj: Invalid No"},
      {[&] { ptrs->GetItem(1); }, "PtrList.GetItem: Invalid No"},
      {[&] { ptrs->InsertItem(nullptr, 2); }, "PtrList.InsertItem: Invalid No"},
      {[&] { words->GetItem(1); }, "WordList.GetItem: Invalid No"},
      {[&] { words->DeleteItem(1); }, "WordList.DeleteItem: Invalid No"},
      {[&] { longs->SetItem(1, 5); }, "LongList.SetItem: Invalid No"},
      {[&] { pairs->ReplaceItem({}, 1); }, "Long2List.ReplaceItem: Invalid No"},
      {[&] { pairs->GetItem(1); }, "Long2List.GetItem: Invalid No"},
      {[&] { longs->SetCapacity(0x20000000); }, "LongList: Capacity exceeds maximum"},
      {[&] { words->SetCapacity(0x40000000); }, "WordList: Capacity exceeds maximum"},
  };
  for (const Case& c : cases) {
    // The log is cleared so that each case can be checked for exactly one entry.
    ClearErrorLog();
    try {
      c.call();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const MyException& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      ASSERT_EQ(ErrorLog.size(), 1u);
      EXPECT_EQ(ErrorLog[0], std::string(c.message) + ". [Critical Error]");
    }
  }
}

TEST_F(Lists, InsertItemFailureDoesNotLeakTheObject) {
  // A caller that hands over an object for a bad slot keeps ownership of it.
  auto objs = MakeObj<ObjList>(nullptr);
  auto item = MakeObj<SwfStream>(nullptr);
  // Position 0 is rejected before the list takes the object, so its Parent stays null and item
  // still frees it.
  EXPECT_THROW(objs->InsertObj(item.get(), 0), MyException);
  EXPECT_EQ(item->Parent, nullptr);
}

TEST_F(Lists, ValueListsKeepOrderOnInsertAndDelete) {
  auto longs = MakeObj<LongList>(nullptr);
  // The list starts as 10..50. Inserting 5 at 1 gives 5,10,20,30,40,50; inserting 60 at 7
  // (Count+1) appends it; deleting 3 removes 20.
  for (int i = 1; i <= 5; ++i) longs->AddItem(i * 10);
  longs->InsertItem(5, 1);
  longs->InsertItem(60, 7);
  longs->DeleteItem(3);
  std::vector<int32_t> got;
  for (int i = 1; i <= longs->Count; ++i) got.push_back(longs->GetItem(i));
  EXPECT_EQ(got, (std::vector<int32_t>{5, 10, 30, 40, 50, 60}));

  auto pairs = MakeObj<Long2List>(nullptr);
  pairs->AddItem({1, 2});
  pairs->InsertItem({3, 4}, 1);
  pairs->ReplaceItem({5, 6}, 2);
  EXPECT_EQ(pairs->GetItem(1).First, 3);
  EXPECT_EQ(pairs->GetItem(2).Second, 6);

  auto words = MakeObj<WordList>(nullptr);
  auto copy = MakeObj<WordList>(nullptr);
  words->AddItem(7);
  words->AddItem(65535);
  copy->AddItem(1);
  // Assign replaces the target's contents, so the 1 added before is gone.
  copy->Assign(*words);
  ASSERT_EQ(copy->Count, 2);
  EXPECT_EQ(copy->GetItem(2), 65535);

  // A capacity below Count cuts Count down to it, and a capacity of 0 frees the storage.
  longs->SetCapacity(2);
  EXPECT_EQ(longs->Count, 2);
  longs->SetCapacity(0);
  EXPECT_EQ(longs->Items, nullptr);
  EXPECT_EQ(longs->Count, 0);
}

TEST_F(Lists, GrowthPastFiveMegabytesAsksEveryTime) {
  // 1,310,720 four-byte references fill 5 MB exactly; the growth beyond asks.
  auto list = MakeObj<PtrList>(nullptr);
  // 1,310,720 × 4 bytes = 5,242,880 bytes, which is exactly 5 MB, so no question is asked yet.
  list->SetCapacity(1310720);
  EXPECT_EQ(hooks.CountCalls("Ask"), 0);
  list->SetCapacity(1310721);
  list->SetCapacity(1310722);
  EXPECT_EQ(hooks.CountCalls("Ask: More than 5 MB memory will be allocated."), 2);
  // The next question is answered No, so the growth throws and Capacity keeps its last value.
  hooks.ScriptedAnswers.push_back(Answer::No);
  EXPECT_THROW(list->SetCapacity(1400000), MyException);
  EXPECT_EQ(list->Capacity, 1310722);
}

}  // namespace
}  // namespace quintra::test
