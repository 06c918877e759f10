#include <QPainter>
#include <optional>

#include "document/player_movie.h"
#include "ui/preview/player_draw.h"
#include "ui/preview/player_widget_engine.h"

namespace quintra {

namespace {

PlayerScaleMode ScaleModeOf(const std::string& scale) {
  if (scale == "NoBorder") return PlayerScaleMode::NoBorder;
  if (scale == "ExactFit") return PlayerScaleMode::ExactFit;
  if (scale == "NoScale") return PlayerScaleMode::NoScale;
  return PlayerScaleMode::ShowAll;
}

// The widget's engine: the movie read with our own loader, stepped with its
// timeline actions, and drawn by a canvas that keeps what it has converted
// for as long as one movie stays loaded.
class MovieEngine : public PlayerEngine {
 public:
  bool Load(const std::string& file) override {
    canvas_.Reset();
    // The widget's host sets playing on or off right after loading; the
    // first frame's scripts come after that.
    return movie_.Load(file, true);
  }
  void Start() override { movie_.RunWaitingScripts(); }
  void Unload() override {
    movie_.Unload();
    canvas_.Reset();
  }
  int TotalFrames() const override { return movie_.TotalFrames(); }
  int CurrentFrame() const override { return movie_.CurrentFrame(); }
  void GotoFrame(int frame) override { movie_.GotoFrame(frame); }
  void Play() override { movie_.Play(); }
  void Stop() override { movie_.Stop(); }
  bool IsPlaying() const override { return movie_.IsPlaying(); }
  bool Tick() override { return movie_.Tick(); }
  double FrameRate() const override { return movie_.FrameRate(); }
  void Draw(QPainter& painter, const QRect& area, const std::string& scale, const QColor& background) override {
    std::optional<uint32_t> fill;
    if (background.isValid()) fill = background.rgb() & 0xFFFFFFu;
    try {
      canvas_.Draw(painter, movie_, QRectF(area), ScaleModeOf(scale), fill);
    } catch (...) {
      // What was drawn stays; a frame never takes the window down.
    }
  }

 private:
  PlayerMovie movie_;
  PlayerCanvas canvas_;
};

}  // namespace

std::unique_ptr<PlayerEngine> MakePlayerEngine() { return std::make_unique<MovieEngine>(); }

}  // namespace quintra
