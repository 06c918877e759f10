// The movie model's process-wide switches. Each is set for one operation
// through a SwitchScope (runtime/switch_scope.h) and restored when it ends.
#pragma once

#include "runtime/switch_scope.h"

namespace quintra {

class InitClipPlaces;
class PtrList;

// While set, a video stream writes none of its frames (collecting the
// characters a tag uses must not drag the whole video along).
extern bool SkipVideoFrames;
// While set, shapes write their style changes in outline form (one hairline,
// no fills); only a shape's outline export sets it.
extern bool ShapeOutlineMode;
// While set, ImportAssets tags are written naming the substitute movie
// "qtrdummy.tmp" in the program folder and the asset "qtr_dummy", so that the
// preview does not look for the real source movie.
extern bool RedirectImportAssets;
// Set each time an ImportAssets body is written; the preview clears it before
// it writes its movie and reads it afterwards.
extern bool ImportAssetsWritten;
// The InitClip tags collected while one frame is written (nil outside
// Frame::ExportTo). A sprite adds its InitClip tags here instead of writing
// them itself, so that they come out after the frame's tags in dictionary order.
extern PtrList* InitClipCollector;
// The timeline being written whose InitClip tags keep their frames (nil when
// none does): see InitClipPlaces.
extern InitClipPlaces* InitClipFrames;

}  // namespace quintra
