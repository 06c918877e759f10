// Blocks that the many small objects of one owner (the actions of a script,
// the records of a movie) are carved from, so that making one is a pointer
// bump and freeing one a count instead of a trip through the general heap.
//
// A block goes back to the heap once its last object is freed and its arena
// has moved on to another block or ended. An object may therefore outlive the
// arena it came from (taken into another list, say): ownership, FreeObj and
// the object counters work for it as for any other object.
//
// An arena that reuses freed room (one decode's) hands room given back with
// its size out again before it cuts new room: a decode makes and frees the
// nodes of its trial decodes among the nodes it keeps, so without reuse its
// blocks would hold every node it ever made. Its blocks stay until it ends.
#pragma once

#include <cstddef>
#include <cstdint>

// Under AddressSanitizer every object keeps a poisoned word with its size in
// front of it and is poisoned again when freed, so that overruns and use after
// free are caught in arena blocks as they are in the heap.
#if defined(__SANITIZE_ADDRESS__)
#define QUINTRA_ARENA_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUINTRA_ARENA_CHECKED 1
#endif
#endif

namespace quintra {

class ObjArena;

namespace arena_internal {

// Blocks are aligned to their size, so the block of any object is found from
// the object's address alone. They are cut from slabs of several blocks, one
// heap allocation each, and a slab goes back once none of its blocks is in use.
constexpr size_t kBlockSize = 64 * 1024;

struct Slab;

struct BlockHead {
  Slab* From;
  int64_t Live;  // objects handed out and not yet freed
  bool Open;     // an arena still hands out room from the block
  // The reusing arena whose freed rooms may lie in the block, which stays
  // until that arena ends; nil for the others. Its blocks are chained.
  ObjArena* Owner;
  BlockHead* NextOwned;
};

inline BlockHead* HeadOf(void* room) {
  return reinterpret_cast<BlockHead*>(reinterpret_cast<uintptr_t>(room) & ~(uintptr_t{kBlockSize} - 1));
}

}  // namespace arena_internal

class ObjArena {
 public:
  // Larger objects come from the general heap.
  static constexpr size_t kMaxObject = 1024;
  // Enough for every object of the model (pointers, 64-bit numbers); the
  // objects are packed as tightly as that allows.
  static constexpr size_t kAlign = alignof(void*) > alignof(int64_t) ? alignof(void*) : alignof(int64_t);

  enum Reuse { kReuseFreedRoom };
  ObjArena() = default;
  explicit ObjArena(Reuse);
  ~ObjArena();
  ObjArena(const ObjArena&) = delete;
  ObjArena& operator=(const ObjArena&) = delete;

  // Room for `bytes` (at most kMaxObject), aligned to kAlign.
  void* Allocate(size_t bytes) {
#ifdef QUINTRA_ARENA_CHECKED
    return AllocateChecked(bytes);
#endif
    bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
    if (freed_ && freed_[bytes / kAlign]) return TakeFreed(bytes / kAlign);
    if (static_cast<size_t>(end_ - next_) < bytes) OpenBlock();
    void* room = next_;
    next_ += bytes;
    ++*live_;
    return room;
  }
  // Gives back room that an arena (any arena) handed out.
  static void Release(void* room) noexcept;
  // The same for room of `bytes` (the size asked for), which an arena that
  // reuses freed room hands out again. (Inline, as taking the room again is:
  // a decode frees its nodes by the million.)
  static void Release(void* room, size_t bytes) noexcept {
    arena_internal::BlockHead* head = arena_internal::HeadOf(room);
    ObjArena* owner = head->Owner;
    if (!owner) return Release(room);
    --head->Live;
    const size_t sizeClass = (bytes + kAlign - 1) / kAlign;
    *static_cast<void**>(room) = owner->freed_[sizeClass];
    owner->freed_[sizeClass] = room;
  }

  // Blocks taken from the heap and not yet given back, over all arenas.
  static int64_t BlocksInUse();
  // Gives back to the heap the slabs kept with no block in use (the one being
  // cut and those kept for the next operations), so that what the heap
  // holds can be measured against a state before.
  static void GiveBackKept() noexcept;

 private:
  void* AllocateChecked(size_t bytes);
  void* TakeFreed(size_t sizeClass) noexcept {
    void* room = freed_[sizeClass];
    freed_[sizeClass] = *static_cast<void**>(room);
    ++arena_internal::HeadOf(room)->Live;
    return room;
  }
  void OpenBlock();
  void CloseBlock() noexcept;

  char* next_ = nullptr;
  char* end_ = nullptr;
  int64_t* live_ = nullptr;  // the open block's count of objects not yet freed
  // Reusing arenas: by size in units of kAlign, the freed rooms, chained
  // through their first word; and the blocks this arena opened.
  void** freed_ = nullptr;
  void* owned_ = nullptr;
};

// The arena that NewObj takes objects from; nil for the general heap. Set for
// one operation through a SwitchScope. (The model is used from one thread, as
// its object counters are.)
extern ObjArena* CurrentObjArena;

// Room for a block of `bytes` owned by an object (a list's items, say) from
// the current arena, where there is one and the block is small; nil when the
// block is to come from the heap. Given back through ObjArena::Release.
inline void* RoomFromCurrentArena(size_t bytes) {
  ObjArena* arena = CurrentObjArena;
  return arena && bytes > 0 && bytes <= ObjArena::kMaxObject ? arena->Allocate(bytes) : nullptr;
}

}  // namespace quintra
