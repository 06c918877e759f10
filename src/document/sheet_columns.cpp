#include "document/sheet_columns.h"

#include <algorithm>
#include <iterator>

#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"

namespace quintra {

namespace {

struct SheetDef {
  const char* ListView;
  std::vector<SheetColumn> Columns;
};

const SheetDef& DefOf(Sheet sheet) {
  static const SheetDef defs[] = {
      {"FramesListView", {{"Frame", 56}, {"", 26}, {"", 29}, {"Label", 160}}},
      {"LayersListView", {{"Layer", 60}, {"Symbol", 146}, {"", 26}, {"Info", 100}, {"Other info", 194}}},
      {"LibraryListView", {{"Symbol", 154}, {"", 26}, {"Info", 119}, {"Uses", 104}, {"Used by", 155}}},
      {"InstanceNamesListView", {{"Name", 138}, {"Location", 128}, {"Frame No", 85}, {"Instance of", 128}}},
      {"FrameLabelsListView", {{"Label", 138}, {"Location", 128}, {"Frame No", 91}}},
      {"ActionScriptsListView", {{"Type", 105}, {"Location", 128}, {"Frame No", 65}, {"Instance of", 126}}},
      {"SpecialTagsListView", {{"<save> Tag Type", 113}, {"Location", 88}, {"Frame No", 73}, {"Info", 187}}},
      {"", {}},  // Timeline: no list view
  };
  static_assert(std::size(defs) == static_cast<size_t>(Sheet::Timeline) + 1, "one entry per sheet");
  return defs[static_cast<int>(sheet)];
}

int SymbolIcon(const Tag* chr) { return chr ? static_cast<int>(GetTagSymbolType(chr->Code)) : kImgNone; }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

int FrameImage(uint8_t flags) {
  if (flags & kRowRestarted) return kImgFrameRestarted;
  const bool changed = flags & kRowChanged, filled = flags & kRowNotEmpty;
  if (changed && filled) return kImgFrameChangedFilled;
  if (changed) return kImgFrameChanged;
  if (filled) return kImgFrameFilled;
  return kImgFrame;
}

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
  if (owner) return {GetSymbolCaption(const_cast<Tag*>(owner)), kImgMovieClip};
  return {"Timeline", kImgFrame};
}

SheetCell FramesCell(const FrameItem& r, int column, const SheetContext& ctx) {
  switch (column) {
    case 0: return {std::to_string(ShownFrameNo(nullptr, r.FrameNo, ctx)), FrameImage(r.Flags)};
    case 1: return {"", (r.Flags & kRowDoAction) ? kImgFrameScript : kImgNone};
    case 2: return {JoinWordList(r), SoundImage(r.SoundFlags)};
    case 3: return {r.Label};
    default: return {};
  }
}

SheetCell LayersCell(const LayerItem& r, int column, const SheetContext& ctx) {
  const Layer& l = *r.LayerCopy;
  switch (column) {
    case 0: return {std::to_string(l.Depth), l.Touched ? kImgLayerTouched : kImgLayer};
    case 1:
      if (r.Chr) return {GetSymbolCaption(r.Chr), SymbolIcon(r.Chr)};
      return {"?Symbol " + std::to_string(l.ChrID)};
    case 2: return {"", LayerScriptImage(r.Scripts)};
    case 3: return {r.Caption + GetTagDetails(r.Chr)};
    case 4: {
      std::string text = l.GetMatrixText();
      const std::string summary = l.GetSummaryText(ctx.DictRef);
      if (!summary.empty()) text += " " + summary;
      const std::string cx = l.GetCXFormText();
      if (!cx.empty()) text += " " + cx;
      return {text};
    }
    default: return {};
  }
}

SheetCell LibraryCell(const LibraryItem& r, int column) {
  switch (column) {
    case 0: return {GetSymbolCaption(r.Tag), SymbolIcon(r.Tag)};
    case 1: return {"", r.Scripts ? kImgFrameScript : kImgNone};
    case 2: return {GetTagDetails(r.Tag)};
    case 3: return {r.Uses};
    case 4: return {r.UsedBy};
    default: return {};
  }
}

SheetCell InstanceCell(const InstanceNameItem& r, int column, const SheetContext& ctx) {
  switch (column) {
    case 0: return {Quoted(r.Name)};
    case 1: return Location(r.Owner);
    case 2: return {std::to_string(ShownFrameNo(r.Owner, r.Frame, ctx))};
    case 3: return r.Chr ? SheetCell{GetSymbolCaption(r.Chr), SymbolIcon(r.Chr)} : SheetCell{"?"};
    default: return {};
  }
}

SheetCell LabelCell(const FrameLabelItem& r, int column, const SheetContext& ctx) {
  switch (column) {
    case 0: return {Quoted(r.Label), r.IsAnchor ? kImgAnchor : kImgLabel};
    case 1: return Location(r.Owner);
    case 2: return {std::to_string(ShownFrameNo(r.Owner, r.Frame, ctx))};
    default: return {};
  }
}

SheetCell ScriptCell(const ScriptItem& r, int column, const SheetContext& ctx) {
  switch (column) {
    case 0:
      switch (r.Kind) {
        case kScriptFrame: return {"Frame action", kImgFrameScript};
        case kScriptClip: return {"Clip action", kImgClipScript};
        case kScriptButton: return {"Button action", kImgButtonScript};
        default: return {"?"};
      }
    case 1:
      if (r.Owner) return {GetSymbolCaption(r.Owner), kImgMovieClip};
      if (r.Kind == kScriptButton) return {GetSymbolCaption(r.Button), kImgButton};
      return {"Timeline", kImgFrame};
    case 2:
      if (r.Kind == kScriptButton) return {};
      return {std::to_string(ShownFrameNo(r.Owner, r.Frame, ctx))};
    case 3: return r.Chr ? SheetCell{GetSymbolCaption(r.Chr), SymbolIcon(r.Chr)} : SheetCell{};
    default: return {};
  }
}

SheetCell SpecialCell(const SpecialTagItem& r, int column) {
  switch (column) {
    case 0: {
      SheetCell c{r.Tag ? GetTagName(r.Tag->Code) : "?"};
      c.HasCheck = r.Tag != nullptr;
      c.Checked = r.Tag && r.Tag->Enabled;
      return c;
    }
    case 1:
      if (r.Owner) return {GetSymbolCaption(r.Owner)};
      return {r.Frame != 0 ? "Timeline" : ""};
    case 2: return {r.Frame != 0 ? std::to_string(r.Frame) : ""};
    case 3: return {GetTagSummary(r.Tag)};
    default: return {};
  }
}

int32_t OwnerID(const Tag* owner) { return owner ? owner->ChrID : 0; }

// Letters a to z compared without case, every other byte by its value.
int CompareText(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(SearchUpper(a[i]));
    const auto cb = static_cast<unsigned char>(SearchUpper(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

uint16_t RowSymbolType(const Tag* tag) { return tag ? GetTagSymbolType(tag->Code) : uint16_t{kSymOther}; }

int Sign(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

const char* SheetListViewName(Sheet sheet) { return DefOf(sheet).ListView; }
const std::vector<SheetColumn>& SheetColumns(Sheet sheet) { return DefOf(sheet).Columns; }

std::string ColumnSettingsKey(Sheet sheet, int column) { return ColumnSettingsKey(SheetListViewName(sheet), column); }

std::string ColumnSettingsKey(const char* listViewName, int column) {
  return std::string(listViewName) + "Column" + std::to_string(column) + "Width";
}

const char* InfoListViewName() { return "ObjInfoListView"; }

const std::vector<SheetColumn>& InfoColumns() {
  static const std::vector<SheetColumn> columns = {{"Property", 92}, {"Value", 103}};
  return columns;
}

int ColumnFallbackWidth(Sheet sheet, int column) {
  if (sheet == Sheet::ActionScripts && column == 0) return 104;
  const auto& columns = SheetColumns(sheet);
  return column >= 0 && column < static_cast<int>(columns.size()) ? columns[static_cast<size_t>(column)].DefaultWidth : 0;
}

int32_t ShownFrameNo(const Tag* owner, int32_t frame, const SheetContext& ctx) {
  return owner ? frame : frame + ctx.FrameBase - 1;
}

SheetCell SheetCellOf(Sheet sheet, const BaseObj* row, int column, const SheetContext& ctx) {
  if (!row) return {};
  switch (sheet) {
    case Sheet::Frames:
      if (row->ObjID == kFrameItem) return FramesCell(*static_cast<const FrameItem*>(row), column, ctx);
      break;
    case Sheet::Layers:
      if (row->ObjID == kLayerItem) return LayersCell(*static_cast<const LayerItem*>(row), column, ctx);
      break;
    case Sheet::Library:
      if (row->ObjID == kLibraryItem) return LibraryCell(*static_cast<const LibraryItem*>(row), column);
      break;
    case Sheet::InstanceNames:
      if (row->ObjID == kInstanceNameItem) return InstanceCell(*static_cast<const InstanceNameItem*>(row), column, ctx);
      break;
    case Sheet::FrameLabels:
      if (row->ObjID == kFrameLabelItem) return LabelCell(*static_cast<const FrameLabelItem*>(row), column, ctx);
      break;
    case Sheet::ActionScripts:
      if (row->ObjID == kScriptItem) return ScriptCell(*static_cast<const ScriptItem*>(row), column, ctx);
      break;
    case Sheet::SpecialTags:
      if (row->ObjID == kSpecialTagItem) return SpecialCell(*static_cast<const SpecialTagItem*>(row), column);
      break;
    case Sheet::Timeline:
      break;
  }
  return {};
}

bool FrameRowShown(const FrameItem& row, bool showUnmodified) { return showUnmodified || row.Changed != 0; }

bool LayerRowShown(const LayerItem& row, bool showUnmodified) { return showUnmodified || row.LayerCopy->Touched; }

const char* LibraryFilterKey(LibraryFilter f) {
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
  return -1;  // a number past the types
}

bool LibraryFilterSet::AllOn() const {
  return std::all_of(std::begin(On), std::end(On), [](bool b) { return b; });
}

bool LibraryRowShown(const LibraryItem& row, const LibraryFilterSet& filters) {
  const int f = LibraryFilterOfSymbolType(RowSymbolType(row.Tag));
  return f < 0 || filters.On[f];
}

void LibraryFiltersPresent(const ObjList& rows, bool present[kLibraryFilterCount]) {
  std::fill(present, present + kLibraryFilterCount, false);
  for (int32_t i = 1; i <= rows.Count; ++i) {
    const auto* row = rows.Get<LibraryItem>(i);
    const int f = LibraryFilterOfSymbolType(RowSymbolType(row->Tag));
    if (f >= 0) present[f] = true;
  }
}

int IncrementalSearch(const std::vector<std::string>& captions, const std::string& typed) {
  return IncrementalSearchBy(
      static_cast<int>(captions.size()), [&](int i) -> const std::string& { return captions[static_cast<size_t>(i)]; },
      typed);
}

bool SheetSortable(Sheet sheet) {
  return sheet == Sheet::InstanceNames || sheet == Sheet::FrameLabels || sheet == Sheet::ActionScripts;
}

int CompareSheetRows(Sheet sheet, const BaseObj* a, const BaseObj* b, int column, int direction) {
  if (!a || !b) return 0;
  int c = 0;
  if (sheet == Sheet::InstanceNames && a->ObjID == kInstanceNameItem && b->ObjID == kInstanceNameItem) {
    const auto& x = *static_cast<const InstanceNameItem*>(a);
    const auto& y = *static_cast<const InstanceNameItem*>(b);
    switch (column) {
      case 0: c = CompareText(x.Name, y.Name); break;
      case 1: c = Sign(OwnerID(x.Owner), OwnerID(y.Owner)); break;
      case 2: c = Sign(x.Frame, y.Frame); break;
      case 3: c = Sign(OwnerID(x.Chr), OwnerID(y.Chr)); break;
      default: break;
    }
  } else if (sheet == Sheet::FrameLabels && a->ObjID == kFrameLabelItem && b->ObjID == kFrameLabelItem) {
    const auto& x = *static_cast<const FrameLabelItem*>(a);
    const auto& y = *static_cast<const FrameLabelItem*>(b);
    switch (column) {
      case 0: c = CompareText(x.Label, y.Label); break;
      case 1: c = Sign(OwnerID(x.Owner), OwnerID(y.Owner)); break;
      case 2: c = Sign(x.Frame, y.Frame); break;
      default: break;
    }
  } else if (sheet == Sheet::ActionScripts && a->ObjID == kScriptItem && b->ObjID == kScriptItem) {
    const auto& x = *static_cast<const ScriptItem*>(a);
    const auto& y = *static_cast<const ScriptItem*>(b);
    switch (column) {
      case 0: c = Sign(x.Kind, y.Kind); break;
      case 1: c = Sign(OwnerID(x.Owner), OwnerID(y.Owner)); break;
      case 2: c = Sign(x.Frame, y.Frame); break;
      case 3: c = Sign(OwnerID(x.Chr), OwnerID(y.Chr)); break;
      default: break;
    }
  }
  return c * direction;
}

void SortSheetRows(Sheet sheet, std::vector<BaseObj*>& rows, int column, int direction) {
  if (!SheetSortable(sheet)) return;
  std::stable_sort(rows.begin(), rows.end(), [&](const BaseObj* a, const BaseObj* b) {
    return CompareSheetRows(sheet, a, b, column, direction) < 0;
  });
}

int NextSortDirection(int lastSortedColumn, int column, int currentDirection) {
  if (lastSortedColumn != column) return 1;
  return currentDirection == 1 ? -1 : 1;
}

}  // namespace quintra
