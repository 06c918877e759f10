// Action names, mnemonics and p-code lines.
#include <limits>

#include "actions/action_test_util.h"

namespace quintra::test {
namespace {

// The fixture adds nothing to ActionTest; its tests use the base's Read to turn assembled bytes
// into a script whose actions are fetched by number.
class PcodeTest : public ActionTest {};

// Mnemonics are not the action names (0x9D is If but prints branchIfTrue), and codes with no known
// action, 0x300 past one byte among them, give "?" for both.
TEST_F(PcodeTest, NamesAndMnemonics) {
  struct {
    uint16_t code;
    const char* name;
    const char* mnemonic;
  } cases[] = {{0x00, "End", "end"},          {0x0A, "Add", "oldAdd"},         {0x41, "Definelocal2", "var"},
               {0x9F, "GotoFrame2", "goto"},  {0x9D, "If", "branchIfTrue"},    {0x65, "BitURShift", "shiftRight2"},
               {0x02, "?", "?"},              {0x8E, "?", "?"},                {0x300, "?", "?"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ActionName(c.code), c.name);
    EXPECT_EQ(PcodeMnemonic(c.code), c.mnemonic);
  }
  // With DEBUGACT2 set, a known code's mnemonic becomes "Action_" plus its name, while an unknown
  // code still gives a bare "?".
  DEBUGACT2 = true;
  EXPECT_EQ(PcodeMnemonic(0x0A), "Action_Add");
  EXPECT_EQ(PcodeMnemonic(0x8E), "?");
}

// Each case names one action of an assembled script and the line it must print with DEBUGACT2 off
// and on.
struct LineCase {
  const char* name;
  Code code;
  int32_t act;  // which action's line
  std::string line;
  std::string debugLine;  // with DEBUGACT2 on; "" when the same but for the mnemonic
};

TEST_F(PcodeTest, LinesOfEachKind) {
  std::vector<LineCase> cases;
  // Every case's code gets End appended before it is stored, so the tested actions are always
  // followed by an end action that links can point past.
  auto add = [&](const char* name, Code code, int32_t act, std::string line, std::string debugLine) {
    code.End();
    cases.push_back({name, code, act, std::move(line), std::move(debugLine)});
  };
  // The frame operand is counted from zero and printed from one, so 0 shows as 1.
  add("GotoFrame 0 shows 1", Code().GotoFrame(0), 1, "gotoFrame 1", "Action_GotoFrame 1");
  add("GetURL", Code().Act(0x83, Items({Code::Str("a.html"), Code::Str("_top")})), 1, "getUrl 'a.html', '_top'",
      "Action_GetURL 'a.html', '_top'");
  add("StoreRegister", Code().Act(0x87, {2}), 1, "setRegister r:2", "Action_StoreRegister r:2");
  add("ConstantPool", Code().Pool({"a", "b"}), 1, "constants 'a', 'b'", "Action_ConstantPool 'a', 'b'");
  add("empty ConstantPool", Code().Pool({}), 1, "constants ", "Action_ConstantPool ");
  // Frame 4 shows as 5, and a skip count of 1 covers the one action after it (@2), so the else
  // target is @3; only the debug form states the count.
  add("WaitForFrame", Code().WaitForFrame(4, 1).Op(0x06), 1, "ifFrameLoaded 5 continue, else @3",
      "Action_WaitForFrame 5 continue, else @3 (skip 1 actions)");
  add("SetTarget", Code().Act(0x8B, Code::Str("/a")), 1, "setTarget '/a'", "Action_SetTarget '/a'");
  add("GotoLabel", Code().Act(0x8C, Code::Str("l")), 1, "gotoLabel 'l'", "Action_GotoLabel 'l'");
  // With a skip count of 0 nothing is covered, so the else target is the very next action, @2.
  add("WaitForFrame2", Code().WaitForFrame2(0), 1, "ifFrameLoadedExpr continue, else @2",
      "Action_WaitForFrame2 continue, else @2 (skip 0 actions)");
  add("With", Code().With(0), 1, "with @2", "Action_With @2");
  // The item {4, 1} is a register push of register 1; the debug form also tags each item with its
  // type in parentheses.
  add("Push", Code().Push(Items({PStr("a"), PInt(3), {4, 1}})), 1, "push 'a', 3, r:1",
      "Action_Push 'a'(string), 3(longint), Reg#1");
  add("empty Push", Code().Push({}), 1, "push ", "Action_Push ");
  // Actions are numbered from 1: the jump is @1, and its offset of 3 bytes passes the three
  // one-byte 0x06 actions (@2 to @4), landing on the 0x07 at @5.
  add("Jump to the fifth action", Code().Jump(3).Op(0x06).Op(0x06).Op(0x06).Op(0x07), 1, "branch @5",
      "Action_Jump @5");
  // An If is 5 bytes (code, two length bytes, two offset bytes), so an offset of -5 from its end
  // lands on its own start, @1.
  add("If", Code().If(-5), 1, "branchIfTrue @1", "Action_If @1");
  add("GetUrl2", Code().Act(0x9A, {0x80}), 1, "getUrl2 (method=128)", "Action_GetUrl2 (method=128)");
  add("DefineFunction", Code().DefineFunction("go", 1).Op(0x06), 1, "function 'go' @3",
      "Action_DefineFunction 'go' @3");
  add("GotoFrame2 play", Code().Act(0x9F, {1}), 1, "gotoAndPlay", "Action_GotoFrame2AndPlay (play=1)");
  add("GotoFrame2 stop", Code().Act(0x9F, {0}), 1, "gotoAndStop", "Action_GotoFrame2AndStop (play=0)");
  // Bit 1 announces a scene bias and says nothing about playing.
  // The debug form shows the whole flags byte.
  add("GotoFrame2 scene bias stop", Code().Act(0x9F, {2, 1, 0}), 1, "gotoAndStop",
      "Action_GotoFrame2AndStop (play=2)");
  add("GotoFrame2 scene bias play", Code().Act(0x9F, {3, 1, 0}), 1, "gotoAndPlay",
      "Action_GotoFrame2AndPlay (play=3)");
  add("plain", Code().Op(0x4C), 1, "dup", "Action_PushDuplicate");
  add("Call", Code().Act(0x9E, {}), 1, "callFrame", "Action_Call");
  add("End", Code(), 1, "end", "Action_End");
  add("unknown with body", Code().Act(0x8E, {1, 2}), 1, "swfAction0x8E  hexdata 0x01,0x02 // Unknown action",
      "swfAction0x8E  hexdata 0x01,0x02 // Unknown action");
  add("unknown without body", Code().Op(0x02), 1, "swfAction0x02  // Unknown action",
      "swfAction0x02  // Unknown action");
  // Each script is read once and printed under both flag settings, so only DEBUGACT2 differs
  // between the two expected lines.
  for (LineCase& c : cases) {
    SafeASImport = false;
    DEBUGACT2 = false;
    auto script = Read(c.code.b, false);
    EXPECT_EQ(PcodeLine(script->GetAct(c.act)), c.line) << c.name;
    DEBUGACT2 = true;
    EXPECT_EQ(PcodeLine(script->GetAct(c.act)), c.debugLine) << c.name;
  }
}

// Strings in real movies hold line feeds and other control bytes: every string
// operand writes them as escapes, so each action stays one line. Quotes,
// backslashes and bytes from 0x20 up stay as they are.
TEST_F(PcodeTest, ControlBytesInStringOperandsAreEscaped) {
  struct LineCase {
    const char* name;
    Code code;
    std::string line;
  };
  std::vector<LineCase> cases;
  cases.push_back({"push", Code().Push(Items({PStr("a\nb"), PStr("c\rd")})), "push 'a\\nb', 'c\\rd'"});
  // Only bytes below 0x20 are escaped, tab as \t and the rest as \x with two upper-case hex
  // digits; 0x7F stays raw.
  cases.push_back({"tab and others", Code().Push(PStr("\t\x01\x1F\x7F")), "push '\\t\\x01\\x1F\x7F'"});
  cases.push_back({"quotes and backslashes", Code().Push(PStr("it's a\\b")), "push 'it's a\\b'"});
  cases.push_back({"constant pool", Code().Pool({"x\ny", "z"}), "constants 'x\\ny', 'z'"});
  cases.push_back({"URL and target", Code().Act(0x83, Items({Code::Str("u\r\n"), Code::Str("_\tt")})),
                   "getUrl 'u\\r\\n', '_\\tt'"});
  cases.push_back({"target", Code().Act(0x8B, Code::Str("/a\nb")), "setTarget '/a\\nb'"});
  cases.push_back({"label", Code().Act(0x8C, Code::Str("l\x02")), "gotoLabel 'l\\x02'"});
  cases.push_back({"function name", Code().DefineFunction("f\n", 1).Op(0x06), "function 'f\\n' @3"});
  for (LineCase& c : cases) {
    auto script = Read(c.code.End().b, false);
    EXPECT_EQ(PcodeLine(script->GetAct(1)), c.line) << c.name;
  }
}

// A link cleared to null prints as @0, and so does an action made outside any script even when it
// links to a real action.
TEST_F(PcodeTest, LinkIndexesAreZeroForMissingLinks) {
  auto script = Read(Code().With(0).End().b, false);
  script->GetAct(1)->SetLink(nullptr);
  EXPECT_EQ(PcodeLine(script->GetAct(1)), "with @0");
  ObjPtr<Act> loose(NewAct(0x99, nullptr));
  loose->SetLink(script->GetAct(2));
  EXPECT_EQ(PcodeLine(loose.get()), "branch @0");
}

TEST_F(PcodeTest, ANilActionHasAnErrorLine) { EXPECT_EQ(PcodeLine(nullptr), "!!!ERROR!!!"); }

// Names match on exact bits: PI rounded to 15 digits has none, neither zero has one, yet NaN,
// unequal to itself under ==, still finds Number.NaN.
TEST_F(PcodeTest, ConstantNamesMatchExactBits) {
  EXPECT_EQ(FindConstantName(3.141592653589793), "Math.PI");
  EXPECT_EQ(FindConstantName(3.14159265358979), "");
  EXPECT_EQ(FindConstantName(5e-324), "Number.MIN_VALUE");
  EXPECT_EQ(FindConstantName(-std::numeric_limits<double>::infinity()), "Number.NEGATIVE_INFINITY");
  EXPECT_EQ(FindConstantName(-0.0), "");
  EXPECT_EQ(FindConstantName(0.0), "");
  EXPECT_EQ(FindConstantName(std::numeric_limits<double>::quiet_NaN()), "Number.NaN");
}

}  // namespace
}  // namespace quintra::test
