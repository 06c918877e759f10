// The property list beside the script pane: a caption with a symbol icon and
// two columns ("Property", "Value") describing the current selection. What is
// shown depends on the kind of the selected row: a library or special-tag row
// shows its tag, a frame row its frame, a layers-list row the placed instance
// and its character, a timeline selection the whole movie, a frame, or a frame
// and layer. Every value is text; nothing is editable.
//
// Plain C++ (no Qt): BuildPropertyList gives caption, rows and icon; the
// widget only shows them. Texts are the movie's bytes (names); the widget
// decodes them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "document/sheet_images.h"

namespace quintra {

class BaseObj;
class Flash;
class Frame;
class Layer;
class Tag;
class ttimelineinfo;

struct PropertyRow {
  std::string Property;
  std::string Value;
  bool operator==(const PropertyRow&) const = default;
};
using PropertyRows = std::vector<PropertyRow>;

// Icons of the property caption beyond the symbol types.
constexpr int kInfoIconMovie = kImgMovie;
constexpr int kInfoIconEmptyCell = kImgFrame;
constexpr int kInfoIconFrame = kImgFrameFilled;
constexpr int kInfoIconNone = kImgUnknown;

// Kinds of a timeline selection (the window's TimelineSelKind).
enum TimelineSelKind : int { kSelNone = 0, kSelAll = 1, kSelFrames = 2, kSelCells = 3 };

// What the property list is asked to show: the view selection's fields.
struct PropertyQuery {
  BaseObj* SelectedRow = nullptr;  // a sheet row, or the Flash object for a timeline selection
  Flash* Movie = nullptr;
  Layer* OwnedLayer = nullptr;  // timeline cells: the entry at the anchor cell
  int32_t AnchorFrame = 0;
  int32_t AnchorLayer = 0;  // 1-based timeline row
  int TimelineSelKind = kSelNone;
  const ttimelineinfo* Timeline = nullptr;
  int32_t FrameBase = 1;
};

struct PropertyList {
  std::string Caption;
  PropertyRows Rows;
  int Icon = kInfoIconNone;
};

// Caption, rows and icon for a selection. A MyException while filling ends
// the rows there (the caller shows the error log); the rows made so far stay
// in `out`.
void BuildPropertyList(const PropertyQuery& query, PropertyList& out);
PropertyList BuildPropertyList(const PropertyQuery& query);

// The row builders, also usable alone (the text report uses them).
const char* YesNoText(bool b);
// Nothing for nil. Unless `embedded`: "TagID", "Data Size", "Defined in
// frame" first.
void AddTagInfoRows(PropertyRows& rows, Tag* tag, bool embedded, int32_t frameBase = 1);
void AddPlacementInfoRows(PropertyRows& rows, const Layer& layer, Flash* movie);
void AddFrameInfoRows(PropertyRows& rows, const Frame* frame, Flash* movie);
void AddMovieInfoRows(PropertyRows& rows, Flash* movie);
void AddFontInfoRows(PropertyRows& rows, Tag* fontInfo);

}  // namespace quintra
