/*
 * Wraps the timeline grid in a scroll area: the scroll bar values become the grid's first visible
 * frame and row, and the grid's signals come back here to update the selection caption, run the
 * auto-scroll timer and carry out key commands. One legend dialog is shared by every pane through
 * LegendForm and is deleted when the last pane goes. The legend is shown in one of two modes that
 * follow the grid's ColorMode. The place where the user last moved it is remembered for the rest
 * of the run. Show must copy the model's counts into the grid before SetPages, because the page
 * sizes are clamped by them.
 */
#include "ui/views/timeline_pane.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

#include "document/timeline_model.h"
#include "platform/screen_place.h"
#include "ui/views/timeline_grid.h"

namespace quintra {

// The one legend shared by every pane, or null when none is open; the legend's destructor and
// close handler reset it when it points at them.
TdlgLegend* LegendForm = nullptr;

namespace {
// Where the user last put the legend in this run; it opens there again.
std::optional<QPoint> LastLegendPlace;
}  // namespace

namespace {

// Live panes: the constructor adds one, the destructor takes one off, and at zero the open legend
// is deleted.
int PaneCount = 0;
// Arrow keys, the wheel and each timer tick move by the single step; the page step holds only
// until SetPages replaces it.
constexpr int kSmallStep = 2;
constexpr int kLargeStep = 5;

// color is a CSS colour string placed in the swatch's style sheet.
struct LegendRow {
  const char* color;
  const char* text;
};

// The three sound rows head the legend in both modes.
const LegendRow kSoundRows[3] = {
    {"#00FF00", "Streaming Sound Head"}, {"#008000", "Streaming Sound Data"}, {"#FFEE00", "Start Sound"}};
const LegendRow kAnimationRows[5] = {{"#CCCCFF", "Coordinate/Scale change"},
                                     {"#FFCC66", "Color/Alpha change"},
                                     {"#CCFFCC", "Shape Tweening"},
                                     {"#FFCCFF", "Mask Layer"},
                                     {"#FFFFFF", "No Change"}};
const LegendRow kTypeRows[8] = {{"#99CCCC", "MovieClip"}, {"#CCCC99", "Button"},        {"#CCCCCC", "Shape"},
                                {"#99CC99", "Shape Tween"}, {"#CC99CC", "Text"},        {"#9999CC", "Editable Text"},
                                {"#FFEEDD", "Imported"},  {"#FFFFFF", "Other"}};
// Top of each of the 11 rows; the wider gap after 36 sets the sound rows apart from the mode's
// rows.
const int kRowY[11] = {4, 20, 36, 60, 76, 92, 108, 124, 140, 156, 172};
constexpr int kLabelLeft = 20, kLabelWidth = 141;

}  // namespace

// ---- legend ----

// Above the windows of the program, not above its modal dialogs.
TdlgLegend::TdlgLegend(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  // Closing deletes the dialog, so closeEvent and the destructor are what clear LegendForm.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Timeline Legend");
  // All 11 slots exist from the start; FormShow fills them and hides those the mode does not use.
  // Rows 0 and 1 get swatches 6 pixels high.
  for (int i = 0; i < 11; ++i) {
    swatches_[i] = new QLabel(this);
    swatches_[i]->setGeometry(5, kRowY[i], 11, i < 2 ? 6 : 11);
    labels_[i] = new QLabel(this);
    labels_[i]->setGeometry(kLabelLeft, kRowY[i] - 2, kLabelWidth, 15);
  }
  // A first size only; FormShow sets the real one.
  setFixedSize(kLabelLeft + kLabelWidth + 7, 189);
}

TdlgLegend::~TdlgLegend() {
  // Also records the place when the legend is deleted while open, as ViewLegend1Click and the last
  // pane's destructor do.
  if (isVisible()) NotePlace();
  if (LegendForm == this) LegendForm = nullptr;
}

// placedAt_ holds the place the program chose, so NotePlace can tell it apart from a move by the
// user.
void TdlgLegend::PlaceAt(QPoint at) {
  move(at);
  placedAt_ = at;
}

void TdlgLegend::NotePlace() {
  // Only a place that differs from the program's choice is kept; if the user never drags the
  // legend, LastLegendPlace stays as it was.
  if (pos() != placedAt_) LastLegendPlace = pos();
}

// Fills the rows for the current Mode and resizes; called again whenever Mode changes.
void TdlgLegend::FormShow() {
  auto set = [&](int i, const LegendRow& row) {
    swatches_[i]->setStyleSheet(QString("background:%1; border:1px solid black").arg(row.color));
    labels_[i]->setText(row.text);
    swatches_[i]->show();
    labels_[i]->show();
  };
  for (int i = 0; i < 3; ++i) set(i, kSoundRows[i]);
  // rows is the number of visible rows whose text decides the width.
  int rows = 11;
  if (Mode == 0) {
    setWindowTitle("Animation Info Legend");
    for (int i = 0; i < 5; ++i) set(3 + i, kAnimationRows[i]);
    // Mode 0 uses 3 + 5 = 8 rows, so slots 8 to 10 are hidden.
    for (int i = 8; i < 11; ++i) swatches_[i]->hide(), labels_[i]->hide();
    rows = 8;
  } else {
    setWindowTitle("Symbol Types Legend");
    for (int i = 0; i < 8; ++i) set(3 + i, kTypeRows[i]);
  }
  // The labels as wide as their longest text in the font the system gives.
  int width = kLabelWidth;
  // Each label is at least kLabelWidth wide, plus 2 pixels past the widest text.
  for (int i = 0; i < rows; ++i) width = std::max(width, labels_[i]->fontMetrics().horizontalAdvance(labels_[i]->text()) + 2);
  // All 11 labels get the same width, hidden ones included.
  for (int i = 0; i < 11; ++i) labels_[i]->resize(width, labels_[i]->height());
  // Wide enough for the title bar to show the caption whole beside its
  // buttons, in a bold font as title bars have.
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics title(bold);
  // The caption's width plus room for six squares, each the title height plus 6.
  const int captionRoom = title.horizontalAdvance(windowTitle()) + 6 * (title.height() + 6);
  // The heights come to 141 for mode 0 and 192 for mode 1.
  setFixedSize(std::max(kLabelLeft + width + 7, captionRoom), Mode == 0 ? 165 - 24 : 216 - 24);
}

// A label that is not currently visible, such as rows 8 to 10 in mode 0, gives an empty string.
QString TdlgLegend::LabelText(int i) const { return labels_[i]->isVisible() ? labels_[i]->text() : QString(); }

void TdlgLegend::keyPressEvent(QKeyEvent* e) {
  // Escape closes, which also deletes the dialog; other keys take the default path.
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TdlgLegend::closeEvent(QCloseEvent* e) {
  // The place is noted before the dialog is deleted.
  NotePlace();
  if (LegendForm == this) LegendForm = nullptr;
  QDialog::closeEvent(e);
}

// ---- pane ----

TtlForm::TtlForm(QWidget* parent) : QAbstractScrollArea(parent) {
  // The grid becomes the viewport, so the scroll bars drive its first visible frame and row
  // instead of moving it.
  frames_ = new TFrames;
  setViewport(frames_);
  frames_->setAutoFillBackground(false);
  // The keys go to the grid, not to the scroll area around it.
  frames_->setFocusProxy(nullptr);
  // Focus given to the pane is passed on to the grid.
  setFocusProxy(frames_);
  setFrameShape(QFrame::NoFrame);

  // The selection caption sits beside the horizontal bar and starts as "All", matching the
  // all-zero selection.
  seltxt_ = new QLabel("All", this);
  QFont f("Arial");
  f.setPixelSize(9);
  seltxt_->setFont(f);
  seltxt_->setAlignment(Qt::AlignCenter);
  seltxt_->setFixedWidth(117);
  addScrollBarWidget(seltxt_, Qt::AlignLeft);
  button_ = new QToolButton(this);
  button_->setAutoRaise(true);
  button_->setFixedSize(16, 22);
  button_->setArrowType(Qt::DownArrow);
  // The legend menu button sits above the vertical bar.
  addScrollBarWidget(button_, Qt::AlignTop);
  for (QScrollBar* bar : {hScroll(), vScroll()}) {
    bar->setSingleStep(kSmallStep);
    bar->setPageStep(kLargeStep);
    // The values are 1-based like FirstVisibleFrame; the range stays 1..1 until SetPages.
    bar->setRange(1, 1);
  }
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  timer_ = new QTimer(this);
  // One auto-scroll step every 70 ms while a drag is past an edge.
  timer_->setInterval(70);
  pm_ = new QMenu(this);
  // The check marks are set each time the menu opens, not when an action fires.
  showChanges_ = pm_->addAction("Colorize &Animations", this, [this] { SetColorMode(0); });
  showTypes_ = pm_->addAction("Colorize Symbol &Types", this, [this] { SetColorMode(1); });
  showChanges_->setCheckable(true);
  showTypes_->setCheckable(true);
  pm_->addSeparator();
  pm_->addAction("View/Hide Le&gend", this, [this] { ViewLegend1Click(); });

  connect(timer_, &QTimer::timeout, this, &TtlForm::TimerTimer);
  connect(button_, &QToolButton::clicked, this, &TtlForm::SpeedButton1Click);
  connect(hScroll(), &QScrollBar::valueChanged, this, &TtlForm::hScrollChange);
  connect(vScroll(), &QScrollBar::valueChanged, this, &TtlForm::vScrollChange);
  connect(frames_, &TFrames::SelChange, this, &TtlForm::Frames1SelChange);
  connect(frames_, &TFrames::ScrollCmd, this, &TtlForm::Frames1ScrollCmd);
  connect(frames_, &TFrames::NeedScroll, this, &TtlForm::Frames1NeedScroll);
  connect(frames_, &TFrames::MakeSelVis, this, &TtlForm::Frames1MakeSelVis);
  connect(frames_, &TFrames::LayerRightClick, this, &TtlForm::LayerRightClick);
  connect(frames_, &TFrames::FrameRightClick, this, &TtlForm::FrameRightClick);
  ++PaneCount;
}

TtlForm::~TtlForm() {
  if (--PaneCount == 0 && LegendForm) delete LegendForm;
}

QString TtlForm::SelText() const { return seltxt_->text(); }

// Page sizes are whole visible columns and rows, at least one, so the last
// position shows the last frame and row even when they only partly fit.
void TtlForm::SetPages(int32_t hPage, int32_t vPage) {
  // Each page is clamped to 1..count and the maximum is count - page + 1; e.g. 100 frames with 30
  // visible give 1..71, and position 71 shows frames 71 to 100. A count of 0 leaves the range at
  // 1..1.
  const int32_t frames = frames_->FrameCount, rows = frames_->LayerCount;
  hPage_ = std::max(1, std::min(frames, hPage));
  vPage_ = std::max(1, std::min(rows, vPage));
  hScroll()->setPageStep(hPage_);
  vScroll()->setPageStep(vPage_);
  hScroll()->setRange(1, std::max(1, frames - hPage_ + 1));
  vScroll()->setRange(1, std::max(1, rows - vPage_ + 1));
}

void TtlForm::Show() {
  if (Timeline) {
    frames_->Timeline = Timeline;
    frames_->LayerCount = Timeline->LayerCount();
    frames_->FrameCount = Timeline->FrameCount;
    if (Timeline->LayerCount() > 0) {
      // Converts the grid's 1-based frames to the model's numbering; FirstFrameNo 1 gives offset
      // 0.
      FrameOffset = Timeline->FirstFrameNo - 1;
      setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      SetPages(frames_->VisibleFrameCount(), frames_->VisibleLayerCount());
    } else {
      // With no rows there is nothing to scroll, so both bars are hidden.
      setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
  }
  show();
  frames_->update();
}

void TtlForm::GridResized() {
  SetPages(frames_->VisibleFrameCount(), frames_->VisibleLayerCount());
  frames_->HintX = 0;
  // The bars' current values are pushed to the grid even when setRange did not change them.
  hScrollChange(hScroll()->value());
  vScrollChange(vScroll()->value());
}

void TtlForm::hScrollChange(int value) {
  frames_->FirstVisibleFrame = value;
  frames_->HintX = 0;
  frames_->update();
}

void TtlForm::vScrollChange(int value) {
  frames_->FirstVisibleLayer = value;
  frames_->update();
}

// Frames are shown shifted by FrameOffset and rows by their Depth; 0, or -1 for rows, reads as
// "All". E.g. x = 3, x2 = 7, offset 0 and y = y2 = -1 give "F: 3..7 " with no row part.
void TtlForm::Frames1SelChange(int32_t x, int32_t y, int32_t x2, int32_t y2) {
  QString f1 = QString::number(static_cast<int64_t>(x) + FrameOffset);
  QString f2 = QString::number(static_cast<int64_t>(x2) + FrameOffset);
  QString l1, l2;
  if (Timeline) {
    if (const ttlLayer* row = y > 0 ? Timeline->LayerAt(y) : nullptr) l1 = QString::number(row->Depth);
    if (const ttlLayer* row = y2 > 0 ? Timeline->LayerAt(y2) : nullptr) l2 = QString::number(row->Depth);
  }
  if (x == 0) f1 = "All";
  if (x2 == 0) f2 = "All";
  if (y == -1 || y == 0) l1 = "All";
  if (y2 == -1 || y2 == 0) l2 = "All";
  QString F = x == x2 ? f1 : f1 + ".." + f2;
  QString L = y == y2 ? l1 : l1 + ".." + l2;
  F = F == "All" ? QString() : "F: " + F;
  L = L == "All" ? QString() : "L: " + L;
  // With both parts "All" the caption is plain "All ".
  if (F.isEmpty() && L.isEmpty()) F = "All";
  seltxt_->setText(F + " " + L);
  // Passed on to the pane's own listeners after the caption is updated.
  emit SelChange(x, y, x2, y2);
}

void TtlForm::Frames1ScrollCmd(bool l, bool r, bool u, bool d) {
  dx = l, ix = r, dy = u, iy = d;
  // Any edge the pointer is past keeps the timer running; none stops it.
  if (dx || ix || dy || iy) {
    timer_->start();
  } else {
    timer_->stop();
  }
}

void TtlForm::TimerTimer() {
  auto step = [](QScrollBar* bar, bool back, bool forward) {
    // Each direction is checked on its own, and nothing moves past the range.
    if (back && bar->value() > bar->minimum()) bar->setValue(bar->value() - bar->singleStep());
    if (forward && bar->value() < bar->maximum()) bar->setValue(bar->value() + bar->singleStep());
  };
  step(hScroll(), dx, ix);
  step(vScroll(), dy, iy);
  // Replays a left-button move at the last pointer so the drag extends into the cells that just
  // came into view.
  frames_->Move(frames_->LastPointer, Qt::LeftButton);
}

void TtlForm::Wheel(bool down, bool ctrl) {
  QScrollBar* bar = ctrl ? hScroll() : vScroll();
  // Down scrolls forward; with Ctrl the frames scroll instead of the rows.
  bar->setValue(bar->value() + (down ? bar->singleStep() : -bar->singleStep()));
}

bool TtlForm::viewportEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::Wheel: {
      auto* w = static_cast<QWheelEvent*>(e);
      // Only the vertical wheel delta counts, and the wheel event is consumed even when that delta
      // is zero.
      if (w->angleDelta().y() != 0) Wheel(w->angleDelta().y() < 0, w->modifiers() & Qt::ControlModifier);
      return true;
    }
    case QEvent::Resize:
      GridResized();
      // Returning false lets the grid still handle its resize, focus and other events.
      return false;
    case QEvent::FocusIn:
      Frames1enter();
      return false;
    case QEvent::FocusOut:
      // Losing focus in the middle of a drag ends it as a release.
      if (frames_->DragMode) {
        frames_->Release();
      } else {
        frames_->update();
      }
      return false;
    default:
      // Everything else is the grid's own.
      return false;
  }
}

void TtlForm::Frames1enter() {
  frames_->update();
  // On focus the open legend switches to this grid's colour mode if it shows the other one.
  if (LegendForm && LegendForm->Mode != frames_->ColorMode) {
    LegendForm->Mode = frames_->ColorMode;
    LegendForm->FormShow();
  }
}

// data multiplies the single step, so a step of 2 with data 5 moves 10; PageUp and PageDown scroll
// the frames. A selects all, C opens the menu, G toggles the legend.
void TtlForm::Frames1NeedScroll(int key, int32_t data) {
  switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_Left: hScroll()->setValue(hScroll()->value() - hScroll()->singleStep() * data); break;
    case Qt::Key_PageDown:
    case Qt::Key_Right: hScroll()->setValue(hScroll()->value() + hScroll()->singleStep() * data); break;
    case Qt::Key_End: hScroll()->setValue(hScroll()->maximum()); break;
    case Qt::Key_Home: hScroll()->setValue(hScroll()->minimum()); break;
    case Qt::Key_Up: vScroll()->setValue(vScroll()->value() - vScroll()->singleStep() * data); break;
    case Qt::Key_Down: vScroll()->setValue(vScroll()->value() + vScroll()->singleStep() * data); break;
    case Qt::Key_A:
      frames_->X = frames_->Y = frames_->X2 = frames_->Y2 = 0;
      frames_->update();
      Frames1SelChange(0, 0, 0, 0);
      frames_->DragMode = 0;
      break;
    case Qt::Key_C: SpeedButton1Click(); break;
    case Qt::Key_G: ViewLegend1Click(); break;
    default: break;
  }
}

void TtlForm::ScrollToShow(int32_t frame, int32_t layer) {
  // Scrolls as little as needed: with value 10, page 20 and v = 35, 35 > 29, so the value becomes
  // 16 and frames 16 to 35 are shown.
  auto show = [](QScrollBar* bar, int32_t page, int32_t v) {
    if (v < bar->value()) {
      bar->setValue(v);
    } else if (v > bar->value() + page - 1) {
      bar->setValue(v - page + 1);
    }
  };
  // Values of 0 or -1, meaning all, leave the bar where it is.
  if (frame > 0) show(hScroll(), hPage_, frame);
  if (layer > 0) show(vScroll(), vPage_, layer);
}

void TtlForm::Frames1MakeSelVis() {
  ScrollToShow(frames_->X, frames_->Y);
  frames_->update();
}

void TtlForm::SetSelection(int32_t frame, int32_t layer, int32_t frame2, int32_t layer2, bool frameOnly, bool span) {
  if (!Timeline) return;
  TFrames& g = *frames_;
  // frameOnly selects one whole frame column; span puts the selection on one cell and sends the
  // grid a synthetic Insert key press; otherwise the two corners are set as given.
  if (frameOnly) {
    g.X = g.X2 = frame;
    g.Y = g.Y2 = -1;
    ScrollToShow(frame, 0);
  } else if (span) {
    g.X = g.X2 = frame;
    g.Y = g.Y2 = layer;
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QCoreApplication::sendEvent(&g, &insert);
    ScrollToShow(g.X, g.Y);
  } else {
    g.X = frame;
    g.X2 = frame2;
    g.Y = layer;
    g.Y2 = layer2;
    ScrollToShow(g.X, g.Y);
  }
  g.update();
  // The caption is built from the grid's selection as it stands after these steps.
  Frames1SelChange(g.X, g.Y, g.X2, g.Y2);
}

void TtlForm::SpeedButton1Click() {
  showChanges_->setChecked(frames_->ColorMode == 0);
  showTypes_->setChecked(frames_->ColorMode == 1);
  // Opens just under the corner button at the top right.
  pm_->popup(mapToGlobal(QPoint(width() - 16, 22)));
}

void TtlForm::SetColorMode(int mode) {
  frames_->ColorMode = mode;
  frames_->update();
  if (LegendForm) {
    LegendForm->Mode = mode;
    LegendForm->FormShow();
  }
}

void TtlForm::ViewLegend1Click() {
  if (LegendForm) {
    // The destructor notes the place and clears LegendForm too.
    delete LegendForm;
    LegendForm = nullptr;
    return;
  }
  LegendForm = new TdlgLegend(window());
  // Sized to its texts, and placed, before it shows: a window that shows first is moved by its
  // client area until the system tells of its frame.
  LegendForm->Mode = frames_->ColorMode;
  // Sized to its texts, and placed, before it shows: a window that shows
  // first is moved by its client area until the system tells of its frame.
  LegendForm->FormShow();
  // Where the user last put it; the first time beside the document windows,
  // not over the grid it explains, nor under the preview.
  const QSize frame = LegendForm->size().grownBy(FrameMarginsOf(LegendForm, this));
  // The spot beside the documents is worked out only when no place is remembered.
  const QRect beside = LastLegendPlace ? QRect() : BesideDocuments(frame, this, LegendForm, frame.width());
  if (LastLegendPlace) {
    LegendForm->move(*LastLegendPlace);
  } else if (!beside.isEmpty()) {
    LegendForm->move(beside.topLeft());
  } else {
    // If there is no room beside the documents, a frame-sized rectangle at the grid's top-right
    // corner is fitted into the owner's screen area and placed clear of the tool window frames.
    const QRect corner(frames_->mapToGlobal(QPoint(frames_->width(), 0)), frame);
    LegendForm->move(
        PlaceClearOf(FitInto(corner, OwnerScreenArea(this)), ToolWindowFrames(LegendForm), OwnerScreenArea(this),
                     frame.width())
            .topLeft());
  }
  KeepOnOwnerScreen(LegendForm, this);
  // The final position counts as the program's choice, so NotePlace later remembers only the
  // user's own moves.
  LegendForm->PlaceAt(LegendForm->pos());
  LegendForm->show();
}

}  // namespace quintra
