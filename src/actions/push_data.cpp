/*
 * Reads, writes and renders the typed values of a Push action. NewPushData picks the value class
 * from the type byte; PushData::ImportFrom clears the value, reads that byte and passes the rest
 * of the bounded body to the kind's ImportBodyFrom, while ExportTo writes the byte back before the
 * body. Null, undefined and unknown types share PushDataNull, which keeps an unknown body byte for
 * byte through ReadRawBytes and WriteRawBytes. Constants look their text up in their bound
 * ConstantPool action on every call, and number texts pass through NumberText and WithFraction so
 * each numeric kind reads distinctly in p-code.
 */
#include "actions/push_data.h"

#include <charconv>
#include <cmath>

#include "actions/act_report.h"
#include "actions/action_names.h"
#include "actions/actions.h"
#include "runtime/numtext.h"

namespace quintra {

namespace {

// A number text that reads as an integer gets a fraction appended in p-code,
// so that the listing tells floats and doubles from integers. Exponent forms,
// NaN and Infinity already do, and a suffix would make them unreadable.
std::string WithFraction(std::string text, const char* fraction) {
  // A leading minus is skipped before the digit check, so "-12" with ".0" becomes "-12.0". A lone
  // "-" or an empty text comes back unchanged, since no digit follows.
  size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
  if (i == text.size()) return text;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return text;
  return text + fraction;
}

// A pushed number's text; a zero keeps its sign, which 1 / x tells apart.
std::string NumberText(double v) { return v == 0 && std::signbit(v) ? "-0" : FloatToDotStr(v); }

}  // namespace

double DecimalTextToDouble(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  // One sign at most.
  if (first != last && *first == '+' && ++first != last && *first == '-') return 0;
  if (first == last) return 0;
  // Only digits, sign, point and exponent make a decimal number; from_chars
  // would also take "inf" and "nan".
  for (const char* p = first; p != last; ++p) {
    char c = *p;
    // Any other character ends the parse with 0, so "inf", "nan" and "0x10" never reach
    // from_chars.
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return 0;
  }
  double v = 0;
  auto [end, ec] = std::from_chars(first, last, v);
  // The whole text must be consumed. "1-2" parses only "1", leaving end short of last, so it gives
  // 0; "1e999" is out of range and also gives 0.
  if (ec != std::errc() || end != last || !std::isfinite(v)) return 0;
  return v;
}

void ReadRawBytes(SwfStream& raw, SwfStream& from, int32_t n) {
  from.Need(n);
  // Clearing first leaves the raw block holding just these n bytes, even when it is reused for a
  // second import.
  raw.Clear();
  raw.SetCapacity(n);
  raw.CopyFrom(from, n);
}

void WriteRawBytes(SwfStream& raw, SwfStream& to) {
  // Positions are 1-based. Rewinding to the first byte lets the whole block be written even after
  // an earlier read left the position at its end.
  raw.SetPosition(1);
  to.CopyFrom(raw, raw.Size);
}

// ---- PushData ----

void PushData::Init() {
  BaseObj::Init();
  ObjID = kPushData;
}

void PushData::ImportFrom(SwfStream& s, int32_t remaining) {
  // Clearing first drops what a reused value held; for a constant it also unbinds the pool.
  Clear();
  // The view lives to the end of the method, so the body read below cannot run past this value's
  // part of the Push body. The type byte already read is why the body gets remaining - 1.
  StreamView view(s, remaining);
  ValueType = s.ReadByte();
  ImportBodyFrom(s, remaining - 1);
}

void PushData::ExportTo(SwfStream& s) {
  s.WriteByte(ValueType);
  ExportBodyTo(s);
}

PushData* NewPushData(uint8_t type, BaseObj* owner) {
  PushData* v;
  switch (type) {
    case kPushString: v = NewObj<PushDataString>(owner); break;
    case kPushFloat: v = NewObj<PushDataFloat>(owner); break;
    case kPushNull:
    case kPushUndefined: v = NewObj<PushDataNull>(owner); break;
    case kPushRegister: v = NewObj<PushDataRegister>(owner); break;
    case kPushBoolean: v = NewObj<PushDataBoolean>(owner); break;
    case kPushDouble: v = NewObj<PushDataDouble>(owner); break;
    case kPushInteger: v = NewObj<PushDataInteger>(owner); break;
    case kPushConstant8:
    case kPushConstant16: v = NewObj<PushDataConstant>(owner); break;
    default:
      ActWarning("Unknown push data type");
      v = NewObj<PushDataNull>(owner);
      break;
  }
  // The kind is chosen from the byte, but the byte itself is kept. PushDataNull and
  // PushDataConstant branch on it, and an unknown type writes back the same byte it was read with.
  v->ValueType = type;
  return v;
}

// ---- String ----

void PushDataString::ImportBodyFrom(SwfStream& s, int32_t) { Text = s.ReadString(); }
void PushDataString::ExportBodyTo(SwfStream& s) { s.WriteString(Text); }
// A string used as a number parses as decimal text: "12" gives 12, while "abc" and "" give 0.
double PushDataString::AsDouble() const { return DecimalTextToDouble(Text); }
std::string PushDataString::ToDebugText() const { return "'" + Text + "'(string)"; }
std::string PushDataString::ToQuotedText() const { return "\"" + Text + "\""; }
namespace {

std::string InQuotes(const std::string& text, char quote) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += quote;
  quoted += text;
  quoted += quote;
  return quoted;
}

}  // namespace

std::string PushDataString::ToPcodeText() const {
  std::string text;
  AppendPcodeText(text);
  return text;
}
// The text is written straight into the caller's line with no temporary string; ToPcodeText goes
// through this same method, so the two forms cannot differ.
void PushDataString::AppendPcodeText(std::string& out) const {
  out += '\'';
  out += Text;
  out += '\'';
}

// ---- Float ----

void PushDataFloat::ImportBodyFrom(SwfStream& s, int32_t) { Value = s.ReadFloat(); }
void PushDataFloat::ExportBodyTo(SwfStream& s) { s.WriteFloat(Value); }
std::string PushDataFloat::ToDebugText() const { return FloatToDotStr(Value) + "(single)"; }
// The source reads a number as a double: every digit of the single's value,
// not the shortest text of the single, which is another double.
std::string PushDataFloat::ToSourceText() const { return NumberText(static_cast<double>(Value)); }
std::string PushDataFloat::ToPcodeText() const {
  // A zero goes through NumberText so that negative zero keeps its sign. A digits-only text gains
  // ".0", while an exponent form is left as it is.
  return WithFraction(Value == 0 ? NumberText(Value) : FloatToDotStr(Value), ".0");
}

// ---- Null, undefined and unknown types ----

void PushDataNull::Init() {
  PushData::Init();
  Raw = NewObj<SwfStream>(this);
}

void PushDataNull::Clear() { Raw->Clear(); }

void PushDataNull::Done() {
  FreeObj(Raw, this);
  PushData::Done();
}

void PushDataNull::ImportBodyFrom(SwfStream& s, int32_t length) {
  // Null and undefined carry no body bytes.
  if (ValueType == kPushNull || ValueType == kPushUndefined) return;
  // What follows an unknown type cannot be parsed: keep it whole.
  int32_t n = s.Remaining();
  // The raw part is the smaller of the stream's remaining bytes and the given length, with a
  // negative length taken as 0. For example, length 5 with 3 bytes left keeps 3.
  if (length < n) n = length < 0 ? 0 : length;
  ReadRawBytes(*Raw, s, n);
}

void PushDataNull::ExportBodyTo(SwfStream& s) {
  if (ValueType == kPushNull || ValueType == kPushUndefined) return;
  WriteRawBytes(*Raw, s);
}

std::string PushDataNull::ToDebugText() const {
  if (ValueType == kPushNull) return "(null)";
  if (ValueType == kPushUndefined) return "(undefined)";
  return "?";
}

std::string PushDataNull::ToSourceText() const {
  if (ValueType == kPushNull) return "null";
  if (ValueType == kPushUndefined) return "undefined";
  return "?";
}

std::string PushDataNull::ToPcodeText() const {
  if (ValueType == kPushNull) return "NULL";
  if (ValueType == kPushUndefined) return "UNDEF";
  return "?";
}

// ---- Register ----

void PushDataRegister::ImportBodyFrom(SwfStream& s, int32_t) { Register = s.ReadByte(); }
void PushDataRegister::ExportBodyTo(SwfStream& s) { s.WriteByte(Register); }
std::string PushDataRegister::ToDebugText() const { return "Reg#" + IntText(Register); }
std::string PushDataRegister::ToSourceText() const { return "Reg#" + IntText(Register); }
std::string PushDataRegister::ToPcodeText() const { return "r:" + IntText(Register); }

// ---- Boolean ----

void PushDataBoolean::ImportBodyFrom(SwfStream& s, int32_t) { Value = s.ReadByte(); }
void PushDataBoolean::ExportBodyTo(SwfStream& s) { s.WriteByte(Value); }
std::string PushDataBoolean::ToDebugText() const { return Value ? "True(boolean)" : "False(boolean)"; }
std::string PushDataBoolean::ToSourceText() const { return Value ? "true" : "false"; }
std::string PushDataBoolean::ToPcodeText() const { return Value ? "TRUE" : "FALSE"; }

// ---- Double ----

void PushDataDouble::ImportBodyFrom(SwfStream& s, int32_t) { Value = s.ReadDouble(); }
void PushDataDouble::ExportBodyTo(SwfStream& s) { s.WriteDouble(Value); }
std::string PushDataDouble::ToDebugText() const { return FloatToDotStr(Value) + "(double)"; }
std::string PushDataDouble::ToSourceText() const { return NumberText(Value); }

std::string PushDataDouble::ToPcodeText() const {
  // A double that FindConstantName names is listed by that name, with its number after "//". Any
  // other double gets ".00" when its text is digits only.
  std::string name = FindConstantName(Value);
  if (!name.empty()) return name + " // " + FloatToDotStr(Value);
  return WithFraction(NumberText(Value), ".00");
}

// ---- Integer ----

void PushDataInteger::ImportBodyFrom(SwfStream& s, int32_t) { Value = static_cast<int32_t>(s.ReadLong()); }
void PushDataInteger::ExportBodyTo(SwfStream& s) { s.WriteLong(static_cast<uint32_t>(Value)); }
std::string PushDataInteger::ToDebugText() const { return IntText(Value) + "(longint)"; }
std::string PushDataInteger::ToSourceText() const { return IntText(Value); }
std::string PushDataInteger::ToPcodeText() const { return IntText(Value); }
void PushDataInteger::AppendPcodeText(std::string& out) const { out += IntText(Value); }

// ---- Constant ----

void PushDataConstant::ImportBodyFrom(SwfStream& s, int32_t) {
  // Type 8 holds a one-byte index and type 9 a two-byte one. The export checks the same ValueType,
  // so the width stays as it was read.
  Index = ValueType == kPushConstant8 ? s.ReadByte() : s.ReadWord();
}

void PushDataConstant::ExportBodyTo(SwfStream& s) {
  if (ValueType == kPushConstant8)
    s.WriteByte(static_cast<uint8_t>(Index));
  else
    s.WriteWord(Index);
}

std::string_view PushDataConstant::GetStringView() const {
  // The pointer is checked by its object and action IDs before its pool is read. Unbound gives
  // "?", and with an empty pool every index gives "!ERROR!".
  if (!Pool || Pool->ObjID != kAct || Pool->ActionID != kActConstantPool) return "?";
  if (Index >= Pool->Pool.size()) return "!ERROR!";
  return Pool->Pool[Index];
}

// The pool string is parsed like a pushed string. An unbound constant's "?" fails the character
// check and so gives 0.
double PushDataConstant::AsDouble() const { return DecimalTextToDouble(GetString()); }
std::string PushDataConstant::ToDebugText() const {
  return "'" + GetString() + "'(constant" + IntText(Index) + ")";
}
std::string PushDataConstant::ToQuotedText() const { return "\"" + GetString() + "\""; }
std::string PushDataConstant::ToPcodeText() const { return InQuotes(GetString(), '\''); }

}  // namespace quintra
