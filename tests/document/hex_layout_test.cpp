/*
 * Checks the hex view model and its helpers against fixed pixel and byte values: a block given to
 * SetData is laid out in rows of 16 bytes, each with an eight-digit offset and cells carrying hex
 * and character x positions. The scrolling tests drive KeyDown, ScrollTo and SetHeight on one
 * model and read back TopOffset, ScrollPos and the page counts, so each expectation depends on the
 * calls before it. Other tests cover class colours, pointer hit-testing, hover and status text,
 * saving bytes and reading a tag record with its header.
 */
#include "document/hex_layout.h"

#include <numeric>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "swf/core/tag.h"
#include "swf/core/tag_codes.h"
#include "swf/movie/dict.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

using namespace hexlayout;
using HexLayout = ModelTest;

// Byte i holds i truncated to 8 bits, so small offsets can be read off the values, and the first
// byte, 0, is below 32.
std::vector<uint8_t> Counting(int32_t n) {
  std::vector<uint8_t> bytes(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  return bytes;
}

// Rows and columns of blocks around the row length and of a long block.
TEST_F(HexLayout, RowsAndColumnsByBlockSize) {
  struct Case {
    int32_t size;
    int32_t rows;          // rows of the whole block
    int32_t lastRowBytes;  // bytes in its last row
  };
  // 17 bytes spill one byte into a second row; 100000 is exactly 6250 rows of 16, so its last row
  // is full.
  for (const Case& c : {Case{1, 1, 1}, Case{15, 1, 15}, Case{16, 1, 16}, Case{17, 2, 1}, Case{100000, 6250, 16}}) {
    SCOPED_TRACE(c.size);
    const std::vector<uint8_t> bytes = Counting(c.size);
    HexViewModel m;
    m.SetData(bytes.data(), c.size, false);
    EXPECT_EQ(m.RowCount(), c.rows);
    EXPECT_EQ(m.ScrollMax(), c.rows);

    // A window tall enough for every row of a small block, 20 rows for the long one.
    m.SetHeight(kRowHeight * 20);
    const std::vector<HexRow> rows = m.Rows();
    ASSERT_EQ(static_cast<int32_t>(rows.size()), std::min(c.rows, 20));
    EXPECT_EQ(rows[0].Offset, "00000000");
    EXPECT_EQ(rows[0].Y, 0);
    if (rows.size() > 1) {
      EXPECT_EQ(rows[1].Offset, "00000010");
      EXPECT_EQ(rows[1].Y, 15);
    }
    const HexCell& first = rows[0].Cells[0];
    // Hex cells step 20 pixels from x 70 and character cells 8 pixels from x 400, so column 15
    // lands at 70+15*20 = 370 and 400+15*8 = 520.
    EXPECT_EQ(first.HexX, 70);
    EXPECT_EQ(first.CharX, 400);
    EXPECT_EQ(first.Hex, "00");
    EXPECT_EQ(first.Char, '.') << "bytes below 32 show as a point";
    if (rows[0].Cells.size() == 16) {
      EXPECT_EQ(rows[0].Cells[15].HexX, 370);
      EXPECT_EQ(rows[0].Cells[15].CharX, 520);
      EXPECT_EQ(rows[0].Cells[15].Hex, "0F");
    }

    // The last row of the block, scrolled into view with End.
    m.KeyDown(HexViewModel::Key::End);
    const std::vector<HexRow> end = m.Rows();
    ASSERT_FALSE(end.empty());
    EXPECT_EQ(static_cast<int32_t>(end.back().Cells.size()), c.lastRowBytes);
    char offset[16];
    // For 100000 bytes this is 6249*16 = 99984, printed 00018690.
    std::snprintf(offset, sizeof offset, "%08X", (c.rows - 1) * 16);
    EXPECT_EQ(end.back().Offset, offset);
  }
}

TEST_F(HexLayout, LongBlockScrollsByRowsAndPages) {
  const std::vector<uint8_t> bytes = Counting(100000);
  HexViewModel m;
  m.SetData(bytes.data(), 100000, false);
  // PageSize counts only whole rows, while RowsVisible also counts the partial one; the last page
  // starts at scroll position 6250-10+1 = 6241.
  m.SetHeight(10 * kRowHeight + 7);  // ten whole rows and part of one more
  EXPECT_EQ(m.PageSize(), 10);
  EXPECT_EQ(m.RowsVisible(), 11);
  EXPECT_EQ(m.LastPagePos(), 6250 - 10 + 1);

  m.KeyDown(HexViewModel::Key::Down);
  EXPECT_EQ(m.TopOffset(), 16);
  m.KeyDown(HexViewModel::Key::PageDown);
  // Down moved one row and PageDown a page of 10 more, so the top is row 11 at 11*16 = 176.
  EXPECT_EQ(m.TopOffset(), 11 * 16);
  m.KeyDown(HexViewModel::Key::PageUp);
  m.KeyDown(HexViewModel::Key::PageUp);
  EXPECT_EQ(m.TopOffset(), 0) << "never above the first row";
  m.KeyDown(HexViewModel::Key::Up);
  EXPECT_EQ(m.TopOffset(), 0);

  // A position beyond the last page is pulled back to it.
  m.ScrollTo(6250);
  // Scroll positions count from 1: position 6241 shows row 6240, at offset 6240*16 = 99840, which
  // is 18600 hex.
  EXPECT_EQ(m.ScrollPos(), 6241);
  EXPECT_EQ(m.Rows().front().Offset, "00018600");
  // Rows 6240 to 6249 are the ten left, so the partial eleventh row is no longer counted.
  EXPECT_EQ(m.RowsVisible(), 10) << "no more rows than the block has left";
  const int32_t top = m.TopOffset();
  m.KeyDown(HexViewModel::Key::Down);
  EXPECT_EQ(m.TopOffset(), top) << "Down on the last page changes nothing";
  m.KeyDown(HexViewModel::Key::PageDown);
  EXPECT_EQ(m.TopOffset(), top);
  m.KeyDown(HexViewModel::Key::Home);
  EXPECT_EQ(m.TopOffset(), 0);
}

TEST_F(HexLayout, ResizeKeepsTheFirstRow) {
  const std::vector<uint8_t> bytes = Counting(1000);
  HexViewModel m;
  m.SetData(bytes.data(), 1000, false);
  m.SetHeight(5 * kRowHeight);
  m.ScrollTo(30);
  const int32_t top = m.TopOffset();
  // Heights below, above and between whole rows; PageSize truncates, so 12 rows and one pixel give
  // 12.
  for (int h : {3 * kRowHeight, 40 * kRowHeight, 12 * kRowHeight + 1}) {
    m.SetHeight(h);
    EXPECT_EQ(m.TopOffset(), top) << h;
    EXPECT_EQ(m.PageSize(), h / kRowHeight);
  }
}

TEST_F(HexLayout, ClassColoursAndTheirCarryOver) {
  std::vector<uint8_t> bytes(20, 0x41);
  HexViewModel m;
  m.SetData(bytes.data(), 20, true);
  ASSERT_EQ(m.ByteClasses().size(), 20u);
  EXPECT_EQ(m.ColorAt(0), 0x000000u) << "classes start as 0";
  auto& classes = m.ByteClasses();
  classes[0] = 17;  // the first of a row without a colour of its own: black
  classes[1] = kHeaderClass;
  classes[2] = 200;  // keeps the colour before it
  classes[3] = 255;
  classes[4] = 15;
  classes[16] = 99;  // first of the second row
  // Bytes 2 and 3 repeat the red of byte 1, while class 15 at byte 4 has its own grey.
  EXPECT_EQ(m.ColorAt(0), 0x000000u);
  EXPECT_EQ(m.ColorAt(1), 0xFF0000u);
  EXPECT_EQ(m.ColorAt(2), 0xFF0000u);
  EXPECT_EQ(m.ColorAt(3), 0xFF0000u);
  EXPECT_EQ(m.ColorAt(4), 0xC0C0C0u);
  EXPECT_EQ(m.ColorAt(16), 0x000000u);

  for (uint8_t c = 0; c <= 16; ++c) EXPECT_NE(HexClassColor(c), 0xFFFFFFu);
  EXPECT_EQ(HexClassColor(7), HexClassColor(16));
  EXPECT_EQ(HexClassColor(8), HexClassColor(15));
  EXPECT_EQ(HexClassColor(9), 0x0000FFu);

  HexViewModel plain;
  plain.SetData(bytes.data(), 20, false);
  EXPECT_FALSE(plain.HasClasses());
  EXPECT_EQ(plain.ColorAt(1), 0u);
}

TEST_F(HexLayout, PointerPositionsToCells) {
  struct Case {
    int x, y, row, column;
  };
  // The cases fit column (x-70)/20 for 70<x<390 and (x-400)/8 for 400<x<528, with row y/15; x 90
  // is column 1 because (90-70)/20 = 1, and a left edge, the gap or the offset area gives -1.
  for (const Case& c : {Case{71, 0, 0, 0}, Case{70, 0, -1, -1}, Case{89, 14, 0, 0}, Case{90, 15, 1, 1},
                        Case{389, 0, 0, 15}, Case{390, 0, -1, -1}, Case{400, 0, -1, -1}, Case{401, 30, 2, 0},
                        Case{527, 0, 0, 15}, Case{528, 0, -1, -1}, Case{30, 0, -1, -1}}) {
    int row, column;
    HexViewModel::CellAt(c.x, c.y, row, column);
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    EXPECT_EQ(column, c.column) << c.x << "," << c.y;
  }
  // Row 1, column 2: that hex cell sits at x 110 and its frame runs from two pixels before it to
  // 126; the character frame starts one pixel before x 416 and ends at 424; both span y 15 to 30.
  EXPECT_EQ(HexViewModel::HexFrame(1, 2), (HexRect{108, 15, 126, 30}));
  EXPECT_EQ(HexViewModel::CharFrame(1, 2), (HexRect{415, 15, 424, 30}));
}

TEST_F(HexLayout, HoverOnlyInsideTheData) {
  const std::vector<uint8_t> bytes = Counting(17);
  HexViewModel m;
  m.SetData(bytes.data(), 17, false);
  m.SetHeight(100);
  // HoverAt returns true only when the hovered cell changes; x 71, y 16 is row 1, column 0, which
  // is byte 16, the last of the 17.
  EXPECT_TRUE(m.HoverAt(71, 16));  // row 1, byte 16: the last one
  EXPECT_EQ(m.HoverRow(), 1);
  EXPECT_EQ(m.HoverColumn(), 0);
  EXPECT_EQ(m.StatusText(false), "[00000010h] 10h     ");
  EXPECT_FALSE(m.HoverAt(75, 20)) << "same cell";
  EXPECT_TRUE(m.HoverAt(91, 16));  // byte 17 does not exist
  EXPECT_EQ(m.HoverRow(), -1);
  EXPECT_EQ(m.StatusText(false), "");
  m.HoverAt(10, 0);
  EXPECT_EQ(m.StatusText(true), "") << "outside the columns";
}

// The status bar for the byte under the pointer, in hex and with decimals.
TEST_F(HexLayout, StatusValuesOfAHoveredByte) {
  const std::vector<uint8_t> bytes = {0x41, 0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x12};
  struct Case {
    int32_t offset;
    bool decimal;
    const char* text;
  };
  for (const Case& c : {
           // Word and Long read two and four bytes from the offset, low byte first: 41 20 gives
           // 2041h and 41 20 FF FF gives FFFF2041h; the decimals show the word unsigned and the
           // long signed, so FFFF2041h is -57279.
           Case{0, false, "[00000000h] 41h \"A\" Word:2041h Long:FFFF2041h"},
           Case{1, false, "[00000001h] 20h     Word:FF20h Long:FFFFFF20h"},
           Case{0, true, "[00000000h=0] 41h=65  \"A\" Word:2041h=8257  Long:FFFF2041h=-57279"},
           Case{2, true, "[00000002h=2] FFh=255 \"\xFF\" Word:FFFFh=65535 Long:FFFFFFFFh=-1"},
           Case{4, false, "[00000004h] FFh \"\xFF\" Word:FFFFh Long:1200FFFFh"},
           Case{5, false, "[00000005h] FFh \"\xFF\" Word:00FFh "},  // three bytes left: no long
           Case{6, true, "[00000006h=6] 00h=0       Word:1200h=4608  "},
           Case{7, false, "[00000007h] 12h     "},  // the last byte: no word
           Case{8, false, ""},
       }) {
    EXPECT_EQ(HexStatusText(bytes.data(), 8, c.offset, c.decimal), c.text) << c.offset << " " << c.decimal;
  }
}

TEST_F(HexLayout, SavedBytesAreUnchanged) {
  TempDir dir;
  const std::vector<uint8_t> bytes = Counting(300);
  const std::string path = dir.File("block.bin");
  SaveHexBytes(path, bytes.data(), 300);
  EXPECT_EQ(ReadFileBytes(path), bytes);
  const std::vector<uint8_t> shorter = {1, 2, 3};
  SaveHexBytes(path, shorter.data(), 3);
  EXPECT_EQ(ReadFileBytes(path), shorter) << "an existing file is replaced";
  EXPECT_THROW(SaveHexBytes(dir.File("missing/x.bin"), shorter.data(), 3), std::runtime_error);
}

TEST_F(HexLayout, TagRecordWithItsHeaderAlsoWhenLeftOut) {
  struct Case {
    size_t body;
    bool longForm;
    int32_t header;
  };
  // Bodies up to 62 bytes fit the short two-byte header; 63 bytes need the six-byte long form,
  // which longForm also forces for a 4-byte body.
  for (const Case& c : {Case{10, false, 2}, Case{62, false, 2}, Case{63, false, 6}, Case{4, true, 6}}) {
    SCOPED_TRACE(c.body);
    Bytes body(c.body, 0x5A);
    auto movie = LoadBytes(MovieFileWriter(1).Tag(TagCode::Protect, body, c.longForm).Show().End().Get());
    Tag* tag = movie->DictObj->FindSpeTag(TagCode::Protect);
    ASSERT_NE(tag, nullptr);
    tag->Enabled = false;
    int32_t header = 0;
    const std::vector<uint8_t> bytes = TagRecordBytes(tag, header);
    EXPECT_EQ(header, c.header);
    EXPECT_EQ(bytes.size(), c.body + static_cast<size_t>(c.header));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + c.header, bytes.end()), body);
    EXPECT_FALSE(tag->Enabled) << "the tag stays left out";
  }
  int32_t header = 7;
  EXPECT_TRUE(TagRecordBytes(nullptr, header).empty());
  EXPECT_EQ(header, 0);
}

}  // namespace
}  // namespace quintra::test
