#include "ui/preview/player_widget.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QTimer>

#include "ui/preview/player_widget_engine.h"

namespace quintra {

namespace {

bool IsBlankName(const std::string& name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return c == ' '; });
}

bool IsScaleMode(const std::string& mode) {
  return mode == "ShowAll" || mode == "NoBorder" || mode == "ExactFit" || mode == "NoScale";
}

}  // namespace

PlayerWidget::PlayerWidget(QWidget* parent)
    : QWidget(parent), engine_(MakePlayerEngine()), frameTimer_(new QTimer(this)) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  frameTimer_->setTimerType(Qt::PreciseTimer);
  connect(frameTimer_, &QTimer::timeout, this, &PlayerWidget::Tick);
}

PlayerWidget::~PlayerWidget() = default;

void PlayerWidget::SetMovie(const std::string& file) {
  if (IsBlankName(file)) {
    Unload();
    return;
  }
  if (file == movie_) return;
  Unload();
  movie_ = file;
  if (!engine_->Load(file)) {
    engine_->Unload();
  } else {
    // As a movie loading on its own: what the caller sets next (playing or
    // not) comes first, then the first frame's scripts, which may stop it.
    QTimer::singleShot(0, this, [this] {
      engine_->Start();
      update();
    });
  }
  FollowPlaying();
  update();
}

void PlayerWidget::Unload() {
  engine_->Unload();
  movie_.clear();
  FollowPlaying();
  update();
}

void PlayerWidget::SetPlaying(bool on) {
  if (on)
    Play();
  else
    Stop();
}

int PlayerWidget::FrameNum() const { return engine_->CurrentFrame(); }

int PlayerWidget::TotalFrames() const { return engine_->TotalFrames(); }

void PlayerWidget::SetScale(const std::string& mode) {
  if (!IsScaleMode(mode) || mode == scale_) return;
  scale_ = mode;
  update();
}

void PlayerWidget::SetBGColor(const std::string& color) {
  if (color.size() != 6) return;
  QColor c(QString::fromStdString("#" + color));
  if (!c.isValid()) return;
  background_ = c;
  backgroundSet_ = true;
  update();
}

void PlayerWidget::Play() {
  if (TotalFrames() <= 0) return;
  engine_->Play();
  FollowPlaying();
}

void PlayerWidget::Stop() {
  engine_->Stop();
  FollowPlaying();
}

void PlayerWidget::Back() {
  Stop();
  if (FrameNum() > 0) GotoFrame(FrameNum() - 1);
}

void PlayerWidget::Forward() {
  Stop();
  if (FrameNum() >= 0 && FrameNum() + 1 < TotalFrames()) GotoFrame(FrameNum() + 1);
}

void PlayerWidget::Rewind() { GotoFrame(0); }

void PlayerWidget::GotoFrame(int frame) {
  if (TotalFrames() <= 0) return;
  engine_->GotoFrame(std::clamp(frame, 0, TotalFrames() - 1));
  FollowPlaying();
  update();
}

bool PlayerWidget::IsPlaying() const { return engine_->IsPlaying(); }

bool PlayerWidget::FrameLoaded(int frame) const { return frame >= 0 && frame < TotalFrames(); }

int PlayerWidget::FrameInterval() const {
  // The engine plays a rate of 0 at 12 frames a second; the clock runs no
  // faster than every 10 ms, and no rate stops it for more than a minute.
  const double rate = engine_->FrameRate();
  if (!(rate > 0)) return 60000;
  return static_cast<int>(std::clamp(std::lround(1000.0 / rate), 10L, 60000L));
}

void PlayerWidget::Tick() {
  if (TotalFrames() <= 0) return;
  // A still frame is not drawn again: the blank movie stands for hours.
  const bool moved = engine_->Tick();
  FollowPlaying();
  if (moved) update();
}

// The frame clock runs while a movie is loaded: sprites keep their own
// timelines going also while the main timeline stands.
void PlayerWidget::FollowPlaying() {
  if (TotalFrames() <= 0) {
    frameTimer_->stop();
    return;
  }
  const int interval = FrameInterval();
  if (!frameTimer_->isActive() || frameTimer_->interval() != interval) frameTimer_->start(interval);
}

void PlayerWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  if (TotalFrames() <= 0) return;
  try {
    engine_->Draw(painter, rect(), scale_, backgroundSet_ ? background_ : QColor());
  } catch (...) {
    // A frame that cannot be drawn shows what was drawn before the failure.
  }
}

}  // namespace quintra
