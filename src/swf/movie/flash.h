// One movie file: its dictionary and main timeline, loading (with inflating a
// compressed body and the embedded-movie search) and saving.
//
// Member names: the owned dictionary is `DictObj` and the owned main timeline
// `MovieObj` (the type names Dict and Movie cannot double as member names here).
// Frame::TagAt(n) and Movie::FrameAt(n) are the 1-based accessors.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/baseobj.h"
#include "runtime/bitstream.h"
#include "runtime/obj_arena.h"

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
  bool WasCompressed = false;
  int32_t CompressedSize = 0;
  int32_t UncompressedSize = 0;
  int32_t ZlibFlags = 0;  // second byte of the zlib stream; top two bits: level
  // A movie taken from inside another file: that file, which of the movies
  // found in it (from 1) and how many were found. The file it was extracted
  // to stays its own while the Flash lives or until it loads another.
  std::string ExtractedFrom;
  int32_t ExtractedNo = 0, ExtractedOf = 0;

  void Init() override;
  void Clear() override;
  void Done() override;

  // `name` may become the path of a movie extracted from another file.
  // `failed` is set when nothing was read (missing file, no movie found);
  // errors while reading raise MyException and leave what was read. Running
  // out of memory leaves nothing: OutOfMemoryError, the movie cleared.
  void LoadFromFile(std::string& name, bool& failed);
  // Lets the file this movie was extracted to go (nothing for another movie).
  void ReleaseExtracted();
  void ImportFrom(SwfStream& s, bool unpacked, uint8_t version);
  void ExportTo(SwfStream& s);
  // Compressed again when the movie came compressed and SaveCompressed is on.
  // Asks before replacing an existing file unless `noQuestion`. The file is
  // written beside its name and renamed, so a failed write leaves any earlier
  // file whole: MyException for a plain save, std::runtime_error
  // ("File write error: " + name, "Compression error!") for a compressed one;
  // OutOfMemoryError, nothing written, when memory runs out.
  void SaveToFile(const std::string& name, bool noQuestion);

 private:
  void ReadFile(std::string& name, bool& failed);
  void ImportMovie(SwfStream& s, bool unpacked, uint8_t version);
  void SaveMovie(const std::string& name, bool noQuestion);

  std::string extractedFile_;
  // The tags, frames and records a load makes, and the scripts' actions.
  ObjArena arena_;
};

}  // namespace quintra
