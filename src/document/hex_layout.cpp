/*
 * Turns a byte buffer into what the hex view draws, with no window involved. SetData resets the
 * scroll position and the hover, and SetHeight fixes how many rows are drawn and how large a page
 * is. Rows uses the top offset, the bytes and the optional byte classes to lay out each visible
 * row. Pointer positions go through CellAt and OffsetOf to HoverAt, and StatusText reads the
 * hovered offset through HexStatusText. The free functions save raw bytes and produce a tag's full
 * record for display.
 */
#include "document/hex_layout.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "runtime/atomic_file.h"
#include "runtime/baseobj.h"
#include "runtime/bitstream.h"
#include "runtime/switch_scope.h"
#include "swf/core/tag.h"

namespace quintra {

using namespace hexlayout;

namespace {

// One entry for each class from 0 to 16; every reader checks that the class is at most 16 before
// indexing.
constexpr uint32_t kClassColors[17] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0,
    0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xC0C0C0, 0x808080,
};

// Upper-case and zero-padded to `digits`, so Hex(255, 4) gives "00FF"; a wider value keeps all of
// its digits.
std::string Hex(uint32_t value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

// Decimal with blanks after it up to `width` characters.
std::string PadRight(const std::string& text, size_t width) {
  // Text that already fills the width comes back unchanged and is never cut.
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace

uint32_t HexClassColor(uint8_t byteClass) { return byteClass <= 16 ? kClassColors[byteClass] : 0; }

void HexViewModel::SetData(const uint8_t* data, int32_t size, bool withClasses) {
  data_ = data;
  // A negative size is treated as no data.
  size_ = std::max<int32_t>(size, 0);
  classes_.clear();
  // The classes match the bytes one for one, so ColorAt can index them by offset.
  if (withClasses) classes_.assign(static_cast<size_t>(size_), 0);
  // Old offsets and hover cells may not exist in the new data, so both start over.
  topOffset_ = 0;
  ForgetHover();
}

// Frees only the class buffer and its capacity; `data_` and `size_` keep their values.
void HexViewModel::FreeData() {
  classes_.clear();
  classes_.shrink_to_fit();
}

void HexViewModel::SetHeight(int height) {
  // The first row stays where it is; only the rows drawn and the page change.
  height_ = std::max(height, 0);
}

int32_t HexViewModel::RowsVisible() const {
  // Rounds up so that a partly visible last row is still drawn: a height of 100 gives (100+14)/15
  // = 7 rows.
  const int32_t onScreen = (height_ + kRowHeight - 1) / kRowHeight;
  const int32_t left = RowCount() - topOffset_ / kBytesPerRow;
  return std::max(0, std::min(onScreen, left));
}

// Counts only whole rows: a height of 100 gives a page of 6.
int32_t HexViewModel::PageSize() const { return std::min<int32_t>(RowCount(), height_ / kRowHeight); }

// With 20 rows and a page of 6 this is 15, and positions 15 to 20 fill the page; it is never below
// 1.
int32_t HexViewModel::LastPagePos() const { return std::max<int32_t>(ScrollMin(), ScrollMax() - PageSize() + 1); }

void HexViewModel::ScrollTo(int32_t pos) {
  pos = std::min(pos, LastPagePos());
  pos = std::max(pos, ScrollMin());
  // Positions are 1-based rows, so position 3 gives a top offset of 32.
  topOffset_ = (pos - 1) * kBytesPerRow;
}

void HexViewModel::KeyDown(Key key) {
  const int32_t pos = ScrollPos();
  // At least 1, so that paging still moves when not even one whole row fits.
  const int32_t large = std::max<int32_t>(PageSize(), 1);
  switch (key) {
    case Key::PageUp: ScrollTo(std::max(pos - large, ScrollMin())); break;
    case Key::Up: ScrollTo(std::max(pos - 1, ScrollMin())); break;
    case Key::PageDown:
      if (pos < LastPagePos()) ScrollTo(pos + large);
      break;
    case Key::Down:
      if (pos < LastPagePos()) ScrollTo(pos + 1);
      break;
    case Key::Home: ScrollTo(ScrollMin()); break;
    // ScrollTo pulls the maximum back to LastPagePos, so End shows a full last page.
    case Key::End: ScrollTo(ScrollMax()); break;
  }
}

uint32_t HexViewModel::ColorAt(int32_t offset) const {
  if (classes_.empty() || offset < 0 || offset >= size_) return 0;
  // A class without a colour of its own carries the one before it in the row.
  const int32_t rowStart = offset - offset % kBytesPerRow;
  // Walks back within the row until it finds a class of 16 or less, so bytes of class 20 that
  // follow a byte of class 3 take class 3's colour.
  for (int32_t o = offset; o >= rowStart; --o) {
    const uint8_t c = classes_[static_cast<size_t>(o)];
    if (c <= 16) return kClassColors[c];
  }
  return 0;
}

std::vector<HexRow> HexViewModel::Rows() const {
  std::vector<HexRow> rows;
  const int32_t n = RowsVisible();
  rows.reserve(static_cast<size_t>(n));
  for (int32_t r = 0; r < n; ++r) {
    const int32_t o = topOffset_ + kBytesPerRow * r;
    if (o >= size_) break;
    HexRow row;
    row.Y = kRowHeight * r;
    row.Offset = Hex(static_cast<uint32_t>(o), 8);
    for (int c = 0; c < kBytesPerRow && o + c < size_; ++c) {
      const uint8_t b = data_[o + c];
      HexCell cell;
      cell.HexX = HexX(c);
      cell.CharX = CharX(c);
      cell.Hex = Hex(b, 2);
      // Only bytes below 32 become dots; higher bytes are cast unchanged.
      cell.Char = b < 32 ? '.' : static_cast<char>(b);
      cell.Color = ColorAt(o + c);
      row.Cells.push_back(cell);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void HexViewModel::CellAt(int x, int y, int& row, int& column) {
  row = column = -1;
  if (y < 0) return;
  // Rows are screen rows, and OffsetOf adds the top offset. For example, x = 115 gives hex column
  // (115-70)/20 = 2, and x = 421 gives character column 21/8 = 2.
  if (x >= kHexX + 1 && x < kRightRule - 1) {
    row = y / kRowHeight;
    column = (x - kHexX) / kHexStep;
  } else if (x >= kCharX + 1 && x < kCharX + kCharStep * kBytesPerRow) {
    row = y / kRowHeight;
    column = (x - kCharX) / kCharStep;
  }
}

int32_t HexViewModel::OffsetOf(int row, int column) const {
  if (row < 0 || column < 0 || column >= kBytesPerRow) return -1;
  // Uses 64-bit arithmetic so that a large row cannot overflow before the size check.
  const int64_t o = static_cast<int64_t>(topOffset_) + static_cast<int64_t>(kBytesPerRow) * row + column;
  return o < size_ ? static_cast<int32_t>(o) : -1;
}

bool HexViewModel::HoverAt(int x, int y) {
  int row, column;
  CellAt(x, y, row, column);
  // A cell past the end of a short last row counts as no cell.
  if (OffsetOf(row, column) < 0) row = column = -1;
  // Returning false when nothing changed lets the widget skip a repaint.
  if (row == hoverRow_ && column == hoverCol_) return false;
  hoverRow_ = row;
  hoverCol_ = column;
  return true;
}

HexRect HexViewModel::HexFrame(int row, int column) {
  return {HexX(column) - 2, kRowHeight * row, HexX(column) + 16, kRowHeight * row + kRowHeight};
}

HexRect HexViewModel::CharFrame(int row, int column) {
  return {CharX(column) - 1, kRowHeight * row, CharX(column) + 8, kRowHeight * row + kRowHeight};
}

std::string HexViewModel::StatusText(bool decimal) const {
  const int32_t o = OffsetOf(hoverRow_, hoverCol_);
  return o < 0 ? std::string() : HexStatusText(data_, size_, o, decimal);
}

std::string HexStatusText(const uint8_t* data, int32_t size, int32_t offset, bool decimal) {
  if (!data || offset < 0 || offset >= size) return {};
  uint8_t b[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && offset + i < size; ++i) b[i] = data[offset + i];
  // Both values are little-endian: the bytes 34 12 give the word 0x1234.
  const uint32_t word = b[1] * 256u + b[0];
  const uint32_t lng = (uint32_t{b[3]} << 24) | (uint32_t{b[2]} << 16) | (uint32_t{b[1]} << 8) | b[0];
  // Blanks and control bytes print as four spaces, the same width as a quoted character followed
  // by a space.
  const std::string chr = b[0] >= 33 ? std::string("\"") + static_cast<char>(b[0]) + "\" " : std::string(4, ' ');
  const bool hasWord = offset + 1 < size;
  const bool hasLong = offset + 3 < size;

  std::string s = "[" + Hex(static_cast<uint32_t>(offset), 8);
  if (!decimal) {
    s += "h] " + Hex(b[0], 2) + "h " + chr;
    if (hasWord) s += "Word:" + Hex(word, 4) + "h ";
    if (hasLong) s += "Long:" + Hex(lng, 8) + "h";
    return s;
  }
  s += "h=" + std::to_string(offset) + "] " + Hex(b[0], 2) + "h=" + PadRight(std::to_string(b[0]), 3) + " " + chr;
  if (hasWord) s += "Word:" + Hex(word, 4) + "h=" + PadRight(std::to_string(word), 5) + " ";
  // The long is shown signed in decimal, while the word is shown unsigned.
  if (hasLong) s += "Long:" + Hex(lng, 8) + "h=" + std::to_string(static_cast<int32_t>(lng));
  return s;
}

void SaveHexBytes(const std::string& path, const uint8_t* data, int32_t size) {
  // Null data or a size of zero or less writes an empty file.
  const size_t n = data && size > 0 ? static_cast<size_t>(size) : 0;
  if (WriteFileReplacing(path, {{data, n}}) != WriteResult::Ok) throw std::runtime_error("File write error: " + path);
}

std::vector<uint8_t> TagRecordBytes(Tag* tag, int32_t& headerSize) {
  headerSize = 0;
  if (!tag) return {};
  headerSize = tag->GetHeaderSize();
  auto stream = MakeObj<SwfStream>(tag);
  // A tag left out of saving still shows the bytes it would write.
  {
    // The block limits the SwitchScope to the export alone.
    SwitchScope enabled(tag->Enabled, true);
    tag->ExportTo(*stream);
  }
  return std::vector<uint8_t>(stream->Data, stream->Data + stream->Size);
}

}  // namespace quintra
