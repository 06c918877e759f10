// In-memory byte buffer with a 1-based position and an MSB-first bit cursor,
// and the SWF encodings on top of it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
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
  // Holds nothing again and keeps its memory: a scratch stream written anew
  // for each of many records asks for no new buffer each time.
  void Empty() {
    Size = 0;
    Position = 1;
    BitMask = 128;
    Limit = 0x7FFFFFFF;
  }
  // The small reads and moves below are inline: a movie's records and a
  // script's actions are read a byte or a word at a time.
  void SetPosition(int32_t p) {
    if (p < 1 || p > Size + 1) [[unlikely]] InvalidPosition();
    Position = p;
    BitMask = 128;
  }
  void AlignByte();

  void WriteByte(uint8_t b);
  void WriteBit(bool bit);
  void WriteBytes(const void* data, int32_t count);
  uint8_t ReadByte() {
    if (BitMask != 128) [[unlikely]] AskAlign("BitStream.ReadByte");
    if (Position > ReadEnd()) [[unlikely]] EndOfReading();
    return Data[Position++ - 1];
  }
  bool ReadBit() {
    if (Position > ReadEnd()) EndOfReading();
    const bool bit = (Data[Position - 1] & BitMask) != 0;
    BitMask >>= 1;
    if (BitMask == 0) {
      BitMask = 128;
      ++Position;
    }
    return bit;
  }
  // Copies `count` bytes out after checking that they are there.
  void ReadBytes(void* dest, int32_t count);

  uint8_t ExamineByte() {
    Need(1);
    if (BitMask != 128) [[unlikely]] {
      AskAlign("BitStream.ExamineByte");
      Need(1);
    }
    return Data[Position - 1];
  }
  uint16_t ExamineWord();
  uint32_t ExamineLong();
  uint32_t ExamineNBits(int n) {
    uint32_t v;
    if (n > 0 && n <= 32 && FastBits(n, v, false)) return v;
    return ExamineNBitsSlow(n);
  }

  // Bytes left to read before the end of the data or of the open view.
  int32_t Remaining() const {
    const int32_t r = ReadEnd() - Position + 1;
    return r < 0 ? 0 : r;
  }
  // Last readable 1-based index.
  int32_t ReadEnd() const { return Size < Limit ? Size : Limit; }
  // Fails with the end-of-data error unless `count` bytes remain.
  void Need(int64_t count) const {
    if (count > Remaining()) [[unlikely]] EndOfReading();
  }

  void SaveFile(const std::string& name, bool noQuestion);
  void LoadFile(const std::string& name);
  void LoadFilePart(const std::string& name, int64_t mostBytes);
  // Takes over a malloc'ed block as the stream's data.
  void AdoptBuffer(uint8_t* block, int32_t length);

 protected:
  // The next `n` bits (1..32) into `v` when they lie before the end of the
  // data or view, moving past them when `move`; false (nothing read) else.
  // Shapes and matrices are read a few bits at a time: the common case is a
  // load, a shift and no call.
  bool FastBits(int n, uint32_t& v, bool move) {
    const int64_t bytes = static_cast<int64_t>(ReadEnd()) - Position + 1;  // from the cursor's byte on
    if (bytes <= 0 || BitMask == 0 || (BitMask & (BitMask - 1)) != 0) return false;
    const int used = 7 - std::countr_zero(BitMask);  // bits of the cursor's byte already read
    const int end = used + n;
    const uint8_t* p = Data + Position - 1;
    uint64_t word = 0;
    if (bytes >= 8) {
      std::memcpy(&word, p, sizeof word);
      if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    } else {
      const int need = (end + 7) >> 3;
      if (need > bytes) return false;
      for (int k = 0; k < need; ++k) word |= static_cast<uint64_t>(p[k]) << (56 - 8 * k);
    }
    v = static_cast<uint32_t>((word << used) >> (64 - n));
    if (move) {
      Position += end >> 3;
      BitMask = static_cast<uint8_t>(128u >> (end & 7));
    }
    return true;
  }
  uint32_t ExamineNBitsSlow(int n);
  [[noreturn]] static void EndOfReading();
  [[noreturn]] static void InvalidPosition();
  static int32_t SignExtend(uint32_t v, int n) {
    if (n > 0 && n < 32 && (v & (1u << (n - 1)))) v |= ~((1u << n) - 1);
    return static_cast<int32_t>(v);
  }
  void AskAlign(const char* who);
  void GrowForAppend();
  void LoadImpl(const std::string& name, int64_t mostBytes);
};

class SwfStream : public BitStream {
 public:
  void Init() override;

  uint16_t ReadWord() {
    if (BitMask != 128) [[unlikely]] AskAlign("BitStream.ReadByte");
    Need(2);
    const uint8_t* p = Data + Position - 1;
    Position += 2;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
  }
  void WriteWord(uint16_t v);
  uint32_t ReadLong();
  void WriteLong(uint32_t v);
  uint32_t ReadUBits(int n) {
    uint32_t v;
    if (n > 0 && n <= 32 && FastBits(n, v, true)) return v;
    return ReadUBitsSlow(n);
  }
  int32_t ReadSBits(int n) {
    uint32_t v;
    if (n > 0 && n <= 32 && FastBits(n, v, true)) return SignExtend(v, n);
    return ReadSBitsSlow(n);
  }
  void WriteNBits(uint32_t value, int n);
  float ReadFloat();
  void WriteFloat(float v);
  double ReadDouble();
  void WriteDouble(double v);
  std::string ReadString();
  void WriteString(const std::string& text);
  void CopyFrom(SwfStream& source, int32_t count);
  void CopyTo(SwfStream& dest, int32_t count);

 private:
  // Fields the quick path leaves: widths out of range, and fields cut off by
  // the end of the data or view, read bit by bit up to that end.
  uint32_t ReadUBitsSlow(int n);
  int32_t ReadSBitsSlow(int n);
};

// Narrows what can be read from `stream` to the next `length` bytes (or to the
// end of an enclosing view, whichever comes first) for the guard's lifetime.
class StreamView {
 public:
  StreamView(BitStream& stream, int64_t length) : stream_(stream), saved_(stream.Limit) {
    if (length < 0) length = 0;
    const int64_t end = static_cast<int64_t>(stream.Position) - 1 + length;
    if (end < stream.Limit) stream.Limit = static_cast<int32_t>(end);
  }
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
