#include <fstream>
#include <iterator>
#include <vector>

#include "ui/preview/player_widget_engine.h"

namespace quintra {

namespace {

// Steps the frames of an uncompressed movie by its header alone and draws
// nothing: stands in until the drawing engine is wired.
class HeaderEngine : public PlayerEngine {
 public:
  bool Load(const std::string& file) override {
    Unload();
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 9 || b[0] != 'F' || b[1] != 'W' || b[2] != 'S') return false;
    const size_t rectBytes = (5 + 4 * (b[8] >> 3) + 7) / 8;
    const size_t at = 8 + rectBytes;
    if (b.size() < at + 4) return false;
    rate_ = b[at + 1] + b[at] / 256.0;
    total_ = b[at + 2] | (b[at + 3] << 8);
    if (total_ == 0) total_ = 1;
    frame_ = 0;
    return true;
  }
  void Unload() override {
    total_ = 0;
    frame_ = -1;
    playing_ = false;
  }
  int TotalFrames() const override { return total_; }
  int CurrentFrame() const override { return frame_; }
  void GotoFrame(int frame) override { frame_ = frame; }
  void Play() override { playing_ = total_ > 0; }
  void Stop() override { playing_ = false; }
  bool IsPlaying() const override { return playing_; }
  void Tick() override {
    if (playing_) frame_ = (frame_ + 1) % total_;
  }
  double FrameRate() const override { return rate_; }
  void Draw(QPainter&, const QRect&, const std::string&, const QColor&) override {}

 private:
  int total_ = 0;
  int frame_ = -1;
  bool playing_ = false;
  double rate_ = 12;
};

}  // namespace

std::unique_ptr<PlayerEngine> MakePlayerEngine() { return std::make_unique<HeaderEngine>(); }

}  // namespace quintra
