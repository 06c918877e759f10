// One object per action record of an ActionScript byte-code block. Codes whose
// operands the rest of the program needs get typed actions; every other code is
// a GenericAct that keeps its body raw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "actions/push_data.h"
#include "runtime/baseobj.h"
#include "runtime/bitstream.h"
#include "runtime/lists.h"

namespace quintra {

class ActScript;

// Action codes by name.
enum ActCode : uint16_t {
  kActEnd = 0x00,
  kActNextFrame = 0x04,
  kActPrevFrame = 0x05,
  kActPlay = 0x06,
  kActStop = 0x07,
  kActToggleQuality = 0x08,
  kActStopSounds = 0x09,
  kActAdd = 0x0A,
  kActSubtract = 0x0B,
  kActMultiply = 0x0C,
  kActDivide = 0x0D,
  kActEquals = 0x0E,
  kActLess = 0x0F,
  kActAnd = 0x10,
  kActOr = 0x11,
  kActNot = 0x12,
  kActStringEquals = 0x13,
  kActStringLength = 0x14,
  kActStringExtract = 0x15,
  kActPop = 0x17,
  kActToInteger = 0x18,
  kActGetVariable = 0x1C,
  kActSetVariable = 0x1D,
  kActSetTarget2 = 0x20,
  kActStringAdd = 0x21,
  kActGetProperty = 0x22,
  kActSetProperty = 0x23,
  kActCloneSprite = 0x24,
  kActRemoveSprite = 0x25,
  kActTrace = 0x26,
  kActStartDrag = 0x27,
  kActEndDrag = 0x28,
  kActStringLess = 0x29,
  kActRandomNumber = 0x30,
  kActMBStringLength = 0x31,
  kActCharToAscii = 0x32,
  kActAsciiToChar = 0x33,
  kActGetTime = 0x34,
  kActMBStringExtract = 0x35,
  kActMBCharToAscii = 0x36,
  kActMBAsciiToChar = 0x37,
  kActDelete = 0x3A,
  kActDelete2 = 0x3B,
  kActDefineLocal = 0x3C,
  kActCallFunction = 0x3D,
  kActReturn = 0x3E,
  kActModulo = 0x3F,
  kActNewObject = 0x40,
  kActDefineLocal2 = 0x41,
  kActInitArray = 0x42,
  kActInitObject = 0x43,
  kActTypeOf = 0x44,
  kActTargetPath = 0x45,
  kActEnumerate = 0x46,
  kActAdd2 = 0x47,
  kActLess2 = 0x48,
  kActEquals2 = 0x49,
  kActToNumber = 0x4A,
  kActToString = 0x4B,
  kActPushDuplicate = 0x4C,
  kActStackSwap = 0x4D,
  kActGetMember = 0x4E,
  kActSetMember = 0x4F,
  kActIncrement = 0x50,
  kActDecrement = 0x51,
  kActCallMethod = 0x52,
  kActNewMethod = 0x53,
  kActInstanceOf = 0x54,
  kActEnumerate2 = 0x55,
  kActBitAnd = 0x60,
  kActBitOr = 0x61,
  kActBitXor = 0x62,
  kActBitLShift = 0x63,
  kActBitRShift = 0x64,
  kActBitURShift = 0x65,
  kActStrictEquals = 0x66,
  kActGreater = 0x67,
  kActStringGreater = 0x68,
  kActGotoFrame = 0x81,
  kActGetURL = 0x83,
  kActStoreRegister = 0x87,
  kActConstantPool = 0x88,
  kActWaitForFrame = 0x8A,
  kActSetTarget = 0x8B,
  kActGotoLabel = 0x8C,
  kActWaitForFrame2 = 0x8D,
  kActWith = 0x94,
  kActPush = 0x96,
  kActJump = 0x99,
  kActGetUrl2 = 0x9A,
  kActDefineFunction = 0x9B,
  kActIf = 0x9D,
  kActCall = 0x9E,
  kActGotoFrame2 = 0x9F,
};

class Act : public BaseObj {
 public:
  uint16_t ActionID = 0;
  // 1-based position of the code byte in the script; set by the readers and by
  // ActScript::CalcPositions.
  int32_t Pos = 0;
  // Body length; 0 below code 0x80. Every export recomputes it.
  int32_t Length = 0;
  // Working fields of the decompiler; their users reset them.
  int32_t Mark = 0;
  int32_t BlockEnds = 0;
  // Cached 1-based index in the script, -1 when not known; ask
  // ActScript::IndexOfAct rather than reading it.
  int32_t Index = -1;
  // Set by ActScript::UpdateIsJumpedFlags on every branch target.
  bool IsJumped = false;
  // Count of body bytes after what the action's fields took when it was read.
  // Its script keeps them and the action writes them back after its fields,
  // so that saving keeps the size of every function and block around it.
  uint16_t SurplusLength = 0;

  void Init() override;
  void Done() override;

  // Reads code, length and body. The body is read through a view bounded to
  // its declared length; a body shorter than what its type needs is an error
  // of this action, and surplus bytes are kept with a warning. After an
  // error the stream stands after the action's declared extent.
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);

  virtual void ImportBodyFrom(SwfStream& s, int32_t length) = 0;
  virtual void ExportBodyTo(SwfStream& s) = 0;
  // The action a branching action leads to; nil for the others.
  virtual Act* GetLink() const { return nullptr; }
  virtual void SetLink(Act*) {}

  // Bytes the action took when it was read (or last positioned).
  int32_t StoredSize() const { return ActionID >= 0x80 ? Length + 3 : 1; }
  // True for the kinds that lead to another action (LinkingAct), so that the
  // link passes over a script need no type query per action.
  bool IsLinking() const { return linking_; }

 protected:
  Act() = default;
  // Typed actions know their code before anything is read.
  explicit Act(uint16_t code, bool linking = false) : code_(code), linking_(linking) {}

 private:
  uint16_t code_ = 0;
  bool linking_ = false;
};

// The six kinds that lead to another action of their script.
class LinkingAct : public Act {
 public:
  Act* Link = nullptr;  // not owned; a sibling in the same script
  Act* GetLink() const override { return Link; }
  void SetLink(Act* a) override { Link = a; }

 protected:
  explicit LinkingAct(uint16_t code) : Act(code, true) {}
};

// Jump and If: a signed offset from the end of the action.
class BranchAct : public LinkingAct {
 public:
  int16_t BranchOffset = 0;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;

 protected:
  explicit BranchAct(uint16_t code) : LinkingAct(code) {}
};

class GotoFrameAct : public Act {
 public:
  GotoFrameAct() : Act(kActGotoFrame) {}
  uint16_t FrameIndex = 0;  // 0-based
  void Clear() override { FrameIndex = 0; }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class GetURLAct : public Act {
 public:
  GetURLAct() : Act(kActGetURL) {}
  std::string URL;
  std::string Target;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class StoreRegisterAct : public Act {
 public:
  StoreRegisterAct() : Act(kActStoreRegister) {}
  uint8_t Register = 0;
  void Clear() override { Register = 0; }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class ConstantPoolAct : public Act {
 public:
  ConstantPoolAct() : Act(kActConstantPool) {}
  std::vector<std::string> Pool;
  void Clear() override { Pool.clear(); }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  // More than 65535 strings: a question, and on Yes the pool is cut to 65535.
  void ExportBodyTo(SwfStream& s) override;
};

class WaitForFrameAct : public LinkingAct {
 public:
  WaitForFrameAct() : LinkingAct(kActWaitForFrame) {}
  uint16_t FrameIndex = 0;
  uint8_t SkipCount = 0;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class SetTargetAct : public Act {
 public:
  SetTargetAct() : Act(kActSetTarget) {}
  std::string Target;
  void Clear() override { Target.clear(); }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class GotoLabelAct : public Act {
 public:
  GotoLabelAct() : Act(kActGotoLabel) {}
  std::string Label;
  void Clear() override { Label.clear(); }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class WaitForFrame2Act : public LinkingAct {
 public:
  WaitForFrame2Act() : LinkingAct(kActWaitForFrame2) {}
  uint8_t SkipCount = 0;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class WithAct : public LinkingAct {
 public:
  WithAct() : LinkingAct(kActWith) {}
  uint16_t BlockSize = 0;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

// The values are owned by the action itself, in a block of their own rather
// than a list object: a script is mostly pushes, and a list object per push
// was a fifth of a loaded script's objects.
class PushAct : public Act {
 public:
  PushAct() : Act(kActPush) {}
  ~PushAct() override { ReleaseValueRoom(); }

  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  // 1-based; out of range, the error the values' list used to give.
  PushData* GetValue(int32_t i) const {
    if (i < 1 || i > valueCount_) [[unlikely]] InvalidListNo("ObjList", "GetObj");
    return values_[i - 1];
  }
  int32_t ValueCount() const { return valueCount_; }
  // Takes `v` as the last value; the action owns it from here.
  void AddValue(ObjPtr<PushData> v);

 private:
  void ReserveValues(int32_t n);
  void ReleaseValueRoom() noexcept;

  bool valuesInArena_ = false;  // first: it fits in the room Act leaves
  PushData** values_ = nullptr;
  int32_t valueCount_ = 0;
  int32_t valueRoom_ = 0;
};

class JumpAct : public BranchAct {
 public:
  JumpAct() : BranchAct(kActJump) {}
};

class GetUrl2Act : public Act {
 public:
  GetUrl2Act() : Act(kActGetUrl2) {}
  uint8_t Flags = 0;  // method and load flags, kept whole
  void Clear() override { Flags = 0; }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class DefineFunctionAct : public LinkingAct {
 public:
  DefineFunctionAct() : LinkingAct(kActDefineFunction) {}
  std::string Name;
  std::vector<std::string> Params;
  int32_t CodeSize = 0;  // stored as UI16
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  // More than 65535 parameters: a question, and on Yes the list is cut.
  void ExportBodyTo(SwfStream& s) override;
};

class IfAct : public BranchAct {
 public:
  IfAct() : BranchAct(kActIf) {}
};

class GotoFrame2Act : public Act {
 public:
  GotoFrame2Act() : Act(kActGotoFrame2) {}
  uint8_t Flags = 0;        // bit 0 play, bit 1 scene bias follows
  uint16_t SceneBias = 0;   // present in the body when bit 1 is set

  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  bool Play() const { return (Flags & 1) != 0; }
  bool HasSceneBias() const { return (Flags & 2) != 0; }
};

// The raw body of a GenericAct, made when first asked for: most actions of the
// kind carry none, and a long script holds hundreds of thousands of them.
class ActBody {
 public:
  explicit ActBody(BaseObj* owner) : owner_(owner) {}
  ActBody(const ActBody&) = delete;
  ActBody& operator=(const ActBody&) = delete;
  SwfStream* operator->() { return &Get(); }
  SwfStream& operator*() { return Get(); }
  SwfStream& Get() {
    if (!stream_) stream_ = NewObj<SwfStream>(owner_);
    return *stream_;
  }
  // Nil while nobody has asked for the stream.
  SwfStream* Made() const { return stream_; }
  int32_t Size() const { return stream_ ? stream_->Size : 0; }
  void Free() {
    if (stream_) FreeObj(stream_, owner_);
  }

 private:
  BaseObj* owner_;
  SwfStream* stream_ = nullptr;
};

class GenericAct : public Act {
 public:
  ActBody Body{this};  // owned; the raw body bytes

  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  // "" for an empty body, else " hexdata 0x01,0xAB"; beyond `maxBytes`
  // bytes the rest shows as ",...".
  std::string BodyToText(int32_t maxBytes = INT32_MAX) const;
};

// The action object for a code, owned by `owner` (its script). Unknown codes
// warn and give a GenericAct.
Act* NewAct(uint16_t code, BaseObj* owner);

// True for the codes the name table knows (those NewAct makes without a warning).
bool IsKnownActionCode(uint16_t code);

}  // namespace quintra
