#include "ui/document/script_view.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>
#include <algorithm>

namespace quintra {

namespace {

// Windows-1252 at 0x80 to 0x9F; the other bytes are their own code points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QColor ColorOf(int32_t bgr) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

}  // namespace

QString DecodeFileText(const std::string& bytes, int swfVersion) {
  if (swfVersion >= 6) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (unsigned char c : bytes) out.append(QChar(c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : char16_t(c)));
  return out;
}

ScriptView::ScriptView(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setFrameStyle(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Nobody edits the pane; an undo stack would keep every colour run.
  document()->setUndoRedoEnabled(false);
}

int32_t ScriptView::LengthOf(const std::string& text) const {
  return static_cast<int32_t>(DecodeFileText(text, version_).size());
}

void ScriptView::AddLine(const std::string& line) {
  QString text = DecodeFileText(line, version_);
  length_ += static_cast<int32_t>(text.size()) + 1;
  ++lines_;
  pending_ += text;
  pending_ += QChar('\n');
  if (updates_ == 0) FlushPending();
}

void ScriptView::FlushPending() {
  if (pending_.isEmpty() && runs_.empty()) return;
  QTextCursor c(document());
  c.beginEditBlock();
  if (!pending_.isEmpty()) {
    c.movePosition(QTextCursor::End);
    c.insertText(pending_, QTextCharFormat());
    pending_.clear();
  }
  const int end = document()->characterCount() - 1;
  for (const ColorRun& run : runs_) {
    if (run.Start < 0 || run.Length <= 0 || run.Start >= end) continue;
    c.setPosition(run.Start);
    c.setPosition(static_cast<int>(std::min<int64_t>(int64_t{run.Start} + run.Length, end)),
                  QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setForeground(ColorOf(run.Color));
    c.mergeCharFormat(f);
  }
  runs_.clear();
  c.endEditBlock();
}

void ScriptView::BeginUpdate() {
  if (updates_++ == 0) setUpdatesEnabled(false);
}

void ScriptView::EndUpdate() {
  if (updates_ == 0) return;
  if (--updates_ == 0) {
    FlushPending();
    setUpdatesEnabled(true);
  }
}

void ScriptView::SetColor(int32_t start, int32_t length, int32_t color) {
  runs_.push_back({start, length, color});
  if (updates_ == 0) FlushPending();
}

void ScriptView::SetCaret(int32_t pos, int32_t color) {
  FlushPending();
  QTextCursor c(document());
  c.setPosition(std::clamp(pos, 0, document()->characterCount() - 1));
  QTextCharFormat f;
  f.setForeground(ColorOf(color));
  c.setCharFormat(f);
  setTextCursor(c);
}

void ScriptView::ClearLines() {
  pending_.clear();
  runs_.clear();
  clear();
  length_ = 0;
  lines_ = 0;
}

void ScriptView::ToTop() {
  FlushPending();
  QTextCursor c(document());
  c.movePosition(QTextCursor::Start);
  setTextCursor(c);
  verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void ScriptView::wheelEvent(QWheelEvent* e) {
  const int steps = e->angleDelta().y() / 120;
  for (int i = 0; i < std::abs(steps); ++i)
    verticalScrollBar()->triggerAction(steps < 0 ? QAbstractSlider::SliderSingleStepAdd
                                                 : QAbstractSlider::SliderSingleStepSub);
  e->accept();
}

QFont ScriptView::FontOf(const std::string& name, int height, int styleBits) {
  QFont f(QString::fromStdString(name));
  if (height < 0)
    f.setPixelSize(-height);
  else if (height > 0)
    f.setPixelSize(height);
  f.setBold(styleBits & 1);
  f.setItalic(styleBits & 2);
  f.setUnderline(styleBits & 4);
  f.setStrikeOut(styleBits & 8);
  return f;
}

int ScriptView::StyleBitsOf(const QFont& f) {
  return (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0);
}

int ScriptView::HeightOf(const QFont& f) {
  if (f.pixelSize() > 0) return -f.pixelSize();
  return -static_cast<int>(f.pointSizeF() * 96 / 72 + 0.5);
}

}  // namespace quintra
