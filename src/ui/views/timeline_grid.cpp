/*
 * Draws and drives the timeline grid, painted into a back-buffer image that paintEvent copies to
 * the widget. Across the top run a marker row for labels, anchors, sounds and scripts and a ruler;
 * down the left runs a column of layers; per-layer cells fill each frame. Scrolling is held in
 * FirstVisibleFrame and FirstVisibleLayer. The selection is held in X, Y (current frame and layer)
 * and X2, Y2 (the other corner), where a layer of -1 is the marker row and 0 means none. A mouse
 * press stores the region under it in DragMode, moves extend the selection or toggle visibility
 * while that lasts, and Release ends it. Every change goes through Report, and scrolling is only
 * requested from the host through ScrollCmd and NeedScroll.
 */
#include "ui/views/timeline_grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "document/timeline_model.h"
#include "platform/desktop.h"

namespace quintra {

namespace {

constexpr int kL = TFrames::kLayerColumn;
constexpr int kW = TFrames::kFrameWidth;
constexpr int kH = TFrames::kRowHeight;
constexpr int kTop = TFrames::kHeader;

const QColor kSelBlue(0x00, 0x00, 0xFF);
const QColor kSelFill(0xA6, 0xCA, 0xF0);

// The desktop's colours by the names the drawing uses.
struct SysColors {
  QColor window, frame, face, shadow, highlight, text, gray, light, infoBg, infoText;
  explicit SysColors(const QPalette& p)
      : window(p.color(QPalette::Base)),
        frame(p.color(QPalette::WindowText)),
        face(ButtonFaceColor()),
        shadow(p.color(QPalette::Dark)),
        highlight(p.color(QPalette::Light)),
        text(p.color(QPalette::ButtonText)),
        gray(p.color(QPalette::Disabled, QPalette::Text)),
        light(p.color(QPalette::Midlight)),
        infoBg(p.color(QPalette::ToolTipBase)),
        infoText(p.color(QPalette::ToolTipText)) {}
};

// End points excluded, as the grid's geometry counts them.
void Fill(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c) {
  // Empty or inverted ranges draw nothing; for example, Fill(p, 5, 0, 5, 10, c) paints no column.
  if (x2 > x1 && y2 > y1) p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), c);
}
void HLine(QPainter& p, int x1, int x2, int y, const QColor& c) { Fill(p, x1, y, x2, y + 1, c); }
void VLine(QPainter& p, int x, int y1, int y2, const QColor& c) { Fill(p, x, y1, x + 1, y2, c); }
// A one-pixel outline: the whole rectangle in `line`, then its inside, shrunk by a pixel on each
// side, in `fill`.
void Box(QPainter& p, int x1, int y1, int x2, int y2, const QColor& line, const QColor& fill) {
  Fill(p, x1, y1, x2, y2, line);
  Fill(p, x1 + 1, y1 + 1, x2 - 1, y2 - 1, fill);
}

QFont GridFont(int pixels) {
  QFont f("Arial");
  f.setPixelSize(pixels);
  return f;
}

// The cell code's upper byte picks the colour in the second colour mode. For example, 0x0305 >> 8
// is 3, giving (CC, 99, CC); 0 and anything past 7 give white.
QColor KindColor(uint16_t code) {
  switch (code >> 8) {
    case 1: return QColor(0xCC, 0xCC, 0xCC);
    case 2: return QColor(0xCC, 0xCC, 0x99);
    case 3: return QColor(0xCC, 0x99, 0xCC);
    case 4: return QColor(0x99, 0x99, 0xCC);
    case 5: return QColor(0x99, 0xCC, 0xCC);
    case 6: return QColor(0x99, 0xCC, 0x99);
    case 7: return QColor(0xFF, 0xEE, 0xDD);
    default: return QColor(0xFF, 0xFF, 0xFF);
  }
}

// Ceiling division that gives 0 for an empty or negative width. For example, CeilDiv(25, 8) is 4
// and CeilDiv(-3, 8) is 0.
int32_t CeilDiv(int a, int b) { return a <= 0 ? 0 : (a + b - 1) / b; }

}  // namespace

TFrames::TFrames(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  resize(50, 50);
}

// Whole frames that fit right of the layer column; a narrower widget gives 0, not a negative
// count.
int32_t TFrames::VisibleFrameCount() const { return std::max(0, (width() - kL) / kW); }
int32_t TFrames::VisibleLayerCount() const { return std::max(0, (height() - kTop) / kH); }
// Also counts a frame cut by the right edge. If the area is 2.5 frames wide and FirstVisibleFrame
// is 10, this is 12, while LastWholeFrame is at most 11. With no room it is FirstVisibleFrame - 1.
int32_t TFrames::LastPartialFrame() const { return FirstVisibleFrame - 1 + CeilDiv(width() - kL, kW); }
int32_t TFrames::LastPartialLayer() const { return FirstVisibleLayer - 1 + CeilDiv(height() - kTop, kH); }
// The drawn limits stop at the timeline's last frame and layer even when the view has room for
// more.
int32_t TFrames::LastDrawnFrame() const { return std::min(LastPartialFrame(), FrameCount); }
int32_t TFrames::LastDrawnLayer() const { return std::min(LastPartialLayer(), LayerCount); }
int32_t TFrames::LastWholeFrame() const { return std::min(FirstVisibleFrame + VisibleFrameCount() - 1, FrameCount); }
int32_t TFrames::LastWholeLayer() const { return std::min(FirstVisibleLayer + VisibleLayerCount() - 1, LayerCount); }
// The pixel x just past the last drawn frame column; with nothing drawn it is kL.
int TFrames::DrawnRight() const { return std::max(0, LastDrawnFrame() - FirstVisibleFrame + 1) * kW + kL; }
int TFrames::DrawnBottom() const { return std::max(0, LastDrawnLayer() - FirstVisibleLayer + 1) * kH + kTop; }

int TFrames::HitTest(int x, int y) const {
  const int d = DrawnRight(), b = DrawnBottom();
  // Regions are tested in order. The marker row and ruler stop at DrawnRight, and the layer rows
  // at DrawnBottom, so the area past the timeline's end is kOutside. Inside the corner, the part
  // from x 56 and y 20 is the button Press uses to show or hide all layers.
  if (x < kL && y < kTop) return x >= 56 && y >= 20 ? kCornerButton : kCorner;
  if (x >= kL && x < d && y < 21) return kMarkerRow;
  if (x >= kL && x < d && y >= 21 && y < kTop) return kRuler;
  // Left of x 61 lies a layer row's name part; from 61 to kL lies its visibility icon.
  if (x < 61 && y >= kTop && y < b) return kRowName;
  if (x >= 61 && x < kL && y >= kTop && y < b) return kRowIcon;
  if (x >= kL && x < d && y >= kTop && y < b) return kCell;
  return kOutside;
}

void TFrames::PointToCell(int x, int y, int32_t& frame, int32_t& row) {
  // Positions are measured in fractions of frames and layers. A point 2.5 frame widths right of kL
  // with FirstVisibleFrame 10 gives fv 12.5, truncated to frame 12.
  const double fv = static_cast<double>(x - kL) / kW + FirstVisibleFrame;
  const double rv = static_cast<double>(y - kTop) / kH + FirstVisibleLayer;
  // The previous edge flags are kept so Move can emit ScrollCmd only when the pointer crosses an
  // edge.
  pdx_ = dx, pix_ = ix, pdy_ = dy, piy_ = iy;
  // dx and dy: the pointer is before the first visible frame or layer. ix and iy: it is beyond one
  // past the last whole one.
  dx = fv < FirstVisibleFrame;
  ix = fv > LastWholeFrame() + 1;
  dy = rv < FirstVisibleLayer;
  iy = rv > LastWholeLayer() + 1;
  // The upper bound is never below the lower one, as std::clamp requires, so with FrameCount below
  // FirstVisibleFrame the result is FirstVisibleFrame. Negative fractions left of kL truncate
  // toward zero and are raised to the first visible frame.
  frame = std::clamp(static_cast<int32_t>(std::trunc(fv)), FirstVisibleFrame, std::max(FirstVisibleFrame, FrameCount));
  row = std::clamp(static_cast<int32_t>(std::trunc(rv)), FirstVisibleLayer, std::max(FirstVisibleLayer, LayerCount));
}

int32_t TFrames::PointToFrame(int x) {
  int32_t frame = 0, row = 0;
  // y = kTop keeps the row part in range. The vertical flags are then cleared, so a horizontal
  // drag never asks for vertical scrolling.
  PointToCell(x, kTop, frame, row);
  dy = iy = false;
  return frame;
}

int32_t TFrames::PointToLayer(int y) {
  int32_t frame = 0, row = 0;
  PointToCell(kL, y, frame, row);
  dx = ix = false;
  // Unlike the frame, the layer is also held to the last drawn layer.
  return std::clamp(row, FirstVisibleLayer, std::max(FirstVisibleLayer, LastDrawnLayer()));
}

bool TFrames::CanFocus() {
  // Focus is refused without a timeline; otherwise the host's OnWillFocus, when set, may turn
  // `focus` to false.
  if (!Timeline) return false;
  bool focus = true;
  if (OnWillFocus) OnWillFocus(focus);
  return focus;
}

// ---- painting ----

const QImage& TFrames::Render() {
  // At least 1 x 1, so the image is never null. The buffer is reallocated only when the size
  // changes and is otherwise painted over.
  const QSize size(std::max(1, width()), std::max(1, height()));
  if (backBuffer_.size() != size) backBuffer_ = QImage(size, QImage::Format_RGB32);
  QPainter p(&backBuffer_);
  // Later steps overpaint earlier ones; DrawMarks must come last because it inverts what is
  // already drawn.
  DrawHeader(p);
  DrawGrid(p);
  DrawCorner(p);
  DrawLayerColumn(p);
  DrawCells(p);
  DrawMarks(p);
  return backBuffer_;
}

void TFrames::paintEvent(QPaintEvent*) {
  Render();
  QPainter(this).drawImage(0, 0, backBuffer_);
}

void TFrames::DrawHeader(QPainter& p) {
  const SysColors c(palette());
  const int w = backBuffer_.width(), d = DrawnRight();
  // The ruler band: dark lines at y 20 and 43, a highlight under the top and a shadow above the
  // bottom, face colour between, and short ticks at every frame boundary.
  HLine(p, kL, w, 20, c.frame);
  HLine(p, kL, w, 43, c.frame);
  HLine(p, kL, w, 21, c.highlight);
  HLine(p, kL, w, 42, c.shadow);
  Fill(p, kL, 22, w, 42, c.face);
  for (int x = kL; x < w; x += kW) {
    VLine(p, x, 22, 26, c.shadow);
    VLine(p, x, 38, 42, c.shadow);
  }
  // The current frame gets a blue box in the ruler when it is at least partly in view.
  if (X >= FirstVisibleFrame && X <= LastPartialFrame()) {
    const int x = (X - FirstVisibleFrame) * kW + kL;
    Box(p, x, 22, x + 9, 42, kSelBlue, kSelFill);
  }
  p.setFont(GridFont(9));
  p.setPen(c.text);
  // Numbers are offset so the first frame reads FirstFrameNo, summed in 64 bits, and only 1 and
  // multiples of 5 are written. For example, with FirstFrameNo 1 and FirstVisibleFrame 3, columns
  // k = 2, 7 and 12 show 5, 10 and 15.
  const int32_t base = Timeline ? Timeline->FirstFrameNo - 1 : 0;
  for (int k = 0; kL + 1 + kW * k < w; ++k) {
    const int64_t n = static_cast<int64_t>(FirstVisibleFrame) + k + base;
    if (n == 1 || n % 5 == 0) p.drawText(QPoint(kL + 1 + kW * k, 27 + 9), QString::number(n));
  }
  HLine(p, kL, w, 0, c.frame);
  HLine(p, kL, w, 19, c.face);
  // The marker row uses window colour over drawn frames and light colour beyond them; frame 1 and
  // every fifth frame are shaded light.
  Fill(p, kL, 1, d, 19, c.window);
  Fill(p, d + 1, 1, w, 19, c.light);
  for (int x = kL; x <= d; x += kW) VLine(p, x, 1, 19, c.face);
  for (int32_t f = FirstVisibleFrame; (f - FirstVisibleFrame) * kW + kL <= d; ++f)
    if (f == 1 || f % 5 == 0) {
      const int x = (f - FirstVisibleFrame) * kW + kL;
      Fill(p, x + 1, 1, std::min(x + 8, d), 19, c.light);
    }
  if (HintX != 0) {
    // Snaps the hint to the left edge of the frame column under the pointer and stores the snapped
    // value back in HintX.
    HintX = (HintX - kL) / kW * kW + kL;
    const QFontMetrics m(GridFont(9));
    const QString& text = HintText;
    // The box is sized from the text's advance and the font's height, with a 4-pixel margin at
    // each side.
    Box(p, HintX - 4, 24, HintX + m.horizontalAdvance(text) + 4, m.height() + 28, c.frame, c.infoBg);
    p.setPen(c.infoText);
    p.drawText(QPoint(HintX, 26 + m.ascent()), text);
  }
}

void TFrames::DrawGrid(QPainter& p) {
  const SysColors c(palette());
  const int w = backBuffer_.width(), h = backBuffer_.height(), d = DrawnRight(), b = DrawnBottom();
  // Light background first. Then each drawn layer row gets 18 pixels of window colour, frame 1 and
  // every fifth frame are shaded light, and face-coloured row and column lines go on top.
  Fill(p, 0, kTop, w, h, c.light);
  for (int32_t r = FirstVisibleLayer; r <= LastDrawnLayer(); ++r) {
    const int y = (r - FirstVisibleLayer) * kH + kTop;
    Fill(p, kL, y, d, y + 18, c.window);
  }
  for (int32_t f = FirstVisibleFrame; f <= LastDrawnFrame(); ++f)
    if (f == 1 || f % 5 == 0) {
      const int x = (f - FirstVisibleFrame) * kW + kL;
      Fill(p, x, kTop, x + kW, b, c.light);
    }
  for (int32_t r = FirstVisibleLayer; r <= LastDrawnLayer(); ++r)
    HLine(p, kL, d, (r - FirstVisibleLayer) * kH + kTop + 18, c.face);
  for (int x = kL; x <= d; x += kW) VLine(p, x, kTop, b, c.face);
}

void TFrames::DrawCorner(QPainter& p) {
  const SysColors c(palette());
  Box(p, 0, 0, kL, kTop, c.frame, c.face);
  // The colour-mode button's eye.
  p.setPen(c.text);
  p.drawEllipse(QRect(61, 27, 10, 8));
  p.fillRect(QRect(65, 30, 3, 3), c.text);
  VLine(p, 74, 5, 11, c.text);
  VLine(p, 75, 6, 10, c.text);
  VLine(p, 76, 7, 9, c.text);
  p.setFont(GridFont(9));
  // The caption is grey without the focus, which is why event() repaints on focus in and out.
  p.setPen(hasFocus() ? c.text : c.gray);
  const QFontMetrics m(p.font());
  p.drawText(QPoint(12, 1 + m.ascent()), "Frame Actions");
  p.drawText(QPoint(37, 8 + m.ascent() + 2), "& Labels");
}

void TFrames::DrawLayerColumn(QPainter& p) {
  const SysColors c(palette());
  const int h = backBuffer_.height();
  VLine(p, 0, kTop, h, c.frame);
  VLine(p, 79, kTop, h, c.frame);
  // Bevelled edges of the column, then for each row a highlight line at its top, a shadow at y +
  // 18 and face colour between.
  VLine(p, 1, kTop, h, c.highlight);
  VLine(p, 78, kTop, h, c.shadow);
  p.setFont(GridFont(9));
  const QFontMetrics m(p.font());
  for (int32_t r = FirstVisibleLayer; r <= LastDrawnLayer(); ++r) {
    const int y = (r - FirstVisibleLayer) * kH + kTop;
    HLine(p, 2, 78, y, c.highlight);
    HLine(p, 2, 78, y + 18, c.shadow);
    Fill(p, 2, y + 1, 78, y + 18, c.face);
    // The selected layer's name area is boxed in selection blue.
    if (r == Y) Box(p, 3, y + 2, 59, y + 17, kSelBlue, kSelFill);
    const ttlLayer* row = Timeline ? Timeline->LayerAt(r) : nullptr;
    // A row the timeline does not have keeps its bevel but gets no icon, dot or number.
    if (!row) continue;
    // Layer icon (indented under a mask), visibility dot.
    const int ix0 = row->Masked ? 9 : 5;
    p.setPen(c.text);
    p.drawRect(QRect(ix0, y + 4, 12, 10));
    Fill(p, ix0 + 1, y + 5, ix0 + 12, y + 14, row->Masked ? QColor(0xFF, 0xCC, 0xFF) : c.window);
    // Visible layers get a filled dot, hidden ones a cross.
    if (row->Visible) {
      p.setBrush(c.text);
      p.drawEllipse(QRect(63, y + 6, 6, 6));
      p.setBrush(Qt::NoBrush);
    } else {
      p.drawLine(63, y + 6, 69, y + 12);
      p.drawLine(63, y + 12, 69, y + 6);
    }
    p.drawText(QPoint(row->Masked ? 29 : 25, y + 4 + m.ascent()), QString::number(row->Depth));
  }
}

void TFrames::DrawCells(QPainter& p) {
  if (!Timeline) return;
  const SysColors c(palette());
  // This marker-row pass runs to the partly visible frame without clipping to FrameCount; frames
  // whose FlagsOf is 0 are skipped.
  const int32_t lastPartial = LastPartialFrame();
  const int bottom = LayerCount * kH + kTop;
  QFont small = GridFont(10);
  for (int32_t f = FirstVisibleFrame; f <= lastPartial; ++f) {
    const uint8_t flags = Timeline->FlagsOf(f);
    if (!flags) continue;
    const int x = (f - FirstVisibleFrame) * kW + kL;
    // A sound start fills the row yellow. A stream block draws two dark green lines at the row's
    // foot, and a stream head three bright green ones.
    if (flags & kFrameStartSound) Fill(p, x + 1, 1, x + 8, 19, QColor(0xFF, 0xEE, 0x00));
    if (flags & kFrameStreamBlock)
      for (int y : {18, 17}) HLine(p, x + 1, x + 8, y, QColor(0x00, 0x80, 0x00));
    if (flags & kFrameStreamHead)
      for (int y : {18, 17, 16}) HLine(p, x + 1, x + 8, y, QColor(0x00, 0xFF, 0x00));
    if (flags & kFrameLabel) {
      // A label draws a small pennant, red when the frame is also an anchor and blue otherwise;
      // the anchor mark is then drawn over it.
      const QColor pen = (flags & kFrameAnchor) ? QColor(0xFF, 0, 0) : QColor(0, 0, 0xFF);
      VLine(p, x + 3, 12, 19, pen);
      VLine(p, x + 4, 13, 16, pen);
      VLine(p, x + 5, 13, 16, pen);
      VLine(p, x + 6, 14, 15, pen);
    }
    if (flags & kFrameAnchor) {
      const QColor pen(0x80, 0x80, 0x00);
      VLine(p, x + 4, 11, 17, pen);
      HLine(p, x + 2, x + 7, 12, pen);
      HLine(p, x + 2, x + 7, 16, pen);
      VLine(p, x + 2, 15, 17, pen);
      VLine(p, x + 6, 15, 17, pen);
    }
    if (flags & kFrameDoAction) {
      p.setFont(small);
      p.setPen(c.text);
      p.drawText(QPoint(x + 1, -2 + QFontMetrics(small).ascent()), "a");
    }
    // A restarted frame gets a dark red line from the top down through all layers of the timeline,
    // not only the visible ones.
    if (flags & kFrameRestarted) VLine(p, x, 1, bottom, QColor(0x80, 0, 0));
  }
  const int32_t lastDrawn = LastDrawnFrame();
  for (int32_t r = FirstVisibleLayer; r <= LastDrawnLayer(); ++r) {
    const ttlLayer* row = Timeline->LayerAt(r);
    if (!row || row->CellCount() == 0) continue;
    // Each layer draws only frames that are both in view and within its own first and last frame.
    const int32_t from = std::max(FirstVisibleFrame, row->FirstFrame);
    const int32_t to = std::min(lastDrawn, row->LastFrame());
    if (from > to) continue;
    // The span colour carries from a keyframe to the cells after it: pink when the keyframe has
    // kCellMask, white otherwise.
    QColor span(0xFF, 0xFF, 0xFF);
    bool previous = false;
    // Starts one pixel above the row's top, so the fill from y + 1 to y + 19 covers the row's 18
    // pixels between the cell's two border lines.
    const int y = (r - FirstVisibleLayer) * kH + kTop - 1;
    for (int32_t f = from; f <= to; ++f) {
      const int x = (f - FirstVisibleFrame) * kW + kL;
      const uint16_t code = row->CellAt(f);
      if (code & kCellKeyframe) span = (code & kCellMask) ? QColor(0xFF, 0xCC, 0xFF) : QColor(0xFF, 0xFF, 0xFF);
      // An empty cell draws nothing but closes a preceding filled cell with a line at its own left
      // edge.
      if (code == 0) {
        if (previous) VLine(p, x, y + 1, y + 20, c.frame);
        previous = false;
        continue;
      }
      if (f == from && !(code & kCellKeyframe)) {
        // The span's colour comes from its keyframe, which may lie left of the view.
        const uint16_t k = row->CellAt(row->StopAtOrBefore(f - 1));
        if ((k & kCellKeyframe) && (k & kCellMask)) span = QColor(0xFF, 0xCC, 0xFF);
      }
      Fill(p, x, y + 1, x + 9, y + 19, span);
      HLine(p, x, x + 9, y, c.frame);
      HLine(p, x, x + 9, y + 19, c.frame);
      // In mode 0, ratio marks the upper half green and matrix the lower half blue. The colour
      // transform, drawn after the ratio, covers the upper half orange. The other mode fills the
      // cell by KindColor below a one-pixel strip of span colour.
      if (ColorMode == 0) {
        if (code & kCellRatio) Fill(p, x, y + 1, x + 9, y + 10, QColor(0xCC, 0xFF, 0xCC));
        if (code & kCellMatrix) Fill(p, x, y + 10, x + 9, y + 19, QColor(0xCC, 0xCC, 0xFF));
        if (code & kCellCXForm) Fill(p, x, y + 1, x + 9, y + 10, QColor(0xFF, 0xCC, 0x66));
      } else {
        Fill(p, x, y + 2, x + 9, y + 19, KindColor(code));
      }
      // 'b' for button actions wins over 'c' for clip actions when both bits are set.
      if (code & (kCellActionButton | kCellClipActions)) {
        p.setFont(small);
        p.setPen(c.text);
        p.drawText(QPoint(x + 1, y - 1 + QFontMetrics(small).ascent()), (code & kCellActionButton) ? "b" : "c");
      }
      // A keyframe gets a dot and a line at its left edge; the layer's last frame gets a line at
      // its right edge.
      if (code & kCellKeyframe) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.frame);
        p.drawEllipse(QRect(x + 2, y + 8, 5, 5));
        p.setBrush(Qt::NoBrush);
        VLine(p, x, y + 1, y + 20, c.frame);
      }
      if (f == row->LastFrame()) VLine(p, x + 8, y + 1, y + 20, c.frame);
      previous = true;
    }
  }
}

void TFrames::DrawMarks(QPainter& p) {
  DrawSelection(p);
  // The current frame's line runs above and below the ruler band, leaving the box DrawHeader put
  // there intact.
  if (X >= FirstVisibleFrame && X <= LastPartialFrame()) {
    const int x = (X - FirstVisibleFrame) * kW + 84;
    VLine(p, x, 1, 22, kSelBlue);
    VLine(p, x, 42, backBuffer_.height(), kSelBlue);
  }
}

void TFrames::DrawSelection(QPainter& p) {
  // X or Y at 0 means no selection. A zero X2 or Y2 is written back as X or Y, so a single click
  // gives a one-cell selection.
  if (X == 0 || Y == 0) return;
  if (X2 == 0) X2 = X;
  if (Y2 == 0) Y2 = Y;
  int32_t f1 = std::min(X, X2), f2 = std::max(X, X2);
  int32_t l1 = std::min(Y, Y2), l2 = std::max(Y, Y2);
  // Corners are ordered and clipped to the drawn area. A layer of -1, the marker row, is kept
  // unclipped: l1 == -1 draws the marker-row strip, and l2 == -1 draws nothing below it.
  if ((FirstVisibleLayer > l2 && l2 != -1) || f2 < FirstVisibleFrame) return;
  if (l1 != -1) l1 = std::max(l1, FirstVisibleLayer);
  l2 = std::min(l2, LastDrawnLayer());
  f1 = std::max(f1, FirstVisibleFrame);
  f2 = std::min(f2, LastDrawnFrame());
  if (f2 < f1) return;
  const int x1 = (f1 - FirstVisibleFrame) * kW + kL;
  const int x2 = (f2 - FirstVisibleFrame + 1) * kW + 81;
  // Each pixel's colour inverted; the plain fill path ignores raster
  // operations, so the rectangles go through the brush.
  p.save();
  p.setCompositionMode(QPainter::RasterOp_NotDestination);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  if (l1 == -1) p.drawRect(QRect(x1, 1, x2 - x1, 19));
  if (l2 != -1) {
    // With the marker row included, the layer rectangle starts at the first visible layer.
    const int top = ((l1 == -1 ? FirstVisibleLayer : l1) - FirstVisibleLayer) * kH + 43;
    const int bottom = (l2 - FirstVisibleLayer + 1) * kH + 43;
    if (bottom > top) p.drawRect(QRect(x1, top, x2 - x1, bottom + 1 - top));
  }
  p.restore();
}

// ---- input ----

void TFrames::Report() {
  // Every selection change repaints and reports all four selection values to the host.
  update();
  emit SelChange(X, Y, X2, Y2);
}

void TFrames::ToggleRowAt(int32_t row, bool toValue) {
  ttlLayer* layer = Timeline ? Timeline->LayerAt(row) : nullptr;
  if (!layer) return;
  // With `toValue`, the row takes the value stored at the press, so a left drag sets every row it
  // crosses alike. Without it, the row's visibility flips.
  layer->Visible = toValue ? toggleValue_ : static_cast<uint8_t>(!layer->Visible);
}

// The keyframe span under (X, Y): from its keyframe to the frame before the
// next keyframe or empty cell.
void TFrames::SelectSpan() {
  const ttlLayer* row = Timeline ? Timeline->LayerAt(Y) : nullptr;
  // Does nothing unless Y is a layer with a non-empty cell at X.
  if (!row || X < row->FirstFrame || X > row->LastFrame() || row->CellAt(X) == 0) return;
  // X2 becomes the frame before the next stop. The start walks back over stops that are empty
  // cells until it finds a filled one or passes the first frame, and X is then held to FirstFrame.
  X2 = row->StopAfter(X) - 1;
  int32_t first = row->StopAtOrBefore(X);
  while (first >= row->FirstFrame && row->CellAt(first) == 0) first = row->StopAtOrBefore(first - 1);
  X = std::max(first, row->FirstFrame);
}

void TFrames::Press(const QPoint& pos, Qt::MouseButton button, bool doubleClick) {
  if (!Timeline) return;
  if (button == Qt::LeftButton) {
    // A left press takes the focus when allowed. A double click stops here because
    // mouseDoubleClickEvent acts on the region of the first press.
    if (!hasFocus() && CanFocus()) setFocus(Qt::MouseFocusReason);
    lastButton_ = 1;
    if (doubleClick) return;
  } else if (button == Qt::RightButton) {
    lastButton_ = 2;
  } else {
    return;
  }
  const bool left = button == Qt::LeftButton;
  // The region hit becomes the mode Move follows until Release; regions with nothing to drag reset
  // it to 0.
  DragMode = HitTest(pos.x(), pos.y());
  const QPoint screen = mapToGlobal(pos);
  int32_t frame = 0, row = 0;
  switch (DragMode) {
    case kCorner:
      if (left) {
        X = Y = X2 = Y2 = 0;
        Report();
      }
      DragMode = 0;
      break;
    case kCornerButton:
      // The corner button shows every layer on a left click and hides every layer on a right one.
      for (auto& l : Timeline->Layers) l->Visible = left ? 1 : 0;
      Report();
      DragMode = 0;
      break;
    case kMarkerRow:
    case kRuler:
      frame = PointToFrame(pos.x());
      if (left) {
        // A left click selects the frame with the marker row as the layer. A right click reports
        // the selection with row -1 for the marker row and 0 for the ruler.
        X = X2 = frame;
        Y = Y2 = -1;
        Report();
      } else {
        emit FrameRightClick(screen.x(), screen.y(), X, Y, X2, Y2, frame, DragMode == kMarkerRow ? -1 : 0);
      }
      break;
    case kCell:
      PointToCell(pos.x(), pos.y(), frame, row);
      if (left) {
        X = X2 = frame;
        Y = Y2 = row;
        Report();
      } else {
        emit FrameRightClick(screen.x(), screen.y(), X, Y, X2, Y2, frame, row);
      }
      break;
    case kRowName:
      row = PointToLayer(pos.y());
      if (left) {
        // Selects all of the layer's frames from 1 to FrameCount; with no frames, X is 0 and the
        // selection is hidden.
        X = FrameCount < 1 ? FrameCount : 1;
        X2 = FrameCount;
        Y = Y2 = row;
        Report();
      } else {
        emit LayerRightClick(screen.x(), screen.y(), X, Y, X2, Y2, row);
      }
      break;
    case kRowIcon:
      row = PointToLayer(pos.y());
      // The press flips the row under the pointer. A left press stores its new value for the drag,
      // while a right drag flips each row it enters.
      ToggleRowAt(row, false);
      toggleRow_ = row;
      if (left && Timeline->LayerAt(row)) toggleValue_ = Timeline->LayerAt(row)->Visible;
      Report();
      break;
    default:
      DragMode = 0;
      break;
  }
}

void TFrames::Move(const QPoint& pos, Qt::MouseButtons buttons) {
  const bool left = buttons & Qt::LeftButton;
  switch (DragMode) {
    // Without a drag, hovering over a labelled or anchored frame in the marker row asks
    // OnFrameLabelOver for hint text. Empty text, or any other spot, hides the hint.
    case 0: {
      if (!Timeline) return;
      if (HitTest(pos.x(), pos.y()) == kMarkerRow) {
        const int32_t frame = PointToFrame(pos.x());
        if (Timeline->FlagsOf(frame) & (kFrameLabel | kFrameAnchor)) {
          QString text;
          if (OnFrameLabelOver) OnFrameLabelOver(frame, text);
          HintX = pos.x();
          HintText = text;
          if (text.isEmpty()) {
            HintX = 0;
          } else {
            update();
          }
        } else {
          HintX = 0;
          update();
        }
      } else if (HintX != 0) {
        HintX = 0;
        update();
      }
      break;
    }
    case kRuler:
    case kMarkerRow: {
      if (!left) return;
      const int32_t frame = PointToFrame(pos.x());
      // ScrollCmd goes out only when an edge flag changed, so the host hears each crossing once.
      if (dx != pdx_ || ix != pix_) emit ScrollCmd(dx, ix, dy, iy);
      // A ruler drag moves only X, leaving X2 as the range's other end. In the marker row the
      // selection follows as a single frame.
      if (frame != X) {
        X = frame;
        if (DragMode == kMarkerRow) {
          X2 = frame;
          Y = Y2 = -1;
        }
        Report();
      }
      break;
    }
    case kCell: {
      if (!left) return;
      int32_t frame = 0, row = 0;
      PointToCell(pos.x(), pos.y(), frame, row);
      if (dx != pdx_ || ix != pix_ || dy != pdy_ || iy != piy_) emit ScrollCmd(dx, ix, dy, iy);
      // X and Y follow the pointer, while X2 and Y2 keep the pressed cell as the other corner.
      if (frame != X || row != Y) {
        X = frame;
        Y = row;
        Report();
      }
      break;
    }
    case kRowName: {
      if (!left) return;
      const int32_t row = PointToLayer(pos.y());
      if (dy != pdy_ || iy != piy_) emit ScrollCmd(dx, ix, dy, iy);
      if (row != Y) {
        Y = row;
        Report();
      }
      break;
    }
    case kRowIcon: {
      // Either button may drag over the icons; each newly entered row is set (left) or flipped
      // (right) once.
      if (!(buttons & (Qt::LeftButton | Qt::RightButton))) return;
      const int32_t row = PointToLayer(pos.y());
      if (dy != pdy_ || iy != piy_) emit ScrollCmd(dx, ix, dy, iy);
      if (row != toggleRow_) {
        ToggleRowAt(row, left);
        toggleRow_ = row;
        Report();
      }
      break;
    }
    default:
      break;
  }
}

void TFrames::Release() {
  // Kept for mouseDoubleClickEvent, which arrives after the first press has been released.
  LastPressRegion = DragMode;
  DragMode = 0;
  dx = ix = dy = iy = pdx_ = pix_ = pdy_ = piy_ = false;
  emit ScrollCmd(false, false, false, false);
  toggleRow_ = 0;
  update();
}

void TFrames::mousePressEvent(QMouseEvent* e) {
  LastPointer = e->position().toPoint();
  Press(LastPointer, e->button(), false);
}
void TFrames::mouseMoveEvent(QMouseEvent* e) {
  LastPointer = e->position().toPoint();
  Move(LastPointer, e->buttons());
}
void TFrames::mouseReleaseEvent(QMouseEvent*) { Release(); }

void TFrames::mouseDoubleClickEvent(QMouseEvent* e) {
  Press(e->position().toPoint(), e->button(), true);
  if (!Timeline || e->button() != Qt::LeftButton) return;
  // A double click in a cell selects the keyframe span under it. On a layer name, it narrows X and
  // X2 to that layer's first and last frame.
  if (LastPressRegion == kCell) {
    SelectSpan();
    Report();
  } else if (LastPressRegion == kRowName) {
    if (const ttlLayer* row = Timeline->LayerAt(Y)) {
      X = row->FirstFrame;
      X2 = row->LastFrame();
      Report();
    }
  }
}

bool TFrames::event(QEvent* e) {
  // Repaints on focus changes for the corner caption. A focus the host refuses is dropped at once
  // and the event consumed.
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) update();
  if (e->type() == QEvent::FocusIn && !CanFocus()) {
    clearFocus();
    return true;
  }
  return QWidget::event(e);
}

void TFrames::keyPressEvent(QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers();
  const bool shift = mods & Qt::ShiftModifier, alt = mods & Qt::AltModifier, ctrl = mods & Qt::ControlModifier;
  const int key = e->key();
  // NeedScroll hands the key and an amount to the host; End, Home, Ctrl+A, Alt+C, Alt+G and Q send
  // 0.
  auto scroll = [&](int32_t k) { emit NeedScroll(key, k); };
  // An arrow move that left the view asks the host to scroll, which repaints.
  auto arrowDone = [&](bool scrolled, int32_t amount) {
    if (scrolled) {
      scroll(amount);
      emit SelChange(X, Y, X2, Y2);
      update();
    } else {
      Report();
    }
    emit MakeSelVis();
  };
  switch (key) {
    case Qt::Key_PageUp:
      // Steps the current frame by one with the marker row as the layer, asking for amount 2 at
      // the view's edge. PageUp never goes below frame 1.
      Y = Y2 = -1;
      X = std::max(1, std::min(X - 1, FrameCount));
      X2 = X;
      Report();
      if (X <= FirstVisibleFrame) scroll(2);
      break;
    case Qt::Key_PageDown:
      Y = Y2 = -1;
      X = std::min(X + 1, FrameCount);
      X2 = X;
      Report();
      if (X >= LastDrawnFrame()) scroll(2);
      break;
    case Qt::Key_End:
      Y = Y2 = -1;
      X = X2 = FrameCount;
      Report();
      scroll(0);
      break;
    case Qt::Key_Home:
      Y = Y2 = -1;
      X = X2 = FrameCount < 1 ? FrameCount : 1;
      Report();
      scroll(0);
      break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // Alt scrolls without moving the selection: by one frame, or by half a page with Ctrl.
      if (alt) {
        scroll(ctrl ? VisibleFrameCount() / 2 : 1);
        break;
      }
      const int32_t step = ctrl ? std::max(1, VisibleFrameCount()) : 1;
      // The scroll amount when leaving the view is 2 for single steps and half a page for Ctrl
      // steps. For example, with 20 visible frames, Ctrl+Right moves 20 and asks for 10.
      const int32_t half = (step == 1 ? 4 : step) / 2;
      bool scrolled = false;
      if (key == Qt::Key_Left) {
        X = std::max(1, X - step);
        // Without Shift the selection collapses to the new frame; with Shift, X2 and Y2 stay as
        // the anchor.
        if (!shift) X2 = X, Y2 = Y;
        scrolled = X < FirstVisibleFrame;
      } else {
        X += step;
        // Moving right with no layer selected selects from the marker row down to the last layer.
        if (Y == 0) Y = -1, Y2 = LayerCount;
        X = std::min(X, FrameCount);
        if (!shift) X2 = X, Y2 = Y;
        scrolled = X >= LastDrawnFrame();
      }
      arrowDone(scrolled, half);
      break;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
      if (alt) {
        scroll(ctrl ? VisibleLayerCount() : 1);
        break;
      }
      const int32_t step = ctrl ? std::max(1, VisibleLayerCount()) : 1;
      if (key == Qt::Key_Up) {
        // Layer 0 is skipped both ways: Up from 1 goes to -1, the marker row, and Down from -1
        // goes to 1. Down stops at LayerCount.
        Y -= step;
        if (Y < 0 || Y == 0) Y = -1;
      } else {
        Y += step;
        if (Y == 0) Y = 1;
        Y = std::min(Y, LayerCount);
      }
      // Shift treats the marker row as layer 1 at both ends, keeping the range among real layers.
      if (shift) {
        if (Y == -1) Y = 1;
        if (Y2 == -1) Y2 = 1;
        Y = std::min(Y, LayerCount);
        Y2 = std::min(Y2, LayerCount);
      } else {
        Y2 = Y;
        X2 = X;
      }
      // Up asks for scrolling when the layer went above the view, Down when it reaches the last
      // drawn layer. The amount is 4 for single steps and a page for Ctrl.
      arrowDone(key == Qt::Key_Up ? Y < FirstVisibleLayer : Y >= LastDrawnLayer(), step == 1 ? 4 : step);
      break;
    }
    case Qt::Key_Insert:
      // Insert selects the span under the current cell when a layer is selected.
      if (Y > 0) {
        SelectSpan();
        Report();
      }
      break;
    case Qt::Key_A:
      if (ctrl) scroll(0);
      break;
    case Qt::Key_C:
    case Qt::Key_G:
      if (alt) scroll(0);
      break;
    case Qt::Key_Q:
      if (alt) {
        // Alt+Q flips ColorMode between 0 and 1; Q is passed on with amount 0 either way.
        ColorMode = 1 - ColorMode;
        update();
      }
      scroll(0);
      break;
    default:
      QWidget::keyPressEvent(e);
      break;
  }
}

}  // namespace quintra
