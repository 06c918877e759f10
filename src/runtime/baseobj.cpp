/*
 * Counts live objects and Init calls, and takes objects down. After a whole Init, a free runs
 * Clear and Done and gives the room back to the arena or the heap. An object whose Init raised
 * skips Clear and is marked in halfMade, so the nil references its Done frees raise no warning.
 * halfMade is saved and restored around each such Done so that nested half-made objects leave the
 * outer mark in place.
 */
#include "runtime/baseobj.h"

#include <cstdlib>
#include <new>

#include "runtime/errors.h"

namespace quintra {

int32_t NumBaseObjs = 0;
int32_t NumInits = 0;

BaseObj* BaseObj::FindParent(uint8_t kind) const {
  for (BaseObj* p = Parent; p; p = p->Parent)
    if (p->ObjID == kind) return p;
  return nullptr;
}

namespace {

// The object whose Done runs after its Init raised: its references to the
// parts Init never made are nil, and freeing them is no fault.
const BaseObj* halfMade = nullptr;

// Gives back the room of an object already counted down and done.
void ReleaseObj(BaseObj* obj, size_t units) {
  // A nonzero unit count means arena room. The destructor runs by hand and the room goes back in
  // bytes, units times kAlign.
  if (units) {
    obj->~BaseObj();
    ObjArena::Release(obj, units * ObjArena::kAlign);
  } else {
    delete obj;
  }
}

}  // namespace

void SetUpObj(BaseObj* obj, BaseObj* parent) {
  AttachNewObj(obj, parent);
  try {
    obj->Init();
  } catch (...) {
    FreeHalfMadeObj(obj);
    throw;
  }
  try {
    obj->Clear();
  } catch (...) {
    FreeFailedObj(obj);
    throw;
  }
}

void FreeHalfMadeObj(BaseObj* obj) {
  const BaseObj* outer = halfMade;
  halfMade = obj;
  --NumBaseObjs;
  try {
    obj->Done();
  } catch (...) {
    halfMade = outer;
    ReleaseObj(obj, obj->arenaUnits_);
    throw;
  }
  halfMade = outer;
  ReleaseObj(obj, obj->arenaUnits_);
}

void FreeFailedObj(BaseObj* obj) {
  BaseObj* ref = obj;
  FreeObjRaw(ref, obj->Parent);
}

void FreeObjRaw(BaseObj*& ref, const BaseObj* sender) {
  if (!ref) {
    // A nil reference passes silently only when the object freeing it is the half-made one, whose
    // Init never made that part.
    if (!halfMade || sender != halfMade) Warning("FreeObj:p=nil");
    return;
  }
  if (ref->ObjID > kMaxObjID) {
    Warning("FreeObj:Unregistered ObjID");
    return;
  }
  BaseObj* obj = ref;
  ref = nullptr;
  if (obj->Parent != sender) Warning("FreeObj:Sender<>Parent");
  --NumBaseObjs;
  obj->Clear();
  obj->Done();
  ReleaseObj(obj, obj->arenaUnits_);
}

void SafeReallocMem(void*& block, size_t bytes, int64_t nominalBytes) {
  if (bytes == 0) {
    std::free(block);
    block = nullptr;
    return;
  }
  if (nominalBytes > kBigAllocation) AskContinue("More than 5 MB memory will be allocated");
  void* grown = std::realloc(block, bytes);
  if (!grown) throw std::bad_alloc();
  block = grown;
}

void CheckLeaks() {
  if (NumBaseObjs != 0) DebugWarning("oBaseObj.Finalization:NumBaseObjs<>0");
  if (NumInits != 0) DebugWarning("oBaseObj.Finalization:NumInits<>0");
}

}  // namespace quintra
