// The two transform records: the placement matrix and the colour transform.
// Both keep exactly what was read, so that an unchanged movie is written back
// with the same bits wherever the format allows it.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/baseobj.h"
#include "runtime/bitstream.h"
#include "swf/core/records.h"

namespace quintra {

class SwfMatrix : public BaseObj {
 public:
  bool HasScale = false;
  bool HasRotate = false;
  int32_t ScaleX = 65536, ScaleY = 65536;        // 16.16 fixed point
  int32_t RotateSkew0 = 0, RotateSkew1 = 0;      // 16.16 fixed point
  int32_t TranslateX = 0, TranslateY = 0;        // twips
  bool ZeroTranslateBits = false;  // the translation was read with a width of 0

  void Init() override;
  void Clear() override;
  void ImportFrom(SwfStream& s);
  // A value the 5-bit width cannot say is clamped (with a warning) to what a
  // 31-bit field holds, and the object keeps the clamped value.
  void ExportTo(SwfStream& s);
  void Assign(const SwfMatrix& source);

  // Transforms a point in twips in place; results beyond the 32-bit range
  // become +-2147483647.
  void TransformPoint(int32_t& x, int32_t& y) const;
  // Replaces `rect` by the bounding box of its transformed corners.
  void FindMinTransformedRect(SwfRect& rect) const;

  // The scale factors in percent and the two axis angles in whole degrees,
  // from the fields whatever the flags say.
  struct Summary {
    int64_t XS, YS, SH, SV;
  };
  Summary Summarize() const;
  // Twips as pixels to one decimal, in the shortest form ("12.5", "-0.5").
  static std::string TwipsToPixelText(int32_t twips);

  // Texts of the property views.
  std::string TranslationToText() const;
  std::string ToText() const;
  // Every field, flags included; equal for equal matrices.
  std::string Describe() const;

  // The effective terms: 16.16 values, identity where a group is absent.
  int32_t EffScaleX() const { return HasScale ? ScaleX : 65536; }
  int32_t EffScaleY() const { return HasScale ? ScaleY : 65536; }
  int32_t EffSkew0() const { return HasRotate ? RotateSkew0 : 0; }
  int32_t EffSkew1() const { return HasRotate ? RotateSkew1 : 0; }

  static double Hypot(double a, double b);
  // Angle of (x, y) in radians, with fixed values on the axes.
  static double ArcTan2(double y, double x);
  static double RadToDeg(double r);
};

class CXForm : public BaseObj {
 public:
  bool HasAlpha = false;  // a CXFORMWITHALPHA; fixed when made
  bool HasAdd = false;
  bool HasMult = false;
  int32_t RedAdd = 0, GreenAdd = 0, BlueAdd = 0;
  int32_t RedMult = 256, GreenMult = 256, BlueMult = 256;  // 8.8 fixed point
  int32_t AlphaAdd = 0, AlphaMult = 256;  // used only with HasAlpha

  explicit CXForm(bool hasAlpha = false) : HasAlpha(hasAlpha ? 1 : 0) {}
  void Init() override;
  void Clear() override;
  void ImportFrom(SwfStream& s);
  // A term the 4-bit width cannot say is clamped (with a warning) to what a
  // 15-bit field holds, and the object keeps the clamped value.
  void ExportTo(SwfStream& s);
  // Copies the flags and all eight terms; HasAlpha only with `copyAlpha`.
  void Assign(const CXForm& source, bool copyAlpha);

  std::string ToText() const;
  // Every field, flags included; equal for equal transforms.
  std::string Describe() const;
  // The eight effective terms: red, green, blue, alpha multipliers, then red,
  // green, blue, alpha additions; 256 and 0 where the record leaves a term out.
  void EffectiveTerms(int32_t terms[8]) const;
};

CXForm* NewCXForm(BaseObj* parent, bool hasAlpha);

}  // namespace quintra
