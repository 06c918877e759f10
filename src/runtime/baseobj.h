// Object runtime: every data object of the model is owned by exactly one other
// object (or by nobody at top level) and is made with NewObj and freed with FreeObj.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "runtime/obj_arena.h"

namespace quintra {

// Object kinds. Variants of one base type share the base's kind.
enum ObjKind : uint8_t {
  kNone = 0,
  kObjList = 1,
  kLongList = 2,
  kWordList = 3,
  kLong2List = 5,
  // 6 and 58 are the decompiler's (decompiler/expr/obj_kinds.h).
  kPtrList = 7,
  kBitStream = 8,
  kSwfStream = 9,
  kTag = 10,
  kFrame = 11,
  kMovie = 12,
  kAct = 13,
  kActScript = 14,
  kSwfColor = 15,
  kCXForm = 16,
  kSwfRect = 17,
  kSwfMatrix = 18,
  kDict = 19,
  kSwfHeader = 20,
  kFlash = 21,
  kSoundEnvelope = 22,
  kSoundEnvLst = 23,
  kSoundInfoRec = 24,
  kClipActionRecord = 25,
  kClipActionList = 26,
  kASWC = 27,
  kASWCList = 28,
  kButRec = 29,
  kButRec2 = 30,
  kButRecList = 31,
  kButRec2List = 32,
  kMorphLineStyle = 33,
  kMorphLineStyleList = 34,
  kMorphGradRec = 35,
  kMorphGradRecList = 36,
  kMorphFillStyle = 37,
  kMorphFillStyleList = 38,
  kLineStyleX = 39,
  kLineStyleXList = 40,
  kFillStyle = 41,
  kFillStyleXList = 42,
  kGradRecX = 43,
  kGradRecXList = 44,
  kCurvedEdgeRec = 45,
  kStraightEdgeRec = 46,
  kStyleChangeRec = 47,
  kShapeX = 48,
  kShapeWithStyle = 49,
  kTextRec0 = 50,
  kTextRec1X = 51,
  kTextRecXList = 52,
  kPushData = 55,
  kLayer = 56,
  kLayerList = 57,
  kInstanceNameItem = 60,
  kFrameLabelItem = 61,
  kScriptItem = 62,
  kLibraryItem = 63,
  kSpecialTagItem = 64,
  kFrameItem = 65,
  kLayerItem = 66,
  kMaxObjID = 67,
};

// Objects made by NewObj and not yet freed, and Init calls minus Done calls.
extern int32_t NumBaseObjs;
extern int32_t NumInits;

class BaseObj;
template <class T, class... Args>
T* NewObj(BaseObj* parent, Args&&... args);
void FreeObjRaw(BaseObj*& ref, const BaseObj* sender);

// The small fields come last, so that a derived type's first small fields
// fill the room after them instead of padding.
class BaseObj {
 public:
  BaseObj* Parent = nullptr;
  uint8_t ObjID = 0;

 private:
  // The room the object takes in an arena block, in units of
  // ObjArena::kAlign; 0 when the general heap made it. NewObj sets it and
  // the frees give the room back accordingly, with its size, so that an
  // arena that reuses freed room can hand it out again.
  uint8_t arenaUnits_ = 0;
  template <class T, class... Args>
  friend T* NewObj(BaseObj* parent, Args&&... args);
  friend void FreeObjRaw(BaseObj*& ref, const BaseObj* sender);
  friend void FreeHalfMadeObj(BaseObj* obj);
  template <class T>
  friend void FreeExactObj(T* obj);
  template <class T>
  friend void FreeEmptiedObj(T* obj);
  template <class T>
  friend void FreeInertObj(T* obj);

 public:

  virtual ~BaseObj() = default;

  // Init sets the kind and makes owned sub-objects; each override calls its
  // base's Init first. Clear returns fields to defaults; Done frees what Init made.
  // (Init and Done are inline: every object of a decode's trees, made and
  // freed by the million, passes through them.)
  virtual void Init() { ++NumInits; }
  virtual void Clear() {}
  virtual void Done() { --NumInits; }

  // Nearest ancestor (not the object itself) whose kind is `kind`.
  BaseObj* FindParent(uint8_t kind) const;

 protected:
  BaseObj() = default;
  BaseObj(const BaseObj&) = delete;
  BaseObj& operator=(const BaseObj&) = delete;
};

// Counts a newly made object and attaches it to its parent, before its Init.
inline void AttachNewObj(BaseObj* obj, BaseObj* parent) {
  ++NumBaseObjs;
  obj->Parent = parent;
  obj->ObjID = 0;
}

// Runs the steps that NewObj performs after allocation, and takes the object
// down again when one of them raises; makers of types whose layout depends
// on a flag (colours with alpha, ...) store the flag first.
void SetUpObj(BaseObj* obj, BaseObj* parent);
// Takes down an object whose Init raised (out of memory making its parts):
// its Done frees what Init had made, its references to the rest still nil,
// and no Clear runs on parts that were never made.
void FreeHalfMadeObj(BaseObj* obj);
// Takes down an object whose Clear raised after a whole Init, as FreeObj does.
void FreeFailedObj(BaseObj* obj);

// While an arena is current (CurrentObjArena), small objects come from it.
template <class T, class... Args>
T* NewObj(BaseObj* parent, Args&&... args) {
  static_assert(alignof(T) <= ObjArena::kAlign);
  T* obj;
  if (void* room = RoomFromCurrentArena(sizeof(T))) {
    try {
      obj = ::new (room) T(std::forward<Args>(args)...);
    } catch (...) {
      ObjArena::Release(room);
      throw;
    }
    static_assert(ObjArena::kMaxObject / ObjArena::kAlign <= UINT8_MAX);
    obj->arenaUnits_ = static_cast<uint8_t>((sizeof(T) + ObjArena::kAlign - 1) / ObjArena::kAlign);
  } else {
    obj = new T(std::forward<Args>(args)...);
  }
  // The object is a T and nothing else, so where T's life-cycle steps are
  // public they need no virtual dispatch and may be inlined: this is the
  // hot path of loading.
  // An object whose Init or Clear fails (out of memory making its parts) is
  // taken down again, so that it neither leaks nor stays counted.
  if constexpr (requires(T* o) {
                  o->T::Init();
                  o->T::Clear();
                }) {
    AttachNewObj(obj, parent);
    try {
      obj->T::Init();
    } catch (...) {
      FreeHalfMadeObj(obj);
      throw;
    }
    try {
      obj->T::Clear();
    } catch (...) {
      FreeFailedObj(obj);
      throw;
    }
  } else {
    SetUpObj(obj, parent);
  }
  return obj;
}

// Frees `ref` when `sender` owns it (warns otherwise) and clears the reference.
void FreeObjRaw(BaseObj*& ref, const BaseObj* sender);

template <class T>
void FreeEmptiedObj(T* obj);

// FreeObjRaw for an object that is a T and nothing derived from it, which no
// parent holds any more: as in NewObj, its life-cycle steps are called
// without virtual dispatch and may be inlined (the hot path of freeing the
// trees of a decode, hundreds of thousands of nodes).
template <class T>
void FreeExactObj(T* obj) {
  obj->T::Clear();
  FreeEmptiedObj(obj);
}

// FreeExactObj for an object whose Clear has nothing left to do (a tree
// node its freeing has already emptied).
template <class T>
void FreeEmptiedObj(T* obj) {
  --NumBaseObjs;
  obj->T::Done();
  if (obj->arenaUnits_) {
    obj->T::~T();
    ObjArena::Release(obj, sizeof(T));
  } else {
    delete obj;
  }
}

// FreeEmptiedObj for an object whose Done and destructor would do nothing
// but count it down: one the caller has emptied and that holds nothing
// outside itself. Its room goes straight back to its arena; the counters
// stay exact.
template <class T>
void FreeInertObj(T* obj) {
  if (!obj->arenaUnits_) return FreeEmptiedObj(obj);
  --NumBaseObjs;
  --NumInits;
  ObjArena::Release(obj, sizeof(T));
}

template <class T>
void FreeObj(T*& ref, const BaseObj* sender) {
  BaseObj* p = ref;
  FreeObjRaw(p, sender);
  ref = static_cast<T*>(p);
}

// Scoped owner for top-level and temporary objects, so that an exception that
// ends an operation still frees what it made.
struct ObjDeleter {
  void operator()(BaseObj* p) const {
    if (p) FreeObjRaw(p, p->Parent);
  }
};
template <class T>
using ObjPtr = std::unique_ptr<T, ObjDeleter>;

template <class T, class... Args>
ObjPtr<T> MakeObj(BaseObj* parent, Args&&... args) {
  return ObjPtr<T>(NewObj<T>(parent, std::forward<Args>(args)...));
}

// Blocks above this many bytes are allocated only after a question.
constexpr int64_t kBigAllocation = 5242880;

// Reallocates `block` to `bytes` bytes, keeping the contents up to the smaller
// size. `nominalBytes` is what the block weighs in the file model's own terms
// (four-byte references): the question before growing past 5 MB is asked on it,
// so the threshold does not depend on the host's pointer size.
void SafeReallocMem(void*& block, size_t bytes, int64_t nominalBytes);

// Shows the leak messages when objects are still alive; run at program end.
void CheckLeaks();

}  // namespace quintra
