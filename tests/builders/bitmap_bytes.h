// Bitmap fixtures shared by the builder tests: a JPEG that needs the movie's
// shared tables, the tables, and a shape filled with a bitmap.
#pragma once

#include <cstdint>

#include "runtime/bitstream.h"
#include "support/test_support.h"
#include "swf/core/records.h"
#include "swf/movie_builder.h"

namespace quintra::test {

// JPEG data of a 3 by 2 pixel image: start, frame header, end.
inline const Bytes kJpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x02, 0x00, 0x03, 0x03, 0x01,
                            0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xD9};
inline const Bytes kTables = {0xFF, 0xD8, 0xFF, 0xD9};

// DefineShape `id` filled with bitmap `bitmap` (clipped), no records.
inline Bytes BitmapFilledShape(uint16_t id, uint16_t bitmap) {
  auto s = ShapeHead(id, 60);
  const Bytes rest = Body().B(1).B(0x41).W(bitmap).B(0).B(0).B(0x00).B(0x00);
  s->WriteBytes(rest.data(), static_cast<int32_t>(rest.size()));
  return BytesOf(*s);
}

}  // namespace quintra::test
