#include "swf/movie/script_walk.h"

#include "swf/chars/button.h"
#include "swf/chars/sprite.h"
#include "swf/core/tag_names.h"
#include "swf/display/placements.h"
#include "swf/core/tag.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_tags.h"

namespace quintra {

namespace {

// The clip-event scripts of one placement that has them, each under its events.
void WalkClipActions(PlaceObject2Tag& place, const std::string& where, const ScriptVisitor& visit) {
  ClipActionList& list = *place.ClipActions;
  for (int32_t r = 1; r <= list.Count; ++r) {
    ClipActionRecord* record = list.GetRecord(r);
    std::string keyword;
    const std::string events =
        ClipEventsToText(record->EventFlags, record->HasKeyCode() ? record->GetKeyCode() : 0, keyword);
    visit(where + " " + keyword + " (" + events + ")", *record->Script);
  }
}

// The frame and clip-event scripts of a timeline; `prefix` names the timeline
// ("" for the main one, "sprite 12 " for a sprite). A place is named only for
// a script found there: most frames and placements of a long timeline have none.
void WalkTimeline(Movie& movie, const std::string& prefix, const ScriptVisitor& visit) {
  for (int32_t f = 1; f <= movie.Count; ++f) {
    auto* frame = static_cast<Frame*>(movie.Items[f - 1]);
    int32_t n = 0;
    for (int32_t i = 1; i <= frame->Count; ++i) {
      auto* tag = static_cast<Tag*>(frame->Items[i - 1]);
      // The code rules out most tags before any cast (a failing cast costs
      // more than the rest of the walk over a tag).
      if (tag->Code != TagCode::DoAction && tag->Code != TagCode::PlaceObject2) continue;
      if (auto* action = dynamic_cast<DoActionTag*>(tag)) {
        visit(prefix + "frame " + std::to_string(f) + ", DoAction " + std::to_string(++n), *action->Script);
      } else if (auto* place = dynamic_cast<PlaceObject2Tag*>(tag); place && (place->Flags & kPlaceHasClipActions)) {
        WalkClipActions(*place, prefix + "clip depth " + std::to_string(place->Depth) + " frame " + std::to_string(f),
                        visit);
      }
    }
  }
}

}  // namespace

void ForEachScript(Flash& flash, const ScriptVisitor& visit) {
  WalkTimeline(*flash.MovieObj, "", visit);
  Dict& dict = *flash.DictObj;
  for (int32_t i = 1; i <= dict.ChrList->Count; ++i) {
    auto* chr = static_cast<Tag*>(dict.ChrList->Items[i - 1]);
    if (chr->Code != TagCode::DefineSprite && chr->Code != TagCode::DefineButton && chr->Code != TagCode::DefineButton2)
      continue;
    const auto id = [chr] { return std::to_string(chr->ChrID); };
    if (auto* sprite = dynamic_cast<DefineSpriteTag*>(chr)) {
      WalkTimeline(*sprite->Frames, "sprite " + id() + " ", visit);
    } else if (auto* button = dynamic_cast<DefineButtonTag*>(chr)) {
      visit("button " + id() + " on (release)", *button->Script);
    } else if (auto* button2 = dynamic_cast<DefineButton2Tag*>(chr)) {
      for (int32_t c = 1; c <= button2->Conditions->Count; ++c) {
        ASWC* cond = button2->Conditions->GetItem(c);
        visit("button " + id() + " on (" + ButtonCondToEvents(cond->Condition, true) + ")", *cond->Script);
      }
    }
  }
  for (int32_t i = 1; i <= dict.SpeList->Count; ++i) {
    auto* tag = static_cast<Tag*>(dict.SpeList->Items[i - 1]);
    if (tag->Code != TagCode::DoInitAction) continue;
    if (auto* init = dynamic_cast<InitClipTag*>(tag))
      visit("InitClip of sprite " + std::to_string(init->SpriteID), *init->Script);
  }
}

}  // namespace quintra
