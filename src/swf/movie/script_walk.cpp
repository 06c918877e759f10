#include "swf/movie/script_walk.h"

#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_tags.h"
#include "swf/core/record_header.h"
#include "swf/core/tag.h"

namespace quintra {

namespace {

// Reads the records of a raw sprite body and visits its DoAction scripts.
// Records that fail to read are skipped: reading always moves forward.
void WalkRawSprite(GenericTag& sprite, Dict* dict, const ScriptVisitor& visit) {
  if (sprite.Body->Size < 4) return;
  // A copy of its own, so that walking leaves the sprite's body untouched.
  auto body = MakeObj<SwfStream>(nullptr);
  body->WriteBytes(sprite.Body->Data, sprite.Body->Size);
  body->SetPosition(5);  // sprite ID and frame count
  const std::string prefix = "sprite " + std::to_string(sprite.ChrID) + " frame ";
  int32_t frame = 1;
  int32_t inFrame = 0;
  while (body->Remaining() >= 2) {
    const RecordHeader h = PeekRecordHeader(*body);
    if (h.Code == TagCode::End) break;
    if (h.Code == TagCode::ShowFrame) {
      ++frame;
      inFrame = 0;
    }
    if (h.Code != TagCode::DoAction) {
      // Skip the record without modelling it.
      if (!h.BodyWithin) break;
      body->SetPosition(body->Position + static_cast<int32_t>(h.RecordSize()));
      continue;
    }
    auto tag = MakeObj<DoActionTag>(nullptr);
    int32_t before = body->Position;
    try {
      tag->ImportFrom(*body, dict);
    } catch (const MyException&) {
      if (body->Position <= before) break;
      continue;
    }
    visit(prefix + std::to_string(frame) + ", DoAction " + std::to_string(++inFrame), *tag->Script);
  }
}

}  // namespace

void ForEachScript(Flash& flash, const ScriptVisitor& visit) {
  Movie& movie = *flash.MovieObj;
  for (int32_t f = 1; f <= movie.Count; ++f) {
    Frame* frame = movie.FrameAt(f);
    int32_t n = 0;
    for (int32_t i = 1; i <= frame->Count; ++i) {
      auto* action = dynamic_cast<DoActionTag*>(frame->TagAt(i));
      if (action)
        visit("frame " + std::to_string(f) + ", DoAction " + std::to_string(++n), *action->Script);
    }
  }
  Dict& dict = *flash.DictObj;
  for (int32_t i = 1; i <= dict.ChrList->Count; ++i) {
    Tag* chr = dict.ChrTag(i);
    if (chr->Code != TagCode::DefineSprite) continue;
    if (auto* raw = dynamic_cast<GenericTag*>(chr)) WalkRawSprite(*raw, &dict, visit);
  }
  for (int32_t i = 1; i <= dict.SpeList->Count; ++i) {
    if (auto* init = dynamic_cast<InitClipTag*>(dict.SpeTag(i)))
      visit("InitClip of sprite " + std::to_string(init->SpriteID), *init->Script);
  }
}

}  // namespace quintra
