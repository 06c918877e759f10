#include "swf/movie/script_tags.h"

#include "actions/action_test_util.h"
#include "decompiler/listing/pcode.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_walk.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

using ScriptTags = ModelTest;

const Bytes kSprite7 = Body().W(7).W(1).Raw(Record(TagCode::ShowFrame)).Raw(Record(TagCode::End));
// Exports sprite 7, so that the save reaches it (and through it its InitClip).
const Bytes kExport7 = Body().W(1).W(7).S("clip");

TEST_F(ScriptTags, EmptyDoActionBecomesOneEndAction) {
  Bytes movie = MovieFileWriter(1).Tag(TagCode::DoAction).Show().End().Get();
  auto flash = LoadBytes(movie);
  Frame* frame = flash->MovieObj->FrameAt(1);
  ASSERT_EQ(frame->Count, 1);
  auto* tag = dynamic_cast<DoActionTag*>(frame->TagAt(1));
  ASSERT_NE(tag, nullptr);
  Bytes saved = SaveBytes(*flash);
  Bytes expect = MovieFileWriter(1).Tag(TagCode::DoAction, {0}).Show().End().Get();
  EXPECT_EQ(saved, expect);
  EXPECT_EQ(tag->Script->ActCount(), 1);
}

// A script that a No to a reading question left empty still answers the
// version of the movie it is in.
TEST_F(ScriptTags, ScriptEmptiedByARefusedQuestionKeepsItsMovieVersion) {
  SwitchScope linear(SafeASImport, false);
  // Play, End, then a Stop and End that an End before the last byte asks about.
  const Bytes script = {0x06, 0x00, 0x07, 0x00};
  for (uint8_t version : {4, 6}) {
    SCOPED_TRACE(int(version));
    hooks.ScriptedAnswers = {Answer::No, Answer::No};
    auto flash = LoadBytes(MovieFileWriter(1, version).Tag(TagCode::DoAction, script).Show().End().Get());
    auto* tag = dynamic_cast<DoActionTag*>(flash->MovieObj->FrameAt(1)->TagAt(1));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Script->ActCount(), 0);
    EXPECT_EQ(tag->Script->GetSwfVersion(), version);
  }
}

TEST_F(ScriptTags, InitClipFollowsItsSpriteAndKeepsItsScript) {
  // Stop (0x07) and End in the InitClip; the sprite comes first.
  Bytes init = Body().W(7).B(0x07).B(0);
  Bytes movie = MovieFileWriter(1).Tag(TagCode::DefineSprite, kSprite7).Tag(TagCode::DoInitAction, init).Tag(TagCode::ExportAssets, kExport7).Show().End().Get();
  auto flash = LoadBytes(movie);
  ASSERT_EQ(flash->DictObj->SpeList->Count, 2);
  auto* tag = dynamic_cast<InitClipTag*>(flash->DictObj->SpeTag(1));
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->SpriteID, 7);
  EXPECT_EQ(tag->Sprite, flash->DictObj->ChrTag(1));
  EXPECT_EQ(tag->RelatedChr, tag->Sprite);
  EXPECT_EQ(tag->Script->ActCount(), 2);
  EXPECT_EQ(SaveBytes(*flash), movie);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ScriptTags, InitClipBeforeItsSpriteIsLinkedAfterLoading) {
  Bytes init = Body().W(7).B(0);
  Bytes movie = MovieFileWriter(1).Tag(TagCode::DoInitAction, init).Tag(TagCode::DefineSprite, kSprite7).Tag(TagCode::ExportAssets, kExport7).Show().End().Get();
  auto flash = LoadBytes(movie);
  auto* tag = static_cast<InitClipTag*>(flash->DictObj->SpeTag(1));
  EXPECT_EQ(tag->Sprite, nullptr);
  EXPECT_EQ(tag->RelatedChr, flash->DictObj->ChrTag(1));
  // Written after its sprite, with the sprite's ID and no recovering warning.
  Bytes saved = SaveBytes(*flash);
  EXPECT_EQ(saved, MovieFileWriter(1).Tag(TagCode::DefineSprite, kSprite7).Tag(TagCode::DoInitAction, init).Tag(TagCode::ExportAssets, kExport7).Show().End().Get());
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ScriptTags, InitClipOfAnUnknownSpriteKeepsItsID) {
  Bytes init = Body().W(9).B(0);
  auto dict = MakeObj<Dict>(nullptr);
  auto tag = MakeObj<InitClipTag>(nullptr);
  auto s = StreamOf(Record(TagCode::DoInitAction, init));
  tag->ImportFrom(*s, dict.get());
  tag->DictRef = dict.get();
  EXPECT_EQ(tag->SpriteID, 9);
  EXPECT_EQ(tag->Script->ActCount(), 1);
  auto out = MakeObj<SwfStream>(nullptr);
  tag->ExportBodyTo(*out);
  EXPECT_EQ(BytesOf(*out), init);
  EXPECT_EQ(ErrorLog.back(), "InitClipTag.ExportBodyTo: recovering ChrID. [Warning]");
}

TEST_F(ScriptTags, InitClipShorterThanItsSpriteIDIsDamaged) {
  hooks.ScriptedAnswers = {Answer::Yes};
  auto dict = MakeObj<Dict>(nullptr);
  auto tag = MakeObj<InitClipTag>(nullptr);
  auto s = StreamOf(Cat({Record(TagCode::DoInitAction, {7}), Record(TagCode::End)}));
  tag->ImportFrom(*s, dict.get());
  EXPECT_EQ(LogCount("Tag.ImportFrom: Error importing tag body"), 1);
  EXPECT_EQ(s->Position, 4);  // the next record is read from its own start
}

TEST_F(ScriptTags, WalkVisitsFramesSpritesAndInitClips) {
  Bytes sprite = Body()
                     .W(3)
                     .W(2)
                     .Raw(Record(TagCode::DoAction, {0x07, 0}))
                     .Raw(Record(TagCode::ShowFrame))
                     .Raw(Record(TagCode::DoAction, {0x06, 0}))
                     .Raw(Record(TagCode::DoAction, {0}))
                     .Raw(Record(TagCode::ShowFrame))
                     .Raw(Record(TagCode::End));
  Bytes movie = MovieFileWriter(2)
                    .Tag(TagCode::DefineSprite, sprite)
                    .Tag(TagCode::DoInitAction, Body().W(3).B(0))
                    .Show()
                    .Tag(TagCode::DoAction, {0x06, 0})
                    .Show()
                    .End()
                    .Get();
  auto flash = LoadBytes(movie);
  std::vector<std::string> places;
  std::vector<int32_t> counts;
  ForEachScript(*flash, [&](const std::string& where, ActScript& script) {
    places.push_back(where);
    counts.push_back(script.ActCount());
  });
  EXPECT_EQ(places, (std::vector<std::string>{"frame 2, DoAction 1", "sprite 3 frame 1, DoAction 1",
                                              "sprite 3 frame 2, DoAction 1", "sprite 3 frame 2, DoAction 2",
                                              "InitClip of sprite 3"}));
  EXPECT_EQ(counts, (std::vector<int32_t>{2, 2, 2, 1, 1}));
}

TEST_F(ScriptTags, WalkStopsOnADamagedSpriteBody) {
  // A record length past the end of the sprite body ends its walk.
  Bytes sprite = Body().W(3).W(1).Raw(Record(TagCode::DoAction, {0})).W(12 << 6 | 40).B(0);
  Bytes movie = MovieFileWriter(1).Tag(TagCode::DefineSprite, sprite).Show().End().Get();
  auto flash = LoadBytes(movie);
  int visits = 0;
  ForEachScript(*flash, [&](const std::string&, ActScript&) { ++visits; });
  EXPECT_EQ(visits, 1);
}

// Scripts that a rewrite would change are saved as they were read, whether
// they were read by control flow or linearly, and load again the same.
TEST_F(ScriptTags, ScriptsARewriteWouldChangeAreSavedAsRead) {
  struct Case {
    const char* what;
    Code code;
    const char* warning;
  };
  std::vector<Case> cases;
  // A branch into the middle of a push: linked to the next action for the
  // listing, it would lead elsewhere once written back that way.
  cases.push_back({"branch into a push",
                   Code().If(3).Push(PStr("end")).Op(0x26).Op(0x07).End(),
                   "linked to the next action; the script is saved as read"});
  // A GotoFrame with two bytes its fields do not take, inside a function of 7
  // bytes: saving keeps the function's size.
  cases.push_back({"surplus bytes inside a function",
                   Code().DefineFunction("f", 7).ActLen(0x81, 4, {5, 0, 0xEE, 0xEE}).Op(0x07).End(),
                   "Possible parse error, adjusting for action length"});
  for (bool flow : {true, false}) {
    for (Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (flow ? ", flow" : ", linear"));
      ClearErrorLog();
      SafeASImport = flow;
      const Bytes movie = MovieFileWriter(1).Tag(TagCode::DoAction, c.code.b).Show().End().Get();
      auto flash = LoadBytes(movie);
      EXPECT_EQ(LogCount(c.warning), 1);
      auto* tag = dynamic_cast<DoActionTag*>(flash->MovieObj->FrameAt(1)->TagAt(1));
      ASSERT_NE(tag, nullptr);
      std::vector<std::string> lines;
      for (int32_t i = 1; i <= tag->Script->ActCount(); ++i) lines.push_back(PcodeLine(tag->Script->GetAct(i)));
      const Bytes saved = SaveBytes(*flash);
      EXPECT_EQ(saved, movie);
      auto again = LoadBytes(saved);
      auto* tagAgain = dynamic_cast<DoActionTag*>(again->MovieObj->FrameAt(1)->TagAt(1));
      ASSERT_NE(tagAgain, nullptr);
      ASSERT_EQ(tagAgain->Script->ActCount(), static_cast<int32_t>(lines.size()));
      for (int32_t i = 1; i <= tagAgain->Script->ActCount(); ++i)
        EXPECT_EQ(PcodeLine(tagAgain->Script->GetAct(i)), lines[static_cast<size_t>(i - 1)]);
      EXPECT_EQ(SaveBytes(*again), movie);
    }
  }
}

// Once the list of actions changes, the script is written from its actions.
TEST_F(ScriptTags, AChangedScriptIsNoLongerSavedAsRead) {
  SafeASImport = false;
  auto script = MakeObj<ActScript>(nullptr);
  const Bytes code = Code().Jump(3).Push(PStr("end")).Op(0x26).Op(0x07).End().b;
  auto s = StreamOf(code);
  script->ImportFrom(*s, static_cast<int32_t>(code.size()));
  EXPECT_TRUE(script->KeptAsRead());
  script->DeleteObj(4);  // the Stop
  EXPECT_FALSE(script->KeptAsRead());
  auto out = MakeObj<SwfStream>(nullptr);
  script->ExportTo(*out);
  // The jump leads to the Trace it was linked to.
  EXPECT_EQ(BytesOf(*out), Code().Jump(8).Push(PStr("end")).Op(0x26).End().b);
}

}  // namespace
}  // namespace quintra::test
