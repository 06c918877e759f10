/*
 * Draws every picture of the sheets' image list once with QPainter into 16 x 16 pixmaps and hands
 * them out by index, either as pixmaps or as icons made from them. MakePixmaps paints one
 * transparent pixmap per index. Symbol-type indices go to DrawSymbolType, and the rest are read as
 * SheetImage values by the switch in Draw. Small helpers shared by several pictures draw letters,
 * badges, speakers, waves, film strips, frame cells and layer sheets. Both lists are
 * function-local statics built on first use, with a blank entry in front that Slot picks for -1
 * and for any index out of range.
 */
#include "ui/views/symbol_icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <vector>

#include "document/sheet_images.h"

namespace quintra {

namespace {

// Dark grey shared by the frame-cell dots, the tween stroke, the text cursor and the label's pole.
const QColor kInk(40, 40, 40);

// Centres `text` in `r` at a fixed pixel size, so the glyph height does not depend on screen
// resolution on the 16-pixel canvas. Only the pen is set; the caller's brush is left as it was.
void Letter(QPainter& p, const QRectF& r, const QString& text, const QColor& color, int pixelSize, bool bold = true) {
  QFont f("Sans");
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  p.setFont(f);
  p.setPen(color);
  p.drawText(r, Qt::AlignCenter, text);
}

// A coloured disc with a letter: the script icons.
void Badge(QPainter& p, const QRectF& r, const QColor& fill, const QString& text) {
  // The outline is the fill darkened (darker(140) divides its brightness by 1.4). The letter is
  // 0.8 of the disc's height, so the 13-pixel disc gets a 10-pixel letter after truncation.
  p.setPen(fill.darker(140));
  p.setBrush(fill);
  p.drawEllipse(r);
  Letter(p, r, text, Qt::white, static_cast<int>(r.height() * 0.8));
}

// The shapes of the graphic icons: a blue square and a green disc.
void SquareAndDisc(QPainter& p, const QRectF& square, const QRectF& disc) {
  p.setPen(QColor(20, 90, 170));
  p.setBrush(QColor(90, 160, 230));
  p.drawRect(square);
  p.setPen(QColor(40, 120, 40));
  p.setBrush(QColor(120, 200, 120));
  p.drawEllipse(disc);
}

void Speaker(QPainter& p, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // The horn opens to the right and ends at x 8, the centre that Waves draws its arcs around.
  p.drawPolygon(QPolygonF({{1, 6}, {4, 6}, {8, 2}, {8, 14}, {4, 10}, {1, 10}}));
}

void Waves(QPainter& p, const QColor& color, int count) {
  p.setPen(QPen(color, 1.3));
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < count; ++i) {
    // The arcs share the centre (8, 8) and grow by 2.5 pixels, giving radii 3, 5.5 and 8 for three
    // waves. Qt counts angles in sixteenths of a degree, so each arc spans 100 degrees from -50
    // and faces right.
    const double r = 3 + 2.5 * i;
    p.drawArc(QRectF(8 - r, 8 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
  }
}

// A frame cell of the Frames sheet: outlined or filled, with a dot when the
// display list changed, two when it was emptied and refilled.
void FrameCell(QPainter& p, bool filled, int dots) {
  p.setPen(QColor(110, 110, 110));
  p.setBrush(filled ? QColor(205, 205, 205) : QColor(255, 255, 255));
  p.drawRect(QRectF(2.5, 1.5, 11, 13));
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  if (dots == 1) p.drawEllipse(QPointF(8, 10.5), 2.3, 2.3);
  if (dots == 2) {
    p.drawEllipse(QPointF(8, 5), 2, 2);
    p.drawEllipse(QPointF(8, 11), 2, 2);
  }
}

void LayerSheet(QPainter& p, bool touched) {
  p.setPen(QColor(90, 90, 90));
  p.setBrush(touched ? QColor(255, 226, 120) : QColor(225, 225, 225));
  // A diamond for the layer with the outline of a second one three pixels higher; `touched` only
  // changes the fill.
  p.drawPolygon(QPolygonF({{1, 9}, {8, 5}, {15, 9}, {8, 13}}));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{1, 6}, {8, 2}, {15, 6}}));
}

// A strip of film: a movie clip's in blue, the whole movie's in grey.
void FilmStrip(QPainter& p, const QColor& body, const QColor& windows) {
  p.setPen(Qt::NoPen);
  p.setBrush(body);
  p.drawRect(QRectF(2, 1, 12, 14));
  p.setBrush(Qt::white);
  // Perforations every 3 pixels from y 2 give five holes on each side.
  for (int y = 2; y < 15; y += 3) {
    p.drawRect(QRectF(3, y, 1.5, 1.5));
    p.drawRect(QRectF(11.5, y, 1.5, 1.5));
  }
  p.setBrush(windows);
  p.drawRect(QRectF(5.5, 3, 5, 4));
  p.drawRect(QRectF(5.5, 9, 5, 4));
}

// Every symbol type has its case, so that a new one stops the build here
// until it is given a picture.
void DrawSymbolType(QPainter& p, SymbolType type) {
  switch (type) {
    case kSymOther:
      Badge(p, QRectF(1.5, 1.5, 13, 13), QColor(150, 150, 150), "?");
      break;
    case kSymGraphic:
      SquareAndDisc(p, QRectF(1.5, 6.5, 8, 8), QRectF(6.5, 1.5, 8, 8));
      break;
    case kSymButton:
      p.setPen(QColor(60, 60, 60));
      p.setBrush(QColor(235, 235, 235));
      p.drawRoundedRect(QRectF(1.5, 4.5, 13, 8), 3, 3);
      p.setBrush(QColor(230, 120, 40));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(5.5, 6.5, 5, 4));
      break;
    case kSymMovieClip:
      FilmStrip(p, QColor(60, 110, 190), QColor(170, 205, 250));
      break;
    case kSymText:
      Letter(p, QRectF(0, 0, 16, 16), "A", QColor(30, 30, 140), 15);
      break;
    case kSymAction:
      p.setPen(QColor(70, 70, 70));
      p.setBrush(QColor(250, 250, 225));
      p.drawRect(QRectF(2.5, 1.5, 11, 13));
      Letter(p, QRectF(2, 1, 12, 14), "a", QColor(20, 60, 180), 12);
      break;
    case kSymSound:
      Speaker(p, QColor(60, 60, 60));
      Waves(p, QColor(60, 60, 60), 2);
      break;
    case kSymFont:
      Letter(p, QRectF(-1, 0, 11, 16), "A", QColor(120, 30, 30), 14);
      Letter(p, QRectF(7, 4, 9, 12), "a", QColor(120, 30, 30), 10);
      break;
    case kSymBitmap:
      p.setPen(QColor(70, 70, 70));
      p.setBrush(QColor(170, 215, 250));
      p.drawRect(QRectF(1.5, 2.5, 13, 11));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(60, 150, 60));
      p.drawPolygon(QPolygonF({{2, 13}, {6, 7}, {9, 11}, {11, 9}, {14, 13}}));
      p.setBrush(QColor(250, 210, 40));
      p.drawEllipse(QRectF(10, 4, 3, 3));
      break;
    case kSymShapeTweening:
      SquareAndDisc(p, QRectF(1.5, 1.5, 6, 6), QRectF(8.5, 8.5, 6, 6));
      p.setPen(QPen(kInk, 1.2));
      p.drawLine(QPointF(6, 10), QPointF(9, 6));
      break;
    case kSymQuicktime:
      Badge(p, QRectF(1.5, 1.5, 13, 13), QColor(70, 130, 200), "Q");
      break;
    case kSymImported:
      p.setPen(QColor(80, 80, 80));
      p.setBrush(QColor(240, 225, 180));
      p.drawRect(QRectF(5.5, 5.5, 9, 9));
      p.setPen(QPen(QColor(30, 120, 30), 2));
      p.drawLine(QPointF(1, 1), QPointF(9, 9));
      p.drawLine(QPointF(9, 9), QPointF(9, 5));
      p.drawLine(QPointF(9, 9), QPointF(5, 9));
      break;
    case kSymEditableText:
      p.setPen(QColor(70, 70, 70));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(0.5, 3.5, 15, 9));
      Letter(p, QRectF(0, 3, 10, 10), "ab", QColor(30, 30, 140), 7);
      p.setPen(QPen(kInk, 1));
      p.drawLine(QPointF(12, 5), QPointF(12, 11));
      break;
    case kSymEmbeddedVideo:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(70, 70, 70));
      p.drawRoundedRect(QRectF(1, 4, 10, 8), 1.5, 1.5);
      p.drawPolygon(QPolygonF({{11, 8}, {15, 5}, {15, 11}}));
      p.setBrush(QColor(220, 60, 60));
      p.drawEllipse(QRectF(3, 6, 3, 3));
      break;
    // Not a symbol type; it is listed so the switch still names every enumerator.
    case kSymbolTypeCount:
      break;
  }
}

void Draw(QPainter& p, int index) {
  // Indices below kSymbolTypeCount are the symbol types themselves; only the rest are read as
  // SheetImage values.
  if (index >= 0 && index < kSymbolTypeCount) {
    DrawSymbolType(p, static_cast<SymbolType>(index));
    return;
  }
  // Every picture past the symbol types has its case, so that a new one stops
  // the build here until it is drawn.
  switch (static_cast<SheetImage>(index)) {
    case kImgMovie:
      FilmStrip(p, QColor(80, 80, 80), QColor(200, 200, 200));
      break;
    case kImgFrameScript:
      Badge(p, QRectF(2.5, 2.5, 11, 11), QColor(40, 90, 200), "a");
      break;
    case kImgClipScript:
      Badge(p, QRectF(2.5, 2.5, 11, 11), QColor(40, 150, 70), "a");
      break;
    case kImgButtonScript:
      Badge(p, QRectF(2.5, 2.5, 11, 11), QColor(220, 120, 30), "a");
      break;
    case kImgScripts:
      Badge(p, QRectF(0.5, 0.5, 10, 10), QColor(40, 90, 200), "a");
      Badge(p, QRectF(5.5, 5.5, 10, 10), QColor(40, 150, 70), "a");
      break;
    case kImgFrame: FrameCell(p, false, 0); break;
    case kImgFrameFilled: FrameCell(p, true, 0); break;
    case kImgFrameChanged: FrameCell(p, false, 1); break;
    case kImgFrameChangedFilled: FrameCell(p, true, 1); break;
    case kImgFrameRestarted: FrameCell(p, true, 2); break;
    case kImgLayer: LayerSheet(p, false); break;
    case kImgLayerTouched: LayerSheet(p, true); break;
    case kImgStreamBlock:
    case kImgStreamHead:
    case kImgStartAndBlock:
    case kImgStartAndHead: {
      // A dark speaker when a sound starts, a blue one for a stream alone;
      // waves for stream blocks, "H" for a stream head.
      const QColor stream(30, 110, 170);
      const bool starts = index == kImgStartAndBlock || index == kImgStartAndHead;
      Speaker(p, starts ? QColor(60, 60, 60) : stream);
      if (index == kImgStreamBlock || index == kImgStartAndBlock)
        Waves(p, stream, 3);
      else
        Letter(p, QRectF(8, 2, 8, 12), "H", stream, 9);
      break;
    }
    case kImgUnknown:
      Letter(p, QRectF(0, 0, 16, 16), "?", QColor(150, 30, 30), 14);
      break;
    case kImgAnchor: {
      p.setPen(QPen(QColor(30, 60, 120), 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(6, 1, 4, 4));
      p.drawLine(QPointF(8, 5), QPointF(8, 14));
      p.drawLine(QPointF(5, 7.5), QPointF(11, 7.5));
      // The anchor's arms are two quadratic curves from the left tip through the bottom centre (8,
      // 14.5) to the right tip.
      QPainterPath hook;
      hook.moveTo(2.5, 10);
      hook.quadTo(3.5, 14.5, 8, 14.5);
      hook.quadTo(12.5, 14.5, 13.5, 10);
      p.drawPath(hook);
      break;
    }
    case kImgLabel:
      p.setPen(QPen(kInk, 1.4));
      p.drawLine(QPointF(3, 1), QPointF(3, 15));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(220, 40, 40));
      p.drawPolygon(QPolygonF({{3.5, 1.5}, {14, 4.5}, {3.5, 8}}));
      break;
    case kImgNone: case kImgGraphic: case kImgButton: case kImgMovieClip: case kImgSound: case kImgCount:
      break;  // no picture, or a symbol type's
  }
}

std::vector<QPixmap> MakePixmaps() {
  std::vector<QPixmap> out;
  // One more than kImgCount: slot 0 is the blank picture for index -1, and index i goes to slot i
  // + 1.
  out.reserve(kImgCount + 1);
  for (int i = -1; i < kImgCount; ++i) {
    QPixmap pm(kSymbolIconSize, kSymbolIconSize);
    // Filled transparent first, so indices whose case draws nothing stay blank instead of holding
    // uninitialised pixels.
    pm.fill(Qt::transparent);
    if (i >= 0) {
      // The painter lives only inside this block, so drawing has ended before the pixmap is
      // stored.
      QPainter p(&pm);
      p.setRenderHint(QPainter::Antialiasing);
      Draw(p, i);
    }
    out.push_back(pm);
  }
  return out;
}

const std::vector<QPixmap>& Pixmaps() {
  // Built on the first call and never changed afterwards, so the references SymbolPixmap returns
  // stay valid.
  static const std::vector<QPixmap> pixmaps = MakePixmaps();
  return pixmaps;
}

// Maps an index to its place in both lists: 0 gives 1 and kImgCount - 1 gives kImgCount. Any
// negative index, or anything from kImgCount up, gives 0, the blank entry.
size_t Slot(int index) { return index >= 0 && index < kImgCount ? static_cast<size_t>(index + 1) : 0; }

}  // namespace

const QIcon& SymbolIcon(int index) {
  // Icons are made from the pixmaps in the same order, so Slot indexes both lists alike.
  static const std::vector<QIcon> icons = [] {
    std::vector<QIcon> out;
    for (const QPixmap& pm : Pixmaps()) out.emplace_back(pm);
    return out;
  }();
  return icons[Slot(index)];
}

const QPixmap& SymbolPixmap(int index) { return Pixmaps()[Slot(index)]; }

// Counts the indices that have an entry, not the leading blank slot.
int SymbolIconCount() { return kImgCount; }

}  // namespace quintra
