// What a shape becomes before it is drawn: its records joined into Qt paths,
// one fill path and one line path per style, each with the paint it takes.
// Shapes, morph shapes at a ratio and font glyphs all go through one path
// builder, so they fill alike. Kept apart from the painting so that the
// canvas can convert a shape once and paint it every frame.
#pragma once

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QTransform>
#include <vector>

#include "swf/core/matrix.h"
#include "swf/core/records.h"

namespace quintra {

class DefineMorphShapeTag;
class DefineShapeTag;
class ShapeX;
class Tag;

// A matrix as Qt takes it, twips to twips; a missing colour is black.
inline QTransform ToQt(const SwfMatrix& m) {
  return QTransform(m.EffScaleX() / 65536.0, m.EffSkew0() / 65536.0, m.EffSkew1() / 65536.0,
                    m.EffScaleY() / 65536.0, m.TranslateX, m.TranslateY);
}

inline QColor ToQt(const SwfColor* c) {
  return c ? QColor(c->R, c->G, c->B, c->HasAlpha ? c->A : 255) : QColor(Qt::black);
}

// One fill of a shape, ready for a brush.
struct Paint {
  enum Kind { kNone, kSolid, kLinear, kRadial, kBitmap } Kind = kNone;
  QColor Color;
  QGradientStops Stops;
  QTransform Matrix;  // gradient square or bitmap pixels into shape twips
  Tag* Bitmap = nullptr;
  bool Clipped = false;
  bool Smooth = true;
};

struct LinePaint {
  double Width = 20;
  QColor Color;
};

// The paths of one style list: each fill's area and each line's strokes.
struct StyleGroup {
  std::vector<Paint> Fills;
  std::vector<LinePaint> Lines;
  std::vector<QPainterPath> FillPaths;
  std::vector<QPainterPath> LinePaths;
};

struct ShapeDrawing {
  std::vector<StyleGroup> Groups;
};

ShapeDrawing ConvertShape(const DefineShapeTag& tag);
// A glyph's outline, filled by whatever fill its records name.
QPainterPath ConvertGlyph(const ShapeX& glyph);
// A morph shape at `t`, from 0 (its start form) to 1 (its end form).
ShapeDrawing ConvertMorph(const DefineMorphShapeTag& tag, double t);

}  // namespace quintra
