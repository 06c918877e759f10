// The frame drawer: one walk over a frame's display list that paints each
// character with QPainter, and what the canvas keeps for it between frames.
// Its members live by what they draw: the walk with its masks, buttons and
// sprites in player_display.cpp, shapes' fills and lines in
// player_fills.cpp, texts in player_text.cpp. Shared by those and the canvas
// (player_draw.cpp), which makes one drawer for each frame it draws.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/baseobj.h"
#include "swf/core/matrix.h"
#include "swf/display/layers.h"
#include "ui/preview/player_draw.h"
#include "ui/preview/player_shapes.h"

class QPainter;

namespace quintra {

class ButRecList;
class DefineEditTextTag;
class DefineSpriteTag;
class DefineTextTag;
class Dict;
class Flash;
class PlayerClip;
class ShapeX;
class Tag;

inline bool IsFinite(const QRectF& r) {
  return std::isfinite(r.left()) && std::isfinite(r.right()) && std::isfinite(r.top()) && std::isfinite(r.bottom());
}

// A colour transform as multipliers and additions on 0..255 channels,
// red, green, blue, alpha.
struct ColorXf {
  double Mult[4] = {1, 1, 1, 1};
  double Add[4] = {0, 0, 0, 0};

  static ColorXf Of(const CXForm* c) {
    ColorXf x;
    if (!c) return x;
    int32_t t[8];
    c->EffectiveTerms(t);
    for (int i = 0; i < 4; ++i) {
      x.Mult[i] = t[i] / 256.0;
      x.Add[i] = t[4 + i];
    }
    return x;
  }
  // Draws every pixel opaque: what a mask leaves visible is its shape alone.
  static ColorXf Opaque() {
    ColorXf x;
    x.Mult[3] = 0;
    x.Add[3] = 255;
    return x;
  }
  // `this` applied after `inner`.
  ColorXf Then(const ColorXf& inner) const {
    ColorXf r;
    for (int i = 0; i < 4; ++i) {
      r.Mult[i] = Mult[i] * inner.Mult[i];
      r.Add[i] = Mult[i] * inner.Add[i] + Add[i];
    }
    return r;
  }
  bool IsIdentity() const {
    for (int i = 0; i < 4; ++i)
      if (Mult[i] != 1 || Add[i] != 0) return false;
    return true;
  }
  int Channel(int i, int v) const { return std::clamp(static_cast<int>(std::lround(v * Mult[i] + Add[i])), 0, 255); }
  QColor Apply(const QColor& c) const {
    return QColor(Channel(0, c.red()), Channel(1, c.green()), Channel(2, c.blue()), Channel(3, c.alpha()));
  }
  // Every pixel of a picture, which stays transparent where it was.
  QImage Apply(const QImage& source) const {
    if (IsIdentity()) return source;
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x) {
        const QRgb p = row[x];
        if (qAlpha(p) == 0) continue;
        row[x] = qRgba(Channel(0, qRed(p)), Channel(1, qGreen(p)), Channel(2, qBlue(p)), Channel(3, qAlpha(p)));
      }
    }
    return img;
  }
};

struct PlayerCanvas::Cache {
  const Flash* Movie = nullptr;
  uint64_t Generation = 0;
  std::unordered_map<const Tag*, ShapeDrawing> Shapes;
  std::unordered_map<const Tag*, QImage> Bitmaps;
  std::unordered_map<const ShapeX*, QPainterPath> Glyphs;
  // Sprites drawn without a running instance (inside buttons) show frame 0.
  std::unordered_map<const Tag*, ObjPtr<LayerList>> StillSprites;
};

class FrameDrawer {
 public:
  FrameDrawer(PlayerCanvas::Cache& cache, Dict* dict, int version) : cache_(cache), dict_(dict), version_(version) {}

  void DrawList(QPainter& p, LayerList* layers, PlayerClip* clip, const QTransform& world, const ColorXf& cx,
                int depth);
  // Tells the character kinds apart and sends each to its drawing.
  void DrawCharacter(QPainter& p, Tag* chr, uint16_t ratio, PlayerClip* clip, const QTransform& world,
                     const ColorXf& cx, int depth);

 private:
  // The drawing of each class of character (player_display.cpp).
  class CharacterDraw;

  // The walk over a display list (player_display.cpp).
  void DrawRange(QPainter& p, const std::vector<Layer*>& order, size_t from, size_t to, PlayerClip* clip,
                 const QTransform& world, const ColorXf& cx, int depth);
  void DrawLayer(QPainter& p, Layer& layer, PlayerClip* clip, const QTransform& world, const ColorXf& cx, int depth,
                 bool asMask = false);
  void DrawMasked(QPainter& p, const std::vector<Layer*>& order, size_t maskAt, size_t end, PlayerClip* clip,
                  const QTransform& world, const ColorXf& cx, int depth);
  std::optional<QRect> MaskBounds(Layer& layer, const QTransform& world, PlayerClip* clip, int depth);
  void DrawButton(QPainter& p, ButRecList* records, const QTransform& world, const ColorXf& cx, int depth);
  LayerList* StillSprite(DefineSpriteTag* sprite);

  // Shapes' fills and lines (player_fills.cpp).
  const QImage& Bitmap(Tag* tag);
  static void DrawClampedBitmap(QPainter& p, const QImage& img, const QTransform& toDevice, const QRectF& deviceBounds,
                                const QRectF& area);
  void FillPath(QPainter& p, const QPainterPath& path, const Paint& paint, const QTransform& world, const ColorXf& cx);
  void DrawShape(QPainter& p, const ShapeDrawing& d, const QTransform& world, const ColorXf& cx);

  // Texts (player_text.cpp).
  const QPainterPath* Glyph(Tag* fontTag, int32_t index);
  void DrawText(QPainter& p, DefineTextTag& text, const QTransform& world, const ColorXf& cx);
  void DrawEditText(QPainter& p, DefineEditTextTag& edit, const QTransform& world, const ColorXf& cx);

  PlayerCanvas::Cache& cache_;
  Dict* dict_;
  int version_;
  int64_t drawn_ = 0;
};

}  // namespace quintra
