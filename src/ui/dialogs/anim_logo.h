// The About box's animated logo: a borderless white form whose player plays
// the logo movie the program carries in itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QWidget>

class QTemporaryFile;

namespace quintra {

class PlayerWidget;

// The logo movie: a red tile grows on a white stage of 64 x 64 pixels, a
// white ring springs up on it and the tail of a Q slides in; the last frame
// stops it.
std::vector<uint8_t> LogoMovieData();

class TAnimLogo : public QWidget {
 public:
  explicit TAnimLogo(QWidget* parent = nullptr);
  ~TAnimLogo() override;

  PlayerWidget* Player() const { return player_; }
  // The logo's size in pixels: the stage of its movie.
  static QSize LogoSize();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  PlayerWidget* player_;
  // The player reads movies from files: the logo is written to one of its
  // own for as long as the form lives.
  std::unique_ptr<QTemporaryFile> file_;
};

}  // namespace quintra
