// What each sheet shows: its columns (captions, default widths, settings
// keys), the text and icon of every cell of a row, the filters that leave
// rows out, the incremental search of the Instance names and Frame Labels
// sheets and the column sort of those two and the Actionscripts sheet.
//
// Plain C++ (no Qt). Texts are the movie's bytes (names, labels); the views
// decode them. Icons are indices into the symbol image list
// (document/sheet_images.h: the symbol types first, so a character's icon is
// GetTagSymbolType of its code).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/sheet_images.h"
#include "document/sheet_rows.h"

namespace quintra {

class BaseObj;
class Dict;

struct SheetColumn {
  const char* Caption;  // "" for an icon column
  int DefaultWidth;
};

// The columns of each sheet, in their order; Count is past the last. Each
// sheet's columns are switched on, a case for each, where they are defined,
// where a row gives its cells and, for a sheet that sorts, where two rows
// compare: a new column stops the build at each of these until it is given
// there. The views and the settings speak of a column by its position.
enum class FramesColumn : int { Frame, Script, Sound, Label, Count };
enum class LayersColumn : int { Layer, Symbol, Scripts, Info, OtherInfo, Count };
enum class LibraryColumn : int { Symbol, Scripts, Info, Uses, UsedBy, Count };
enum class InstanceNamesColumn : int { Name, Location, FrameNo, InstanceOf, Count };
enum class FrameLabelsColumn : int { Label, Location, FrameNo, Count };
enum class ActionScriptsColumn : int { Type, Location, FrameNo, InstanceOf, Count };
enum class SpecialTagsColumn : int { TagType, Location, FrameNo, Info, Count };

// A position as a column of a sheet; Count for one outside its columns.
template <class Column>
constexpr Column ColumnAt(int position) {
  return position >= 0 && position < static_cast<int>(Column::Count) ? static_cast<Column>(position) : Column::Count;
}
template <class Column>
constexpr int ColumnPosition(Column column) {
  return static_cast<int>(column);
}

// Every sheet's first column holds the row's caption, which the incremental
// search reads.
constexpr int kCaptionColumn = 0;

// The list view's name ("FramesListView"), the columns in order, and the
// settings key of a column ("FramesListViewColumn0Width"). The one table of
// the document window's columns: the views and the window's settings read it.
// The Timeline sheet has no list view: an empty name and no columns.
const char* SheetListViewName(Sheet sheet);
const std::vector<SheetColumn>& SheetColumns(Sheet sheet);
std::string ColumnSettingsKey(Sheet sheet, int column);
std::string ColumnSettingsKey(const char* listViewName, int column);
// The property list's two columns, under the list view name "ObjInfoListView".
const char* InfoListViewName();
const std::vector<SheetColumn>& InfoColumns();
// The width a column takes when the settings cannot be read (its default,
// but 104 for the first Actionscripts column).
int ColumnFallbackWidth(Sheet sheet, int column);

struct SheetCell {
  std::string Text;
  int Image = kImgNone;
  bool HasCheck = false;  // the Special Tags sheet's check box
  bool Checked = false;
};

struct SheetContext {
  int32_t FrameBase = 1;  // a main-timeline frame n shows as n + FrameBase - 1
  Dict* DictRef = nullptr;  // the movie's dictionary, for the Layers sheet
};

// The cell of `row` (a row of the sheet's kind) in `column`; an empty cell
// for a row of another kind or a column past the sheet's.
SheetCell SheetCellOf(Sheet sheet, const BaseObj* row, int column, const SheetContext& ctx);

// The frame number as a sheet shows it: FrameBase applies to the main
// timeline only.
int32_t ShownFrameNo(const quintra::Tag* owner, int32_t frame, const SheetContext& ctx);

// Filters. A frame row whose display list did not change, and a layer row
// whose entry was not touched in its frame, show only with their "show
// unmodified" option on.
bool FrameRowShown(const FrameItem& row, bool showUnmodified);
bool LayerRowShown(const LayerItem& row, bool showUnmodified);

// The nine library filters, in the order of their settings keys.
enum LibraryFilter : int {
  kShowMovieClips, kShowButtons, kShowGraphics, kShowText, kShowBitmaps, kShowSounds, kShowFonts,
  kShowImported, kShowVideo, kLibraryFilterCount
};
// "ShowMovieClips" ...; the settings keys and the filters' order.
const char* LibraryFilterKey(LibraryFilter f);
// The filter of a symbol type; -1 for the types that always show (Other,
// Action).
int LibraryFilterOfSymbolType(uint16_t symbolType);
struct LibraryFilterSet {
  bool On[kLibraryFilterCount] = {true, true, true, true, true, true, true, true, true};
  bool AllOn() const;
};
bool LibraryRowShown(const LibraryItem& row, const LibraryFilterSet& filters);
// Which filters have a row of one of their types among all `rows` (shown or
// not): a filter's button is enabled exactly then.
void LibraryFiltersPresent(const ObjList& rows, bool present[kLibraryFilterCount]);

// Incremental search: the position (0-based) of the item to select among
// `captions` (in display order) for the search text `typed`: the exact name
// (letters a to z compared without case), else the first with the longest
// common beginning; -1 when no caption shares even the opening quote (never
// for a sheet's captions) or the list is empty. Captions are
// the sheet's first column, names between double quotes. One pass over the
// captions.
int IncrementalSearch(const std::vector<std::string>& captions, const std::string& typed);
// The same with the captions made on demand (for lists of any size).
template <class CaptionAt>
int IncrementalSearchBy(int count, CaptionAt&& captionAt, const std::string& typed);

// Column sort of the Instance names, Frame Labels and Actionscripts sheets:
// d when a's key is greater, -d when smaller, 0 when equal; other sheets and
// columns compare equal. Frame columns compare the stored numbers.
int CompareSheetRows(Sheet sheet, const BaseObj* a, const BaseObj* b, int column, int direction);
bool SheetSortable(Sheet sheet);
// Sorts `rows` (the displayed order) by the column, keeping equal rows in
// their order.
void SortSheetRows(Sheet sheet, std::vector<BaseObj*>& rows, int column, int direction);

// The direction a click on `column` gives: 1 when the list's last sorted
// column was another one, the reverse of the column's current direction when
// it is the same.
int NextSortDirection(int lastSortedColumn, int column, int currentDirection);

// ---- implementation of the template ----

// Letters a to z in upper case; every other byte as it is.
inline char SearchUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

template <class CaptionAt>
int IncrementalSearchBy(int count, CaptionAt&& captionAt, const std::string& typed) {
  if (count <= 0) return -1;
  const std::string key = "\"" + typed + "\"";
  int best = 0;
  size_t bestLen = 0;
  for (int i = 0; i < count; ++i) {
    const std::string& caption = captionAt(i);
    size_t n = 0;
    while (n < key.size() && n < caption.size() && SearchUpper(caption[n]) == SearchUpper(key[n])) ++n;
    if (n > bestLen) {
      bestLen = n;
      best = i;
      if (n == key.size()) break;
    }
  }
  return bestLen > 0 ? best : -1;
}

}  // namespace quintra
