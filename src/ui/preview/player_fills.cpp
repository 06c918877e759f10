// Painting a converted shape: each fill with its brush (a solid colour, a
// linear or radial gradient, a bitmap tiled or clipped) and each line with
// its pen, all through the colour transform. Bitmaps are decoded once and
// kept by the canvas.
#include "ui/preview/player_drawer.h"

#include <QBrush>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRadialGradient>
#include <exception>

#include "ui/preview/player_bitmaps.h"

namespace quintra {

const QImage& FrameDrawer::Bitmap(Tag* tag) {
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
void FrameDrawer::DrawClampedBitmap(QPainter& p, const QImage& img, const QTransform& toDevice,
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

void FrameDrawer::FillPath(QPainter& p, const QPainterPath& path, const Paint& paint, const QTransform& world,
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

namespace {

// Pen widths from this one up are refused by the painter.
constexpr double kWidestPen = 32768.0;

}  // namespace

void FrameDrawer::DrawShape(QPainter& p, const ShapeDrawing& d, const QTransform& world, const ColorXf& cx) {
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
        p.strokePath(g.LinePaths[i], pen);
        continue;
      }
      // The painter draws no pen 32,768 units wide or wider: such a line is
      // drawn with its path and pen scaled down and the transform scaled up
      // by the same factor, which is the same line.
      double shrink = 1.0;
      while (g.Lines[i].Width / shrink >= kWidestPen) shrink *= 2.0;
      pen.setWidthF(g.Lines[i].Width / shrink);
      if (shrink == 1.0) {
        p.strokePath(g.LinePaths[i], pen);
      } else {
        p.setTransform(QTransform::fromScale(shrink, shrink) * world);
        p.strokePath(QTransform::fromScale(1.0 / shrink, 1.0 / shrink).map(g.LinePaths[i]), pen);
      }
    }
  }
}

}  // namespace quintra
