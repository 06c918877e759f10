// The About box's animated logo: a borderless white form whose player plays
// the logo movie the program carries in itself (document/logo_movie.h).
#pragma once

#include <memory>

#include <QWidget>

class QTemporaryFile;

namespace quintra {

class PlayerWidget;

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
