/*
 * Shows a block of bytes in a fixed-width modal dialog whose paint box is redrawn in full from a
 * back buffer on each paint. HexViewModel holds the data, the scroll position and the hover. Each
 * input (keys, wheel, scroll bar, pointer, resize) first changes the model. SyncScrollBar then
 * copies the model's range and position to the bar, RefreshHover re-reads the byte under the last
 * pointer position, and an update repaints. SetData must run before the dialog is shown and
 * FreeData after it closes, because the bytes stay the caller's.
 */
#include "ui/views/hex_view.h"

#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "platform/file_dialogs.h"
#include "platform/modal.h"
#include "platform/screen_place.h"
#include "runtime/errors.h"

namespace quintra {

using namespace hexlayout;

namespace {

// The low byte is red and the third byte is blue: 0x0000FF gives pure red and 0xFF0000 pure blue.
QColor ColorOf(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// The movie's single-byte text is Windows-1252; 0x80..0x9F differ from Latin-1.
QChar CharOfByte(uint8_t b) {
  // The table is indexed by b - 0x80, so byte 0x85 reads entry 5; bytes outside 0x80..0x9F never
  // read it.
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  // Every other byte maps to the code point with the same value.
  return b >= 0x80 && b < 0xA0 ? QChar(kHigh[b - 0x80]) : QChar(static_cast<char16_t>(b));
}

// One character per byte, so the result has exactly as many characters as the input has bytes.
QString DecodeBytes(const std::string& text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (char c : text) out += CharOfByte(static_cast<uint8_t>(c));
  return out;
}

// "Courier New" where it is installed, else the system's fixed-pitch font:
// the columns need every character equally wide.
QFont CourierFont() {
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  // QFontInfo reports the family that was actually matched; when that is not Courier New, a
  // fixed-pitch family is asked for instead of keeping the substitute.
  if (QFontInfo(font).family() == "Courier New") return font;
  font = QFont("Monospace");
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

// A row is 15 pixels high: the font's whole cell (ascent and descent), not
// its em, gets that height, so that a character fits the 8-pixel column.
QFont HexFont() {
  QFont font = CourierFont();
  int size = kRowHeight;
  // Starts at the row height in pixels and steps down one pixel at a time. For example, if the row
  // is 15 high and size 15 gives a cell 17 high, 14 is tried next, and so on until the cell fits
  // or the size reaches 6, where the loop stops even if the cell is still too tall.
  font.setPixelSize(size);
  while (size > 6 && QFontMetrics(font).height() > kRowHeight) font.setPixelSize(--size);
  return font;
}

}  // namespace

class TwHexView::PaintBoxWidget : public QWidget {
 public:
  explicit PaintBoxWidget(TwHexView* view) : QWidget(view), view_(view) {
    // Tracking delivers mouseMoveEvent without a button held, which the hover needs.
    setMouseTracking(true);
    // The image covers every pixel, so Qt need not erase the background before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, view_->Render());
    const HexViewModel& m = view_->model_;
    // A negative hover row means the pointer is over no byte, so only the image is drawn.
    if (m.HoverRow() < 0) return;
    // The frames invert what lies under them, so they show on every stripe.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(ColorOf(kFrameColor));
    p.setBrush(Qt::NoBrush);
    // The hovered byte gets one frame in the hex column and one in the character column. With a
    // one-pixel pen, drawRect covers one pixel more than its width and height, so subtracting 1
    // keeps the outline on Left..Right-1 and Top..Bottom-1.
    for (const HexRect& r : {HexViewModel::HexFrame(m.HoverRow(), m.HoverColumn()),
                             HexViewModel::CharFrame(m.HoverRow(), m.HoverColumn())})
      p.drawRect(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // Positions are in paint-box coordinates, the same space the model's frames and rows use.
    view_->PointerAt(e->position().toPoint().x(), e->position().toPoint().y());
  }
  // A new paint-box height changes how many rows fit, so the model's page and the scroll bar must
  // follow.
  void resizeEvent(QResizeEvent*) override { view_->PaintBoxResized(); }

 private:
  TwHexView* view_;
};

TwHexView::TwHexView(QWidget* parent) : QDialog(parent) {
  // With minimum and maximum width both kWidth, maximizing or resizing can only change the height.
  setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setMinimumWidth(kWidth);
  setMaximumWidth(kWidth);
  setMinimumHeight(kMinHeight);
  resize(kWidth, 300);

  auto* menuBar = new QMenuBar(this);
  QMenu* actions = menuBar->addMenu("&Actions");
  saveAs_ = actions->addAction("&Save as File");
  saveAs_->setShortcut(QKeySequence("Ctrl+S"));
  actions->addSeparator();
  close_ = actions->addAction("&Close");
  QMenu* options = menuBar->addMenu("&Options");
  opt1_ = options->addAction("&View Decimal Values in Statusbar");
  opt1_->setShortcut(QKeySequence("Ctrl+D"));
  opt1_->setCheckable(true);
  opt1_->setChecked(false);
  connect(saveAs_, &QAction::triggered, this, [this] { SaveAsFile(); });
  connect(close_, &QAction::triggered, this, &QDialog::reject);
  // The checked state changes the format of the status text, so the hover is replayed at once
  // instead of waiting for the pointer to move.
  connect(opt1_, &QAction::toggled, this, [this] { RefreshHover(); });

  pb_ = new PaintBoxWidget(this);
  sbar_ = new QScrollBar(Qt::Vertical, this);
  // Without focus the scroll bar cannot swallow the arrow and page keys, which then reach
  // keyPressEvent.
  sbar_->setFocusPolicy(Qt::NoFocus);
  connect(sbar_, &QScrollBar::valueChanged, this, [this](int v) { ScrollBarMoved(v); });

  auto* statusBar = new QStatusBar(this);
  statusBar->setSizeGripEnabled(false);
  stat_ = new QLabel(statusBar);
  // The status text uses the same fixed-pitch family as the columns.
  stat_->setFont(CourierFont());
  statusBar->addWidget(stat_, 1);

  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(0);
  middle->addWidget(pb_, 1);
  middle->addWidget(sbar_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menuBar);
  // A menu closed by Esc leaves the bar holding the keys, where the next Esc
  // would only leave the bar: with no menu open, Esc closes the window.
  menuBar->installEventFilter(this);
  layout->addLayout(middle, 1);
  layout->addWidget(statusBar);
}

TwHexView::~TwHexView() = default;

void TwHexView::SetData(const uint8_t* data, int32_t size, const std::string& caption, bool withClasses) {
  model_.SetData(data, size, withClasses);
  setWindowTitle(QString::fromStdString(caption));
  // The height must reach the model before SyncScrollBar, because the page size and the last page
  // position depend on how many rows fit.
  model_.SetHeight(pb_->height());
  SyncScrollBar();
  // At least 1 x 1 because a QImage with a zero side is null, and the paint box may not be laid
  // out yet.
  back_ = QImage(std::max(pb_->width(), 1), std::max(pb_->height(), 1), QImage::Format_RGB32);
  if (back_.isNull()) CriticalError("Timeline: Cannot create bitmap");
  // The old text is dropped; the status for the new data comes with the next pointer move.
  stat_->clear();
  pb_->update();
}

void TwHexView::FreeData() {
  // Lets go of the caller's bytes and frees the buffer, after which the caller may free the data.
  model_.FreeData();
  back_ = QImage();
}

const QImage& TwHexView::Render() {
  const QSize size(std::max(pb_->width(), 1), std::max(pb_->height(), 1));
  // Reallocated only when the paint-box size changed; otherwise the same buffer is redrawn.
  if (back_.size() != size) back_ = QImage(size, QImage::Format_RGB32);
  back_.fill(ColorOf(kEvenRowColor));
  QPainter p(&back_);
  // Row r starts at r * kRowHeight: rows 0, 2, 4 ... get the even colour and rows 1, 3, 5 ... the
  // odd one, down to the bottom of the box even past the last data row.
  for (int y = 0, r = 0; y < size.height(); y += kRowHeight, ++r)
    p.fillRect(0, y, size.width(), kRowHeight, ColorOf(r % 2 ? kOddRowColor : kEvenRowColor));
  p.setPen(ColorOf(kRuleColor));
  p.drawLine(kLeftRule, 0, kLeftRule, size.height());
  p.drawLine(kRightRule, 0, kRightRule, size.height());

  p.setFont(HexFont());
  // TextDontClip lets a glyph that overshoots its cell draw whole instead of being cut at the cell
  // edge.
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
  // Each row carries its own Y, so no scroll arithmetic is done here.
  for (const HexRow& row : model_.Rows()) {
    p.setPen(ColorOf(kOffsetColor));
    p.drawText(QRect(kOffsetX, row.Y, kLeftRule - kOffsetX, kRowHeight), flags, QString::fromStdString(row.Offset));
    for (const HexCell& cell : row.Cells) {
      p.setPen(ColorOf(cell.Color));
      p.drawText(QRect(cell.HexX, row.Y, kHexStep, kRowHeight), flags, QString::fromStdString(cell.Hex));
      p.drawText(QRect(cell.CharX, row.Y, kCharStep, kRowHeight), flags,
                 QString(CharOfByte(static_cast<uint8_t>(cell.Char))));
    }
  }
  return back_;
}

void TwHexView::SyncScrollBar() {
  // syncing_ stops the valueChanged that setRange and setValue emit from running ScrollBarMoved,
  // which would move the model again.
  syncing_ = true;
  // Qt's range ends at the last position that still shows a whole page.
  sbar_->setRange(model_.ScrollMin(), model_.LastPagePos());
  // At least 1, because an empty box has a page of 0 rows and a zero page step would make track
  // clicks do nothing.
  sbar_->setPageStep(std::max(model_.PageSize(), 1));
  sbar_->setSingleStep(1);
  sbar_->setValue(model_.ScrollPos());
  syncing_ = false;
}

void TwHexView::ScrollBarMoved(int value) {
  // Ignores values written by SyncScrollBar itself.
  if (syncing_) return;
  model_.ScrollTo(value);
  // The model may clamp the value, and writing it back keeps the bar on the position really shown.
  SyncScrollBar();
  // The bytes under the unmoved pointer have changed, so the hover is read again.
  RefreshHover();
  pb_->update();
}

void TwHexView::PaintBoxResized() {
  model_.SetHeight(pb_->height());
  SyncScrollBar();
  pb_->update();
}

void TwHexView::PointerAt(int x, int y) {
  // Kept so that RefreshHover can replay this position after a scroll, a key or an option change.
  lastX_ = x;
  lastY_ = y;
  // Repaints only when HoverAt reports a change of hovered byte; the status text is rewritten on
  // every call.
  if (model_.HoverAt(x, y)) pb_->update();
  stat_->setText(DecodeBytes(model_.StatusText(opt1_->isChecked())));
}

void TwHexView::RefreshHover() {
  // The hover is forgotten first, so the replayed position counts as new and the frames repaint
  // even though the pointer did not move.
  model_.ForgetHover();
  PointerAt(lastX_, lastY_);
}

void TwHexView::keyPressEvent(QKeyEvent* e) {
  using Key = HexViewModel::Key;
  Key key;
  switch (e->key()) {
    case Qt::Key_PageUp: key = Key::PageUp; break;
    case Qt::Key_PageDown: key = Key::PageDown; break;
    case Qt::Key_Up: key = Key::Up; break;
    case Qt::Key_Down: key = Key::Down; break;
    case Qt::Key_Home: key = Key::Home; break;
    case Qt::Key_End: key = Key::End; break;
    // Other keys, Esc included, go to QDialog, which rejects the dialog on Esc.
    default: QDialog::keyPressEvent(e); return;
  }
  model_.KeyDown(key);
  SyncScrollBar();
  RefreshHover();
  pb_->update();
}

bool TwHexView::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
      qobject_cast<QMenuBar*>(watched)) {
    // The bar's active item is cleared before closing, so the bar stops holding the keyboard.
    static_cast<QMenuBar*>(watched)->setActiveAction(nullptr);
    reject();
    // Consumed, so the bar never handles this Esc itself.
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

void TwHexView::wheelEvent(QWheelEvent* e) {
  const int dy = e->angleDelta().y();
  if (dy == 0) return;
  // One row per wheel event whatever its size: a positive delta (away from the user) scrolls up
  // and a negative one scrolls down; a zero vertical delta does nothing.
  model_.KeyDown(dy > 0 ? HexViewModel::Key::Up : HexViewModel::Key::Down);
  SyncScrollBar();
  RefreshHover();
  pb_->update();
}

void TwHexView::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  PaintBoxResized();
}

void TwHexView::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Centred on its owner each time it is shown; with no parent it keeps the system's placement.
  if (QWidget* owner = parentWidget()) CentreOnOwner(this, owner);
}

void TwHexView::SaveAsFile() {
  FileDialog dialog;
  dialog.Filter = "All Files|*.*";
  dialog.Save = true;
  // A cancelled dialog writes nothing.
  if (!dialog.Execute(this)) return;
  // Writes the model's whole data, not only the rows in view.
  SaveHexBytes(dialog.FileName, model_.Data(), model_.Size());
}

void ShowHexView(QWidget* parent, const uint8_t* data, int32_t size, int32_t headerSize) {
  // Null or empty data shows nothing, so SetData never gets a size of 0.
  if (!data || size <= 0) return;
  TwHexView view(parent);
  view.SetData(data, size, "QTR Internal Hex Viewer", true);
  auto& classes = view.ByteClasses();
  // Runs after SetData has sized the classes and is bounded by their count, so a headerSize larger
  // than the data marks every byte and a negative one marks none.
  for (int32_t i = 0; i < headerSize && i < static_cast<int32_t>(classes.size()); ++i)
    classes[static_cast<size_t>(i)] = kHeaderClass;
  // Blocks until the dialog closes; `data` must stay valid all that time.
  ExecModal(view);
  // Released while the caller's bytes still exist.
  view.FreeData();
}

void ShowTagHexView(QWidget* parent, Tag* tag) {
  int32_t headerSize = 0;
  // TagRecordBytes also fills headerSize; the vector lives through the whole modal call, so the
  // view's pointer into it stays valid.
  const std::vector<uint8_t> bytes = TagRecordBytes(tag, headerSize);
  if (bytes.empty()) return;
  ShowHexView(parent, bytes.data(), static_cast<int32_t>(bytes.size()), headerSize);
}

}  // namespace quintra
