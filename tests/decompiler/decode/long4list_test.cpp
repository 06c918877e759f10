// The list of 24-byte nest records and the jump lists its records own.
#include "decompiler/decode/nest_list.h"

#include "support/test_support.h"

namespace quintra::test {
namespace {

using Long4Lists = ModelTest;

// On an empty list every index is out of range, so deleting at 1, inserting at 2, replacing at 1
// and reading at 0 each throw. The capacity 44739243 is refused with a logged critical error, and
// a Delta of 3 ends up as 16.
TEST_F(Long4Lists, CapacityLimitsAndErrors) {
  auto list = MakeObj<Long4List>(nullptr);
  EXPECT_EQ(list->ObjID, kLong4List);
  EXPECT_EQ(list->Delta, 32);
  EXPECT_THROW(list->SetCapacity(44739243), MyException);
  EXPECT_EQ(ErrorLog.back(), "Long4List: Capacity exceeds maximum. [Critical Error]");
  EXPECT_THROW(list->DeleteItem(1), MyException);
  EXPECT_THROW(list->InsertItem(Long4{}, 2), MyException);
  EXPECT_THROW(list->ReplaceItem(Long4{}, 1), MyException);
  EXPECT_THROW(list->GetItem(0), MyException);
  list->SetDelta(3);
  EXPECT_EQ(list->Delta, 16);
}

TEST_F(Long4Lists, CloneSharesTheNodesInListsOfItsOwn) {
  auto list = MakeObj<Long4List>(nullptr);
  int n1 = 0, n2 = 0;
  void* j1 = &n1;
  void* j2 = &n2;
  for (int k = 0; k < 2; ++k) {
    // The second field is End, so record k = 1 carries End 11. Each record gets its own jump list
    // from NewJumpList.
    Long4 r{k, 10 + k, -1, 20 + k, nullptr, -1, list->NewJumpList()};
    list->AddItem(r);
  }
  // Items are numbered from 1, so index 2 is the second record added (k = 1), and both jump
  // pointers go into its list.
  list->GetItem(2).Jumps->AddItem(j1);
  list->GetItem(2).Jumps->AddItem(j2);
  ObjPtr<Long4List> copy(Long4List::Clone(list.get()));
  ASSERT_EQ(copy->Count, 2);
  Long4 last = copy->GetItem(2);
  EXPECT_EQ(last.End, 11);
  EXPECT_NE(last.Jumps, list->GetItem(2).Jumps);
  ASSERT_EQ(last.Jumps->Count, 2);
  EXPECT_EQ(last.Jumps->GetItem(1), j1);
  EXPECT_EQ(last.Jumps->GetItem(2), j2);
  EXPECT_EQ(Long4List::Clone(nullptr), nullptr);
  // Records leaving the list take their jump lists with them.
  copy->SetCapacity(1);
  EXPECT_EQ(copy->Count, 1);
  Long4List::FreeItems(list.get());
  EXPECT_EQ(list->GetItem(1).Jumps, nullptr);
}

}  // namespace
}  // namespace quintra::test
