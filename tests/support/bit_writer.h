// Fixture bytes written field by field: bit fields most significant bit first,
// a byte or word starting at the next whole byte, words little-endian, as a
// record lays them out. Packed here by hand rather than by the stream writer,
// so that a fault in that writer cannot hide in the bytes a test expects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quintra::test {

class BitWriter {
 public:
  // The low `n` bits of `v`, for every field width: value first, then width.
  BitWriter& U(uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) Bit((v >> i) & 1u);
    return *this;
  }
  BitWriter& S(int32_t v, int n) { return U(static_cast<uint32_t>(v), n); }
  // Pads the byte begun with zero bits.
  BitWriter& Align() {
    used_ = bytes_.size() * 8;
    return *this;
  }
  BitWriter& B(uint8_t v) {
    Align();
    bytes_.push_back(v);
    used_ += 8;
    return *this;
  }
  BitWriter& W(uint16_t v) { return B(static_cast<uint8_t>(v)).B(static_cast<uint8_t>(v >> 8)); }
  BitWriter& Raw(const std::vector<uint8_t>& more) {
    for (uint8_t b : more) B(b);
    return *this;
  }
  std::vector<uint8_t> Get() const { return bytes_; }

 private:
  void Bit(bool on) {
    if (used_ % 8 == 0) bytes_.push_back(0);
    if (on) bytes_.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
    ++used_;
  }
  std::vector<uint8_t> bytes_;
  size_t used_ = 0;
};

}  // namespace quintra::test
