// The incremental search of the name and label sheets, the column sort of
// the three sortable sheets, the library filters and the column table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/sheet_columns.h"
#include "document/sheet_fixture.h"
#include "swf/core/tag.h"

namespace quintra::test {
namespace {

using SheetSearchSort = ModelTest;

TEST_F(SheetSearchSort, IncrementalSearch) {
  // Captions are quoted names as the sheets show them. The typed text is matched against the
  // caption from the opening quote on: "alphx" shares quote plus "alph" with both "Alpha" and
  // "ALPHA2", and the first of the two, 0, wins.
  const std::vector<std::string> captions = {"\"Alpha\"", "\"alp\"", "\"beta\"", "\"ALPHA2\"", "\"_x\""};
  const struct {
    const char* typed;
    int expected;
  } cases[] = {
      {"alpha", 0},   // the exact name, case of a to z ignored
      {"ALP", 1},     // exact beats a longer name sharing the beginning
      {"alpha2", 3},  //
      {"alphx", 0},   // the first with the longest common beginning
      {"b", 2},       //
      {"zeta", 0},    // nothing in common but the quote: the first item
      {"", 0},        //
      {"_X", 4},      // only a to z fold: '_' matches itself
  };
  for (const auto& c : cases) EXPECT_EQ(IncrementalSearch(captions, c.typed), c.expected) << c.typed;
  // An empty list, or a caption without the opening quote, gives -1 rather than a fallback index.
  EXPECT_EQ(IncrementalSearch({}, "a"), -1);
  EXPECT_EQ(IncrementalSearch({"no quote"}, "a"), -1);
  // One quoted caption: index 0 comes back.
  EXPECT_EQ(IncrementalSearch({"\"\xC4\""}, "\xE4"), 0) << "bytes above z do not fold";
}

// The rows' first-column texts in the given order.
std::string Order(Sheet sheet, const std::vector<BaseObj*>& rows) {
  std::string out;
  // Each row prints as "first second; ", so one string shows both the name and its owner per row.
  for (BaseObj* r : rows) out += SheetCellOf(sheet, r, 0, {}).Text + " " + SheetCellOf(sheet, r, 1, {}).Text + "; ";
  return out;
}

// Each case sorts a copy of one list's rows by a column and direction (1 up, -1 down) and reads
// the first two columns back in the resulting order.
TEST_F(SheetSearchSort, ColumnSort) {
  auto flash = LoadBytes(SheetMovie());
  auto names = MakeObj<ObjList>(nullptr), labels = MakeObj<ObjList>(nullptr), scripts = MakeObj<ObjList>(nullptr);
  BuildInstanceNameList(flash.get(), names.get());
  BuildFrameLabelList(flash.get(), labels.get());
  BuildScriptList(flash.get(), scripts.get());
  // Copies the row pointers, so each sort starts from the list's built order and the lists
  // themselves are never reordered.
  auto rowsOf = [](ObjList& list) { return std::vector<BaseObj*>(list.Items, list.Items + list.Count); };
  const struct {
    Sheet sheet;
    ObjList* list;
    int column;
    int direction;
    const char* expected;
  } cases[] = {
      {Sheet::InstanceNames, names.get(), 0, 1, "\"clip\" Timeline; \"inner\" Symbol 2 MovieClip; \"moved\" Timeline; "},
      {Sheet::InstanceNames, names.get(), 0, -1, "\"moved\" Timeline; \"inner\" Symbol 2 MovieClip; \"clip\" Timeline; "},
      {Sheet::InstanceNames, names.get(), 1, 1, "\"clip\" Timeline; \"moved\" Timeline; \"inner\" Symbol 2 MovieClip; "},
      {Sheet::InstanceNames, names.get(), 2, 1, "\"clip\" Timeline; \"inner\" Symbol 2 MovieClip; \"moved\" Timeline; "},
      {Sheet::InstanceNames, names.get(), 3, 1, "\"moved\" Timeline; \"inner\" Symbol 2 MovieClip; \"clip\" Timeline; "},
      {Sheet::InstanceNames, names.get(), 4, 1, "\"clip\" Timeline; \"moved\" Timeline; \"inner\" Symbol 2 MovieClip; "},
      {Sheet::FrameLabels, labels.get(), 0, 1, "\"s\" Symbol 2 MovieClip; \"start\" Timeline; \"top\" Timeline; "},
      {Sheet::FrameLabels, labels.get(), 1, -1, "\"s\" Symbol 2 MovieClip; \"start\" Timeline; \"top\" Timeline; "},
      {Sheet::FrameLabels, labels.get(), 2, -1, "\"s\" Symbol 2 MovieClip; \"start\" Timeline; \"top\" Timeline; "},
      {Sheet::ActionScripts, scripts.get(), 0, -1,
       "Button action Symbol 3 Button; Clip action Timeline; Clip action Symbol 2 MovieClip; Frame action Timeline; "
       "Frame action Symbol 2 MovieClip; "},
      {Sheet::ActionScripts, scripts.get(), 2, 1,
       "Button action Symbol 3 Button; Frame action Timeline; Frame action Symbol 2 MovieClip; Clip action Timeline; "
       "Clip action Symbol 2 MovieClip; "},
      {Sheet::Library, names.get(), 0, 1, "\"clip\" Timeline; \"moved\" Timeline; \"inner\" Symbol 2 MovieClip; "},
  };
  for (const auto& c : cases) {
    std::vector<BaseObj*> rows = rowsOf(*c.list);
    // SortSheetRows reorders the vector in place.
    SortSheetRows(c.sheet, rows, c.column, c.direction);
    // The Library sheet does not sort: the names stay in their order.
    EXPECT_EQ(Order(c.sheet == Sheet::Library ? Sheet::InstanceNames : c.sheet, rows), c.expected)
        << SheetListViewName(c.sheet) << " column " << c.column << " direction " << c.direction;
  }

  // Names compare with a to z folded, other bytes by value: "_" sorts after
  // letters.
  auto a = MakeObj<InstanceNameItem>(nullptr), b = MakeObj<InstanceNameItem>(nullptr);
  a->Name = "_x";
  b->Name = "Ax";
  // A result of 1 means a sorts after b: "_x" comes after "Ax".
  EXPECT_EQ(CompareSheetRows(Sheet::InstanceNames, a.get(), b.get(), 0, 1), 1);
  b->Name = "_X";
  // "_x" and "_X" are equal once folded, so even the descending direction gives 0.
  EXPECT_EQ(CompareSheetRows(Sheet::InstanceNames, a.get(), b.get(), 0, -1), 0);

  const struct {
    int last, column, current, next;
  } clicks[] = {{-1, 0, 1, 1}, {0, 0, 1, -1}, {0, 0, -1, 1}, {0, 2, -1, 1}};
  // A first click (last -1) sorts up. Clicking the same column again flips 1 to -1 and -1 to 1,
  // and another column starts up again whatever the current direction.
  for (const auto& k : clicks) EXPECT_EQ(NextSortDirection(k.last, k.column, k.current), k.next);
}

TEST_F(SheetSearchSort, LibraryFiltersAndUnmodifiedRows) {
  auto flash = LoadBytes(SheetMovie());
  auto library = MakeObj<ObjList>(nullptr), frames = MakeObj<ObjList>(nullptr), layers = MakeObj<ObjList>(nullptr);
  BuildLibraryList(flash.get(), library.get());
  bool present[kLibraryFilterCount];
  // Marks each filter whose kind has at least one row in the library.
  LibraryFiltersPresent(*library, present);
  std::string have;
  for (int f = 0; f < kLibraryFilterCount; ++f)
    if (present[f]) have += std::string(LibraryFilterKey(static_cast<LibraryFilter>(f))) + " ";
  EXPECT_EQ(have, "ShowMovieClips ShowButtons ShowGraphics ShowSounds ");

  LibraryFilterSet filters;
  filters.On[kShowMovieClips] = false;
  int shown = 0;
  // Lists are read from 1 to Count; turning off movie clips hides the two sprites and leaves 3
  // rows.
  for (int32_t i = 1; i <= library->Count; ++i) shown += LibraryRowShown(*library->Get<LibraryItem>(i), filters);
  EXPECT_EQ(shown, 3) << "the two sprites are left out";
  EXPECT_FALSE(filters.AllOn());

  BuildFrameList(flash.get(), frames.get());
  std::string frameShown;
  for (int32_t i = 1; i <= frames->Count; ++i)
    frameShown += FrameRowShown(*frames->Get<FrameItem>(i), false) ? "1" : "0";
  EXPECT_EQ(frameShown, "110");
  BuildLayerList(flash.get(), 2, layers.get());
  EXPECT_TRUE(LayerRowShown(*layers->Get<LayerItem>(1), false));
  // The second layer row shows only when the second argument is true.
  EXPECT_FALSE(LayerRowShown(*layers->Get<LayerItem>(2), false));
  EXPECT_TRUE(LayerRowShown(*layers->Get<LayerItem>(2), true));
}

TEST_F(SheetSearchSort, ColumnsAndTheirSettingsKeys) {
  // The key is the sheet's list view name, then "Column", the column index and "Width".
  EXPECT_EQ(ColumnSettingsKey(Sheet::Frames, 0), "FramesListViewColumn0Width");
  EXPECT_EQ(ColumnSettingsKey(Sheet::SpecialTags, 3), "SpecialTagsListViewColumn3Width");
  EXPECT_EQ(ColumnSettingsKey(InfoListViewName(), 1), "ObjInfoListViewColumn1Width");
  int columns = static_cast<int>(InfoColumns().size());
  for (Sheet s : kRowSheets) columns += static_cast<int>(SheetColumns(s).size());
  EXPECT_TRUE(SheetColumns(Sheet::Timeline).empty());
  // The info columns plus each row sheet's columns give 31 widths, and the Timeline sheet adds
  // none.
  EXPECT_EQ(columns, 31) << "the settings file keeps 31 column widths";
  // The fallback width can differ from the column's DefaultWidth: 104 against 105 here.
  EXPECT_EQ(ColumnFallbackWidth(Sheet::ActionScripts, 0), 104);
  EXPECT_EQ(SheetColumns(Sheet::ActionScripts)[0].DefaultWidth, 105);
  EXPECT_EQ(ColumnFallbackWidth(Sheet::Library, 4), 155);
}

}  // namespace
}  // namespace quintra::test
