/*
 * Defines the process-wide switches, all off or nil until an operation sets them.
 */
#include "swf/core/switches.h"

namespace quintra {

bool SkipVideoFrames = false;
bool ShapeOutlineMode = false;
bool RedirectImportAssets = false;
bool ImportAssetsWritten = false;
PtrList* InitClipCollector = nullptr;
InitClipPlaces* InitClipFrames = nullptr;

}  // namespace quintra
