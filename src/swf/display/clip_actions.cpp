#include "swf/display/clip_actions.h"

#include "runtime/errors.h"
#include "swf/core/swf_version.h"

namespace quintra {

namespace {

uint32_t ReadFlags(SwfStream& s, bool swf6) { return swf6 ? s.ReadLong() : s.ReadWord(); }

void WriteFlags(SwfStream& s, bool swf6, uint32_t flags) {
  if (swf6)
    s.WriteLong(flags);
  else
    s.WriteWord(static_cast<uint16_t>(flags));
}

}  // namespace

// ---- ClipActionRecord ----

void ClipActionRecord::Init() {
  BaseObj::Init();
  ObjID = kClipActionRecord;
  Script = NewObj<ActScript>(this);
  IsSwf6 = false;
  KeyCode = 0;
}

void ClipActionRecord::Clear() {
  EventFlags = 0;
  KeyCode = 0;
  Script->Clear();
}

void ClipActionRecord::Done() {
  FreeObj(Script, this);
  BaseObj::Done();
}

void ClipActionRecord::ImportFrom(SwfStream& s) {
  Clear();
  EventFlags = ReadFlags(s, IsSwf6);
  const uint32_t size = s.ReadLong();
  // The size must stay within the record's place in the tag body: a script
  // cut short would read what follows it as actions.
  if (size > static_cast<uint32_t>(s.Remaining()))
    CriticalError("ClipActionRecord.ImportFrom:record size " + std::to_string(size) + " beyond the tag body");
  int32_t scriptSize = static_cast<int32_t>(size);
  if (HasKeyCode()) {
    if (scriptSize < 1) CriticalError("ClipActionRecord.ImportFrom:no room for the key code");
    KeyCode = s.ReadByte();
    --scriptSize;
  }
  if (const BaseObj* flash = FindParent(kFlash)) Script->VersionCache = FlashSwfVersion(flash);
  if (scriptSize > 0) Script->ImportFrom(s, scriptSize);
}

void ClipActionRecord::ExportTo(SwfStream& s) {
  WriteFlags(s, IsSwf6, EventFlags);
  const int32_t sizePos = s.Position;
  s.WriteLong(0);
  if (HasKeyCode()) s.WriteByte(static_cast<uint8_t>(KeyCode));
  // A record read with no script is written back with none: only the
  // builders' replacement modes put a script where there was none.
  if (Script->Count > 0 || ScriptExportMode == 1 || ScriptExportMode == 2) Script->ExportTo(s);
  const int32_t end = s.Position;
  s.SetPosition(sizePos);
  s.WriteLong(static_cast<uint32_t>(end - sizePos - 4));
  s.SetPosition(end);
}

// ---- ClipActionList ----

void ClipActionList::Init() {
  ObjList::Init();
  ObjID = kClipActionList;
  SetDelta(16);
  IsSwf6 = false;
}

void ClipActionList::Clear() {
  ObjList::Clear();
  Reserved = 0;
}

void ClipActionList::ImportFrom(SwfStream& s, int32_t length) {
  const int32_t start = s.Position;
  StreamView view(s, length < 0 ? 0 : length);
  Clear();
  const int flagBytes = IsSwf6 ? 4 : 2;
  Reserved = s.ReadWord();
  if (Reserved != 0) Warning("ClipActionList.ImportFrom:Unkown<>0");
  const uint32_t allFlags = ReadFlags(s, IsSwf6);
  for (;;) {
    if (s.Remaining() < flagBytes) {
      // A list cut short by its tag body ends here; the tag's length check
      // reports what is left.
      Warning("ClipActLst.ImportFrom:end flag missing");
      break;
    }
    if ((IsSwf6 ? s.ExamineLong() : s.ExamineWord()) == 0) {
      s.SetPosition(s.Position + flagBytes);
      const int32_t left = length - (s.Position - start);
      if (left > 0)
        Warning("ClipActLst.ImportFrom:endflag found, " + std::to_string(left) + " bytes not imported");
      break;
    }
    ObjPtr<ClipActionRecord> record(NewObj<ClipActionRecord>(this));
    record->IsSwf6 = IsSwf6;
    const int32_t before = s.Position;
    try {
      record->ImportFrom(s);
    } catch (const MyException&) {
      record.reset();
      AskContinue("ClipActsList.ImportFrom:error importing ClipActions");
      // Nothing after a record that could not be read is where its size says;
      // go on from where reading stopped, always forward.
      if (s.Position <= before) s.SetPosition(before + 1);
      continue;
    }
    AddObj(std::move(record));
  }
  if (OrAllFlags() != allFlags) Warning("ClipActLst.ImportFrom:or'd flags changed");
}

void ClipActionList::ExportTo(SwfStream& s) {
  s.WriteWord(Reserved);
  WriteFlags(s, IsSwf6, OrAllFlags());
  for (int32_t i = 1; i <= Count; ++i) {
    ClipActionRecord* r = GetRecord(i);
    r->IsSwf6 = IsSwf6;
    r->ExportTo(s);
  }
  WriteFlags(s, IsSwf6, 0);
}

uint32_t ClipActionList::OrAllFlags() const {
  uint32_t flags = 0;
  for (int32_t i = 1; i <= Count; ++i) flags |= GetRecord(i)->EventFlags;
  return flags;
}

std::string ClipActionList::Describe() const {
  std::string out = "clipactions reserved " + std::to_string(Reserved);
  for (int32_t i = 1; i <= Count; ++i) {
    const ClipActionRecord* r = GetRecord(i);
    out += " [" + std::to_string(r->EventFlags);
    if (r->HasKeyCode()) out += " key " + std::to_string(r->KeyCode);
    out += " acts " + std::to_string(r->Script->ActCount()) + "]";
  }
  return out;
}

}  // namespace quintra
