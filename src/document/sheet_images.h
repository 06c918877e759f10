// The indices of the symbol image list that the sheets, the property caption
// and the library filter buttons name. The list opens with one picture per
// symbol type, in their order, so a character's icon is the symbol type of
// its code; the sheets' own pictures follow.
#pragma once

#include "swf/core/tag_table.h"

namespace quintra {

enum SheetImage : int {
  kImgNone = -1,
  kImgGraphic = kSymGraphic,
  kImgButton = kSymButton,
  kImgMovieClip = kSymMovieClip,
  kImgSound = kSymSound,
  kImgFrameScript = kSymbolTypeCount,  // the first picture past the symbol types
  kImgClipScript,
  kImgButtonScript,
  kImgMovie,
  kImgScripts,      // frame and clip scripts together
  kImgFrame,        // a frame that changes nothing; the main timeline
  kImgFrameFilled,  // the display list is not empty
  kImgFrameChanged,
  kImgFrameChangedFilled,
  kImgLayer,
  kImgLayerTouched,
  kImgFrameRestarted,
  // The pictures from here on keep their places: the slots without a picture
  // before them leave room for the run above to move down when a symbol type
  // is added.
  kImgStreamBlock = 40,
  kImgStreamHead = 41,
  kImgStartAndBlock = 42,
  kImgStartAndHead = 43,
  kImgUnknown = 47,
  kImgAnchor = 49,
  kImgLabel = 50,
  kImgCount = 51,
};
static_assert(kImgFrameRestarted < kImgStreamBlock, "the pictures past the symbol types run into the fixed ones");

}  // namespace quintra
