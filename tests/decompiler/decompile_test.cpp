#include "decompiler/decompile.h"

#include "swf/display/clip_actions.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_tags.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

using Framing = ModelTest;
using Text = std::vector<std::string>;

const Bytes kPlay = {0x06, 0};
const Bytes kStop = {0x07, 0};

Text Decompile(BaseObj* object, uint8_t version = 0, bool pcode = false) {
  StringListOutput out;
  DecompileObjTo(object, &out, false, version, nullptr, pcode);
  return out.Lines;
}

TEST_F(Framing, FrameScriptsAreSeparatedByAnEmptyLineUnlessLastInTheFrame) {
  Bytes label = Body().S("here");
  auto flash = LoadBytes(MovieBytes(1, 6)
                             .Tag(TagCode::DoAction, kPlay)
                             .Tag(TagCode::DoAction, kStop)
                             .Tag(TagCode::FrameLabel, label)
                             .Show()
                             .End()
                             .Get());
  EXPECT_EQ(Decompile(flash->MovieObj->FrameAt(1)), (Text{"    play();", "", "    stop();", ""}));

  auto last = LoadBytes(MovieBytes(1, 6).Tag(TagCode::DoAction, kPlay).Show().End().Get());
  EXPECT_EQ(Decompile(last->MovieObj->FrameAt(1)), (Text{"    play();"}));
}

TEST_F(Framing, VersionChoosesFlash4WordingOrActionScript) {
  // GotoFrame 4, Play: the same action pair in the two forms.
  const Bytes gotoPlay = {0x81, 2, 0, 4, 0, 0x06, 0};
  auto flash = LoadBytes(MovieBytes(1, 4).Tag(TagCode::DoAction, gotoPlay).Show().End().Get());
  Frame* frame = flash->MovieObj->FrameAt(1);
  EXPECT_EQ(Decompile(frame), (Text{"    Go to and Play (5)"}));
  EXPECT_EQ(Decompile(frame, 5), (Text{"    gotoAndPlay (5);"}));
  EXPECT_EQ(Decompile(frame, 0, true), (Text{" \tgotoFrame 5", " \tplay", " \tend"}));
}

TEST_F(Framing, RaisedVersionPrintsNumbersPushedAsStrings) {
  // Push "x", "12"; SetVariable: a Flash 4 script shows 12 as a number.
  const Bytes set = {0x96, 7, 0, 0, 'x', 0, 0, '1', '2', 0, 0x1D, 0};
  auto flash = LoadBytes(MovieBytes(1, 4).Tag(TagCode::DoAction, set).Show().End().Get());
  EXPECT_EQ(Decompile(flash->MovieObj->FrameAt(1), 6), (Text{"    x = 12;"}));
  auto own = LoadBytes(MovieBytes(1, 6).Tag(TagCode::DoAction, set).Show().End().Get());
  EXPECT_EQ(Decompile(own->MovieObj->FrameAt(1), 6), (Text{"    x = \"12\";"}));
}

TEST_F(Framing, ObjectsWithoutScriptsAndOtherKinds) {
  auto flash = LoadBytes(MovieBytes(1, 6).Tag(TagCode::DoAction, kPlay).Show().End().Get());
  EXPECT_EQ(Decompile(flash.get()), (Text{"unexpected ObjectID"}));
  EXPECT_TRUE(Decompile(nullptr).empty());
  StringListOutput out;
  DecompileTo(nullptr, &out, false, 0, false);
  EXPECT_TRUE(out.Lines.empty());
  EXPECT_EQ(ErrorLog.size(), 1u);
  EXPECT_NE(ErrorLog[0].find("DecompileTo: invalid parameters"), std::string::npos);
}

TEST_F(Framing, RichTextIsColouredOnlyWhenAsked) {
  auto flash = LoadBytes(MovieBytes(1, 6).Tag(TagCode::DoAction, kPlay).Show().End().Get());
  auto* action = static_cast<ScriptTag*>(flash->MovieObj->FrameAt(1)->TagAt(1));
  StringListOutput rich(true);
  DecompileTo(action->Script, &rich, true, 0, false);
  EXPECT_EQ(rich.Lines, (Text{"    play();"}));
  EXPECT_FALSE(rich.Colors.empty());
  EXPECT_EQ(rich.Updates, 0);
  StringListOutput plain(true);
  DecompileTo(action->Script, &plain, false, 0, false);
  EXPECT_TRUE(plain.Colors.empty());
}

}  // namespace
}  // namespace quintra::test

namespace quintra::test {
namespace {

// A placement with clip actions, each record's script read from bytes.
struct Handler {
  uint32_t Flags;
  uint16_t Key;
  Bytes Code;
};

ObjPtr<PlaceObject2Tag> Placement(const std::vector<Handler>& handlers, bool hasList = true) {
  auto place = MakeObj<PlaceObject2Tag>(nullptr);
  if (hasList) place->Flags |= kPlaceHasClipActions;
  for (const Handler& h : handlers) {
    auto* record = NewObj<ClipActionRecord>(nullptr);
    record->IsSwf6 = 1;
    record->EventFlags = h.Flags;
    record->KeyCode = h.Key;
    auto s = StreamOf(h.Code);
    record->Script->ImportFrom(*s, static_cast<int32_t>(h.Code.size()));
    place->ClipActions->AddObj(record);
  }
  return place;
}

TEST_F(Framing, ClipEventsHeadTheirScripts) {
  auto place = Placement({{kClipEventLoad, 0, kPlay},
                          {kClipEventPress | kClipEventKeyPress, 65, kStop},
                          {kClipEventInitialize, 0, kPlay}});
  EXPECT_EQ(Decompile(place.get()),
            (Text{"onClipEvent (load) {", "    play();", "}", "on (press, keyPress \"A\") {", "    stop();", "}",
                  "Start Component Parameters", "    play();", "End Component Parameters"}));
}

TEST_F(Framing, PlacementsWithoutHandlers) {
  auto empty = Placement({});
  EXPECT_EQ(Decompile(empty.get()), (Text{"/* no clip actions */"}));
  auto none = Placement({}, false);
  EXPECT_TRUE(Decompile(none.get()).empty());
}

TEST_F(Framing, PlacedInstanceEndsItsHandlersWithAnEmptyLine) {
  auto place = Placement({{kClipEventEnterFrame, 0, kStop}});
  auto layer = MakeObj<Layer>(nullptr);
  layer->ClipActions = place->ClipActions;
  EXPECT_EQ(Decompile(layer.get()), (Text{"onClipEvent (enterFrame) {", "    stop();", "}", ""}));
  EXPECT_TRUE(Decompile(MakeObj<Layer>(nullptr).get()).empty());
}

}  // namespace
}  // namespace quintra::test
