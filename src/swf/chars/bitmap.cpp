#include "swf/chars/bitmap.h"


namespace quintra {

void JpegTablesTag::Init() {
  GenericTag::Init();
  Code = TagCode::JPEGTables;
}

namespace {

bool IsFrameHeader(uint8_t m) {
  if (m >= 0xC0 && m <= 0xCF) return m != 0xC4 && m != 0xC8 && m != 0xCC;
  return m == 0xDE || m == 0xF7;
}

bool HasNoLength(uint8_t m) { return m == 0x00 || (m >= 0xD0 && m <= 0xD9); }

uint16_t BigEndianWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void SetPixelRect(SwfRect& r, uint16_t width, uint16_t height) {
  r.Xmin = 0;
  r.Ymin = 0;
  r.Xmax = width * 20;
  r.Ymax = height * 20;
}

}  // namespace

bool JpegPixelSize(const uint8_t* data, int32_t size, uint16_t& width, uint16_t& height) {
  // The start-of-image marker is not checked: some writers put an end marker
  // and a second start marker first, which the scan passes over.
  int64_t p = 2;
  while (p < size) {
    if (data[p++] != 0xFF) continue;
    if (p >= size) return false;
    const uint8_t m = data[p++];
    if (HasNoLength(m)) continue;
    if (IsFrameHeader(m)) {
      // Length (2) and sample precision (1), then height and width.
      if (p + 7 > size) return false;
      height = BigEndianWord(data + p + 3);
      width = BigEndianWord(data + p + 5);
      return width != 0 && height != 0;
    }
    if (p + 2 > size) return false;
    const uint16_t length = BigEndianWord(data + p);
    // A segment length counts its own two bytes; anything shorter would send
    // the scan back over what it has read and never end.
    if (length < 2) return false;
    p += length;
    if (p >= size) return false;
  }
  return false;
}

// ---- JpegBitmapTag ----

void JpegBitmapTag::Init() {
  RawChrTag::Init();
  Code = ownCode_;
}

void JpegBitmapTag::GetBounds(SwfRect& rect) {
  rect.Clear();
  if (Body->Size <= jpegOffset_) return;
  uint16_t width = 0, height = 0;
  if (JpegPixelSize(Body->Data + jpegOffset_, Body->Size - jpegOffset_, width, height))
    SetPixelRect(rect, width, height);
}

void DefineBitsTag::ExportDependenciesTo(SwfStream& s) {
  if (DictRef) DictRef->ExportSpecialTagTo(TagCode::JPEGTables, s, true);
}

// ---- LosslessBitmapTag ----

void LosslessBitmapTag::Init() {
  RawChrTag::Init();
  Code = ownCode_;
}

void LosslessBitmapTag::GetBounds(SwfRect& rect) {
  if (Body->Size < 5) return;
  const uint8_t* d = Body->Data;
  SetPixelRect(rect, static_cast<uint16_t>(d[1] | d[2] << 8),
               static_cast<uint16_t>(d[3] | d[4] << 8));
}

}  // namespace quintra
