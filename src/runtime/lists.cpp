/*
 * Defines the fixed traits of each list kind and the list operations kept out of line. ObjList's
 * insert, set and delete set the item's Parent and free the items they displace, while TakeObj
 * hands an item back to the caller unfreed. PtrList is read as a stack whose top is the last item.
 * WordList sizes its block itself. Every index is 1-based and is checked by CheckNo, which raises
 * a critical error through InvalidListNo.
 */
#include "runtime/lists.h"

namespace quintra {

// Nominal item sizes are those of the file model (four-byte references).
const ListTraits kObjListTraits{"ObjList", kObjList, 256, 16, 0x1FFFFFFF, true, 4};
// Each MaxItems times its nominal item size stays below 2^31, for example 0x1FFFFFFF × 4 =
// 0x7FFFFFFC.
const ListTraits kPtrListTraits{"PtrList", kPtrList, 256, 16, 0x1FFFFFFF, true, 4};
const ListTraits kWordListTraits{"WordList", kWordList, 512, 32, 0x3FFFFFFF, false, 2};
const ListTraits kLongListTraits{"LongList", kLongList, 256, 16, 0x1FFFFFFF, true, 4};
const ListTraits kLong2ListTraits{"Long2List", kLong2List, 128, 16, 0x0FFFFFFF, true, 8};

void InvalidListNo(const char* listName, const char* op) {
  // Gives messages such as "ObjList.GetObj:Invalid No"; CriticalError does not return.
  CriticalError(std::string(listName) + "." + op + ":Invalid No");
}

void ObjList::DropBeyond(int32_t n) {
  // Freed from the end, each after it has left the list, as DeleteObj does;
  // the kinds that watch their edits hear of the lot once.
  if (Count <= n) return;
  // Counted before the loop, with a negative n treated as 0: Count 7 and n 3 give 4 dropped.
  const int32_t dropped = Count - std::max(n, 0);
  while (Count > n) {
    // Count falls before the free, so the item is already out of the list when FreeObjRaw runs.
    BaseObj* obj = Items[--Count];
    if (obj) FreeObjRaw(obj, this);
  }
  ItemsDropped(dropped);
}

void ObjList::DeleteObj(int32_t no) {
  CheckNo(no, Count, "DeleteObj");
  BaseObj* obj = Items[no - 1];
  // The gap closes before the free, so the list never holds a freed item.
  CloseGap(no);
  if (obj) FreeObjRaw(obj, this);
}

void ObjList::AddObj(BaseObj* obj) {
  if (!obj) {
    Warning("ObjList.AddObj:invalid pointer");
    return;
  }
  // Grow may raise before anything is stored, which leaves the list unchanged.
  Grow();
  Items[Count++] = obj;
  obj->Parent = this;
}

void ObjList::InsertObj(BaseObj* obj, int32_t no) {
  CheckNo(no, Count + 1, "InsertObj");
  if (!obj) CriticalError("ObjList.InsertObj:invalid pointer");
  OpenGap(no);
  Items[no - 1] = obj;
  obj->Parent = this;
}

BaseObj* ObjList::TakeObj(int32_t no) {
  CheckNo(no, Count, "TakeObj");
  BaseObj* obj = Items[no - 1];
  CloseGap(no);
  // Ownership passes to the caller, and the object is not freed.
  if (obj) obj->Parent = nullptr;
  return obj;
}

void ObjList::SetObj(int32_t no, BaseObj* obj) {
  CheckNo(no, Count, "SetObj");
  if (!obj) CriticalError("ObjList.SetObj:invalid pointer");
  BaseObj* old = Items[no - 1];
  // The slot is emptied first, so the list does not point at the old object while it is freed.
  Items[no - 1] = nullptr;
  if (old) FreeObjRaw(old, this);
  Items[no - 1] = obj;
  obj->Parent = this;
}

int32_t ObjList::IndexOf(const BaseObj* obj) const {
  // Returns a 1-based position, or 0 when the object is null or absent.
  if (!obj) return 0;
  for (int32_t i = 0; i < Count; ++i)
    if (Items[i] == obj) return i + 1;
  return 0;
}

void ObjList::SwapObjs(int32_t a, int32_t b) {
  CheckNo(a, Count, "SwapObjs");
  CheckNo(b, Count, "SwapObjs");
  std::swap(Items[a - 1], Items[b - 1]);
}

void* PtrList::Pop() {
  // An empty list gives null, the same as a stored null item.
  if (Count == 0) return nullptr;
  return Items[--Count];
}

void* PtrList::Top() const { return Count == 0 ? nullptr : Items[Count - 1]; }

// Delta is never doubled here, and no arena is used; Count is cut to the new size before the block
// is resized.
void WordList::SetCapacity(int32_t n) {
  if (n < 0) n = 0;
  if (n > kWordListTraits.MaxItems) CriticalError("WordList:Capacity exceeds maximum");
  if (Count > n) Count = n;
  void* block = Items;
  SafeReallocMem(block, static_cast<size_t>(n) * sizeof(uint16_t), static_cast<int64_t>(n) * 2);
  Items = static_cast<uint16_t*>(block);
  Capacity = n;
}

void WordList::Assign(const WordList& source) {
  // Room for every source item is taken at once, so none of the AddItem calls that follow needs to
  // grow the list.
  Clear();
  SetCapacity(source.Count);
  for (int32_t i = 1; i <= source.Count; ++i) AddItem(source.GetItem(i));
}

}  // namespace quintra
