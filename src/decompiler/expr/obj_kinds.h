// The kinds of the decompiler's own objects. Every object carries its kind in
// the one byte BaseObj::ObjID, shared with the kinds of runtime/baseobj.h; these
// values are kept free there and stay what they always were.
#pragma once

#include <cstdint>

#include "runtime/baseobj.h"

namespace quintra {

enum DecompilerObjKind : uint8_t {
  kLong4List = 6,  // the decoder's open loops and switches
  kExp = 58,       // tree nodes
};

// FreeObj warns about a kind beyond the last one the runtime knows.
static_assert(int{kLong4List} < int{kMaxObjID} && int{kExp} < int{kMaxObjID});

}  // namespace quintra
