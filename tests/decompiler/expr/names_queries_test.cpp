// The run-time name tables and the queries on nodes.
#include "decompiler/expr/exp.h"
#include "decompiler/expr/exp_queries.h"
#include "decompiler/expr/names.h"

#include <cctype>
#include <cmath>
#include <set>

#include "actions/action_test_util.h"

namespace quintra::test {
namespace {

using Names = ModelTest;

// Indices 0 to 21 have names; 22 and -1 fall outside and come back as the unknown-property text
// with the number appended, spelled as the table spells it. IsPropertyName ignores case ("_X"),
// and a name without the underscore is not one.
TEST_F(Names, PropertyNamesByIndex) {
  EXPECT_EQ(GetPropertyName(0), "_x");
  EXPECT_EQ(GetPropertyName(11), "_target");
  EXPECT_EQ(GetPropertyName(21), "_ymouse");
  EXPECT_EQ(GetPropertyName(22), "_unknown propery#22");
  EXPECT_EQ(GetPropertyName(-1), "_unknown propery#-1");
  EXPECT_TRUE(IsPropertyName("_X"));
  EXPECT_FALSE(IsPropertyName("x"));
}

// The table holds 357 entries, each unique and free of upper-case ASCII letters, so a lookup can
// fold case once.
TEST_F(Names, KnownIdentifiersAreLowerCaseUniqueAndFoundInAnyCase) {
  ASSERT_EQ(KnownIdentCount(), 357);
  std::set<std::string> seen;
  for (int32_t i = 0; i < KnownIdentCount(); ++i) {
    std::string s = KnownIdent(i);
    EXPECT_TRUE(seen.insert(s).second) << s;
    for (char ch : s) EXPECT_FALSE(ch >= 'A' && ch <= 'Z') << s;
  }
  EXPECT_EQ(std::string(KnownIdent(0)), "this");
  EXPECT_EQ(std::string(KnownIdent(356)), "uninstall");
  EXPECT_TRUE(IsKnownIdentifier("GotoAndPlay"));
  EXPECT_TRUE(IsKnownIdentifier("__proto__"));
  // "gotoandplay" is known but "gotoandplay2" is not: a match must cover the whole name, not a
  // prefix of it.
  EXPECT_FALSE(IsKnownIdentifier("gotoandplay2"));
  // Every entry is found in upper case, and what is around it only when it is
  // an entry too: its prefix, itself with a byte more or with a NUL.
  for (int32_t i = 0; i < KnownIdentCount(); ++i) {
    const std::string s = KnownIdent(i);
    std::string upper = s;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(IsKnownIdentifier(upper)) << upper;
    // A prefix is known only when the prefix is itself an entry; the set filled above says which
    // ones are.
    const std::string prefix = s.substr(0, s.size() - 1);
    EXPECT_EQ(IsKnownIdentifier(prefix), seen.count(prefix) == 1) << s;
    EXPECT_EQ(IsKnownIdentifier(s + "2"), seen.count(s + "2") == 1) << s;
    // A trailing NUL makes a longer string, so the lookup must compare lengths and not stop at the
    // NUL.
    EXPECT_FALSE(IsKnownIdentifier(s + std::string(1, '\0'))) << s;
  }
  EXPECT_FALSE(IsKnownIdentifier(""));
  EXPECT_FALSE(IsKnownIdentifier(std::string(200, 'a')));
  EXPECT_TRUE(IsPropertyName("_FramesLoaded"));
  // A trailing byte above ASCII breaks the match even where the rest folds to a known name.
  EXPECT_FALSE(IsPropertyName("_framesloaded\xC3"));
}

// The records must rise strictly by the pair (n, m), so no pair appears twice; FindASnativeName
// looks up by both numbers.
TEST_F(Names, NativeTableIsSortedAndFoundByBothNumbers) {
  ASSERT_EQ(ASnativeCount(), 279);
  for (int32_t i = 1; i < ASnativeCount(); ++i) {
    const ASnativeData& a = ASnativeRecord(i - 1);
    const ASnativeData& b = ASnativeRecord(i);
    EXPECT_TRUE(a.n < b.n || (a.n == b.n && a.m < b.m)) << b.name;
  }
  std::string name;
  EXPECT_TRUE(FindASnativeName(200, 17, name));
  EXPECT_EQ(name, "Math.pow");
  // A miss returns false and empties name, clearing the "Math.pow" left by the hit before.
  EXPECT_FALSE(FindASnativeName(200, 20, name));
  EXPECT_EQ(name, "");
  EXPECT_TRUE(FindASnativeName(2201, 0, name));
  EXPECT_EQ(name, "System.Product???");
}

// Item(act, k) makes a node for the k-th item of a Push action (1-based); Node(act) makes a node
// for the whole action.
class Queries : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    Code c;
    // 1: Push 2.5, 3.5, "abc", null, register 0, false, "x"
    c.Push(Items({PDouble(2.5), PDouble(3.5), PStr("abc"), {2}, {4, 0}, {5, 0}, PStr("x")}));
    c.Op(kActGetVariable);                      // 2
    c.Op(kActEnumerate);                        // 3
    c.Op(kActEquals2);                          // 4
    c.Op(kActEnumerate2);                       // 5
    c.Push(Items({{4, 1}}));                    // 6
    // NaN and 1e300 both lie outside what an integer read can take.
    c.Push(Items({PDouble(std::nan("")), PDouble(1e300)}));  // 7
    c.Op(kActAdd2).End();                       // 8, 9
    script = Read(c.b, false);
  }
  void TearDown() override {
    script.reset();
    ActionTest::TearDown();
  }
  ExpPtr Item(int32_t act, int32_t k) { return ExpPtr(Exp::New(script->GetAct(act), k)); }
  ExpPtr Node(int32_t act) { return ExpPtr(Exp::New(script->GetAct(act))); }
  ObjPtr<ActScript> script;
};

TEST_F(Queries, ValuesAndTextsOfPushItems) {
  bool ok = false;
  EXPECT_EQ(GetExpValI(Item(1, 1).get(), &ok), 2);
  EXPECT_TRUE(ok);
  EXPECT_EQ(GetExpValI(Item(1, 2).get(), &ok), 4);
  // A non-numeric string reads as 0 and still sets ok.
  EXPECT_EQ(GetExpValI(Item(1, 3).get(), &ok), 0);
  EXPECT_TRUE(ok);
  // A node that is not a Push item gives -1 with ok false, and no error is logged (checked at
  // 633).
  EXPECT_EQ(GetExpValI(Node(2).get(), &ok), -1);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetExpValI(Item(7, 1).get(), &ok), -1);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetExpValI(Item(7, 2).get(), &ok), -1);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(GetExpValD(Node(2).get(), &ok), -1.0);
  EXPECT_EQ(GetExpStr(Item(1, 3).get()), "abc");
  EXPECT_EQ(GetExpStr(Node(2).get()), "?");
  EXPECT_EQ(ErrorCount(), 0);
  // An item number beyond the Push is a failure turned into a warning.
  EXPECT_EQ(GetExpStr(Item(1, 9).get()), "?");
  EXPECT_EQ(GetExpValD(Item(1, 9).get(), &ok), -1.0);
  EXPECT_FALSE(ok);
  // Each failure is logged once, under the name of the function that hit it.
  EXPECT_EQ(CountLog(TidyMessage("GetExpStr:error")), 1);
  EXPECT_EQ(CountLog(TidyMessage("GetExpValD:error")), 1);
}

// Items count from 1. A non-Push action or null gives -1 quietly; item 0 gives -1 and logs a
// PushType error.
TEST_F(Queries, PushTypes) {
  EXPECT_EQ(PushType(script->GetAct(1), 4), kPushNull);
  EXPECT_EQ(PushType(script->GetAct(2), 1), -1);
  EXPECT_EQ(PushType(nullptr, 1), -1);
  EXPECT_EQ(ExpPushType(Item(1, 6).get()), kPushBoolean);
  EXPECT_EQ(ExpPushType(Node(2).get()), -1);
  EXPECT_EQ(ExpPushType(nullptr), -1);
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(ExpPushType(Item(1, 0).get()), -1);
  EXPECT_EQ(CountLog(TidyMessage("PushType:error")), 1);
}

TEST_F(Queries, RestoreRegister) {
  // Action 6 pushes register 1 as its only item, so item 1 gives 1; item 0, a non-Push action and
  // null give -1.
  EXPECT_EQ(ISRestoreRegNo(script->GetAct(6), 1), 1);
  EXPECT_EQ(ISRestoreRegNo(script->GetAct(6), 0), -1);
  EXPECT_EQ(ISRestoreRegNo(script->GetAct(1), 0), -1);
  EXPECT_EQ(ISRestoreRegNo(script->GetAct(2), 0), -1);
  EXPECT_EQ(ISRestoreRegNo(nullptr, 0), -1);
}

// Equals2 over an Enumerate or Enumerate2 of "x" and null, in either order: the first query holds
// only for Enumerate (3), the second only for Enumerate2 (5).
TEST_F(Queries, EnumerationComparedWithNull) {
  for (int enumerate : {3, 5}) {
    for (bool nullFirst : {false, true}) {
      ExpPtr eq = Node(4);
      ExpPtr e = Node(enumerate);
      e->Push(Item(1, 7).release());
      ExpPtr n = Item(1, 4);
      eq->Push(nullFirst ? n.release() : e.release());
      eq->Push(nullFirst ? e.release() : n.release());
      EXPECT_EQ(ISEnumerateEqualsNull(eq.get()), enumerate == 3);
      EXPECT_EQ(ISEnumerateValEqualsNull(eq.get()), enumerate == 5);
    }
  }
  ExpPtr eq = Node(4);
  eq->Push(Node(3).release());
  // Compared with "abc" instead of null, neither query holds.
  eq->Push(Item(1, 3).release());
  EXPECT_FALSE(ISEnumerateEqualsNull(eq.get()));
  EXPECT_FALSE(ISEnumerateEqualsNull(nullptr));
}

TEST_F(Queries, Parentheses) {
  EXPECT_TRUE(NeedPar(nullptr));
  EXPECT_FALSE(NeedPar(Node(2).get()));           // GetVariable
  EXPECT_TRUE(NeedPar(Node(8).get()));            // Add2
  EXPECT_FALSE(NeedPar(Item(1, 1).get()));        // a known push type
  ExpPtr block(Exp::New());
  // An empty block needs parentheses, one holding a single simple node does not, and one holding
  // two nodes does again.
  EXPECT_TRUE(NeedPar(block.get()));
  block->Push(Node(2).release());
  EXPECT_FALSE(NeedPar(block.get()));
  block->Push(Node(2).release());
  EXPECT_TRUE(NeedPar(block.get()));
}

TEST_F(Queries, SubsNotMarkedAsDuplicates) {
  ExpPtr block(Exp::New());
  EXPECT_EQ(FirstSub(block.get()), -1);
  EXPECT_EQ(CountSubs(block.get()), 0);
  for (uint16_t mark : {kMarkDuplicate, kMarkNone, kMarkDuplicate, kMarkVisibleDuplicate}) {
    Exp* e = Exp::New();
    e->Mark = mark;
    block->Push(e);
  }
  // Only kMarkDuplicate is skipped; kMarkNone and kMarkVisibleDuplicate count. The first kept node
  // is the second (1-based), and two are kept.
  EXPECT_EQ(FirstSub(block.get()), 2);
  EXPECT_EQ(CountSubs(block.get()), 2);
}

}  // namespace
}  // namespace quintra::test
