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
class DefineBitsTag : public JpegBitmapTag {
 public:
  bool Accept(CharacterVisitor& visitor) override {
    visitor.Visit(*this);
    return true;
  }
  DefineBitsTag() : JpegBitmapTag(TagCode::DefineBits, 0) {}
  void ExportDependenciesTo(SwfStream& s) override;
};

class DefineBitsJpeg2Tag : public JpegBitmapTag {
 public:
  bool Accept(CharacterVisitor& visitor) override {
    visitor.Visit(*this);
    return true;
  }
  DefineBitsJpeg2Tag() : JpegBitmapTag(TagCode::DefineBitsJPEG2, 0) {}
};

// The JPEG data follows a 4-byte offset of the alpha data.
class DefineBitsJpeg3Tag : public JpegBitmapTag {
 public:
  bool Accept(CharacterVisitor& visitor) override {
    visitor.Visit(*this);
    return true;
  }
  DefineBitsJpeg3Tag() : JpegBitmapTag(TagCode::DefineBitsJPEG3, 4) {}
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

class DefineBitsLosslessTag : public LosslessBitmapTag {
 public:
  bool Accept(CharacterVisitor& visitor) override {
    visitor.Visit(*this);
    return true;
  }
  DefineBitsLosslessTag() : LosslessBitmapTag(TagCode::DefineBitsLossless) {}
};

class DefineBitsLossless2Tag : public LosslessBitmapTag {
 public:
  bool Accept(CharacterVisitor& visitor) override {
    visitor.Visit(*this);
    return true;
  }
  DefineBitsLossless2Tag() : LosslessBitmapTag(TagCode::DefineBitsLossless2) {}
};

}  // namespace quintra
