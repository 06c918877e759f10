#include "builders/frame_layer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "actions/act_script.h"
#include "builders/defined_before_use.h"
#include "builders/frame_range.h"
#include "runtime/obj_arena.h"
#include "support/test_support.h"
#include "swf/movie/sprite.h"
#include "swf/core/tag.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

class FrameLayerTest : public ModelTest {};

const Bytes kPlay = Body().B(0x06).B(0x00);

// Three frames: shape 1 at depth 1 as a mask up to depth 3, shape 2 at
// depth 2 (frame 1); shape 2 again at depth 5 and a script (frame 2); a
// label (frame 3). Shape 3 is exported by name, shape 9 is only named.
Bytes ThreeFrames() {
  MovieFileWriter m(3);
  m.Tag(TagCode::SetBackgroundColor, Body().B(1).B(2).B(3))
      .Tag(TagCode::DefineShape, Shape(1, 0x11))
      .Tag(TagCode::DefineShape, Shape(2, 0x22))
      .Tag(TagCode::DefineShape, Shape(3, 0x33))
      .Tag(TagCode::ExportAssets, Body().W(1).W(3).S("three"))
      .Tag(TagCode::ExportAssets, Body().W(1).W(9).S("nine"))
      .Tag(TagCode::PlaceObject2, Body().B(0x42).W(1).W(1).W(3))
      .Tag(TagCode::PlaceObject, Place(2, 2))
      .Show()
      .Tag(TagCode::PlaceObject, Place(2, 5))
      .Tag(TagCode::DoAction, kPlay)
      .Show()
      .Tag(TagCode::FrameLabel, Body().S("end"))
      .Show()
      .End();
  return m.Get();
}

int LayerCountAfterFrame1(Flash& flash) {
  flash.MovieObj->GotoFrame(1, flash.DictObj);
  return flash.MovieObj->Layers->Count;
}

TEST_F(FrameLayerTest, FrameMovieShowsTheWholeDisplayListOrOnlyWhatTheFrameTouched) {
  auto source = LoadBytes(ThreeFrames());
  ErrorLog.clear();
  struct Case {
    bool All;
    int Layers;
  };
  for (const Case& c : {Case{true, 3}, Case{false, 1}}) {
    SCOPED_TRACE(c.All);
    auto target = MakeObj<Flash>(nullptr);
    BuildFrameMovie(*target, source->MovieObj->FrameAt(2), source.get(), false, kScriptsStop, c.All);
    ASSERT_EQ(target->MovieObj->Count, 1);
    const Bytes saved = SaveBytes(*target);
    EXPECT_EQ(OrderProblems(saved), std::vector<std::string>{});
    EXPECT_EQ(CountOf(saved, Record(TagCode::DoAction, Body().B(0x07).B(0x00))), 1);
    // The name of a character that is there comes along; one of a missing
    // character does not.
    EXPECT_EQ(CountOf(saved, Record(TagCode::ExportAssets, Body().W(1).W(3).S("three"))), 1);
    EXPECT_EQ(CountOf(saved, Record(TagCode::ExportAssets, Body().W(1).W(9).S("nine"))), 0);
    EXPECT_EQ(CountOf(saved, Record(TagCode::SetBackgroundColor, Body().B(1).B(2).B(3))), 1);
    auto built = LoadBytes(saved);
    EXPECT_EQ(LayerCountAfterFrame1(*built), c.Layers);
    EXPECT_TRUE(ErrorLog.empty());
  }
  EXPECT_EQ(source->MovieObj->Layers->Count, 0);
  EXPECT_EQ(ScriptExportMode, 0);
}

// As in the source frame, the script runs after the clip placed before it
// and before the one placed after it, and the init clips of the sprites it
// places come in the order they stand in the source.
TEST_F(FrameLayerTest, FrameMovieKeepsTheOrderOfTheFramesScriptsAndInitClips) {
  auto sprite = [](uint16_t id) {
    return Body().W(id).W(1).Raw(Record(TagCode::ShowFrame)).Raw(Record(TagCode::End));
  };
  auto init = [](uint16_t id) { return Body().W(id).B(0x06).B(0x00); };
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineSprite, sprite(1))
      .Tag(TagCode::DefineSprite, sprite(2))
      .Tag(TagCode::DoInitAction, init(1))
      .Tag(TagCode::DoInitAction, init(2))
      .Tag(TagCode::PlaceObject2, Body().B(0x02).W(1).W(2))
      .Tag(TagCode::DoAction, kPlay)
      .Tag(TagCode::PlaceObject2, Body().B(0x02).W(2).W(1))
      .Show()
      .End();
  auto source = LoadBytes(m.Get());
  auto target = MakeObj<Flash>(nullptr);
  BuildFrameMovie(*target, source->MovieObj->FrameAt(1), source.get(), false, kScriptsKeep, true);
  const Frame& frame = *target->MovieObj->FrameAt(1);
  std::vector<TagCode> codes;
  for (int32_t i = 1; i <= frame.Count; ++i) codes.push_back(frame.TagAt(i)->Code);
  EXPECT_EQ(codes, (std::vector<TagCode>{TagCode::PlaceObject2, TagCode::DoAction, TagCode::PlaceObject2}));
  const Bytes saved = SaveBytes(*target);
  size_t first = 0, second = 0;
  ASSERT_TRUE(Find(saved, Record(TagCode::DoInitAction, init(1)), first));
  ASSERT_TRUE(Find(saved, Record(TagCode::DoInitAction, init(2)), second));
  EXPECT_LT(first, second);
}

TEST_F(FrameLayerTest, FrameWithNoLayersKeepsItsLabel) {
  auto source = LoadBytes(ThreeFrames());
  // Frame 3 touches no layer: with AllLayers clear only its label is left.
  auto target = MakeObj<Flash>(nullptr);
  BuildFrameMovie(*target, source->MovieObj->FrameAt(3), source.get(), false, kScriptsKeep, false);
  const Bytes saved = SaveBytes(*target);
  EXPECT_EQ(CountOf(saved, Record(TagCode::FrameLabel, Body().S("end"))), 1);
  EXPECT_EQ(LayerCountAfterFrame1(*LoadBytes(saved)), 0);
}

TEST_F(FrameLayerTest, AFrameOfAnotherMovieLeavesTheTargetUntouched) {
  auto source = LoadBytes(ThreeFrames());
  auto other = LoadBytes(ThreeFrames());
  auto target = MakeObj<Flash>(nullptr);
  BuildFrameMovie(*target, other->MovieObj->FrameAt(1), source.get(), false, kScriptsKeep, true);
  BuildFrameMovie(*target, nullptr, source.get(), false, kScriptsKeep, true);
  BuildFrameMovie(*target, source->MovieObj->FrameAt(1), source->DictObj, false, kScriptsKeep, true);
  EXPECT_EQ(target->MovieObj->Count, 0);
  EXPECT_EQ(target->DictObj->SpeList->Count, 0);
}

TEST_F(FrameLayerTest, LayerMovieHoldsOneLayerWithoutItsMaskWhenMaskingIsOff) {
  auto source = LoadBytes(ThreeFrames());
  source->MovieObj->GotoFrame(1, source->DictObj);
  Layer* mask = source->MovieObj->Layers->LayerAt(source->MovieObj->Layers->IndexOfDepth(1));
  ASSERT_TRUE(mask->Has(kPlaceHasClipDepth));
  for (bool off : {false, true}) {
    SCOPED_TRACE(off);
    auto target = MakeObj<Flash>(nullptr);
    BuildLayerMovie(*target, mask, source->DictObj, source->DictObj->Header->FrameSize, off, kScriptsKeep);
    const Bytes saved = SaveBytes(*target);
    EXPECT_EQ(OrderProblems(saved), std::vector<std::string>{});
    EXPECT_EQ(CountOf(saved, Record(TagCode::DefineShape, Shape(1, 0x11))), 1);
    EXPECT_EQ(CountOf(saved, Record(TagCode::DefineShape, Shape(2, 0x22))), 0);
    auto built = LoadBytes(saved);
    ASSERT_EQ(LayerCountAfterFrame1(*built), 1);
    EXPECT_EQ(built->MovieObj->Layers->LayerAt(1)->Has(kPlaceHasClipDepth), !off);
  }
  EXPECT_TRUE(mask->Has(kPlaceHasClipDepth));
}

// Sprite 3 shows shape 1 in its first frame and shape 2 as well in its
// second; the main movie places it once.
Bytes SpriteOfTwoFrames() {
  const Bytes sprite = Body()
                           .W(3)
                           .W(2)
                           .Raw(Record(TagCode::PlaceObject, Place(1, 1)))
                           .Raw(Record(TagCode::ShowFrame))
                           .Raw(Record(TagCode::PlaceObject, Place(2, 2)))
                           .Raw(Record(TagCode::ShowFrame))
                           .Raw(Record(TagCode::End));
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1, 0x11)).Tag(TagCode::DefineShape, Shape(2, 0x22));
  m.Tag(TagCode::DefineSprite, sprite).Tag(TagCode::PlaceObject, Place(3, 1)).Show().End();
  return m.Get();
}

TEST_F(FrameLayerTest, AFrameOfASpriteShowsThatFrameOnTheSpritesOwnBounds) {
  // The sprite's bounds replay its whole timeline; taken after the frame was
  // reached they would leave its last frame showing. Each case starts from a
  // fresh load, so that no bounds are known before the build.
  struct Case {
    int32_t Frame;
    int Layers;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 2}}) {
    SCOPED_TRACE(c.Frame);
    auto source = LoadBytes(SpriteOfTwoFrames());
    auto* spriteTag = dynamic_cast<DefineSpriteTag*>(source->DictObj->GetChr(3));
    ASSERT_NE(spriteTag, nullptr);
    auto target = MakeObj<Flash>(nullptr);
    BuildFrameMovie(*target, spriteTag->Frames->FrameAt(c.Frame), spriteTag, false, kScriptsKeep, true);
    EXPECT_EQ(spriteTag->Frames->Layers->Count, 0);

    auto expected = MakeObj<SwfRect>(nullptr);
    spriteTag->GetBounds(*expected);
    ASSERT_NE(expected->Xmax, source->DictObj->Header->FrameSize->Xmax);
    const SwfRect& stage = *target->DictObj->Header->FrameSize;
    EXPECT_EQ(stage.Xmin, expected->Xmin);
    EXPECT_EQ(stage.Xmax, expected->Xmax);
    EXPECT_EQ(stage.Ymax, expected->Ymax);
    const Bytes saved = SaveBytes(*target);
    EXPECT_EQ(OrderProblems(saved), std::vector<std::string>{});
    EXPECT_EQ(LayerCountAfterFrame1(*LoadBytes(saved)), c.Layers);
  }
  // The sprite's frame with the main movie as its owner is refused.
  auto source = LoadBytes(SpriteOfTwoFrames());
  auto* spriteTag = dynamic_cast<DefineSpriteTag*>(source->DictObj->GetChr(3));
  auto refused = MakeObj<Flash>(nullptr);
  BuildFrameMovie(*refused, spriteTag->Frames->FrameAt(2), source.get(), false, kScriptsKeep, true);
  EXPECT_EQ(refused->MovieObj->Count, 0);
}

TEST_F(FrameLayerTest, AFrameOfASpriteLeavesItAndTheSpritesInItShowingNothing) {
  // Sprite 3 plays sprite 2 (two frames); the bounds of sprite 3 replay both.
  const Bytes inner = Body()
                          .W(2)
                          .W(2)
                          .Raw(Record(TagCode::PlaceObject, Place(1, 1)))
                          .Raw(Record(TagCode::ShowFrame))
                          .Raw(Record(TagCode::PlaceObject, Place(1, 2)))
                          .Raw(Record(TagCode::ShowFrame))
                          .Raw(Record(TagCode::End));
  const Bytes outer = Body()
                          .W(3)
                          .W(1)
                          .Raw(Record(TagCode::PlaceObject, Place(2, 1)))
                          .Raw(Record(TagCode::ShowFrame))
                          .Raw(Record(TagCode::End));
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineSprite, inner).Tag(TagCode::DefineSprite, outer);
  m.Tag(TagCode::PlaceObject, Place(3, 1)).Show().End();
  for (bool shownBefore : {false, true}) {
    SCOPED_TRACE(shownBefore);
    auto source = LoadBytes(m.Get());
    auto frames = [&](uint16_t id) { return static_cast<DefineSpriteTag*>(source->DictObj->GetChr(id))->Frames; };
    // The sprite whose frame is built shows nothing afterwards, whatever it
    // showed before.
    if (shownBefore) frames(3)->GotoFrame(1, source->DictObj);
    auto target = MakeObj<Flash>(nullptr);
    BuildFrameMovie(*target, frames(3)->FrameAt(1), source->DictObj->GetChr(3), false, kScriptsKeep, true);
    EXPECT_EQ(target->MovieObj->Count, 1);
    for (uint16_t id : {2, 3}) {
      EXPECT_EQ(frames(id)->ShownFrame, 0) << id;
      EXPECT_EQ(frames(id)->Layers->Count, 0) << id;
    }
  }
}

TEST_F(FrameLayerTest, SaveWrappersWriteMoviesThatLoadCleanly) {
  auto source = LoadBytes(ThreeFrames());
  TempDir dir;
  SaveFrameAsSwf(source->MovieObj->FrameAt(1), source.get(), dir.File("frame.swf"), true, kScriptsKeep, true, true);
  source->MovieObj->GotoFrame(1, source->DictObj);
  SaveLayerAsSwf(source->MovieObj->Layers->LayerAt(2), source->DictObj, source->DictObj->Header->FrameSize,
                 dir.File("layer.swf"), false, kScriptsKeep, true);
  ErrorLog.clear();
  for (const char* name : {"frame.swf", "layer.swf"}) {
    SCOPED_TRACE(name);
    const Bytes file = ReadFileBytes(dir.File(name));
    EXPECT_EQ(OrderProblems(file), std::vector<std::string>{});
    auto loaded = LoadBytes(file);
    EXPECT_TRUE(ErrorLog.empty());
  }
}

TEST_F(FrameLayerTest, AFailedSaveWritesNoFileAndLeavesTheSourceAsItWas) {
  // A font whose odd offset table asks a question each time it is read: the
  // load goes on, the No when the build reads its copy back ends the save.
  MovieFileWriter m(2);
  m.Tag(TagCode::DefineFont, Body().W(1).W(3).B(0).B(0).B(0)).Tag(TagCode::PlaceObject, Place(1, 1));
  m.Show().Show().End();
  auto source = LoadBytes(m.Get());
  Dict& dict = *source->DictObj;
  Movie& movie = *source->MovieObj;
  movie.GotoFrame(1, &dict);
  // The layer is taken out of the display list, which every build empties.
  auto layer = MakeObj<Layer>(nullptr);
  layer->Assign(*movie.Layers->LayerAt(1));
  movie.ResetDisplayList();
  ErrorLog.clear();

  TempDir dir;
  const std::string file = dir.File("part.swf");
  struct Case {
    const char* Name;
    std::function<void()> Save;
  };
  const Case cases[] = {
      {"frames", [&] { SaveFramesAsSwf(source.get(), 1, 2, nullptr, file, kScriptsStop, false, true, false); }},
      {"frame", [&] { SaveFrameAsSwf(movie.FrameAt(2), source.get(), file, false, kScriptsStop, true, true); }},
      {"layer", [&] { SaveLayerAsSwf(layer.get(), &dict, dict.Header->FrameSize, file, false, kScriptsStop, true); }},
  };
  ScriptExportMode = kScriptsEmpty;
  SkipVideoFrames = true;
  RedirectImportAssets = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    hooks.DefaultAnswer = Answer::No;
    EXPECT_THROW(c.Save(), MyException);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ScriptExportMode, kScriptsEmpty);
    EXPECT_TRUE(SkipVideoFrames);
    EXPECT_FALSE(ShapeOutlineMode);
    EXPECT_TRUE(RedirectImportAssets);
    EXPECT_EQ(InitClipCollector, nullptr);
    EXPECT_EQ(movie.Layers->Count, 0);
    EXPECT_FALSE(dict.ChrTag(1)->Exported);
    EXPECT_EQ(dict.Depth, 0);
    ErrorLog.clear();
  }
  ScriptExportMode = kScriptsKeep;
  SkipVideoFrames = false;
  RedirectImportAssets = false;
}

// A built frame or layer holds its scripts in what they weigh: each of many
// small scripts, of the frame or of a placement's clip events, takes no
// block of room of its own when it is read back into the new movie.
TEST_F(FrameLayerTest, ManySmallScriptsAreBuiltInTheRoomTheyWeigh) {
  constexpr int kScripts = 300;
  Body events = Body().W(0).W(1).W(0);  // reserved, every event used: on load
  for (int i = 0; i < kScripts; ++i) events.W(1).W(0).W(1).W(0).B(0x00);  // on load, one byte: End
  events.W(0).W(0);
  MovieFileWriter m(1, 6);
  m.Tag(TagCode::DefineSprite, Body().W(1).W(1).Raw(Record(TagCode::ShowFrame)).Raw(Record(TagCode::End)));
  m.Tag(TagCode::PlaceObject2, Body().B(0x82).W(1).W(1).Raw(events));
  for (int i = 0; i < kScripts; ++i) m.Tag(TagCode::DoAction, Body().B(0x00));
  auto source = LoadBytes(m.Show().End().Get());
  ASSERT_EQ(ErrorLog, std::vector<std::string>{});
  Movie& movie = *source->MovieObj;
  const std::vector<std::pair<const char*, std::function<void(Flash&)>>> builds = {
      {"frame", [&](Flash& t) { BuildFrameMovie(t, movie.FrameAt(1), source.get(), false, kScriptsKeep, true); }},
      {"layer",
       [&](Flash& t) {
         movie.GotoFrame(1, source->DictObj);
         BuildLayerMovie(t, movie.Layers->LayerAt(1), source->DictObj, source->DictObj->Header->FrameSize, false,
                         kScriptsKeep);
         movie.ResetDisplayList();
       }},
  };
  for (const auto& [name, build] : builds) {
    SCOPED_TRACE(name);
    const int64_t blocks = ObjArena::BlocksInUse();
    auto target = MakeObj<Flash>(nullptr);
    build(*target);
    const Bytes saved = SaveBytes(*target);
    EXPECT_EQ(CountOf(saved, Record(TagCode::DoAction, Body().B(0x00))), name == std::string("frame") ? kScripts : 0);
    EXPECT_LT(ObjArena::BlocksInUse() - blocks, 8) << "blocks taken for " << kScripts << " scripts";
    EXPECT_EQ(ErrorLog, std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace quintra::test
