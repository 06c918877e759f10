// The 1-based growable list family. ObjList owns its items; PtrList and the
// value lists do not.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/baseobj.h"
#include "runtime/errors.h"

namespace quintra {

// The critical error of an index out of a list's range (kept out of line: the
// check runs in every list access).
[[noreturn]] void InvalidListNo(const char* listName, const char* op);

// Fixed facts of one list type: kind, growth and bounds.
// Items a list's first growth takes room for while an arena is current.
constexpr int32_t kFirstArenaItems = 4;

struct ListTraits {
  const char* Name;       // type name used in messages
  uint8_t Kind;
  int32_t InitDelta;
  int32_t MinDelta;
  int32_t MaxItems;
  bool DeltaDoubles;      // doubles at every fifth growth
  int32_t NominalItemSize;  // bytes an item weighs for the 5 MB question
  int32_t FirstArenaItems = kFirstArenaItems;
};

// Shared growth and bookkeeping of every list; items live in a block of T.
template <class T>
class ListBase : public BaseObj {
 private:
  // (The two small fields first, in the room the base leaves after its own:
  // a list is made for nearly every record, so its size counts.)
  // Where Items lives: the heap, an arena, or room inside the list itself.
  enum ItemsRoom : uint8_t { kItemsInHeap, kItemsInArena, kItemsInPlace };
  ItemsRoom itemsRoom_ = kItemsInHeap;

 public:
  uint8_t GrowCount = 0;  // growths since Delta last doubled (0..4)
  int32_t Capacity = 0;
  T* Items = nullptr;
  int32_t Delta = 0;
  int32_t Count = 0;

 private:
  const ListTraits& traits_;

 public:
  void Init() override {
    BaseObj::Init();
    ObjID = traits_.Kind;
    Delta = traits_.InitDelta;
  }
  void Clear() override {
    // Nothing held, no room kept, no growth to forget: the lists that every
    // record and style makes empty are cleared again and again while their
    // owners are made and read.
    if (Count == 0 && Capacity == 0 && GrowCount == 0) return;
    GrowCount = 0;
    SetCapacity(0);
  }
  void Done() override {
    ReleaseBlock();
    BaseObj::Done();
  }
  ~ListBase() override { ReleaseBlock(); }

  virtual void SetCapacity(int32_t n) {
    if (n < 0) n = 0;
    if (n > traits_.MaxItems) CriticalError(std::string(traits_.Name) + ":Capacity exceeds maximum");
    DropBeyond(n);
    if (n != Capacity) ResizeBlock(n);
    if (n > Capacity && traits_.DeltaDoubles) {
      if (++GrowCount > 4) {
        Delta *= 2;
        GrowCount = 0;
      }
    }
    Capacity = n;
  }
  void SetDelta(int32_t n) { Delta = n < traits_.MinDelta ? traits_.MinDelta : n; }
  // For a list just read from a file: gives back the room beyond its items
  // where they are few. Read with no arena current, a list's first growth
  // takes room for hundreds of items from the heap, and most lists of a movie
  // (the records of a shape, the tags of a frame) hold a handful; kept for the
  // movie's life, that room would be most of its memory. (Within an arena the
  // list grows in small steps instead; see Grow. Small enough, the move asks
  // no question.)
  void ShrinkToCount() {
    if (Capacity > Count && itemsRoom_ == kItemsInHeap && static_cast<size_t>(Count) * sizeof(T) <= ObjArena::kMaxObject)
      SetCapacity(Count);
  }

 protected:
  explicit ListBase(const ListTraits& traits) : traits_(traits) {}

  // Clear for a list that holds no items any more (a kind that takes them
  // out itself): the room goes back without the steps of SetCapacity.
  void ReleaseItems() {
    GrowCount = 0;
    ReleaseBlock();
  }
  // Lets an empty list keep its first `n` items in `room`, which lives as
  // long as the list does (a member of a derived kind): a kind whose lists
  // mostly hold an item or two then takes no block for them at all. Growing
  // beyond moves the items to a block as usual.
  void UseRoomInPlace(T* room, int32_t n) {
    Items = room;
    Capacity = n;
    itemsRoom_ = kItemsInPlace;
  }
  bool ItemsInPlace() const { return itemsRoom_ == kItemsInPlace; }
  // Items beyond n leave the list; ObjList frees them.
  virtual void DropBeyond(int32_t n) {
    if (Count > n) Count = n;
  }
  void CheckNo(int32_t no, int32_t last, const char* op) const {
    if (no < 1 || no > last) [[unlikely]] InvalidListNo(traits_.Name, op);
  }
  // The block of items: small ones come from the current arena (see
  // runtime/obj_arena.h) as the objects do, the others from the heap.
  void ResizeBlock(int32_t n) {
    const size_t bytes = static_cast<size_t>(n) * sizeof(T);
    const size_t keep = static_cast<size_t>(std::min(Capacity, n)) * sizeof(T);
    if (void* room = RoomFromCurrentArena(bytes)) {
      if (keep > 0) std::memcpy(room, Items, keep);
      ReleaseBlock(false);
      Items = static_cast<T*>(room);
      itemsRoom_ = kItemsInArena;
    } else if (itemsRoom_ != kItemsInHeap) {
      void* block = nullptr;
      SafeReallocMem(block, bytes, static_cast<int64_t>(n) * traits_.NominalItemSize);
      if (keep > 0) std::memcpy(block, Items, keep);
      ReleaseBlock(false);
      Items = static_cast<T*>(block);
    } else {
      void* block = Items;
      SafeReallocMem(block, bytes, static_cast<int64_t>(n) * traits_.NominalItemSize);
      Items = static_cast<T*>(block);
    }
  }
  void Grow() {
    if (Count != Capacity) return;
    // While an arena hands out the room, a list starts with room for a few
    // items and doubles it while the block is small: room taken there is not
    // given back until the whole model goes, most lists read from a file (the
    // tags of a frame, the records of a shape) hold a handful, and a block of
    // Delta items from the heap, cut down once the list is read, cost more
    // than the items. Beyond that the list takes its Delta; these first steps
    // do not count towards the doubling of Delta.
    if (CurrentObjArena) {
      const int32_t doubled = Capacity == 0 ? traits_.FirstArenaItems : Capacity * 2;
      if (doubled < Delta && static_cast<size_t>(doubled) * sizeof(T) <= ObjArena::kMaxObject) {
        const uint8_t growths = GrowCount;
        SetCapacity(doubled);
        GrowCount = growths;
        return;
      }
    }
    SetCapacity(Capacity + Delta);
  }
  void OpenGap(int32_t no) {
    Grow();
    for (int32_t i = Count; i >= no; --i) Items[i] = Items[i - 1];
    ++Count;
  }
  void CloseGap(int32_t no) {
    for (int32_t i = no; i < Count; ++i) Items[i - 1] = Items[i];
    --Count;
  }

 private:
  // Gives the block back; `empty` also forgets the items and the capacity.
  void ReleaseBlock(bool empty = true) {
    if (Items) {
      if (itemsRoom_ == kItemsInArena) {
        ObjArena::Release(Items, static_cast<size_t>(Capacity) * sizeof(T));
      } else if (itemsRoom_ == kItemsInHeap) {
        void* block = Items;
        SafeReallocMem(block, 0, 0);
      }
      Items = nullptr;
    }
    itemsRoom_ = kItemsInHeap;
    if (empty) {
      Capacity = 0;
      Count = 0;
    }
  }
};

// Lists of plain values share add, insert, set, get and delete.
template <class T>
class ValueList : public ListBase<T> {
 public:
  using ListBase<T>::Items;
  using ListBase<T>::Count;

  void DeleteItem(int32_t no) {
    this->CheckNo(no, Count, "DeleteItem");
    this->CloseGap(no);
  }
  void AddItem(T v) {
    this->Grow();
    Items[Count++] = v;
  }
  void InsertItem(T v, int32_t no) {
    this->CheckNo(no, Count + 1, "InsertItem");
    this->OpenGap(no);
    Items[no - 1] = v;
  }
  void SetItem(int32_t no, T v) {
    this->CheckNo(no, Count, "SetItem");
    Items[no - 1] = v;
  }
  T GetItem(int32_t no) const {
    this->CheckNo(no, Count, "GetItem");
    return Items[no - 1];
  }

 protected:
  explicit ValueList(const ListTraits& traits) : ListBase<T>(traits) {}
};

extern const ListTraits kObjListTraits, kPtrListTraits, kWordListTraits, kLongListTraits,
    kLong2ListTraits;

class ObjList : public ListBase<BaseObj*> {
 public:
  ObjList() : ListBase<BaseObj*>(kObjListTraits) {}

  virtual void DeleteObj(int32_t no);
  virtual void AddObj(BaseObj* obj);
  virtual void InsertObj(BaseObj* obj, int32_t no);
  virtual BaseObj* TakeObj(int32_t no);
  virtual void SetObj(int32_t no, BaseObj* obj);
  // Takes `obj` once there is room for it: when growing the list fails (a No to
  // the allocation question), the handle still owns the object and frees it.
  template <class T>
  T* AddObj(ObjPtr<T> obj) {
    Grow();
    T* p = obj.get();
    AddObj(static_cast<BaseObj*>(p));
    obj.release();
    return p;
  }

  // (Inline: the loops over a script or a timeline call it for every item.)
  BaseObj* GetObj(int32_t no) const {
    CheckNo(no, Count, "GetObj");
    return Items[no - 1];
  }
  template <class T>
  T* Get(int32_t no) const {
    return static_cast<T*>(GetObj(no));
  }
  int32_t IndexOf(const BaseObj* obj) const;
  void SwapObjs(int32_t a, int32_t b);

 protected:
  explicit ObjList(const ListTraits& traits) : ListBase<BaseObj*>(traits) {}
  void DropBeyond(int32_t n) override;
  // Told after a cut of the capacity (Clear among them) has freed `count`
  // items from the end, in place of a DeleteObj for each.
  virtual void ItemsDropped(int32_t count) { (void)count; }
};

class PtrList : public ValueList<void*> {
 public:
  PtrList() : ValueList<void*>(kPtrListTraits) {}
  void* Pop();
  void* Top() const;
};

class WordList : public ValueList<uint16_t> {
 public:
  WordList() : ValueList<uint16_t>(kWordListTraits) {}
  // Reallocates on every call, as the kin lists do only on a change.
  void SetCapacity(int32_t n) override;
  void Assign(const WordList& source);
};

class LongList : public ValueList<int32_t> {
 public:
  LongList() : ValueList<int32_t>(kLongListTraits) {}
};

struct Long2 {
  int32_t First = 0;
  int32_t Second = 0;
};

class Long2List : public ValueList<Long2> {
 public:
  Long2List() : ValueList<Long2>(kLong2ListTraits) {}
  void ReplaceItem(Long2 pair, int32_t no) {
    CheckNo(no, Count, "ReplaceItem");
    Items[no - 1] = pair;
  }
};

}  // namespace quintra
