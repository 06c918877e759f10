// The header of a tag record: a little-endian word whose upper 10 bits are the
// tag code and whose lower 6 bits the body length, 63 meaning that a UI32 with
// the length follows. Every reader and writer of record headers goes through
// these, whether over a stream or over plain bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/bitstream.h"
#include "swf/core/tag_codes.h"

namespace quintra {

struct RecordHeader {
  TagCode Code = TagCode::End;
  int64_t Length = 0;     // declared body length; 0 when the header is cut off
  int32_t Size = 2;       // header bytes: 2, or 6 in the long form
  bool LongForm = false;  // length field 63, whatever the real length
  bool Whole = false;     // the whole header lies within the data
  bool BodyWithin = false;  // the header and the declared body lie within the data

  // Bytes from the record's start to its declared end.
  int64_t RecordSize() const { return Size + Length; }
};

// The length field that announces the long form.
constexpr uint16_t kRecordLongLength = 63;

// The header of the record at `data`, of which `size` bytes may be read.
// Fewer than 2 bytes give a header that is not whole. (Inline, as the next
// one: every record of a movie is looked at two or three times.)
inline RecordHeader ReadRecordHeader(const uint8_t* data, size_t size) {
  RecordHeader h;
  if (size < 2) return h;
  const uint16_t word = static_cast<uint16_t>(data[0] | data[1] << 8);
  h.Code = static_cast<TagCode>(word >> 6);
  h.Length = word & kRecordLongLength;
  h.LongForm = h.Length == kRecordLongLength;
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

// The header of the record at the stream's position, within what the stream
// lets read; the stream does not move. Fails with the end-of-data error when
// not even the first word is there.
inline RecordHeader PeekRecordHeader(const SwfStream& s) {
  const int64_t left = static_cast<int64_t>(s.ReadEnd()) - s.Position + 1;
  if (left < 2) s.Need(2);
  return ReadRecordHeader(s.Data + s.Position - 1, static_cast<size_t>(left));
}

// The short form unless the body needs the long one or `longForm` asks for it.
void WriteRecordHeader(SwfStream& s, TagCode code, uint32_t length, bool longForm = false);

}  // namespace quintra
