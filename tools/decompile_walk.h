// The objects the decompiler is given when a whole movie is decompiled: main
// timeline frames with DoAction tags, placements with clip actions, buttons
// with scripts, sprites with frame or InitClip scripts and their own
// placements. Shared by the probe's as command and the fuzz target, so the
// fuzzer reaches the decompiler through the very entry the probe uses.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "swf/chars/button.h"
#include "swf/movie/sprite.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra {

using DecompileVisitor = std::function<void(const std::string& where, BaseObj* object)>;

inline void ForEachDecompilable(Flash& flash, const DecompileVisitor& visit) {
  // Frames only name themselves when they hold DoAction tags; their
  // placements with clip actions stand apart.
  auto timeline = [&](const std::string& owner, Movie& movie, bool frames) {
    for (int32_t f = 1; f <= movie.Count; ++f) {
      Frame* frame = movie.FrameAt(f);
      const std::string where = owner + "frame " + std::to_string(f);
      if (frames && (frame->GetScriptFlags() & 1)) visit(where, frame);
      for (int32_t i = 1; i <= frame->Count; ++i) {
        auto* place = dynamic_cast<PlaceObject2Tag*>(frame->TagAt(i));
        if (place && (place->Flags & kPlaceHasClipActions))
          visit(where + ", placement at depth " + std::to_string(place->Depth), place);
      }
    }
  };
  timeline("", *flash.MovieObj, true);
  Dict& dict = *flash.DictObj;
  for (int32_t c = 1; c <= dict.ChrList->Count; ++c) {
    Tag* tag = dict.ChrTag(c);
    const std::string id = std::to_string(tag->ChrID);
    auto* button = dynamic_cast<DefineButtonTag*>(tag);
    auto* button2 = dynamic_cast<DefineButton2Tag*>(tag);
    if ((button && button->HasActions()) || (button2 && button2->HasActions())) visit("button " + id, tag);
    auto* sprite = dynamic_cast<DefineSpriteTag*>(tag);
    if (!sprite || !sprite->Frames) continue;
    if ((sprite->Frames->GetScriptFlags() & 1) || sprite->HasInitClip()) visit("sprite " + id, tag);
    timeline("sprite " + id + " ", *sprite->Frames, false);
  }
}

}  // namespace quintra
