// The timeline pane: hosts the grid and gives it what the grid leaves to its
// host: the scroll bars, automatic scrolling while a drag is held beyond an
// edge, the mouse wheel, the text of the selection, the colour-mode menu and
// the legend. The grid is the scroll area's viewport.
#pragma once

#include <QAbstractScrollArea>
#include <QDialog>
#include <string>

class QLabel;
class QMenu;
class QAction;
class QTimer;
class QToolButton;

namespace quintra {

class TFrames;
class ttimelineinfo;

// The one "Timeline Legend" tool window of the program.
class TdlgLegend : public QDialog {
  Q_OBJECT

 public:
  explicit TdlgLegend(QWidget* parent = nullptr);
  ~TdlgLegend() override;
  int Mode = 0;  // 0 animation legend, 1 symbol types
  // Fills the swatches for Mode.
  void FormShow();
  // Caption and colour of the label in row `i` (0-based), for tests.
  QString LabelText(int i) const;
  // The place the program gives it; one the user gives it instead is where
  // the next legend of this run opens.
  void PlaceAt(QPoint at);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void NotePlace();
  QLabel* swatches_[11];
  QLabel* labels_[11];
  QPoint placedAt_;
};

extern TdlgLegend* LegendForm;

class TtlForm : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TtlForm(QWidget* parent = nullptr);
  ~TtlForm() override;

  ttimelineinfo* Timeline = nullptr;
  bool dx = false, ix = false, dy = false, iy = false;
  int32_t FrameOffset = 1;

  TFrames* Frames1() const { return frames_; }
  QScrollBar* hScroll() const { return horizontalScrollBar(); }
  QScrollBar* vScroll() const { return verticalScrollBar(); }
  QString SelText() const;
  QTimer* Timer() const { return timer_; }

  // Binds the model set in Timeline.
  void Show();
  void SetSelection(int32_t frame, int32_t layer, int32_t frame2, int32_t layer2, bool frameOnly, bool span);
  void ViewLegend1Click();
  void SpeedButton1Click();
  void SetColorMode(int mode);
  // The grid is entered (it gets the focus, or its window becomes the active
  // one): it is repainted and an open legend takes its colour mode.
  void Frames1enter();
  // One tick of the auto-scroll timer.
  void TimerTimer();

 signals:
  void SelChange(int32_t x, int32_t y, int32_t x2, int32_t y2);
  void LayerRightClick(int mouseX, int mouseY, int32_t x, int32_t y, int32_t x2, int32_t y2, int32_t clickY);
  void FrameRightClick(int mouseX, int mouseY, int32_t x, int32_t y, int32_t x2, int32_t y2, int32_t clickX,
                       int32_t clickY);

 protected:
  bool viewportEvent(QEvent* e) override;
  void scrollContentsBy(int, int) override {}

 private:
  TFrames* frames_;
  QLabel* seltxt_;
  QToolButton* button_;
  QTimer* timer_;
  QMenu* pm_;
  QAction* showChanges_;
  QAction* showTypes_;
  int32_t hPage_ = 1, vPage_ = 1;

  // Page sizes follow the grid's size.
  void GridResized();
  void SetPages(int32_t hPage, int32_t vPage);
  void hScrollChange(int value);
  void vScrollChange(int value);
  void Frames1SelChange(int32_t x, int32_t y, int32_t x2, int32_t y2);
  void Frames1ScrollCmd(bool dx, bool ix, bool dy, bool iy);
  void Frames1NeedScroll(int key, int32_t data);
  void Frames1MakeSelVis();
  void Wheel(bool down, bool ctrl);
  void ScrollToShow(int32_t frame, int32_t layer);
};

}  // namespace quintra
