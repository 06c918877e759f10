// The text sink every decompiler writer goes through: it builds one line at a
// time, indents it, hands finished lines to an output and, for outputs that
// show colours, remembers where each colour starts so that the whole script
// is coloured in one pass at the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/baseobj.h"
#include "runtime/lists.h"

namespace quintra {

// Where decompiled lines go: a rich-text view in the user interface, or a
// plain list of lines for saved scripts and reports. Positions count the
// output's characters from 0, every line followed by one line break.
class TextOutput {
 public:
  virtual ~TextOutput() = default;

  virtual void AddLine(const std::string& line) = 0;
  // Only rich-text outputs take colours; the sink records no runs for others.
  virtual bool IsRichText() const = 0;
  // Length of the whole text so far, line breaks included.
  virtual int32_t TextLength() const = 0;
  // Positions `text` will take once added (differs from its byte count when
  // the output decodes the bytes). A text that ends with an ASCII byte takes
  // as many as its output always, whatever follows: a line can be measured
  // in parts cut after ASCII bytes.
  virtual int32_t LengthOf(std::string_view text) const { return static_cast<int32_t>(text.size()); }

  // Colouring, called by rich-text users only. Between BeginUpdate and
  // EndUpdate the view need not repaint.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
  virtual void SetColor(int32_t /*start*/, int32_t /*length*/, int32_t /*color*/) {}
  // Caret at `pos` with an empty selection, typing in `color`.
  virtual void SetCaret(int32_t /*pos*/, int32_t /*color*/) {}
  // The characters at positions [start, start + length), for a writer that
  // colours by what the text holds; none unless the output keeps its text.
  virtual std::u16string Chars(int32_t /*start*/, int32_t /*length*/) const { return {}; }
};

// Ends a view update also when colouring is cut short by an exception.
class UpdateBracket {
 public:
  explicit UpdateBracket(TextOutput& out) : out_(out) { out_.BeginUpdate(); }
  ~UpdateBracket() { out_.EndUpdate(); }
  UpdateBracket(const UpdateBracket&) = delete;
  UpdateBracket& operator=(const UpdateBracket&) = delete;

 private:
  TextOutput& out_;
};

// A list of lines. Made as a rich-text stand-in it also keeps the colours it
// is given, so that colouring can be checked without a view.
class StringListOutput : public TextOutput {
 public:
  struct ColorRange {
    int32_t Start, Length, Color;
    bool operator==(const ColorRange&) const = default;
  };

  explicit StringListOutput(bool richText = false) : rich_(richText) {}

  void AddLine(const std::string& line) override;
  bool IsRichText() const override { return rich_; }
  int32_t TextLength() const override { return length_; }
  void BeginUpdate() override { ++Updates; }
  void EndUpdate() override { --Updates; }
  void SetColor(int32_t start, int32_t length, int32_t color) override;
  void SetCaret(int32_t pos, int32_t color) override;
  // Each byte is one character, as positions count bytes here.
  std::u16string Chars(int32_t start, int32_t length) const override;

  // The lines joined, each followed by "\n".
  std::string Text() const;

  std::vector<std::string> Lines;
  std::vector<ColorRange> Colors;
  int32_t Updates = 0;  // open update brackets
  int32_t CaretPos = -1;
  int32_t CaretColor = -1;

 private:
  bool rich_;
  int32_t length_ = 0;
};

class MyText : public BaseObj {
 public:
  // Pairs (position in the output's text, colour): from there on, that colour.
  Long2List* ColorRunList = nullptr;
  std::string Line;          // pending line, indentation included
  int32_t LastColor = 0;     // colour of the last recorded run
  int32_t Indent = 0;        // never negative
  bool AtLineStart = true;   // nothing added to the pending line yet
  bool Colorize = false;      // record colour runs
  TextOutput* Output = nullptr;  // not owned

  MyText(TextOutput* output, bool colorize) : Colorize(colorize ? 1 : 0), Output(output) {}
  static MyText* Create(BaseObj* parent, TextOutput* output, bool colorize) {
    return NewObj<MyText>(parent, output, colorize);
  }

  void Init() override;
  void Clear() override;
  void Done() override;

  void SetIndent(int32_t level);
  void Add(std::string_view text, int32_t color) { AddInPlace(color) += text; }
  // The pending line, begun and coloured as Add does, for a writer that
  // appends its text in place instead of building it apart first.
  std::string& AddInPlace(int32_t color) {
    // Inline for the common case: a line under way that keeps its colour.
    if (AtLineStart || color != LastColor) StartLineOrRun(color);
    return Line;
  }
  void FlushLine();
  // Ends the pending line when it holds anything.
  void Flush();
  void AddLine(std::string_view text, int32_t color);
  void ApplyColors();

 private:
  void StartLineOrRun(int32_t color);
  bool RecordsColors() const { return Colorize && Output && Output->IsRichText(); }
  // The output's positions of the pending line, measured from where the last
  // call left off, so a line with many colours is not measured again and
  // again from its start.
  int64_t PendingLength();

  // Line's first measuredBytes_ bytes (ending with an ASCII byte) take
  // measuredLength_ positions.
  size_t measuredBytes_ = 0;
  int64_t measuredLength_ = 0;
};

}  // namespace quintra
