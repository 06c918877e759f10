#include "ui/preview/preview_files.h"

#include <filesystem>
#include <fstream>

#include "runtime/appdir.h"
#include "runtime/atomic_file.h"
#include "runtime/baseobj.h"
#include "runtime/bitstream.h"
#include "swf/core/record_header.h"
#include "swf/core/records.h"
#include "swf/core/tag_codes.h"

namespace quintra {

namespace {

struct Rgba {
  uint8_t R, G, B, A;
};

// The body of a DefineShape (or DefineShape3 with `alpha`): one solid fill
// over the rectangle 0,0 to width,height twips, drawn clockwise so that the
// fill lies on the right of every edge.
std::vector<uint8_t> RectangleShapeBody(uint16_t id, int32_t width, int32_t height, Rgba fill, bool alpha) {
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteWord(id);
  auto bounds = MakeObj<SwfRect>(nullptr);
  bounds->Xmin = bounds->Ymin = 0;
  bounds->Xmax = width;
  bounds->Ymax = height;
  bounds->ExportTo(*s);
  s->WriteByte(1);     // one fill style
  s->WriteByte(0x00);  // solid
  s->WriteByte(fill.R);
  s->WriteByte(fill.G);
  s->WriteByte(fill.B);
  if (alpha) s->WriteByte(fill.A);
  s->WriteByte(0);          // no line style
  s->WriteNBits(1, 4);      // fill index bits
  s->WriteNBits(0, 4);      // line index bits
  s->WriteNBits(0b000101, 6);  // style change: fill 1 and a move
  s->WriteNBits(1, 5);      // move to 0,0 in one bit each
  s->WriteNBits(0, 1);
  s->WriteNBits(0, 1);
  s->WriteNBits(1, 1);      // fill 1 = the one fill style
  const int bits = CalcMinBits2(width, height, true);
  const int32_t deltas[4][2] = {{width, 0}, {0, height}, {-width, 0}, {0, -height}};
  for (const auto& d : deltas) {
    s->WriteNBits(0b11, 2);  // edge, straight
    s->WriteNBits(static_cast<uint32_t>(bits - 2), 4);
    s->WriteNBits(0, 1);  // not general: horizontal or vertical
    const bool vertical = d[0] == 0;
    s->WriteNBits(vertical ? 1 : 0, 1);
    s->WriteNBits(static_cast<uint32_t>(vertical ? d[1] : d[0]), bits);
  }
  s->WriteNBits(0, 6);  // end of shape
  s->AlignByte();
  return std::vector<uint8_t>(s->Data, s->Data + s->Size);
}

std::vector<uint8_t> ExportBody(uint16_t id, const std::string& name) {
  // Byte by byte into reserved room: GCC 12 at -O3 takes a range insert
  // into a four-byte vector for a write beyond it.
  std::vector<uint8_t> b;
  b.reserve(name.size() + 5);
  for (uint8_t c : {uint8_t{1}, uint8_t{0}, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)}) b.push_back(c);
  for (char c : name) b.push_back(static_cast<uint8_t>(c));
  b.push_back(0);
  return b;
}

// A one-frame movie of the 550 x 400 stage at 12 frames a second.
class OneFrameMovie {
 public:
  explicit OneFrameMovie(uint8_t version) : s_(MakeObj<SwfStream>(nullptr)), header_(MakeObj<SwfHeader>(nullptr)) {
    header_->Version = version;
    header_->FrameSize->Xmin = header_->FrameSize->Ymin = 0;
    header_->FrameSize->Xmax = 11000;
    header_->FrameSize->Ymax = 8000;
    header_->FrameRate = 0x0C00;
    header_->FrameCount = 1;
    header_->ExportTo(*s_);
  }
  OneFrameMovie& Tag(TagCode code, const std::vector<uint8_t>& body = {}) {
    WriteRecordHeader(*s_, code, static_cast<uint32_t>(body.size()));
    s_->WriteBytes(body.data(), static_cast<int32_t>(body.size()));
    return *this;
  }
  std::vector<uint8_t> Finish() {
    Tag(TagCode::ShowFrame).Tag(TagCode::End);
    header_->FileLength = static_cast<uint32_t>(s_->Size);
    header_->PatchLength(*s_);
    return std::vector<uint8_t>(s_->Data, s_->Data + s_->Size);
  }

 private:
  ObjPtr<SwfStream> s_;
  ObjPtr<SwfHeader> header_;
};

void WriteWhenMissing(const char* name, const std::vector<uint8_t>& (*data)()) {
  const std::string path = PreviewFilePath(name);
  std::error_code ec;
  if (std::filesystem::exists(path, ec) || ec) return;
  const std::vector<uint8_t>& bytes = data();
  WriteFileReplacing(path, {{bytes.data(), bytes.size()}});
}

const std::vector<uint8_t>& BlankData() {
  static const std::vector<uint8_t> bytes = BlankMovieData();
  return bytes;
}

const std::vector<uint8_t>& DummyData() {
  static const std::vector<uint8_t> bytes = DummyMovieData();
  return bytes;
}

}  // namespace

std::string PreviewFilePath(const char* name) { return AppDir + "/" + name; }

std::vector<uint8_t> BlankMovieData() {
  OneFrameMovie m(4);
  m.Tag(TagCode::SetBackgroundColor, {0xFF, 0xFF, 0xFF});
  m.Tag(TagCode::DefineShape, RectangleShapeBody(1, 11000, 8000, {0xFF, 0xFF, 0xFF, 0xFF}, false));
  // PlaceObject2: character and matrix present, depth 1, identity matrix.
  m.Tag(TagCode::PlaceObject2, {0x06, 0x01, 0x00, 0x01, 0x00, 0x00});
  return m.Finish();
}

std::vector<uint8_t> DummyMovieData() {
  OneFrameMovie m(5);
  m.Tag(TagCode::SetBackgroundColor, {0x00, 0xCC, 0xFF});
  m.Tag(TagCode::DefineShape3, RectangleShapeBody(1, 400, 400, {0x99, 0x99, 0x99, 0xFF}, true));
  m.Tag(TagCode::ExportAssets, ExportBody(1, "qtr_dummy"));
  m.Tag(TagCode::ExportAssets, ExportBody(1, "qtr_dummy"));
  // An empty sprite of one frame: its frame count, a ShowFrame and an End.
  m.Tag(TagCode::DefineSprite, {0x02, 0x00, 0x01, 0x00, 0x40, 0x00, 0x00, 0x00});
  m.Tag(TagCode::ExportAssets, ExportBody(2, "qtr_dummy"));
  return m.Finish();
}

void WritePreviewFilesWhenMissing() {
  if (AppDir.empty()) return;
  WriteWhenMissing(kPreviewClearFile, &BlankData);
  WriteWhenMissing(kPreviewDummyFile, &DummyData);
}

StageSize ReadMovieSize(const std::string& file) {
  StageSize size;
  // The signature, version, file length and the frame rectangle, whose
  // widest form (5 + 4 x 31 bits) fits in the first 25 bytes.
  uint8_t head[30] = {};
  std::ifstream in(file, std::ios::binary);
  if (!in) return size;
  in.read(reinterpret_cast<char*>(head), sizeof head);
  const auto got = static_cast<int32_t>(in.gcount());
  // A compressed movie's rectangle is not in its first bytes.
  if (got < 9 || head[0] != 'F' || head[1] != 'W' || head[2] != 'S') return size;
  const int bits = head[8] >> 3;
  const int32_t needed = 8 + (5 + 4 * bits + 7) / 8;
  if (got < needed) return size;
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteBytes(head, got);
  s->SetPosition(9);
  auto rect = MakeObj<SwfRect>(nullptr);
  rect->ImportFrom(*s);
  // Differences of 31-bit values can pass 32 bits.
  const int64_t w = static_cast<int64_t>(rect->Xmax) - rect->Xmin;
  const int64_t h = static_cast<int64_t>(rect->Ymax) - rect->Ymin;
  size.Width = static_cast<int32_t>((w < 0 ? -w : w) / 20);
  size.Height = static_cast<int32_t>((h < 0 ? -h : h) / 20);
  return size;
}

}  // namespace quintra
