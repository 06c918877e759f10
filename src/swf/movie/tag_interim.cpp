// The characters a tag uses (Tag::CollectUsedChrIDs), found by writing the
// tag with what it needs into a scratch movie and reading that back.
#include "runtime/errors.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"
#include "swf/core/record_header.h"
#include "swf/core/tag.h"
#include "swf/core/tag_table.h"

namespace quintra {

namespace {

// Whether `scratch` holds the character `chr` alone: one record of its code
// that a reading files as a character of its own ID. Read back it would add
// nothing but itself, which is no character it uses. A sprite reads frames of
// its own, and a character whose reading logged a line would log it again, so
// those are always read back.
bool HoldsOnlyItself(const SwfStream& scratch, const Tag& chr) {
  if (scratch.Size == 0) return true;
  if (Dict::Of(chr.DictRef)->ReadNoisily(&chr)) return false;
  const RecordHeader header = ReadRecordHeader(scratch.Data, static_cast<size_t>(scratch.Size));
  if (!header.Whole || header.RecordSize() != scratch.Size || header.Length < 2) return false;
  if (header.Code != chr.Code || chr.Code == TagCode::DefineSprite) return false;
  if (FilingOf(chr.Code) != TagFiling::Character) return false;
  const uint8_t* body = scratch.Data + header.Size;
  return static_cast<uint16_t>(body[0] | body[1] << 8) == chr.ChrID;
}

}  // namespace

// ---- Used characters ----

void Tag::CollectUsedChrIDs() {
  auto scratch = MakeObj<SwfStream>(nullptr);
  scratch->SetDelta(2048);
  CollectUsedChrIDs(*scratch);
}

void Tag::CollectUsedChrIDs(SwfStream& scratch) {
  SwitchScope skipping(SkipVideoFrames, true);
  UsedChrIDs->Clear();
  if (!DictRef) return;
  Dict* source = Dict::Of(DictRef);

  scratch.Empty();
  source->ResetExportMarks();
  ExportDependenciesTo(scratch);
  // With nothing written before it, a record that holds its ID first and is
  // all the character writes would only show it alone again (most of a big
  // movie's characters are such shapes). Writing it is left out only where
  // that logs nothing, so the log shows what writing would have shown.
  if (scratch.Size == 0 && Enabled && WritesItselfAloneQuietly() && !source->ReadNoisily(this)) return;
  ExportTo(scratch);
  ExportFollowersTo(scratch);
  if (HoldsOnlyItself(scratch, *this)) return;

  auto frame = MakeObj<Frame>(nullptr);
  auto dict = MakeObj<Dict>(nullptr);
  dict->Header->Version = DictRef->Header->Version;
  WriteRecordHeader(scratch, TagCode::ShowFrame, 0);
  scratch.SetPosition(1);
  frame->ImportFrom(scratch, dict.get(), false);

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
