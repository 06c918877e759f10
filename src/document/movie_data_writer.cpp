#include "document/movie_data_writer.h"

#include <algorithm>

#include "swf/core/matrix.h"
#include "swf/core/record_header.h"

namespace quintra {

namespace {
std::vector<uint8_t> BytesOf(const SwfStream& s) { return std::vector<uint8_t>(s.Data, s.Data + s.Size); }
}  // namespace

MovieDataWriter::MovieDataWriter(uint8_t version, int32_t width, int32_t height, uint16_t rate, uint16_t frames)
    : s_(MakeObj<SwfStream>(nullptr)), header_(MakeObj<SwfHeader>(nullptr)) {
  header_->Version = version;
  header_->FrameSize->Xmin = header_->FrameSize->Ymin = 0;
  header_->FrameSize->Xmax = width;
  header_->FrameSize->Ymax = height;
  header_->FrameRate = rate;
  header_->FrameCount = frames;
  header_->ExportTo(*s_);
}

MovieDataWriter& MovieDataWriter::Tag(TagCode code, const std::vector<uint8_t>& body) {
  WriteRecordHeader(*s_, code, static_cast<uint32_t>(body.size()));
  s_->WriteBytes(body.data(), static_cast<int32_t>(body.size()));
  return *this;
}

std::vector<uint8_t> MovieDataWriter::Finish() {
  Tag(TagCode::End);
  header_->FileLength = static_cast<uint32_t>(s_->Size);
  header_->PatchLength(*s_);
  return BytesOf(*s_);
}

// Shape records: a style change starts with a 0 bit and five flags (new
// styles, line style, fill style 1, fill style 0, move); an edge starts with
// a 1 bit, then 1 for a straight one or 0 for a curve.
ShapeBodyWriter::ShapeBodyWriter(uint16_t id, int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax, Rgba fill,
                                 bool alpha, int edgeBits)
    : s_(MakeObj<SwfStream>(nullptr)), edgeBits_(std::max(edgeBits, 2)) {
  s_->WriteWord(id);
  auto bounds = MakeObj<SwfRect>(nullptr);
  bounds->Xmin = xmin;
  bounds->Ymin = ymin;
  bounds->Xmax = xmax;
  bounds->Ymax = ymax;
  bounds->ExportTo(*s_);
  s_->WriteByte(1);     // one fill style
  s_->WriteByte(0x00);  // solid
  s_->WriteByte(fill.R);
  s_->WriteByte(fill.G);
  s_->WriteByte(fill.B);
  if (alpha) s_->WriteByte(fill.A);
  s_->WriteByte(0);      // no line style
  s_->WriteNBits(1, 4);  // fill index bits
  s_->WriteNBits(0, 4);  // line index bits
}

void ShapeBodyWriter::MoveTo(int32_t x, int32_t y) {
  // The first move also takes the fill, for the right of every edge after it.
  s_->WriteNBits(styled_ ? 0b000001 : 0b000101, 6);
  const int bits = CalcMinBits2(x, y, true);
  s_->WriteNBits(static_cast<uint32_t>(bits), 5);
  s_->WriteNBits(static_cast<uint32_t>(x), bits);
  s_->WriteNBits(static_cast<uint32_t>(y), bits);
  if (!styled_) s_->WriteNBits(1, 1);
  styled_ = true;
  x_ = x;
  y_ = y;
}

void ShapeBodyWriter::LineTo(int32_t x, int32_t y) {
  const int32_t dx = x - x_, dy = y - y_;
  const int bits = std::max<int>(CalcMinBits2(dx, dy, true), edgeBits_);
  s_->WriteNBits(0b11, 2);
  s_->WriteNBits(static_cast<uint32_t>(bits - 2), 4);
  if (dx != 0 && dy != 0) {
    s_->WriteNBits(1, 1);  // general line
    s_->WriteNBits(static_cast<uint32_t>(dx), bits);
    s_->WriteNBits(static_cast<uint32_t>(dy), bits);
  } else {
    s_->WriteNBits(0, 1);
    s_->WriteNBits(dx == 0 ? 1 : 0, 1);  // vertical
    s_->WriteNBits(static_cast<uint32_t>(dx == 0 ? dy : dx), bits);
  }
  x_ = x;
  y_ = y;
}

void ShapeBodyWriter::CurveTo(int32_t controlX, int32_t controlY, int32_t x, int32_t y) {
  const int32_t cx = controlX - x_, cy = controlY - y_, ax = x - controlX, ay = y - controlY;
  const int bits = std::max<int>(CalcMinBits4(cx, cy, ax, ay, true), edgeBits_);
  s_->WriteNBits(0b10, 2);
  s_->WriteNBits(static_cast<uint32_t>(bits - 2), 4);
  for (int32_t v : {cx, cy, ax, ay}) s_->WriteNBits(static_cast<uint32_t>(v), bits);
  x_ = x;
  y_ = y;
}

std::vector<uint8_t> ShapeBodyWriter::Finish() {
  s_->WriteNBits(0, 6);  // end of shape
  s_->AlignByte();
  return BytesOf(*s_);
}

std::vector<uint8_t> PlaceObject2Body(uint16_t depth, uint16_t id, SwfMatrix* matrix, CXForm* cxform) {
  // Flags from the lowest bit: move, character, matrix, colour transform.
  uint8_t flags = id ? 0x02 : 0x01;
  if (matrix) flags |= 0x04;
  if (cxform) flags |= 0x08;
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteByte(flags);
  s->WriteWord(depth);
  if (id) s->WriteWord(id);
  if (matrix) matrix->ExportTo(*s);
  if (cxform) cxform->ExportTo(*s);
  return BytesOf(*s);
}

}  // namespace quintra
