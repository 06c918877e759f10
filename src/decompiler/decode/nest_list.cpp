/*
 * Keeps each record's jump list owned by the Long4List: clearing or cutting the list frees the
 * lists of the records leaving it, and cloning gives every copied record a new jump list holding
 * the same nodes.
 */
#include "decompiler/decode/nest_list.h"

namespace quintra {

const ListTraits kLong4ListTraits{"Long4List", kLong4List, 32, 16, 44739242, true, 24};

void Long4List::Clear() {
  FreeItems(this);
  ValueList<Long4>::Clear();
}

void Long4List::DropBeyond(int32_t n) {
  // Items is zero-based, so records n onward are the ones being cut.
  for (int32_t i = n; i < Count; ++i)
    if (Items[i].Jumps) FreeObj(Items[i].Jumps, this);
  ValueList<Long4>::DropBeyond(n);
}

PtrList* Long4List::NewJumpList() { return NewObj<PtrList>(this); }

Long4List* Long4List::Clone(const Long4List* list) {
  if (!list) return nullptr;
  ObjPtr<Long4List> copy = MakeObj<Long4List>(nullptr);
  copy->SetCapacity(list->Count);
  for (int32_t i = 1; i <= list->Count; ++i) {
    Long4 r = list->GetItem(i);
    const PtrList* from = r.Jumps;
    // Shared and SharedCount are copied unchanged. Only the jump list is replaced.
    r.Jumps = copy->NewJumpList();
    // The record holds the list pointer, so filling it after AddItem still reaches the stored
    // copy.
    copy->AddItem(r);
    if (from) {
      r.Jumps->SetCapacity(from->Count);
      for (int32_t k = 1; k <= from->Count; ++k) r.Jumps->AddItem(from->GetItem(k));
    }
  }
  return copy.release();
}

void Long4List::FreeItems(Long4List* list) {
  if (!list) return;
  for (int32_t i = 0; i < list->Count; ++i)
    if (list->Items[i].Jumps) FreeObj(list->Items[i].Jumps, list);
}

}  // namespace quintra
