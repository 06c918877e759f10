#include "ui/document/script_view.h"

#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <memory>
#include <queue>
#include <utility>

#include "ui/views/model_text.h"

namespace quintra {

namespace {

QColor ColorOf(int32_t bgr) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QTextCharFormat ForegroundOf(int32_t bgr) {
  QTextCharFormat f;
  f.setForeground(ColorOf(bgr));
  return f;
}

// A copy of coloured text, made when a paste first asks for it: the copy
// itself then takes no longer than reading the selected text.
class LaterCopy : public QMimeData {
 public:
  LaterCopy(QStringList flavours, std::function<QMimeData*()> make)
      : flavours_(std::move(flavours)), make_(std::move(make)) {}

  QStringList formats() const override { return flavours_; }
  bool hasFormat(const QString& mimeType) const override { return flavours_.contains(mimeType); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType) const override {
    if (!flavours_.contains(mimeType)) return {};
    if (!made_) made_.reset(make_());
    return made_->data(mimeType);
  }

 private:
  QStringList flavours_;
  std::function<QMimeData*()> make_;
  mutable std::unique_ptr<QMimeData> made_;
};

}  // namespace

ScriptView::ScriptView(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setFrameStyle(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Nobody edits the pane; an undo stack would keep every colour run.
  document()->setUndoRedoEnabled(false);
}

int32_t ScriptView::LengthOf(std::string_view text) const {
  return static_cast<int32_t>(ModelText(text, version_).size());
}

void ScriptView::AddLine(const std::string& line) {
  QString text = ModelText(line, version_);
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
  c.endEditBlock();
  const int end = document()->characterCount() - 1;
  for (const ColorRun& run : runs_) {
    if (run.Start < 0 || run.Length <= 0 || run.Start >= end) continue;
    const auto to = static_cast<int32_t>(std::min<int64_t>(int64_t{run.Start} + run.Length, end));
    if (!shown_.empty() && run.Start < shown_.back().Start) sorted_ = false;
    shown_.push_back({run.Start, to, run.Color, static_cast<int32_t>(shown_.size())});
    if (sorted_) ends_.push_back(ends_.empty() ? to : std::max(ends_.back(), to));
  }
  runs_.clear();
  coloured_.clear();
  viewport()->update();
}

std::vector<ScriptView::ShownRun> ScriptView::RunsMeeting(int32_t from, int32_t to) const {
  if (!sorted_) {
    std::stable_sort(shown_.begin(), shown_.end(),
                     [](const ShownRun& a, const ShownRun& b) { return a.Start < b.Start; });
    ends_.clear();
    for (const ShownRun& run : shown_) ends_.push_back(ends_.empty() ? run.End : std::max(ends_.back(), run.End));
    sorted_ = true;
  }
  std::vector<ShownRun> meeting;
  auto i = std::lower_bound(shown_.begin(), shown_.end(), to,
                            [](const ShownRun& run, int32_t at) { return run.Start < at; }) -
           shown_.begin();
  while (--i >= 0 && ends_[i] > from)
    if (shown_[i].End > from) meeting.push_back(shown_[i]);
  std::sort(meeting.begin(), meeting.end(), [](const ShownRun& a, const ShownRun& b) { return a.Order < b.Order; });
  return meeting;
}

void ScriptView::ColourVisibleBlocks() {
  if (shown_.empty()) return;
  QTextBlock block = firstVisibleBlock();
  QPointF offset = contentOffset();
  const qreal bottom = viewport()->rect().bottom();
  while (block.isValid() && offset.y() <= bottom) {
    if (coloured_.insert(block.blockNumber()).second) {
      const int32_t from = block.position(), to = from + block.length() - 1;
      QList<QTextLayout::FormatRange> formats;
      for (const ShownRun& run : RunsMeeting(from, to)) {
        const int32_t start = std::max(run.Start, from), end = std::min(run.End, to);
        if (start < end) formats.append({start - from, end - start, ForegroundOf(run.Color)});
      }
      if (!formats.isEmpty() || !block.layout()->formats().isEmpty()) {
        block.layout()->setFormats(formats);
        // The layout is made again at once; the colours change no line's
        // height, so nobody needs telling.
        const QSignalBlocker quiet(document()->documentLayout());
        document()->markContentsDirty(from, block.length());
      }
    }
    offset.ry() += blockBoundingRect(block).height();
    block = block.next();
  }
}

void ScriptView::paintEvent(QPaintEvent* e) {
  ColourVisibleBlocks();
  QPlainTextEdit::paintEvent(e);
}

QMimeData* ScriptView::createMimeDataFromSelection() const {
  const QTextCursor selected = textCursor();
  if (!selected.hasSelection() || shown_.empty()) return QPlainTextEdit::createMimeDataFromSelection();
  QString text = selected.selectedText().replace(QChar::ParagraphSeparator, QChar('\n'));
  const int32_t from = selected.selectionStart(), to = selected.selectionEnd();
  std::vector<ShownRun> runs = RunsMeeting(from, to);
  for (ShownRun& run : runs) {
    run.Start = std::max(run.Start, from) - from;
    run.End = std::min(run.End, to) - from;
  }
  // The edit's own copy offers the same flavours whatever the text.
  static const QStringList flavours = [] {
    ScriptView one;
    one.setPlainText("x");
    one.selectAll();
    const std::unique_ptr<QMimeData> data(one.QPlainTextEdit::createMimeDataFromSelection());
    return data->formats();
  }();
  return new LaterCopy(flavours, [text = std::move(text), runs = std::move(runs), font = font()]() mutable {
    return CopyOf(text, std::move(runs), font);
  });
}

QMimeData* ScriptView::CopyOf(const QString& text, std::vector<ShownRun> runs, const QFont& font) {
  // The text again, in a pane of its own whose text takes the colours as its
  // formats, copied the edit's own way. It is written piece by piece, each
  // piece in the colour of the latest run over it: merging each run into
  // text already written takes twice as long.
  std::vector<int32_t> cuts;
  for (const ShownRun& run : runs) {
    cuts.push_back(run.Start);
    cuts.push_back(run.End);
  }
  std::sort(runs.begin(), runs.end(), [](const ShownRun& a, const ShownRun& b) { return a.Start < b.Start; });
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  ScriptView copy;
  copy.setFont(font);
  QTextCursor c(copy.document());
  c.beginEditBlock();
  int32_t written = 0, colour = -1;  // -1: no colour
  const auto write = [&](int32_t until) {
    if (until > written)
      c.insertText(text.mid(written, until - written), colour < 0 ? QTextCharFormat() : ForegroundOf(colour));
    written = until;
  };
  // The runs over the current piece, the latest on top; runs that ended
  // leave when they come to the top.
  std::priority_queue<std::pair<int32_t, size_t>> over;
  size_t next = 0;
  for (const int32_t cut : cuts) {
    for (; next < runs.size() && runs[next].Start <= cut; ++next) over.push({runs[next].Order, next});
    while (!over.empty() && runs[over.top().second].End <= cut) over.pop();
    const int32_t now = over.empty() ? -1 : runs[over.top().second].Color;
    if (now != colour) {
      write(cut);
      colour = now;
    }
  }
  write(static_cast<int32_t>(text.size()));
  c.endEditBlock();
  copy.selectAll();
  return copy.QPlainTextEdit::createMimeDataFromSelection();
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

std::u16string ScriptView::Chars(int32_t start, int32_t length) const {
  // The document holds the lines shown so far; the rest waits in pending_.
  const int32_t shown = document()->characterCount() - 1;
  const int32_t from = std::clamp(start, 0, length_);
  const int32_t to = static_cast<int32_t>(std::clamp<int64_t>(int64_t{start} + length, from, length_));
  QString out;
  if (from < shown) {
    QTextCursor c(document());
    c.setPosition(from);
    c.setPosition(std::min(to, shown), QTextCursor::KeepAnchor);
    // Line breaks read as U+2029, one character each as in the text.
    out = c.selectedText();
  }
  if (to > shown) {
    const int32_t first = std::max(from, shown);
    out += pending_.mid(first - shown, to - first);
  }
  return out.toStdU16String();
}

void ScriptView::ClearLines() {
  pending_.clear();
  runs_.clear();
  shown_.clear();
  ends_.clear();
  sorted_ = true;
  coloured_.clear();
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
