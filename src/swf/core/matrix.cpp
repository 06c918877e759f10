/*
 * Reads and writes the bit-packed placement matrix and colour transform records, applies a matrix
 * to points and rectangles, and turns both into text. Import keeps each flag and term as read,
 * including whether the translation came with a width of 0. Export gives each group one width,
 * from GroupWidth, which clamps out-of-range terms in the object, and WriteGroup then writes the
 * terms. The text forms either show only what differs from identity, in percent and degrees, or
 * list every raw field for comparison. Import and export both end on a byte boundary.
 */
#include "swf/core/matrix.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <numbers>
#include <utility>

#include "runtime/errors.h"
#include "runtime/numtext.h"

namespace quintra {

namespace {

// Rounds halves to even, like every rounding of the views.
int64_t RoundEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

std::string IntText(int64_t v) { return std::to_string(v); }

// Width of a group of signed fields whose width is written in `countBits`
// bits. The width rule takes one bit more than the magnitude needs, which
// for the most negative value of a full-width field asks one bit more than
// the count can say; that value still fits the widest field, so the width is
// capped there. Values no field can hold are clamped first (the object keeps
// what was written), with a warning naming `who`.
int GroupWidth(std::span<int32_t* const> values, int countBits, const char* who) {
  // The widest width the count can say: 31 for a 5-bit count, 15 for a 4-bit one.
  const int widest = (1 << countBits) - 1;
  // For 31 this is 2^30 - 1 = 1073741823, and for 15 it is 16383, so a colour multiplier of 20000
  // is stored back as 16383 and -20000 as -16384.
  const int32_t most = static_cast<int32_t>((int64_t{1} << (widest - 1)) - 1);
  const int32_t least = -most - 1;
  bool clamped = false;
  int n = 0;
  for (int32_t* v : values) {
    const int32_t c = std::clamp(*v, least, most);
    if (c != *v) {
      *v = c;
      clamped = true;
    }
    // The group shares one width, so the widest value sets it.
    n = std::max(n, static_cast<int>(CalcMinBits(*v, true)));
  }
  if (clamped) Warning(std::string(who) + ":value out of range, clamped");
  return std::min(n, widest);
}

// Writes the values in span order, each in `n` bits; GroupWidth has already brought them into
// range for that width.
void WriteGroup(SwfStream& s, std::span<int32_t* const> values, int n) {
  for (int32_t* v : values) s.WriteNBits(static_cast<uint32_t>(*v), n);
}

}  // namespace

// ---- SwfMatrix ----

void SwfMatrix::Init() {
  BaseObj::Init();
  ObjID = kSwfMatrix;
}

// Resets to identity: no scale or skew group, scale 1.0 in 16.16, and no zero-width translation,
// so the next export works its width out.
void SwfMatrix::Clear() {
  HasScale = 0;
  HasRotate = 0;
  ScaleX = ScaleY = 65536;
  RotateSkew0 = RotateSkew1 = 0;
  TranslateX = TranslateY = 0;
  ZeroTranslateBits = 0;
}

// Scale and skew groups each have a presence bit and then a 5-bit width shared by their two terms.
// The translation group has no bit and is always there.
void SwfMatrix::ImportFrom(SwfStream& s) {
  HasScale = s.ReadBit() ? 1 : 0;
  if (HasScale) {
    const int n = static_cast<int>(s.ReadUBits(5));
    ScaleX = s.ReadSBits(n);
    ScaleY = s.ReadSBits(n);
  }
  HasRotate = s.ReadBit() ? 1 : 0;
  if (HasRotate) {
    const int n = static_cast<int>(s.ReadUBits(5));
    RotateSkew0 = s.ReadSBits(n);
    RotateSkew1 = s.ReadSBits(n);
  }
  const int n = static_cast<int>(s.ReadUBits(5));
  TranslateX = s.ReadSBits(n);
  TranslateY = s.ReadSBits(n);
  // A width of 0 means a zero translation. Remembering it lets export write the same 0 width
  // rather than a computed one.
  ZeroTranslateBits = n == 0 ? 1 : 0;
  s.AlignByte();
}

void SwfMatrix::ExportTo(SwfStream& s) {
  constexpr const char* kWho = "SwfMatrix.ExportTo";
  int32_t* const scale[] = {&ScaleX, &ScaleY};
  int32_t* const skew[] = {&RotateSkew0, &RotateSkew1};
  int32_t* const translate[] = {&TranslateX, &TranslateY};
  s.WriteBit(HasScale != 0);
  if (HasScale) {
    const int n = GroupWidth(scale, 5, kWho);
    s.WriteNBits(static_cast<uint32_t>(n), 5);
    WriteGroup(s, scale, n);
  }
  s.WriteBit(HasRotate != 0);
  if (HasRotate) {
    const int n = GroupWidth(skew, 5, kWho);
    s.WriteNBits(static_cast<uint32_t>(n), 5);
    WriteGroup(s, skew, n);
  }
  // The zero-width form is used only when it was read that way and both terms are still 0. Any
  // other zero translation gets a computed width.
  if (TranslateX == 0 && TranslateY == 0 && ZeroTranslateBits) {
    s.WriteNBits(0, 5);
  } else {
    const int n = GroupWidth(translate, 5, kWho);
    s.WriteNBits(static_cast<uint32_t>(n), 5);
    WriteGroup(s, translate, n);
  }
  // The record ends on a byte boundary, so the next field starts on a whole byte.
  s.AlignByte();
}

// ZeroTranslateBits is copied too, so the copy exports the same bits as the source.
void SwfMatrix::Assign(const SwfMatrix& source) {
  HasScale = source.HasScale;
  HasRotate = source.HasRotate;
  ScaleX = source.ScaleX;
  ScaleY = source.ScaleY;
  RotateSkew0 = source.RotateSkew0;
  RotateSkew1 = source.RotateSkew1;
  TranslateX = source.TranslateX;
  TranslateY = source.TranslateY;
  ZeroTranslateBits = source.ZeroTranslateBits;
}

void SwfMatrix::TransformPoint(int32_t& x, int32_t& y) const {
  const double dx = x, dy = y;
  // x' = x*ScaleX + y*RotateSkew1 + TranslateX, and y' = y*ScaleY + x*RotateSkew0 + TranslateY,
  // with 16.16 terms divided by 65536 and an absent group acting as identity. With ScaleX 131072
  // (2.0), x = 10 and TranslateX 5, x' is 25.
  double nx = (HasScale ? dx * ScaleX / 65536.0 : dx) + (HasRotate ? dy * RotateSkew1 / 65536.0 : 0.0) + TranslateX;
  double ny = (HasScale ? dy * ScaleY / 65536.0 : dy) + (HasRotate ? dx * RotateSkew0 / 65536.0 : 0.0) + TranslateY;
  // On a non-finite result the point is left as it was.
  if (!std::isfinite(nx) || !std::isfinite(ny)) {
    Warning("SwfMatrix.TransformPoint:an error occured");
    return;
  }
  constexpr double kMost = 2147483647.0;
  nx = std::clamp(nx, -kMost, kMost);
  ny = std::clamp(ny, -kMost, kMost);
  // Halves go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
  x = static_cast<int32_t>(RoundEven(nx));
  y = static_cast<int32_t>(RoundEven(ny));
}

void SwfMatrix::FindMinTransformedRect(SwfRect& rect) const {
  // All four corners are transformed because under skew, rotation or a negative scale any of them
  // can become the new extreme. For example, ScaleX of -1.0 turns Xmax into the least x.
  int32_t xs[4] = {rect.Xmin, rect.Xmin, rect.Xmax, rect.Xmax};
  int32_t ys[4] = {rect.Ymin, rect.Ymax, rect.Ymin, rect.Ymax};
  for (int i = 0; i < 4; ++i) TransformPoint(xs[i], ys[i]);
  rect.Xmin = *std::min_element(xs, xs + 4);
  rect.Xmax = *std::max_element(xs, xs + 4);
  rect.Ymin = *std::min_element(ys, ys + 4);
  rect.Ymax = *std::max_element(ys, ys + 4);
}

double SwfMatrix::Hypot(double a, double b) { return std::sqrt(a * a + b * b); }

double SwfMatrix::ArcTan2(double y, double x) {
  constexpr double kPi = std::numbers::pi;
  // The axes get fixed answers. For x == 0 it is -pi/2 below the axis, 0 at the origin and pi/2
  // above. For y == 0, including -0.0, it is pi for negative x, so the sign of a zero never turns
  // pi into -pi.
  if (x == 0) {
    if (y < 0) return -kPi / 2;
    return y == 0 ? 0.0 : kPi / 2;
  }
  if (y == 0) return x < 0 ? kPi : 0.0;
  return std::atan2(y, x);
}

double SwfMatrix::RadToDeg(double r) { return r * 180.0 / std::numbers::pi; }

std::string SwfMatrix::TwipsToPixelText(int32_t twips) {
  // Twenty twips make a pixel, so twips/2 is tenths of a pixel. 25 twips gives 12.5, which rounds
  // to 12, giving "1.2"; 250 twips gives "12.5".
  return FloatToDotStr(static_cast<double>(RoundEven(twips / 2.0)) / 10.0);
}

std::string SwfMatrix::TranslationToText() const {
  return "X:" + TwipsToPixelText(TranslateX) + " Y:" + TwipsToPixelText(TranslateY) + " ";
}

SwfMatrix::Summary SwfMatrix::Summarize() const {
  // Each scale is the length of an axis column, in percent, since 65536/100 = 655.36. For a
  // 90-degree rotation (ScaleX 0, RotateSkew0 65536, RotateSkew1 -65536, ScaleY 0) both scales are
  // 100 and both angles are 90.
  return {RoundEven(Hypot(ScaleX, RotateSkew0) / 655.36), RoundEven(Hypot(ScaleY, RotateSkew1) / 655.36),
          RoundEven(RadToDeg(ArcTan2(-static_cast<double>(RotateSkew1), ScaleY))),
          RoundEven(RadToDeg(ArcTan2(RotateSkew0, ScaleX)))};
}

std::string SwfMatrix::ToText() const {
  const auto [xs, ys, sh, sv] = Summarize();
  std::string out;
  // Equal scales print once as "S%", and 100 is left out. For the 90-degree rotation above this
  // gives just "R: 90 ". Identity gives an empty string, and translation has its own text.
  if (xs == ys) {
    if (xs != 100) out += "S% " + IntText(xs) + " ";
  } else {
    if (xs != 100) out += "X% " + IntText(xs) + " ";
    if (ys != 100) out += "Y% " + IntText(ys) + " ";
  }
  if (sh == sv) {
    if (sv != 0) out += "R: " + IntText(sv) + " ";
  } else {
    if (sh != 0) out += "SH: " + IntText(sh) + " ";
    if (sv != 0) out += "SV: " + IntText(sv) + " ";
  }
  return out;
}

std::string SwfMatrix::Describe() const {
  std::string out;
  if (HasScale) out += "scale " + IntText(ScaleX) + " " + IntText(ScaleY) + " ";
  if (HasRotate) out += "skew " + IntText(RotateSkew0) + " " + IntText(RotateSkew1) + " ";
  out += "translate " + IntText(TranslateX) + " " + IntText(TranslateY);
  // The " w0" marker makes two matrices that differ only in the zero-width flag describe
  // differently.
  if (ZeroTranslateBits) out += " w0";
  return out;
}

// ---- CXForm ----

void CXForm::Init() {
  BaseObj::Init();
  ObjID = kCXForm;
}

// Multipliers go to 256 (1.0 in 8.8) and additions to 0. HasAlpha is not touched, as it stays what
// the object was made with.
void CXForm::Clear() {
  HasAdd = 0;
  HasMult = 0;
  RedMult = GreenMult = BlueMult = AlphaMult = 256;
  RedAdd = GreenAdd = BlueAdd = AlphaAdd = 0;
}

void CXForm::ImportFrom(SwfStream& s) {
  HasAdd = s.ReadBit() ? 1 : 0;
  HasMult = s.ReadBit() ? 1 : 0;
  // One 4-bit width covers both groups and is read even when neither flag is set. Multipliers come
  // before additions.
  const int n = static_cast<int>(s.ReadUBits(4));
  if (HasMult) {
    RedMult = s.ReadSBits(n);
    GreenMult = s.ReadSBits(n);
    BlueMult = s.ReadSBits(n);
    // Alpha terms are present only in the with-alpha form; otherwise the stored alpha terms are
    // left as they were.
    if (HasAlpha) AlphaMult = s.ReadSBits(n);
  }
  if (HasAdd) {
    RedAdd = s.ReadSBits(n);
    GreenAdd = s.ReadSBits(n);
    BlueAdd = s.ReadSBits(n);
    if (HasAlpha) AlphaAdd = s.ReadSBits(n);
  }
  s.AlignByte();
}

void CXForm::ExportTo(SwfStream& s) {
  constexpr const char* kWho = "CXForm.ExportTo";
  int32_t* const adds[] = {&RedAdd, &GreenAdd, &BlueAdd, &AlphaAdd};
  int32_t* const mults[] = {&RedMult, &GreenMult, &BlueMult, &AlphaMult};
  const size_t terms = HasAlpha ? 4 : 3;
  const std::span<int32_t* const> addGroup(adds, terms), multGroup(mults, terms);
  // An absent group counts as width 1. With both groups absent, a width of 1 is written and no
  // terms follow.
  const int addBits = HasAdd ? GroupWidth(addGroup, 4, kWho) : 1;
  const int multBits = HasMult ? GroupWidth(multGroup, 4, kWho) : 1;
  // The format has a single width for both groups, so the wider group sets it.
  const int n = std::max(addBits, multBits);
  s.WriteBit(HasAdd != 0);
  s.WriteBit(HasMult != 0);
  s.WriteNBits(static_cast<uint32_t>(n), 4);
  if (HasMult) WriteGroup(s, multGroup, n);
  if (HasAdd) WriteGroup(s, addGroup, n);
  s.AlignByte();
}

// Without `copyAlpha` this record keeps its own form. The alpha terms are still copied, but they
// are only used when HasAlpha is set.
void CXForm::Assign(const CXForm& source, bool copyAlpha) {
  if (copyAlpha) HasAlpha = source.HasAlpha;
  HasAdd = source.HasAdd;
  HasMult = source.HasMult;
  RedAdd = source.RedAdd;
  GreenAdd = source.GreenAdd;
  BlueAdd = source.BlueAdd;
  AlphaAdd = source.AlphaAdd;
  RedMult = source.RedMult;
  GreenMult = source.GreenMult;
  BlueMult = source.BlueMult;
  AlphaMult = source.AlphaMult;
}

std::string CXForm::ToText() const {
  std::string out;
  if (HasAdd) {
    const std::pair<const char*, int32_t> adds[] = {{"R+", RedAdd}, {"G+", GreenAdd}, {"B+", BlueAdd}, {"A+", AlphaAdd}};
    for (int i = 0; i < (HasAlpha ? 4 : 3); ++i)
      if (adds[i].second != 0) out += adds[i].first + IntText(adds[i].second) + " ";
  }
  if (HasMult) {
    const std::pair<const char*, int32_t> mults[] = {
        {"R%", RedMult}, {"G%", GreenMult}, {"B%", BlueMult}, {"A%", AlphaMult}};
    for (int i = 0; i < (HasAlpha ? 4 : 3); ++i)
      if (mults[i].second != 256) out += mults[i].first + IntText(RoundEven(mults[i].second / 2.56)) + " ";
  }
  return out;
}

std::string CXForm::Describe() const {
  std::string out = HasAlpha ? "rgba" : "rgb";
  if (HasMult) {
    out += " mult " + IntText(RedMult) + " " + IntText(GreenMult) + " " + IntText(BlueMult);
    if (HasAlpha) out += " " + IntText(AlphaMult);
  }
  if (HasAdd) {
    out += " add " + IntText(RedAdd) + " " + IntText(GreenAdd) + " " + IntText(BlueAdd);
    if (HasAlpha) out += " " + IntText(AlphaAdd);
  }
  return out;
}

void CXForm::EffectiveTerms(int32_t terms[8]) const {
  terms[0] = HasMult ? RedMult : 256;
  terms[1] = HasMult ? GreenMult : 256;
  terms[2] = HasMult ? BlueMult : 256;
  terms[3] = HasMult && HasAlpha ? AlphaMult : 256;
  terms[4] = HasAdd ? RedAdd : 0;
  terms[5] = HasAdd ? GreenAdd : 0;
  terms[6] = HasAdd ? BlueAdd : 0;
  terms[7] = HasAdd && HasAlpha ? AlphaAdd : 0;
}

// The alpha form is fixed here, through the constructor.
CXForm* NewCXForm(BaseObj* parent, bool hasAlpha) { return NewObj<CXForm>(parent, hasAlpha); }

}  // namespace quintra
