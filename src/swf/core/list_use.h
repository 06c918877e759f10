// Whether clearing a list has anything to do.
#pragma once

#include "runtime/lists.h"

namespace quintra {

// A list that holds nothing and keeps no room nor growth step to give back is
// left as it is by Clear. The style lists every shape, record and fill makes
// empty are cleared again and again while the owner is made and read; they
// pass over the calls this way.
inline bool ListInUse(const ObjList& list) { return list.Count != 0 || list.Capacity != 0 || list.GrowCount != 0; }

}  // namespace quintra
