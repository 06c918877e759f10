/*
 * These tests check that NewObj runs Init and then Clear and counts each object in NumBaseObjs and
 * NumInits, and that FreeObj runs Done, sets the caller's pointer to null and counts the object
 * down. Holder owns a list made in Init and freed in Done, so one Holder moves each counter by
 * two. FreeObj logs a warning for a wrong sender, a null pointer or an unknown ObjID. FindParent,
 * CheckLeaks and the question SafeReallocMem asks for large blocks are covered too.
 */
#include "runtime/baseobj.h"

#include "runtime/lists.h"
#include "support/test_support.h"

namespace quintra::test {
namespace {

// A type with an owned sub-object, to see Init/Clear/Done at work.
class Holder : public BaseObj {
 public:
  ObjList* Kids = nullptr;
  int Cleared = 0;
  void Init() override {
    BaseObj::Init();
    ObjID = kFrame;
    // The list's parent is this, so the FreeObj in Done passes this as the sender and logs no
    // warning.
    Kids = NewObj<ObjList>(this);
  }
  void Clear() override {
    ++Cleared;
    // Clear also runs inside NewObj right after Init, which is why Init must create Kids first.
    Kids->Clear();
  }
  void Done() override {
    FreeObj(Kids, this);
    BaseObj::Done();
  }
};

using ObjectRuntime = ModelTest;

TEST_F(ObjectRuntime, NewAndFreeBalanceTheCounters) {
  int32_t objs = NumBaseObjs, inits = NumInits;
  Holder* h = NewObj<Holder>(nullptr);
  EXPECT_EQ(h->ObjID, kFrame);
  EXPECT_EQ(h->Cleared, 1);  // NewObj runs Clear after Init
  EXPECT_EQ(NumBaseObjs, objs + 2);
  EXPECT_EQ(NumInits, inits + 2);
  h->Kids->AddObj(NewObj<SwfStream>(nullptr));
  // The counters return to their starting values, so freeing the Holder also freed the stream held
  // in its list.
  FreeObj(h, nullptr);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(NumBaseObjs, objs);
  EXPECT_EQ(NumInits, inits);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ObjectRuntime, FreeObjChecksTheSender) {
  Holder owner;
  SwfStream* s = NewObj<SwfStream>(nullptr);
  s->Parent = &owner;
  FreeObj(s, nullptr);  // wrong sender: freed all the same, one warning
  EXPECT_EQ(s, nullptr);
  ASSERT_EQ(ErrorLog.size(), 1u);
  EXPECT_EQ(ErrorLog[0], "FreeObj: Sender<>Parent. [Warning]");

  SwfStream* none = nullptr;
  FreeObj(none, nullptr);
  EXPECT_EQ(ErrorLog.back(), "FreeObj: p=nil. [Warning]");
}

TEST_F(ObjectRuntime, UnregisteredKindIsNotFreed) {
  SwfStream* s = NewObj<SwfStream>(nullptr);
  // With an ObjID FreeObj does not know, the object stays alive and the pointer is left as it was.
  // Restoring the kind lets the second call free it, so nothing leaks.
  s->ObjID = 68;
  SwfStream* ref = s;
  FreeObj(ref, nullptr);
  EXPECT_EQ(ref, s);
  EXPECT_EQ(ErrorLog.back(), "FreeObj: Unregistered ObjID. [Warning]");
  s->ObjID = kSwfStream;
  FreeObj(ref, nullptr);
}

TEST_F(ObjectRuntime, FindParentSkipsTheObjectItself) {
  auto outer = MakeObj<ObjList>(nullptr);
  auto* middle = NewObj<Holder>(nullptr);
  outer->AddObj(middle);
  auto* inner = NewObj<SwfStream>(nullptr);
  middle->Kids->AddObj(inner);
  // The search starts at the parent and returns the first object with the given ObjID. Asking
  // middle for kFrame gives null, because middle itself is not checked and outer is a list.
  EXPECT_EQ(inner->FindParent(kFrame), middle);
  EXPECT_EQ(inner->FindParent(kObjList), middle->Kids);
  EXPECT_EQ(middle->Kids->FindParent(kObjList), outer.get());
  EXPECT_EQ(middle->FindParent(kFrame), nullptr);
  EXPECT_EQ(inner->FindParent(kFlash), nullptr);
}

TEST_F(ObjectRuntime, LeakCheckShowsBothMessages) {
  CheckLeaks();
  EXPECT_EQ(hooks.CountCalls("Message"), 0);
  ++NumBaseObjs;
  ++NumInits;
  CheckLeaks();
  --NumBaseObjs;
  --NumInits;
  ASSERT_EQ(hooks.CountCalls("Message"), 2);
  EXPECT_EQ(hooks.Calls[0], "Message: Debug Warning|oBaseObj.Finalization: NumBaseObjs<>0");
  EXPECT_EQ(hooks.Calls[1], "Message: Debug Warning|oBaseObj.Finalization: NumInits<>0");
  EXPECT_EQ(ErrorCount(), 0);  // shown, never logged
}

TEST_F(ObjectRuntime, SafeReallocAsksAboveFiveMegabytes) {
  void* block = nullptr;
  // Exactly kBigAllocation asks nothing, and one byte more asks once. An unscripted answer lets
  // the growth go on, while No raises. A size of 0 frees the block and sets it to null.
  SafeReallocMem(block, 16, kBigAllocation);
  EXPECT_EQ(hooks.CountCalls("Ask"), 0);
  SafeReallocMem(block, 16, kBigAllocation + 1);
  EXPECT_EQ(hooks.CountCalls("Ask: More than 5 MB memory will be allocated"), 1);
  hooks.ScriptedAnswers.push_back(Answer::No);
  void* before = block;
  EXPECT_THROW(SafeReallocMem(block, 32, kBigAllocation + 1), MyException);
  EXPECT_EQ(block, before);  // a refused growth keeps the old block
  SafeReallocMem(block, 0, 0);
  EXPECT_EQ(block, nullptr);
}

}  // namespace
}  // namespace quintra::test
