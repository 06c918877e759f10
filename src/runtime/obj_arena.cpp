#include "runtime/obj_arena.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

#ifdef QUINTRA_ARENA_CHECKED
#include <sanitizer/asan_interface.h>
#define QUINTRA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QUINTRA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QUINTRA_POISON(p, n) ((void)(p), (void)(n))
#define QUINTRA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace quintra {

ObjArena* CurrentObjArena = nullptr;

struct arena_internal::Slab {
  char* Mem;
  int32_t Handed = 0;  // blocks cut so far; a slab hands each out once
  int32_t InUse = 0;   // blocks handed out and not yet given back
};

namespace {

using namespace arena_internal;

#ifdef QUINTRA_ARENA_CHECKED
// Under AddressSanitizer every block is an allocation of its own: large
// aligned slabs upset the leak checker's scan at exit.
constexpr int32_t kSlabBlocks = 1;
#else
constexpr int32_t kSlabBlocks = 32;
#endif

// A slab (2 MB) is aligned to its size, so that the system can map it as
// one huge page.
constexpr size_t kSlabAlign = kBlockSize * kSlabBlocks;

constexpr size_t kSizeClasses = ObjArena::kMaxObject / ObjArena::kAlign + 1;
constexpr size_t kHeadRoom = (sizeof(BlockHead) + ObjArena::kAlign - 1) & ~(ObjArena::kAlign - 1);
static_assert(kHeadRoom + ObjArena::kAlign + ObjArena::kMaxObject <= kBlockSize);

int64_t blocksInUse = 0;
Slab* cutting = nullptr;  // the slab the next block is cut from
// Slabs given back whole, kept for the next ones: an operation that takes a
// few megabytes of blocks and gives them back (a decompile) would otherwise
// have fresh pages mapped, faulted in and unmapped again each time.
constexpr int32_t kSparesKept = 8;
Slab* spares[kSparesKept] = {};
int32_t spareCount = 0;

void* TakeBlock(Slab*& from) {
  if (!cutting || cutting->Handed == kSlabBlocks) {
    if (spareCount > 0) {
      cutting = spares[--spareCount];
    } else {
      auto slab = std::make_unique<Slab>();
      slab->Mem = static_cast<char*>(std::aligned_alloc(kSlabAlign, kBlockSize * kSlabBlocks));
      if (!slab->Mem) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE) && !defined(QUINTRA_ARENA_CHECKED)
      // One fault maps a whole slab where the system allows it, instead of
      // one fault per page: a big movie's load spent a third of its time in
      // the kernel mapping the pages of its objects.
      madvise(slab->Mem, kBlockSize * kSlabBlocks, MADV_HUGEPAGE);
#endif
      cutting = slab.release();
    }
    // The slab that was full stays with the blocks still in use.
  }
  from = cutting;
  ++cutting->InUse;
  ++blocksInUse;
  return cutting->Mem + kBlockSize * static_cast<size_t>(cutting->Handed++);
}

void FreeBlock(BlockHead* head) noexcept {
  Slab* slab = head->From;
  --blocksInUse;
  QUINTRA_UNPOISON(head, kBlockSize);
  if (--slab->InUse > 0) return;
  // A slab still being cut is kept for its remaining blocks.
  if (slab == cutting && slab->Handed < kSlabBlocks) return;
  if (slab == cutting) cutting = nullptr;
  slab->Handed = 0;
  if (spareCount < kSparesKept) {
    spares[spareCount++] = slab;
    return;
  }
  std::free(slab->Mem);
  delete slab;
}

}  // namespace

int64_t ObjArena::BlocksInUse() { return blocksInUse; }

void ObjArena::GiveBackKept() noexcept {
  auto giveBack = [](Slab*& slab) {
    std::free(slab->Mem);
    delete slab;
    slab = nullptr;
  };
  while (spareCount > 0) giveBack(spares[--spareCount]);
  if (cutting && cutting->InUse == 0) giveBack(cutting);
}

ObjArena::ObjArena(Reuse) {
  // Under AddressSanitizer freed room stays poisoned instead, so that a use
  // after free is caught.
#ifndef QUINTRA_ARENA_CHECKED
  freed_ = new void*[kSizeClasses]();
#endif
}

ObjArena::~ObjArena() {
  CloseBlock();
  for (auto* head = static_cast<BlockHead*>(owned_); head;) {
    BlockHead* next = head->NextOwned;
    head->Owner = nullptr;
    if (head->Live == 0) FreeBlock(head);
    head = next;
  }
  delete[] freed_;
}

void ObjArena::OpenBlock() {
  CloseBlock();
  Slab* from = nullptr;
  void* block = TakeBlock(from);
  auto* head = ::new (block) BlockHead{from, 0, true, nullptr, nullptr};
  if (freed_) {
    head->Owner = this;
    head->NextOwned = static_cast<BlockHead*>(owned_);
    owned_ = head;
  }
  live_ = &head->Live;
  next_ = static_cast<char*>(block) + kHeadRoom;
  end_ = static_cast<char*>(block) + kBlockSize;
  QUINTRA_POISON(next_, static_cast<size_t>(end_ - next_));
}

void ObjArena::CloseBlock() noexcept {
  if (!live_) return;
  BlockHead* head = HeadOf(live_);
  head->Open = false;
  if (head->Live == 0 && !head->Owner) FreeBlock(head);
  live_ = nullptr;
  next_ = end_ = nullptr;
}

void* ObjArena::AllocateChecked(size_t bytes) {
  bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
  if (static_cast<size_t>(end_ - next_) < bytes + kAlign) OpenBlock();
  char* size = next_;
  next_ += bytes + kAlign;
  ++*live_;
  QUINTRA_UNPOISON(size, kAlign);
  *reinterpret_cast<size_t*>(size) = bytes;
  QUINTRA_POISON(size, kAlign);
  QUINTRA_UNPOISON(size + kAlign, bytes);
  return size + kAlign;
}

void ObjArena::Release(void* room) noexcept {
#ifdef QUINTRA_ARENA_CHECKED
  char* size = static_cast<char*>(room) - kAlign;
  QUINTRA_UNPOISON(size, kAlign);
  QUINTRA_POISON(size, kAlign + *reinterpret_cast<size_t*>(size));
#endif
  BlockHead* head = HeadOf(room);
  if (--head->Live == 0 && !head->Open && !head->Owner) FreeBlock(head);
}


}  // namespace quintra
