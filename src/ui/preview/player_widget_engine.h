// What the player widget needs of the engine that reads, steps and draws a
// movie: the widget keeps the timer, the scale mode and the colour.
#pragma once

#include <memory>
#include <string>

#include <QColor>
#include <QRect>

class QPainter;

namespace quintra {

class PlayerEngine {
 public:
  virtual ~PlayerEngine() = default;
  // False leaves nothing loaded. The first frame's scripts wait for Start
  // or the first Tick.
  virtual bool Load(const std::string& file) = 0;
  virtual void Start() = 0;
  virtual void Unload() = 0;
  virtual int TotalFrames() const = 0;   // 0 when nothing is loaded
  virtual int CurrentFrame() const = 0;  // -1 when nothing is loaded
  virtual void GotoFrame(int frame) = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  // One frame time: the playing timelines move on, their scripts' timeline
  // actions run. False when the frame shown stays as it was.
  virtual bool Tick() = 0;
  virtual double FrameRate() const = 0;
  // Never throws; what cannot be drawn is left out.
  virtual void Draw(QPainter& painter, const QRect& area, const std::string& scale, const QColor& background) = 0;
};

// The engine of each new player widget.
std::unique_ptr<PlayerEngine> MakePlayerEngine();

}  // namespace quintra
