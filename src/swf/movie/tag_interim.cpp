// The characters a tag uses (Tag::CollectUsedChrIDs), found by writing the
// tag with what it needs into a scratch movie and reading that back.
#include "runtime/errors.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"
#include "swf/core/record_header.h"
#include "swf/core/tag.h"

namespace quintra {

// ---- Used characters ----

void Tag::CollectUsedChrIDs() {
  SwitchScope skipping(SkipVideoFrames, true);
  UsedChrIDs->Clear();
  if (!DictRef) return;

  auto scratch = MakeObj<SwfStream>(nullptr);
  scratch->SetDelta(2048);
  auto frame = MakeObj<Frame>(nullptr);
  auto dict = MakeObj<Dict>(nullptr);
  dict->Header->Version = DictRef->Header->Version;

  DictRef->ResetExportMarks();
  ExportWithDependenciesTo(*scratch);
  WriteRecordHeader(*scratch, TagCode::ShowFrame, 0);
  scratch->SetPosition(1);
  frame->ImportFrom(*scratch, dict.get(), false);

  for (int32_t i = 1; i <= dict->ChrList->Count; ++i) {
    const uint16_t id = dict->ChrTag(i)->ChrID;
    if (id != ChrID) UsedChrIDs->AddItem(id);
  }
  for (int32_t i = 1; i <= dict->SpeList->Count; ++i) {
    const uint16_t id = dict->SpeTag(i)->ChrID;
    if (id < kNoChrID && id != ChrID) UsedChrIDs->AddItem(id);
  }
}

}  // namespace quintra
