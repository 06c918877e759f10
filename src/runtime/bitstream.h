// In-memory byte buffer with a 1-based position and an MSB-first bit cursor,
// and the SWF encodings on top of it.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/baseobj.h"
#include "runtime/errors.h"

namespace quintra {

class BitStream : public BaseObj {
 public:
  // (The two small fields first: they share the room left after the base's.)
  uint8_t BitMask = 128;  // 128: byte-aligned
  int32_t Position = 1;   // 1..Size+1
  uint8_t* Data = nullptr;
  int32_t Capacity = 0;
  int32_t Delta = 1024;
  int32_t Size = 0;
  int32_t GrowCount = 0;
  // Reads stop at this 1-based index (inclusive); Size when no view is open.
  // A record's body is read through a view bounded to its own bytes.
  int32_t Limit = 0x7FFFFFFF;

  void Init() override;
  void Clear() override;
  void Done() override;
  ~BitStream() override;

  void SetCapacity(int32_t n);
  void SetDelta(int32_t n) { Delta = n < 16 ? 16 : n; }
  void SetPosition(int32_t p);
  void AlignByte();

  void WriteByte(uint8_t b);
  void WriteBit(bool bit);
  void WriteBytes(const void* data, int32_t count);
  uint8_t ReadByte();
  bool ReadBit();
  // Copies `count` bytes out after checking that they are there.
  void ReadBytes(void* dest, int32_t count);

  uint8_t ExamineByte();
  uint16_t ExamineWord();
  uint32_t ExamineLong();
  uint32_t ExamineNBits(int n);

  // Bytes left to read before the end of the data or of the open view.
  int32_t Remaining() const;
  // Last readable 1-based index.
  int32_t ReadEnd() const { return Size < Limit ? Size : Limit; }
  // Fails with the end-of-data error unless `count` bytes remain.
  void Need(int64_t count) const;

  void SaveFile(const std::string& name, bool noQuestion);
  void LoadFile(const std::string& name);
  void LoadFilePart(const std::string& name, int64_t mostBytes);
  // Takes over a malloc'ed block as the stream's data.
  void AdoptBuffer(uint8_t* block, int32_t length);

 protected:
  // Whether the next `n` bits lie before the end of the data or view.
  bool HasBits(int n) const;
  // The next `n` bits (0..32), most significant first, once HasBits(n).
  uint32_t TakeBits(int n);
  // The next `n` bits (1..32) into `v` when eight bytes from the cursor's byte
  // on are readable, moving past them when `move`; false (nothing read) else.
  bool FastBits(int n, uint32_t& v, bool move);
  void AskAlign(const char* who);
  void GrowForAppend();
  void LoadImpl(const std::string& name, int64_t mostBytes);
};

class SwfStream : public BitStream {
 public:
  void Init() override;

  uint16_t ReadWord();
  void WriteWord(uint16_t v);
  uint32_t ReadLong();
  void WriteLong(uint32_t v);
  uint32_t ReadUBits(int n);
  int32_t ReadSBits(int n);
  void WriteNBits(uint32_t value, int n);
  float ReadFloat();
  void WriteFloat(float v);
  double ReadDouble();
  void WriteDouble(double v);
  std::string ReadString();
  void WriteString(const std::string& text);
  void CopyFrom(SwfStream& source, int32_t count);
  void CopyTo(SwfStream& dest, int32_t count);
};

// Narrows what can be read from `stream` to the next `length` bytes (or to the
// end of an enclosing view, whichever comes first) for the guard's lifetime.
class StreamView {
 public:
  StreamView(BitStream& stream, int64_t length);
  ~StreamView() { stream_.Limit = saved_; }
  StreamView(const StreamView&) = delete;
  StreamView& operator=(const StreamView&) = delete;
  // 1-based index one past the view.
  int32_t End() const { return stream_.Limit + 1; }

 private:
  BitStream& stream_;
  int32_t saved_;
};

uint8_t CalcMinBits(int32_t x, bool isSigned);
uint8_t CalcMinBits2(int32_t a, int32_t b, bool isSigned);
uint8_t CalcMinBits3(int32_t a, int32_t b, int32_t c, bool isSigned);
uint8_t CalcMinBits4(int32_t a, int32_t b, int32_t c, int32_t d, bool isSigned);

}  // namespace quintra
