// Hand-built movies for the dictionary, frame and movie-file tests: records and
// headers are written with the stream writer, so each test shows its bytes.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/bitstream.h"
#include "support/test_support.h"
#include "swf/movie/flash.h"
#include "swf/core/record_header.h"
#include "swf/core/records.h"
#include "swf/core/tag_table.h"

namespace quintra::test {

using Bytes = std::vector<uint8_t>;

// Body bytes from a mix of little-endian words, single bytes and strings.
class Body {
 public:
  Body& W(uint16_t v) {
    b_.push_back(static_cast<uint8_t>(v));
    b_.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  Body& B(uint8_t v) {
    b_.push_back(v);
    return *this;
  }
  Body& S(const std::string& s) {
    b_.insert(b_.end(), s.begin(), s.end());
    b_.push_back(0);
    return *this;
  }
  Body& Raw(const Bytes& more) {
    b_.insert(b_.end(), more.begin(), more.end());
    return *this;
  }
  operator Bytes() const { return b_; }  // NOLINT: reads as a body

 private:
  Bytes b_;
};

// The bytes of a whole movie file: header, then records; Get() patches the
// file length.
class MovieFileWriter {
 public:
  explicit MovieFileWriter(uint16_t frameCount, uint8_t version = 6) : s_(MakeObj<SwfStream>(nullptr)) {
    auto header = MakeObj<SwfHeader>(nullptr);
    header->Version = version;
    header->FrameCount = frameCount;
    header->ExportTo(*s_);
    lengthPos_ = header->LengthFieldPos;
    headerSize_ = static_cast<size_t>(s_->Size);
  }
  MovieFileWriter& Tag(TagCode code, const Bytes& body = {}, bool longForm = false) {
    WriteRecordHeader(*s_, code, static_cast<uint32_t>(body.size()), longForm);
    s_->WriteBytes(body.data(), static_cast<int32_t>(body.size()));
    return *this;
  }
  MovieFileWriter& Show() { return Tag(TagCode::ShowFrame); }
  MovieFileWriter& End() { return Tag(TagCode::End); }
  MovieFileWriter& Raw(const Bytes& bytes) {
    s_->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    return *this;
  }
  Bytes Get() const {
    Bytes out = BytesOf(*s_);
    const uint32_t n = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[lengthPos_ - 1 + i] = static_cast<uint8_t>(n >> (8 * i));
    return out;
  }
  // Bytes of the header alone (signature to frame count).
  size_t HeaderSize() const { return headerSize_; }

 private:
  ObjPtr<SwfStream> s_;
  int32_t lengthPos_ = 0;
  size_t headerSize_ = 0;
};

// One record as bytes.
inline Bytes Record(TagCode code, const Bytes& body = {}, bool longForm = false) {
  auto s = MakeObj<SwfStream>(nullptr);
  WriteRecordHeader(*s, code, static_cast<uint32_t>(body.size()), longForm);
  s->WriteBytes(body.data(), static_cast<int32_t>(body.size()));
  return BytesOf(*s);
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A shape body's start: character `id` and its bounds, a square of `size`
// twips from the origin.
inline ObjPtr<SwfStream> ShapeHead(uint16_t id, int32_t size) {
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteWord(id);
  auto bounds = MakeObj<SwfRect>(nullptr);
  bounds->Xmin = bounds->Ymin = 0;
  bounds->Xmax = bounds->Ymax = size;
  bounds->ExportTo(*s);
  return s;
}

// A DefineShape body: ID, bounds whose size tells shapes apart, and a shape
// without styles or records; written back as it stands.
inline Bytes Shape(uint16_t id, uint8_t mark = 0xAA) {
  auto s = ShapeHead(id, mark);
  for (int i = 0; i < 4; ++i) s->WriteByte(0);
  return BytesOf(*s);
}
// A PlaceObject body: ID, depth and an identity matrix whose translation has
// width 0 (one byte).
inline Bytes Place(uint16_t id, uint16_t depth = 1) { return Body().W(id).W(depth).B(0); }

// True when `needle` occurs in `hay`; its 0-based offset in `at`.
inline bool Find(const Bytes& hay, const Bytes& needle, size_t& at, size_t from = 0) {
  if (needle.size() > hay.size()) return false;
  for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
    if (std::equal(needle.begin(), needle.end(), hay.begin() + static_cast<std::ptrdiff_t>(i))) {
      at = i;
      return true;
    }
  }
  return false;
}

inline int CountOf(const Bytes& hay, const Bytes& needle) {
  int n = 0;
  size_t at = 0, from = 0;
  while (Find(hay, needle, at, from)) {
    ++n;
    from = at + 1;
  }
  return n;
}

// Log lines containing `text`.
inline int LogCount(const std::string& text) {
  int n = 0;
  for (const std::string& line : ErrorLog)
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

// A movie read from bytes as a plain (not compressed) file.
inline ObjPtr<Flash> LoadBytes(const Bytes& bytes) {
  auto flash = MakeObj<Flash>(nullptr);
  auto s = StreamOf(bytes);
  flash->ImportFrom(*s, false, 0);
  return flash;
}

// A compressed movie of one empty frame whose header declares `declared`
// bytes but whose stream inflates to `zeros` more bytes after its End tag.
inline Bytes CompressionBomb(uint32_t declared, size_t zeros) {
  Bytes plain = MovieFileWriter(1).Show().End().Get();
  Bytes out(plain.begin(), plain.begin() + 8);
  out[0] = 'C';
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(declared >> (8 * i));
  z_stream z{};
  deflateInit(&z, Z_BEST_SPEED);
  const Bytes chunk(size_t{1} << 20, 0);
  Bytes packed(size_t{1} << 16);
  auto feed = [&](const uint8_t* data, size_t size, int flush) {
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    do {
      z.next_out = packed.data();
      z.avail_out = static_cast<uInt>(packed.size());
      deflate(&z, flush);
      out.insert(out.end(), packed.data(), packed.data() + (packed.size() - z.avail_out));
    } while (z.avail_out == 0);
  };
  feed(plain.data() + 8, plain.size() - 8, Z_NO_FLUSH);
  for (size_t left = zeros; left > 0;) {
    const size_t n = left < chunk.size() ? left : chunk.size();
    feed(chunk.data(), n, Z_NO_FLUSH);
    left -= n;
  }
  feed(nullptr, 0, Z_FINISH);
  deflateEnd(&z);
  return out;
}

inline Bytes SaveBytes(Flash& flash) {
  auto s = MakeObj<SwfStream>(nullptr);
  flash.ExportTo(*s);
  return BytesOf(*s);
}

}  // namespace quintra::test
