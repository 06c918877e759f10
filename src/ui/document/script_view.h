// The script pane of a document window: read-only text that takes the
// decompiler's lines and colour runs. Lines are file bytes, decoded as the
// movie's version says (UTF-8 from version 6, Windows-1252 below); positions
// count the decoded characters, every line followed by one line break.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/view_selection.h"

namespace quintra {

// The text is one string with the start of each line beside it, and only
// the lines in view are laid out, when they are drawn: a script of a million
// lines shows as soon as it is written, where a text document inserting the
// lines one by one took twenty times as long as writing them. The pane draws,
// selects and scrolls as a plain-text edit does (a document margin of 4
// pixels, the same line layouts, the vertical scroll bar counting rows of
// the view with a line not yet laid out as one row, the caret and the
// selection in the palette's colours), and a wheel step is exactly one row.
// The colour runs stay beside the text and go to each line as it is laid
// out; a copy carries them all the same.
class ScriptView : public QAbstractScrollArea, public ScriptViewControl {
 public:
  explicit ScriptView(QWidget* parent = nullptr);
  ~ScriptView() override;

  // The version whose text encoding the lines are in.
  void SetSwfVersion(int version) { version_ = version; }

  void AddLine(const std::string& line) override;
  bool IsRichText() const override { return true; }
  int32_t TextLength() const override { return static_cast<int32_t>(text_.size()); }
  int32_t LengthOf(std::string_view text) const override;
  void BeginUpdate() override;
  void EndUpdate() override;
  void SetColor(int32_t start, int32_t length, int32_t color) override;
  void SetCaret(int32_t pos, int32_t color) override;
  std::u16string Chars(int32_t start, int32_t length) const override;
  void ClearLines() override;
  int32_t LineCount() const override { return added_; }
  void ToTop() override;

  // The whole text, each line followed by "\n".
  QString toPlainText() const;
  QPlainTextEdit::LineWrapMode lineWrapMode() const { return wrap_; }
  void setLineWrapMode(QPlainTextEdit::LineWrapMode mode);
  void selectAll();
  void copy() const;

  // The caret and the other end of the selection, as text positions.
  int32_t Caret() const { return caret_; }
  int32_t Anchor() const { return anchor_; }
  // Selects from `anchor` to `caret` and brings the caret into view.
  void SetSelection(int32_t anchor, int32_t caret);
  // The selected text, line breaks as U+2029.
  QString SelectedText() const;
  // The line (from 0) that holds a text position, and where a line starts.
  int32_t LineOf(int32_t pos) const;
  int32_t LineStart(int32_t line) const { return starts_[line]; }
  // The text position nearest a point of the viewport.
  int32_t PositionAt(QPoint point) const;
  // Where the caret is drawn in the viewport.
  QRect CaretRect() const;
  // The colours a line is drawn in, counted from the line's start.
  QList<QTextLayout::FormatRange> ColoursOfLine(int32_t line) const;

  // Font from the settings' four values: name, height (negative: pixels),
  // character set (no meaning here) and style bits 1 bold, 2 italic,
  // 4 underline, 8 strike-out.
  static QFont FontOf(const std::string& name, int height, int styleBits);
  static int StyleBitsOf(const QFont& font);
  static int HeightOf(const QFont& font);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  struct ColorRun {
    int32_t Start;
    int32_t Length;
    int32_t Color;
  };
  // A run in the text; where runs overlap, the later one shows.
  struct ShownRun {
    int32_t Start;
    int32_t End;
    int32_t Color;
    int32_t Order;
  };

  // Takes the runs given so far into those shown.
  void FlushRuns();
  // The runs that meet the text from `from` to `to`, in the order given.
  std::vector<ShownRun> RunsMeeting(int32_t from, int32_t to) const;
  // The clipboard's flavours of text whose runs count from its start.
  static QMimeData* CopyOf(const QString& text, std::vector<ShownRun> runs, const QFont& font);
  QMimeData* MimeOfSelection() const;

  // Characters of a line without its break.
  int32_t LineLength(int32_t line) const { return starts_[line + 1] - starts_[line] - 1; }
  // The number of lines a caret can stand on: every line and the empty one
  // after the last break.
  int32_t Rows() const { return static_cast<int32_t>(starts_.size()); }
  // A line laid out at the viewport's width, its rows placed inside the
  // margin; kept until the text, the font or the width changes.
  QTextLayout& LayoutOf(int32_t line) const;
  qreal HeightOf(int32_t line) const;
  void ForgetLayouts() { layouts_.clear(); }
  // Drops the layouts kept once there are many. Only where an event starts:
  // within one, rows already taken from a layout stay in use.
  void TrimLayouts() const;
  // Every line counts one row again until it is laid out anew, and the
  // text is as wide as the view: after the width changed.
  void Relayout();

  // Rows: the lines of the view. A line takes as many rows as its layout
  // has, or one until it is laid out, as in a plain-text edit, and the
  // vertical scroll bar counts them.
  int32_t RowsOf(int32_t line) const { return rowsOf_[line] ? rowsOf_[line] : 1; }
  void NoteRows(int32_t line, int rows) const;
  int32_t RowsBefore(int32_t line) const;
  int32_t LineAtRow(int32_t row) const;
  // How far the top of `line` lies above the view when its row `row` is the
  // first in view (the margin above the first line counts below zero).
  qreal OffsetOf(int32_t line, int32_t row) const;
  // The top of `line` below the top of the first line in view; lines far
  // out of view are placed just beyond it.
  qreal TopOf(int32_t line) const;
  // How far the view's top lies below the top of the first line in view.
  qreal ViewOffset() const { return OffsetOf(top_, topRow_) + fracture_; }
  void SetTop(int32_t line, int32_t row);
  void SetTopRow(int32_t row);
  void AdjustScrollBars();
  // Scrolls a page down or up as the scroll bar's page step does.
  void PageScroll(bool down);
  // Scrolls the least that shows the row holding `pos`.
  void EnsureVisible(int32_t pos);
  void EnsureCaretVisible();
  void MoveCaret(int32_t pos, bool keepAnchor);
  // The caret moved `rows` visual lines up (negative) or down, keeping its x.
  int32_t PosByVisualLines(int32_t pos, int rows) const;
  void StartBlink();
  void RepaintSoon() { viewport()->update(); }

  QString text_;
  // Where each line starts, and one past the last break.
  std::vector<int32_t> starts_{0};
  std::vector<ColorRun> runs_;
  // Sorted by start once sorted_; ends_[i] is the furthest end of the
  // runs up to i, so that a search walks back only over runs that reach.
  mutable std::vector<ShownRun> shown_;
  mutable std::vector<int32_t> ends_;
  mutable bool sorted_ = true;
  // Text added while an update is open reads with plain line breaks, as it
  // is not yet shown.
  int32_t shownLength_ = 0;
  mutable std::unordered_map<int32_t, std::unique_ptr<QTextLayout>> layouts_;
  // The widest row laid out, and never less than the view.
  mutable qreal widest_ = 0;
  // Rows of each line, 0 until laid out, and their sums as a Fenwick tree.
  mutable std::vector<uint16_t> rowsOf_{0};
  mutable std::vector<int32_t> rowTree_;
  mutable bool rowTreeStale_ = true;
  // The rows or the width changed since the scroll bars last took them.
  mutable bool sizeChanged_ = false;
  // The first line in view and its first row shown.
  int32_t top_ = 0;
  int32_t topRow_ = 0;
  // The part of a pixel a scroll by whole pixels left over, as a plain-text
  // edit keeps it.
  qreal fracture_ = 0;
  bool settingTop_ = false;
  QPlainTextEdit::LineWrapMode wrap_ = QPlainTextEdit::WidgetWidth;
  int32_t caret_ = 0;
  int32_t anchor_ = 0;
  // The x the caret keeps over moves up and down; negative: none.
  qreal keptX_ = -1;
  bool dragging_ = false;
  bool caretOn_ = false;
  QBasicTimer blink_;
  // Runs for a double click's time after a double click, where a third
  // click takes the line.
  QBasicTimer tripleClick_;
  QPoint tripleAt_;
  // The lines given, whatever breaks they held.
  int32_t added_ = 0;
  int version_ = 6;
  int updates_ = 0;
};

}  // namespace quintra
