// Bytes of transform records for the display-list tests.
#pragma once

#include <cstdint>
#include <vector>

#include "support/test_support.h"
#include "swf/core/matrix.h"

namespace quintra::test {

template <class Record>
std::vector<uint8_t> RecordBytes(Record& r) {
  auto s = MakeObj<SwfStream>(nullptr);
  r.ExportTo(*s);
  return BytesOf(*s);
}

// A MATRIX with the given translation; a uniform scale and the two skews
// only when not 0.
inline std::vector<uint8_t> MatrixBytes(int32_t tx, int32_t ty, int32_t scale = 0, int32_t skew0 = 0,
                                        int32_t skew1 = 0) {
  auto m = MakeObj<SwfMatrix>(nullptr);
  m->TranslateX = tx;
  m->TranslateY = ty;
  if (scale) {
    m->HasScale = 1;
    m->ScaleX = m->ScaleY = scale;
  }
  if (skew0 || skew1) {
    m->HasRotate = 1;
    m->RotateSkew0 = skew0;
    m->RotateSkew1 = skew1;
  }
  return RecordBytes(*m);
}

}  // namespace quintra::test
