// Single actions and push values: the factory, reading and writing each kind,
// bodies that are too short or too long, and the push value texts.
#include <cmath>
#include <typeinfo>

#include "action_test_util.h"

namespace quintra::test {
namespace {

class ActTest : public ActionTest {};

// Each listed code must yield exactly its class. Codes with no typed class, such as 0x00, 0x1D and
// 0x9E, yield GenericAct without a log entry. A fresh action has Index -1 because it does not yet
// belong to a script.
TEST_F(ActTest, FactoryMakesTypedActionsForTheirCodesAndGenericOnesElse) {
  struct Case {
    uint16_t code;
    const std::type_info& type;
  } cases[] = {
      {0x81, typeid(GotoFrameAct)},     {0x83, typeid(GetURLAct)},       {0x87, typeid(StoreRegisterAct)},
      {0x88, typeid(ConstantPoolAct)},  {0x8A, typeid(WaitForFrameAct)}, {0x8B, typeid(SetTargetAct)},
      {0x8C, typeid(GotoLabelAct)},     {0x8D, typeid(WaitForFrame2Act)}, {0x94, typeid(WithAct)},
      {0x96, typeid(PushAct)},          {0x99, typeid(JumpAct)},         {0x9A, typeid(GetUrl2Act)},
      {0x9B, typeid(DefineFunctionAct)}, {0x9D, typeid(IfAct)},          {0x9F, typeid(GotoFrame2Act)},
      {0x00, typeid(GenericAct)},       {0x1D, typeid(GenericAct)},      {0x9E, typeid(GenericAct)},
  };
  for (const Case& c : cases) {
    ObjPtr<Act> a(NewAct(c.code, nullptr));
    EXPECT_EQ(typeid(*a), c.type) << std::hex << c.code;
    EXPECT_EQ(a->ActionID, c.code);
    EXPECT_EQ(a->ObjID, kAct);
    EXPECT_EQ(a->Index, -1);
  }
  EXPECT_TRUE(ErrorLog.empty());

  // 0x8E also yields a GenericAct but, unlike the codes above, is logged once as unknown.
  ObjPtr<Act> unknown(NewAct(0x8E, nullptr));
  EXPECT_EQ(typeid(*unknown), typeid(GenericAct));
  EXPECT_EQ(CountLog("NewAct: Unknown ActionID"), 1);
}

TEST_F(ActTest, TheNameTableAndTheFactoryAgreeOnKnownCodes) {
  int known = 0;
  for (int code = 0; code < 256; ++code) {
    // The log is cleared for each code, so `warned` reflects only this code.
    ClearErrorLog();
    ObjPtr<Act> a(NewAct(static_cast<uint16_t>(code), nullptr));
    bool warned = CountLog("Unknown ActionID") > 0;
    EXPECT_EQ(IsKnownActionCode(static_cast<uint16_t>(code)), !warned) << code;
    EXPECT_EQ(ActionName(static_cast<uint16_t>(code)) == "?", warned) << code;
    known += warned ? 0 : 1;
  }
  // Of the 256 byte codes, 94 are known both to the factory and to the name table.
  EXPECT_EQ(known, 94);
}

// Every kind written back byte for byte, read in either mode.
TEST_F(ActTest, EveryKindRoundTrips) {
  struct Case {
    const char* name;
    Code code;
  };
  std::vector<Case> cases;
  cases.push_back({"GotoFrame", Code().GotoFrame(7)});
  cases.push_back({"GetURL", Code().Act(0x83, Items({Code::Str("http://x"), Code::Str("_blank")}))});
  cases.push_back({"StoreRegister", Code().Act(0x87, {3})});
  cases.push_back({"ConstantPool", Code().Pool({"a", "", "bc"})});
  cases.push_back({"SetTarget", Code().Act(0x8B, Code::Str("/mc"))});
  cases.push_back({"GotoLabel", Code().Act(0x8C, Code::Str("intro"))});
  cases.push_back({"GetUrl2", Code().Act(0x9A, {0xC1})});
  cases.push_back({"GotoFrame2 stop", Code().Act(0x9F, {0})});
  cases.push_back({"GotoFrame2 play", Code().Act(0x9F, {1})});
  // Flags 3 announce a scene bias, which follows as the little-endian word 0x1234.
  cases.push_back({"GotoFrame2 scene bias", Code().Act(0x9F, {3, 0x34, 0x12})});
  cases.push_back({"Call", Code().Act(0x9E, {})});
  cases.push_back({"Stop", Code().Op(0x07)});
  cases.push_back({"unknown long", Code().Act(0x8E, {1, 2, 3})});
  cases.push_back({"unknown short", Code().Op(0x02)});
  cases.push_back({"Push of every type",
                   Code().Pool({"k"}).Push(Items({PStr("s"), {1, 0, 0, 0x80, 0x3F}, {2}, {3}, {4, 9}, {5, 1},
                                                  PDouble(-1.25), PInt(-5), {8, 0}, {9, 0, 0}}))});
  // After type 0x0A the rest of the body is kept raw, so it must still write back unchanged.
  cases.push_back({"Push of an unknown type", Code().Push({0x0A, 1, 2, 3})});
  cases.push_back({"empty Push", Code().Push({})});
  for (Case& c : cases) {
    // Every case gets a closing End, so the written block matches the read one byte for byte.
    c.code.End();
    for (bool flow : {false, true}) {
      auto script = Read(c.code.b, flow);
      EXPECT_EQ(Write(*script), c.code.b) << c.name << (flow ? " flow" : " linear");
    }
  }
}

// Reads the fields of four typed actions plus End: a frame number, two strings, flags with a bias,
// and a function with no parameters.
TEST_F(ActTest, TypedFieldsAreRead) {
  Code code;
  code.GotoFrame(7)
      .Act(0x83, Items({Code::Str("u"), Code::Str("t")}))
      .Act(0x9F, {3, 0x34, 0x12})
      .DefineFunction("f", 0)
      .End();
  auto script = Read(code.b, false);
  ASSERT_EQ(script->ActCount(), 5);
  EXPECT_EQ(static_cast<GotoFrameAct*>(script->GetAct(1))->FrameIndex, 7);
  auto* url = static_cast<GetURLAct*>(script->GetAct(2));
  EXPECT_EQ(url->URL, "u");
  EXPECT_EQ(url->Target, "t");
  auto* go = static_cast<GotoFrame2Act*>(script->GetAct(3));
  EXPECT_TRUE(go->Play());
  EXPECT_EQ(go->SceneBias, 0x1234);
  auto* fn = static_cast<DefineFunctionAct*>(script->GetAct(4));
  EXPECT_EQ(fn->Name, "f");
  EXPECT_TRUE(fn->Params.empty());
  // Here() - 1 is the 1-based position of the final byte, so Pos is the position of an action's
  // first byte.
  EXPECT_EQ(script->GetAct(5)->Pos, code.Here() - 1);
}

TEST_F(ActTest, ABodyTooShortIsAnErrorOfItsActionNotBytesOfTheNext) {
  // GotoFrame declares one body byte but needs two; the Stop after it must
  // not be taken as the frame's high byte.
  Code code;
  code.ActLen(0x81, 1, {5}).Op(0x07).End();
  auto script = Read(code.b, false);
  // The GotoFrame is dropped, but the Stop that follows survives as an action of its own.
  EXPECT_EQ(Codes(*script), (std::vector<uint16_t>{0x07, 0x00}));
  EXPECT_EQ(CountLog("Script.ImportFrom: Error importing action"), 1);

  // Following the flow, the path ends at the unreadable action.
  ClearErrorLog();
  auto flow = Read(code.b, true);
  EXPECT_EQ(Codes(*flow), (std::vector<uint16_t>{0x00}));
  EXPECT_EQ(CountLog("Possible errors in actionscript data"), 1);
}

TEST_F(ActTest, AGotoFrame2WithoutItsAnnouncedSceneBiasIsKept) {
  Code code;
  // Flags 3 promise a two-byte bias, but the body holds only the flags byte.
  code.Act(0x9F, {3}).Op(0x07).End();
  auto script = Read(code.b, false);
  EXPECT_EQ(Codes(*script), (std::vector<uint16_t>{0x9F, 0x07, 0x00}));
  EXPECT_EQ(PcodeLine(script->GetAct(1)), "gotoAndPlay");
  EXPECT_TRUE(ErrorLog.empty()) << ErrorLog[0];
  // Written back with the bias its flags announce, so that it reads again.
  EXPECT_EQ(Write(*script), (std::vector<uint8_t>{0x9F, 3, 0, 3, 0, 0, 0x07, 0x00}));
}

TEST_F(ActTest, SurplusBodyBytesAreKeptWithAWarning) {
  Code code;
  // The length says 4, but GotoFrame uses only 2 bytes; the two 0xEE bytes are surplus.
  code.ActLen(0x81, 4, {5, 0, 0xEE, 0xEE}).Op(0x07).End();
  auto script = Read(code.b, false);
  EXPECT_EQ(Codes(*script), (std::vector<uint16_t>{0x81, 0x07, 0x00}));
  EXPECT_EQ(static_cast<GotoFrameAct*>(script->GetAct(1))->FrameIndex, 5);
  EXPECT_EQ(CountLog("Possible parse error, adjusting for action length"), 1);
  // Written back as read, so that the size of what holds it does not change.
  EXPECT_EQ(Write(*script), code.b);
}

TEST_F(ActTest, ALengthBeyondTheBlockEndsReadingThere) {
  // The bytes behind a header that overruns the block are not read as
  // actions of their own (0x05 would be PrevFrame, 0x07 Stop).
  struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"length past the end", Code().Op(0x07).ActLen(0x81, 500, {1, 0}).End().b},
      {"length word cut after one byte", {0x07, 0x96, 0x05}},
      {"no length word", {0x07, 0x96}},
  };
  for (const auto& c : cases) {
    ClearErrorLog();
    auto script = Read(c.bytes, false);
    EXPECT_EQ(Codes(*script), (std::vector<uint16_t>{0x07, 0x00})) << c.name;
    EXPECT_EQ(CountLog("Error importing action"), 1) << c.name;
    // The overrun is logged as an error of the action, never as a script length error.
    EXPECT_EQ(CountLog("error with script length"), 0) << c.name;
  }
}

TEST_F(ActTest, ShortCodesNeverReadALengthWord) {
  // The 0x00 after 0x06 is read as an End action of its own, not as a length byte.
  auto script = Read({0x06, 0x00}, false);
  ASSERT_EQ(script->ActCount(), 2);
  EXPECT_EQ(script->GetAct(1)->Length, 0);
  EXPECT_EQ(static_cast<GenericAct*>(script->GetAct(1))->Body->Size, 0);
}

TEST_F(ActTest, ExportLimitsAreCriticalErrors) {
  // A code below 0x80 may not carry a body, so exporting one that has a byte of body throws.
  ObjPtr<GenericAct> shortWithBody(static_cast<GenericAct*>(NewAct(0x06, nullptr)));
  shortWithBody->Body->WriteByte(1);
  auto s = MakeObj<SwfStream>(nullptr);
  EXPECT_THROW(shortWithBody->ExportTo(*s), MyException);
  EXPECT_EQ(CountLog("(ActionID<$80) and (ActiongLength<>0)"), 1);

  ObjPtr<GenericAct> huge(static_cast<GenericAct*>(NewAct(0x9E, nullptr)));
  // 65536 bytes is one more than the 16-bit length word can hold.
  std::vector<uint8_t> body(65536, 1);
  huge->Body->WriteBytes(body.data(), static_cast<int32_t>(body.size()));
  EXPECT_THROW(huge->ExportTo(*s), MyException);
  EXPECT_EQ(CountLog("Act.ExportTo: Action length>65535"), 1);

  // The length limit comes first, for short codes too.
  ClearErrorLog();
  ObjPtr<GenericAct> hugeShort(static_cast<GenericAct*>(NewAct(0x06, nullptr)));
  hugeShort->Body->WriteBytes(body.data(), static_cast<int32_t>(body.size()));
  EXPECT_THROW(hugeShort->ExportTo(*s), MyException);
  EXPECT_EQ(CountLog("Act.ExportTo: Action length>65535"), 1);
  EXPECT_EQ(CountLog("ActiongLength"), 0);
}

TEST_F(ActTest, AnOverfullPoolIsCutAfterOneQuestion) {
  // With 65537 empty strings, the first export asks once, cuts the pool to 65535 and still throws:
  // the body is 2 count bytes plus 65535 one-byte strings, 65537 bytes. The second export throws
  // without asking again.
  ObjPtr<ConstantPoolAct> pool(static_cast<ConstantPoolAct*>(NewAct(0x88, nullptr)));
  pool->Pool.assign(65537, "");
  auto s = MakeObj<SwfStream>(nullptr);
  // Even cut, 65535 strings overflow the action's length word.
  EXPECT_THROW(pool->ExportTo(*s), MyException);
  EXPECT_THROW(pool->ExportTo(*s), MyException);
  EXPECT_EQ(pool->Pool.size(), 65535u);
  EXPECT_EQ(hooks.CountCalls("Ask"), 1);
  EXPECT_EQ(CountLog("ConstantPoolAct.ExportBodyTo: Pool.Count out of range"), 1);
}

TEST_F(ActTest, GenericBodyText) {
  // The optional argument caps how many body bytes are shown; any bytes left out are replaced by
  // "...".
  ObjPtr<GenericAct> a(static_cast<GenericAct*>(NewAct(0x9E, nullptr)));
  EXPECT_EQ(a->BodyToText(), "");
  a->Body->WriteByte(1);
  a->Body->WriteByte(171);
  EXPECT_EQ(a->BodyToText(), " hexdata 0x01,0xAB");
  EXPECT_EQ(a->BodyToText(2), " hexdata 0x01,0xAB");
  EXPECT_EQ(a->BodyToText(1), " hexdata 0x01,...");
  EXPECT_EQ(a->BodyToText(0), " hexdata ...");
}

// ---- Push values ----

struct PushCase {
  // One push item with its four expected texts and its AsDouble value.
  const char* name;
  std::vector<uint8_t> item;
  std::string debug, source, quoted, pcode;
  double number;
};

TEST_F(ActTest, PushValueTexts) {
  const double pi = 3.141592653589793;
  // A string's quoted text does not escape an inner quote. A numeric string converts to its
  // number, and the pcode text gives doubles equal to whole numbers two decimals, and pi a Math.PI
  // form.
  std::vector<PushCase> cases = {
      {"string", PStr("a\"b"), "'a\"b'(string)", "a\"b", "\"a\"b\"", "'a\"b'", 0},
      {"numeric string", PStr("12.5"), "'12.5'(string)", "12.5", "\"12.5\"", "'12.5'", 12.5},
      {"float 2", {1, 0, 0, 0, 0x40}, "2(single)", "2", "2", "2.0", 2},
      // The source reads numbers as doubles: the single's every digit.
      {"float 0.1", {1, 0xCD, 0xCC, 0xCC, 0x3D}, "0.1(single)", "0.10000000149011612", "0.10000000149011612", "0.1",
       static_cast<double>(0.1f)},
      {"float -0", {1, 0, 0, 0, 0x80}, "0(single)", "-0", "-0", "-0.0", -0.0},
      {"null", {2}, "(null)", "null", "null", "NULL", 0},
      {"undefined", {3}, "(undefined)", "undefined", "undefined", "UNDEF", 0},
      {"register", {4, 1}, "Reg#1", "Reg#1", "Reg#1", "r:1", 0},
      {"false", {5, 0}, "False(boolean)", "false", "false", "FALSE", 0},
      {"true", {5, 7}, "True(boolean)", "true", "true", "TRUE", 1},
      {"double 0.5", PDouble(0.5), "0.5(double)", "0.5", "0.5", "0.5", 0.5},
      {"double 2", PDouble(2), "2(double)", "2", "2", "2.00", 2},
      {"double -3", PDouble(-3), "-3(double)", "-3", "-3", "-3.00", -3},
      {"double -0", PDouble(-0.0), "0(double)", "-0", "-0", "-0.00", -0.0},
      {"double pi", PDouble(pi), "3.141592653589793(double)", "3.141592653589793", "3.141592653589793",
       "Math.PI // 3.141592653589793", pi},
      {"double near pi", PDouble(3.14159265358979), "3.14159265358979(double)", "3.14159265358979",
       "3.14159265358979", "3.14159265358979", 3.14159265358979},
      {"double 1e21", PDouble(1e21), "1e+21(double)", "1e+21", "1e+21", "1e+21", 1e21},
      {"integer", PInt(-42), "-42(longint)", "-42", "-42", "-42", -42},
      {"unknown type", {0x0B, 1, 2}, "?", "?", "?", "?", 0},
  };
  // Each item is pushed alone, followed by End, and read linearly.
  for (const PushCase& c : cases) {
    Code code;
    code.Push(c.item).End();
    auto script = Read(code.b, false);
    ASSERT_EQ(script->ActCount(), 2) << c.name;
    auto* push = static_cast<PushAct*>(script->GetAct(1));
    ASSERT_EQ(push->ValueCount(), 1) << c.name;
    PushData* v = push->GetValue(1);
    EXPECT_EQ(v->ObjID, kPushData);
    // ValueType is the item's first byte.
    EXPECT_EQ(v->ValueType, c.item[0]) << c.name;
    EXPECT_EQ(v->ToDebugText(), c.debug) << c.name;
    EXPECT_EQ(v->ToSourceText(), c.source) << c.name;
    EXPECT_EQ(v->ToQuotedText(), c.quoted) << c.name;
    EXPECT_EQ(v->ToPcodeText(), c.pcode) << c.name;
    EXPECT_EQ(v->AsDouble(), c.number) << c.name;
  }
}

TEST_F(ActTest, DoubleHalvesAreSwapped) {
  // 1.5 is 0x3FF8000000000000: the high half 0x3FF80000 comes first.
  Code code;
  // The bytes after type 6 are the high half 00 00 F8 3F, then the low half of zeros.
  code.Push({6, 0x00, 0x00, 0xF8, 0x3F, 0, 0, 0, 0}).End();
  auto script = Read(code.b, false);
  auto* v = static_cast<PushDataDouble*>(static_cast<PushAct*>(script->GetAct(1))->GetValue(1));
  EXPECT_EQ(v->Value, 1.5);
  // Export puts the halves back in the same swapped order.
  EXPECT_EQ(Write(*script), code.b);
}

TEST_F(ActTest, ConstantsResolveThroughTheLastPoolReadBeforeThem) {
  Code code;
  code.Push({8, 0})                                  // before any pool
      .Pool({"a", "b", "c"})
      .Push(Items({{8, 2}, {9, 0x2C, 0x01}, {9, 1, 0}}))  // c, index 300, b
      .Pool({"z"})
      .Push({8, 0})
      .End();
  for (bool flow : {false, true}) {
    auto script = Read(code.b, flow);
    EXPECT_EQ(Lines(*script), (std::vector<std::string>{"push '?'", "constants 'a', 'b', 'c'",
                                                        "push 'c', '!ERROR!', 'b'", "constants 'z'", "push 'z'",
                                                        "end"}))
        << flow;
    auto* push = static_cast<PushAct*>(script->GetAct(3));
    EXPECT_EQ(push->GetValue(2)->ToDebugText(), "'!ERROR!'(constant300)");
    EXPECT_EQ(push->GetValue(2)->AsDouble(), 0);
    EXPECT_EQ(Write(*script), code.b);
    // Bound by reference: a change of the pool shows at once.
    static_cast<ConstantPoolAct*>(script->GetAct(2))->Pool[2] = "7";
    EXPECT_EQ(push->GetValue(1)->ToQuotedText(), "\"7\"");
    EXPECT_EQ(push->GetValue(1)->AsDouble(), 7);
  }
}

// A pool in a branch the bytes skip is not in effect where the skip leads,
// though it is the last read: the listing shows the pool that ran.
TEST_F(ActTest, ConstantsResolveThroughThePoolOnThePathsThatReachThem) {
  Code code;
  // If(7) skips exactly the Pool({"q"}) action: one code byte, a 2-byte length, a 2-byte count and
  // "q" with its terminator make 7. The Push it reaches therefore resolves index 0 to "x".
  code.Pool({"x"}).Push({5, 1}).If(7).Pool({"q"}).Push({8, 0}).End();
  for (bool flow : {false, true}) {
    auto script = Read(code.b, flow);
    ASSERT_EQ(script->ActCount(), 6) << flow;
    EXPECT_EQ(PcodeLine(script->GetAct(5)), "push 'x'") << flow;
    EXPECT_EQ(Write(*script), code.b) << flow;
  }
}

TEST_F(ActTest, AnUnknownPushTypeKeepsTheRestOfTheBodyRaw) {
  Code code;
  // PInt(1) is read as a value; the unknown type 0x0A becomes a second value holding the raw bytes
  // 7, 0, 0xFF.
  code.Push(Items({PInt(1), {0x0A, 7, 0, 0xFF}})).End();
  auto script = Read(code.b, false);
  auto* push = static_cast<PushAct*>(script->GetAct(1));
  ASSERT_EQ(push->ValueCount(), 2);
  EXPECT_EQ(CountLog("Unknown push data type"), 1);
  EXPECT_EQ(PcodeLine(push), "push 1, ?");
  EXPECT_EQ(Write(*script), code.b);
}

TEST_F(ActTest, ADamagedPushValueIsDroppedAfterAQuestion) {
  // The string has no terminator inside the Push body; the next action's
  // zero byte must not end it.
  Code code;
  // The body ends after 'a' and 'b', so the string finds no terminator within it.
  code.Push(Items({PInt(3), {0, 'a', 'b'}})).End();
  auto script = Read(code.b, false);
  auto* push = static_cast<PushAct*>(script->GetAct(1));
  // The integer before the broken string is kept as the only value.
  EXPECT_EQ(push->ValueCount(), 1);
  EXPECT_EQ(CountLog("PushAct.ImportBodyFrom: error importing push data"), 1);
  // What follows a broken value is not read as further values.
  EXPECT_EQ(CountLog("Unknown push data type"), 0);
  EXPECT_EQ(CountLog("Possible parse error, adjusting for action length"), 1);

  // No passes the failure to the script reader, which drops the action.
  ClearErrorLog();
  // Answering No to the first question drops the whole Push, leaving only End.
  hooks.ScriptedAnswers = {Answer::No, Answer::Yes};
  auto again = Read(code.b, false);
  EXPECT_EQ(Codes(*again), (std::vector<uint16_t>{0x00}));
  EXPECT_EQ(CountLog("Script.ImportFrom: Error importing action"), 1);
}

TEST_F(ActTest, PushTypesTwoAndThreeTakeOneByteEach) {
  Code code;
  code.Push({2, 3}).End();
  auto script = Read(code.b, false);
  // Length 2 is the two type bytes alone, as neither type carries a payload.
  EXPECT_EQ(script->GetAct(1)->Length, 2);
  EXPECT_EQ(PcodeLine(script->GetAct(1)), "push NULL, UNDEF");
}

TEST_F(ActTest, DecimalTextToDouble) {
  struct {
    const char* text;
    double value;
  } cases[] = {{"", 0}, {"12", 12}, {"-1.5", -1.5}, {"+3", 3}, {"1e3", 1000}, {"abc", 0},
               {"inf", 0}, {"nan", 0}, {"1e999", 0}, {"12a", 0}, {" 1", 0},
               {"+-1", 0},  {"-", 0},  {"+", 0}};
  for (const auto& c : cases) EXPECT_EQ(DecimalTextToDouble(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace quintra::test
