// Bitmap characters: their image data is kept raw; the pixel size is read from
// the JPEG frame header or the lossless header for their bounds.
#pragma once

#include <cstdint>

#include "swf/chars/raw_chr.h"

namespace quintra {

// The movie's shared JPEG tables, a special tag of the dictionary.
class JpegTablesTag : public GenericTag {
 public:
  void Init() override;
};

// Width and height in pixels from the frame header of the JPEG data in
// `data[0..size)`, which starts with a start-of-image marker; false when the
// data holds no frame header with both sizes above 0.
bool JpegPixelSize(const uint8_t* data, int32_t size, uint16_t& width, uint16_t& height);

// A JPEG bitmap; `JpegOffset` bytes of the raw body come before the JPEG data.
class JpegBitmapTag : public RawChrTag {
 public:
  // Cleared to the default rectangle, then 0..width*20 by 0..height*20 twips
  // when the frame header gives both sizes.
  void GetBounds(SwfRect& rect) override;

 protected:
  explicit JpegBitmapTag(TagCode code, int32_t jpegOffset) : ownCode_(code), jpegOffset_(jpegOffset) {}
  void Init() override;

 private:
  TagCode ownCode_;
  int32_t jpegOffset_;
};

// JPEG data without tables of its own: it decodes with the movie's JPEGTables.
class DefineBitsTag : public CharacterTag<DefineBitsTag, JpegBitmapTag> {
 public:
  DefineBitsTag() : CharacterTag(TagCode::DefineBits, 0) {}
  void ExportDependenciesTo(SwfStream& s) override;
};

class DefineBitsJpeg2Tag : public CharacterTag<DefineBitsJpeg2Tag, JpegBitmapTag> {
 public:
  DefineBitsJpeg2Tag() : CharacterTag(TagCode::DefineBitsJPEG2, 0) {}
};

// The JPEG data follows a 4-byte offset of the alpha data.
class DefineBitsJpeg3Tag : public CharacterTag<DefineBitsJpeg3Tag, JpegBitmapTag> {
 public:
  DefineBitsJpeg3Tag() : CharacterTag(TagCode::DefineBitsJPEG3, 4) {}
};

// A zlib-packed bitmap: format byte, UI16 width, UI16 height, then the data.
class LosslessBitmapTag : public RawChrTag {
 public:
  // 0..width*20 by 0..height*20 twips; left as it was when the header is cut short.
  void GetBounds(SwfRect& rect) override;

 protected:
  explicit LosslessBitmapTag(TagCode code) : ownCode_(code) {}
  void Init() override;

 private:
  TagCode ownCode_;
};

class DefineBitsLosslessTag : public CharacterTag<DefineBitsLosslessTag, LosslessBitmapTag> {
 public:
  DefineBitsLosslessTag() : CharacterTag(TagCode::DefineBitsLossless) {}
};

class DefineBitsLossless2Tag : public CharacterTag<DefineBitsLossless2Tag, LosslessBitmapTag> {
 public:
  DefineBitsLossless2Tag() : CharacterTag(TagCode::DefineBitsLossless2) {}
};

}  // namespace quintra
