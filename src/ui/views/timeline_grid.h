// The timeline grid: draws a timeline model cell by cell from a back buffer,
// keeps a rectangular selection of frames and rows driven by mouse and keys,
// and reports everything through signals. It does no scrolling of its own:
// the pane that hosts it owns the scroll bars and sets the first visible frame
// and row.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

namespace quintra {

class ttimelineinfo;

class TFrames : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kLayerColumn = 80;
  static constexpr int kFrameWidth = 8;
  static constexpr int kRowHeight = 19;
  static constexpr int kHeader = 44;

  // Hit regions.
  enum Region { kCorner = 1, kRuler = 2, kCell = 4, kRowName = 8, kRowIcon = 16, kOutside = 32, kMarkerRow = 64,
                kCornerButton = 128 };

  explicit TFrames(QWidget* parent = nullptr);

  // Set by the host, which repaints afterwards.
  ttimelineinfo* Timeline = nullptr;
  int32_t LayerCount = 5, FrameCount = 100;
  int32_t FirstVisibleFrame = 1, FirstVisibleLayer = 1;
  // The selection: (X, Y) the moving corner, (X2, Y2) where it began; Y = -1
  // whole frame columns; all 0 everything.
  int32_t X = 0, Y = 0, X2 = 0, Y2 = 0;
  int32_t ColorMode = 0;  // 0 by animation, 1 by symbol type
  int32_t DragMode = 0;   // region of the press in progress
  int32_t HintX = 0;
  QString HintText;
  int32_t LastPressRegion = 0;

  // Asked for the text of a label hint (in-out); may refuse the focus.
  std::function<void(int32_t frame, QString& label)> OnFrameLabelOver;
  std::function<void(bool& focus)> OnWillFocus;

  int32_t VisibleFrameCount() const;
  int32_t VisibleLayerCount() const;
  int32_t LastPartialFrame() const;
  int32_t LastPartialLayer() const;
  int32_t LastDrawnFrame() const;
  int32_t LastDrawnLayer() const;
  int32_t LastWholeFrame() const;
  int32_t LastWholeLayer() const;

  int HitTest(int x, int y) const;
  void PointToCell(int x, int y, int32_t& frame, int32_t& row);
  int32_t PointToFrame(int x);
  int32_t PointToLayer(int y);
  bool CanFocus();
  // Draws everything into the back buffer (the paint copies it).
  const QImage& Render();

  bool dx = false, ix = false, dy = false, iy = false;
  // Where the pointer was last seen over the grid, for the host's
  // auto-scroll, which moves the drag on as new cells come into view.
  QPoint LastPointer;

 signals:
  void SelChange(int32_t x, int32_t y, int32_t x2, int32_t y2);
  void ScrollCmd(bool dx, bool ix, bool dy, bool iy);
  void LayerRightClick(int mouseX, int mouseY, int32_t x, int32_t y, int32_t x2, int32_t y2, int32_t clickY);
  void FrameRightClick(int mouseX, int mouseY, int32_t x, int32_t y, int32_t x2, int32_t y2, int32_t clickX,
                       int32_t clickY);
  // Keys that ask the host to scroll or act: the key and a step.
  void NeedScroll(int key, int32_t data);
  void MakeSelVis();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }
  bool event(QEvent* e) override;

 private:
  QImage backBuffer_;
  bool pdx_ = false, pix_ = false, pdy_ = false, piy_ = false;
  int32_t toggleRow_ = 0;
  uint8_t toggleValue_ = 0;
  int lastButton_ = 0;
  bool secondClick_ = false;

  int DrawnRight() const;
  int DrawnBottom() const;
  void DrawHeader(QPainter& p);
  void DrawGrid(QPainter& p);
  void DrawCorner(QPainter& p);
  void DrawLayerColumn(QPainter& p);
  void DrawCells(QPainter& p);
  void DrawMarks(QPainter& p);
  void DrawSelection(QPainter& p);
  void Report();
  void SelectSpan();
  void ToggleRowAt(int32_t row, bool toValue);
  void DragTo(const QPoint& pos, Qt::MouseButtons buttons);

 public:
  // The press, move and release handling, also driven by the pane's
  // auto-scroll timer.
  void Press(const QPoint& pos, Qt::MouseButton button, bool doubleClick);
  void Move(const QPoint& pos, Qt::MouseButtons buttons);
  void Release();
};

}  // namespace quintra
