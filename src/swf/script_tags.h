// The two tags that carry frame-level scripts: DoAction, run when its frame is
// reached, and InitClip, run once before its sprite is first used.
#pragma once

#include <cstdint>

#include "actions/act_script.h"
#include "swf/tag.h"

namespace quintra {

class DoActionTag : public Tag {
 public:
  ActScript* Script = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class InitClipTag : public Tag {
 public:
  uint16_t SpriteID = kNoChrID;  // as read
  Tag* Sprite = nullptr;         // the sprite's defining tag, not owned
  ActScript* Script = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

}  // namespace quintra
