/*
 * Writes a tag record header: the code in the upper ten bits, with the length either in the lower
 * six or in a following UI32.
 */
#include "swf/core/record_header.h"

namespace quintra {

void WriteRecordHeader(SwfStream& s, TagCode code, uint32_t length, bool longForm) {
  const uint16_t word = static_cast<uint16_t>(CodeWord(code) << 6);
  // A length of exactly 63 must use the long form too, since 63 in the short field announces it.
  if (longForm || length >= kRecordLongLength) {
    s.WriteWord(static_cast<uint16_t>(word | kRecordLongLength));
    s.WriteLong(length);
  } else {
    s.WriteWord(static_cast<uint16_t>(word | length));
  }
}

}  // namespace quintra
