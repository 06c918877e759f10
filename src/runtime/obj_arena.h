// Blocks that the many small objects of one owner (the actions of a script,
// the records of a movie) are carved from, so that making one is a pointer
// bump and freeing one a count instead of a trip through the general heap.
//
// A block goes back to the heap once its last object is freed and its arena
// has moved on to another block or ended. An object may therefore outlive the
// arena it came from (taken into another list, say): ownership, FreeObj and
// the object counters work for it as for any other object.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quintra {

class ObjArena {
 public:
  // Larger objects come from the general heap.
  static constexpr size_t kMaxObject = 1024;
  static constexpr size_t kAlign = 16;

  ObjArena() = default;
  ~ObjArena() { CloseBlock(); }
  ObjArena(const ObjArena&) = delete;
  ObjArena& operator=(const ObjArena&) = delete;

  // Room for `bytes` (at most kMaxObject), aligned to kAlign.
  void* Allocate(size_t bytes) {
    bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
    if (static_cast<size_t>(end_ - next_) < bytes) OpenBlock();
    void* room = next_;
    next_ += bytes;
    ++*live_;
    return room;
  }
  // Gives back room that an arena (any arena) handed out.
  static void Release(void* room) noexcept;

  // Blocks taken from the heap and not yet given back, over all arenas.
  static int64_t BlocksInUse();

 private:
  void OpenBlock();
  void CloseBlock() noexcept;

  char* next_ = nullptr;
  char* end_ = nullptr;
  int64_t* live_ = nullptr;  // the open block's count of objects not yet freed
};

// The arena that NewObj takes objects from on this thread; nil for the
// general heap. Set for one operation through a SwitchScope.
extern thread_local constinit ObjArena* CurrentObjArena;

}  // namespace quintra
