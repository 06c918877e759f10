// The player the preview window hosts: a widget that loads a movie file,
// plays it at the movie's frame rate and draws its frames. Its members are
// those the preview uses, with the behaviour the preview relies on:
// - setting the movie name to a path loads that file; setting it to a blank
//   or empty name unloads; setting the name it already has does nothing, so
//   showing a rewritten file again takes a blank name first; the scripts of
//   the first frame run once control is back in the event loop, so that
//   they come after what the caller sets right after loading;
// - frames count from 0; the current frame is -1 while nothing is loaded;
// - scale modes "ShowAll", "NoBorder", "ExactFit" (and "NoScale");
// - the background colour is six hexadecimal digits, red first.
// Loading is quiet: a file that cannot be read leaves nothing loaded and
// nothing in the error log. A frame the engine can draw only in part shows
// what it can.
#pragma once

#include <memory>
#include <string>

#include <QColor>
#include <QWidget>

class QTimer;

namespace quintra {

class PlayerEngine;

class PlayerWidget : public QWidget {
 public:
  explicit PlayerWidget(QWidget* parent = nullptr);
  ~PlayerWidget() override;

  // `Movie`: the file shown ("" when none).
  void SetMovie(const std::string& file);
  const std::string& Movie() const { return movie_; }
  // `Playing`: false stops, true starts playing.
  void SetPlaying(bool on);
  // `FrameNum`: the current frame from 0; -1 when nothing is loaded.
  int FrameNum() const;
  void SetFrameNum(int frame) { GotoFrame(frame); }
  // `TotalFrames`: 0 when nothing is loaded.
  int TotalFrames() const;
  // `scale`: "ShowAll", "NoBorder", "ExactFit" or "NoScale"; anything else
  // is ignored.
  void SetScale(const std::string& mode);
  const std::string& Scale() const { return scale_; }
  // `BGColor`: "RRGGBB"; text that is no colour is ignored. Once set, it
  // stands for every movie loaded after, in place of the movie's own.
  void SetBGColor(const std::string& color);
  QColor BGColor() const { return background_; }

  void Play();
  void Stop();
  // One frame back or forward (no further than the first or last); both stop.
  void Back();
  void Forward();
  // To frame 0.
  void Rewind();
  void GotoFrame(int frame);
  bool IsPlaying() const;
  bool FrameLoaded(int frame) const;

  // The milliseconds between two frames while playing.
  int FrameInterval() const;
  // One step of the playing movie, as its frame timer does.
  void Tick();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void Unload();
  void FollowPlaying();

  std::unique_ptr<PlayerEngine> engine_;
  QTimer* frameTimer_;
  std::string movie_;
  std::string scale_ = "ShowAll";
  QColor background_ = Qt::white;
  // Until a colour is set, each movie shows its own background.
  bool backgroundSet_ = false;
};

}  // namespace quintra
