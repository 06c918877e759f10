// Each bitmap form decoded on its own: JPEG data mended into what Qt's
// decoder takes, lossless pixels and JPEG alpha planes inflated from zlib.
#include "ui/preview/player_bitmaps.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>

#include "swf/chars/bitmap.h"
#include "swf/core/tag.h"
#include "swf/movie/dict.h"
#include "swf/movie/zlib_block.h"

namespace quintra {

namespace {

// Lossless bitmaps and JPEGs with an alpha plane of more pixels than this are
// left out.
constexpr int64_t kMostBitmapPixels = int64_t{4096} * 4096;

// JPEG data as a decoder takes it: without the stray end-and-start marker
// pair some writers put first, and the movie's tables before data that has
// none of its own.
QByteArray JpegStream(const uint8_t* data, int64_t size, const QByteArray& tables) {
  auto strip = [](QByteArray b) {
    while (b.size() >= 4 && static_cast<uint8_t>(b[0]) == 0xFF && static_cast<uint8_t>(b[1]) == 0xD9 &&
           static_cast<uint8_t>(b[2]) == 0xFF && static_cast<uint8_t>(b[3]) == 0xD8)
      b.remove(0, 4);
    return b;
  };
  QByteArray image = strip(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  QByteArray head = strip(tables);
  if (head.size() >= 4 && image.size() >= 2) {
    // The tables' end marker and the image's start marker meet in the middle.
    if (static_cast<uint8_t>(head[head.size() - 2]) == 0xFF && static_cast<uint8_t>(head[head.size() - 1]) == 0xD9)
      head.chop(2);
    if (static_cast<uint8_t>(image[0]) == 0xFF && static_cast<uint8_t>(image[1]) == 0xD8) image.remove(0, 2);
    return head + image;
  }
  // A stray pair inside (tables and image in one block) is dropped once.
  const QByteArray pair("\xFF\xD9\xFF\xD8", 4);
  const qsizetype at = image.indexOf(pair, 2);
  if (at > 0 && image.indexOf(QByteArray("\xFF\xC0", 2)) > at) image.remove(at, 4);
  return image;
}

// Lossless bitmaps with alpha store their colours multiplied by it already.
QRgb PremultipliedPixel(int r, int g, int b, int a) {
  return qRgba(std::min(r, a), std::min(g, a), std::min(b, a), a);
}

QImage DecodeLossless(const uint8_t* data, int64_t size, bool alpha) {
  if (size < 5) return QImage();
  const uint8_t format = data[0];
  const int w = data[1] | (data[2] << 8);
  const int h = data[3] | (data[4] << 8);
  if (w <= 0 || h <= 0 || int64_t{w} * h > kMostBitmapPixels) return QImage();
  int64_t at = 5;
  int colors = 0;
  if (format == 3) {
    if (size < 6) return QImage();
    colors = data[5] + 1;
    at = 6;
  } else if (format != 4 && format != 5) {
    return QImage();
  }
  const int64_t entry = alpha ? 4 : 3;
  const int64_t stride = format == 3 ? (w + 3) & ~3 : format == 4 ? (int64_t{w} * 2 + 3) & ~3 : int64_t{w} * 4;
  const int64_t need = colors * entry + stride * h;
  MallocBlock out;
  InflateBlock(data + at, static_cast<size_t>(size - at), static_cast<size_t>(need), out);
  if (static_cast<int64_t>(out.Length) < need) return QImage();
  const uint8_t* p = out.Data;
  QImage img(w, h, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    const uint8_t* src = p + colors * entry + stride * y;
    for (int x = 0; x < w; ++x) {
      if (format == 3) {
        const uint8_t* c = p + src[x] * entry;
        if (src[x] >= colors) {
          row[x] = 0;
        } else if (alpha) {
          // Palette entries are stored premultiplied too; a colour above its alpha is clamped.
          row[x] = PremultipliedPixel(c[0], c[1], c[2], c[3]);
        } else {
          row[x] = qRgb(c[0], c[1], c[2]);
        }
      } else if (format == 4) {
        const uint16_t v = static_cast<uint16_t>((src[2 * x] << 8) | src[2 * x + 1]);
        auto five = [](int n) { return (n << 3) | (n >> 2); };
        row[x] = qRgb(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
      } else {
        const uint8_t* c = src + 4 * x;
        if (alpha) {
          row[x] = PremultipliedPixel(c[1], c[2], c[3], c[0]);
        } else {
          row[x] = qRgb(c[1], c[2], c[3]);
        }
      }
    }
  }
  return img;
}

QImage DecodeJpeg(const uint8_t* data, int64_t size, const QByteArray& tables) {
  QImage img;
  img.loadFromData(JpegStream(data, size, tables), "JPEG");
  return img;
}

// The movie's JPEG tables, which a DefineBits decodes with.
QByteArray SharedTables(Dict* dict) {
  if (auto* t = dynamic_cast<GenericTag*>(dict ? dict->FindSpeTag(TagCode::JPEGTables) : nullptr); t && t->Body)
    return QByteArray(reinterpret_cast<const char*>(t->Body->Data), t->Body->Size);
  return QByteArray();
}

// JPEG data after the 4-byte size of it, then its alpha plane packed.
QImage DecodeJpegWithAlpha(const uint8_t* data, int64_t size) {
  if (size < 4) return QImage();
  const int64_t jpegSize = data[0] | (data[1] << 8) | (data[2] << 16) | (int64_t{data[3]} << 24);
  if (jpegSize > size - 4) return QImage();
  QImage img = DecodeJpeg(data + 4, jpegSize, QByteArray());
  if (img.isNull() || int64_t{img.width()} * img.height() > kMostBitmapPixels) return QImage();
  const int64_t pixels = int64_t{img.width()} * img.height();
  MallocBlock alpha;
  InflateBlock(data + 4 + jpegSize, static_cast<size_t>(size - 4 - jpegSize), static_cast<size_t>(pixels), alpha);
  if (static_cast<int64_t>(alpha.Length) < pixels) return img;
  // The colour data is stored multiplied by the alpha already.
  img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const int a = alpha.Data[int64_t{y} * img.width() + x];
      const QRgb p = row[x];
      row[x] = qRgba(std::min(qRed(p), a), std::min(qGreen(p), a), std::min(qBlue(p), a), a);
    }
  }
  return img;
}

// Each class of bitmap decoded from its body; no picture for an empty body
// or another character.
class BitmapDecode final : public CharacterVisitor {
 public:
  explicit BitmapDecode(Dict* dict) : dict_(dict) {}

  QImage Image;

  void Visit(DefineBitsTag& bitmap) override {
    Decode(bitmap, [this](const uint8_t* data, int64_t size) { return DecodeJpeg(data, size, SharedTables(dict_)); });
  }
  void Visit(DefineBitsJpeg2Tag& bitmap) override {
    Decode(bitmap, [](const uint8_t* data, int64_t size) { return DecodeJpeg(data, size, QByteArray()); });
  }
  void Visit(DefineBitsJpeg3Tag& bitmap) override { Decode(bitmap, DecodeJpegWithAlpha); }
  void Visit(DefineBitsLosslessTag& bitmap) override {
    Decode(bitmap, [](const uint8_t* data, int64_t size) { return DecodeLossless(data, size, false); });
  }
  void Visit(DefineBitsLossless2Tag& bitmap) override {
    Decode(bitmap, [](const uint8_t* data, int64_t size) { return DecodeLossless(data, size, true); });
  }
  void Visit(DefineShapeTag&) override {}
  void Visit(DefineMorphShapeTag&) override {}
  void Visit(DefineButtonTag&) override {}
  void Visit(DefineButton2Tag&) override {}
  void Visit(DefineFontTag&) override {}
  void Visit(DefineFont2Tag&) override {}
  void Visit(DefineTextTag&) override {}
  void Visit(DefineEditTextTag&) override {}
  void Visit(tDefineSoundTag&) override {}
  void Visit(DefineSpriteTag&) override {}
  void Visit(DefineMovieTag&) override {}
  void Visit(DefineVideoStreamTag&) override {}
  void Visit(ImportAssetsTag&) override {}

 private:
  Dict* dict_;

  template <class Decoder>
  void Decode(const RawChrTag& bitmap, Decoder&& decode) {
    if (bitmap.Body && bitmap.Body->Size > 0) Image = decode(bitmap.Body->Data, bitmap.Body->Size);
  }
};

}  // namespace

QImage DecodeBitmap(Tag* tag, Dict* dict) {
  if (!tag) return QImage();
  BitmapDecode decode(dict);
  tag->Accept(decode);
  return decode.Image;
}

}  // namespace quintra
