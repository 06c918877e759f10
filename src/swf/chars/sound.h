// Sounds: DefineSound keeps its samples raw and reads its format fields for
// the views; StartSound and the SOUNDINFO record are read and written field by
// field.
#pragma once

#include <cstdint>

#include "runtime/lists.h"
#include "swf/chars/raw_chr.h"

namespace quintra {

class SoundEnvelope : public BaseObj {
 public:
  uint32_t Pos44 = 0;
  uint16_t LeftLevel = 0;
  uint16_t RightLevel = 0;

  void Init() override;
  void Clear() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
};

class SoundEnvLst : public ObjList {
 public:
  void Init() override;
  SoundEnvelope* GetItem(int32_t no) const { return Get<SoundEnvelope>(no); }
  void ImportFrom(SwfStream& s);
  // More than 255 points: asks, then keeps the first 255.
  void ExportTo(SwfStream& s);
};

class SoundInfoRec : public BaseObj {
 public:
  static constexpr uint8_t kSyncStop = 0x20;
  static constexpr uint8_t kSyncNoMultiple = 0x10;
  static constexpr uint8_t kHasEnvelope = 0x08;
  static constexpr uint8_t kHasLoops = 0x04;
  static constexpr uint8_t kHasOutPoint = 0x02;
  static constexpr uint8_t kHasInPoint = 0x01;

  uint8_t Flags = 0;
  uint32_t InPoint = 0;
  uint32_t OutPoint = 0;
  uint16_t LoopCount = 0;
  SoundEnvLst* Envelope = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);
};

class tDefineSoundTag : public CharacterTag<tDefineSoundTag, RawChrTag> {
 public:
  uint8_t Format = 0;  // upper four bits of the format byte
  uint8_t Rate = 0;    // next two bits
  uint8_t Size = 0;    // next bit
  uint8_t Type = 0;    // lowest bit
  uint32_t SampleCount = 0;

  void Init() override;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  // Sounds have no extent; the base's one-pixel square stands.
};

class StartSoundTag : public Tag {
 public:
  uint16_t SoundID = kNoChrID;  // as read
  Tag* Sound = nullptr;         // its defining tag
  SoundInfoRec* Info = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
  void ResolveReferences() override;
};

}  // namespace quintra
