#include "ui/preview/preview_bridge.h"

namespace quintra {

// The preview window does not exist yet, so there is never anything to show.
void PreviewFrame(Frame*, BaseObj*, int32_t, uint8_t, uint32_t, bool) {}
void PreviewDepths(Flash*, int32_t, int32_t, const tVisibleDepths*, bool, uint8_t, uint32_t) {}
void PreviewLayer(Layer*, Dict*, const SwfRect*, int32_t, uint8_t, uint32_t) {}
void PreviewTag(Tag*, uint8_t, uint32_t, bool) {}
void ClearPreview() {}

}  // namespace quintra
