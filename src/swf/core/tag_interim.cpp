// Character tags and their related special tags while their bodies are kept
// raw.
#include "runtime/errors.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"
#include "swf/core/record_header.h"
#include "swf/core/tag.h"

namespace quintra {

namespace {

// The first UI16 of a raw body; 0xFFFF when the body is shorter.
uint16_t LeadingID(const SwfStream& body) {
  if (body.Size < 2) return kNoChrID;
  return static_cast<uint16_t>(body.Data[0] | (body.Data[1] << 8));
}

}  // namespace

// ---- GenericChrTag ----

void GenericChrTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  GenericTag::ImportBodyFrom(s, length);
  ChrID = LeadingID(*Body);
}

void GenericChrTag::ExportDependenciesTo(SwfStream& s) {
  if (!DictRef) return;
  DictRef->ExportPrecedingChrsTo(this, s);
}

// ---- GenericSpeTag ----

void GenericSpeTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  GenericTag::ImportBodyFrom(s, length);
  ChrID = LeadingID(*Body);
  ChrsBefore = DictRef ? DictRef->ChrList->Count : 0;
}

void GenericSpeTag::ExportDependenciesTo(SwfStream& s) {
  if (!DictRef) return;
  // Only a button's sounds name other characters; they may be defined after
  // the button, so no character sweep has reached them yet.
  if (Code == TagCode::DefineButtonSound) DictRef->ExportChrsUpTo(ChrsBefore, s);
  if (RelatedChr) DictRef->ExportVirtualTagTo(RelatedChr, s);
}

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
