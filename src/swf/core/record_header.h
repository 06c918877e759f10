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

// The header of the record at `data`, of which `size` bytes may be read.
// Fewer than 2 bytes give a header that is not whole.
RecordHeader ReadRecordHeader(const uint8_t* data, size_t size);

// The header of the record at the stream's position, within what the stream
// lets read; the stream does not move. Fails with the end-of-data error when
// not even the first word is there.
RecordHeader PeekRecordHeader(const SwfStream& s);

// The short form unless the body needs the long one or `longForm` asks for it.
void WriteRecordHeader(SwfStream& s, TagCode code, uint32_t length, bool longForm = false);

}  // namespace quintra
