#include "swf/movie/script_tags.h"

#include "swf/core/swf_version.h"
#include "swf/core/switches.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"

namespace quintra {

void ScriptTag::Init() {
  Tag::Init();
  Code = ownCode_;
  Script = NewObj<ActScript>(this);
}

void ScriptTag::Clear() {
  Tag::Clear();
  Script->Clear();
}

void ScriptTag::Done() {
  FreeObj(Script, this);
  Tag::Done();
}

void ScriptTag::PassVersion() {
  if (const BaseObj* flash = FindParent(kFlash)) Script->VersionCache = FlashSwfVersion(flash);
}

void DoActionTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  PassVersion();
  Script->ImportFrom(s, length);
}

void DoActionTag::ExportBodyTo(SwfStream& s) { Script->ExportTo(s); }

void InitClipTag::Clear() {
  ScriptTag::Clear();
  SpriteID = kNoChrID;
  Sprite = nullptr;
}

void InitClipTag::ImportBodyFrom(SwfStream& s, int32_t length) {
  // Without its sprite ID the tag is damaged; the read fails inside the body.
  SpriteID = s.ReadWord();
  ChrID = SpriteID;
  Sprite = DictRef ? DictRef->GetChr(SpriteID) : nullptr;
  RelatedChr = Sprite;
  PassVersion();
  Script->ImportFrom(s, length - 2);
}

void InitClipTag::ExportBodyTo(SwfStream& s) {
  // A sprite defined after its InitClip is linked once the movie is read,
  // through the related character.
  Tag* sprite = Sprite ? Sprite : RelatedChr;
  uint16_t id = DictRef ? DictRef->GetChrID(sprite) : kNoChrID;
  if (id == kNoChrID && SpriteID != kNoChrID) {
    Warning("InitClipTag.ExportBodyTo:recovering ChrID");
    id = SpriteID;
  }
  s.WriteWord(id);
  Script->ExportTo(s);
}

void InitClipTag::ExportFollowersTo(SwfStream& s) {
  if (InitClipFrames) InitClipFrames->WriteFollowers(this, s);
}

}  // namespace quintra
