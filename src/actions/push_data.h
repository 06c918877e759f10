// The typed values a Push action carries. Each value reads and writes itself
// and renders itself in the four text forms the listing, the decompiler and the
// debug views use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/baseobj.h"
#include "runtime/bitstream.h"

namespace quintra {

class ConstantPoolAct;

// SWF push type bytes.
enum PushType : uint8_t {
  kPushString = 0,
  kPushFloat = 1,
  kPushNull = 2,
  kPushUndefined = 3,
  kPushRegister = 4,
  kPushBoolean = 5,
  kPushDouble = 6,
  kPushInteger = 7,
  kPushConstant8 = 8,
  kPushConstant16 = 9,
};

class PushData : public BaseObj {
 public:
  uint8_t ValueType = 0;

  void Init() override;

  // `remaining`: what is left of the Push body, the type byte included. The
  // value is read through a view bounded to those bytes.
  void ImportFrom(SwfStream& s, int32_t remaining);
  void ExportTo(SwfStream& s);

  virtual void ImportBodyFrom(SwfStream& s, int32_t length) = 0;
  virtual void ExportBodyTo(SwfStream& s) = 0;
  virtual double AsDouble() const = 0;
  // Type shown, as the debug listing wants it.
  virtual std::string ToDebugText() const = 0;
  // As the value reads in ActionScript source (strings unquoted).
  virtual std::string ToSourceText() const = 0;
  // Strings in double quotes, everything else as in source.
  virtual std::string ToQuotedText() const { return ToSourceText(); }
  virtual std::string ToPcodeText() const = 0;
  // ToPcodeText's text appended to `out`: a listing's line takes it in place,
  // and the commonest kinds make no text of their own for it.
  virtual void AppendPcodeText(std::string& out) const { out += ToPcodeText(); }
};

class PushDataString : public PushData {
 public:
  std::string Text;

  void Clear() override { Text.clear(); }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  double AsDouble() const override;
  std::string ToDebugText() const override;
  std::string ToSourceText() const override { return Text; }
  std::string ToQuotedText() const override;
  std::string ToPcodeText() const override;
  void AppendPcodeText(std::string& out) const override;
};

class PushDataFloat : public PushData {
 public:
  float Value = 0;

  void Clear() override { Value = 0; }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  double AsDouble() const override { return Value; }
  std::string ToDebugText() const override;
  std::string ToSourceText() const override;
  std::string ToPcodeText() const override;
};

// Null (2), undefined (3), and any type the format does not define; for the
// latter the rest of the Push body is kept in `Raw` so that it is written back
// unchanged.
class PushDataNull : public PushData {
 public:
  SwfStream* Raw = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  double AsDouble() const override { return 0; }
  std::string ToDebugText() const override;
  std::string ToSourceText() const override;
  std::string ToPcodeText() const override;
};

class PushDataRegister : public PushData {
 public:
  uint8_t Register = 0;

  void Clear() override { Register = 0; }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  double AsDouble() const override { return 0; }
  std::string ToDebugText() const override;
  std::string ToSourceText() const override;
  std::string ToPcodeText() const override;
};

class PushDataBoolean : public PushData {
 public:
  uint8_t Value = 0;

  void Clear() override { Value = 0; }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  double AsDouble() const override { return Value ? 1 : 0; }
  std::string ToDebugText() const override;
  std::string ToSourceText() const override;
  std::string ToPcodeText() const override;
};

// Stored with its two 32-bit halves swapped (high half first).
class PushDataDouble : public PushData {
 public:
  double Value = 0;

  void Clear() override { Value = 0; }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  double AsDouble() const override { return Value; }
  std::string ToDebugText() const override;
  std::string ToSourceText() const override;
  std::string ToPcodeText() const override;
};

class PushDataInteger : public PushData {
 public:
  int32_t Value = 0;

  void Clear() override { Value = 0; }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  double AsDouble() const override { return Value; }
  std::string ToDebugText() const override;
  std::string ToSourceText() const override;
  std::string ToPcodeText() const override;
  void AppendPcodeText(std::string& out) const override;
};

// An index into the pool of the last ConstantPool action read before its Push
// (types 8 and 9). The text is looked up when asked for, so a change of the
// pool strings shows in every constant.
class PushDataConstant : public PushData {
 public:
  uint16_t Index = 0;
  ConstantPoolAct* Pool = nullptr;  // not owned

  void Clear() override {
    Pool = nullptr;
    Index = 0;
  }
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  double AsDouble() const override;
  std::string ToDebugText() const override;
  std::string ToSourceText() const override { return GetString(); }
  std::string ToQuotedText() const override;
  std::string ToPcodeText() const override;

  // "?" while unbound, "!ERROR!" for an index outside the pool.
  std::string GetString() const { return std::string(GetStringView()); }
  // GetString's text without a copy, valid while the pool is unchanged.
  std::string_view GetStringView() const;
};

// The value object for a push type byte, owned by `owner` (its Push action).
PushData* NewPushData(uint8_t type, BaseObj* owner);

// Raw bodies kept byte for byte: `raw` takes the next `n` bytes of `from`, and
// gives all of them back to `to`.
void ReadRawBytes(SwfStream& raw, SwfStream& from, int32_t n);
void WriteRawBytes(SwfStream& raw, SwfStream& to);

// A decimal number text as a double; 0 when the text is no number.
double DecimalTextToDouble(const std::string& text);

}  // namespace quintra
