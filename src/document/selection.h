// What a row of a sheet selects, taken from the row alone: what the preview
// shows, which script the script pane decompiles, what Save Selected as Swf
// and the open commands take, and the timeline a frame comes from. The
// window applies it to its view selection; no widget is needed, so the
// rules can be tested row by row.
//
//   Frames          the frame of the main movie: shown, its scripts, saved
//   Layers          the row's copy of the display-list entry: shown, its
//                   scripts, saved; with the row's frame and depth
//   Library         the character: shown, its scripts, saved
//   Instance names, the frame the name or label stands in, in its sprite's
//   Frame Labels    timeline: shown and saved; no script
//   Actionscripts   a button row: the button; a frame or clip row: the frame
//                   shown and saved, its scripts, or the placement's clip
//                   actions when the placement names its character, or the
//                   InitClip of a sprite without frames
//   Special Tags    the tag: shown and saved; no script
//
// No row, or a row of another sheet's kind, selects nothing; the preview
// kind is still the sheet's.
#pragma once

#include <cstdint>

#include "document/sheet_rows.h"

namespace quintra {

class BaseObj;
class Flash;
class Frame;
class Layer;
class Tag;

// What the preview shows.
enum PreviewKindValue : int32_t {
  kPreviewFrame = 1,
  kPreviewDepths = 2,
  kPreviewLayer = 3,
  kPreviewTag = 4,
};

struct RowSelection {
  int32_t PreviewKind = 0;        // kPreviewFrame, kPreviewLayer or kPreviewTag
  BaseObj* FrameOwner = nullptr;  // the movie or the sprite whose timeline holds FrameObj
  Frame* FrameObj = nullptr;
  Layer* LayerObj = nullptr;
  Tag* TagObj = nullptr;
  int32_t RowFrame = -1, RowDepth = -1;  // a layer row's frame and depth
  BaseObj* SelectedRow = nullptr;
  BaseObj* ScriptObject = nullptr;
  BaseObj* SaveObject = nullptr;
};

// `row` is the row selected on `sheet` (nil: none) of the window showing
// `flash`.
RowSelection SelectionFromRow(Sheet sheet, BaseObj* row, Flash* flash);

// The tag of a Library or Special Tags row, or nil.
Tag* TagOfRow(BaseObj* row);

}  // namespace quintra
