// The decoder's list of open loops and switches (one Long4 record each), kept
// while a script is decoded so that a Jump inside can be told a break or a
// continue.
#pragma once

#include <cstdint>

#include "decompiler/expr/obj_kinds.h"
#include "runtime/lists.h"

namespace quintra {

extern const ListTraits kLong4ListTraits;

// One open loop or switch of the decompiler: where a continue and a break of
// it lead (-1: nowhere), its structure node, and the Jump nodes met inside it.
struct Long4 {
  int32_t Start = 0;
  int32_t End = 0;
  int32_t ContinueTarget = -1;
  int32_t BreakTarget = -1;
  BaseObj* LoopNode = nullptr;  // not owned; never followed, see LoopKind
  int32_t LoopKind = -1;        // the loop node's kind when the record was made
  PtrList* Jumps = nullptr;     // owned by the record; the nodes are not
  // A record copied for a trial sees the first SharedCount jumps of the list
  // it was copied from before its own, instead of a copy of them.
  const PtrList* Shared = nullptr;  // not owned
  int32_t SharedCount = 0;
};

// Records own their jump lists: the list frees them whenever records leave it
// for good (Clear, a capacity cut, freeing the list), so none is lost or freed
// twice. DeleteItem leaves the record's list to the caller.
class Long4List : public ValueList<Long4> {
 public:
  Long4List() : ValueList<Long4>(kLong4ListTraits) {}
  void Clear() override;
  void ReplaceItem(Long4 record, int32_t no) {
    CheckNo(no, Count, "ReplaceItem");
    Items[no - 1] = record;
  }
  // A jump list for a new record, owned by this list.
  PtrList* NewJumpList();
  // A copy with capacity for every record; each copied record gets a jump list
  // of its own holding the same nodes. Nil gives nil.
  static Long4List* Clone(const Long4List* list);
  // Frees the jump list of every record (the records stay, without one).
  static void FreeItems(Long4List* list);

 protected:
  void DropBeyond(int32_t n) override;
};

}  // namespace quintra
