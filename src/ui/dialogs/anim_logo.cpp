/*
 * Shows the embedded logo movie in a fixed-size white widget. The constructor writes the movie
 * bytes to a temporary file and points the player at it. The destructor detaches the player before
 * the file is removed.
 */
#include "ui/dialogs/anim_logo.h"

#include <QDir>
#include <QShowEvent>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include "document/logo_movie.h"
#include "ui/preview/player_widget.h"

namespace quintra {

// Divides by 20 because SWF stage sizes are in twips, twenty to the pixel.
QSize TAnimLogo::LogoSize() { return QSize(kLogoStage / 20, kLogoStage / 20); }

TAnimLogo::TAnimLogo(QWidget* parent) : QWidget(parent), player_(new PlayerWidget(this)) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);
  setFixedSize(LogoSize());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(player_);
  player_->setFocusPolicy(Qt::NoFocus);
  // Qt replaces the XXXXXX with unique characters, and the file is deleted when file_ is
  // destroyed.
  file_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/qtrlogoXXXXXX.swf");
  const std::vector<uint8_t> bytes = LogoMovieData();
  // Without a file the form stays white.
  if (file_->open() &&
      file_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
          static_cast<qint64>(bytes.size()) &&
      file_->flush()) {
    player_->SetMovie(file_->fileName().toStdString());
    player_->SetPlaying(true);
  }
}

TAnimLogo::~TAnimLogo() {
  // The player lets go of the file before the file goes.
  player_->SetMovie("");
}

void TAnimLogo::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  player_->SetBGColor("FFFFFF");
}

}  // namespace quintra
