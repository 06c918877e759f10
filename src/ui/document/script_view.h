// The script pane of a document window: read-only rich text that takes the
// decompiler's lines and colour runs. Lines are file bytes, decoded as the
// movie's version says (UTF-8 from version 6, Windows-1252 below); positions
// count the decoded characters, every line followed by one line break.
#pragma once

#include <QString>
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "document/view_selection.h"

namespace quintra {

// A plain-text edit still takes character formats, and it lays out only the
// lines in view: a script of 200,000 lines shows in about a third of the time
// a fully laid-out document takes, and a wheel step is exactly one line.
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

 private:
  // Moves the lines and colour runs gathered so far into the document, as
  // one edit: a long script laid out once per run would take minutes.
  void FlushPending();

  struct ColorRun {
    int32_t Start;
    int32_t Length;
    int32_t Color;
  };

  QString pending_;
  std::vector<ColorRun> runs_;
  int32_t length_ = 0;
  int32_t lines_ = 0;
  int version_ = 6;
  int updates_ = 0;
};

}  // namespace quintra
