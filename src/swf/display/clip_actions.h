// The event handlers at the end of a PlaceObject2: one record per set of clip
// events, each with its script. Up to SWF 5 the event flags are 16 bits wide,
// from SWF 6 on 32 bits, and the key-press event carries a key code.
#pragma once

#include <cstdint>

#include "actions/act_script.h"
#include "runtime/bitstream.h"
#include "runtime/lists.h"

namespace quintra {

// Clip-event flags as read little-endian from the file.
enum ClipEvent : uint32_t {
  kClipEventLoad = 0x1,
  kClipEventEnterFrame = 0x2,
  kClipEventUnload = 0x4,
  kClipEventMouseMove = 0x8,
  kClipEventMouseDown = 0x10,
  kClipEventMouseUp = 0x20,
  kClipEventKeyDown = 0x40,
  kClipEventKeyUp = 0x80,
  kClipEventData = 0x100,
  kClipEventInitialize = 0x200,
  kClipEventPress = 0x400,
  kClipEventRelease = 0x800,
  kClipEventReleaseOutside = 0x1000,
  kClipEventRollOver = 0x2000,
  kClipEventRollOut = 0x4000,
  kClipEventDragOver = 0x8000,
  kClipEventDragOut = 0x10000,
  kClipEventKeyPress = 0x20000,  // SWF 6: a key code precedes the script
  kClipEventConstruct = 0x40000,
};

class ClipActionRecord : public BaseObj {
 public:
  bool IsSwf6 = false;  // flags are 32 bits; set by the list before reading
  uint32_t EventFlags = 0;
  ActScript* Script = nullptr;  // owned
  uint16_t KeyCode = 0;         // key of the key-press event; 0 when absent

  void Init() override;
  void Clear() override;
  void Done() override;
  // Reads one record; a size that runs past the data is the record's error.
  void ImportFrom(SwfStream& s);
  // Writes the record with its size computed from the bytes written.
  void ExportTo(SwfStream& s);
  uint16_t GetKeyCode() const { return KeyCode; }
  bool HasKeyCode() const { return IsSwf6 && (EventFlags & kClipEventKeyPress); }
};

class ClipActionList : public ObjList {
 public:
  bool IsSwf6 = false;    // set by the placement before reading
  uint16_t Reserved = 0;  // first word as read

  void Init() override;
  void Clear() override;
  // Reads the list from the next `length` bytes (the rest of the tag body);
  // it never reads beyond them.
  void ImportFrom(SwfStream& s, int32_t length);
  void ExportTo(SwfStream& s);
  ClipActionRecord* GetRecord(int32_t no) const { return Get<ClipActionRecord>(no); }
  uint32_t OrAllFlags() const;
  // The records' flags, sizes left out; equal for lists that write the same.
  std::string Describe() const;
};

}  // namespace quintra
