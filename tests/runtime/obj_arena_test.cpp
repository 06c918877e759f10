#include "runtime/obj_arena.h"

#include <vector>

#include "runtime/baseobj.h"
#include "runtime/lists.h"
#include "runtime/switch_scope.h"
#include "support/test_support.h"

namespace quintra::test {
namespace {

// Too large for an arena block: made by the general heap even in an arena.
class Bulky : public BaseObj {
 public:
  char Room[ObjArena::kMaxObject + 1] = {};
};

using ObjArenas = ModelTest;

TEST_F(ObjArenas, ObjectsOutliveTheirArenaAndGiveTheirBlocksBack) {
  const int64_t blocks = ObjArena::BlocksInUse();
  ObjPtr<ObjList> keeper = MakeObj<ObjList>(nullptr);
  {
    ObjArena arena;
    SwitchScope use(CurrentObjArena, &arena);
    // Enough for several blocks; every other stream stays in the keeper.
    for (int i = 0; i < 5000; ++i) {
      ObjPtr<SwfStream> s = MakeObj<SwfStream>(nullptr);
      s->WriteByte(static_cast<uint8_t>(i));
      if (i % 2 == 0) keeper->AddObj(std::move(s));
    }
    EXPECT_GT(ObjArena::BlocksInUse(), blocks + 2);
  }
  EXPECT_EQ(CurrentObjArena, nullptr);
  // The arena has ended; its objects are whole and freed as any other.
  ASSERT_EQ(keeper->Count, 2500);
  for (int i = 1; i <= keeper->Count; ++i)
    EXPECT_EQ(keeper->Get<SwfStream>(i)->Data[0], static_cast<uint8_t>(2 * (i - 1))) << i;
  keeper->Clear();
  EXPECT_EQ(ObjArena::BlocksInUse(), blocks);
}

TEST_F(ObjArenas, BlocksWithLiveObjectsStayUntilTheLastGoes) {
  const int64_t blocks = ObjArena::BlocksInUse();
  ObjArena arena;
  SwitchScope use(CurrentObjArena, &arena);
  std::vector<ObjPtr<SwfStream>> made;
  std::vector<size_t> opening;  // index of the first object of each block
  while (ObjArena::BlocksInUse() < blocks + 3) {
    const int64_t before = ObjArena::BlocksInUse();
    made.push_back(MakeObj<SwfStream>(nullptr));
    if (ObjArena::BlocksInUse() > before) opening.push_back(made.size() - 1);
  }
  ASSERT_EQ(opening.size(), 3u);
  // The first block is full and closed: it goes when its last object goes,
  // not before.
  const size_t last = opening[1] - 1;
  for (size_t i = 0; i < last; ++i) made[i].reset();
  EXPECT_EQ(ObjArena::BlocksInUse(), blocks + 3);
  made[last].reset();
  EXPECT_EQ(ObjArena::BlocksInUse(), blocks + 2);
  // The open block stays with its arena even when empty.
  made.clear();
  EXPECT_EQ(ObjArena::BlocksInUse(), blocks + 1);
}

TEST_F(ObjArenas, LargeObjectsComeFromTheHeap) {
  const int64_t blocks = ObjArena::BlocksInUse();
  ObjArena arena;
  SwitchScope use(CurrentObjArena, &arena);
  ObjPtr<Bulky> big = MakeObj<Bulky>(nullptr);
  EXPECT_EQ(ObjArena::BlocksInUse(), blocks);
  ObjPtr<SwfStream> small = MakeObj<SwfStream>(nullptr);
  EXPECT_EQ(ObjArena::BlocksInUse(), blocks + 1);
}


// Small item blocks come from the arena as well; a list that grows past what
// an arena hands out moves its items to the heap and back without losing any.
TEST_F(ObjArenas, ListItemsMoveBetweenArenaAndHeapWhole) {
  const int64_t blocks = ObjArena::BlocksInUse();
  ObjPtr<LongList> list;
  {
    ObjArena arena;
    SwitchScope use(CurrentObjArena, &arena);
    list = MakeObj<LongList>(nullptr);
    list->SetDelta(16);
    constexpr int32_t kMany = static_cast<int32_t>(3 * ObjArena::kMaxObject / sizeof(int32_t));
    for (int32_t i = 0; i < kMany; ++i) list->AddItem(i * 7);
    list->SetCapacity(20);  // back into the arena
    ASSERT_EQ(list->Count, 20);
    for (int32_t i = 1; i <= 20; ++i) EXPECT_EQ(list->GetItem(i), (i - 1) * 7) << i;
  }
  // Outside any arena: to the heap again.
  list->SetCapacity(40);
  for (int32_t i = 21; i <= 40; ++i) list->AddItem(-i);
  EXPECT_EQ(list->GetItem(20), 133);
  EXPECT_EQ(list->GetItem(40), -40);
  EXPECT_GT(ObjArena::BlocksInUse(), blocks);  // the list object itself
  list.reset();
  EXPECT_EQ(ObjArena::BlocksInUse(), blocks);
}


// A decode's arena takes freed room again, of the size it was asked for,
// before it cuts new room; its blocks stay until it ends, and what outlives
// it is freed as from any arena.
TEST_F(ObjArenas, AReusingArenaHandsFreedRoomOutAgain) {
  const int64_t blocks = ObjArena::BlocksInUse();
  ObjPtr<ObjList> keeper = MakeObj<ObjList>(nullptr);
  {
    ObjArena arena(ObjArena::kReuseFreedRoom);
    SwitchScope use(CurrentObjArena, &arena);
    ObjList* first = NewObj<ObjList>(nullptr);
    LongList* items = NewObj<LongList>(nullptr);
    for (int32_t i = 0; i < 3; ++i) items->AddItem(i);
    const void* room = first;
    const void* itemRoom = items->Items;
    // Last freed, first taken: the list object goes before the other one.
    FreeExactObj(items);
    FreeExactObj(first);
    ObjList* again = NewObj<ObjList>(nullptr);
    LongList* other = NewObj<LongList>(nullptr);
    other->AddItem(9);
    const bool reused = static_cast<const void*>(again) == room && static_cast<const void*>(other->Items) == itemRoom;
#ifdef QUINTRA_ARENA_CHECKED
    EXPECT_FALSE(reused);  // freed room stays poisoned for the sanitizer
#else
    EXPECT_TRUE(reused);
#endif
    EXPECT_EQ(other->GetItem(1), 9);
    FreeExactObj(again);
    keeper->AddObj(other);
    // Enough for several blocks, every other one kept.
    for (int i = 0; i < 5000; ++i) {
      ObjPtr<SwfStream> s = MakeObj<SwfStream>(nullptr);
      s->WriteByte(static_cast<uint8_t>(i));
      if (i % 2 == 0) keeper->AddObj(std::move(s));
    }
    EXPECT_GT(ObjArena::BlocksInUse(), blocks + 2);
  }
  ASSERT_EQ(keeper->Count, 2501);
  EXPECT_EQ(keeper->Get<SwfStream>(2501)->Data[0], static_cast<uint8_t>(4998 % 256));
  keeper->Clear();
  EXPECT_EQ(ObjArena::BlocksInUse(), blocks);
}

}  // namespace
}  // namespace quintra::test
