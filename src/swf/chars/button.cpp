/*
 * Reads, writes and measures button characters: DefineButton and DefineButton2 with their record
 * lists, the condition-action records of DefineButton2, and the DefineButtonSound and
 * DefineButtonCxform tags that attach to a button by its character ID. Record lists read until an
 * end byte or the end of the tag body, and a record that fails is dropped after asking the user,
 * so the records after it are still read. On write, size and offset words go out as 0 and are
 * patched once the data after them is written. Dependency export puts the records' characters and
 * the button sounds before the button, and its colour transform and sounds after it.
 */
#include "swf/chars/button.h"

#include "runtime/errors.h"
#include "swf/core/bounds_guard.h"
#include "swf/core/record_header.h"
#include "swf/core/swf_version.h"
#include "swf/chars/raw_chr.h"
#include "swf/chars/script_carriers.h"
#include "swf/chars/sound.h"

namespace quintra {

namespace {

constexpr int32_t kMaxWord = 0xFFFF;

// Scripts decode by the version of the movie that reads them.
void TakeVersion(const BaseObj& owner, ActScript& script) {
  // Without a parent of kind kFlash the script keeps the VersionCache it had.
  if (const BaseObj* flash = owner.FindParent(kFlash)) script.VersionCache = FlashSwfVersion(flash);
}

// Writes the 16-bit value `value` at `at` and returns to the end; a value the
// field cannot hold ends the save, as a wrapped one would write a broken file.
void PatchWord(SwfStream& s, int32_t at, int64_t value, const char* tooLarge) {
  if (value > kMaxWord) CriticalError(tooLarge);
  // The current end is saved and restored, so writing goes on after the data just written and not
  // after the patched word.
  const int32_t end = s.Position;
  s.SetPosition(at);
  s.WriteWord(static_cast<uint16_t>(value));
  s.SetPosition(end);
}

// A button whose state is the button itself counts as one pixel square there.
void BoundsOfRecords(const Tag& button, ButRecList& records, SwfRect& rect) {
  // When the guard cannot be entered, this button is already being measured further up (a record
  // that places the button itself), and it counts as one pixel instead of recursing.
  BoundsGuard guard(&button);
  if (!guard.Entered()) {
    rect.SetOnePixel();
    return;
  }
  records.GetBounds(rect);
}

}  // namespace

// ---- ButRec ----

void ButRec::Init() {
  BaseObj::Init();
  ObjID = kButRec;
  // The matrix belongs to the record: Clear resets it in place and Done frees it.
  Matrix = NewObj<SwfMatrix>(this);
}

void ButRec::Clear() {
  Flags = 0;
  CharacterID = kNoChrID;
  Chr = nullptr;
  PlaceDepth = 0;
  Matrix->Clear();
}

void ButRec::Done() {
  FreeObj(Matrix, this);
  BaseObj::Done();
}

void ButRec::ImportFrom(SwfStream& s, CharacterDict* dict) {
  // DictRef is kept for export and relinking later; Chr stays nil when there is no dictionary.
  DictRef = dict;
  Flags = s.ReadByte();
  CharacterID = s.ReadWord();
  Chr = dict ? dict->GetChr(CharacterID) : nullptr;
  PlaceDepth = s.ReadWord();
  Matrix->ImportFrom(s);
}

uint16_t ButRec::IDToWrite(const char* who) const {
  // The warning context names the caller, for example "ButRec.ExportTo:recovering ButtonID".
  const std::string recovering = std::string(who) + ":recovering ButtonID";
  return RefChrID(DictRef, Chr, CharacterID, recovering.c_str());
}

void ButRec::ExportTo(SwfStream& s) {
  s.WriteByte(Flags);
  // Both kinds of record warn in one wording here (their PlaceObject2 form
  // names its kind).
  s.WriteWord(IDToWrite("ButRec.ExportTo"));
  s.WriteWord(PlaceDepth);
  Matrix->ExportTo(s);
}

void ButRec::ExportDependenciesTo(SwfStream& s) {
  if (DictRef && Chr) DictRef->ExportVirtualTagTo(Chr, s);
}

void ButRec::ResolveReferences() { RelinkChr(DictRef, Chr, CharacterID); }

void ButRec::ExportAsPo2Tag(SwfStream& s) {
  // Writes the record as a PlaceObject2 tag of its own: dependencies first, then a body built in a
  // separate stream so that its size is known for the record header.
  const uint8_t flags = Po2Flags();
  ExportDependenciesTo(s);
  auto body = MakeObj<SwfStream>(nullptr);
  // Bit 0 of the flags is cleared, and the fields go depth, ID, matrix, transform, an order unlike
  // ExportTo's flags, ID, depth, matrix.
  body->WriteByte(static_cast<uint8_t>(flags & ~1));
  body->WriteWord(PlaceDepth);
  body->WriteWord(IDToWrite(Po2Who()));
  Matrix->ExportTo(*body);
  ExportTransformTo(*body);
  WriteRecordHeader(s, TagCode::PlaceObject2, body->Size, false);
  s.WriteBytes(body->Data, body->Size);
}

void ButRec::GetBounds(SwfRect& rect) {
  // With no dictionary, no character or no tag for it, the record counts as one pixel; otherwise
  // the character's bounds are mapped through the record's matrix.
  Tag* t = DictRef && Chr ? DictRef->FindChrTag(Chr) : nullptr;
  if (!t) {
    rect.SetOnePixel();
    return;
  }
  t->GetBounds(rect);
  Matrix->FindMinTransformedRect(rect);
}

std::string ButRec::Describe() const {
  return "flags " + std::to_string(Flags) + " chr " + std::to_string(CharacterID) + " depth " +
         std::to_string(PlaceDepth) + " matrix " + Matrix->Describe();
}

// ---- ButRec2 ----

void ButRec2::Init() {
  ButRec::Init();
  ObjID = kButRec2;
  ColorTransform = NewCXForm(this, true);
}

void ButRec2::Clear() {
  ButRec::Clear();
  ColorTransform->Clear();
}

void ButRec2::Done() {
  FreeObj(ColorTransform, this);
  ButRec::Done();
}

void ButRec2::ImportFrom(SwfStream& s, CharacterDict* dict) {
  ButRec::ImportFrom(s, dict);
  ColorTransform->ImportFrom(s);
}

void ButRec2::ExportTo(SwfStream& s) {
  ButRec::ExportTo(s);
  ColorTransform->ExportTo(s);
}

std::string ButRec2::Describe() const { return ButRec::Describe() + " cx " + ColorTransform->Describe(); }

// Puts the colour transform after the matrix in the PlaceObject2 body.
void ButRec2::ExportTransformTo(SwfStream& s) { ColorTransform->ExportTo(s); }

// ---- Record lists ----

void ButRecList::Init() {
  ObjList::Init();
  ObjID = kButRecList;
  SetDelta(16);
}

// ImportFrom creates each record through this call; ButRec2List overrides it, so the same reading
// loop builds ButRec2 records.
ButRec* ButRecList::NewRecord() { return NewObj<ButRec>(this); }

void ButRecList::ImportFrom(SwfStream& s, CharacterDict* dict) {
  Clear();
  for (;;) {
    // Within the tag's body: a list without its end byte ends at the body's end.
    if (s.Remaining() < 1) {
      Warning(std::string(ListName()) + ".ImportFrom:records run past the tag");
      return;
    }
    // A zero byte ends the list and is consumed, so the caller goes on reading right after it.
    if (s.ExamineByte() == 0) {
      s.ReadByte();
      return;
    }
    ObjPtr<ButRec> record(NewRecord());
    // Kept to tell, after a failure, whether the read consumed anything.
    const int32_t before = s.Position;
    try {
      record->ImportFrom(s, dict);
    } catch (const MyException& e) {
      // Frees the half-read record before asking the user.
      record.reset();
      AskContinue(ErrorQuestion());
      // Past the end of the data no later record can be read either.
      if (dynamic_cast<const EndOfDataError*>(&e)) return;
      // Reading always moves on: a record that read nothing is skipped.
      if (s.Position == before) s.SetPosition(before + 1);
      continue;
    }
    AddObj(std::move(record));
  }
}

void ButRecList::ExportTo(SwfStream& s) {
  // Items are numbered 1..Count; the end byte is written even for an empty list.
  for (int32_t i = 1; i <= Count; ++i) GetItem(i)->ExportTo(s);
  s.WriteByte(0);
}

void ButRecList::ExportDependenciesTo(SwfStream& s) {
  for (int32_t i = 1; i <= Count; ++i) GetItem(i)->ExportDependenciesTo(s);
}

void ButRecList::ResolveReferences() {
  for (int32_t i = 1; i <= Count; ++i) GetItem(i)->ResolveReferences();
}

void ButRecList::GetBounds(SwfRect& rect) {
  // An empty list is one pixel; otherwise the first record's bounds start the rectangle and each
  // later record's bounds, read into one scratch rectangle, are united into it.
  if (Count == 0) {
    rect.SetOnePixel();
    return;
  }
  GetItem(1)->GetBounds(rect);
  auto part = MakeObj<SwfRect>(nullptr);
  for (int32_t i = 2; i <= Count; ++i) {
    GetItem(i)->GetBounds(*part);
    rect.Union(*part);
  }
}

void ButRec2List::Init() {
  ButRecList::Init();
  ObjID = kButRec2List;
}

ButRec* ButRec2List::NewRecord() { return NewObj<ButRec2>(this); }

// ---- Condition actions ----

void ASWC::Init() {
  BaseObj::Init();
  ObjID = kASWC;
  Script = NewObj<ActScript>(this);
}

void ASWC::Clear() {
  Condition = 0;
  Script->Clear();
}

void ASWC::Done() {
  FreeObj(Script, this);
  BaseObj::Done();
}

void ASWC::ImportFrom(SwfStream& s, int32_t size) {
  Clear();
  Condition = s.ReadWord();
  TakeVersion(*this, *Script);
  // The size covers the 2-byte condition word, so a 10-byte record leaves 8 bytes for the script.
  Script->ImportFrom(s, size - 2);
}

void ASWC::ExportTo(SwfStream& s) {
  s.WriteWord(Condition);
  Script->ExportTo(s);
}

void ASWCList::Init() {
  ObjList::Init();
  ObjID = kASWCList;
  SetDelta(16);
}

void ASWCList::ImportFrom(SwfStream& s, int32_t remaining) {
  const int32_t start = s.Position;
  // Computed in 64 bits, so start plus a large damaged remaining count cannot overflow.
  const int64_t end = static_cast<int64_t>(start) + remaining;
  Clear();
  for (;;) {
    const int64_t left = end - s.Position;
    if (left < 2) {
      Warning("ASWCList.ImportFrom:conditions run past the tag");
      return;
    }
    const uint16_t size = s.ReadWord();
    // A size of 0 marks the last record, which takes all the bytes left. With 20 bytes left, a
    // size of 12 gives this record 10 bytes, and a size of 0 gives it 18 and ends the list.
    bool last = size == 0;
    // The size counts its own word; the rest of the record is the condition
    // and the script.
    int64_t rest = last ? left - 2 : static_cast<int64_t>(size) - 2;
    // A size that claims more than is left is cut to the rest of the tag and treated as the last,
    // so reading never passes the tag.
    if (rest > left - 2) {
      Warning("ASWCList.ImportFrom:condition size points past the tag");
      rest = left - 2;
      last = true;
    }
    ObjPtr<ASWC> record = MakeObj<ASWC>(this);
    try {
      record->ImportFrom(s, static_cast<int32_t>(rest));
    } catch (const MyException&) {
      record.reset();
      AskContinue("ASWCList.ImportFrom:error importing ASWC");
      // Every record has read its size word: reading has moved on.
      if (last) return;
      continue;
    }
    AddObj(std::move(record));
    if (last) return;
  }
}

void ASWCList::ExportTo(SwfStream& s) {
  for (int32_t i = 1; i <= Count; ++i) {
    const int32_t at = s.Position;
    // A 0 goes out first; every record but the last has its real size patched in, counting its own
    // word, and the last keeps 0, which is how reading finds the end.
    s.WriteWord(0);
    GetItem(i)->ExportTo(s);
    if (i < Count) PatchWord(s, at, s.Position - at, "ASWCList.ExportTo:condition record longer than 65535 bytes");
  }
}

// ---- DefineButtonTag ----

void DefineButtonTag::Init() {
  Tag::Init();
  Code = TagCode::DefineButton;
  Records = NewObj<ButRecList>(this);
  Script = NewObj<ActScript>(this);
}

void DefineButtonTag::Clear() {
  Tag::Clear();
  Records->Clear();
  Script->Clear();
}

void DefineButtonTag::Done() {
  FreeObj(Script, this);
  FreeObj(Records, this);
  Tag::Done();
}

void DefineButtonTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  // Kept so that the script gets whatever the tag's length leaves after the ID and the records.
  const int32_t start = s.Position;
  ChrID = s.ReadWord();
  Records->ImportFrom(s, DictRef);
  // Runs before the script is read, so the script decodes by the movie's version.
  TakeVersion(*this, *Script);
  Script->ImportFrom(s, length - (s.Position - start));
}

void DefineButtonTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(ChrID);
  Records->ExportTo(s);
  Script->ExportTo(s);
}

namespace {

// What a button needs before it: its records' characters, then its sounds.
void ButtonDependencies(Tag& button, ButRecList& records, SwfStream& s) {
  records.ExportDependenciesTo(s);
  if (button.DictRef && button.Chr)
    button.DictRef->ExportRelatedPreTagTo(TagCode::DefineButtonSound, button.Chr, s, false);
}

// Its colour transform and sounds always follow the button.
void ButtonFollowers(Tag& button, SwfStream& s) {
  if (!button.DictRef || !button.Chr) return;
  button.DictRef->ExportRelatedTagTo(TagCode::DefineButtonCxform, button.Chr, s);
  button.DictRef->ExportRelatedTagTo(TagCode::DefineButtonSound, button.Chr, s);
}

}  // namespace

void DefineButtonTag::ExportDependenciesTo(SwfStream& s) { ButtonDependencies(*this, *Records, s); }

void DefineButtonTag::ExportFollowersTo(SwfStream& s) { ButtonFollowers(*this, s); }

void DefineButtonTag::ResolveReferences() { Records->ResolveReferences(); }

void DefineButtonTag::GetBounds(SwfRect& rect) { BoundsOfRecords(*this, *Records, rect); }

bool DefineButtonTag::HasActions() const { return !Script->IsEmpty(); }

// ---- DefineButton2Tag ----

void DefineButton2Tag::Init() {
  Tag::Init();
  Code = TagCode::DefineButton2;
  Records = NewObj<ButRec2List>(this);
  Conditions = NewObj<ASWCList>(this);
}

void DefineButton2Tag::Clear() {
  Tag::Clear();
  Flags = 0;
  Records->Clear();
  Conditions->Clear();
}

void DefineButton2Tag::Done() {
  FreeObj(Conditions, this);
  FreeObj(Records, this);
  Tag::Done();
}

void DefineButton2Tag::ImportBodyFrom(SwfStream& s, int32_t length) {
  const int32_t start = s.Position;
  ChrID = s.ReadWord();
  Flags = s.ReadByte();
  const int32_t offsetAt = s.Position;
  const uint16_t actionOffset = s.ReadWord();
  // The conditions are found after the records' end byte, not through the
  // offset; an offset beyond the body only tells that it is damaged.
  // The length may be a damaged record's claim of up to 2 GB: 64-bit sums.
  if (actionOffset > int64_t{start} + length - offsetAt) Warning("DefineButton2Tag.ImportBodyFrom:ActionOffset points past the tag");
  Records->ImportFrom(s, DictRef);
  // An offset of 0 means the button has no condition actions; any other value reads them up to the
  // tag's end.
  if (actionOffset != 0) Conditions->ImportFrom(s, length - (s.Position - start));
}

void DefineButton2Tag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(ChrID);
  s.WriteByte(Flags);
  const int32_t offsetAt = s.Position;
  // The offset stays 0 when there are no conditions, which is what reading takes as none;
  // otherwise it is patched to the distance from the offset word to the conditions, the word
  // included.
  s.WriteWord(0);
  Records->ExportTo(s);
  if (Conditions->Count == 0) return;
  PatchWord(s, offsetAt, s.Position - offsetAt, "DefineButton2Tag.ExportBodyTo:ActionOffset larger than 65535");
  Conditions->ExportTo(s);
}

void DefineButton2Tag::ExportDependenciesTo(SwfStream& s) { ButtonDependencies(*this, *Records, s); }

void DefineButton2Tag::ExportFollowersTo(SwfStream& s) { ButtonFollowers(*this, s); }

void DefineButton2Tag::ResolveReferences() { Records->ResolveReferences(); }

void DefineButton2Tag::GetBounds(SwfRect& rect) { BoundsOfRecords(*this, *Records, rect); }

bool DefineButton2Tag::HasActions() const { return Conditions->Count > 0; }

namespace {

// Sets Found from the visited button's HasActions; a sprite leaves it false.
class ButtonActions final : public ScriptCarrierVisitor {
 public:
  bool Found = false;

  void Visit(DefineButtonTag& button) override { Found = button.HasActions(); }
  void Visit(DefineButton2Tag& button) override { Found = button.HasActions(); }
  void Visit(DefineSpriteTag&) override {}
};

}  // namespace

bool IsButtonWithActions(Tag* chr) {
  if (!chr) return false;
  ButtonActions actions;
  chr->Accept(actions);
  return actions.Found;
}

// ---- DefineButtonSoundTag ----

void DefineButtonSoundTag::Init() {
  Tag::Init();
  Code = TagCode::DefineButtonSound;
  // Each slot gets its own SoundInfoRec here, freed in Done; Clear resets it and marks the slot
  // absent.
  for (Slot& slot : Slots) slot.Info = NewObj<SoundInfoRec>(this);
}

void DefineButtonSoundTag::Clear() {
  Tag::Clear();
  ButtonID = kNoChrID;
  for (Slot& slot : Slots) {
    slot.SoundID = kNoChrID;
    slot.Sound = nullptr;
    slot.Info->Clear();
    slot.Present = false;
  }
}

void DefineButtonSoundTag::Done() {
  for (Slot& slot : Slots) FreeObj(slot.Info, this);
  Tag::Done();
}

void DefineButtonSoundTag::ImportBodyFrom(SwfStream& s, int32_t) {
  ButtonID = s.ReadWord();
  // Like the colour transform tag, this tag takes its button's identifier as its own.
  ChrID = ButtonID;
  RelatedChr = DictRef ? DictRef->GetChr(ButtonID) : nullptr;
  for (Slot& slot : Slots) {
    const uint16_t id = s.ReadWord();
    // An ID of 0 means the slot has no sound: no info record follows, and the slot stays absent.
    if (id == 0) continue;
    slot.SoundID = id;
    slot.Sound = DictRef ? DictRef->GetChr(id) : nullptr;
    slot.Info->ImportFrom(s);
    slot.Present = true;
  }
}

void DefineButtonSoundTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(RefChrID(DictRef, RelatedChr, ButtonID, "DefineButtonSoundTag.ExportBodyTo:recovering ButtonID"));
  for (Slot& slot : Slots) {
    // An absent slot is written as a lone 0 ID, the same form that reading skips.
    if (!slot.Present) {
      s.WriteWord(0);
      continue;
    }
    s.WriteWord(RefChrID(DictRef, slot.Sound, slot.SoundID, "DefineButtonSoundTag.ExportBodyTo:recovering SoundID"));
    slot.Info->ExportTo(s);
  }
}

void DefineButtonSoundTag::ExportDependenciesTo(SwfStream& s) {
  if (!DictRef) return;
  // Only present slots whose sound character was found are exported ahead of this tag.
  for (Slot& slot : Slots)
    if (slot.Present && slot.Sound) DictRef->ExportVirtualTagTo(slot.Sound, s);
}

void DefineButtonSoundTag::ResolveReferences() {
  for (Slot& slot : Slots)
    if (slot.Present) RelinkChr(DictRef, slot.Sound, slot.SoundID);
}

// ---- DefineButtonCXFormTag ----

void DefineButtonCXFormTag::Init() {
  Tag::Init();
  Code = TagCode::DefineButtonCxform;
  ColorTransform = NewCXForm(this, false);
}

void DefineButtonCXFormTag::Clear() {
  Tag::Clear();
  ButtonID = kNoChrID;
  ColorTransform->Clear();
}

void DefineButtonCXFormTag::Done() {
  FreeObj(ColorTransform, this);
  Tag::Done();
}

void DefineButtonCXFormTag::ImportBodyFrom(SwfStream& s, int32_t) {
  ButtonID = s.ReadWord();
  // Special tags keep their character's identifier.
  ChrID = ButtonID;
  RelatedChr = DictRef ? DictRef->GetChr(ButtonID) : nullptr;
  ColorTransform->ImportFrom(s);
}

void DefineButtonCXFormTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(RefChrID(DictRef, RelatedChr, ButtonID, "DefineButtonCXFormTag.ExportBodyTo:recovering Button ID"));
  ColorTransform->ExportTo(s);
}

}  // namespace quintra
