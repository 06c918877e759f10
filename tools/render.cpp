// quintra-render: draws one frame of a movie into a PNG file, without a
// window, as the preview's player shows it.
//
//   quintra-render FILE FRAME OUT.png [WIDTH HEIGHT]
//
// FRAME counts from 0; without WIDTH and HEIGHT the picture has the stage's
// size. Exit: 0 written, 1 the movie could not be read or the picture not
// saved, 64 bad usage.
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/preview/player_draw.h"

namespace {

bool ReadInt(const char* text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < 0 || v > 100000) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int frame = 0, width = 0, height = 0;
  if ((argc != 4 && argc != 6) || !ReadInt(argv[2], frame) ||
      (argc == 6 && (!ReadInt(argv[4], width) || !ReadInt(argv[5], height)))) {
    std::fprintf(stderr, "usage: quintra-render FILE FRAME OUT.png [WIDTH HEIGHT]\n");
    return 64;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QImage image = quintra::RenderMovieFrame(argv[1], frame, width, height);
  if (image.isNull()) {
    std::fprintf(stderr, "%s: cannot read the movie\n", argv[1]);
    return 1;
  }
  if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "%s: cannot save\n", argv[3]);
    return 1;
  }
  std::printf("%s: frame %d, %dx%d\n", argv[3], frame, image.width(), image.height());
  return 0;
}
