#include "ui/preview/player_draw.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/lists.h"
#include "swf/chars/bitmap.h"
#include "swf/chars/button.h"
#include "swf/chars/edit_text.h"
#include "swf/chars/font.h"
#include "swf/chars/morph.h"
#include "swf/chars/raw_chr.h"
#include "swf/chars/shape.h"
#include "swf/chars/sprite.h"
#include "swf/chars/styles.h"
#include "swf/chars/text.h"
#include "swf/core/matrix.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"
#include "swf/movie/zlib_block.h"
#include "ui/preview/player_bitmaps.h"
#include "ui/preview/player_movie.h"
#include "ui/preview/player_shapes.h"
#include "ui/views/model_text.h"

namespace quintra {

QTransform StageTransform(PlayerScaleMode mode, const QRectF& area, double stageX, double stageY, double stageW,
                          double stageH) {
  // Twips to pixels first; a stage without size counts as one pixel.
  const double w = std::max(stageW, 20.0) / 20.0;
  const double h = std::max(stageH, 20.0) / 20.0;
  double sx = area.width() / w, sy = area.height() / h;
  switch (mode) {
    case PlayerScaleMode::ShowAll:
      sx = sy = std::min(sx, sy);
      break;
    case PlayerScaleMode::NoBorder:
      sx = sy = std::max(sx, sy);
      break;
    case PlayerScaleMode::ExactFit:
      break;
    case PlayerScaleMode::NoScale:
      sx = sy = 1.0;
      break;
  }
  const double ox = area.left() + (area.width() - w * sx) / 2.0;
  const double oy = area.top() + (area.height() - h * sy) / 2.0;
  QTransform t;
  t.translate(ox, oy);
  t.scale(sx / 20.0, sy / 20.0);
  t.translate(-stageX, -stageY);
  return t;
}

namespace {

// Sprites, buttons and masks nest at most this deep when drawn: a sprite
// that shows itself through a button must not take the stack down.
constexpr int kMostDrawDepth = 24;
// Characters drawn in one frame at most: sprites that show themselves many
// times over must not hold the drawing for good.
constexpr int64_t kMostDrawnPerFrame = 200000;

bool IsFinite(const QRectF& r) {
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

// The plain text of a field's HTML: tags dropped, paragraphs and breaks as
// new lines, the common entities decoded.
QString PlainFromHtml(const QString& html) {
  QString out;
  for (qsizetype i = 0; i < html.size(); ++i) {
    if (html[i] == '<') {
      const qsizetype close = html.indexOf('>', i);
      if (close < 0) break;
      const QString tag = html.mid(i + 1, close - i - 1).trimmed().toLower();
      if ((tag == "br" || tag == "br/" || tag == "/p" || tag == "/li") && !out.isEmpty()) out += '\n';
      i = close;
    } else if (html[i] == '&') {
      static const std::pair<const char*, char16_t> kEntities[] = {
          {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", 0xA0}};
      bool done = false;
      for (const auto& [name, ch] : kEntities) {
        if (html.mid(i, static_cast<qsizetype>(std::strlen(name))).compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
          out += QChar(ch);
          i += static_cast<qsizetype>(std::strlen(name)) - 1;
          done = true;
          break;
        }
      }
      if (!done) out += html[i];
    } else {
      out += html[i];
    }
  }
  while (out.endsWith('\n')) out.chop(1);
  return out;
}

}  // namespace

struct PlayerCanvas::Cache {
  const Flash* Movie = nullptr;
  uint64_t Generation = 0;
  std::unordered_map<const Tag*, ShapeDrawing> Shapes;
  std::unordered_map<const Tag*, QImage> Bitmaps;
  std::unordered_map<const ShapeX*, QPainterPath> Glyphs;
  // Sprites drawn without a running instance (inside buttons) show frame 0.
  std::unordered_map<const Tag*, ObjPtr<LayerList>> StillSprites;
};

namespace {

class FrameDrawer {
 public:
  FrameDrawer(PlayerCanvas::Cache& cache, Dict* dict, int version) : cache_(cache), dict_(dict), version_(version) {}

  void DrawList(QPainter& p, LayerList* layers, PlayerClip* clip, const QTransform& world, const ColorXf& cx,
                int depth) {
    if (!layers || depth > kMostDrawDepth) return;
    std::vector<Layer*> order;
    for (int32_t i = 1; i <= layers->Count; ++i)
      if (Layer* l = layers->LayerAt(i)) order.push_back(l);
    // Of two layers at one depth the one placed first stays on top.
    std::reverse(order.begin(), order.end());
    std::stable_sort(order.begin(), order.end(), [](const Layer* a, const Layer* b) { return a->Depth < b->Depth; });
    DrawRange(p, order, 0, order.size(), clip, world, cx, depth);
  }

  void DrawCharacter(QPainter& p, Tag* chr, uint16_t ratio, PlayerClip* clip, const QTransform& world,
                     const ColorXf& cx, int depth) {
    if (!chr || depth > kMostDrawDepth || drawn_ >= kMostDrawnPerFrame) return;
    ++drawn_;
    try {
      if (auto* shape = dynamic_cast<DefineShapeTag*>(chr)) {
        auto it = cache_.Shapes.find(shape);
        if (it == cache_.Shapes.end()) it = cache_.Shapes.emplace(shape, ConvertShape(*shape)).first;
        DrawShape(p, it->second, world, cx);
      } else if (auto* morph = dynamic_cast<DefineMorphShapeTag*>(chr)) {
        DrawShape(p, ConvertMorph(*morph, ratio / 65535.0), world, cx);
      } else if (auto* text = dynamic_cast<DefineTextTag*>(chr)) {
        DrawText(p, *text, world, cx);
      } else if (auto* edit = dynamic_cast<DefineEditTextTag*>(chr)) {
        DrawEditText(p, *edit, world, cx);
      } else if (auto* sprite = dynamic_cast<DefineSpriteTag*>(chr)) {
        if (clip) {
          DrawList(p, clip->Layers(), clip, world, cx, depth + 1);
        } else {
          DrawList(p, StillSprite(sprite), nullptr, world, cx, depth + 1);
        }
      } else if (auto* button = dynamic_cast<DefineButtonTag*>(chr)) {
        ColorXf bx = cx;
        if (auto* t = dynamic_cast<DefineButtonCXFormTag*>(
                dict_ ? dict_->FindRelatedTag(TagCode::DefineButtonCxform, button) : nullptr);
            t && t->ColorTransform)
          bx = cx.Then(ColorXf::Of(t->ColorTransform));
        DrawButton(p, button->Records, world, bx, depth);
      } else if (auto* button2 = dynamic_cast<DefineButton2Tag*>(chr)) {
        DrawButton(p, button2->Records, world, cx, depth);
      }
    } catch (const std::exception&) {
      // A character whose data the drawing cannot follow is left out.
    }
  }

 private:
  void DrawRange(QPainter& p, const std::vector<Layer*>& order, size_t from, size_t to, PlayerClip* clip,
                 const QTransform& world, const ColorXf& cx, int depth) {
    for (size_t i = from; i < to; ++i) {
      Layer* layer = order[i];
      if (layer->ClipDepth > 0) {
        // A clip layer within the range reaches on with its own range: what
        // it masks is masked by this one too, as a stack of masks would do.
        size_t last = i + 1;
        int32_t reach = layer->ClipDepth;
        for (; last < to && order[last]->Depth <= reach; ++last) reach = std::max<int32_t>(reach, order[last]->ClipDepth);
        DrawMasked(p, order, i, last, clip, world, cx, depth);
        i = last - 1;
        continue;
      }
      DrawLayer(p, *layer, clip, world, cx, depth);
    }
  }

  void DrawLayer(QPainter& p, Layer& layer, PlayerClip* clip, const QTransform& world, const ColorXf& cx, int depth,
                 bool asMask = false) {
    Tag* chr = layer.GetChrTag(dict_);
    if (!chr) return;
    const QTransform m = layer.Matrix ? ToQt(*layer.Matrix) * world : world;
    const ColorXf x = asMask ? ColorXf::Opaque() : cx.Then(ColorXf::Of(layer.CXFormObj));
    if (!asMask && x.Mult[3] * 255 + x.Add[3] <= 0 && x.Add[3] <= 0) return;  // fully transparent
    DrawCharacter(p, chr, layer.Ratio, clip ? clip->ChildOf(&layer) : nullptr, m, x, depth);
  }

  // The layers after a clip layer up to its clip depth show only where the
  // clip layer's character covers the stage.
  void DrawMasked(QPainter& p, const std::vector<Layer*>& order, size_t maskAt, size_t end, PlayerClip* clip,
                  const QTransform& world, const ColorXf& cx, int depth) {
    if (maskAt + 1 >= end) return;
    QPaintDevice* device = p.device();
    if (!device) return;
    // Only the part of the device the mask can cover is worked on: a large
    // player with many small masks would otherwise fill and blend two
    // pictures of its whole size for each of them.
    QRect region(0, 0, device->width(), device->height());
    if (const std::optional<QRect> bounds = MaskBounds(*order[maskAt], world, clip, depth)) region &= *bounds;
    if (region.isEmpty()) return;
    const QTransform local = world * QTransform::fromTranslate(-region.left(), -region.top());
    QImage content(region.size(), QImage::Format_ARGB32_Premultiplied);
    QImage mask(region.size(), QImage::Format_ARGB32_Premultiplied);
    if (content.isNull() || mask.isNull()) return;
    content.fill(Qt::transparent);
    mask.fill(Qt::transparent);
    {
      QPainter cp(&content);
      cp.setRenderHints(p.renderHints());
      DrawRange(cp, order, maskAt + 1, end, clip, local, cx, depth + 1);
    }
    {
      QPainter mp(&mask);
      mp.setRenderHints(p.renderHints());
      DrawLayer(mp, *order[maskAt], clip, local, cx, depth + 1, true);
    }
    {
      QPainter cp(&content);
      cp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      cp.drawImage(0, 0, mask);
    }
    p.save();
    p.resetTransform();
    p.drawImage(region.topLeft(), content);
    p.restore();
  }

  // Where on the device a clip layer's shape can cover, when its character
  // says so (shapes and morph shapes with room for smoothed edges, sprites by
  // the layers they show); none for the rest.
  std::optional<QRect> MaskBounds(Layer& layer, const QTransform& world, PlayerClip* clip, int depth) {
    if (depth > kMostDrawDepth) return std::nullopt;
    Tag* chr = layer.GetChrTag(dict_);
    const QTransform m = layer.Matrix ? ToQt(*layer.Matrix) * world : world;
    if (auto* sprite = dynamic_cast<DefineSpriteTag*>(chr)) {
      PlayerClip* child = clip ? clip->ChildOf(&layer) : nullptr;
      LayerList* list = child ? child->Layers() : StillSprite(sprite);
      QRect all;
      for (int32_t i = 1; list && i <= list->Count; ++i) {
        Layer* inner = list->LayerAt(i);
        if (!inner) continue;
        const std::optional<QRect> part = MaskBounds(*inner, m, child, depth + 1);
        if (!part) return std::nullopt;
        all |= *part;
      }
      return all;
    }
    auto toRect = [](const SwfRect* r) {
      return QRectF(QPointF(r->Xmin, r->Ymin), QPointF(r->Xmax, r->Ymax)).normalized();
    };
    QRectF twips;
    if (auto* shape = dynamic_cast<DefineShapeTag*>(chr); shape && shape->Bounds) {
      twips = toRect(shape->Bounds);
    } else if (auto* morph = dynamic_cast<DefineMorphShapeTag*>(chr); morph && morph->StartBounds && morph->EndBounds) {
      twips = toRect(morph->StartBounds) | toRect(morph->EndBounds);
    } else {
      return std::nullopt;
    }
    const QRectF device = m.mapRect(twips);
    if (!IsFinite(device)) return std::nullopt;
    // Far beyond any device: the caller's intersection keeps it in bounds.
    const QRectF within = device.intersected(QRectF(-1e6, -1e6, 2e6, 2e6));
    return within.toAlignedRect().adjusted(-2, -2, 2, 2);
  }

  void DrawButton(QPainter& p, ButRecList* records, const QTransform& world, const ColorXf& cx, int depth) {
    if (!records) return;
    std::vector<ButRec*> up;
    for (int32_t i = 1; i <= records->Count; ++i) {
      ButRec* r = records->GetItem(i);
      if (r && (r->Flags & 1)) up.push_back(r);
    }
    std::stable_sort(up.begin(), up.end(), [](const ButRec* a, const ButRec* b) { return a->PlaceDepth < b->PlaceDepth; });
    for (ButRec* r : up) {
      Tag* chr = r->Chr ? r->Chr : ResolveChr(r->DictRef ? r->DictRef : dict_, r->CharacterID);
      if (!chr) continue;
      const QTransform m = r->Matrix ? ToQt(*r->Matrix) * world : world;
      ColorXf x = cx;
      if (auto* r2 = dynamic_cast<ButRec2*>(r)) x = cx.Then(ColorXf::Of(r2->ColorTransform));
      DrawCharacter(p, chr, 0, nullptr, m, x, depth + 1);
    }
  }

  LayerList* StillSprite(DefineSpriteTag* sprite) {
    auto it = cache_.StillSprites.find(sprite);
    if (it != cache_.StillSprites.end()) return it->second.get();
    auto list = MakeObj<LayerList>(nullptr);
    if (sprite->Frames && sprite->Frames->Count > 0) {
      Frame* frame = sprite->Frames->FrameAt(1);
      for (int32_t i = 1; i <= frame->Count; ++i) {
        try {
          list->ApplyTag(frame->TagAt(i), dict_);
        } catch (const std::exception&) {
        }
      }
    }
    return cache_.StillSprites.emplace(sprite, std::move(list)).first->second.get();
  }

  const QImage& Bitmap(Tag* tag) {
    auto it = cache_.Bitmaps.find(tag);
    if (it == cache_.Bitmaps.end()) {
      QImage img;
      try {
        img = DecodeBitmap(tag, dict_);
      } catch (const std::exception&) {
        img = QImage();
      }
      it = cache_.Bitmaps.emplace(tag, std::move(img)).first;
    }
    return it->second;
  }

  // A clipped bitmap fill beyond its bitmap goes on with the colour of the
  // nearest edge pixel. `toDevice` maps bitmap pixels to the device, where
  // the shape covers `deviceBounds`; `area` is the same in bitmap pixels.
  // Each corner pixel is spread over a quarter, each edge row and column
  // stretched over a half, and the bitmap drawn over them, all replacing
  // what is below in a picture of their own: no seam between two pieces
  // lets the stage through, and no overlap blends a translucent edge twice.
  // Every piece is a picture of its own, so smoothing reads no pixel beside
  // it.
  static void DrawClampedBitmap(QPainter& p, const QImage& img, const QTransform& toDevice,
                                const QRectF& deviceBounds, const QRectF& area) {
    QPaintDevice* device = p.device();
    if (!device) return;
    const QRectF whole(0, 0, device->width(), device->height());
    const QRect region = deviceBounds.intersected(whole).toAlignedRect().adjusted(-1, -1, 1, 1) & whole.toRect();
    if (region.isEmpty()) return;
    // As sharp as the device: a screen may have more pixels than its size says.
    const double ratio = std::max(1.0, device->devicePixelRatioF());
    QImage layer(region.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return;
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
      QPainter lp(&layer);
      lp.setRenderHints(p.renderHints());
      lp.setCompositionMode(QPainter::CompositionMode_Source);
      lp.setTransform(toDevice * QTransform::fromTranslate(-region.left(), -region.top()));
      const double w = img.width(), h = img.height(), midX = w / 2, midY = h / 2;
      // A margin keeps the outer ends of the pieces well away from the shape.
      const double margin = std::max(area.width(), area.height()) + 1;
      const double left = std::min(area.left(), 0.0) - margin, top = std::min(area.top(), 0.0) - margin;
      const double right = std::max(area.right(), w) + margin, bottom = std::max(area.bottom(), h) + margin;
      const int lastX = img.width() - 1, lastY = img.height() - 1;
      const struct {
        QRectF target;
        QRect source;
      } pieces[] = {
          {QRectF(QPointF(left, top), QPointF(midX, midY)), QRect(0, 0, 1, 1)},
          {QRectF(QPointF(midX, top), QPointF(right, midY)), QRect(lastX, 0, 1, 1)},
          {QRectF(QPointF(left, midY), QPointF(midX, bottom)), QRect(0, lastY, 1, 1)},
          {QRectF(QPointF(midX, midY), QPointF(right, bottom)), QRect(lastX, lastY, 1, 1)},
          {QRectF(QPointF(left, 0), QPointF(midX, h)), QRect(0, 0, 1, img.height())},
          {QRectF(QPointF(midX, 0), QPointF(right, h)), QRect(lastX, 0, 1, img.height())},
          {QRectF(QPointF(0, top), QPointF(w, midY)), QRect(0, 0, img.width(), 1)},
          {QRectF(QPointF(0, midY), QPointF(w, bottom)), QRect(0, lastY, img.width(), 1)},
      };
      for (const auto& piece : pieces) lp.drawImage(piece.target, img.copy(piece.source));
      lp.drawImage(QPointF(0, 0), img);
    }
    p.resetTransform();
    p.drawImage(region.topLeft(), layer);
  }

  void FillPath(QPainter& p, const QPainterPath& path, const Paint& paint, const QTransform& world,
                const ColorXf& cx) {
    if (path.isEmpty()) return;
    p.setTransform(world);
    switch (paint.Kind) {
      case Paint::kNone:
        return;
      case Paint::kSolid:
        p.fillPath(path, cx.Apply(paint.Color));
        return;
      case Paint::kLinear:
      case Paint::kRadial: {
        if (paint.Stops.isEmpty()) {
          // A gradient without records paints black.
          p.fillPath(path, cx.Apply(QColor(Qt::black)));
          return;
        }
        QGradientStops stops;
        for (const auto& [at, color] : paint.Stops) stops.append({std::clamp(at, 0.0, 1.0), cx.Apply(color)});
        if (!paint.Matrix.isInvertible()) {
          p.fillPath(path, stops.last().second);
          return;
        }
        QGradient* g = nullptr;
        QLinearGradient linear(-16384, 0, 16384, 0);
        QRadialGradient radial(0, 0, 16384);
        g = paint.Kind == Paint::kLinear ? static_cast<QGradient*>(&linear) : static_cast<QGradient*>(&radial);
        g->setStops(stops);
        QBrush brush(*g);
        brush.setTransform(paint.Matrix);
        p.fillPath(path, brush);
        return;
      }
      case Paint::kBitmap: {
        if (!paint.Bitmap) return;
        const QImage& source = Bitmap(paint.Bitmap);
        if (source.isNull() || !paint.Matrix.isInvertible()) return;
        const QImage img = cx.Apply(source);
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, paint.Smooth);
        if (paint.Clipped) {
          p.setClipPath(path, Qt::IntersectClip);
          const QRectF area = paint.Matrix.inverted().mapRect(path.boundingRect());
          const QRectF deviceBounds = world.mapRect(path.boundingRect());
          if (QRectF(0, 0, img.width(), img.height()).contains(area) || !IsFinite(area) || !IsFinite(deviceBounds)) {
            p.setTransform(paint.Matrix * world);
            p.drawImage(QPointF(0, 0), img);
          } else {
            DrawClampedBitmap(p, img, paint.Matrix * world, deviceBounds, area);
          }
        } else {
          QBrush brush(img);
          brush.setTransform(paint.Matrix);
          p.fillPath(path, brush);
        }
        p.restore();
        return;
      }
    }
  }

  void DrawShape(QPainter& p, const ShapeDrawing& d, const QTransform& world, const ColorXf& cx) {
    const double scale = std::sqrt(std::abs(world.determinant()));
    for (const StyleGroup& g : d.Groups) {
      for (size_t i = 0; i < g.FillPaths.size() && i < g.Fills.size(); ++i)
        FillPath(p, g.FillPaths[i], g.Fills[i], world, cx);
      for (size_t i = 0; i < g.LinePaths.size() && i < g.Lines.size(); ++i) {
        if (g.LinePaths[i].isEmpty()) continue;
        p.setTransform(world);
        QPen pen(cx.Apply(g.Lines[i].Color));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        // Lines are never thinner than one pixel on the screen.
        if (g.Lines[i].Width * scale < 1.0) {
          pen.setCosmetic(true);
          pen.setWidthF(1.0);
        } else {
          pen.setWidthF(g.Lines[i].Width);
        }
        p.strokePath(g.LinePaths[i], pen);
      }
    }
  }

  const QPainterPath* Glyph(Tag* fontTag, int32_t index) {
    auto* font = dynamic_cast<DefineFontTag*>(fontTag);
    if (!font || !font->Glyphs || index < 0 || index >= font->Glyphs->Count) return nullptr;
    const ShapeX* glyph = font->GetGlyph(index + 1);
    if (!glyph) return nullptr;
    auto it = cache_.Glyphs.find(glyph);
    if (it == cache_.Glyphs.end()) it = cache_.Glyphs.emplace(glyph, ConvertGlyph(*glyph)).first;
    return &it->second;
  }

  void DrawText(QPainter& p, DefineTextTag& text, const QTransform& world, const ColorXf& cx) {
    if (!text.Records) return;
    const QTransform base = text.TextMatrix ? ToQt(*text.TextMatrix) * world : world;
    Tag* font = nullptr;
    QColor color(Qt::black);
    double x = 0, y = 0, height = 240;
    for (int32_t i = 1; i <= text.Records->Count; ++i) {
      TextRec* rec = text.Records->GetItem(i);
      if (auto* style = dynamic_cast<TextRec1X*>(rec)) {
        if (style->Flags & TextRec1X::kHasFont) {
          font = style->Font ? style->Font : ResolveChr(style->DictRef ? style->DictRef : dict_, style->FontID);
          height = style->TextHeight;
        }
        if ((style->Flags & TextRec1X::kHasColor) && style->Color) color = ToQt(style->Color);
        if (style->Flags & TextRec1X::kHasXOffset) x = static_cast<int16_t>(style->XOffset);
        if (style->Flags & TextRec1X::kHasYOffset) y = static_cast<int16_t>(style->YOffset);
      } else if (auto* run = dynamic_cast<TextRec0*>(rec); run && run->Glyphs) {
        const QColor c = cx.Apply(color);
        for (int32_t g = 1; g <= run->Glyphs->Count; ++g) {
          const Long2 glyph = run->Glyphs->GetItem(g);
          if (const QPainterPath* path = Glyph(font, glyph.First); path && !path->isEmpty()) {
            QTransform at;
            at.translate(x, y);
            at.scale(height / 1024.0, height / 1024.0);
            p.setTransform(at * base);
            p.fillPath(*path, c);
          }
          x += glyph.Second;
        }
      }
    }
  }

  void DrawEditText(QPainter& p, DefineEditTextTag& edit, const QTransform& world, const ColorXf& cx) {
    if (!edit.Bounds) return;
    const QRectF box(edit.Bounds->Xmin, edit.Bounds->Ymin, edit.Bounds->Xmax - edit.Bounds->Xmin,
                     edit.Bounds->Ymax - edit.Bounds->Ymin);
    p.setTransform(world);
    if (edit.Flags & DefineEditTextTag::kBorder) {
      p.setPen(QPen(cx.Apply(QColor(Qt::black)), 0));
      p.setBrush(cx.Apply(QColor(Qt::white)));
      p.drawRect(box);
      p.setBrush(Qt::NoBrush);
    }
    if (!(edit.Flags & DefineEditTextTag::kHasText) || edit.InitialText.empty()) return;
    QString text = ModelText(edit.InitialText, version_);
    if (edit.Flags & DefineEditTextTag::kHTML) text = PlainFromHtml(text);
    if (edit.Flags & DefineEditTextTag::kPassword) text = QString(text.size(), '*');
    if (text.isEmpty()) return;
    QFont font;
    if (auto* f2 = dynamic_cast<DefineFont2Tag*>(edit.Font); f2 && !f2->FontName.empty()) {
      const QString name = ModelText(f2->FontName, version_);
      if (name == "_serif")
        font.setStyleHint(QFont::Serif);
      else if (name == "_typewriter")
        font.setStyleHint(QFont::TypeWriter);
      else if (name != "_sans")
        font.setFamily(name);
      font.setBold(f2->FontFlags & DefineFont2Tag::kBold);
      font.setItalic(f2->FontFlags & DefineFont2Tag::kItalic);
    }
    const int size = (edit.Flags & DefineEditTextTag::kHasFont) && edit.FontHeight > 0 ? edit.FontHeight : 240;
    font.setPixelSize(size);
    QColor color = (edit.Flags & DefineEditTextTag::kHasTextColor) && edit.TextColor ? ToQt(edit.TextColor)
                                                                                      : QColor(Qt::black);
    p.setPen(cx.Apply(color));
    p.setFont(font);
    // A 2-pixel gutter inside the field, then the layout's margins.
    QRectF inner = box.adjusted(40, 40, -40, -40);
    if (edit.Flags & DefineEditTextTag::kHasLayout) inner.adjust(edit.LeftMargin, 0, -edit.RightMargin, 0);
    int flags = Qt::AlignTop;
    switch (edit.Align) {
      case 1:
        flags |= Qt::AlignRight;
        break;
      case 2:
        flags |= Qt::AlignHCenter;
        break;
      case 3:
        flags |= Qt::AlignJustify;
        break;
      default:
        flags |= Qt::AlignLeft;
        break;
    }
    if (edit.Flags & DefineEditTextTag::kWordWrap) flags |= Qt::TextWordWrap;
    if (!(edit.Flags & DefineEditTextTag::kMultiline)) text.replace('\n', ' ').replace('\r', ' ');
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.drawText(inner, flags, text);
    p.restore();
  }

  PlayerCanvas::Cache& cache_;
  Dict* dict_;
  int version_;
  int64_t drawn_ = 0;
};

}  // namespace

PlayerCanvas::PlayerCanvas() : cache_(std::make_unique<Cache>()) {}
PlayerCanvas::~PlayerCanvas() = default;

void PlayerCanvas::Reset() { cache_ = std::make_unique<Cache>(); }

void PlayerCanvas::Draw(QPainter& painter, const PlayerMovie& movie, const QRectF& area, PlayerScaleMode mode,
                        std::optional<uint32_t> background) {
  const uint32_t bg = background.value_or(movie.BackgroundColor());
  painter.save();
  painter.fillRect(area, QColor((bg >> 16) & 0xFF, (bg >> 8) & 0xFF, bg & 0xFF));
  if (movie.Root()) {
    if (cache_->Movie != movie.FlashObj() || cache_->Generation != movie.Generation()) {
      Reset();
      cache_->Movie = movie.FlashObj();
      cache_->Generation = movie.Generation();
    }
    PlayerQuietScope quiet;
    try {
      painter.setClipRect(area, Qt::IntersectClip);
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
      const QTransform stage =
          StageTransform(mode, area, movie.StageXmin(), movie.StageYmin(), movie.StageXmax() - movie.StageXmin(),
                         movie.StageYmax() - movie.StageYmin()) *
          painter.transform();
      FrameDrawer drawer(*cache_, movie.DictObj(), movie.SwfVersion());
      drawer.DrawList(painter, movie.Root()->Layers(), movie.Root(), stage, ColorXf{}, 0);
    } catch (const std::exception&) {
      // What was drawn stays; the rest of the frame is left out.
    }
  }
  painter.restore();
}

QImage PlayerCanvas::Render(const PlayerMovie& movie, int width, int height, PlayerScaleMode mode) {
  // A damaged header can give a stage of millions of pixels a side.
  width = std::clamp(width, 1, kMostPictureSide);
  height = std::clamp(height, 1, kMostPictureSide);
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  image.fill(Qt::white);
  QPainter painter(&image);
  Draw(painter, movie, QRectF(0, 0, image.width(), image.height()), mode);
  painter.end();
  return image;
}

QImage RenderMovieFrame(const std::string& file, int frame, int width, int height) {
  PlayerMovie movie;
  if (!movie.Load(file)) return QImage();
  // As playing would get there: a tick while the movie plays on frame by
  // frame, a jump where a script stopped it or led elsewhere.
  const int32_t target = std::clamp(frame, 0, std::max(0, movie.TotalFrames() - 1));
  for (int32_t f = 1; f <= target; ++f) {
    if (movie.IsPlaying() && movie.CurrentFrame() == f - 1)
      movie.Tick();
    else
      movie.GotoFrame(f);
  }
  if (movie.CurrentFrame() != target) movie.GotoFrame(target);
  if (width <= 0 || height <= 0) {
    width = std::max(1, movie.StageWidth());
    height = std::max(1, movie.StageHeight());
  }
  PlayerCanvas canvas;
  return canvas.Render(movie, width, height);
}

}  // namespace quintra
