#include "runtime/obj_arena.h"

#include <cstdlib>
#include <new>

namespace quintra {

thread_local constinit ObjArena* CurrentObjArena = nullptr;

namespace {

// Blocks are aligned to their size, so the block of any object is found from
// the object's address alone.
constexpr size_t kBlockSize = 64 * 1024;

struct BlockHead {
  int64_t Live;  // objects handed out and not yet freed
  bool Open;     // an arena still hands out room from the block
};
constexpr size_t kHeadRoom = (sizeof(BlockHead) + ObjArena::kAlign - 1) & ~(ObjArena::kAlign - 1);
static_assert(kHeadRoom + ObjArena::kMaxObject <= kBlockSize);

int64_t blocksInUse = 0;

BlockHead* HeadOf(void* room) {
  return reinterpret_cast<BlockHead*>(reinterpret_cast<uintptr_t>(room) & ~(uintptr_t{kBlockSize} - 1));
}

void FreeBlock(BlockHead* head) noexcept {
  std::free(head);
  --blocksInUse;
}

}  // namespace

int64_t ObjArena::BlocksInUse() { return blocksInUse; }

void ObjArena::OpenBlock() {
  CloseBlock();
  void* block = std::aligned_alloc(kBlockSize, kBlockSize);
  if (!block) throw std::bad_alloc();
  ++blocksInUse;
  auto* head = ::new (block) BlockHead{0, true};
  live_ = &head->Live;
  next_ = static_cast<char*>(block) + kHeadRoom;
  end_ = static_cast<char*>(block) + kBlockSize;
}

void ObjArena::CloseBlock() noexcept {
  if (!live_) return;
  BlockHead* head = HeadOf(live_);
  head->Open = false;
  if (head->Live == 0) FreeBlock(head);
  live_ = nullptr;
  next_ = end_ = nullptr;
}

void ObjArena::Release(void* room) noexcept {
  BlockHead* head = HeadOf(room);
  if (--head->Live == 0 && !head->Open) FreeBlock(head);
}

}  // namespace quintra
