// The two tags that carry frame-level scripts: DoAction, run when its frame is
// reached, and InitClip, run once before its sprite is first used.
#pragma once

#include <cstdint>

#include "actions/act_script.h"
#include "swf/core/tag.h"

namespace quintra {

// What both script tags share: the owned script and the tag code.
class ScriptTag : public Tag {
 public:
  ActScript* Script = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;

 protected:
  explicit ScriptTag(TagCode code) : ownCode_(code) {}
  // The script decodes by the version of the movie that reads it.
  void PassVersion();

 private:
  TagCode ownCode_;
};

class DoActionTag : public ScriptTag {
 public:
  DoActionTag() : ScriptTag(TagCode::DoAction) {}
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class InitClipTag : public ScriptTag {
 public:
  uint16_t SpriteID = kNoChrID;  // as read
  Tag* Sprite = nullptr;         // the sprite's defining tag, not owned

  InitClipTag() : ScriptTag(TagCode::DoInitAction) {}
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportFollowersTo(SwfStream& s) override;
};

}  // namespace quintra
