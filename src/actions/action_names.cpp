/*
 * Gives action codes their long names and p-code mnemonics, and gives well-known double constants
 * their names. Code lookups go through a 256-slot table built once from kNames, so each lookup is
 * one index rather than a scan. ActionName, PcodeMnemonic and IsKnownActionCode all share
 * FindName, so they agree on which codes are known. Constant names are found by comparing the
 * exact bit pattern of the double.
 */
#include "actions/action_names.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "actions/act_script.h"
#include "actions/actions.h"
#include "runtime/numtext.h"
#include "runtime/options.h"

namespace quintra {

namespace {

// Name is what ActionName returns. Mnemonic is the p-code word PcodeMnemonic returns while
// DEBUGACT2 is off.
struct NameEntry {
  uint8_t Code;
  const char* Name;
  const char* Mnemonic;
};

// Rows need no particular order, because lookups go through NameByCode. If a code appeared twice,
// the later row would overwrite the earlier one's slot when the table is built.
constexpr NameEntry kNames[] = {
    {0x00, "End", "end"},
    {0x04, "NextFrame", "nextFrame"},
    {0x05, "PrevFrame", "prevFrame"},
    {0x06, "Play", "play"},
    {0x07, "Stop", "stop"},
    {0x08, "ToggleQuality", "toggleQuality"},
    {0x09, "StopSounds", "stopSounds"},
    {0x0A, "Add", "oldAdd"},
    {0x0B, "Subtract", "subtract"},
    {0x0C, "Multiply", "multiply"},
    {0x0D, "Divide", "divide"},
    {0x0E, "Equals", "oldEquals"},
    {0x0F, "Less", "oldLessThan"},
    {0x10, "And", "and"},
    {0x11, "Or", "or"},
    {0x12, "Not", "not"},
    {0x13, "StringEquals", "stringEq"},
    {0x14, "StringLength", "stringLength"},
    {0x15, "StringExtract", "substring"},
    {0x17, "Pop", "pop"},
    {0x18, "ToInteger", "int"},
    {0x1C, "GetVariable", "getVariable"},
    {0x1D, "SetVariable", "setVariable"},
    {0x20, "SetTarget2", "setTargetExpr"},
    {0x21, "StringAdd", "concat"},
    {0x22, "GetProperty", "getProperty"},
    {0x23, "SetProperty", "setProperty"},
    {0x24, "CloneSprite", "duplicateClip"},
    {0x25, "RemoveSprite", "removeClip"},
    {0x26, "Trace", "trace"},
    {0x27, "StartDrag", "startDrag"},
    {0x28, "EndDrag", "stopDrag"},
    {0x29, "StringLess", "stringLessThan"},
    {0x30, "Random", "random"},
    {0x31, "MBStringLength", "mbLength"},
    {0x32, "CharToAscii", "ord"},
    {0x33, "AsciiToChar", "chr"},
    {0x34, "GetTimer", "getTimer"},
    {0x35, "MBStringExtract", "mbSubstring"},
    {0x36, "MBCharToAscii", "mbOrd"},
    {0x37, "MBAsciiToChar", "mbChr"},
    {0x3A, "Delete", "delete"},
    {0x3B, "Delete2", "delete2"},
    {0x3C, "DefineLocal", "varequals"},
    {0x3D, "CallFunc", "callFunction"},
    {0x3E, "Return", "return"},
    {0x3F, "Modulo", "modulo"},
    {0x40, "NewObject", "new"},
    {0x41, "Definelocal2", "var"},
    {0x42, "InitArray", "initArray"},
    {0x43, "InitObject", "initObject"},
    {0x44, "TypeOf", "typeof"},
    {0x45, "TargetPath", "targetPath"},
    {0x46, "Enumerate", "enumerate"},
    {0x47, "Add2", "add"},
    {0x48, "Less2", "lessThan"},
    {0x49, "Equals2", "equals"},
    {0x4A, "ToNumber", "toNumber"},
    {0x4B, "ToString", "toString"},
    {0x4C, "PushDuplicate", "dup"},
    {0x4D, "StackSwap", "swap"},
    {0x4E, "GetMember", "getMember"},
    {0x4F, "SetMember", "setMember"},
    {0x50, "Increment", "increment"},
    {0x51, "Decrement", "decrement"},
    {0x52, "CallMethod", "callMethod"},
    {0x53, "NewMethod", "newMethod"},
    {0x54, "InstanceOf", "instanceOf"},
    {0x55, "EnumerateValue", "enumerateValue"},
    {0x60, "BitAnd", "bitwiseAnd"},
    {0x61, "BitOr", "bitwiseOr"},
    {0x62, "BitXor", "bitwiseXor"},
    {0x63, "BitLShift", "shiftLeft"},
    {0x64, "BitRShift", "shiftRight"},
    {0x65, "BitURShift", "shiftRight2"},
    {0x66, "StrictEquals", "strictEquals"},
    {0x67, "Greater", "greaterThan"},
    {0x68, "StringGreater", "stringGreaterThan"},
    {0x81, "GotoFrame", "gotoFrame"},
    {0x83, "GetURL", "getUrl"},
    {0x87, "StoreRegister", "setRegister"},
    {0x88, "ConstantPool", "constants"},
    {0x8A, "WaitForFrame", "ifFrameLoaded"},
    {0x8B, "SetTarget", "setTarget"},
    {0x8C, "GotoLabel", "gotoLabel"},
    {0x8D, "WaitForFrame2", "ifFrameLoadedExpr"},
    {0x94, "With", "with"},
    {0x96, "Push", "push"},
    {0x99, "Jump", "branch"},
    {0x9A, "GetUrl2", "getUrl2"},
    {0x9B, "DefineFunction", "function"},
    {0x9D, "If", "branchIfTrue"},
    {0x9E, "Call", "callFrame"},
    {0x9F, "GotoFrame2", "goto"},
};

// Entry for every code, nil where the table has none.
const std::array<const NameEntry*, 256>& NameByCode() {
  // The lambda runs once, on the first call, as a function-local static. Slots for codes without a
  // row stay nil from the value-initialised t{}.
  static const std::array<const NameEntry*, 256> table = [] {
    std::array<const NameEntry*, 256> t{};
    for (const NameEntry& e : kNames) t[e.Code] = &e;
    return t;
  }();
  return table;
}

// A code of 256 or more has no slot and is treated as unknown: 0x100 gives nil, so ActionName
// returns "?" and IsKnownActionCode returns false.
const NameEntry* FindName(uint16_t code) { return code < 256 ? NameByCode()[code] : nullptr; }

struct ConstName {
  uint64_t Bits;
  const char* Name;
};

// Values match only on the whole 64-bit pattern. A double computed slightly differently, or a NaN
// with other payload bits, gets no name.
constexpr ConstName kConstNames[] = {
    {0x4005BF0A8B145769ull, "Math.E"},
    {0x3FE62E42FEFA39EFull, "Math.LN2"},
    {0x40026BB1BBB55516ull, "Math.LN10"},
    {0x3FF71547652B82FEull, "Math.LOG2E"},
    {0x3FDBCB7B1526E50Eull, "Math.LOG10E"},
    {0x400921FB54442D18ull, "Math.PI"},
    {0x3FE6A09E667F3BCDull, "Math.SQRT1_2"},
    {0x3FF6A09E667F3BCDull, "Math.SQRT2"},
    {0x7FEFFFFFFFFFFFFFull, "Number.MAX_VALUE"},
    {0x0000000000000001ull, "Number.MIN_VALUE"},
    {0x7FF8000000000000ull, "Number.NaN"},
    {0xFFF0000000000000ull, "Number.NEGATIVE_INFINITY"},
    {0x7FF0000000000000ull, "Number.POSITIVE_INFINITY"},
    {0x3F91DF46A2529D39ull, "Math.PI/180"},
    {0x3FA1DF46A2529D39ull, "Math.PI/90"},
    {0x3FF921FB54442D18ull, "Math.PI/2"},
    {0x3FE921FB54442D18ull, "Math.PI/4"},
    {0x401921FB54442D18ull, "Math.PI*2"},
};

}  // namespace

// NewAct uses this to warn about an unknown code before it falls back to a GenericAct.
bool IsKnownActionCode(uint16_t code) { return FindName(code) != nullptr; }

std::string ActionName(uint16_t code) {
  const NameEntry* e = FindName(code);
  return e ? e->Name : "?";
}

std::string PcodeMnemonic(uint16_t code) {
  const NameEntry* e = FindName(code);
  if (!e) return "?";
  // For code 0x07 this gives "Action_Stop" while DEBUGACT2 is on, and "stop" otherwise.
  return DEBUGACT2 ? std::string("Action_") + e->Name : e->Mnemonic;
}

std::string FindConstantName(double value) {
  uint64_t bits;
  // Copying the bytes into an integer lets exact patterns be compared, which a double == cannot
  // do: NaN never equals itself, and 0.0 equals -0.0.
  std::memcpy(&bits, &value, sizeof bits);
  for (const ConstName& c : kConstNames)
    if (c.Bits == bits) return c.Name;
  // Empty text means the value has no name.
  return "";
}

// Integer text goes through IntToDotStr, so it reads the same as other numbers the program prints.
std::string IntText(int64_t n) { return IntToDotStr(n); }

}  // namespace quintra
