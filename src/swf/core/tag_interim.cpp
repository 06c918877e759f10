// Character tags and their related special tags while their bodies are kept
// raw, and the display-list tags that name a character.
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
  // A JPEG image without tables of its own decodes with the movie's.
  if (Code == TagCode::DefineBits) DictRef->ExportSpecialTagTo(TagCode::JPEGTables, s, true);
}

void GenericChrTag::ExportFollowersTo(SwfStream& s) {
  if (!DictRef || !Chr) return;
  switch (Code) {
    case TagCode::DefineFont:
    case TagCode::DefineFont2:  // fonts: their font infos, both kinds after the font they describe
      DictRef->ExportRelatedTagTo(TagCode::DefineFontInfo, Chr, s);
      DictRef->ExportRelatedTagTo(TagCode::DefineFontInfo2, Chr, s);
      break;
    default:
      break;
  }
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

// ---- Raw tags naming a character ----

void RawDisplayTag::Init() {
  GenericTag::Init();
  Code = ownCode_;
}

void RawDisplayTag::Clear() {
  GenericTag::Clear();
  Flags = 0;
  PlacedID = kNoChrID;
  PlacedChr = nullptr;
  Depth = 0;
}

void RawDisplayTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  GenericTag::ImportBodyFrom(s, length);
  Body->SetPosition(1);
  ParseBody(*Body);
}

void RawDisplayTag::ExportDependenciesTo(SwfStream& s) {
  if (DictRef && PlacedChr) DictRef->ExportVirtualTagTo(PlacedChr, s);
}

void RawDisplayTag::TakeCharacter(uint16_t id) {
  PlacedID = id;
  PlacedChr = DictRef ? DictRef->GetChr(id) : nullptr;
}

void StartSoundTag::ParseBody(SwfStream& body) { TakeCharacter(body.ReadWord()); }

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
