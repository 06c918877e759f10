// The script pane of a document window: read-only rich text that takes the
// decompiler's lines and colour runs. Lines are file bytes, decoded as the
// movie's version says (UTF-8 from version 6, Windows-1252 below); positions
// count the decoded characters, every line followed by one line break.
#pragma once

#include <QString>
#include <QPlainTextEdit>
#include <string>
#include <unordered_set>
#include <vector>

#include "document/view_selection.h"

namespace quintra {

// A plain-text edit lays out only the lines in view: a script of 200,000
// lines shows in about a third of the time a fully laid-out document takes,
// and a wheel step is exactly one line. The colour runs stay beside the text
// and are given to the lines about to be drawn, as formats of their layout:
// merging a million runs into the text's own formats took most of the time
// a long script took to show. A copy carries the colours all the same.
class ScriptView : public QPlainTextEdit, public ScriptViewControl {
 public:
  explicit ScriptView(QWidget* parent = nullptr);

  // The version whose text encoding the lines are in.
  void SetSwfVersion(int version) { version_ = version; }

  void AddLine(const std::string& line) override;
  bool IsRichText() const override { return true; }
  int32_t TextLength() const override { return length_; }
  int32_t LengthOf(std::string_view text) const override;
  void BeginUpdate() override;
  void EndUpdate() override;
  void SetColor(int32_t start, int32_t length, int32_t color) override;
  void SetCaret(int32_t pos, int32_t color) override;
  std::u16string Chars(int32_t start, int32_t length) const override;
  void ClearLines() override;
  int32_t LineCount() const override { return lines_; }
  void ToTop() override;

  // Font from the settings' four values: name, height (negative: pixels),
  // character set (no meaning here) and style bits 1 bold, 2 italic,
  // 4 underline, 8 strike-out.
  static QFont FontOf(const std::string& name, int height, int styleBits);
  static int StyleBitsOf(const QFont& font);
  static int HeightOf(const QFont& font);

 protected:
  void wheelEvent(QWheelEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  // Moves the lines and colour runs gathered so far into the document, as
  // one edit: a long script laid out once per run would take minutes.
  void FlushPending();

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

  // The runs that meet the text from `from` to `to`, in the order given.
  std::vector<ShownRun> RunsMeeting(int32_t from, int32_t to) const;
  void ColourVisibleBlocks();
  // The clipboard's flavours of text whose runs count from its start.
  static QMimeData* CopyOf(const QString& text, std::vector<ShownRun> runs, const QFont& font);

  QString pending_;
  std::vector<ColorRun> runs_;
  // Sorted by start once sorted_; ends_[i] is the furthest end of the
  // runs up to i, so that a search walks back only over runs that reach.
  mutable std::vector<ShownRun> shown_;
  mutable std::vector<int32_t> ends_;
  mutable bool sorted_ = true;
  // The lines given their colours since the text or the runs last changed
  // (a block's own user state would show in a copy).
  std::unordered_set<int> coloured_;
  int32_t length_ = 0;
  int32_t lines_ = 0;
  int version_ = 6;
  int updates_ = 0;
};

}  // namespace quintra
