// One movie file: its dictionary and main timeline, loading (with inflating a
// compressed body and the embedded-movie search) and saving.
//
// Member names: the owned dictionary is `DictObj` and the owned main timeline
// `MovieObj` (the type names Dict and Movie cannot double as member names here).
// Frame::TagAt(n) and Movie::FrameAt(n) are the 1-based accessors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/baseobj.h"
#include "runtime/bitstream.h"

namespace quintra {

class Dict;
class Movie;

class Flash : public BaseObj {
 public:
  Dict* DictObj = nullptr;
  Movie* MovieObj = nullptr;
  // Copies of the header for the views; what is written is the Dict's header.
  int32_t Xmin = 0, Xmax = 11000, Ymin = 0, Ymax = 8000;
  uint16_t FrameRate = 0x0C00;
  uint8_t BkgRed = 255, BkgGreen = 255, BkgBlue = 255;
  uint8_t WasCompressed = 0;
  int32_t CompressedSize = 0;
  int32_t UncompressedSize = 0;
  int32_t ZlibFlags = 0;  // second byte of the zlib stream; top two bits: level

  void Init() override;
  void Clear() override;
  void Done() override;

  // `name` may become the path of a movie extracted from another file.
  void LoadFromFile(std::string& name, bool& failed);
  void ImportFrom(SwfStream& s, bool unpacked, uint8_t version);
  void ExportTo(SwfStream& s);
  void SaveToFile(const std::string& name, bool noQuestion);
};

// Whole-buffer zlib helpers.
struct InflateResult {
  std::vector<uint8_t> Data;  // what was inflated (all of it, or up to the error)
  bool Ok = false;
};
// `estimate` is the expected inflated size; the result grows past it when the
// stream holds more, and stops at the stream's end.
InflateResult InflateBlock(const uint8_t* data, size_t size, size_t estimate);
// Raises std::runtime_error("Compression error!") on failure.
std::vector<uint8_t> DeflateBlock(const uint8_t* data, size_t size, bool maxLevel);

}  // namespace quintra
