// Buttons: DefineButton with its records and one script, DefineButton2 with
// records that carry a colour transform and a list of condition actions, and
// the colour transform of a version-1 button (DefineButtonCxform).
#pragma once

#include <cstdint>
#include <string>

#include "actions/act_script.h"
#include "runtime/lists.h"
#include "swf/core/matrix.h"
#include "swf/core/tag.h"

namespace quintra {

class CharacterDict;

// One state character of a button: which states show it, where and how.
class ButRec : public BaseObj {
 public:
  uint8_t Flags = 0;  // the state byte as read: 1 Up, 2 Over, 4 Down, 8 HitTest
  uint16_t CharacterID = kNoChrID;  // as read
  Tag* Chr = nullptr;               // its defining tag
  uint16_t PlaceDepth = 0;
  SwfMatrix* Matrix = nullptr;
  CharacterDict* DictRef = nullptr;  // where the identifier was resolved

  void Init() override;
  void Clear() override;
  void Done() override;
  virtual void ImportFrom(SwfStream& s, CharacterDict* dict);
  virtual void ExportTo(SwfStream& s);
  void ExportDependenciesTo(SwfStream& s);
  void ResolveReferences();
  // The record as one PlaceObject2 tag, its character written first; the
  // states are not written.
  void ExportAsPo2Tag(SwfStream& s);
  // The character's bounds under the record's matrix; one pixel square when
  // the dictionary has no such character.
  void GetBounds(SwfRect& rect);
  // Every field; equal for records that write the same values.
  virtual std::string Describe() const;

 protected:
  // The identifier to write, by the reference rule, warning as `who`.
  uint16_t IDToWrite(const char* who) const;
  virtual uint8_t Po2Flags() const { return 0x06; }
  virtual const char* Po2Who() const { return "ButRec.ExportAsPo2Tag"; }
  virtual void ExportTransformTo(SwfStream&) {}
};

class ButRec2 : public ButRec {
 public:
  CXForm* ColorTransform = nullptr;  // with alpha

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportFrom(SwfStream& s, CharacterDict* dict) override;
  void ExportTo(SwfStream& s) override;
  std::string Describe() const override;

 protected:
  uint8_t Po2Flags() const override { return 0x0E; }
  const char* Po2Who() const override { return "ButRec2.ExportAsPo2Tag"; }
  void ExportTransformTo(SwfStream& s) override;
};

// The records of a button up to their end byte.
class ButRecList : public ObjList {
 public:
  void Init() override;
  ButRec* GetItem(int32_t n) const { return Get<ButRec>(n); }
  void ImportFrom(SwfStream& s, CharacterDict* dict);
  void ExportTo(SwfStream& s);
  void ExportDependenciesTo(SwfStream& s);
  void ResolveReferences();
  // The union of every record's bounds, all states and the hit area
  // included; one pixel square without records.
  void GetBounds(SwfRect& rect);

 protected:
  virtual ButRec* NewRecord();
  virtual const char* ListName() const { return "ButRecList"; }
  virtual const char* ErrorQuestion() const { return "ButRecList.ImportFrom:error importing ButtonRecord"; }
};

class ButRec2List : public ButRecList {
 public:
  void Init() override;

 protected:
  ButRec* NewRecord() override;
  const char* ListName() const override { return "ButRec2List"; }
  const char* ErrorQuestion() const override { return "ButRec2List.ImportFrom:error importing ButtonRecord2"; }
};

// One condition action of a DefineButton2: the transitions and key that run
// its script.
class ASWC : public BaseObj {
 public:
  uint16_t Condition = 0;  // the condition word as read
  ActScript* Script = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  // `size` counts the condition word and the script.
  void ImportFrom(SwfStream& s, int32_t size);
  void ExportTo(SwfStream& s);
};

class ASWCList : public ObjList {
 public:
  void Init() override;
  ASWC* GetItem(int32_t n) const { return Get<ASWC>(n); }
  // Reads the records up to the one whose size word is 0, within `remaining`
  // bytes: a size that points past them ends the list there.
  void ImportFrom(SwfStream& s, int32_t remaining);
  // A record too long for its 16-bit size word is a critical error.
  void ExportTo(SwfStream& s);
};

class DefineButtonTag : public CharacterTag<DefineButtonTag> {
 public:
  ButRecList* Records = nullptr;
  ActScript* Script = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
  void ExportFollowersTo(SwfStream& s) override;
  void ResolveReferences() override;
  void GetBounds(SwfRect& rect) override;
  bool HasActions() const;
};

class DefineButton2Tag : public CharacterTag<DefineButton2Tag> {
 public:
  static constexpr uint8_t kTrackAsMenu = 0x01;
  uint8_t Flags = 0;  // as read
  ButRec2List* Records = nullptr;
  ASWCList* Conditions = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  // An action offset too large for its 16-bit field is a critical error.
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
  void ExportFollowersTo(SwfStream& s) override;
  void ResolveReferences() override;
  void GetBounds(SwfRect& rect) override;
  bool HasActions() const;
};

class SoundInfoRec;

// The four transition sounds of a button.
class DefineButtonSoundTag : public Tag {
 public:
  struct Slot {
    uint16_t SoundID = kNoChrID;  // as read
    Tag* Sound = nullptr;         // its defining tag
    SoundInfoRec* Info = nullptr;  // owned
    bool Present = false;
  };
  uint16_t ButtonID = kNoChrID;  // as read; RelatedChr is the button
  // In file order: OverUpToIdle, IdleToOverUp, OverUpToOverDown, OverDownToOverUp.
  Slot Slots[4];

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
  void ResolveReferences() override;
};

class DefineButtonCXFormTag : public Tag {
 public:
  uint16_t ButtonID = kNoChrID;      // as read; RelatedChr is the button
  CXForm* ColorTransform = nullptr;  // without alpha

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

}  // namespace quintra
