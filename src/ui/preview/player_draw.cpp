// The canvas: the stage fitted into the area drawn into, what is kept while
// one movie stays loaded, and a frame as a picture. The drawing itself is the
// frame drawer's (player_drawer.h).
#include "ui/preview/player_draw.h"

#include <QColor>
#include <QPainter>
#include <algorithm>
#include <exception>

#include "document/player_movie.h"
#include "ui/preview/player_drawer.h"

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
    // No movie is made with a stage this large: the picture of a damaged
    // frame rectangle keeps its shape at a size that takes no time to draw.
    const int side = std::max(width, height);
    if (side > kMostStageSide) {
      width = std::max(1, static_cast<int>(static_cast<int64_t>(width) * kMostStageSide / side));
      height = std::max(1, static_cast<int>(static_cast<int64_t>(height) * kMostStageSide / side));
    }
  }
  PlayerCanvas canvas;
  return canvas.Render(movie, width, height);
}

}  // namespace quintra
