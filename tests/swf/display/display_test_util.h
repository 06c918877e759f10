// Bytes of transform records for the display-list tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "swf/core/matrix.h"
#include "swf/movie_builder.h"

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

// PlaceObject2 bodies, field by field in file order.
struct Po2 {
  Body b;
  Po2(uint8_t flags, uint16_t depth) { b.B(flags).W(depth); }
  Po2& Id(uint16_t id) { return b.W(id), *this; }
  Po2& M(int32_t tx, int32_t ty) { return b.Raw(MatrixBytes(tx, ty)), *this; }
  Po2& W(uint16_t v) { return b.W(v), *this; }
  Po2& S(const std::string& s) { return b.S(s), *this; }
  Po2& Raw(const Bytes& more) { return b.Raw(more), *this; }
  operator Bytes() const { return b; }  // NOLINT
};

}  // namespace quintra::test
