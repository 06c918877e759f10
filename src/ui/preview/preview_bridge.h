// What the view selection hands the preview: each call writes the selection
// as a small movie with the builders and shows it in the preview window. While
// no preview window exists every call returns at once and writes nothing.
#pragma once

#include <cstdint>

#include "builders/extraction_selection.h"

namespace quintra {

class BaseObj;
class Dict;
class Flash;
class Frame;
class Layer;
class SwfRect;
class Tag;

// `actionsMode` is the builders' script mode; `bgColor` is 0xRRGGBB. With
// `disableMasking` the movie written shows its clip layers as plain layers
// (the selection keeps masks for a frame and drops them for a single layer).
void PreviewFrame(Frame* frame, BaseObj* frameOwner, bool disableMasking, uint8_t actionsMode, uint32_t bgColor,
                  bool showUnmodifiedLayers);
void PreviewDepths(Flash* movie, int32_t fromFrame, int32_t toFrame, const tVisibleDepths* depths,
                   bool disableMasking, uint8_t actionsMode, uint32_t bgColor);
void PreviewLayer(Layer* layer, Dict* dict, const SwfRect* frameRect, bool disableMasking, uint8_t actionsMode,
                  uint32_t bgColor);
void PreviewTag(Tag* tag, uint8_t actionsMode, uint32_t bgColor, bool play);
void ClearPreview();
// The preview file no longer stands for the selection it was built from
// (the movie it was built from is cleared, options changed): the next call
// builds anew.
void ForgetPreviewBuild();

}  // namespace quintra
