/*
 * A read-only text pane that holds a whole script as one QString; starts_ marks where each line
 * begins, ending with an empty line after the last break. Lines are laid out on demand into cached
 * QTextLayouts. Their row counts feed a Fenwick tree (rowTree_) that maps between lines and the
 * vertical scroll bar, which counts wrapped rows. Colour runs wait in runs_ and move to shown_ on
 * FlushRuns; RunsMeeting finds those over a range for drawing and copying. AddLine and SetColor
 * may be batched between BeginUpdate and EndUpdate, which holds scroll bar and display work until
 * the end.
 */
#include "ui/document/script_view.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QWheelEvent>
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <queue>
#include <utility>

#include "ui/views/model_text.h"

namespace quintra {

namespace {

// The margin a text document leaves around its text.
constexpr qreal kMargin = 4;
// Laid-out lines kept for drawing again; more are laid out anew.
constexpr size_t kKeptLayouts = 4096;

// Red is in the low byte: 0x0000FF is pure red, 0xFF0000 pure blue.
QColor ColorOf(int32_t bgr) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QTextCharFormat ForegroundOf(int32_t bgr) {
  QTextCharFormat f;
  f.setForeground(ColorOf(bgr));
  return f;
}

// Characters a text document takes as the end of a line.
bool BreaksLine(QChar c) {
  return c == QChar('\n') || c == QChar('\r') || c == QChar::ParagraphSeparator;
}

// Whether the model's bytes of a line may give a character BreaksLine takes:
// CR and LF are themselves in either encoding; the paragraph separator only
// comes from UTF-8, which version 6 on reads, as E2 80 A9 (a byte that is no
// whole sequence reads as one Windows-1252 character, none of them a break).
bool MayBreakLine(std::string_view bytes, int swfVersion) {
  const auto has = [&bytes](char c) { return std::memchr(bytes.data(), c, bytes.size()) != nullptr; };
  return has('\n') || has('\r') || (swfVersion >= 6 && has('\xE2'));
}

// A plain-text edit whose copy of a selection the pane's copy is made by.
class CopyEdit : public QPlainTextEdit {
 public:
  // No undo history is built while CopyOf fills it.
  CopyEdit() { document()->setUndoRedoEnabled(false); }
  using QPlainTextEdit::createMimeDataFromSelection;
};

// A copy of coloured text, made when a paste first asks for it: the copy
// itself then takes no longer than reading the selected text.
class LaterCopy : public QMimeData {
 public:
  // flavours are the formats announced at once; make builds the real data on the first request.
  LaterCopy(QStringList flavours, std::function<QMimeData*()> make)
      : flavours_(std::move(flavours)), make_(std::move(make)) {}

  QStringList formats() const override { return flavours_; }
  bool hasFormat(const QString& mimeType) const override { return flavours_.contains(mimeType); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType) const override {
    if (!flavours_.contains(mimeType)) return {};
    // Built once; every later format is served from the same data.
    if (!made_) made_.reset(make_());
    return made_->data(mimeType);
  }

 private:
  QStringList flavours_;
  std::function<QMimeData*()> make_;
  mutable std::unique_ptr<QMimeData> made_;
};

}  // namespace

// Both scroll bars are always shown, so the viewport's size does not depend on the content.
ScriptView::ScriptView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameStyle(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_KeyCompression);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  // A page step of the scroll bar brings the first row not shown whole to
  // the top, or takes the view's height back.
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
    if (action == QAbstractSlider::SliderPageStepAdd || action == QAbstractSlider::SliderPageStepSub)
      PageScroll(action == QAbstractSlider::SliderPageStepAdd);
  });
  AdjustScrollBars();
}

ScriptView::~ScriptView() = default;

int32_t ScriptView::LengthOf(std::string_view text) const {
  return static_cast<int32_t>(ModelTextLength(text, version_));
}

void ScriptView::AddLine(const std::string& line) {
  // The line that was the empty one after the last break gets text.
  if (!layouts_.empty()) layouts_.erase(Rows() - 1);
  // The layout of the old empty last line is dropped first because that line now gets text; from
  // is where the new text starts, in characters of text_.
  const auto from = static_cast<int32_t>(text_.size());
  AppendModelText(text_, line, version_);
  // A break inside the line starts a line of its own, as it would in a
  // text document. Only a line with a CR or LF byte, or one whose bytes
  // may spell a paragraph separator, is looked through character by
  // character: a long script's lines hold none.
  if (MayBreakLine(line, version_)) {
    const auto end = static_cast<int32_t>(text_.size());
    for (int32_t i = from; i < end; ++i)
      if (BreaksLine(std::as_const(text_)[i])) {
        // Each break found becomes '\n', and a new line starts at the next character.
        text_[i] = QChar('\n');
        starts_.push_back(i + 1);
      }
  }
  // Each added line ends with a break, leaving a new empty last line; added_ counts AddLine calls,
  // not the extra lines split off.
  text_ += QChar('\n');
  starts_.push_back(static_cast<int32_t>(text_.size()));
  ++added_;
  // New lines hold a row count of 0 until they are laid out, and the tree is rebuilt on its next
  // use.
  rowsOf_.resize(starts_.size(), 0);
  rowTreeStale_ = true;
  // A caret at the end stays there, as text comes in before it.
  if (caret_ == from) caret_ = TextLength();
  if (anchor_ == from) anchor_ = TextLength();
  // While updates are held off, shownLength_, the scroll bars and the drawing wait for EndUpdate.
  if (updates_ == 0) {
    shownLength_ = TextLength();
    AdjustScrollBars();
    RepaintSoon();
  }
}

void ScriptView::FlushRuns() {
  // Text up to here now counts as shown, which decides how Chars gives its breaks.
  shownLength_ = TextLength();
  if (runs_.empty()) return;
  const int32_t end = TextLength();
  for (const ColorRun& run : runs_) {
    // Empty runs, runs with a negative start and runs starting past the text are dropped; a run
    // reaching past the end is cut there.
    if (run.Start < 0 || run.Length <= 0 || run.Start >= end) continue;
    const auto to = static_cast<int32_t>(std::min<int64_t>(int64_t{run.Start} + run.Length, end));
    // shown_ stays sorted by Start only while runs come in order; one out of order leaves the
    // sorting to RunsMeeting.
    if (!shown_.empty() && run.Start < shown_.back().Start) sorted_ = false;
    // Order records arrival, so after sorting a later run can still be put over an earlier one.
    shown_.push_back({run.Start, to, run.Color, static_cast<int32_t>(shown_.size())});
    // ends_[i] is the largest End among shown_[0..i], kept only while sorted.
    if (sorted_) ends_.push_back(ends_.empty() ? to : std::max(ends_.back(), to));
  }
  runs_.clear();
  // Cached layouts carry the old formats, so they are rebuilt.
  ForgetLayouts();
  RepaintSoon();
}

// Returns the runs overlapping [from, to), in the order they were set.
std::vector<ScriptView::ShownRun> ScriptView::RunsMeeting(int32_t from, int32_t to) const {
  // Sorting happens here, on the first query after an out-of-order run; it is stable, so runs with
  // equal starts keep their arrival order.
  if (!sorted_) {
    std::stable_sort(shown_.begin(), shown_.end(),
                     [](const ShownRun& a, const ShownRun& b) { return a.Start < b.Start; });
    ends_.clear();
    for (const ShownRun& run : shown_) ends_.push_back(ends_.empty() ? run.End : std::max(ends_.back(), run.End));
    sorted_ = true;
  }
  std::vector<ShownRun> meeting;
  // i is the count of runs starting before to. Walking back, the prefix maximum in ends_ ends the
  // walk where no earlier run reaches past from. Example: runs [0,10), [5,8) and [20,30) with a
  // query of [6,9) give i = 2, then take [5,8) and [0,10).
  auto i = std::lower_bound(shown_.begin(), shown_.end(), to,
                            [](const ShownRun& run, int32_t at) { return run.Start < at; }) -
           shown_.begin();
  while (--i >= 0 && ends_[i] > from)
    if (shown_[i].End > from) meeting.push_back(shown_[i]);
  // Back to arrival order, so later runs come after the runs they cover.
  std::sort(meeting.begin(), meeting.end(), [](const ShownRun& a, const ShownRun& b) { return a.Order < b.Order; });
  return meeting;
}

QList<QTextLayout::FormatRange> ScriptView::ColoursOfLine(int32_t line) const {
  QList<QTextLayout::FormatRange> formats;
  // The empty last line and a pane without runs have no colours.
  if (line < 0 || line >= Rows() - 1 || shown_.empty()) return formats;
  const int32_t from = LineStart(line), to = from + LineLength(line);
  for (const ShownRun& run : RunsMeeting(from, to)) {
    // Each run is cut to the line and given as an offset from the line's start.
    const int32_t start = std::max(run.Start, from), end = std::min(run.End, to);
    if (start < end) formats.append({start - from, end - start, ForegroundOf(run.Color)});
  }
  return formats;
}

// ---- layout ----

QTextLayout& ScriptView::LayoutOf(int32_t line) const {
  // Cached layouts are returned as they are; TrimLayouts empties the cache once it reaches
  // kKeptLayouts.
  auto found = layouts_.find(line);
  if (found != layouts_.end()) return *found->second;
  const bool last = line >= Rows() - 1;
  // The last line is the empty one after the final break.
  auto layout = std::make_unique<QTextLayout>(last ? QString() : text_.mid(LineStart(line), LineLength(line)), font());
  QTextOption option;
  option.setTabStopDistance(80);
  // Any mode but NoWrap wraps, at word boundaries where it can and anywhere otherwise.
  option.setWrapMode(wrap_ == QPlainTextEdit::NoWrap ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);
  layout->setFormats(ColoursOfLine(line));
  qreal width = viewport()->width();
  // Before the viewport has a width, the line width is effectively unlimited.
  if (width <= 0) width = qreal(INT_MAX);
  width -= 2 * kMargin;
  qreal height = 0, widest = 0;
  layout->beginLayout();
  for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
    row.setLeadingIncluded(true);
    row.setLineWidth(width);
    // Rows stack from 0 within the line; kMargin insets them from the left only.
    row.setPosition(QPointF(kMargin, height));
    height += row.height();
    // A negative leading pulls the next row up by that amount, rounded toward zero.
    if (row.leading() < 0) height += std::ceil(row.leading());
    widest = std::max(widest, row.naturalTextWidth() + 2 * kMargin);
  }
  layout->endLayout();
  // Each new layout records its row count, which may change the scroll bars.
  NoteRows(line, layout->lineCount());
  // widest_ only grows here; Relayout and ClearLines reset it to the viewport width.
  if (widest > widest_) {
    widest_ = widest;
    sizeChanged_ = true;
  }
  return *layouts_.emplace(line, std::move(layout)).first->second;
}

qreal ScriptView::HeightOf(int32_t line) const {
  const qreal height = LayoutOf(line).boundingRect().bottom();
  // The last line takes the margin below the text.
  return line == Rows() - 1 ? height + kMargin : height;
}

void ScriptView::Relayout() {
  ForgetLayouts();
  // All row counts are forgotten and the tree is rebuilt, since wrapping at a new width changes
  // them.
  std::fill(rowsOf_.begin(), rowsOf_.end(), 0);
  rowTreeStale_ = true;
  widest_ = viewport()->width();
}

void ScriptView::NoteRows(int32_t line, int rows) const {
  // The count is stored in 16 bits, and a line always takes at least one row.
  rows = std::clamp(rows, 1, 0xFFFF);
  const int32_t before = RowsOf(line);
  rowsOf_[line] = static_cast<uint16_t>(rows);
  if (rows == before) return;
  sizeChanged_ = true;
  // A stale tree is rebuilt whole on its next use, so there is nothing to update.
  if (rowTreeStale_) return;
  // Fenwick update: rowTree_ is 1-based, and i & (~i + 1) is the lowest set bit of i, so each step
  // goes to the next node whose range covers the line.
  for (size_t i = static_cast<size_t>(line) + 1; i < rowTree_.size(); i += i & (~i + 1)) rowTree_[i] += rows - before;
}

int32_t ScriptView::RowsBefore(int32_t line) const {
  if (rowTreeStale_) {
    // Built at once in linear time: filling the pane adds lines one by one.
    const size_t n = rowsOf_.size();
    // Each node adds its own line and passes its total to its parent at i plus its lowest bit.
    // Example: lines of 1, 3 and 2 rows give nodes 1, 4 and 2, and RowsBefore(3) = node 3 + node 2
    // = 6.
    rowTree_.assign(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
      rowTree_[i] += RowsOf(static_cast<int32_t>(i - 1));
      const size_t up = i + (i & (~i + 1));
      if (up <= n) rowTree_[up] += rowTree_[i];
    }
    rowTreeStale_ = false;
  }
  int32_t sum = 0;
  // line is clamped to 0..Rows(), so RowsBefore(Rows()) is the total.
  for (size_t i = static_cast<size_t>(std::clamp(line, 0, Rows())); i > 0; i -= i & (~i + 1)) sum += rowTree_[i];
  return sum;
}

int32_t ScriptView::LineAtRow(int32_t row) const {
  // Called only to rebuild a stale tree; the result is unused.
  RowsBefore(0);
  const size_t n = rowsOf_.size();
  size_t at = 0;
  int32_t left = row;
  for (size_t step = std::bit_floor(n); step > 0; step >>= 1)
    if (at + step <= n && rowTree_[at + step] <= left) {
      at += step;
      left -= rowTree_[at];
    }
  // A row past the end lands on the last line.
  return static_cast<int32_t>(std::min(at, n - 1));
}

// The pixel offset of the row inside its line, taken from the bottom of the row before it; a row
// past the line's rows gives 0.
qreal ScriptView::OffsetOf(int32_t line, int32_t row) const {
  qreal offset = 0;
  if (row > 0) {
    const QTextLayout& layout = LayoutOf(line);
    if (row <= layout.lineCount()) offset = layout.lineAt(row - 1).naturalTextRect().bottom();
  }
  // The very top of the pane includes the margin above the first line, so its offset is negative.
  if (line == 0 && row == 0) offset -= kMargin;
  return offset;
}

// The pixel top of a line, measured from the top of line top_ one line at a time. The walk stops
// about two view heights below or one above, so a farther line only gets a position known to lie
// outside the view.
qreal ScriptView::TopOf(int32_t line) const {
  const int height = viewport()->height();
  int32_t at = top_;
  qreal offset = 0;
  const qreal first = HeightOf(at);
  while (at < line && offset - first <= 2 * height) offset += HeightOf(at++);
  while (at > line && offset + first >= -height) offset -= HeightOf(--at);
  if (at > line) offset -= HeightOf(line);
  return offset;
}

void ScriptView::SetTop(int32_t line, int32_t row) {
  // Rows laid out since change the last page.
  if (sizeChanged_ && !settingTop_) AdjustScrollBars();
  line = std::clamp(line, 0, Rows() - 1);
  row = std::max(0, row);
  QScrollBar* v = verticalScrollBar();
  // A top past the scroll bar's maximum is pulled back to the first row of the last page.
  if (RowsBefore(line) + row > v->maximum()) {
    line = LineAtRow(v->maximum());
    row = v->maximum() - RowsBefore(line);
  }
  const bool moved = line != top_ || row != topRow_;
  if (!moved) return;
  if (updatesEnabled() && isVisible()) {
    // The pixel distance the content moves. fracture_ keeps the part below a whole pixel, and is 0
    // for a move under one pixel or while the pane is not shown.
    const qreal dy = -TopOf(line) + ViewOffset() - OffsetOf(line, row);
    fracture_ = dy - static_cast<int>(dy);
    if (static_cast<int>(dy) == 0) fracture_ = 0;
  } else {
    fracture_ = 0;
  }
  top_ = line;
  topRow_ = row;
  // setValue calls scrollContentsBy, which must not set the top again from the bar's value.
  settingTop_ = true;
  v->setValue(RowsBefore(line) + row);
  settingTop_ = false;
  RepaintSoon();
}

void ScriptView::SetTopRow(int32_t row) {
  // row counts all rows of the pane; it is split into a line and a row within that line.
  const int32_t line = LineAtRow(row);
  SetTop(line, row - RowsBefore(line));
}

void ScriptView::scrollContentsBy(int, int) {
  // A scroll bar move sets the top from the bar's value; the pixel deltas are not used.
  if (!settingTop_) SetTopRow(verticalScrollBar()->value());
  RepaintSoon();
}

void ScriptView::PageScroll(bool down) {
  const int height = viewport()->height();
  int32_t line = top_;
  if (down) {
    // The first row the view does not show whole comes to the top.
    const qreal bottom = ViewOffset() + height;
    qreal h = 0;
    // Lines that fit whole below the view's top are skipped; if every remaining line fits, the
    // view already shows the end and does not move.
    while (h + HeightOf(line) <= bottom) {
      if (line + 1 >= Rows()) return;
      h += HeightOf(line++);
    }
    const QTextLayout& layout = LayoutOf(line);
    // In the line that does not fit, the first row that does not end inside the view is found.
    int row = 0;
    while (row < layout.lineCount() - 1 && layout.lineAt(row).naturalTextRect().bottom() <= bottom - h) ++row;
    SetTop(line, row);
  } else {
    // The row a view's height above the top comes to the top.
    const qreal top = ViewOffset() - height;
    // Walks up until the accumulated top reaches a view's height above.
    qreal h = 0;
    while (h >= top && line > 0) h -= HeightOf(--line);
    const QTextLayout& layout = LayoutOf(line);
    int row = 0;
    while (row < layout.lineCount() && layout.lineAt(row).naturalTextRect().top() < top - h) ++row;
    // If no row of that line starts at or below the target, the next line's first row is taken.
    // When that line is the current top, this line's last row is taken instead, so the view still
    // moves.
    if (row == layout.lineCount()) {
      if (line + 1 < Rows() && line + 1 != top_) {
        ++line;
        row = 0;
      } else {
        --row;
      }
    }
    SetTop(line, row);
  }
}

void ScriptView::AdjustScrollBars() {
  // Held back until EndUpdate while updates are off.
  if (updates_ > 0) return;
  QScrollBar* v = verticalScrollBar();
  int32_t last = 0, page = 0;
  if (isVisible()) {
    // The rows from the end that fit the view make its last page.
    const qreal visible = viewport()->height() - kMargin - 1;
    qreal y = 0;
    for (int32_t line = Rows() - 1; line >= 0; --line) {
      y += HeightOf(line);
      const QTextLayout& layout = LayoutOf(line);
      // Only part of this line fits: its rows whose top lies below the cut count toward the page.
      if (y > visible) {
        int row = 0;
        while (row < layout.lineCount() && layout.lineAt(row).naturalTextRect().top() < y - visible) ++row;
        page += layout.lineCount() - row;
        break;
      }
      page += layout.lineCount();
    }
    // The scroll bar's maximum is the row that starts the last page, so the last row can reach the
    // bottom of the view but no higher.
    last = std::max(0, RowsBefore(Rows()) - page);
  } else {
    // A hidden pane is not measured: the maximum is the last row, and a page is as many line
    // spacings as fit the height.
    last = std::max(0, RowsBefore(Rows()) - 1);
    const int spacing = fontMetrics().lineSpacing();
    page = spacing ? viewport()->height() / spacing : 0;
  }
  sizeChanged_ = false;
  // Setting the range and value must not move the top through scrollContentsBy.
  settingTop_ = true;
  v->setRange(0, last);
  v->setPageStep(page);
  // The value is the top's row among all rows of the pane.
  v->setValue(RowsBefore(top_) + topRow_);
  settingTop_ = false;
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, std::max(0, static_cast<int>(widest_) - viewport()->width()));
  h->setPageStep(viewport()->width());
  // Applies the top again, clamped to the new range.
  SetTopRow(v->value());
}

void ScriptView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // Only a width change alters the wrapping; a height change only changes the page.
  if (e->oldSize().width() != e->size().width()) Relayout();
  AdjustScrollBars();
}

void ScriptView::changeEvent(QEvent* e) {
  QAbstractScrollArea::changeEvent(e);
  if (e->type() == QEvent::FontChange) {
    // The rows keep their counts until they are laid out again.
    ForgetLayouts();
    RepaintSoon();
  } else if (e->type() == QEvent::PaletteChange) {
    RepaintSoon();
  }
}

void ScriptView::setLineWrapMode(QPlainTextEdit::LineWrapMode mode) {
  if (mode == wrap_) return;
  wrap_ = mode;
  Relayout();
  AdjustScrollBars();
  // The caret's row moves with the new wrapping, so the view is brought back to it.
  EnsureCaretVisible();
  RepaintSoon();
}

// ---- drawing ----

void ScriptView::TrimLayouts() const {
  // Called at the start of an event, before layouts are taken, because clearing destroys the
  // layouts LayoutOf has handed out.
  if (layouts_.size() >= kKeptLayouts) layouts_.clear();
}

void ScriptView::paintEvent(QPaintEvent* e) {
  TrimLayouts();
  QPainter painter(viewport());
  const QRect view = viewport()->rect();
  // The content is shifted by the horizontal scroll and by ViewOffset() vertically.
  QPointF offset(-horizontalScrollBar()->value(), -ViewOffset());
  QRect clip = e->rect();
  // The right margin stays clear of the selection.
  clip.setRight(std::min(clip.right(), static_cast<int>(offset.x() + std::max<qreal>(view.width(), widest_) - kMargin + 1)));
  painter.setClipRect(clip);
  painter.setPen(palette().text().color());
  QTextCharFormat selected;
  // The selection takes the inactive highlight when the pane lacks the focus.
  const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  selected.setBackground(palette().brush(group, QPalette::Highlight));
  selected.setForeground(palette().brush(group, QPalette::HighlightedText));
  const int32_t from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
  // Lines are drawn from top_ down until one starts below the view; those outside the clip are
  // only measured.
  for (int32_t line = top_; line < Rows(); ++line) {
    QTextLayout& layout = LayoutOf(line);
    const qreal height = HeightOf(line);
    if (offset.y() + height >= clip.top() && offset.y() <= clip.bottom()) {
      // A line's range includes its break, so a selected break is highlighted and the caret can
      // sit on it; the last line has one position.
      const int32_t start = LineStart(line), length = line < Rows() - 1 ? LineLength(line) + 1 : 1;
      QList<QTextLayout::FormatRange> selections;
      // The selection, relative to the line's start, when it overlaps the line.
      if (from - start < length && to - start > 0 && to > from) selections.append({from - start, to - from, selected});
      layout.draw(&painter, offset, selections, clip);
      // caretOn_ is the blink phase.
      if (caretOn_ && caret_ >= start && caret_ < start + length) layout.drawCursor(&painter, offset, caret_ - start, 1);
    }
    offset.ry() += height;
    if (offset.y() > view.height()) break;
  }
  // Rows laid out for the first time may change the scroll bars, for the
  // next drawing.
  if (sizeChanged_) AdjustScrollBars();
}

QRect ScriptView::CaretRect() const {
  const int32_t line = LineOf(caret_);
  const QTextLayout& layout = LayoutOf(line);
  const int col = caret_ - LineStart(line);
  const QTextLine row = layout.lineForTextPosition(col);
  // The top is relative to the viewport: the line's position below top_, less the scroll offset.
  const qreal top = TopOf(line) - static_cast<int>(ViewOffset());
  const qreal left = -horizontalScrollBar()->value();
  // A position with no row gets a rect 10 pixels high.
  if (!row.isValid()) return QRectF(left, top, 1, 10).toRect();
  return QRectF(left + row.cursorToX(col), top + row.y(), 1, row.height()).toRect();
}

// ---- positions ----

int32_t ScriptView::LineOf(int32_t pos) const {
  // The last start not after pos; starts_ stays sorted because lines are only appended.
  const auto at = std::upper_bound(starts_.begin(), starts_.end(), pos) - starts_.begin() - 1;
  return static_cast<int32_t>(std::clamp<ptrdiff_t>(at, 0, Rows() - 1));
}

int32_t ScriptView::PositionAt(QPoint point) const {
  // The viewport point in content coordinates.
  const QPointF at(point.x() + horizontalScrollBar()->value(), point.y() + ViewOffset());
  // From top_, the walk moves down or up to the line whose span holds the point's y.
  int32_t line = top_;
  qreal top = 0;
  while (line + 1 < Rows() && top + HeightOf(line) <= at.y()) top += HeightOf(line++);
  while (line > 0 && top > at.y()) top -= HeightOf(--line);
  const QTextLayout& layout = LayoutOf(line);
  const qreal y = at.y() - top;
  int col = 0;
  // Rows above the point pull the column to the earliest start seen, rows below push it to their
  // end, and the row under the point decides by x. A point below all rows gives the line's end.
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine row = layout.lineAt(i);
    const QRectF r = row.naturalTextRect();
    if (r.top() > y) {
      col = std::min(col, row.textStart());
    } else if (r.bottom() <= y) {
      col = std::max(col, row.textStart() + row.textLength());
    } else {
      col = row.xToCursor(at.x());
      break;
    }
  }
  return LineStart(line) + col;
}

// Moves pos by rows visual rows, crossing lines, and stops at the first or last row. keptX_, when
// set, replaces the x of pos, so the column survives short rows.
int32_t ScriptView::PosByVisualLines(int32_t pos, int rows) const {
  int32_t line = LineOf(pos);
  const QTextLayout* layout = &LayoutOf(line);
  const int col = pos - LineStart(line);
  QTextLine row = layout->lineForTextPosition(col);
  if (!row.isValid()) return pos;
  const qreal x = row.cursorToX(col);
  int at = row.lineNumber();
  for (int step = 0; step < std::abs(rows); ++step) {
    if (rows > 0) {
      if (at + 1 < layout->lineCount()) {
        ++at;
      } else if (line + 1 < Rows()) {
        layout = &LayoutOf(++line);
        at = 0;
      } else {
        break;
      }
    } else {
      if (at > 0) {
        --at;
      } else if (line > 0) {
        layout = &LayoutOf(--line);
        at = layout->lineCount() - 1;
      } else {
        break;
      }
    }
  }
  // The x is looked up in the target row; keptX_ is in the same coordinates as cursorToX.
  return LineStart(line) + layout->lineAt(at).xToCursor(keptX_ >= 0 ? keptX_ : x);
}

// ---- the caret and the selection ----

void ScriptView::EnsureVisible(int32_t pos) {
  // The visible rect in content coordinates.
  const QRectF visible = QRectF(viewport()->rect()).translated(horizontalScrollBar()->value(), ViewOffset());
  int32_t line = LineOf(pos);
  const QTextLayout& layout = LayoutOf(line);
  const QTextLine row = layout.lineForTextPosition(pos - LineStart(line));
  if (!row.isValid()) return;
  // The row's rect in the same coordinates, placed below top_.
  const QRectF shown = row.naturalTextRect().translated(0, TopOf(line));
  if (shown.bottom() >= visible.bottom()) {
    // The row goes to the bottom of the view.
    const qreal height = visible.height();
    // h sums heights from the row's bottom upward until they fill the view; below keeps the line
    // just under the one reached.
    qreal h = row.naturalTextRect().bottom();
    int32_t below = line;
    while (h < height && line > 0) {
      below = line;
      h += HeightOf(--line);
    }
    const QTextLayout& first = LayoutOf(line);
    const qreal offset = OffsetOf(line, 0);
    // Skips the rows of the first line that would not fit above the target row.
    int at = 0;
    while (at < first.lineCount() && h - offset - first.lineAt(at).naturalTextRect().top() > height) ++at;
    // If no row fits, the top starts at the next line instead.
    if (at >= first.lineCount()) {
      line = below;
      at = 0;
    }
    SetTop(line, at);
  } else if (shown.top() < visible.top()) {
    // A row above the view becomes the top row.
    SetTop(line, row.lineNumber());
  }
}

void ScriptView::EnsureCaretVisible() {
  if (updates_ > 0) return;
  const QRect visible = viewport()->rect();
  QRect caret = CaretRect();
  // The view scrolls vertically first; then the caret's rect is taken again for the horizontal
  // check.
  if (caret.top() < visible.top() || caret.bottom() > visible.bottom()) EnsureVisible(caret_);
  caret = CaretRect();
  // A caret outside the view horizontally is centred.
  if (caret.left() < visible.left() || caret.right() > visible.right())
    horizontalScrollBar()->setValue(caret.center().x() + horizontalScrollBar()->value() - visible.width() / 2);
  // Layouts made while scrolling may change the ranges.
  if (sizeChanged_) AdjustScrollBars();
}

void ScriptView::MoveCaret(int32_t pos, bool keepAnchor) {
  // Clamped to 0..TextLength(), so any pos is accepted.
  caret_ = std::clamp(pos, 0, TextLength());
  if (!keepAnchor) anchor_ = caret_;
  // The caret shows at once after a move, and the blink restarts from there.
  caretOn_ = hasFocus();
  StartBlink();
  EnsureCaretVisible();
  RepaintSoon();
}

void ScriptView::SetSelection(int32_t anchor, int32_t caret) {
  TrimLayouts();
  anchor_ = std::clamp(anchor, 0, TextLength());
  // A selection set from code forgets the remembered column.
  keptX_ = -1;
  MoveCaret(caret, true);
}

QString ScriptView::SelectedText() const {
  const int32_t from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
  // Goes through Chars, so shown breaks read as U+2029.
  return QString::fromStdU16String(Chars(from, to - from));
}

void ScriptView::selectAll() {
  // Neither scrolls nor restarts the blink.
  anchor_ = 0;
  caret_ = TextLength();
  RepaintSoon();
}

QMimeData* ScriptView::MimeOfSelection() const {
  const int32_t from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
  // Nothing is copied for an empty selection.
  if (from == to) return nullptr;
  QString text = text_.mid(from, to - from);
  std::vector<ShownRun> runs = RunsMeeting(from, to);
  for (ShownRun& run : runs) {
    // Runs are cut to the selection and made relative to its start.
    run.Start = std::max(run.Start, from) - from;
    run.End = std::min(run.End, to) - from;
  }
  // The flavours a plain-text edit's copy offers, whatever the text.
  static const QStringList flavours = [] {
    // One character is enough to learn which formats such a copy offers; this runs once per
    // program.
    CopyEdit one;
    one.setPlainText("x");
    one.selectAll();
    const std::unique_ptr<QMimeData> data(one.createMimeDataFromSelection());
    return data->formats();
  }();
  // The text, runs and font are captured by value, so the copy does not depend on the pane
  // afterwards.
  return new LaterCopy(flavours, [text = std::move(text), runs = std::move(runs), font = font()]() mutable {
    return CopyOf(text, std::move(runs), font);
  });
}

void ScriptView::copy() const {
  // The clipboard takes ownership of data.
  if (QMimeData* data = MimeOfSelection()) QApplication::clipboard()->setMimeData(data);
}

// ---- keys, mouse and wheel ----

void ScriptView::keyPressEvent(QKeyEvent* e) {
  TrimLayouts();
  // The caret's line, column and visual row are taken before any move.
  const int32_t line = LineOf(caret_);
  const QTextLayout& layout = LayoutOf(line);
  const int col = caret_ - LineStart(line);
  const QTextLine row = layout.lineForTextPosition(col);
  // 1 for the plain move, 2 for its select variant, 0 for neither.
  const auto move = [&](QKeySequence::StandardKey moveKey, QKeySequence::StandardKey selectKey) {
    return e->matches(moveKey) ? 1 : e->matches(selectKey) ? 2 : 0;
  };
  // A select move keeps the anchor; every move but a vertical one forgets the remembered column.
  const auto go = [&](int how, int32_t pos, bool vertical = false) {
    if (!vertical) keptX_ = -1;
    MoveCaret(pos, how == 2);
    e->accept();
  };
  const auto nextWord = [&](int32_t pos, int dir) {
    // Over the spaces, then over the word, as a text edit moves.
    const int32_t end = TextLength();
    const auto isSpace = [&](int32_t at) { return text_[at].isSpace(); };
    const auto isWord = [&](int32_t at) { return text_[at].isLetterOrNumber() || text_[at] == QChar('_'); };
    // Example: from the start of "ab  cd", forward passes "ab" and the two spaces and stops at
    // "c".
    if (dir > 0) {
      if (pos < end && isWord(pos))
        while (pos < end && isWord(pos)) ++pos;
      else if (pos < end && !isSpace(pos))
        ++pos;
      while (pos < end && isSpace(pos)) ++pos;
    } else {
      while (pos > 0 && isSpace(pos - 1)) --pos;
      if (pos > 0 && isWord(pos - 1))
        while (pos > 0 && isWord(pos - 1)) --pos;
      else if (pos > 0)
        --pos;
    }
    return pos;
  };
  const int32_t from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
  int how = 0;
  if (e->matches(QKeySequence::SelectAll)) {
    selectAll();
    e->accept();
  } else if (e->matches(QKeySequence::Copy)) {
    copy();
    e->accept();
  } else if ((how = move(QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar))) {
    // With a selection, a plain move lands at its end rather than one past the caret.
    go(how, how == 1 && from != to ? to : caret_ + 1);
  } else if ((how = move(QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar))) {
    go(how, how == 1 && from != to ? from : caret_ - 1);
  } else if ((how = move(QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord))) {
    go(how, nextWord(caret_, 1));
  } else if ((how = move(QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord))) {
    go(how, nextWord(caret_, -1));
  } else if ((how = move(QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine))) {
    const int32_t pos = PosByVisualLines(caret_, 1);
    // The x of the starting row is kept so repeated Up and Down hold one column; this first move
    // already used that x inside PosByVisualLines.
    if (keptX_ < 0 && row.isValid()) keptX_ = row.cursorToX(col);
    go(how, pos, true);
  } else if ((how = move(QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine))) {
    const int32_t pos = PosByVisualLines(caret_, -1);
    if (keptX_ < 0 && row.isValid()) keptX_ = row.cursorToX(col);
    go(how, pos, true);
  } else if ((how = move(QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine))) {
    // The start of the visual row, not of the whole line.
    go(how, LineStart(line) + (row.isValid() ? row.textStart() : 0));
  } else if ((how = move(QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine))) {
    int32_t end = LineStart(line) + (row.isValid() ? row.textStart() + row.textLength() : 0);
    // A wrapped row ends before the space it broke at.
    if (row.isValid() && row.lineNumber() < layout.lineCount() - 1) --end;
    go(how, end);
  } else if ((how = move(QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument))) {
    go(how, 0);
  } else if ((how = move(QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument))) {
    go(how, TextLength());
  } else if ((how = move(QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage)) ||
             (how = move(QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage)) != 0) {
    // Tells which of the two page directions matched.
    const bool down = e->matches(QKeySequence::MoveToNextPage) || e->matches(QKeySequence::SelectNextPage);
    // The view moves a page and the caret keeps its place in it.
    const QRect at = CaretRect();
    QScrollBar* v = verticalScrollBar();
    const int before = v->value();
    PageScroll(down);
    if (keptX_ < 0 && row.isValid()) keptX_ = row.cursorToX(col);
    int32_t pos;
    // When the view moved, the caret goes to the same height in the view at the kept x. When it
    // did not, at either end, the caret moves by a page step of rows instead.
    if (v->value() != before && at.isValid())
      pos = PositionAt(QPoint(static_cast<int>(keptX_) - horizontalScrollBar()->value(), at.center().y()));
    else
      pos = PosByVisualLines(caret_, down ? v->pageStep() : -v->pageStep());
    go(how, pos, true);
  } else if (e->key() == Qt::Key_Space && (e->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
    verticalScrollBar()->triggerAction(e->modifiers() & Qt::ShiftModifier ? QAbstractSlider::SliderPageStepSub
                                                                         : QAbstractSlider::SliderPageStepAdd);
    e->accept();
  } else {
    // Unhandled keys go to the scroll area.
    QAbstractScrollArea::keyPressEvent(e);
  }
}

void ScriptView::mousePressEvent(QMouseEvent* e) {
  TrimLayouts();
  // Other buttons are left to the base class.
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
  keptX_ = -1;
  const QPoint at = e->position().toPoint();
  // A click near a double-click and within the double-click interval after it counts as a triple
  // click.
  if (tripleClick_.isActive() && (at - tripleAt_).manhattanLength() < QApplication::startDragDistance()) {
    // A third click takes the whole line and its break.
    tripleClick_.stop();
    const int32_t line = LineOf(PositionAt(at));
    anchor_ = LineStart(line);
    // The selection reaches the next line's start, covering the break; on the last line it ends at
    // the end of the text.
    MoveCaret(line + 1 < Rows() ? LineStart(line + 1) : TextLength(), true);
    e->accept();
    return;
  }
  dragging_ = true;
  // Shift-click extends the selection from the anchor.
  MoveCaret(PositionAt(at), e->modifiers() & Qt::ShiftModifier);
  e->accept();
}

void ScriptView::mouseMoveEvent(QMouseEvent* e) {
  TrimLayouts();
  // Only a drag that started with a press in the pane selects.
  if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return QAbstractScrollArea::mouseMoveEvent(e);
  const QPoint at = e->position().toPoint();
  // Past the view's edge the view follows by a line at a time.
  if (at.y() < 0)
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  else if (at.y() > viewport()->height())
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  MoveCaret(PositionAt(at), true);
  e->accept();
}

void ScriptView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(e);
  dragging_ = false;
  // Where the system keeps a selection to paste with the middle button, the
  // text selected with the mouse goes there.
  QClipboard* clipboard = QApplication::clipboard();
  if (clipboard->supportsSelection())
    if (QMimeData* data = MimeOfSelection()) clipboard->setMimeData(data, QClipboard::Selection);
  e->accept();
}

void ScriptView::mouseDoubleClickEvent(QMouseEvent* e) {
  TrimLayouts();
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(e);
  const int32_t pos = PositionAt(e->position().toPoint());
  const int32_t line = LineOf(pos);
  // The empty last line has no words.
  if (line >= Rows() - 1) return;
  const QString text = text_.mid(LineStart(line), LineLength(line));
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
  int col = pos - LineStart(line);
  // A click past the line's end takes the word before it.
  if (col >= text.size() && col > 0) --col;
  words.setPosition(col);
  // A position inside a word goes back to the word's start, and the next boundary ends it.
  // Example: in "foo bar" a click at 5 selects 4 to 7, "bar".
  const int start = words.isAtBoundary() ? col : std::max<qsizetype>(0, words.toPreviousBoundary());
  words.setPosition(col);
  const qsizetype end = words.toNextBoundary();
  // toPreviousBoundary and toNextBoundary give -1 when there is no boundary.
  if (start < 0 || end <= start) return;
  keptX_ = -1;
  tripleAt_ = e->position().toPoint();
  // A third click near this point before the timer ends selects the line.
  tripleClick_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
  anchor_ = LineStart(line) + start;
  MoveCaret(LineStart(line) + static_cast<int32_t>(end), true);
  e->accept();
}

void ScriptView::wheelEvent(QWheelEvent* e) {
  // One step per whole notch of 120; a positive delta, from the wheel turned away from the user,
  // scrolls up.
  const int steps = e->angleDelta().y() / 120;
  for (int i = 0; i < std::abs(steps); ++i)
    verticalScrollBar()->triggerAction(steps < 0 ? QAbstractSlider::SliderSingleStepAdd
                                                 : QAbstractSlider::SliderSingleStepSub);
  e->accept();
}

// The caret blinks while the pane has the focus.
void ScriptView::StartBlink() {
  // The caret toggles every half flash period, so one on-off cycle takes the flash time; a time of
  // 0 means no blinking.
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (hasFocus() && flash > 0)
    blink_.start(flash / 2, this);
  else
    blink_.stop();
}

void ScriptView::focusInEvent(QFocusEvent* e) {
  caretOn_ = true;
  StartBlink();
  RepaintSoon();
  QAbstractScrollArea::focusInEvent(e);
}

void ScriptView::focusOutEvent(QFocusEvent* e) {
  caretOn_ = false;
  blink_.stop();
  RepaintSoon();
  QAbstractScrollArea::focusOutEvent(e);
}

void ScriptView::timerEvent(QTimerEvent* e) {
  // The triple-click window has passed.
  if (e->timerId() == tripleClick_.timerId()) return tripleClick_.stop();
  if (e->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(e);
  caretOn_ = !caretOn_;
  RepaintSoon();
}

// ---- filling ----

void ScriptView::BeginUpdate() {
  // Counts nesting: only the outermost BeginUpdate turns painting off.
  if (updates_++ == 0) setUpdatesEnabled(false);
}

void ScriptView::EndUpdate() {
  // An unmatched EndUpdate is ignored.
  if (updates_ == 0) return;
  if (--updates_ == 0) {
    // Runs and scroll bars held back during the batch are applied before painting resumes.
    FlushRuns();
    AdjustScrollBars();
    setUpdatesEnabled(true);
  }
}

void ScriptView::SetColor(int32_t start, int32_t length, int32_t color) {
  // Start and length are characters of the pane's text, and the colour is in the byte order
  // ColorOf reads.
  runs_.push_back({start, length, color});
  if (updates_ == 0) FlushRuns();
}

// The second argument is not used.
void ScriptView::SetCaret(int32_t pos, int32_t) {
  // Waiting runs are flushed first, so all text and colours count as shown.
  FlushRuns();
  keptX_ = -1;
  anchor_ = caret_ = std::clamp(pos, 0, TextLength());
  EnsureCaretVisible();
  RepaintSoon();
}

std::u16string ScriptView::Chars(int32_t start, int32_t length) const {
  const int32_t from = std::clamp(start, 0, TextLength());
  // Clamped to the text; 64-bit, so start + length cannot overflow.
  const int32_t to = static_cast<int32_t>(std::clamp<int64_t>(int64_t{start} + length, from, TextLength()));
  // Example: with "a\nb\n" all shown, Chars(0, 4) gives "a", U+2029, "b", U+2029; text not yet
  // shown keeps its '\n'.
  std::u16string out = text_.mid(from, to - from).toStdU16String();
  // Line breaks shown read as U+2029, one character each as in the text;
  // those still waiting to be shown as they were written.
  for (int32_t i = from; i < std::min(to, shownLength_); ++i)
    if (out[i - from] == u'\n') out[i - from] = u'\u2029';
  return out;
}

QString ScriptView::toPlainText() const {
  QString out = text_;
  for (QChar& c : out)
    if (c == QChar::Nbsp) c = QChar(' ');
  return out;
}

void ScriptView::ClearLines() {
  text_.clear();
  // starts_ keeps one entry, for the empty last line.
  starts_.assign(1, 0);
  added_ = 0;
  rowsOf_.assign(1, 0);
  rowTreeStale_ = true;
  top_ = topRow_ = 0;
  fracture_ = 0;
  runs_.clear();
  shown_.clear();
  ends_.clear();
  sorted_ = true;
  shownLength_ = 0;
  ForgetLayouts();
  widest_ = viewport()->width();
  caret_ = anchor_ = 0;
  keptX_ = -1;
  horizontalScrollBar()->setValue(0);
  AdjustScrollBars();
  RepaintSoon();
}

void ScriptView::ToTop() {
  FlushRuns();
  caret_ = anchor_ = 0;
  keptX_ = -1;
  AdjustScrollBars();
  // The ranges are set first, so SetTop clamps against the current maximum.
  SetTop(0, 0);
  horizontalScrollBar()->setValue(0);
  RepaintSoon();
}

QMimeData* ScriptView::CopyOf(const QString& text, std::vector<ShownRun> runs, const QFont& font) {
  // The text again, in a pane of its own whose text takes the colours as its
  // formats, copied the edit's own way. It is written piece by piece, each
  // piece in the colour of the latest run over it: merging each run into
  // text already written takes twice as long.
  std::vector<int32_t> cuts;
  // Every run boundary is a point where the colour may change.
  for (const ShownRun& run : runs) {
    cuts.push_back(run.Start);
    cuts.push_back(run.End);
  }
  // Sorting by start lets the loop add runs as it passes their starts; Order still ranks them.
  std::sort(runs.begin(), runs.end(), [](const ShownRun& a, const ShownRun& b) { return a.Start < b.Start; });
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  CopyEdit copy;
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
    // Runs starting at or before the cut enter the heap, which keeps the highest Order on top.
    for (; next < runs.size() && runs[next].Start <= cut; ++next) over.push({runs[next].Order, next});
    while (!over.empty() && runs[over.top().second].End <= cut) over.pop();
    const int32_t now = over.empty() ? -1 : runs[over.top().second].Color;
    // Text up to the cut is written in the colour that held before it. Example: red [0,10) set
    // before blue [3,5) writes 0..3 red, 3..5 blue and 5..10 red.
    if (now != colour) {
      write(cut);
      colour = now;
    }
  }
  // The rest goes out in the last colour, which is none once every run has ended.
  write(static_cast<int32_t>(text.size()));
  c.endEditBlock();
  copy.selectAll();
  // The edit's own copy gives the formats that flavours announced.
  return copy.createMimeDataFromSelection();
}

QFont ScriptView::FontOf(const std::string& name, int height, int styleBits) {
  QFont f(QString::fromStdString(name));
  // A negative and a positive height both give the pixel size; 0 keeps the default size.
  if (height < 0)
    f.setPixelSize(-height);
  else if (height > 0)
    f.setPixelSize(height);
  // Style bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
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
  // Returned negative, like the heights FontOf takes.
  if (f.pixelSize() > 0) return -f.pixelSize();
  // Point sizes are converted at 96 pixels per inch and rounded: 9 pt gives -12, 10 pt gives -13.
  return -static_cast<int>(f.pointSizeF() * 96 / 72 + 0.5);
}

}  // namespace quintra
