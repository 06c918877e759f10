#include "swf/movie/script_walk.h"

#include "swf/chars/button.h"
#include "swf/movie/sprite.h"
#include "swf/core/char_visitor.h"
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

std::string IdOf(const Tag& chr) { return std::to_string(chr.ChrID); }

// The scripts a character carries itself, each under its place: a sprite's
// timeline, a button's actions.
class CarriedScriptWalk final : public ScriptCarrierVisitor {
 public:
  explicit CarriedScriptWalk(const ScriptVisitor& visit) : visit_(visit) {}

  void Visit(DefineSpriteTag& sprite) override { WalkTimeline(*sprite.Frames, "sprite " + IdOf(sprite) + " ", visit_); }
  void Visit(DefineButtonTag& button) override { visit_("button " + IdOf(button) + " on (release)", *button.Script); }
  void Visit(DefineButton2Tag& button) override {
    for (int32_t c = 1; c <= button.Conditions->Count; ++c) {
      ASWC* cond = button.Conditions->GetItem(c);
      visit_("button " + IdOf(button) + " on (" + ButtonCondToEvents(cond->Condition, true) + ")", *cond->Script);
    }
  }

 private:
  const ScriptVisitor& visit_;
};

// The kinds of script a character carries itself; a sprite's timeline is read
// only when they are asked.
class CarriedScripts final : public ScriptCarrierVisitor {
 public:
  explicit CarriedScripts(uint8_t asked) : asked_(asked) {}

  uint8_t Flags = 0;

  void Visit(DefineButtonTag& button) override { Flags = button.HasActions() ? kScriptsButton : 0; }
  void Visit(DefineButton2Tag& button) override { Flags = button.HasActions() ? kScriptsButton : 0; }
  void Visit(DefineSpriteTag& sprite) override {
    if (asked_ & (kScriptsFrame | kScriptsClip)) Flags = sprite.Frames ? sprite.Frames->GetScriptFlags() : 0;
  }

 private:
  const uint8_t asked_;
};

}  // namespace

void ForEachScript(Flash& flash, const ScriptVisitor& visit) {
  WalkTimeline(*flash.MovieObj, "", visit);
  Dict& dict = *flash.DictObj;
  CarriedScriptWalk carried(visit);
  for (int32_t i = 1; i <= dict.ChrList->Count; ++i) static_cast<Tag*>(dict.ChrList->Items[i - 1])->Accept(carried);
  for (int32_t i = 1; i <= dict.SpeList->Count; ++i) {
    auto* tag = static_cast<Tag*>(dict.SpeList->Items[i - 1]);
    if (tag->Code != TagCode::DoInitAction) continue;
    if (auto* init = dynamic_cast<InitClipTag*>(tag))
      visit("InitClip of sprite " + std::to_string(init->SpriteID), *init->Script);
  }
}

uint8_t CharacterScriptFlags(Tag* chr, uint8_t asked) {
  if (!chr) return 0;
  CarriedScripts scripts(asked);
  chr->Accept(scripts);
  return scripts.Flags & asked;
}

}  // namespace quintra
