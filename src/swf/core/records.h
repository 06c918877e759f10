// The primitive records: rectangle, colour and the movie header.
#pragma once

#include <cstdint>

#include "runtime/baseobj.h"
#include "runtime/bitstream.h"

namespace quintra {

// Bounds in twips; the defaults are the ones Clear restores.
class SwfRect : public BaseObj {
 public:
  int32_t Xmin = 0, Xmax = 11000, Ymin = 0, Ymax = 8000;

  void Init() override;
  void Clear() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);
  void Assign(const SwfRect& other);
  void Union(const SwfRect& other);
  void SetOnePixel();
};

class SwfColor : public BaseObj {
 public:
  // Set only by the constructor. It decides whether the alpha byte is read and written.
  bool HasAlpha = false;
  uint8_t R = 255, G = 255, B = 255, A = 255;

  explicit SwfColor(bool hasAlpha = false) : HasAlpha(hasAlpha) {}
  void Init() override;
  void Clear() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
  void Assign(const SwfColor& other);
};

SwfColor* NewSwfColor(BaseObj* parent, bool hasAlpha);

class SwfHeader : public BaseObj {
 public:
  // The stream position of the length field that ExportTo wrote, kept for PatchLength.
  int32_t LengthFieldPos = 0;
  uint8_t Version = 5;
  uint32_t FileLength = 0;
  SwfRect* FrameSize = nullptr;
  uint16_t FrameRate = 0x0C00;
  uint16_t FrameCount = 0;

  void Init() override;
  void Clear() override;
  void Done() override;
  // `unpacked`: the caller consumed the 8-byte prefix and inflated the rest.
  void ImportFrom(SwfStream& s, bool unpacked, uint8_t version);
  void ExportTo(SwfStream& s);
  // Rewrites FileLength in place, so ExportTo must have run on this stream first.
  void PatchLength(SwfStream& s);
};

}  // namespace quintra
