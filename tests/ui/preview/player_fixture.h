// The player tests' movies with what only drawn pictures need: gradient
// fills given as colours and the pixels of a drawn image.
#pragma once

#include <QColor>
#include <QImage>
#include <cstdio>
#include <string>

#include "document/player_fixture.h"

namespace quintra::test {

// A linear gradient over the gradient square scaled to `width` twips wide
// and centred at (cx, cy): two stops, RGB.
inline Bytes LinearFill(double scale, int32_t cx, int32_t cy, QColor from, QColor to) {
  return Cat({Bytes{0x10}, MatrixBytes(scale, scale, 0, 0, cx, cy),
              Bytes{2, 0, static_cast<uint8_t>(from.red()), static_cast<uint8_t>(from.green()),
                    static_cast<uint8_t>(from.blue()), 255, static_cast<uint8_t>(to.red()),
                    static_cast<uint8_t>(to.green()), static_cast<uint8_t>(to.blue())}});
}

// The colour of a pixel, compared as text so that failures show it.
inline std::string PixelText(const QImage& image, int x, int y) {
  const QColor c = image.pixelColor(x, y);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.red(), c.green(), c.blue());
  return buf;
}

}  // namespace quintra::test
