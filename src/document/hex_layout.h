// What the hex view shows, without a window: rows of sixteen bytes with their
// offset, the place of every byte in the hex and character columns, the
// colour classes, which byte the pointer is over, the status text for it,
// and the scroll position. The widget only draws this and forwards input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quintra {

class Tag;

namespace hexlayout {
constexpr int kRowHeight = 15;
constexpr int kBytesPerRow = 16;
constexpr int kOffsetX = 0;
constexpr int kHexX = 70;       // hex column of byte 0
constexpr int kHexStep = 20;
constexpr int kCharX = 400;     // character column of byte 0
constexpr int kCharStep = 8;
constexpr int kLeftRule = 63;   // separator lines
constexpr int kRightRule = 391;
constexpr int kWidth = 556;     // the window's fixed width
constexpr int kMinHeight = 95;

inline int HexX(int column) { return kHexX + kHexStep * column; }
inline int CharX(int column) { return kCharX + kCharStep * column; }

// Colours as 0x00BBGGRR.
constexpr uint32_t kOffsetColor = 0x008000;
constexpr uint32_t kEvenRowColor = 0xFFFFFF;
constexpr uint32_t kOddRowColor = 0xF0F0F0;
constexpr uint32_t kRuleColor = 0xD0D0D0;
constexpr uint32_t kFrameColor = 0xFF00FF;
// The class the document window gives the bytes of a record header.
constexpr uint8_t kHeaderClass = 12;
}  // namespace hexlayout

// Colour of a class 0..16 (0x00BBGGRR); classes above 16 have none of their own.
uint32_t HexClassColor(uint8_t byteClass);

// An upright rectangle in paint-box pixels, right and bottom exclusive.
struct HexRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const HexRect&) const = default;
};

// One byte as drawn.
struct HexCell {
  int HexX = 0;         // x of its two hex digits
  int CharX = 0;        // x of its character
  std::string Hex;      // two upper-case digits
  char Char = '.';      // the byte itself, '.' below 32
  uint32_t Color = 0;   // 0x00BBGGRR
};

// One row as drawn.
struct HexRow {
  int Y = 0;
  std::string Offset;  // eight upper-case hex digits
  std::vector<HexCell> Cells;
};

class HexViewModel {
 public:
  // `data` is not owned and must outlive the model's use of it. Colour
  // classes, when asked for, start as 0 for every byte; the caller fills them.
  void SetData(const uint8_t* data, int32_t size, bool withClasses);
  void FreeData();

  const uint8_t* Data() const { return data_; }
  int32_t Size() const { return size_; }
  std::vector<uint8_t>& ByteClasses() { return classes_; }
  bool HasClasses() const { return !classes_.empty(); }

  // Rows of sixteen bytes, the last one possibly shorter.
  int32_t RowCount() const { return (size_ + hexlayout::kBytesPerRow - 1) / hexlayout::kBytesPerRow; }
  int32_t TopOffset() const { return topOffset_; }

  // The paint box's height in pixels; sets the rows drawn and the page.
  void SetHeight(int height);
  int Height() const { return height_; }
  // Rows drawn: the height in rows rounded up, no more than the rows left.
  int32_t RowsVisible() const;

  // The rows drawn for the current top offset.
  std::vector<HexRow> Rows() const;
  // Colour of the byte at `offset` (by class; a class above 16 repeats the
  // one before it in the row, black at the start of a row).
  uint32_t ColorAt(int32_t offset) const;

  // The scroll bar: positions 1 .. RowCount, a page of whole rows.
  int32_t ScrollMin() const { return 1; }
  int32_t ScrollMax() const { return RowCount(); }
  int32_t PageSize() const;
  int32_t ScrollPos() const { return topOffset_ / hexlayout::kBytesPerRow + 1; }
  // The last position that still shows a whole page.
  int32_t LastPagePos() const;
  // Shows position `pos`, pulled back to the last page and up to the minimum.
  void ScrollTo(int32_t pos);

  // Keys of the window; Qt key codes are mapped to these by the widget.
  enum class Key { PageUp, PageDown, Up, Down, Home, End };
  void KeyDown(Key key);

  // The byte under the pointer: screen row and column 0..15, or -1, -1
  // outside both columns.
  static void CellAt(int x, int y, int& row, int& column);
  // Offset of a screen cell, -1 when it lies outside the data.
  int32_t OffsetOf(int row, int column) const;
  // Moves the hover to the cell under (x, y); true when the framed cell changed.
  bool HoverAt(int x, int y);
  int HoverRow() const { return hoverRow_; }
  int HoverColumn() const { return hoverCol_; }
  void ForgetHover() { hoverRow_ = hoverCol_ = -1; }
  // The two frames of a screen cell (hex and character column).
  static HexRect HexFrame(int row, int column);
  static HexRect CharFrame(int row, int column);

  // The status text for the hovered byte, empty without one.
  std::string StatusText(bool decimal) const;

 private:
  const uint8_t* data_ = nullptr;
  int32_t size_ = 0;
  std::vector<uint8_t> classes_;
  int32_t topOffset_ = 0;
  int height_ = 0;
  int hoverRow_ = -1, hoverCol_ = -1;
};

// The status bar's text for the byte at `offset` of `data` (bytes beyond the
// end count as 0; the word and long parts appear only when they fit).
std::string HexStatusText(const uint8_t* data, int32_t size, int32_t offset, bool decimal);

// Writes the bytes unchanged to `path`, replacing a file there only once they
// are all written; a failure raises std::runtime_error naming the file.
void SaveHexBytes(const std::string& path, const uint8_t* data, int32_t size);

// The whole record of `tag` as it would be written, header included, also
// for a tag left out of saving; `headerSize` is its record header's size.
// Empty for no tag.
std::vector<uint8_t> TagRecordBytes(Tag* tag, int32_t& headerSize);

}  // namespace quintra
