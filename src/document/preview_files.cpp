#include "document/preview_files.h"

#include <filesystem>
#include <fstream>

#include "document/movie_data_writer.h"
#include "runtime/appdir.h"
#include "runtime/atomic_file.h"
#include "runtime/baseobj.h"
#include "runtime/bitstream.h"
#include "swf/core/records.h"
#include "swf/core/tag_codes.h"

namespace quintra {

namespace {

// The body of a DefineShape (or DefineShape3 with `alpha`): one solid fill
// over the rectangle 0,0 to width,height twips, drawn clockwise so that the
// fill lies on the right of every edge; every edge as wide as the widest.
std::vector<uint8_t> RectangleShapeBody(uint16_t id, int32_t width, int32_t height, Rgba fill, bool alpha) {
  ShapeBodyWriter w(id, 0, 0, width, height, fill, alpha, CalcMinBits2(width, height, true));
  w.MoveTo(0, 0);
  w.LineTo(width, 0);
  w.LineTo(width, height);
  w.LineTo(0, height);
  w.LineTo(0, 0);
  return w.Finish();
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
MovieDataWriter OneFrameMovie(uint8_t version) { return MovieDataWriter(version, 11000, 8000, 0x0C00, 1); }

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
  MovieDataWriter m = OneFrameMovie(4);
  m.Tag(TagCode::SetBackgroundColor, {0xFF, 0xFF, 0xFF});
  m.Tag(TagCode::DefineShape, RectangleShapeBody(1, 11000, 8000, {0xFF, 0xFF, 0xFF, 0xFF}, false));
  // PlaceObject2: character and matrix present, depth 1, identity matrix.
  m.Tag(TagCode::PlaceObject2, {0x06, 0x01, 0x00, 0x01, 0x00, 0x00});
  return m.Tag(TagCode::ShowFrame).Finish();
}

std::vector<uint8_t> DummyMovieData() {
  MovieDataWriter m = OneFrameMovie(5);
  m.Tag(TagCode::SetBackgroundColor, {0x00, 0xCC, 0xFF});
  m.Tag(TagCode::DefineShape3, RectangleShapeBody(1, 400, 400, {0x99, 0x99, 0x99, 0xFF}, true));
  m.Tag(TagCode::ExportAssets, ExportBody(1, "qtr_dummy"));
  m.Tag(TagCode::ExportAssets, ExportBody(1, "qtr_dummy"));
  // An empty sprite of one frame: its frame count, a ShowFrame and an End.
  m.Tag(TagCode::DefineSprite, {0x02, 0x00, 0x01, 0x00, 0x40, 0x00, 0x00, 0x00});
  m.Tag(TagCode::ExportAssets, ExportBody(2, "qtr_dummy"));
  return m.Tag(TagCode::ShowFrame).Finish();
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
