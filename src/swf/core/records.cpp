/*
 * Reads and writes the rectangle, RGB or RGBA colour, and uncompressed movie header records. The
 * header remembers where its file length went, so that the length can be rewritten once the whole
 * movie has been written.
 */
#include "swf/core/records.h"

#include <algorithm>

#include "runtime/errors.h"

namespace quintra {

// ---- SwfRect ----

void SwfRect::Init() {
  BaseObj::Init();
  ObjID = kSwfRect;
}

// The default 11000 x 8000 twips is 550 x 400 pixels at 20 twips a pixel.
void SwfRect::Clear() {
  Xmin = 0;
  Xmax = 11000;
  Ymin = 0;
  Ymax = 8000;
}

void SwfRect::ImportFrom(SwfStream& s) {
  // One 5-bit width is shared by all four coordinates.
  int n = static_cast<int>(s.ReadUBits(5));
  Xmin = s.ReadSBits(n);
  Xmax = s.ReadSBits(n);
  Ymin = s.ReadSBits(n);
  Ymax = s.ReadSBits(n);
  s.AlignByte();
}

void SwfRect::ExportTo(SwfStream& s) {
  // The 5-bit count holds at most 31 bits; CalcMinBits asks one bit more than
  // two's complement needs, so keep within +-(2^30 - 1). A value outside is
  // clamped, never cut, so the written file reads back as written.
  constexpr int32_t kMost = (1 << 30) - 1;
  int32_t* values[] = {&Xmin, &Xmax, &Ymin, &Ymax};
  bool clamped = false;
  for (int32_t* v : values) {
    int32_t c = std::clamp(*v, -kMost, kMost);
    if (c != *v) {
      *v = c;
      clamped = true;
    }
  }
  if (clamped) Warning("SwfRect.ExportTo:value out of range, clamped");
  // The shared width is the widest any of the four values needs.
  int n = CalcMinBits4(Xmin, Xmax, Ymin, Ymax, true);
  s.WriteNBits(static_cast<uint32_t>(n), 5);
  for (int32_t* v : values) s.WriteNBits(static_cast<uint32_t>(*v), n);
  s.AlignByte();
}

void SwfRect::Assign(const SwfRect& other) {
  Xmin = other.Xmin;
  Xmax = other.Xmax;
  Ymin = other.Ymin;
  Ymax = other.Ymax;
}

void SwfRect::Union(const SwfRect& other) {
  Xmin = std::min(Xmin, other.Xmin);
  Xmax = std::max(Xmax, other.Xmax);
  Ymin = std::min(Ymin, other.Ymin);
  Ymax = std::max(Ymax, other.Ymax);
}

void SwfRect::SetOnePixel() {
  Xmin = 0;
  // Twenty twips are one pixel.
  Xmax = 20;
  Ymin = 0;
  Ymax = 20;
}

// ---- SwfColor ----

void SwfColor::Init() {
  BaseObj::Init();
  ObjID = kSwfColor;
}

// The default is opaque white.
void SwfColor::Clear() { R = G = B = A = 255; }

void SwfColor::ImportFrom(SwfStream& s) {
  R = s.ReadByte();
  G = s.ReadByte();
  B = s.ReadByte();
  if (HasAlpha) A = s.ReadByte();
}

void SwfColor::ExportTo(SwfStream& s) const {
  s.WriteByte(R);
  s.WriteByte(G);
  s.WriteByte(B);
  if (HasAlpha) s.WriteByte(A);
}

void SwfColor::Assign(const SwfColor& other) {
  R = other.R;
  G = other.G;
  B = other.B;
  // Alpha is copied only when both sides have it, so an RGB source leaves an RGBA target's alpha
  // as it was.
  if (HasAlpha && other.HasAlpha) A = other.A;
}

SwfColor* NewSwfColor(BaseObj* parent, bool hasAlpha) { return NewObj<SwfColor>(parent, hasAlpha); }

// ---- SwfHeader ----

void SwfHeader::Init() {
  BaseObj::Init();
  ObjID = kSwfHeader;
  FrameSize = NewObj<SwfRect>(this);
}

void SwfHeader::Clear() {
  Version = 5;
  FrameSize->Clear();
  // The frame rate is 8.8 fixed point, so 0x0C00 is 12 frames a second.
  FrameRate = 0x0C00;
  FileLength = 0;
  FrameCount = 0;
  LengthFieldPos = 0;
}

void SwfHeader::Done() {
  FreeObj(FrameSize, this);
  BaseObj::Done();
}

void SwfHeader::ImportFrom(SwfStream& s, bool unpacked, uint8_t version) {
  Clear();
  // The caller has read the signature, version and length already, so the version comes in and the
  // length becomes the stream's size.
  if (unpacked) {
    Version = version;
    FileLength = static_cast<uint32_t>(s.Size);
  } else {
    const char sig[3] = {static_cast<char>(s.ReadByte()), static_cast<char>(s.ReadByte()),
                         static_cast<char>(s.ReadByte())};
    // A compressed signature and an unknown one both go to AskContinue. If it returns, reading
    // goes on with the version byte.
    if (sig[0] == 'C' && sig[1] == 'W' && sig[2] == 'S')
      AskContinue("Compressed SWF could not be opened");
    else if (!(sig[0] == 'F' && sig[1] == 'W' && sig[2] == 'S'))
      AskContinue("SWF signature not found");
    Version = s.ReadByte();
    FileLength = s.ReadLong();
  }
  if (Version > 6) AskContinue("SWF version greater than 6");
  FrameSize->ImportFrom(s);
  FrameRate = s.ReadWord();
  FrameCount = s.ReadWord();
}

void SwfHeader::ExportTo(SwfStream& s) {
  s.WriteByte('F');
  s.WriteByte('W');
  s.WriteByte('S');
  s.WriteByte(Version);
  // This offset lets PatchLength rewrite the length once the total size is known.
  LengthFieldPos = s.Position;
  s.WriteLong(FileLength);
  FrameSize->ExportTo(s);
  s.WriteWord(FrameRate);
  s.WriteWord(FrameCount);
}

// PatchLength needs an ExportTo on the same stream first, and FileLength set in between. It
// returns the stream to where it was.
void SwfHeader::PatchLength(SwfStream& s) {
  int32_t here = s.Position;
  s.SetPosition(LengthFieldPos);
  s.WriteLong(FileLength);
  s.SetPosition(here);
}

}  // namespace quintra
