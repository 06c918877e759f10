#include "actions/actions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "actions/act_report.h"
#include "actions/act_script.h"
#include "actions/action_names.h"
#include "runtime/errors.h"

namespace quintra {

// ---- Reporting ----

namespace {
int quietDepth = 0;
size_t quietDropped = 0;
}  // namespace

void ActWarning(const std::string& message) {
  if (quietDepth == 0)
    Warning(message);
  else
    ++quietDropped;
}

void ActAsk(const std::string& message) {
  if (quietDepth == 0)
    AskContinue(message);
  else
    ++quietDropped;
}

size_t QuietActDropped() { return quietDropped; }

bool ActAskYes(const std::string& message) {
  try {
    ActAsk(message);
    return true;
  } catch (const MyException&) {
    return false;
  }
}

QuietActReading::QuietActReading() : logSize_(ErrorLog.size()) { ++quietDepth; }

QuietActReading::~QuietActReading() {
  --quietDepth;
  if (ErrorLog.size() > logSize_) ErrorLog.resize(logSize_);
}

// ---- Act ----

void Act::Init() {
  BaseObj::Init();
  ObjID = kAct;
  ActionID = code_;
  Index = -1;
  IsJumped = false;
}

namespace {

// The script that keeps an action's surplus bytes; nil for an action on its own.
ActScript* KeeperOf(const Act& act) {
  return act.Parent && act.Parent->ObjID == kActScript ? static_cast<ActScript*>(act.Parent) : nullptr;
}

}  // namespace

void Act::Done() {
  if (SurplusLength > 0)
    if (ActScript* script = KeeperOf(*this)) script->ForgetSurplus(this);
  BaseObj::Done();
}

void Act::ImportFrom(SwfStream& s) {
  Clear();
  if (SurplusLength > 0)
    if (ActScript* script = KeeperOf(*this)) script->ForgetSurplus(this);
  SurplusLength = 0;
  ActionID = s.ReadByte();
  // A one-byte action of the generic kind has no body to read: most actions
  // of a script are such.
  if (ActionID < 0x80 && code_ == 0) {
    Length = 0;
    return;
  }
  // A length word cut off by the end of the block is a length beyond it: the
  // bytes left are part of this broken action, not actions of their own.
  Length = ActionID < 0x80 ? 0 : s.Remaining() < 2 ? s.Remaining() + 1 : s.ReadWord();
  const int32_t start = s.Position;
  if (Length > s.Remaining()) {
    // Nothing behind a length that overruns the block can be trusted.
    s.SetPosition(s.ReadEnd() + 1);
    CriticalError("Act.ImportFrom:Action length exceeds the data");
  }
  const int32_t end = start + Length;
  try {
    StreamView view(s, Length);
    ImportBodyFrom(s, Length);
  } catch (...) {
    s.SetPosition(end);
    throw;
  }
  if (s.Position != end) {
    ActWarning("Act.ImportFrom:Possible parse error, adjusting for action length");
    ActScript* script = KeeperOf(*this);
    if (s.Position < end && script) {
      SurplusLength = static_cast<uint16_t>(end - s.Position);
      script->KeepSurplus(this, s.Data + s.Position - 1, SurplusLength);
    }
    s.SetPosition(end);
  }
}

void Act::ExportTo(SwfStream& s) {
  s.WriteByte(static_cast<uint8_t>(ActionID));
  if (ActionID < 0x80) {
    const int32_t before = s.Position;
    ExportBodyTo(s);
    if (s.Position - before > 65535) CriticalError("Act.ExportTo:Action length>65535");
    if (s.Position != before) CriticalError("Act.ExportTo:(ActionID<$80) and (ActiongLength<>0)");
    Length = 0;
    return;
  }
  // The length word is written first and patched once the body is out.
  const int32_t lengthPos = s.Position;
  s.WriteWord(0);
  const int32_t bodyStart = s.Position;
  ExportBodyTo(s);
  if (SurplusLength > 0)
    if (const ActScript* script = KeeperOf(*this))
      if (const std::vector<uint8_t>* bytes = script->SurplusOf(this))
        s.WriteBytes(bytes->data(), static_cast<int32_t>(bytes->size()));
  const int32_t end = s.Position;
  const int32_t length = end - bodyStart;
  if (length > 65535) CriticalError("Act.ExportTo:Action length>65535");
  Length = length;
  s.SetPosition(lengthPos);
  s.WriteWord(static_cast<uint16_t>(length));
  s.SetPosition(end);
}

// ---- Typed actions ----

void GotoFrameAct::ImportBodyFrom(SwfStream& s, int32_t) { FrameIndex = s.ReadWord(); }
void GotoFrameAct::ExportBodyTo(SwfStream& s) { s.WriteWord(FrameIndex); }

void GetURLAct::Clear() {
  URL.clear();
  Target.clear();
}
void GetURLAct::ImportBodyFrom(SwfStream& s, int32_t) {
  URL = s.ReadString();
  Target = s.ReadString();
}
void GetURLAct::ExportBodyTo(SwfStream& s) {
  s.WriteString(URL);
  s.WriteString(Target);
}

void StoreRegisterAct::ImportBodyFrom(SwfStream& s, int32_t) { Register = s.ReadByte(); }
void StoreRegisterAct::ExportBodyTo(SwfStream& s) { s.WriteByte(Register); }

namespace {

// Reads a UI16 count and that many strings; the strings themselves bound the
// count, since each takes at least its terminator within the action's view.
void ReadStrings(SwfStream& s, std::vector<std::string>& list) {
  uint16_t n = s.ReadWord();
  for (uint16_t i = 0; i < n; ++i) list.push_back(s.ReadString());
}

void WriteStrings(SwfStream& s, std::vector<std::string>& list, const char* question) {
  if (list.size() > 65535) {
    ActAsk(question);
    list.resize(65535);
  }
  s.WriteWord(static_cast<uint16_t>(list.size()));
  for (const std::string& text : list) s.WriteString(text);
}

}  // namespace

void ConstantPoolAct::ImportBodyFrom(SwfStream& s, int32_t) { ReadStrings(s, Pool); }
void ConstantPoolAct::ExportBodyTo(SwfStream& s) {
  WriteStrings(s, Pool, "ConstantPoolAct.ExportBodyTo:Pool.Count out of range");
}

void WaitForFrameAct::Clear() {
  FrameIndex = 0;
  SkipCount = 0;
  Link = nullptr;
}
void WaitForFrameAct::ImportBodyFrom(SwfStream& s, int32_t) {
  FrameIndex = s.ReadWord();
  SkipCount = s.ReadByte();
}
void WaitForFrameAct::ExportBodyTo(SwfStream& s) {
  s.WriteWord(FrameIndex);
  s.WriteByte(SkipCount);
}

void SetTargetAct::ImportBodyFrom(SwfStream& s, int32_t) { Target = s.ReadString(); }
void SetTargetAct::ExportBodyTo(SwfStream& s) { s.WriteString(Target); }

void GotoLabelAct::ImportBodyFrom(SwfStream& s, int32_t) { Label = s.ReadString(); }
void GotoLabelAct::ExportBodyTo(SwfStream& s) { s.WriteString(Label); }

void WaitForFrame2Act::Clear() {
  SkipCount = 0;
  Link = nullptr;
}
void WaitForFrame2Act::ImportBodyFrom(SwfStream& s, int32_t) { SkipCount = s.ReadByte(); }
void WaitForFrame2Act::ExportBodyTo(SwfStream& s) { s.WriteByte(SkipCount); }

void WithAct::Clear() {
  BlockSize = 0;
  Link = nullptr;
}
void WithAct::ImportBodyFrom(SwfStream& s, int32_t) { BlockSize = s.ReadWord(); }
void WithAct::ExportBodyTo(SwfStream& s) { s.WriteWord(BlockSize); }

void PushAct::Clear() {
  // Freed from the last, as a list frees its items.
  while (valueCount_ > 0) {
    BaseObj* v = values_[--valueCount_];
    FreeObjRaw(v, this);
  }
  ReleaseValueRoom();
}
void PushAct::Done() {
  ReleaseValueRoom();
  Act::Done();
}

void PushAct::ReleaseValueRoom() noexcept {
  if (values_) {
    if (valuesInArena_)
      ObjArena::Release(values_);
    else
      std::free(values_);
  }
  values_ = nullptr;
  valueRoom_ = 0;
  valuesInArena_ = false;
}

// Room for `n` values, the ones held kept: from the current arena when small,
// as the objects themselves come.
void PushAct::ReserveValues(int32_t n) {
  if (n <= valueRoom_) return;
  const size_t bytes = static_cast<size_t>(n) * sizeof(PushData*);
  void* room = RoomFromCurrentArena(bytes);
  const bool inArena = room != nullptr;
  if (!room) {
    room = std::malloc(bytes);
    if (!room) throw std::bad_alloc();
  }
  if (valueCount_ > 0) std::memcpy(room, values_, static_cast<size_t>(valueCount_) * sizeof(PushData*));
  ReleaseValueRoom();
  values_ = static_cast<PushData**>(room);
  valueRoom_ = n;
  valuesInArena_ = inArena;
}

void PushAct::AddValue(ObjPtr<PushData> v) {
  if (!v) {
    Warning("ObjList.AddObj:invalid pointer");
    return;
  }
  if (valueCount_ == valueRoom_) ReserveValues(valueRoom_ < 2 ? 2 : valueRoom_ * 2);
  v->Parent = this;
  values_[valueCount_++] = v.release();
}

namespace {

// How many values a Push body holds, from their type bytes and sizes; a guess
// where the body is damaged. Most pushes carry one or two values and a script
// holds many of them: the list takes the room they need and no more.
int32_t CountPushValues(const uint8_t* p, int32_t length) {
  int32_t count = 0;
  int32_t i = 0;
  while (i < length) {
    ++count;
    switch (p[i++]) {
      case kPushString:
        while (i < length && p[i] != 0) ++i;
        ++i;
        break;
      case kPushNull:
      case kPushUndefined: break;
      case kPushRegister:
      case kPushBoolean:
      case kPushConstant8: i += 1; break;
      case kPushConstant16: i += 2; break;
      case kPushFloat:
      case kPushInteger: i += 4; break;
      case kPushDouble: i += 8; break;
      default: return count;
    }
  }
  return count;
}

}  // namespace

void PushAct::ImportBodyFrom(SwfStream& s, int32_t length) {
  const int32_t start = s.Position;
  if (length > 0 && length <= s.Remaining()) ReserveValues(CountPushValues(s.Data + start - 1, length));
  while (s.Position - start < length) {
    const int32_t at = s.Position;
    ObjPtr<PushData> v(NewPushData(s.ExamineByte(), this));
    try {
      v->ImportFrom(s, length - (s.Position - start));
    } catch (const MyException&) {
      v.reset();
      ActAsk("PushAct.ImportBodyFrom:error importing push data");
      // Where a value broke off, the next type byte cannot be found; the rest
      // of the body, from the broken value's type byte on, is kept by the
      // action's resynchronisation and written back as it was.
      s.SetPosition(at);
      break;
    }
    AddValue(std::move(v));
  }
}

void PushAct::ExportBodyTo(SwfStream& s) {
  for (int32_t i = 0; i < valueCount_; ++i) values_[i]->ExportTo(s);
}

void BranchAct::Clear() {
  BranchOffset = 0;
  Link = nullptr;
}
void BranchAct::ImportBodyFrom(SwfStream& s, int32_t) { BranchOffset = static_cast<int16_t>(s.ReadWord()); }
void BranchAct::ExportBodyTo(SwfStream& s) { s.WriteWord(static_cast<uint16_t>(BranchOffset)); }

void GetUrl2Act::ImportBodyFrom(SwfStream& s, int32_t) { Flags = s.ReadByte(); }
void GetUrl2Act::ExportBodyTo(SwfStream& s) { s.WriteByte(Flags); }

void DefineFunctionAct::Clear() {
  Name.clear();
  Params.clear();
  CodeSize = 0;
  Link = nullptr;
}
void DefineFunctionAct::ImportBodyFrom(SwfStream& s, int32_t) {
  Name = s.ReadString();
  ReadStrings(s, Params);
  CodeSize = s.ReadWord();
}
void DefineFunctionAct::ExportBodyTo(SwfStream& s) {
  s.WriteString(Name);
  WriteStrings(s, Params, "DefineFunctionAct.ExportBodyTo:Params.Count out of range");
  s.WriteWord(static_cast<uint16_t>(CodeSize));
}


void GotoFrame2Act::Clear() {
  Flags = 0;
  SceneBias = 0;
}
// The scene bias is kept so that the flags written back still describe the body.
// A body that announces a bias without holding it keeps the action (bias 0);
// it is written back whole.
void GotoFrame2Act::ImportBodyFrom(SwfStream& s, int32_t) {
  Flags = s.ReadByte();
  if (HasSceneBias() && s.Remaining() >= 2) SceneBias = s.ReadWord();
}
void GotoFrame2Act::ExportBodyTo(SwfStream& s) {
  s.WriteByte(Flags);
  if (HasSceneBias()) s.WriteWord(SceneBias);
}

// ---- GenericAct ----

void GenericAct::Clear() {
  if (SwfStream* body = Body.Made()) body->Clear();
}
void GenericAct::Done() {
  Body.Free();
  Act::Done();
}

void GenericAct::ImportBodyFrom(SwfStream& s, int32_t length) {
  // Clear has emptied a body made before.
  if (length > 0) ReadRawBytes(*Body, s, length);
}
void GenericAct::ExportBodyTo(SwfStream& s) {
  if (SwfStream* body = Body.Made()) WriteRawBytes(*body, s);
}

std::string GenericAct::BodyToText(int32_t maxBytes) const {
  const SwfStream* body = Body.Made();
  if (!body || body->Size == 0) return "";
  std::string text = " hexdata ";
  const int32_t shown = std::min(body->Size, std::max(maxBytes, 0));
  char hex[8];
  for (int32_t i = 0; i < shown; ++i) {
    std::snprintf(hex, sizeof hex, "0x%02X", body->Data[i]);
    if (i > 0) text += ',';
    text += hex;
  }
  if (shown < body->Size) text += shown > 0 ? ",..." : "...";
  return text;
}

// ---- Factory ----

Act* NewAct(uint16_t code, BaseObj* owner) {
  switch (code) {
    case kActGotoFrame: return NewObj<GotoFrameAct>(owner);
    case kActGetURL: return NewObj<GetURLAct>(owner);
    case kActStoreRegister: return NewObj<StoreRegisterAct>(owner);
    case kActConstantPool: return NewObj<ConstantPoolAct>(owner);
    case kActWaitForFrame: return NewObj<WaitForFrameAct>(owner);
    case kActSetTarget: return NewObj<SetTargetAct>(owner);
    case kActGotoLabel: return NewObj<GotoLabelAct>(owner);
    case kActWaitForFrame2: return NewObj<WaitForFrame2Act>(owner);
    case kActWith: return NewObj<WithAct>(owner);
    case kActPush: return NewObj<PushAct>(owner);
    case kActJump: return NewObj<JumpAct>(owner);
    case kActGetUrl2: return NewObj<GetUrl2Act>(owner);
    case kActDefineFunction: return NewObj<DefineFunctionAct>(owner);
    case kActIf: return NewObj<IfAct>(owner);
    case kActGotoFrame2: return NewObj<GotoFrame2Act>(owner);
    default: break;
  }
  if (!IsKnownActionCode(code)) ActWarning("NewAct:Unknown ActionID");
  GenericAct* a = NewObj<GenericAct>(owner);
  a->ActionID = code;
  return a;
}

}  // namespace quintra
