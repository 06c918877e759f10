// Drawing the frame a PlayerMovie shows, with QPainter: shapes, morph shapes,
// texts, edit texts, buttons in their up state and sprites, through their
// matrices and colour transforms, clip layers as masks over the layers they
// cover. A part that cannot be drawn (a character the dictionary lacks, a
// bitmap that does not decode, a damaged shape) is left out; drawing never
// throws.
#pragma once

#include <QImage>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QPainter;

namespace quintra {

class PlayerMovie;

// How the stage fits the area it is drawn into.
enum class PlayerScaleMode {
  ShowAll,   // whole stage visible, aspect kept, borders in the background colour
  NoBorder,  // area filled, aspect kept, the stage cut where it overflows
  ExactFit,  // stage stretched to the area
  NoScale,   // one stage pixel per pixel, centred
};

// The stage-to-area transform in pixels for a stage of `stageW` x `stageH`
// twips starting at (`stageX`, `stageY`) twips.
QTransform StageTransform(PlayerScaleMode mode, const QRectF& area, double stageX, double stageY, double stageW,
                          double stageH);

// Draws a PlayerMovie's current frame. Keeps the shapes, bitmaps and glyphs it
// has converted while one movie stays loaded, and forgets them by itself when
// the player loads another (or the same file again); Reset() forgets them at
// once.
class PlayerCanvas {
 public:
  PlayerCanvas();
  ~PlayerCanvas();
  PlayerCanvas(const PlayerCanvas&) = delete;
  PlayerCanvas& operator=(const PlayerCanvas&) = delete;

  void Reset();
  // Fills `area` with the background colour (0xRRGGBB; the movie's own
  // when none is given) and draws the frame into it. Nothing but the
  // background when the player is empty.
  void Draw(QPainter& painter, const PlayerMovie& movie, const QRectF& area, PlayerScaleMode mode,
            std::optional<uint32_t> background = std::nullopt);
  // The frame as a picture of `width` x `height` pixels, each side within
  // 1 and kMostPictureSide.
  static constexpr int kMostPictureSide = 8192;
  QImage Render(const PlayerMovie& movie, int width, int height, PlayerScaleMode mode = PlayerScaleMode::ShowAll);

  // What the drawing keeps between frames; defined in player_drawer.h.
  struct Cache;

 private:
  std::unique_ptr<Cache> cache_;
};

// Loads `file` quietly, brings it to `frame` (0-based) as playing would, and
// draws that frame at `width` x `height` (no side beyond
// PlayerCanvas::kMostPictureSide) with ShowAll. When either is 0 or less, at
// the stage size; a stage wider or higher than kMostStageSide (a damaged frame
// rectangle) is drawn scaled down to fit within it. A null image when the file
// cannot be read.
constexpr int kMostStageSide = 2880;
QImage RenderMovieFrame(const std::string& file, int frame, int width = 0, int height = 0);

}  // namespace quintra
