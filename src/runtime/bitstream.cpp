/*
 * Implements the growable byte buffer with its 1-based position and MSB-first bit cursor, and the
 * little-endian SWF encodings on top of it. Writes grow the block in Delta steps, and Delta
 * doubles after every third growth. Reads stop at ReadEnd, so an open view bounds them. A byte
 * read or write made with the bit cursor mid-byte asks the user first and then skips to the next
 * byte. Files load into the block in one read and are saved through the replacing file writer.
 */
#include "runtime/bitstream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "runtime/atomic_file.h"
#include "runtime/file_open.h"

namespace quintra {

namespace {
[[noreturn]] void EndOfData() { DataEndedError("BitStream:End of data"); }

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
}  // namespace

void BitStream::Init() {
  BaseObj::Init();
  ObjID = kBitStream;
  Data = nullptr;
  Capacity = 0;
  Delta = 1024;
  BitMask = 128;
  Position = 1;
  Size = 0;
}

void BitStream::Clear() {
  GrowCount = 0;
  // SetCapacity(0) frees the block, cuts Size to 0 and sets the cursor back to 1, byte-aligned.
  SetCapacity(0);
  Limit = 0x7FFFFFFF;
}

void BitStream::Done() {
  SetCapacity(0);
  BaseObj::Done();
}

BitStream::~BitStream() { std::free(Data); }

void BitStream::SetCapacity(int32_t n) {
  if (n < 0) n = 0;
  // Shrinking below Size drops the tail and pulls a cursor that lies past the new end back to just
  // after it, byte-aligned.
  if (n < Size) {
    Size = n;
    if (Position > n + 1) {
      Position = n + 1;
      BitMask = 128;
    }
  }
  if (n != Capacity) {
    void* block = Data;
    // The nominal size is the byte count itself, so growing past 5 MB asks first. An n of 0 frees
    // the block and leaves Data null.
    SafeReallocMem(block, static_cast<size_t>(n), n);
    Data = static_cast<uint8_t*>(block);
  }
  if (n > Capacity) {
    // Growth steps widen. With Delta at 1024, the third growth doubles it to 2048 and restarts the
    // count, so the sixth growth makes it 4096.
    if (++GrowCount > 2) {
      Delta *= 2;
      GrowCount = 0;
    }
  }
  Capacity = n;
}

void BitStream::AlignByte() {
  if (BitMask != 128) {
    BitMask = 128;
    ++Position;
  }
}

void BitStream::AskAlign(const char* who) {
  AskContinue(std::string(who) + ":BitMask<>128");
  AlignByte();
}

void BitStream::GrowForAppend() {
  if (Size == Capacity) {
    // Capacity may not pass the largest int32_t, so a step that would cross it stops with a
    // critical error.
    if (static_cast<int64_t>(Capacity) + Delta > 0x7FFFFFFF) CriticalError("BitStream:Capacity exceeds maximum");
    SetCapacity(Capacity + Delta);
  }
  // This is reached only with the cursor right after the last byte, so Size grows by the one byte
  // about to be written.
  ++Size;
}

void BitStream::WriteByte(uint8_t b) {
  if (BitMask != 128) AskAlign("BitStream.WriteByte");
  // Writing inside the data overwrites in place; only a write at the end grows the stream.
  if (Position == Size + 1) GrowForAppend();
  Data[Position - 1] = b;
  ++Position;
}

void BitStream::WriteBytes(const void* data, int32_t count) {
  if (count <= 0) return;
  if (BitMask != 128) AskAlign("BitStream.WriteByte");
  const uint8_t* src = static_cast<const uint8_t*>(data);
  // end is the last 1-based index the copy reaches, taken in 64 bits. Capacity grows in Delta
  // steps until it covers end: with Position 1000, count 100 and Capacity 1024, end is 1099 and
  // one step to 2048 is needed.
  int64_t end = static_cast<int64_t>(Position) - 1 + count;
  while (end > Capacity) {
    if (static_cast<int64_t>(Capacity) + Delta > 0x7FFFFFFF) CriticalError("BitStream:Capacity exceeds maximum");
    SetCapacity(Capacity + Delta);
  }
  std::memcpy(Data + Position - 1, src, static_cast<size_t>(count));
  Position += count;
  // Size only grows, so an overwrite inside the data leaves it unchanged.
  if (Position - 1 > Size) Size = Position - 1;
}

void BitStream::WriteBit(bool bit) {
  if (Position == Size + 1) {
    GrowForAppend();
    // A fresh byte starts at 0, so the bits below the ones written so far read as clear.
    Data[Position - 1] = 0;
  }
  if (bit)
    Data[Position - 1] |= BitMask;
  else
    Data[Position - 1] &= static_cast<uint8_t>(~BitMask);
  // After the lowest bit (mask 1), the cursor moves to the top bit of the next byte.
  BitMask >>= 1;
  if (BitMask == 0) {
    BitMask = 128;
    ++Position;
  }
}

void BitStream::ReadBytes(void* dest, int32_t count) {
  if (count <= 0) return;
  if (BitMask != 128) AskAlign("BitStream.ReadByte");
  Need(count);
  std::memcpy(dest, Data + Position - 1, static_cast<size_t>(count));
  Position += count;
}

void BitStream::EndOfReading() { EndOfData(); }

void BitStream::InvalidPosition() { CriticalError("BitStream:Invalid position"); }

uint16_t BitStream::ExamineWord() {
  Need(2);
  if (BitMask != 128) AskAlign("BitStream.ExamineWord");
  Need(2);
  const uint8_t* p = Data + Position - 1;
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t BitStream::ExamineLong() {
  Need(4);
  if (BitMask != 128) AskAlign("BitStream.ExamineLong");
  Need(4);
  return Le32(Data + Position - 1);
}

// This reads through ReadBit, which raises at the end. The cursor is restored on both the normal
// and the raising path, so examining never moves it.
uint32_t BitStream::ExamineNBitsSlow(int n) {
  if (n > 32) CriticalError("BitStream.ExamineNBits:nBits>32");
  int32_t pos = Position;
  uint8_t mask = BitMask;
  // Past the quick path: a field the end cuts off, read bit by bit up to it.
  uint32_t v = 0;
  try {
    for (int i = 0; i < n; ++i) v = (v << 1) | (ReadBit() ? 1u : 0u);
  } catch (...) {
    Position = pos;
    BitMask = mask;
    throw;
  }
  Position = pos;
  BitMask = mask;
  return v;
}

void BitStream::SaveFile(const std::string& name, bool noQuestion) {
  std::error_code ec;
  // The overwrite question is asked only when noQuestion is false and the file is found. An error
  // in the check counts as no file.
  if (!noQuestion && std::filesystem::exists(name, ec)) AskContinue("Overwrite existing file " + name);
  switch (WriteFileReplacing(name, {{Data, static_cast<size_t>(Size)}})) {
    case WriteResult::Ok:
      return;
    case WriteResult::CreateFailed:
      CriticalError("BitStream.SaveFile:Error creating " + name);
    case WriteResult::WriteFailed:
      CriticalError("BitStream.SaveFile:Error saving " + name);
  }
}

void BitStream::LoadFile(const std::string& name) { LoadImpl(name, -1); }

void BitStream::LoadFilePart(const std::string& name, int64_t mostBytes) { LoadImpl(name, mostBytes); }

void BitStream::LoadImpl(const std::string& name, int64_t mostBytes) {
  std::error_code ec;
  if (!std::filesystem::exists(name, ec)) CriticalError("BitStream.LoadFile:File not found " + name);
  // Clearing first means that a load failing from here on leaves the stream empty.
  Clear();
  std::FILE* f = OpenToRead(name.c_str());
  if (!f) CriticalError("BitStream.LoadFile:Error accessing " + name);
  int64_t length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  // A length that cannot be found, or one above 0x7FFFFFFE, closes the file and fails. That cap
  // keeps Size+1, the highest Position, within int32_t.
  if (length < 0 || std::fseek(f, 0, SEEK_SET) != 0 || length > 0x7FFFFFFE) {
    std::fclose(f);
    CriticalError("BitStream.LoadFile:Error accessing " + name);
  }
  // LoadFilePart caps the read at mostBytes; LoadFile passes -1, which sets no cap.
  if (mostBytes >= 0 && length > mostBytes) length = mostBytes;
  try {
    SetCapacity(static_cast<int32_t>(length));
  } catch (...) {
    std::fclose(f);
    throw;
  }
  // A zero-length file skips fread, because Data is null after SetCapacity(0).
  size_t got = length == 0 ? 0 : std::fread(Data, 1, static_cast<size_t>(length), f);
  std::fclose(f);
  if (got != static_cast<size_t>(length)) {
    Clear();
    CriticalError("BitStream.LoadFile:Error loading " + name);
  }
  Size = static_cast<int32_t>(length);
  Position = 1;
  BitMask = 128;
}

// The old block is freed, and the new one becomes both data and capacity, with the cursor at its
// start and no view open.
void BitStream::AdoptBuffer(uint8_t* block, int32_t length) {
  std::free(Data);
  Data = block;
  Size = Capacity = length;
  Position = 1;
  BitMask = 128;
  Limit = 0x7FFFFFFF;
}

// ---- SwfStream ----

void SwfStream::Init() {
  BitStream::Init();
  ObjID = kSwfStream;
}

void SwfStream::WriteWord(uint16_t v) {
  WriteByte(static_cast<uint8_t>(v));
  WriteByte(static_cast<uint8_t>(v >> 8));
}

uint32_t SwfStream::ReadLong() {
  if (BitMask != 128) AskAlign("BitStream.ReadByte");
  Need(4);
  // The cursor moves first, so afterwards the four bytes start at Position - 5.
  Position += 4;
  return Le32(Data + Position - 5);
}

void SwfStream::WriteLong(uint32_t v) {
  for (int i = 0; i < 4; ++i) WriteByte(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t SwfStream::ReadUBitsSlow(int n) {
  if (n > 32) CriticalError("SwfStreame.ReadUBits:nBits>32");
  // Bit by bit, so that a field cut off by the end leaves the cursor there.
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 1) | (ReadBit() ? 1u : 0u);
  return v;
}

int32_t SwfStream::ReadSBitsSlow(int n) {
  if (n > 32) CriticalError("SwfStream.ReadSBits:nBits>32");
  // SignExtend fills the high bits when the field's top bit is set: the 5 bits 11110 give -2.
  return SignExtend(ReadUBitsSlow(n), n);
}

void SwfStream::WriteNBits(uint32_t value, int n) {
  if (n > 32) CriticalError("SwfStream.WriteNBits:nBits>32");
  // Bits go out most significant first, matching the read order, so WriteNBits(5, 3) writes 1, 0,
  // 1.
  for (int i = n - 1; i >= 0; --i) WriteBit((value >> i) & 1u);
}

float SwfStream::ReadFloat() {
  uint32_t bits = ReadLong();
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

void SwfStream::WriteFloat(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  WriteLong(bits);
}

double SwfStream::ReadDouble() {
  uint64_t hi = ReadLong();
  uint64_t lo = ReadLong();
  // The first long read forms the high 32 bits and the second the low 32; WriteDouble writes them
  // in the same order.
  uint64_t bits = (hi << 32) | lo;
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

void SwfStream::WriteDouble(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  WriteLong(static_cast<uint32_t>(bits >> 32));
  WriteLong(static_cast<uint32_t>(bits));
}

std::string SwfStream::ReadString() {
  if (BitMask != 128) AskAlign("BitStream.ReadByte");
  const int32_t end = ReadEnd();
  const uint8_t* start = Data + Position - 1;
  int32_t avail = end - Position + 1;
  // The string ends at the first zero byte at or before ReadEnd. With no zero there, it is end of
  // data and the cursor stays put.
  const void* zero = avail > 0 ? std::memchr(start, 0, static_cast<size_t>(avail)) : nullptr;
  if (!zero) EndOfData();
  size_t len = static_cast<size_t>(static_cast<const uint8_t*>(zero) - start);
  std::string s(reinterpret_cast<const char*>(start), len);
  // The cursor moves past the text and its terminating zero.
  Position += static_cast<int32_t>(len) + 1;
  return s;
}

void SwfStream::WriteString(const std::string& text) {
  WriteBytes(text.data(), static_cast<int32_t>(text.size()));
  WriteByte(0);
}

void SwfStream::CopyFrom(SwfStream& source, int32_t count) {
  if (count <= 0) return;
  if (source.BitMask != 128) source.AskAlign("BitStream.ReadByte");
  source.Need(count);
  if (&source == this) {
    // Writing may move the block being read.
    std::string copy(reinterpret_cast<const char*>(Data + Position - 1), static_cast<size_t>(count));
    Position += count;
    // When source is this stream, Position was already advanced past the copied bytes, so they are
    // written again right after themselves.
    WriteBytes(copy.data(), count);
    return;
  }
  WriteBytes(source.Data + source.Position - 1, count);
  source.Position += count;
}

void SwfStream::CopyTo(SwfStream& dest, int32_t count) { dest.CopyFrom(*this, count); }

// ---- Bit widths ----

uint8_t CalcMinBits(int32_t x, bool isSigned) {
  // Zero needs no bits unsigned and one sign bit signed.
  if (x == 0) return isSigned ? 1 : 0;
  // The magnitude of the most negative value needs 64 bits to be taken.
  int64_t wide = x;
  uint64_t mag = static_cast<uint64_t>(wide < 0 ? -wide : wide);
  uint8_t bits = 0;
  while (mag) {
    ++bits;
    mag >>= 1;
  }
  // A signed width is the magnitude's bit count plus a sign bit: 5 (101) needs 3 bits unsigned and
  // 4 signed, and -5 also gets 4.
  return static_cast<uint8_t>(bits + (isSigned ? 1 : 0));
}

uint8_t CalcMinBits2(int32_t a, int32_t b, bool isSigned) {
  // The widest of the values' widths is returned, so fields written at one shared width all fit.
  return std::max(CalcMinBits(a, isSigned), CalcMinBits(b, isSigned));
}

uint8_t CalcMinBits3(int32_t a, int32_t b, int32_t c, bool isSigned) {
  return std::max(CalcMinBits2(a, b, isSigned), CalcMinBits(c, isSigned));
}

uint8_t CalcMinBits4(int32_t a, int32_t b, int32_t c, int32_t d, bool isSigned) {
  return std::max(CalcMinBits2(a, b, isSigned), CalcMinBits2(c, d, isSigned));
}

}  // namespace quintra
