/*
 * Describes the sheets' list views and turns sheet rows into cell texts and icons, library filters
 * and sort orders. Each sheet's columns come from an enum running from 0 up to Count, so a
 * column's position is its enum value. DefOf keeps a static table of list-view names and column
 * definitions, indexed by the Sheet value. SheetCellOf checks that a row's ObjID fits the sheet
 * before casting it and passing it to that sheet's cell builder. Library rows are filtered by
 * symbol type, and three sheets can be sorted stably through CompareSheetRows.
 */
#include "document/sheet_columns.h"

#include <algorithm>
#include <iterator>

#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"

namespace quintra {

namespace {

// The definition of each sheet's columns: caption and default width.
SheetColumn ColumnDef(FramesColumn column) {
  // Count is not a column, so it falls through to an empty caption with width 0. A caption of ""
  // marks a column shown by its icon alone.
  switch (column) {
    case FramesColumn::Frame: return {"Frame", 56};
    case FramesColumn::Script: return {"", 26};
    case FramesColumn::Sound: return {"", 29};
    case FramesColumn::Label: return {"Label", 160};
    case FramesColumn::Count: break;
  }
  return {"", 0};
}

SheetColumn ColumnDef(LayersColumn column) {
  switch (column) {
    case LayersColumn::Layer: return {"Layer", 60};
    case LayersColumn::Symbol: return {"Symbol", 146};
    case LayersColumn::Scripts: return {"", 26};
    case LayersColumn::Info: return {"Info", 100};
    case LayersColumn::OtherInfo: return {"Other info", 194};
    case LayersColumn::Count: break;
  }
  return {"", 0};
}

SheetColumn ColumnDef(LibraryColumn column) {
  switch (column) {
    case LibraryColumn::Symbol: return {"Symbol", 154};
    case LibraryColumn::Scripts: return {"", 26};
    case LibraryColumn::Info: return {"Info", 119};
    case LibraryColumn::Uses: return {"Uses", 104};
    case LibraryColumn::UsedBy: return {"Used by", 155};
    case LibraryColumn::Count: break;
  }
  return {"", 0};
}

SheetColumn ColumnDef(InstanceNamesColumn column) {
  switch (column) {
    case InstanceNamesColumn::Name: return {"Name", 138};
    case InstanceNamesColumn::Location: return {"Location", 128};
    case InstanceNamesColumn::FrameNo: return {"Frame No", 85};
    case InstanceNamesColumn::InstanceOf: return {"Instance of", 128};
    case InstanceNamesColumn::Count: break;
  }
  return {"", 0};
}

SheetColumn ColumnDef(FrameLabelsColumn column) {
  switch (column) {
    case FrameLabelsColumn::Label: return {"Label", 138};
    case FrameLabelsColumn::Location: return {"Location", 128};
    case FrameLabelsColumn::FrameNo: return {"Frame No", 91};
    case FrameLabelsColumn::Count: break;
  }
  return {"", 0};
}

SheetColumn ColumnDef(ActionScriptsColumn column) {
  switch (column) {
    case ActionScriptsColumn::Type: return {"Type", 105};
    case ActionScriptsColumn::Location: return {"Location", 128};
    case ActionScriptsColumn::FrameNo: return {"Frame No", 65};
    case ActionScriptsColumn::InstanceOf: return {"Instance of", 126};
    case ActionScriptsColumn::Count: break;
  }
  return {"", 0};
}

SheetColumn ColumnDef(SpecialTagsColumn column) {
  switch (column) {
    case SpecialTagsColumn::TagType: return {"<save> Tag Type", 113};
    case SpecialTagsColumn::Location: return {"Location", 88};
    case SpecialTagsColumn::FrameNo: return {"Frame No", 73};
    case SpecialTagsColumn::Info: return {"Info", 187};
    case SpecialTagsColumn::Count: break;
  }
  return {"", 0};
}

// Column i is ColumnDef of enum value i, so the enum's order is the visible order and Count is the
// number of columns. An enum value added before Count adds a column here.
template <class Column>
std::vector<SheetColumn> ColumnsOf() {
  std::vector<SheetColumn> out;
  for (int i = 0; i < static_cast<int>(Column::Count); ++i) out.push_back(ColumnDef(static_cast<Column>(i)));
  return out;
}

struct SheetDef {
  const char* ListView;
  std::vector<SheetColumn> Columns;
};

// The table is built once on first use and indexed by the Sheet value, so its entries must stay in
// the Sheet enum's order. The assert checks only the count, which ends with Timeline, a sheet with
// no list view and no columns.
const SheetDef& DefOf(Sheet sheet) {
  static const SheetDef defs[] = {
      {"FramesListView", ColumnsOf<FramesColumn>()},
      {"LayersListView", ColumnsOf<LayersColumn>()},
      {"LibraryListView", ColumnsOf<LibraryColumn>()},
      {"InstanceNamesListView", ColumnsOf<InstanceNamesColumn>()},
      {"FrameLabelsListView", ColumnsOf<FrameLabelsColumn>()},
      {"ActionScriptsListView", ColumnsOf<ActionScriptsColumn>()},
      {"SpecialTagsListView", ColumnsOf<SpecialTagsColumn>()},
      {"", {}},  // Timeline: no list view
  };
  static_assert(std::size(defs) == static_cast<size_t>(Sheet::Timeline) + 1, "one entry per sheet");
  return defs[static_cast<int>(sheet)];
}

// A nil character gives no icon. Otherwise its symbol type number is used as the image number.
int SymbolIcon(const Tag* chr) { return chr ? static_cast<int>(GetTagSymbolType(chr->Code)) : kImgNone; }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Restarted wins over every other flag. After that, changed and not-empty combine: kRowChanged
// together with kRowNotEmpty gives the changed-filled image.
int FrameImage(uint8_t flags) {
  if (flags & kRowRestarted) return kImgFrameRestarted;
  const bool changed = flags & kRowChanged, filled = flags & kRowNotEmpty;
  if (changed && filled) return kImgFrameChangedFilled;
  if (changed) return kImgFrameChanged;
  if (filled) return kImgFrameFilled;
  return kImgFrame;
}

// Only bits 0x100, 0x200 and 0x400 are looked at. With 0x200 and 0x400 both set (0x600), the
// stream-head image is used. With all three bits set (0x700), the start-and-block image is used.
int SoundImage(uint16_t soundFlags) {
  switch (soundFlags & 0x700) {
    case 0x100: return kImgSound;
    case 0x200: return kImgStreamHead;
    case 0x300: return kImgStartAndHead;
    case 0x400: return kImgStreamBlock;
    case 0x500: return kImgStartAndBlock;
    case 0x600: return kImgStreamHead;
    case 0x700: return kImgStartAndBlock;
    default: return kImgNone;
  }
}

// Script value 1 or 4 gives the frame-script image, 2 the clip-script image, 3 or 5 the combined
// image, and 0 no image.
int LayerScriptImage(uint8_t scripts) {
  switch (scripts) {
    case 0: return kImgNone;
    case 1: case 4: return kImgFrameScript;
    case 2: return kImgClipScript;
    case 3: case 5: return kImgScripts;
    default: return 0;
  }
}

// "Location" of a row that lives in a timeline.
SheetCell Location(const Tag* owner) {
  // A row inside a sprite shows the sprite's caption with the movie-clip icon. A row of the main
  // timeline shows "Timeline".
  if (owner) return {GetSymbolCaption(const_cast<Tag*>(owner)), kImgMovieClip};
  return {"Timeline", kImgFrame};
}

SheetCell FramesCell(const FrameItem& r, FramesColumn column, const SheetContext& ctx) {
  switch (column) {
    // The frame number is that of the main timeline, so it is shifted by FrameBase through
    // ShownFrameNo.
    case FramesColumn::Frame: return {std::to_string(ShownFrameNo(nullptr, r.FrameNo, ctx)), FrameImage(r.Flags)};
    case FramesColumn::Script: return {"", (r.Flags & kRowDoAction) ? kImgFrameScript : kImgNone};
    case FramesColumn::Sound: return {JoinWordList(r), SoundImage(r.SoundFlags)};
    case FramesColumn::Label: return {r.Label};
    case FramesColumn::Count: break;
  }
  return {};
}

SheetCell LayersCell(const LayerItem& r, LayersColumn column, const SheetContext& ctx) {
  // Every column reads the row's layer copy, so LayerCopy must not be nil.
  const Layer& l = *r.LayerCopy;
  switch (column) {
    case LayersColumn::Layer: return {std::to_string(l.Depth), l.Touched ? kImgLayerTouched : kImgLayer};
    case LayersColumn::Symbol:
      if (r.Chr) return {GetSymbolCaption(r.Chr), SymbolIcon(r.Chr)};
      // A character that was not found shows its id with no icon, such as "?Symbol 17".
      return {"?Symbol " + std::to_string(l.ChrID)};
    case LayersColumn::Scripts: return {"", LayerScriptImage(r.Scripts)};
    case LayersColumn::Info: return {r.Caption + GetTagDetails(r.Chr)};
    case LayersColumn::OtherInfo: {
      // Joins the matrix text with the summary and colour-transform texts. Each is preceded by one
      // space only when it is not empty, so missing parts leave no double or trailing spaces.
      std::string text = l.GetMatrixText();
      const std::string summary = l.GetSummaryText(ctx.DictRef);
      if (!summary.empty()) text += " " + summary;
      const std::string cx = l.GetCXFormText();
      if (!cx.empty()) text += " " + cx;
      return {text};
    }
    case LayersColumn::Count: break;
  }
  return {};
}

SheetCell LibraryCell(const LibraryItem& r, LibraryColumn column) {
  switch (column) {
    case LibraryColumn::Symbol: return {GetSymbolCaption(r.Tag), SymbolIcon(r.Tag)};
    case LibraryColumn::Scripts: return {"", r.Scripts ? kImgFrameScript : kImgNone};
    case LibraryColumn::Info: return {GetTagDetails(r.Tag)};
    case LibraryColumn::Uses: return {r.Uses};
    case LibraryColumn::UsedBy: return {r.UsedBy};
    case LibraryColumn::Count: break;
  }
  return {};
}

SheetCell InstanceCell(const InstanceNameItem& r, InstanceNamesColumn column, const SheetContext& ctx) {
  switch (column) {
    // Quoting keeps an empty name visible as "".
    case InstanceNamesColumn::Name: return {Quoted(r.Name)};
    case InstanceNamesColumn::Location: return Location(r.Owner);
    case InstanceNamesColumn::FrameNo: return {std::to_string(ShownFrameNo(r.Owner, r.Frame, ctx))};
    case InstanceNamesColumn::InstanceOf:
      return r.Chr ? SheetCell{GetSymbolCaption(r.Chr), SymbolIcon(r.Chr)} : SheetCell{"?"};
    case InstanceNamesColumn::Count: break;
  }
  return {};
}

SheetCell LabelCell(const FrameLabelItem& r, FrameLabelsColumn column, const SheetContext& ctx) {
  switch (column) {
    case FrameLabelsColumn::Label: return {Quoted(r.Label), r.IsAnchor ? kImgAnchor : kImgLabel};
    case FrameLabelsColumn::Location: return Location(r.Owner);
    case FrameLabelsColumn::FrameNo: return {std::to_string(ShownFrameNo(r.Owner, r.Frame, ctx))};
    case FrameLabelsColumn::Count: break;
  }
  return {};
}

SheetCell ScriptCell(const ScriptItem& r, ActionScriptsColumn column, const SheetContext& ctx) {
  switch (column) {
    case ActionScriptsColumn::Type:
      switch (r.Kind) {
        case kScriptFrame: return {"Frame action", kImgFrameScript};
        case kScriptClip: return {"Clip action", kImgClipScript};
        case kScriptButton: return {"Button action", kImgButtonScript};
        default: return {"?"};
      }
    case ActionScriptsColumn::Location:
      if (r.Owner) return {GetSymbolCaption(r.Owner), kImgMovieClip};
      if (r.Kind == kScriptButton) return {GetSymbolCaption(r.Button), kImgButton};
      return {"Timeline", kImgFrame};
    case ActionScriptsColumn::FrameNo:
      // Button scripts have no frame, so their Frame No cell stays empty.
      if (r.Kind == kScriptButton) return {};
      return {std::to_string(ShownFrameNo(r.Owner, r.Frame, ctx))};
    case ActionScriptsColumn::InstanceOf:
      return r.Chr ? SheetCell{GetSymbolCaption(r.Chr), SymbolIcon(r.Chr)} : SheetCell{};
    case ActionScriptsColumn::Count: break;
  }
  return {};
}

SheetCell SpecialCell(const SpecialTagItem& r, SpecialTagsColumn column) {
  switch (column) {
    case SpecialTagsColumn::TagType: {
      // The tag-type cell has a check box only for a row with a tag, ticked while that tag is
      // enabled. A nil tag shows "?" with no box.
      SheetCell c{r.Tag ? GetTagName(r.Tag->Code) : "?"};
      c.HasCheck = r.Tag != nullptr;
      c.Checked = r.Tag && r.Tag->Enabled;
      return c;
    }
    case SpecialTagsColumn::Location:
      if (r.Owner) return {GetSymbolCaption(r.Owner)};
      // Frame 0 means no frame, so Location and Frame No stay empty for such a main-timeline row.
      // The frame is shown as stored, without FrameBase.
      return {r.Frame != 0 ? "Timeline" : ""};
    case SpecialTagsColumn::FrameNo: return {r.Frame != 0 ? std::to_string(r.Frame) : ""};
    case SpecialTagsColumn::Info: return {GetTagSummary(r.Tag)};
    case SpecialTagsColumn::Count: break;
  }
  return {};
}

// The main timeline and unresolved characters count as id 0, so their rows sort before any
// sprite's rows.
int32_t OwnerID(const Tag* owner) { return owner ? owner->ChrID : 0; }

// Letters a to z compared without case, every other byte by its value.
int CompareText(const std::string& a, const std::string& b) {
  // Compares byte by byte after SearchUpper, so "Ab" equals "aB". When one text is a prefix of the
  // other, the shorter comes first: "ab" sorts before "ABc".
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(SearchUpper(a[i]));
    const auto cb = static_cast<unsigned char>(SearchUpper(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A row without a tag counts as kSymOther, which no filter hides.
uint16_t RowSymbolType(const Tag* tag) { return tag ? GetTagSymbolType(tag->Code) : uint16_t{kSymOther}; }

// Three-way comparison in 64 bits, giving -1, 0 or 1.
int Sign(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

const char* SheetListViewName(Sheet sheet) { return DefOf(sheet).ListView; }
const std::vector<SheetColumn>& SheetColumns(Sheet sheet) { return DefOf(sheet).Columns; }

// The key joins the list view's name with the column position: column 0 of the Frames sheet gives
// "FramesListViewColumn0Width".
std::string ColumnSettingsKey(Sheet sheet, int column) { return ColumnSettingsKey(SheetListViewName(sheet), column); }

std::string ColumnSettingsKey(const char* listViewName, int column) {
  return std::string(listViewName) + "Column" + std::to_string(column) + "Width";
}

const char* InfoListViewName() { return "ObjInfoListView"; }

// The property list's two columns, built once on first use.
const std::vector<SheetColumn>& InfoColumns() {
  static const std::vector<SheetColumn> columns = {{"Property", 92}, {"Value", 103}};
  return columns;
}

int ColumnFallbackWidth(Sheet sheet, int column) {
  // The ActionScripts Type column falls back to 104 rather than its default of 105. Any other
  // column in range falls back to its default width, and an out-of-range column to 0.
  if (sheet == Sheet::ActionScripts && column == ColumnPosition(ActionScriptsColumn::Type)) return 104;
  const auto& columns = SheetColumns(sheet);
  return column >= 0 && column < static_cast<int>(columns.size()) ? columns[static_cast<size_t>(column)].DefaultWidth : 0;
}

// Sprite frames are shown as stored. Main-timeline frames are shifted so that frame 1 shows as
// FrameBase: with FrameBase 10, frame 3 shows as 12.
int32_t ShownFrameNo(const Tag* owner, int32_t frame, const SheetContext& ctx) {
  return owner ? frame : frame + ctx.FrameBase - 1;
}

// A nil row, a row whose ObjID does not belong to the sheet, or the Timeline sheet gives an empty
// cell. Each static_cast below relies on that ObjID check.
SheetCell SheetCellOf(Sheet sheet, const BaseObj* row, int column, const SheetContext& ctx) {
  if (!row) return {};
  switch (sheet) {
    case Sheet::Frames:
      if (row->ObjID == kFrameItem) return FramesCell(*static_cast<const FrameItem*>(row), ColumnAt<FramesColumn>(column), ctx);
      break;
    case Sheet::Layers:
      if (row->ObjID == kLayerItem) return LayersCell(*static_cast<const LayerItem*>(row), ColumnAt<LayersColumn>(column), ctx);
      break;
    case Sheet::Library:
      if (row->ObjID == kLibraryItem) return LibraryCell(*static_cast<const LibraryItem*>(row), ColumnAt<LibraryColumn>(column));
      break;
    case Sheet::InstanceNames:
      if (row->ObjID == kInstanceNameItem) return InstanceCell(*static_cast<const InstanceNameItem*>(row), ColumnAt<InstanceNamesColumn>(column), ctx);
      break;
    case Sheet::FrameLabels:
      if (row->ObjID == kFrameLabelItem) return LabelCell(*static_cast<const FrameLabelItem*>(row), ColumnAt<FrameLabelsColumn>(column), ctx);
      break;
    case Sheet::ActionScripts:
      if (row->ObjID == kScriptItem) return ScriptCell(*static_cast<const ScriptItem*>(row), ColumnAt<ActionScriptsColumn>(column), ctx);
      break;
    case Sheet::SpecialTags:
      if (row->ObjID == kSpecialTagItem) return SpecialCell(*static_cast<const SpecialTagItem*>(row), ColumnAt<SpecialTagsColumn>(column));
      break;
    case Sheet::Timeline:
      break;
  }
  return {};
}

// Without showUnmodified, only frames whose Changed value is non-zero are listed.
bool FrameRowShown(const FrameItem& row, bool showUnmodified) { return showUnmodified || row.Changed != 0; }

// Without showUnmodified, only layers whose copy is marked Touched are listed.
bool LayerRowShown(const LayerItem& row, bool showUnmodified) { return showUnmodified || row.LayerCopy->Touched; }

const char* LibraryFilterKey(LibraryFilter f) {
  // The table is indexed by LibraryFilter, so its order must match the enum. A filter out of range
  // gives an empty key.
  static const char* const keys[kLibraryFilterCount] = {"ShowMovieClips", "ShowButtons", "ShowGraphics",
                                                        "ShowText",       "ShowBitmaps", "ShowSounds",
                                                        "ShowFonts",      "ShowImported", "ShowVideo"};
  return f >= 0 && f < kLibraryFilterCount ? keys[f] : "";
}

// Every symbol type has its case, so that a new one stops the build here
// (-Wswitch) until it is given a filter or shown always.
int LibraryFilterOfSymbolType(uint16_t symbolType) {
  switch (static_cast<SymbolType>(symbolType)) {
    case kSymGraphic: case kSymShapeTweening: return kShowGraphics;
    case kSymButton: return kShowButtons;
    case kSymMovieClip: case kSymQuicktime: return kShowMovieClips;
    case kSymText: case kSymEditableText: return kShowText;
    case kSymSound: return kShowSounds;
    case kSymFont: return kShowFonts;
    case kSymBitmap: return kShowBitmaps;
    case kSymImported: return kShowImported;
    case kSymEmbeddedVideo: return kShowVideo;
    case kSymOther: case kSymAction: case kSymbolTypeCount: return -1;
  }
  // Reached only for a number outside the enum, which counts as having no filter.
  return -1;  // a number past the types
}

bool LibraryFilterSet::AllOn() const {
  return std::all_of(std::begin(On), std::end(On), [](bool b) { return b; });
}

bool LibraryRowShown(const LibraryItem& row, const LibraryFilterSet& filters) {
  // A type with no filter (-1) is always shown. Any other row follows the on/off state of its
  // filter.
  const int f = LibraryFilterOfSymbolType(RowSymbolType(row.Tag));
  return f < 0 || filters.On[f];
}

// Clears every mark first, then marks each filter that at least one row falls under. The list is
// 1-based, and every entry must be a LibraryItem.
void LibraryFiltersPresent(const ObjList& rows, bool present[kLibraryFilterCount]) {
  std::fill(present, present + kLibraryFilterCount, false);
  for (int32_t i = 1; i <= rows.Count; ++i) {
    const auto* row = rows.Get<LibraryItem>(i);
    const int f = LibraryFilterOfSymbolType(RowSymbolType(row->Tag));
    if (f >= 0) present[f] = true;
  }
}

int IncrementalSearch(const std::vector<std::string>& captions, const std::string& typed) {
  // Searches the captions by index through IncrementalSearchBy. The accessor reads the vector by
  // reference during the call.
  return IncrementalSearchBy(
      static_cast<int>(captions.size()), [&](int i) -> const std::string& { return captions[static_cast<size_t>(i)]; },
      typed);
}

bool SheetSortable(Sheet sheet) {
  return sheet == Sheet::InstanceNames || sheet == Sheet::FrameLabels || sheet == Sheet::ActionScripts;
}

int CompareSheetRows(Sheet sheet, const BaseObj* a, const BaseObj* b, int column, int direction) {
  // A nil row, rows of a different kind, or a sheet other than the three sortable ones compare
  // equal. The result is multiplied by direction, so 1 sorts ascending and -1 descending.
  if (!a || !b) return 0;
  int c = 0;
  if (sheet == Sheet::InstanceNames && a->ObjID == kInstanceNameItem && b->ObjID == kInstanceNameItem) {
    const auto& x = *static_cast<const InstanceNameItem*>(a);
    const auto& y = *static_cast<const InstanceNameItem*>(b);
    switch (ColumnAt<InstanceNamesColumn>(column)) {
      case InstanceNamesColumn::Name: c = CompareText(x.Name, y.Name); break;
      // Location and Instance of compare character ids, not the captions shown.
      case InstanceNamesColumn::Location: c = Sign(OwnerID(x.Owner), OwnerID(y.Owner)); break;
      case InstanceNamesColumn::FrameNo: c = Sign(x.Frame, y.Frame); break;
      case InstanceNamesColumn::InstanceOf: c = Sign(OwnerID(x.Chr), OwnerID(y.Chr)); break;
      case InstanceNamesColumn::Count: break;
    }
  } else if (sheet == Sheet::FrameLabels && a->ObjID == kFrameLabelItem && b->ObjID == kFrameLabelItem) {
    const auto& x = *static_cast<const FrameLabelItem*>(a);
    const auto& y = *static_cast<const FrameLabelItem*>(b);
    switch (ColumnAt<FrameLabelsColumn>(column)) {
      case FrameLabelsColumn::Label: c = CompareText(x.Label, y.Label); break;
      case FrameLabelsColumn::Location: c = Sign(OwnerID(x.Owner), OwnerID(y.Owner)); break;
      case FrameLabelsColumn::FrameNo: c = Sign(x.Frame, y.Frame); break;
      case FrameLabelsColumn::Count: break;
    }
  } else if (sheet == Sheet::ActionScripts && a->ObjID == kScriptItem && b->ObjID == kScriptItem) {
    const auto& x = *static_cast<const ScriptItem*>(a);
    const auto& y = *static_cast<const ScriptItem*>(b);
    switch (ColumnAt<ActionScriptsColumn>(column)) {
      // Type compares the script kind numbers, not their texts.
      case ActionScriptsColumn::Type: c = Sign(x.Kind, y.Kind); break;
      case ActionScriptsColumn::Location: c = Sign(OwnerID(x.Owner), OwnerID(y.Owner)); break;
      case ActionScriptsColumn::FrameNo: c = Sign(x.Frame, y.Frame); break;
      case ActionScriptsColumn::InstanceOf: c = Sign(OwnerID(x.Chr), OwnerID(y.Chr)); break;
      case ActionScriptsColumn::Count: break;
    }
  }
  return c * direction;
}

void SortSheetRows(Sheet sheet, std::vector<BaseObj*>& rows, int column, int direction) {
  if (!SheetSortable(sheet)) return;
  // stable_sort keeps the existing order among rows that compare equal, so sorting by one column
  // and then another keeps the first order within ties.
  std::stable_sort(rows.begin(), rows.end(), [&](const BaseObj* a, const BaseObj* b) {
    return CompareSheetRows(sheet, a, b, column, direction) < 0;
  });
}

int NextSortDirection(int lastSortedColumn, int column, int currentDirection) {
  // A newly clicked column starts ascending. Clicking the same column again flips 1 to -1, and any
  // other direction becomes 1.
  if (lastSortedColumn != column) return 1;
  return currentDirection == 1 ? -1 : 1;
}

}  // namespace quintra
