#include "swf/core/record_header.h"

namespace quintra {

namespace {
constexpr uint16_t kLongLength = 63;
}  // namespace

RecordHeader ReadRecordHeader(const uint8_t* data, size_t size) {
  RecordHeader h;
  if (size < 2) return h;
  const uint16_t word = static_cast<uint16_t>(data[0] | data[1] << 8);
  h.Code = static_cast<TagCode>(word >> 6);
  h.Length = word & kLongLength;
  h.LongForm = h.Length == kLongLength;
  if (h.LongForm) {
    h.Size = 6;
    if (size < 6) {
      h.Length = 0;
      return h;
    }
    h.Length = static_cast<int64_t>(data[2]) | static_cast<int64_t>(data[3]) << 8 |
               static_cast<int64_t>(data[4]) << 16 | static_cast<int64_t>(data[5]) << 24;
  }
  h.Whole = true;
  h.BodyWithin = h.RecordSize() <= static_cast<int64_t>(size);
  return h;
}

RecordHeader PeekRecordHeader(const SwfStream& s) {
  s.Need(2);
  return ReadRecordHeader(s.Data + s.Position - 1, static_cast<size_t>(s.Remaining()));
}

void WriteRecordHeader(SwfStream& s, TagCode code, uint32_t length, bool longForm) {
  const uint16_t word = static_cast<uint16_t>(CodeWord(code) << 6);
  if (longForm || length >= kLongLength) {
    s.WriteWord(static_cast<uint16_t>(word | kLongLength));
    s.WriteLong(length);
  } else {
    s.WriteWord(static_cast<uint16_t>(word | length));
  }
}

}  // namespace quintra
