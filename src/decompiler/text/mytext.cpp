#include "decompiler/text/mytext.h"

#include <algorithm>
#include <limits>

#include "runtime/text.h"

namespace quintra {

namespace {

int32_t ClampPos(int64_t v) {
  return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
}

}  // namespace

void StringListOutput::AddLine(const std::string& line) {
  Lines.push_back(line);
  length_ = ClampPos(static_cast<int64_t>(length_) + static_cast<int64_t>(line.size()) + 1);
}

void StringListOutput::SetColor(int32_t start, int32_t length, int32_t color) {
  if (rich_) Colors.push_back({start, length, color});
}

void StringListOutput::SetCaret(int32_t pos, int32_t color) {
  CaretPos = pos;
  CaretColor = color;
}

std::u16string StringListOutput::Chars(int32_t start, int32_t length) const {
  const std::string text = Text();
  const size_t from = static_cast<size_t>(std::clamp<int32_t>(start, 0, length_));
  const size_t count = std::min(static_cast<size_t>(std::max<int32_t>(length, 0)), text.size() - from);
  std::u16string out;
  out.reserve(count);
  for (size_t i = from; i < from + count; ++i) out.push_back(static_cast<unsigned char>(text[i]));
  return out;
}

std::string StringListOutput::Text() const {
  std::string text;
  text.reserve(static_cast<size_t>(length_));
  for (const std::string& line : Lines) {
    text += line;
    text += '\n';
  }
  return text;
}

void MyText::Init() {
  BaseObj::Init();
  ColorRunList = NewObj<Long2List>(this);
  // A script changes colour often; grow in large steps.
  ColorRunList->SetDelta(256);
}

void MyText::Clear() {
  if (ColorRunList) ColorRunList->Clear();
  Line.clear();
  LastColor = 0;
  Indent = 0;
  AtLineStart = true;
}

void MyText::Done() {
  // Nil when the list could not be made.
  if (ColorRunList) FreeObj(ColorRunList, this);
  BaseObj::Done();
}

void MyText::SetIndent(int32_t level) { Indent = level < 0 ? 0 : level; }

void MyText::StartLineOrRun(int32_t color) {
  if (AtLineStart) {
    // The line keeps its buffer from one line to the next.
    Line.clear();
    measuredBytes_ = 0;
    measuredLength_ = 0;
    if (Indent > 0) AppendIndent(Line, Indent);
    AtLineStart = false;
  }
  if (RecordsColors() && color != LastColor) {
    // Where the text will stand once the pending line has reached the output.
    const int64_t pos = static_cast<int64_t>(Output->TextLength()) + PendingLength();
    ColorRunList->AddItem({ClampPos(pos), color});
    LastColor = color;
  }
}

int64_t MyText::PendingLength() {
  const std::string_view line(Line);
  // Writers only append; a line cut back is measured again.
  if (measuredBytes_ > line.size()) measuredBytes_ = 0, measuredLength_ = 0;
  // Up to the last ASCII byte the line is measured for good; what follows
  // may still join bytes added later.
  size_t whole = line.size();
  while (whole > measuredBytes_ && static_cast<unsigned char>(line[whole - 1]) >= 0x80) --whole;
  if (whole > measuredBytes_) {
    measuredLength_ += Output->LengthOf(line.substr(measuredBytes_, whole - measuredBytes_));
    measuredBytes_ = whole;
  }
  if (whole == line.size()) return measuredLength_;
  return measuredLength_ + Output->LengthOf(line.substr(whole));
}

void MyText::FlushLine() {
  if (Output) Output->AddLine(Line);
  Line.clear();
  AtLineStart = true;
}

void MyText::Flush() {
  if (!Line.empty()) FlushLine();
}

void MyText::AddLine(std::string_view text, int32_t color) {
  Add(text, color);
  FlushLine();
}

void MyText::ApplyColors() {
  if (!RecordsColors()) return;
  UpdateBracket update(*Output);
  Flush();
  ColorRunList->AddItem({Output->TextLength(), 0});
  const Long2* runs = ColorRunList->Items;
  for (int32_t i = 0; i + 1 < ColorRunList->Count; ++i) {
    const int32_t length = runs[i + 1].First - runs[i].First;
    // Two colour changes at one place leave an empty run; it colours nothing.
    if (length > 0) Output->SetColor(runs[i].First, length, runs[i].Second);
  }
  Output->SetCaret(Output->TextLength(), 0);
}

}  // namespace quintra
