/*
 * Reads and writes the sound characters and the SOUNDINFO record. Envelope points are fixed
 * records of a long and two words, kept in a list prefixed by a one-byte count. SoundInfoRec reads
 * its optional fields only where its flag bits say so, and always in the same order on read and
 * write. tDefineSoundTag keeps the body RawChrTag read and only decodes the format byte from it.
 * StartSoundTag keeps both the sound ID as read and the defining tag it resolves to, so that
 * relinking and export can work from either.
 */
#include "swf/chars/sound.h"

#include "swf/chars/raw_chr.h"
#include "runtime/errors.h"

namespace quintra {

// ---- SoundEnvelope ----

void SoundEnvelope::Init() {
  BaseObj::Init();
  ObjID = kSoundEnvelope;
}

void SoundEnvelope::Clear() {
  Pos44 = 0;
  LeftLevel = 0;
  RightLevel = 0;
}

void SoundEnvelope::ImportFrom(SwfStream& s) {
  Pos44 = s.ReadLong();
  LeftLevel = s.ReadWord();
  RightLevel = s.ReadWord();
}

void SoundEnvelope::ExportTo(SwfStream& s) const {
  s.WriteLong(Pos44);
  s.WriteWord(LeftLevel);
  s.WriteWord(RightLevel);
}

// ---- SoundEnvLst ----

void SoundEnvLst::Init() {
  ObjList::Init();
  ObjID = kSoundEnvLst;
  SetDelta(16);
}

void SoundEnvLst::ImportFrom(SwfStream& s) {
  Clear();
  // The count is a single byte, so 0 to 255 points are read; a zero count leaves the list empty.
  const uint8_t count = s.ReadByte();
  SetCapacity(count);
  for (int32_t i = 0; i < count; ++i) {
    auto point = MakeObj<SoundEnvelope>(this);
    try {
      point->ImportFrom(s);
    } catch (const MyException& e) {
      // The half-read point is dropped rather than added, so the list holds only points that were
      // read whole.
      point.reset();
      AskContinue("SoundEnvLst.ImportFrom:error importing sound envelope");
      // Past the end of the data no later point can be read either.
      if (dynamic_cast<const EndOfDataError*>(&e)) return;
      continue;
    }
    // The list takes ownership only after a complete read.
    AddObj(point.release());
  }
}

void SoundEnvLst::ExportTo(SwfStream& s) {
  // The count must fit the single byte written next, so a longer list is cut down to its first 255
  // points after asking.
  if (Count > 255) {
    AskContinue("SoundEnvList.ExportTo:Count>255");
    SetCapacity(255);
  }
  s.WriteByte(static_cast<uint8_t>(Count));
  for (int32_t i = 1; i <= Count; ++i) GetItem(i)->ExportTo(s);
}

// ---- SoundInfoRec ----

void SoundInfoRec::Init() {
  BaseObj::Init();
  ObjID = kSoundInfoRec;
  Envelope = NewObj<SoundEnvLst>(this);
}

void SoundInfoRec::Clear() {
  Flags = 0;
  InPoint = 0;
  OutPoint = 0;
  LoopCount = 0;
  Envelope->Clear();
}

void SoundInfoRec::Done() {
  FreeObj(Envelope, this);
  BaseObj::Done();
}

void SoundInfoRec::ImportFrom(SwfStream& s) {
  // Clearing first zeroes every field whose flag is absent, and empties the envelope, so nothing
  // is left over from an earlier read.
  Clear();
  // The byte also carries the sync bits, which are kept as they are and written back unchanged.
  Flags = s.ReadByte();
  if (Flags & kHasInPoint) InPoint = s.ReadLong();
  if (Flags & kHasOutPoint) OutPoint = s.ReadLong();
  if (Flags & kHasLoops) LoopCount = s.ReadWord();
  if (Flags & kHasEnvelope) Envelope->ImportFrom(s);
}

void SoundInfoRec::ExportTo(SwfStream& s) {
  s.WriteByte(Flags);
  if (Flags & kHasInPoint) s.WriteLong(InPoint);
  if (Flags & kHasOutPoint) s.WriteLong(OutPoint);
  if (Flags & kHasLoops) s.WriteWord(LoopCount);
  // The envelope is written only when its flag is set, so points in a list whose flag is clear are
  // not written.
  if (Flags & kHasEnvelope) Envelope->ExportTo(s);
}

// ---- tDefineSoundTag ----

void tDefineSoundTag::Init() {
  RawChrTag::Init();
  Code = TagCode::DefineSound;
}

void tDefineSoundTag::Clear() {
  RawChrTag::Clear();
  Format = 0;
  Rate = 0;
  Size = 0;
  Type = 0;
  SampleCount = 0;
}

void tDefineSoundTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  RawChrTag::ImportBodyFrom(s, length);
  // The fields only describe the sound; the raw body is what is written back.
  try {
    // The format fields are decoded from the stored body and are not used to rebuild it.
    Body->SetPosition(1);
    const uint8_t format = Body->ReadByte();
    // Example: a format byte of 0x3F gives Format 3, Rate 3 (0x0F & 3), Size 1 and Type 1.
    Format = format >> 4;
    Rate = (format >> 2) & 3;
    Size = (format >> 1) & 1;
    Type = format & 1;
    SampleCount = Body->ReadLong();
  } catch (const MyException&) {
    // A short body only warns; fields not reached keep their values, and the raw body is still
    // written back whole.
    Warning("tDefineSoundTag.ImportBodyFrom:error reading sound info");
  }
}

// ---- StartSoundTag ----

void StartSoundTag::Init() {
  Tag::Init();
  Code = TagCode::StartSound;
  Info = NewObj<SoundInfoRec>(this);
}

void StartSoundTag::Clear() {
  Tag::Clear();
  SoundID = kNoChrID;
  Sound = nullptr;
  Info->Clear();
}

void StartSoundTag::Done() {
  FreeObj(Info, this);
  Tag::Done();
}

void StartSoundTag::ImportBodyFrom(SwfStream& s, int32_t) {
  SoundID = s.ReadWord();
  // SoundID is kept beside the resolved tag, so ResolveReferences and ExportBodyTo can still work
  // if the tag is relinked.
  Sound = ResolveChr(DictRef, SoundID);
  Info->ImportFrom(s);
}

void StartSoundTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(RefChrID(DictRef, Sound, SoundID, "StartSoundTag.ExportBodyTo:recovering sound ID"));
  Info->ExportTo(s);
}

void StartSoundTag::ExportDependenciesTo(SwfStream& s) {
  // The defining tag is handed to the dictionary as a dependency only when both the dictionary and
  // the link are present.
  if (DictRef && Sound) DictRef->ExportVirtualTagTo(Sound, s);
}

void StartSoundTag::ResolveReferences() { RelinkChr(DictRef, Sound, SoundID); }

}  // namespace quintra
