// A movie of 500 layers placed in its first frame, then frames that each
// move a few of them: the display list and timeline benchmarks share it.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/baseobj.h"
#include "runtime/bitstream.h"
#include "swf/movie/flash.h"

namespace quintra::bench {

constexpr int kLayers = 500;

// The movie written into `s` (signature first), its length field set, read.
inline ObjPtr<Flash> LoadWrittenMovie(SwfStream& s) {
  const uint32_t size = static_cast<uint32_t>(s.Size);
  for (int k = 0; k < 4; ++k) s.Data[4 + k] = static_cast<uint8_t>(size >> (8 * k));
  s.SetPosition(1);
  auto flash = MakeObj<Flash>(nullptr);
  flash->ImportFrom(s, false, 0);
  return flash;
}

inline ObjPtr<Flash> LayeredMovie(int64_t frames, int64_t changed) {
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteBytes("FWS\x06\0\0\0\0", 8);
  s->WriteByte(0x00);  // empty rectangle
  s->WriteWord(0x0C00);
  s->WriteWord(static_cast<uint16_t>(frames > 65535 ? 65535 : frames));
  // One DefineShape, ID 1: empty bounds, no styles, no records.
  s->WriteWord(2 << 6 | 7);
  s->WriteWord(1);
  for (int i = 0; i < 5; ++i) s->WriteByte(0);
  for (int d = 1; d <= kLayers; ++d) {
    s->WriteWord(26 << 6 | 5);  // PlaceObject2 of shape 1
    s->WriteByte(0x02);
    s->WriteWord(static_cast<uint16_t>(d));
    s->WriteWord(1);
  }
  s->WriteWord(1 << 6);
  for (int64_t f = 2; f <= frames; ++f) {
    for (int64_t k = 0; k < changed; ++k) {
      // A move with a new translation: flags, depth, a matrix of 6-bit
      // fields (no scale, no rotation, the width, x and y: 19 bits).
      s->WriteWord(26 << 6 | 6);
      s->WriteByte(0x05);
      s->WriteWord(static_cast<uint16_t>(1 + (f * changed + k) % kLayers));
      s->WriteNBits(0, 2);
      s->WriteNBits(6, 5);
      s->WriteNBits(static_cast<uint32_t>(f % 32), 6);
      s->WriteNBits(static_cast<uint32_t>(k % 32), 6);
      s->AlignByte();
    }
    s->WriteWord(1 << 6);
  }
  s->WriteWord(0);
  return LoadWrittenMovie(*s);
}

// `shapes` shapes on as many layers over shapes / 100 frames: each frame
// defines 100 shapes and places them at depths of their own, and every
// object stays to the end. IDs and depths wrap past 65,000 (two objects then
// share a depth and keep a row each). The movie's bytes as a file holds them.
inline std::string ShapesOnLayersMovieBytes(int64_t shapes) {
  auto s = MakeObj<SwfStream>(nullptr);
  const int64_t frames = (shapes + 99) / 100;
  s->WriteBytes("FWS\x06\0\0\0\0", 8);
  s->WriteByte(0x00);  // empty rectangle
  s->WriteWord(0x0C00);
  s->WriteWord(static_cast<uint16_t>(frames > 65535 ? 65535 : frames));
  for (int64_t i = 0; i < shapes; ++i) {
    const auto id = static_cast<uint16_t>(1 + i % 65000);
    // DefineShape: the ID, empty bounds, no styles, no records.
    s->WriteWord(2 << 6 | 7);
    s->WriteWord(id);
    for (int k = 0; k < 5; ++k) s->WriteByte(0);
    s->WriteWord(26 << 6 | 5);  // PlaceObject2 of it at a depth of its own
    s->WriteByte(0x02);
    s->WriteWord(id);
    s->WriteWord(id);
    if (i % 100 == 99 || i + 1 == shapes) s->WriteWord(1 << 6);
  }
  s->WriteWord(0);
  const uint32_t size = static_cast<uint32_t>(s->Size);
  for (int k = 0; k < 4; ++k) s->Data[4 + k] = static_cast<uint8_t>(size >> (8 * k));
  return std::string(reinterpret_cast<const char*>(s->Data), static_cast<size_t>(s->Size));
}

}  // namespace quintra::bench
