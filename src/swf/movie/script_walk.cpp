#include "swf/movie/script_walk.h"

#include "swf/chars/button.h"
#include "swf/chars/sprite.h"
#include "swf/core/tag_names.h"
#include "swf/core/tag.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_tags.h"

namespace quintra {

namespace {

// The frame scripts of a timeline; `prefix` names the timeline ("" for the
// main one, "sprite 12 " for a sprite).
void WalkTimeline(Movie& movie, const std::string& prefix, const ScriptVisitor& visit) {
  for (int32_t f = 1; f <= movie.Count; ++f) {
    Frame* frame = movie.FrameAt(f);
    int32_t n = 0;
    for (int32_t i = 1; i <= frame->Count; ++i) {
      auto* action = dynamic_cast<DoActionTag*>(frame->TagAt(i));
      if (action)
        visit(prefix + "frame " + std::to_string(f) + ", DoAction " + std::to_string(++n), *action->Script);
    }
  }
}

}  // namespace

void ForEachScript(Flash& flash, const ScriptVisitor& visit) {
  WalkTimeline(*flash.MovieObj, "", visit);
  Dict& dict = *flash.DictObj;
  for (int32_t i = 1; i <= dict.ChrList->Count; ++i) {
    Tag* chr = dict.ChrTag(i);
    const std::string id = std::to_string(chr->ChrID);
    if (auto* sprite = dynamic_cast<DefineSpriteTag*>(chr)) {
      WalkTimeline(*sprite->Frames, "sprite " + id + " ", visit);
    } else if (auto* button = dynamic_cast<DefineButtonTag*>(chr)) {
      visit("button " + id + " on (release)", *button->Script);
    } else if (auto* button2 = dynamic_cast<DefineButton2Tag*>(chr)) {
      for (int32_t c = 1; c <= button2->Conditions->Count; ++c) {
        ASWC* cond = button2->Conditions->GetItem(c);
        visit("button " + id + " on (" + ButtonCondToEvents(cond->Condition, true) + ")", *cond->Script);
      }
    }
  }
  for (int32_t i = 1; i <= dict.SpeList->Count; ++i) {
    if (auto* init = dynamic_cast<InitClipTag*>(dict.SpeTag(i)))
      visit("InitClip of sprite " + std::to_string(init->SpriteID), *init->Script);
  }
}

}  // namespace quintra
