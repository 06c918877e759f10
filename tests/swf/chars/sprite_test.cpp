// Sprites with timelines of their own, DefineMovie, and video streams with
// the frames they own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actions/act_script.h"
#include "runtime/options.h"
#include "runtime/switch_scope.h"
#include "support/test_support.h"
#include "swf/display/display_test_util.h"
#include "swf/movie/sprite.h"
#include "swf/chars/video.h"
#include "swf/core/record_header.h"
#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_tags.h"
#include "swf/movie/script_walk.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {


// A sprite body: ID, frame count, then the records given.
Bytes SpriteBody(uint16_t id, uint16_t frames, std::initializer_list<Bytes> records) {
  // The records are concatenated raw after the ID and the frame count, and nothing checks the
  // declared count against the ShowFrames given, so tests can build sprites whose count and frames
  // disagree.
  Body b;
  b.W(id).W(frames);
  for (const Bytes& r : records) b.Raw(r);
  return b;
}

// The smallest script these tests use; the first sprite test expects ActCount() of 2 from it.
const Bytes kStopScript = {0x07, 0x00};  // Stop, End

using SpriteTest = ModelTest;

TEST_F(SpriteTest, FramesOfTheSpriteAreItsOwnAndWrittenBackAsRead) {
  // Frame 1 holds one DoAction, and frame 2 a FrameLabel and a DoAction, so frame 2 counts 2 tags
  // and its script is its second tag.
  const Bytes sprite = SpriteBody(7, 2,
                                  {Record(TagCode::DoAction, kStopScript), Record(TagCode::ShowFrame), Record(TagCode::FrameLabel, Body().S("b")),
                                   Record(TagCode::DoAction, kStopScript), Record(TagCode::ShowFrame), Record(TagCode::End)});
  const Bytes movie =
      MovieFileWriter(1).Tag(TagCode::DefineSprite, sprite).Tag(TagCode::PlaceObject, Place(7)).Show().End().Get();
  auto flash = LoadBytes(movie);
  auto* tag = dynamic_cast<DefineSpriteTag*>(flash->DictObj->GetChr(7));
  ASSERT_NE(tag, nullptr);
  ASSERT_EQ(tag->Frames->Count, 2);
  EXPECT_EQ(tag->Frames->FrameAt(1)->Count, 1);
  EXPECT_EQ(tag->Frames->FrameAt(2)->Count, 2);
  auto* script = dynamic_cast<DoActionTag*>(tag->Frames->FrameAt(2)->TagAt(2));
  ASSERT_NE(script, nullptr) << "frame scripts are owned DoAction tags";
  EXPECT_EQ(script->Script->ActCount(), 2);
  EXPECT_EQ(script->Script->VersionCache, 6) << "scripts decode by the movie's version";
  EXPECT_FALSE(tag->HasInitClip());
  EXPECT_EQ(tag->Frames->GetScriptFlags(), 1);

  // Saving the unchanged model must reproduce the loaded bytes exactly.
  EXPECT_EQ(SaveBytes(*flash), movie);
  EXPECT_EQ(ErrorCount(), 0);

  std::vector<std::string> places;
  // Each frame's script is reported as "DoAction 1" because it is the first DoAction within its
  // own frame, not within the sprite.
  ForEachScript(*flash, [&](const std::string& where, ActScript&) { places.push_back(where); });
  EXPECT_EQ(places, (std::vector<std::string>{"sprite 7 frame 1, DoAction 1", "sprite 7 frame 2, DoAction 1"}));
}

TEST_F(SpriteTest, CharactersOfTheSpriteComeBeforeItAndItsInitClipAfter) {
  // The sprite places character 3, which the movie defines only after the sprite.
  const Bytes sprite = SpriteBody(7, 1, {Record(TagCode::PlaceObject, Place(3)), Record(TagCode::ShowFrame), Record(TagCode::End)});
  const Bytes init = Body().W(7).B(0);
  const Bytes movie = MovieFileWriter(1)
                          .Tag(TagCode::DefineSprite, sprite)
                          .Tag(TagCode::DoInitAction, init)
                          .Tag(TagCode::DefineShape, Shape(3))
                          .Tag(TagCode::PlaceObject, Place(7))
                          .Show()
                          .End()
                          .Get();
  auto flash = LoadBytes(movie);
  auto* tag = dynamic_cast<DefineSpriteTag*>(flash->DictObj->GetChr(7));
  ASSERT_NE(tag, nullptr);
  EXPECT_TRUE(tag->HasInitClip());
  // The shape was defined after the sprite: read inside it, it named nothing.
  EXPECT_EQ(LogCount("Related Character"), 0);
  const Bytes saved = SaveBytes(*flash);
  // Byte offsets of each record in the saved movie, filled in by Find; the order checks below
  // compare them.
  size_t spriteAt = 0, initAt = 0, placeAt = 0;
  ASSERT_TRUE(Find(saved, Record(TagCode::DefineSprite, sprite), spriteAt));
  ASSERT_TRUE(Find(saved, Record(TagCode::DoInitAction, init), initAt));
  ASSERT_TRUE(Find(saved, Record(TagCode::PlaceObject, Place(7)), placeAt));
  // The definition must come before the placement that uses it.
  EXPECT_LT(spriteAt, placeAt);
  EXPECT_LT(placeAt, initAt) << "the InitClip follows the frame's other tags";
}

// A record's size is its own: writing a copy of it with its scripts turned
// into stops or emptied (as the preview and the builders do), or measuring it
// first while such a copy is written, leaves the size the record has.
TEST_F(SpriteTest, ASpritesSizeIsItsOwnWhateverCopiesAreWritten) {
  const std::string text = "a string long enough to be missed";
  // A Push (0x96) of one string, whose length field is the text size plus two, followed by Pop
  // (0x17) and the end byte; the long text makes any copy that drops the script clearly shorter
  // than the original.
  const Bytes script = Body().B(0x96).W(static_cast<uint16_t>(text.size() + 2)).B(0x00).S(text).B(0x17).B(0x00);
  const Bytes sprite = SpriteBody(7, 1, {Record(TagCode::DoAction, script), Record(TagCode::ShowFrame), Record(TagCode::End)});
  const Bytes movie =
      MovieFileWriter(1).Tag(TagCode::DefineSprite, sprite).Tag(TagCode::PlaceObject, Place(7)).Show().End().Get();
  auto flash = LoadBytes(movie);
  Tag* tag = flash->DictObj->GetChr(7);
  ASSERT_NE(tag, nullptr);
  // The body as built is the length the tag must keep reporting.
  const auto own = static_cast<int32_t>(sprite.size());
  EXPECT_EQ(tag->GetBodyLength(), own);
  // Modes 1 and 2 each write a copy shorter than the original; GetBodyLength must not take that
  // shorter size as the tag's own.
  for (uint8_t mode : {uint8_t{1}, uint8_t{2}}) {
    SwitchScope<uint8_t> copies(ScriptExportMode, mode);
    auto copy = MakeObj<SwfStream>(nullptr);
    tag->ExportTo(*copy);
    EXPECT_LT(copy->Size, own) << int{mode};
    EXPECT_EQ(tag->GetBodyLength(), own) << int{mode};
  }
  // A BodyLength of -1 makes the next GetBodyLength measure afresh, and that measuring happens
  // while mode 1 is active; it must still give the full size.
  tag->BodyLength = -1;
  {
    SwitchScope<uint8_t> copies(ScriptExportMode, uint8_t{1});
    EXPECT_EQ(tag->GetBodyLength(), own);
  }
  // After all these copies, a save still matches the input bytes.
  EXPECT_EQ(SaveBytes(*flash), movie);
}

TEST_F(SpriteTest, AnInitClipOfNoSpriteIsLeftOutWithAWord) {
  // Its character a shape, or none at all: a save has no place for it.
  for (const uint16_t named : {uint16_t{3}, uint16_t{9}}) {
    SCOPED_TRACE(named);
    ClearErrorLog();
    const Bytes init = Body().W(named).B(0);
    auto flash = LoadBytes(MovieFileWriter(1)
                               .Tag(TagCode::DefineShape, Shape(3))
                               .Tag(TagCode::DoInitAction, init)
                               .Tag(TagCode::PlaceObject, Place(3))
                               .Show()
                               .End()
                               .Get());
    const Bytes saved = SaveBytes(*flash);
    // The InitClip record is missing from the save, and exactly one message names its character.
    EXPECT_EQ(CountOf(saved, Record(TagCode::DoInitAction, init)), 0);
    EXPECT_EQ(LogCount("Flash.ExportTo: InitClip of character " + std::to_string(named) + " left out, it is no sprite"), 1);
  }
  // A sprite's, written or not, says nothing.
  ClearErrorLog();
  // Sprite 7 is never placed, yet its InitClip raises no "left out" message.
  auto flash = LoadBytes(MovieFileWriter(1)
                             .Tag(TagCode::DefineSprite, SpriteBody(7, 1, {Record(TagCode::ShowFrame), Record(TagCode::End)}))
                             .Tag(TagCode::DoInitAction, Body().W(7).B(0))
                             .Show()
                             .End()
                             .Get());
  SaveBytes(*flash);
  EXPECT_EQ(LogCount("left out"), 0);
}

TEST_F(SpriteTest, SpriteWithoutEndTagEndsAtItsOwnBody) {
  // The sprite's frames run to the end of its body without an End tag; the
  // shape after it must still be read as the next record.
  const Bytes sprite = SpriteBody(7, 1, {Record(TagCode::DoAction, kStopScript), Record(TagCode::ShowFrame)});
  const Bytes movie = MovieFileWriter(1)
                          .Tag(TagCode::DefineSprite, sprite)
                          .Tag(TagCode::DefineShape, Shape(3))
                          .Tag(TagCode::PlaceObject, Place(7))
                          .Tag(TagCode::PlaceObject, Place(3, 2))
                          .Show()
                          .End()
                          .Get();
  auto flash = LoadBytes(movie);
  // The missing End shows up as one question from the tag body import, and reading goes on after
  // it.
  EXPECT_EQ(hooks.CountCalls("Ask: Tag.ImportFrom: Error importing tag body"), 1);
  auto* tag = dynamic_cast<DefineSpriteTag*>(flash->DictObj->GetChr(7));
  ASSERT_NE(tag, nullptr);
  // The one frame read before the body ran out is kept.
  EXPECT_EQ(tag->Frames->Count, 1) << "what was read stays";
  EXPECT_NE(flash->DictObj->GetChr(3), nullptr);
  // Both PlaceObject records land in the main timeline's first frame, which shows that the shape
  // defined after the sprite was read as its own record.
  EXPECT_EQ(flash->MovieObj->FrameAt(1)->Count, 2);
}

TEST_F(SpriteTest, FrameCountMismatchAndShortBodies) {
  struct Case {
    const char* what;
    Bytes body;
    int32_t frames;
    const char* log;
  } cases[] = {
      {"fewer frames than declared", SpriteBody(7, 3, {Record(TagCode::ShowFrame), Record(TagCode::End)}), 1,
       "Movie.ImportFrom: Frame count changed"},
      {"no frame count", Body().W(7), 0, "Tag.ImportFrom: Error importing tag body"},
  };
  // Three frames declared with one ShowFrame read as one frame and log that the count changed; a
  // body holding only the ID reads no frames and fails as a tag body error.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearErrorLog();
    auto flash = LoadBytes(MovieFileWriter(1).Tag(TagCode::DefineSprite, c.body).Show().End().Get());
    auto* tag = dynamic_cast<DefineSpriteTag*>(flash->DictObj->GetChr(7));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Frames->Count, c.frames);
    EXPECT_EQ(LogCount(c.log), 1);
  }
}

// A sprite nested `levels` deep inside sprites, each placing the one inside it.
Bytes Nested(int levels) {
  // The innermost sprite has ID 1 and holds the only script; each level i wraps level i-1 and
  // places it, so the outermost ID equals levels.
  Bytes inner = SpriteBody(1, 1, {Record(TagCode::DoAction, kStopScript), Record(TagCode::ShowFrame), Record(TagCode::End)});
  for (int i = 2; i <= levels; ++i)
    inner = SpriteBody(static_cast<uint16_t>(i), 1,
                       {Record(TagCode::DefineSprite, inner), Record(TagCode::PlaceObject, Place(static_cast<uint16_t>(i - 1))),
                        Record(TagCode::ShowFrame), Record(TagCode::End)});
  return inner;
}

TEST_F(SpriteTest, NestedSpritesAreReadToAFixedDepthAndKeptRawBeyond) {
  // Within the limit every level is read; each inner sprite lands in the dictionary.
  {
    // At exactly kMaxSpriteNesting levels every sprite is read and registered: one dictionary
    // entry per level and the single script.
    auto flash = LoadBytes(MovieFileWriter(1).Tag(TagCode::DefineSprite, Nested(kMaxSpriteNesting)).Show().End().Get());
    EXPECT_EQ(flash->DictObj->ChrList->Count, kMaxSpriteNesting);
    EXPECT_EQ(LogCount("nested too deep"), 0);
    int scripts = 0;
    ForEachScript(*flash, [&](const std::string&, ActScript&) { ++scripts; });
    EXPECT_EQ(scripts, 1);
  }
  // Deeper: the outermost sprite of the nest is kept as read, with one
  // warning, and nothing it held stays in the dictionary. A save writes the
  // nest as it came, and save, load, save gives the same bytes.
  for (const int levels : {kMaxSpriteNesting + 1, kMaxSpriteNesting + 2, 3000}) {
    SCOPED_TRACE(levels);
    ClearErrorLog();
    const Bytes nest = Nested(levels);
    const Bytes movie = MovieFileWriter(1).Tag(TagCode::DefineSprite, nest, true).Tag(TagCode::PlaceObject, Place(levels)).Show().End().Get();
    auto flash = LoadBytes(movie);
    // One level too many: the outermost sprite logs once and keeps its body unread.
    EXPECT_EQ(LogCount("DefineSpriteTag.ImportBodyFrom: sprites nested too deep, kept unread"), 1);
    ASSERT_EQ(flash->DictObj->ChrList->Count, 1);
    auto* raw = dynamic_cast<DefineSpriteTag*>(flash->DictObj->GetChr(static_cast<uint16_t>(levels)));
    ASSERT_NE(raw, nullptr);
    // The unread sprite holds its bytes in RawBody and has no frames of its own.
    EXPECT_NE(raw->RawBody, nullptr);
    EXPECT_EQ(raw->Frames->Count, 0);
    const Bytes saved = SaveBytes(*flash);
    // Writing RawBody back gives the movie as it came, byte for byte.
    EXPECT_EQ(saved, movie);
    auto again = LoadBytes(saved);
    EXPECT_EQ(again->DictObj->ChrList->Count, 1);
    EXPECT_EQ(SaveBytes(*again), saved);
  }
}

TEST_F(SpriteTest, DeeplyNestedDamageStaysOnTheHeap) {
  // Ten thousand sprite headers inside each other: the stack is not the limit.
  const int levels = 10000;
  // Each level declares one frame and holds only the previous level's DefineSprite, with no
  // ShowFrame or End; the innermost body is empty.
  Bytes inner;
  for (int i = 0; i < levels; ++i) {
    Body b;
    b.W(static_cast<uint16_t>(i + 1)).W(1).Raw(Record(TagCode::DefineSprite, inner, true));
    inner = b;
  }
  hooks.Record = false;
  auto flash = LoadBytes(MovieFileWriter(1).Tag(TagCode::DefineSprite, inner).Show().End().Get());
  // Ten thousand levels give one depth message, not one per level.
  EXPECT_EQ(LogCount("nested too deep"), 1);
}

TEST_F(SpriteTest, MoreThan65535FramesAreAskedAboutAndCut) {
  auto flash = LoadBytes(MovieFileWriter(1).Tag(TagCode::DefineSprite, SpriteBody(7, 1, {Record(TagCode::ShowFrame), Record(TagCode::End)}))
                             .Show().End().Get());
  auto* tag = dynamic_cast<DefineSpriteTag*>(flash->DictObj->GetChr(7));
  ASSERT_NE(tag, nullptr);
  while (tag->Frames->Count < 65536) tag->Frames->AddFrame();
  auto s = MakeObj<SwfStream>(nullptr);
  // Answering Yes cuts the frames to 65535 and writes the tag.
  hooks.ScriptedAnswers.push_back(Answer::Yes);
  tag->ExportTo(*s);
  EXPECT_EQ(hooks.CountCalls("Ask: Movie Clip Frame Count > 65535"), 1);
  EXPECT_EQ(tag->Frames->Count, 65535);
  s->SetPosition(9);  // long header and the ID, then the count
  EXPECT_EQ(s->ReadWord(), 65535);

  tag->Frames->AddFrame();
  // Answering No makes the export throw and leaves all 65536 frames in place.
  hooks.ScriptedAnswers.push_back(Answer::No);
  auto t = MakeObj<SwfStream>(nullptr);
  EXPECT_THROW(tag->ExportTo(*t), MyException);
  EXPECT_EQ(tag->Frames->Count, 65536);
}

TEST_F(SpriteTest, DefineMovieKeepsItsURLAndHasTheDefaultBounds) {
  // The body is character ID 4 followed by the URL string; read under the DefineVideo code, it
  // becomes a DefineMovieTag.
  const Bytes body = Body().W(4).S("other.swf");
  auto flash = LoadBytes(MovieFileWriter(1).Tag(TagCode::DefineVideo, body).Tag(TagCode::PlaceObject, Place(4)).Show().End().Get());
  auto* tag = dynamic_cast<DefineMovieTag*>(flash->DictObj->GetChr(4));
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->URL, "other.swf");
  auto r = MakeObj<SwfRect>(nullptr);
  r->SetOnePixel();
  tag->GetBounds(*r);
  // The default bounds are 550 by 400 pixels at 20 twips each: 11000 by 8000.
  EXPECT_EQ(r->Xmax, 550 * 20);
  EXPECT_EQ(r->Ymax, 400 * 20);
  auto s = MakeObj<SwfStream>(nullptr);
  tag->ExportTo(*s);
  // The tag is written back exactly as read.
  EXPECT_EQ(BytesOf(*s), Record(TagCode::DefineVideo, body));
}

TEST_F(SpriteTest, BoundsAreTheDisplayListOverAllFrames) {
  // A DefineMovie stands for 0..11000 x 0..8000 twips; the sprite shows it in
  // frame 1 and moves it by 100 twips in frame 2.
  const Bytes sprite = SpriteBody(2, 2,
                                  {Record(TagCode::PlaceObject, Place(4)), Record(TagCode::ShowFrame),
                                   Record(TagCode::PlaceObject2, Body().B(0x05).W(1).Raw(MatrixBytes(100, 0))),
                                   Record(TagCode::ShowFrame), Record(TagCode::End)});
  auto flash = LoadBytes(MovieFileWriter(1)
                             .Tag(TagCode::DefineVideo, Body().W(4).S("x.swf"))
                             .Tag(TagCode::DefineSprite, sprite)
                             .Show()
                             .End()
                             .Get());
  auto* tag = dynamic_cast<DefineSpriteTag*>(flash->DictObj->GetChr(2));
  ASSERT_NE(tag, nullptr);
  auto r = MakeObj<SwfRect>(nullptr);
  tag->GetBounds(*r);
  EXPECT_EQ(r->Xmin, 0);
  EXPECT_EQ(r->Ymin, 0);
  // The frame 2 placement (flags 0x05: move and matrix, depth 1) translates by 100 on x only, so
  // the union over both frames is 11000 + 100 = 11100 wide and stays 8000 high.
  EXPECT_EQ(r->Xmax, 11100);
  EXPECT_EQ(r->Ymax, 8000);
}

TEST_F(SpriteTest, ClipEventScriptsAreListedUnderTheirPlacement) {
  // PlaceObject2 of sprite 2 at depth 4 with clip actions: load runs Stop,
  // key press A runs Play (SWF 6 flags, 32 bits).
  const Bytes actions = Body()
                            .W(0).W(0x0001).W(0x0002)
                            .W(0x0001).W(0).W(2).W(0).Raw(kStopScript)
                            .W(0x0000).W(0x0002).W(3).W(0).B(65).B(0x06).B(0)
                            .W(0).W(0);
  // Flags 0x82 mark clip actions and a character: depth 4, character 2, then the actions block.
  const Bytes place = Body().B(0x82).W(4).W(2).Raw(actions);
  const Bytes inner = SpriteBody(5, 1, {Record(TagCode::PlaceObject2, place), Record(TagCode::ShowFrame), Record(TagCode::End)});
  auto flash = LoadBytes(MovieFileWriter(1)
                             .Tag(TagCode::DefineSprite, SpriteBody(2, 1, {Record(TagCode::ShowFrame), Record(TagCode::End)}))
                             .Tag(TagCode::PlaceObject2, place)
                             .Tag(TagCode::DefineSprite, inner)
                             .Show()
                             .End()
                             .Get());
  EXPECT_EQ(ErrorCount(), 0);
  std::vector<std::string> places;
  std::vector<int32_t> counts;
  // Sprite 2 is placed at depth 4 both in the main timeline and inside sprite 5, so each placement
  // lists both events: four entries of two actions each.
  ForEachScript(*flash, [&](const std::string& where, ActScript& script) {
    places.push_back(where);
    counts.push_back(script.ActCount());
  });
  EXPECT_EQ(places, (std::vector<std::string>{"clip depth 4 frame 1 onClipEvent (load)",
                                              "clip depth 4 frame 1 on (keyPress \"A\")",
                                              "sprite 5 clip depth 4 frame 1 onClipEvent (load)",
                                              "sprite 5 clip depth 4 frame 1 on (keyPress \"A\")"}));
  EXPECT_EQ(counts, (std::vector<int32_t>{2, 2, 2, 2}));
}

// ---- Video ----

Bytes Stream(uint16_t id, uint16_t frames) { return Body().W(id).W(frames).W(32).W(24).B(0).B(2); }
// A frame body is the stream ID, the frame number and one data byte; Layout reads the frame number
// at body offsets 2 and 3.
Bytes VideoFrame(uint16_t stream, uint16_t n) { return Body().W(stream).W(n).B(0xEE); }

TEST_F(SpriteTest, VideoFramesBelongToTheirStream) {
  // Flags 0x06 mark character and matrix: depth 1, character 5, an empty matrix byte.
  const Bytes movie = MovieFileWriter(1)
                          .Tag(TagCode::DefineVideoStream, Stream(5, 2))
                          .Tag(TagCode::PlaceObject2, Body().B(0x06).W(1).W(5).B(0))
                          .Tag(TagCode::VideoFrame, VideoFrame(5, 0))
                          .Tag(TagCode::VideoFrame, VideoFrame(5, 1))
                          .Show()
                          .End()
                          .Get();
  auto flash = LoadBytes(movie);
  auto* stream = dynamic_cast<DefineVideoStreamTag*>(flash->DictObj->GetChr(5));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Width, 32);
  EXPECT_EQ(stream->Height, 24);
  ASSERT_EQ(stream->Frames->Count, 2);
  EXPECT_EQ(stream->FrameAt(2)->FrameNum, 1);
  // The frames are owned by the stream, not kept as special tags.
  EXPECT_EQ(flash->DictObj->SpeList->Count, 0);
  EXPECT_EQ(flash->MovieObj->FrameAt(1)->Count, 1);
  auto r = MakeObj<SwfRect>(nullptr);
  stream->GetBounds(*r);
  // The stream is 32 by 24 pixels; at 20 twips each its bounds are 640 by 480.
  EXPECT_EQ(r->Xmax, 640);
  EXPECT_EQ(r->Ymax, 480);

  // Every frame is written once: the one the placement shows after it, the
  // other, which nothing shows, at the end of the movie's last frame.
  const Bytes saved = SaveBytes(*flash);
  EXPECT_EQ(CountOf(saved, Record(TagCode::VideoFrame, VideoFrame(5, 0))), 1);
  EXPECT_EQ(CountOf(saved, Record(TagCode::VideoFrame, VideoFrame(5, 1))), 1);
  auto again = LoadBytes(saved);
  EXPECT_EQ(static_cast<DefineVideoStreamTag*>(again->DictObj->GetChr(5))->Frames->Count, 2);
  EXPECT_EQ(SaveBytes(*again), saved);
  EXPECT_EQ(ErrorCount(), 0);
}

// A sprite whose reading failed and was answered No is freed; whatever it
// held in the dictionary (characters, special tags, nested sprites and what
// they held, video frames given to a stream defined before it) goes with it,
// so that no list keeps a tag whose frame is gone.
TEST_F(SpriteTest, WhatADroppedSpriteHeldLeavesEveryList) {
  // Sprite 6 sets a background colour and has no End, so reading it fails.
  const Bytes nested = SpriteBody(6, 1, {Record(TagCode::SetBackgroundColor, Body().B(1).B(2).B(3)), Record(TagCode::ShowFrame)});
  struct Case {
    const char* what;
    Bytes body;
  } cases[] = {
      {"a background colour, no End", SpriteBody(7, 1, {Record(TagCode::SetBackgroundColor, Body().B(1).B(2).B(3)), Record(TagCode::ShowFrame)})},
      {"every kind, no End",
       SpriteBody(7, 1,
                  {Record(TagCode::JPEGTables, Body().B(0xFF).B(0xD8)), Record(TagCode::ExportAssets, Body().W(2).W(9).S("a").W(7).S("b")),
                   Record(TagCode::DoInitAction, Body().W(7).B(0)), Record(TagCode::DefineShape, Shape(8)), Record(TagCode::VideoFrame, VideoFrame(5, 0)),
                   Record(TagCode::DefineSprite, nested), Record(TagCode::ShowFrame)})},
      {"a nested sprite that fails", SpriteBody(7, 1, {Record(TagCode::DefineShape, Shape(8)), Record(TagCode::DefineSprite, nested),
                                                        Record(TagCode::ShowFrame), Record(TagCode::End)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Answering No to every question makes the read throw and drop the failing sprite.
    hooks.DefaultAnswer = Answer::No;
    auto flash = MakeObj<Flash>(nullptr);
    auto s = StreamOf(MovieFileWriter(1)
                          .Tag(TagCode::DefineVideoStream, Stream(5, 2))
                          .Tag(TagCode::DefineSprite, c.body)
                          .Show()
                          .End()
                          .Get());
    EXPECT_THROW(flash->ImportFrom(*s, false, 0), MyException);
    Dict& dict = *flash->DictObj;
    // Only the stream defined before the sprite is left in the dictionary.
    ASSERT_EQ(dict.ChrList->Count, 1);
    EXPECT_EQ(dict.ChrTag(1)->ChrID, 5);
    EXPECT_EQ(dict.SpeList->Count, 0);
    EXPECT_EQ(static_cast<DefineVideoStreamTag*>(dict.ChrTag(1))->Frames->Count, 0);
    EXPECT_EQ(dict.FindSpeTag(TagCode::SetBackgroundColor), nullptr);
    // Red is still 255, so the dropped SetBackgroundColor left no trace on the movie.
    EXPECT_EQ(flash->BkgRed, 255);
    // The movie saves without them and reads back the same.
    const Bytes saved = SaveBytes(*flash);
    hooks.DefaultAnswer = Answer::Yes;
    EXPECT_EQ(SaveBytes(*LoadBytes(saved)), saved);
  }
}

TEST_F(SpriteTest, VideoFrameReadBeforeItsStreamIsKeptAndWrittenAfterIt) {
  // Places character 5 at depth 1 with flags 0x06 and an empty matrix.
  const Bytes place = Body().B(0x06).W(1).W(5).B(0);
  struct Case {
    const char* Name;
    Bytes Movie;
    std::vector<uint16_t> Numbers;  // the stream's frames, in order
  };
  const std::vector<Case> cases = {
      {"two frames just before the stream, one after",
       MovieFileWriter(1)
           .Tag(TagCode::VideoFrame, VideoFrame(5, 0))
           .Tag(TagCode::VideoFrame, VideoFrame(5, 1))
           .Tag(TagCode::DefineVideoStream, Stream(5, 3))
           .Tag(TagCode::PlaceObject2, place)
           .Tag(TagCode::VideoFrame, VideoFrame(5, 2))
           .Show()
           .End()
           .Get(),
       {0, 1, 2}},
      {"a frame a movie frame before the stream",
       MovieFileWriter(2)
           .Tag(TagCode::VideoFrame, VideoFrame(5, 0))
           .Show()
           .Tag(TagCode::DefineVideoStream, Stream(5, 1))
           .Tag(TagCode::PlaceObject2, place)
           .Show()
           .End()
           .Get(),
       {0}},
      {"a frame inside a sprite defined before the stream",
       MovieFileWriter(1)
           .Tag(TagCode::DefineSprite,
                SpriteBody(7, 1, {Record(TagCode::VideoFrame, VideoFrame(5, 0)), Record(TagCode::ShowFrame),
                                  Record(TagCode::End)}))
           .Tag(TagCode::DefineVideoStream, Stream(5, 1))
           .Tag(TagCode::PlaceObject2, place)
           .Show()
           .End()
           .Get(),
       {0}},
  };
  // Lists stream 5's frame numbers in list order, checking that each frame points back to its
  // stream; a missing stream gives an empty list.
  auto numbersOf = [](Flash& flash) {
    std::vector<uint16_t> out;
    auto* stream = dynamic_cast<DefineVideoStreamTag*>(flash.DictObj->GetChr(5));
    if (!stream) return out;
    for (int32_t i = 1; i <= stream->Frames->Count; ++i) {
      EXPECT_EQ(stream->FrameAt(i)->RelatedChr, stream);
      out.push_back(static_cast<uint16_t>(stream->FrameAt(i)->FrameNum));
    }
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearErrorLog();
    auto flash = LoadBytes(c.Movie);
    EXPECT_EQ(numbersOf(*flash), c.Numbers);
    EXPECT_EQ(flash->DictObj->SpeList->Count, 0);

    const Bytes saved = SaveBytes(*flash);
    // last holds the offset of the previous frame, so each frame must follow both the stream and
    // the frame before it.
    size_t stream = 0, last = 0;
    ASSERT_TRUE(Find(saved, Record(TagCode::DefineVideoStream, Stream(5, static_cast<uint16_t>(c.Numbers.size()))),
                     stream));
    for (uint16_t n : c.Numbers) {
      SCOPED_TRACE(n);
      EXPECT_EQ(CountOf(saved, Record(TagCode::VideoFrame, VideoFrame(5, n))), 1);
      size_t at = 0;
      ASSERT_TRUE(Find(saved, Record(TagCode::VideoFrame, VideoFrame(5, n)), at));
      EXPECT_GT(at, std::max(stream, last)) << "after the stream and the frames before it";
      last = at;
    }
    auto again = LoadBytes(saved);
    EXPECT_EQ(numbersOf(*again), c.Numbers);
    EXPECT_EQ(SaveBytes(*again), saved);
    EXPECT_EQ(ErrorCount(), 0);
  }
}

// The main timeline of a saved movie as words: "stream", "place", "sprite",
// "v" and the number of a video frame, "|" for each ShowFrame.
std::string Layout(const Bytes& movie, size_t headerSize) {
  // Records are walked from just after the file header; the walk stops at End and marks the output
  // "(cut)" if a body runs past the data.
  std::string out;
  size_t at = headerSize;
  while (at < movie.size()) {
    const RecordHeader h = ReadRecordHeader(movie.data() + at, movie.size() - at);
    if (!h.BodyWithin) return out + " (cut)";
    // Size is read as the header's length, so body is the offset of the record's body and Length
    // is the body's own length.
    const size_t body = at + static_cast<size_t>(h.Size);
    std::string word;
    switch (h.Code) {
      case TagCode::End: return out;
      case TagCode::ShowFrame: word = "|"; break;
      case TagCode::DefineVideoStream: word = "stream"; break;
      case TagCode::DefineSprite: word = "sprite"; break;
      case TagCode::PlaceObject2: word = "place"; break;
      // The frame number is the little-endian word after the 2-byte stream ID.
      case TagCode::VideoFrame: word = "v" + std::to_string(movie[body + 2] | movie[body + 3] << 8); break;
      default: word = GetTagName(h.Code); break;
    }
    out += (out.empty() ? "" : " ") + word;
    at = body + static_cast<size_t>(h.Length);
  }
  return out;
}

// Each video frame is written where a placement first shows it (with the 47
// before it that a player may need to build it, or all before it with
// "Support0KeyFrame"); the frames of a stream shown inside a sprite follow the
// sprite; frames nothing shows are kept, at the end of the last frame.
TEST_F(SpriteTest, EachVideoFrameIsSavedWhereAPlacementShowsIt) {
  const Bytes placeNew = Body().B(0x16).W(1).W(5).B(0).W(0);  // character, matrix, ratio 0
  // Flags 0x11 move depth 1 and set a new ratio, and that ratio names the video frame shown.
  auto move = [](uint16_t ratio) { return Record(TagCode::PlaceObject2, Body().B(0x11).W(1).W(ratio)); };
  auto frames = [](uint16_t from, uint16_t to) {
    std::string out;
    for (uint16_t n = from; n <= to; ++n) out += " v" + std::to_string(n);
    return out;
  };
  struct Case {
    const char* Name;
    Bytes Movie;
    bool KeyFrame0;
    std::string Saved;
  };
  std::vector<Case> cases;
  {
    MovieFileWriter m(3);
    m.Tag(TagCode::DefineVideoStream, Stream(5, 3)).Tag(TagCode::PlaceObject2, placeNew)
        .Tag(TagCode::VideoFrame, VideoFrame(5, 0)).Show();
    m.Raw(move(1)).Tag(TagCode::VideoFrame, VideoFrame(5, 1)).Show();
    m.Raw(move(2)).Tag(TagCode::VideoFrame, VideoFrame(5, 2)).Show().End();
    cases.push_back({"one frame per movie frame", m.Get(), false, "stream place v0 | place v1 | place v2 |"});
  }
  {
    const Bytes inner = SpriteBody(7, 3,
                                   {Record(TagCode::PlaceObject2, placeNew), Record(TagCode::ShowFrame), move(1),
                                    Record(TagCode::ShowFrame), move(2), Record(TagCode::ShowFrame),
                                    Record(TagCode::End)});
    MovieFileWriter m(2);
    m.Tag(TagCode::DefineVideoStream, Stream(5, 3)).Tag(TagCode::DefineSprite, inner)
        .Tag(TagCode::PlaceObject2, Body().B(0x02).W(1).W(7));
    for (uint16_t n = 0; n < 3; ++n) m.Tag(TagCode::VideoFrame, VideoFrame(5, n));
    m.Show().Show().End();
    // The sprite's own placements show all three frames, so they follow the sprite and come before
    // the main timeline's placement.
    cases.push_back({"shown inside a sprite", m.Get(), false, "stream sprite v0 v1 v2 place | |"});
  }
  {
    MovieFileWriter m(2);
    m.Tag(TagCode::DefineVideoStream, Stream(5, 3)).Tag(TagCode::PlaceObject2, Body().B(0x06).W(1).W(5).B(0));
    for (uint16_t n = 0; n < 3; ++n) m.Tag(TagCode::VideoFrame, VideoFrame(5, n));
    m.Show().Show().End();
    // A placement with no ratio shows frame 0; v1 and v2, which nothing shows, go to the end of
    // the last frame.
    cases.push_back({"frames nothing shows", m.Get(), false, "stream place v0 | v1 v2 |"});
  }
  for (bool keyFrame0 : {false, true}) {
    MovieFileWriter m(2);
    // Ratio 59 shows the sixtieth frame; without Support0KeyFrame frames 12 to 59 are written (the
    // shown one and 47 before it), and 0 to 11 go to the end.
    m.Tag(TagCode::DefineVideoStream, Stream(5, 60)).Tag(TagCode::PlaceObject2, Body().B(0x16).W(1).W(5).B(0).W(59));
    for (uint16_t n = 0; n < 60; ++n) m.Tag(TagCode::VideoFrame, VideoFrame(5, n));
    m.Show().Show().End();
    cases.push_back({keyFrame0 ? "the sixtieth shown, all before it" : "the sixtieth shown, 47 before it", m.Get(),
                     keyFrame0,
                     keyFrame0 ? "stream place" + frames(0, 59) + " | |"
                               : "stream place" + frames(12, 59) + " |" + frames(0, 11) + " |"});
  }
  const size_t header = MovieFileWriter(1).HeaderSize();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearErrorLog();
    // SwitchScope sets Support0KeyFrame for this case only.
    SwitchScope keyFrames(Support0KeyFrame, c.KeyFrame0);
    auto flash = LoadBytes(c.Movie);
    const Bytes saved = SaveBytes(*flash);
    EXPECT_EQ(Layout(saved, header), c.Saved);
    auto again = LoadBytes(saved);
    EXPECT_EQ(SaveBytes(*again), saved);
    EXPECT_EQ(ErrorCount(), 0);
  }
}

// Flags 0x12 mark character and ratio: character 5 at depth 1 with ratio 3, then a move to ratio
// 7.
TEST_F(SpriteTest, DisplayListShowsTheVideoFrameItsRatioNames) {
  auto flash = LoadBytes(MovieFileWriter(2)
                             .Tag(TagCode::DefineVideoStream, Stream(5, 9))
                             .Tag(TagCode::PlaceObject2, Body().B(0x12).W(1).W(5).W(3))
                             .Show()
                             .Tag(TagCode::PlaceObject2, Body().B(0x11).W(1).W(7))
                             .Show()
                             .End()
                             .Get());
  auto* stream = static_cast<DefineVideoStreamTag*>(flash->DictObj->GetChr(5));
  flash->MovieObj->GotoFrame(1, flash->DictObj);
  // The current frame is the ratio plus one: ratio 3 gives 4, and ratio 7 gives 8.
  EXPECT_EQ(stream->CurrentFrame, 4);
  flash->MovieObj->GotoFrame(2, flash->DictObj);
  EXPECT_EQ(stream->CurrentFrame, 8);
}

TEST_F(SpriteTest, StreamOfNoFramesIsWrittenWithOne) {
  auto flash = LoadBytes(MovieFileWriter(1).Tag(TagCode::DefineVideoStream, Stream(5, 0)).Show().End().Get());
  auto s = MakeObj<SwfStream>(nullptr);
  flash->DictObj->GetChr(5)->ExportTo(*s);
  // A declared count of 0 is written as 1.
  EXPECT_EQ(BytesOf(*s), Record(TagCode::DefineVideoStream, Stream(5, 1)));
}

TEST_F(SpriteTest, FrameOfAnUnknownStreamStaysInTheDictionaryAndKeepsItsID) {
  auto flash = LoadBytes(MovieFileWriter(1).Tag(TagCode::VideoFrame, VideoFrame(9, 0)).Show().End().Get());
  ASSERT_EQ(flash->DictObj->SpeList->Count, 1);
  Tag* frame = flash->DictObj->SpeTag(1);
  auto s = MakeObj<SwfStream>(nullptr);
  frame->ExportTo(*s);
  EXPECT_EQ(BytesOf(*s), Record(TagCode::VideoFrame, VideoFrame(9, 0)));
  // With no stream to take it, the frame stays a special tag and is written with its stored stream
  // ID, logged once.
  EXPECT_EQ(LogCount("VideoDataTag.ExportBodyTo: recovering VideoID"), 1);
}

TEST_F(SpriteTest, FramesUpToTheShownOneAreWrittenOncePerExport) {
  auto flash = LoadBytes(MovieFileWriter(1).Tag(TagCode::DefineVideoStream, Stream(5, 120)).Show().End().Get());
  Dict& dict = *flash->DictObj;
  auto* stream = static_cast<DefineVideoStreamTag*>(dict.GetChr(5));
  for (uint16_t n = 0; n < 120; ++n) {
    auto frame = MakeObj<VideoDataTag>(nullptr);
    auto s = StreamOf(Record(TagCode::VideoFrame, VideoFrame(5, n)));
    frame->ImportFrom(*s, &dict);
    stream->AttachFrame(std::move(frame));
  }
  // Each frame record is 7 bytes: a 2-byte short header and a 5-byte body.
  auto framesWritten = [](const SwfStream& out) { return static_cast<int>(out.Size / 7); };

  struct Case {
    bool keyFrame0;
    int32_t shown;
    int expected;
  } cases[] = {{false, 100, 48}, {true, 100, 100}, {false, 10, 10}, {false, 500, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Support0KeyFrame = c.keyFrame0;
    dict.ResetExportMarks();
    EXPECT_EQ(stream->CurrentFrame, 1);
    stream->SetCurrentFrame(c.shown);
    auto out = MakeObj<SwfStream>(nullptr);
    stream->ExportFramesTo(*out);
    EXPECT_EQ(framesWritten(*out), c.expected);
    if (c.expected == 48) {
      // Positions count from 1, so 3 is the first byte after the 2-byte header; the stream ID
      // comes first, then 52, which is 100 minus 48 counted from 0.
      out->SetPosition(3);
      EXPECT_EQ(out->ReadWord(), 5);
      EXPECT_EQ(out->ReadWord(), 52) << "the first frame written is the 53rd";
    }
  }
  Support0KeyFrame = false;

  // A later placement in the same run writes only what is new.
  dict.ResetExportMarks();
  auto out = MakeObj<SwfStream>(nullptr);
  stream->SetCurrentFrame(20);
  stream->ExportFramesTo(*out);
  // The 20 frames already written stay marked, so moving to 30 writes only the 10 new ones.
  stream->SetCurrentFrame(30);
  stream->ExportFramesTo(*out);
  EXPECT_EQ(framesWritten(*out), 30);
  // With SkipVideoFrames set, moving to 40 writes nothing.
  SkipVideoFrames = true;
  stream->SetCurrentFrame(40);
  stream->ExportFramesTo(*out);
  SkipVideoFrames = false;
  EXPECT_EQ(framesWritten(*out), 30);
  // A frame of 0 is raised to 1, the lowest current frame.
  stream->SetCurrentFrame(0);
  EXPECT_EQ(stream->CurrentFrame, 1);
}

TEST_F(SpriteTest, FindFrameTakesTheFirstFrameNumberedHighEnoughInAnyOrder) {
  auto flash = LoadBytes(MovieFileWriter(1).Tag(TagCode::DefineVideoStream, Stream(5, 8)).Show().End().Get());
  Dict& dict = *flash->DictObj;
  auto* stream = static_cast<DefineVideoStreamTag*>(dict.GetChr(5));
  // Damaged or re-ordered movies number their frames out of order.
  const uint16_t numbers[] = {0, 4, 2, 3, 9, 7, 1};
  auto attach = [&](uint16_t n) {
    auto frame = MakeObj<VideoDataTag>(nullptr);
    auto s = StreamOf(Record(TagCode::VideoFrame, VideoFrame(5, n)));
    frame->ImportFrom(*s, &dict);
    stream->AttachFrame(std::move(frame));
  };
  // The reference result is the first list position whose FrameNum is at least n - 1, or 0 if none
  // is; FindFrame takes a frame counted from 1, while FrameNum counts from 0.
  auto firstAtLeast = [&](int32_t n) {
    for (int32_t i = 1; i <= stream->Frames->Count; ++i)
      if (stream->FrameAt(i)->FrameNum >= n - 1) return i;
    return 0;
  };
  EXPECT_EQ(stream->FindFrame(1), 0) << "no frames yet";
  for (uint16_t number : numbers) {
    attach(number);
    // FindFrame is checked after every attach for each n from -1 to 12, including values past
    // every frame number.
    for (int32_t n = -1; n <= 12; ++n) EXPECT_EQ(stream->FindFrame(n), firstAtLeast(n)) << n;
  }
}

}  // namespace
}  // namespace quintra::test
