/*
 * Checks BuildMovieFromFrames and SaveFramesAsSwf, which copy a range of a loaded source movie's
 * frames into a new movie. Each test builds a source with MovieFileWriter, loads it and builds
 * into a fresh Flash. It then saves the copy to bytes and judges those bytes: CountOf counts
 * records, OrderProblems checks definition order, and the read-back copy is checked for resolved
 * references and for its display list at chosen frames. As the tests use them, the arguments are
 * target, source, first and last frame, an optional depth list, script mode, a flag that strips
 * clip depths and a flag that keeps the later scripts of a depth list. Several tests also check
 * that the source's display list, its Exported marks and the process-wide switches are as before
 * the build, also after a build that throws.
 */
#include "builders/frame_range.h"

#include <gtest/gtest.h>

#include "actions/act_script.h"
#include "builders/bitmap_bytes.h"
#include "builders/defined_before_use.h"
#include "builders/model_references.h"
#include "support/test_support.h"
#include "swf/core/tag.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

class FrameRangeTest : public ModelTest {};

// The DoAction bodies the three script modes are expected to produce from a kept script: kPlay as
// it stands, kStopEnd for the stop mode and kEndOnly for the empty mode, as the script-mode test
// pairs them.
const Bytes kPlay = Body().B(0x06).B(0x00);
const Bytes kStopEnd = Body().B(0x07).B(0x00);
const Bytes kEndOnly = Body().B(0x00);

// A PlaceObject2 that places `id` at `depth` as a mask up to `clipDepth`.
Bytes MaskPlace(uint16_t id, uint16_t depth, uint16_t clipDepth) {
  return Body().B(0x42).W(depth).W(id).W(clipDepth);
}

// Five frames: two shapes, a mask at depth 1 over the shape at depth 2, a
// script in frames 1 and 3, a second mask placed in frame 2 at depth 4.
Bytes FiveFrames() {
  // The writer's argument matches the five Show calls below, one per frame.
  MovieFileWriter m(5);
  // Frame 1 sets the background, defines shapes 1 and 2, places shape 1 at depth 1 as a mask up to
  // depth 3, places shape 2 at depth 2 and runs a script. Frame 2 adds a second mask of shape 1 at
  // depth 4. Frame 3 runs a script and places shape 2 at depth 3. Frames 4 and 5 are empty, so
  // frame 3 and later show four layers, at depths 1 to 4.
  m.Tag(TagCode::SetBackgroundColor, Body().B(10).B(20).B(30))
      .Tag(TagCode::DefineShape, Shape(1, 0x11))
      .Tag(TagCode::DefineShape, Shape(2, 0x22))
      .Tag(TagCode::PlaceObject2, MaskPlace(1, 1, 3))
      .Tag(TagCode::PlaceObject, Place(2, 2))
      .Tag(TagCode::DoAction, kPlay)
      .Show()
      .Tag(TagCode::PlaceObject2, MaskPlace(1, 4, 5))
      .Show()
      .Tag(TagCode::DoAction, kPlay)
      .Tag(TagCode::PlaceObject, Place(2, 3))
      .Show()
      .Show()
      .Show()
      .End();
  return m.Get();
}

TEST_F(FrameRangeTest, RangeIsClampedAndSwappedAndTheHeaderIsTheSources) {
  auto source = LoadBytes(FiveFrames());
  auto target = MakeObj<Flash>(nullptr);
  // The range 10..3 is expected to give three frames: 10 is clamped to the last frame, 5, and the
  // pair is swapped to 3..5.
  BuildMovieFromFrames(*target, source.get(), 10, 3, nullptr, kScriptsKeep, false, false);
  EXPECT_EQ(target->MovieObj->Count, 3);
  // The built header's version, frame rate and frame width are compared with the source's, field
  // by field.
  const SwfHeader& h = *target->DictObj->Header;
  EXPECT_EQ(h.Version, source->DictObj->Header->Version);
  EXPECT_EQ(h.FrameRate, source->DictObj->Header->FrameRate);
  EXPECT_EQ(h.FrameSize->Xmax, source->DictObj->Header->FrameSize->Xmax);
  const Bytes saved = SaveBytes(*target);
  // The background record stood in frame 1, outside the range, yet it must come exactly once.
  EXPECT_EQ(CountOf(saved, Record(TagCode::SetBackgroundColor, Body().B(10).B(20).B(30))), 1);
  EXPECT_TRUE(OrderProblems(saved).empty());
  // The build must leave the source's display list as it found it: no layers and no frame shown.
  EXPECT_EQ(source->MovieObj->Layers->Count, 0);
  EXPECT_EQ(source->MovieObj->ShownFrame, 0);
}

TEST_F(FrameRangeTest, FirstFramePlacesEveryLayerOfTheStartFrameAndCharactersComeOnce) {
  auto source = LoadBytes(FiveFrames());
  auto target = MakeObj<Flash>(nullptr);
  // Range 2..5: built frame 1 must recreate source frame 2, that is depths 1 and 2 from frame 1
  // plus depth 4 from frame 2, hence 3 layers; built frame 2, source frame 3, adds depth 3 for 4.
  BuildMovieFromFrames(*target, source.get(), 2, 5, nullptr, kScriptsKeep, false, false);
  auto built = LoadBytes(SaveBytes(*target));
  // The read-back copy is played, not the target, so the check covers what the saved bytes say.
  built->MovieObj->GotoFrame(1, built->DictObj);
  EXPECT_EQ(built->MovieObj->Layers->Count, 3);
  built->MovieObj->GotoFrame(2, built->DictObj);
  EXPECT_EQ(built->MovieObj->Layers->Count, 4);
  const Bytes saved = SaveBytes(*target);
  EXPECT_EQ(OrderProblems(saved), std::vector<std::string>{});
  // Shape 2 is placed in source frames 1 and 3, but its definition must be written once.
  EXPECT_EQ(CountOf(saved, Record(TagCode::DefineShape, Shape(2, 0x22))), 1);
}

TEST_F(FrameRangeTest, MasksLoseTheirClipDepthWhenMaskingIsOffAndTheSourceKeepsIt) {
  auto source = LoadBytes(FiveFrames());
  auto target = MakeObj<Flash>(nullptr);
  // The seventh argument is true here, so every PlaceObject2 the copy holds must lack the
  // clip-depth flag.
  BuildMovieFromFrames(*target, source.get(), 1, 2, nullptr, kScriptsKeep, true, false);
  auto built = LoadBytes(SaveBytes(*target));
  for (int32_t f = 1; f <= built->MovieObj->Count; ++f) {
    Frame& frame = *built->MovieObj->FrameAt(f);
    for (int32_t i = 1; i <= frame.Count; ++i) {
      Tag* t = frame.TagAt(i);
      if (t->Code == TagCode::PlaceObject2) {
        EXPECT_FALSE(static_cast<PlaceObject2Tag*>(t)->Flags & kPlaceHasClipDepth);
      }
    }
  }
  // Source frame 2's first tag is the second mask placement; the stripping must happen on the copy
  // only, so the source's record keeps its flag.
  auto* sourceMask = static_cast<PlaceObject2Tag*>(source->MovieObj->FrameAt(2)->TagAt(1));
  EXPECT_TRUE(sourceMask->Flags & kPlaceHasClipDepth);

  auto masked = MakeObj<Flash>(nullptr);
  // With the flag false, the mask placement comes through byte for byte, clip depth included.
  BuildMovieFromFrames(*masked, source.get(), 1, 2, nullptr, kScriptsKeep, false, false);
  EXPECT_EQ(CountOf(SaveBytes(*masked), Record(TagCode::PlaceObject2, MaskPlace(1, 4, 5))), 1);
}

TEST_F(FrameRangeTest, ScriptModesKeepStopOrEmptyEveryScript) {
  struct Case {
    uint8_t Mode;
    Bytes Script;
  };
  // Range 1..3 holds the scripts of frames 1 and 3, so each mode expects exactly two DoAction
  // records in its own form.
  for (const Case& c : {Case{kScriptsKeep, kPlay}, Case{kScriptsStop, kStopEnd}, Case{kScriptsEmpty, kEndOnly}}) {
    SCOPED_TRACE(static_cast<int>(c.Mode));
    auto source = LoadBytes(FiveFrames());
    auto target = MakeObj<Flash>(nullptr);
    BuildMovieFromFrames(*target, source.get(), 1, 3, nullptr, c.Mode, false, false);
    // Whatever mode the build ran in, ScriptExportMode must read 0 afterwards.
    EXPECT_EQ(ScriptExportMode, 0);
    EXPECT_EQ(CountOf(SaveBytes(*target), Record(TagCode::DoAction, c.Script)), 2);
  }
}

TEST_F(FrameRangeTest, DepthListKeepsItsLayersAndDropsLaterScriptsUnlessAsked) {
  auto source = LoadBytes(FiveFrames());
  // Only depth 3 is kept; it is first placed in source frame 3.
  const tVisibleDepths depths{3};
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    auto target = MakeObj<Flash>(nullptr);
    // The last argument is the keep flag under test; the first frame's script is expected whether
    // it is set or not.
    BuildMovieFromFrames(*target, source.get(), 1, 3, &depths, kScriptsKeep, false, keep);
    const Bytes saved = SaveBytes(*target);
    // Frame 1 keeps its script; frame 3's only with KeepActions.
    EXPECT_EQ(CountOf(saved, Record(TagCode::DoAction, kPlay)), keep ? 2 : 1);
    auto built = LoadBytes(saved);
    built->MovieObj->GotoFrame(3, built->DictObj);
    // Built frame 3 must show just the kept depth, not the masks at 1 and 4 or the shape at 2.
    ASSERT_EQ(built->MovieObj->Layers->Count, 1);
    EXPECT_EQ(built->MovieObj->Layers->LayerAt(1)->Depth, 3);
    EXPECT_TRUE(OrderProblems(saved).empty());
  }
}

TEST_F(FrameRangeTest, ExportMarksAndSwitchesAreTheSourcesAgainAfterTheBuild) {
  auto source = LoadBytes(FiveFrames());
  // ChrTag takes a position in the dictionary's character list. The second entry is marked
  // exported before the build, so the test can tell the source's own mark from the build's.
  source->DictObj->ChrTag(2)->Exported = true;
  SkipVideoFrames = false;
  auto target = MakeObj<Flash>(nullptr);
  BuildMovieFromFrames(*target, source.get(), 1, 5, nullptr, kScriptsStop, false, false);
  // After the build, the first entry's mark, which nobody set before, must be clear again, while
  // the second entry's earlier mark stays.
  EXPECT_FALSE(source->DictObj->ChrTag(1)->Exported);
  EXPECT_TRUE(source->DictObj->ChrTag(2)->Exported);
  // ScriptExportMode, ShapeOutlineMode and InitClipCollector must be back at these values even
  // though the build ran in stop mode.
  EXPECT_EQ(ScriptExportMode, 0);
  EXPECT_FALSE(ShapeOutlineMode);
  EXPECT_EQ(InitClipCollector, nullptr);
}

TEST_F(FrameRangeTest, AFailedBuildRestoresTheSwitchesAndEmptiesTheDisplayList) {
  // Two frames: a font definition and its placement at depth 1, then two Show calls.
  MovieFileWriter m(2);
  // A font whose odd offset table asks a question each time it is read: the
  // load goes on, the build's No when the copy is read back ends it.
  m.Tag(TagCode::DefineFont, Body().W(1).W(3).B(0).B(0).B(0)).Tag(TagCode::PlaceObject, Place(1, 1));
  m.Show().Show().End();
  auto source = LoadBytes(m.Get());
  // Every question the build asks is answered No, which must end the build with MyException.
  hooks.DefaultAnswer = Answer::No;
  auto target = MakeObj<Flash>(nullptr);
  EXPECT_THROW(BuildMovieFromFrames(*target, source.get(), 1, 2, nullptr, kScriptsEmpty, false, false),
               MyException);
  // After the throw, the switch, the source's display list and the first entry's export mark must
  // all be as they were before.
  EXPECT_EQ(ScriptExportMode, 0);
  EXPECT_EQ(source->MovieObj->Layers->Count, 0);
  EXPECT_FALSE(source->DictObj->ChrTag(1)->Exported);
  ErrorLog.clear();
}

TEST_F(FrameRangeTest, PlacementsOfUndefinedCharactersAreLeftOutAndTheirRemovalsNameNone) {
  MovieFileWriter m(3);
  // Only shape 1 is defined; characters 9 and 8 are placed at depths 2 and 3 with no definition.
  // Frame 3 then removes 9 from depth 2 and 1 from depth 1.
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::PlaceObject, Place(1, 1)).Tag(TagCode::PlaceObject, Place(9, 2));
  m.Show().Tag(TagCode::PlaceObject, Place(8, 3)).Show();
  m.Tag(TagCode::RemoveObject, Body().W(9).W(2)).Tag(TagCode::RemoveObject, Body().W(1).W(1)).Show().End();
  auto source = LoadBytes(m.Get());
  ErrorLog.clear();
  auto target = MakeObj<Flash>(nullptr);
  // The placements of 9 and 8 are expected to be left out without any log entry.
  BuildMovieFromFrames(*target, source.get(), 1, 3, nullptr, kScriptsKeep, false, false);
  const Bytes saved = SaveBytes(*target);
  EXPECT_EQ(OrderProblems(saved), std::vector<std::string>{});
  // The removal at depth 2 is expected with 0xFFFF in place of the undefined character 9, while
  // the removal of shape 1 keeps its ID.
  EXPECT_EQ(CountOf(saved, Record(TagCode::RemoveObject, Body().W(0xFFFF).W(2))), 1);
  EXPECT_EQ(CountOf(saved, Record(TagCode::RemoveObject, Body().W(1).W(1))), 1);
  EXPECT_TRUE(ErrorLog.empty());
  // The source's removal still names its character.
  auto* removal = static_cast<DisplayTag*>(source->MovieObj->FrameAt(3)->TagAt(1));
  EXPECT_EQ(removal->PlacedID, 9);
}

TEST_F(FrameRangeTest, SharedJpegTablesComeOnlyWithABitmapThatNeedsThem) {
  // Frame 1 shows a plain shape; frame 2 places a shape filled with a JPEG
  // that uses the movie's shared tables.
  MovieFileWriter m(2);
  // Protect and EnableDebugger are in the source but must appear in no copy. The JPEG tables come
  // before the bitmap that uses them, and shape 3 is the only user of bitmap 2.
  m.Tag(TagCode::Protect)
      .Tag(TagCode::EnableDebugger, Body().S("pw"))
      .Tag(TagCode::JPEGTables, kTables)
      .Tag(TagCode::DefineShape, Shape(1, 0x11))
      .Tag(TagCode::DefineBits, Body().W(2).Raw(kJpeg))
      .Tag(TagCode::DefineShape, BitmapFilledShape(3, 2))
      .Tag(TagCode::PlaceObject, Place(1, 1))
      .Show()
      .Tag(TagCode::PlaceObject, Place(3, 2))
      .Show()
      .End();
  auto source = LoadBytes(m.Get());
  ASSERT_EQ(ErrorLog, std::vector<std::string>{});
  const Bytes tables = Record(TagCode::JPEGTables, kTables);
  const Bytes bits = Record(TagCode::DefineBits, Body().W(2).Raw(kJpeg));
  struct Case {
    int32_t To;
    int Tables;
  };
  // Range 1..1 places only shape 1 and must carry neither tables nor bitmap; range 1..2 places
  // shape 3 and must carry one of each.
  for (const Case& c : {Case{1, 0}, Case{2, 1}}) {
    SCOPED_TRACE(c.To);
    auto target = MakeObj<Flash>(nullptr);
    BuildMovieFromFrames(*target, source.get(), 1, c.To, nullptr, kScriptsKeep, false, false);
    const Bytes saved = SaveBytes(*target);
    EXPECT_EQ(OrderProblems(saved), std::vector<std::string>{});
    EXPECT_EQ(CountOf(saved, tables), c.Tables);
    EXPECT_EQ(CountOf(saved, bits), c.Tables);
    EXPECT_EQ(CountOf(saved, Record(TagCode::Protect)), 0);
    EXPECT_EQ(CountOf(saved, Record(TagCode::EnableDebugger, Body().S("pw"))), 0);
    size_t tablesAt = 0, bitsAt = 0;
    // Order is compared only where both records exist; in 1..1 neither does.
    if (c.Tables > 0 && Find(saved, tables, tablesAt) && Find(saved, bits, bitsAt)) {
      EXPECT_LT(tablesAt, bitsAt);
    }
    auto built = LoadBytes(saved);
    // Reading the copy back must resolve shape 3's bitmap fill to an earlier character.
    EXPECT_EQ(ModelReferenceProblems(*built), std::vector<std::string>{});
    EXPECT_EQ(ErrorLog, std::vector<std::string>{});
  }
}

// A script may attach any exported character: every named character comes,
// with its names, whichever frames the range places it in.
TEST_F(FrameRangeTest, ExportNamesComeOnceAfterTheirCharacterAndNeverForOneThatIsNotThere) {
  // Shape 2 is named twice and placed in frames 1 and 3; shape 1 is named
  // and placed from frame 2 on; 9 is a name without a character.
  MovieFileWriter m(3);
  // Shape 2 gets two names, shape 1 gets one, and ID 9 gets one with no definition. Shape 2 is
  // placed in frame 1, then removed and placed again in frame 3; shape 1 is placed in frame 2.
  m.Tag(TagCode::DefineShape, Shape(1, 0x11))
      .Tag(TagCode::DefineShape, Shape(2, 0x22))
      .Tag(TagCode::ExportAssets, Body().W(1).W(2).S("two"))
      .Tag(TagCode::ExportAssets, Body().W(1).W(2).S("deux"))
      .Tag(TagCode::ExportAssets, Body().W(1).W(1).S("one"))
      .Tag(TagCode::ExportAssets, Body().W(1).W(9).S("nine"))
      .Tag(TagCode::PlaceObject, Place(2, 1))
      .Show()
      .Tag(TagCode::PlaceObject, Place(1, 2))
      .Show()
      .Tag(TagCode::RemoveObject, Body().W(2).W(1))
      .Tag(TagCode::PlaceObject, Place(2, 3))
      .Show()
      .End();
  auto source = LoadBytes(m.Get());
  ErrorLog.clear();
  struct Case {
    int32_t From, To;
  };
  // In 3..3 and 1..1, one of the named shapes is not placed in the range, yet both shapes and all
  // three of their names are expected once each.
  for (const Case& c : {Case{1, 3}, Case{3, 3}, Case{1, 1}}) {
    SCOPED_TRACE(std::to_string(c.From) + ".." + std::to_string(c.To));
    auto target = MakeObj<Flash>(nullptr);
    BuildMovieFromFrames(*target, source.get(), c.From, c.To, nullptr, kScriptsKeep, false, false);
    const Bytes saved = SaveBytes(*target);
    EXPECT_EQ(OrderProblems(saved), std::vector<std::string>{});
    EXPECT_EQ(CountOf(saved, Record(TagCode::DefineShape, Shape(2, 0x22))), 1);
    EXPECT_EQ(CountOf(saved, Record(TagCode::ExportAssets, Body().W(1).W(2).S("two"))), 1);
    EXPECT_EQ(CountOf(saved, Record(TagCode::ExportAssets, Body().W(1).W(2).S("deux"))), 1);
    EXPECT_EQ(CountOf(saved, Record(TagCode::DefineShape, Shape(1, 0x11))), 1);
    EXPECT_EQ(CountOf(saved, Record(TagCode::ExportAssets, Body().W(1).W(1).S("one"))), 1);
    // A name for an ID the source never defines must not be written.
    EXPECT_EQ(CountOf(saved, Record(TagCode::ExportAssets, Body().W(1).W(9).S("nine"))), 0);
    auto built = LoadBytes(saved);
    // Both names of shape 2 must survive, in the source's order.
    EXPECT_EQ(built->DictObj->GetExportNames(built->DictObj->GetChr(2)), "two, deux");
    EXPECT_EQ(ErrorLog, std::vector<std::string>{});
  }
}

TEST_F(FrameRangeTest, ASpriteOnlyExportedComesWithItsNameIntoEveryRange) {
  // Sprite 2 shows shape 1; nothing places it, a script would attach it.
  const Bytes sprite = Body().W(2).W(1).Raw(Record(TagCode::PlaceObject, Place(1))).Raw(Record(TagCode::ShowFrame))
                           .Raw(Record(TagCode::End));
  const Bytes name = Record(TagCode::ExportAssets, Body().W(1).W(2).S("lib"));
  MovieFileWriter m(2);
  m.Tag(TagCode::DefineShape, Shape(1, 0x11))
      .Tag(TagCode::DefineSprite, sprite)
      .Raw(name)
      .Show()
      .Tag(TagCode::DoAction, kStopEnd)
      .Show()
      .End();
  auto source = LoadBytes(m.Get());
  // From 2, the range holds only the frame with the stop script, yet the sprite and its name must
  // still come.
  for (int32_t from : {1, 2}) {
    SCOPED_TRACE(from);
    auto target = MakeObj<Flash>(nullptr);
    BuildMovieFromFrames(*target, source.get(), from, 2, nullptr, kScriptsKeep, false, true);
    const Bytes saved = SaveBytes(*target);
    EXPECT_EQ(OrderProblems(saved), std::vector<std::string>{});
    EXPECT_EQ(CountOf(saved, Record(TagCode::DefineSprite, sprite)), 1);
    EXPECT_EQ(CountOf(saved, name), 1);
    auto built = LoadBytes(saved);
    EXPECT_EQ(built->DictObj->GetExportNames(built->DictObj->GetChr(2)), "lib");
  }
}

// The depths of a frame's placements and "script" for its scripts, in order.
std::vector<std::string> PlacesAndScriptsOf(const Frame& frame) {
  // Only PlaceObject2 and DoAction records are listed and other tags such as PlaceObject are
  // skipped, so the cases below place with PlaceObject2 only.
  std::vector<std::string> out;
  for (int32_t i = 1; i <= frame.Count; ++i) {
    const Tag* t = frame.TagAt(i);
    if (t->Code == TagCode::DoAction) out.push_back("script");
    if (t->Code == TagCode::PlaceObject2) out.push_back(std::to_string(static_cast<const DisplayTag*>(t)->Depth));
  }
  return out;
}

// A clip placed before a frame script has had its load event when the script
// runs, one placed after it has not: the first frame of the range keeps its
// scripts where they stood among its placements. The clips an earlier frame
// placed exist when the script runs, also those this frame replaces or moves:
// they stand before them all.
TEST_F(FrameRangeTest, FirstFrameKeepsItsScriptsWhereTheyStoodAmongItsPlacements) {
  // Whole records, so they can be fed to Raw in any order: place1 to place3 put shape 1 at depths
  // 1, 2 and 3, while replace1 and move3 change what stands at depths 1 and 3.
  const Bytes place1 = Record(TagCode::PlaceObject2, Body().B(0x02).W(1).W(1));
  const Bytes place2 = Record(TagCode::PlaceObject2, Body().B(0x02).W(2).W(1));
  const Bytes place3 = Record(TagCode::PlaceObject2, Body().B(0x02).W(3).W(1));
  const Bytes replace1 = Record(TagCode::PlaceObject2, Body().B(0x03).W(1).W(1));
  const Bytes move3 = Record(TagCode::PlaceObject2, Body().B(0x01).W(3));
  const Bytes script = Record(TagCode::DoAction, kPlay);
  struct Case {
    const char* Name;
    std::vector<Bytes> Earlier;  // a frame before the range's first, when any
    std::vector<Bytes> Tags;
    std::vector<std::string> Built;
  };
  // In the last case, depths 1 and 3 exist from the earlier frame. So the replacement of 1 and the
  // move of 3 are expected first, then the new placement at 2, then the script: 1, 3, 2, script.
  const std::vector<Case> cases = {
      {"script between", {}, {place1, script, place2}, {"1", "script", "2"}},
      {"script first", {}, {script, place1, place2}, {"script", "1", "2"}},
      {"script last", {}, {place1, place2, script}, {"1", "2", "script"}},
      {"placed before, replaced and moved after the script",
       {place1, place3},
       {place2, script, replace1, move3},
       {"1", "3", "2", "script"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // With an earlier frame, the range starts at source frame 2. An empty frame follows the frame
    // under test, so the movie has first + 1 frames and the range covers both.
    const int32_t first = c.Earlier.empty() ? 1 : 2;
    MovieFileWriter m(first + 1);
    m.Tag(TagCode::DefineShape, Shape(1, 0x11));
    if (!c.Earlier.empty()) {
      for (const Bytes& t : c.Earlier) m.Raw(t);
      m.Show();
    }
    for (const Bytes& t : c.Tags) m.Raw(t);
    m.Show().Show().End();
    auto source = LoadBytes(m.Get());
    auto target = MakeObj<Flash>(nullptr);
    BuildMovieFromFrames(*target, source.get(), first, first + 1, nullptr, kScriptsKeep, false, true);
    // Only the first built frame is compared; its placements and scripts must come in the listed
    // order.
    EXPECT_EQ(PlacesAndScriptsOf(*target->MovieObj->FrameAt(1)), c.Built);
  }
}

// Init clips run in the order they stand in the movie, whichever order the
// frame places their sprites in or their export names bring them in.
TEST_F(FrameRangeTest, InitClipsComeInTheSourcesOrderAfterTheirFrame) {
  // sprite gives an empty one-frame sprite, init gives a DoInitAction body for a sprite ID, and
  // placeAt gives a PlaceObject2 body with the depth written before the ID.
  auto sprite = [](uint16_t id) {
    return Body().W(id).W(1).Raw(Record(TagCode::ShowFrame)).Raw(Record(TagCode::End));
  };
  auto init = [](uint16_t id) { return Body().W(id).B(0x06).B(0x00); };
  auto placeAt = [](uint16_t id, uint16_t depth) { return Body().B(0x02).W(depth).W(id); };
  // Sprites 1 and 2 with their init clips in that order; the frame places 2,
  // then 1.
  MovieFileWriter m(2);
  // Frame 1 places sprite 2 at depth 1 before sprite 1 at depth 2; frame 2 removes both.
  m.Tag(TagCode::DefineSprite, sprite(1))
      .Tag(TagCode::DefineSprite, sprite(2))
      .Tag(TagCode::DoInitAction, init(1))
      .Tag(TagCode::DoInitAction, init(2))
      .Tag(TagCode::PlaceObject2, placeAt(2, 1))
      .Tag(TagCode::PlaceObject2, placeAt(1, 2))
      .Show()
      .Tag(TagCode::RemoveObject2, Body().W(1))
      .Tag(TagCode::RemoveObject2, Body().W(2))
      .Show()
      .End();
  // The same placements a frame later: there they are a later frame of the
  // range, not its first.
  MovieFileWriter later(3);
  later.Tag(TagCode::DefineSprite, sprite(1))
      .Tag(TagCode::DefineSprite, sprite(2))
      .Tag(TagCode::DoInitAction, init(1))
      .Tag(TagCode::DoInitAction, init(2))
      .Show()
      .Tag(TagCode::PlaceObject2, placeAt(2, 1))
      .Tag(TagCode::PlaceObject2, placeAt(1, 2))
      .Show()
      .Show()
      .End();
  // Export names that bring sprite 2 before sprite 1.
  MovieFileWriter named(1);
  named.Tag(TagCode::DefineSprite, sprite(1))
      .Tag(TagCode::DefineSprite, sprite(2))
      .Tag(TagCode::ExportAssets, Body().W(2).W(2).S("two").W(1).S("one"))
      .Tag(TagCode::DoInitAction, init(1))
      .Tag(TagCode::DoInitAction, init(2))
      .Show()
      .End();
  // Each of the three movies is built over its whole length, and in each init(1) must precede
  // init(2), the order the source lists them in.
  for (const Bytes& movie : {m.Get(), later.Get(), named.Get()}) {
    auto source = LoadBytes(movie);
    auto target = MakeObj<Flash>(nullptr);
    // The last frame is the source's own Count, so the range is the whole movie.
    BuildMovieFromFrames(*target, source.get(), 1, source->MovieObj->Count, nullptr, kScriptsKeep, false, true);
    const Bytes saved = SaveBytes(*target);
    EXPECT_EQ(OrderProblems(saved), std::vector<std::string>{});
    size_t first = 0, second = 0;
    ASSERT_TRUE(Find(saved, Record(TagCode::DoInitAction, init(1)), first));
    ASSERT_TRUE(Find(saved, Record(TagCode::DoInitAction, init(2)), second));
    EXPECT_LT(first, second);
  }
}

// An init clip that stood in a later frame than its sprite stays in its frame
// of the range (counted from the range's first); one before the range comes
// with the sprite in the first.
TEST_F(FrameRangeTest, InitClipsKeepTheirFrameOfTheRange) {
  // Whole records, so the saved bytes can be searched for each one directly.
  const Bytes sprite = Record(TagCode::DefineSprite, Body().W(1).W(1).Raw(Record(TagCode::ShowFrame)).Raw(Record(TagCode::End)));
  const Bytes init = Record(TagCode::DoInitAction, Body().W(1).B(0x06).B(0x00));
  const Bytes place = Record(TagCode::PlaceObject2, Body().B(0x02).W(1).W(1));
  const Bytes show = Record(TagCode::ShowFrame);
  MovieFileWriter m(4);
  // Frame 1 defines sprite 1 and places it, frame 2 is empty, frame 3 holds the init clip and
  // frame 4 is empty.
  m.Raw(sprite).Raw(place).Show().Show().Raw(init).Show().Show().End();
  auto source = LoadBytes(m.Get());
  struct Case {
    int32_t From, To;
    int InitFrame;  // of the built movie
  };
  // InitFrame is source frame 3 counted from the range's first frame: 1..4 gives 3, 2..3 gives 2
  // and 3..4 gives 1. Range 4..4 starts after it, so the init clip comes with the sprite in frame
  // 1.
  for (const Case c : {Case{1, 4, 3}, Case{2, 3, 2}, Case{3, 4, 1}, Case{4, 4, 1}}) {
    auto target = MakeObj<Flash>(nullptr);
    BuildMovieFromFrames(*target, source.get(), c.From, c.To, nullptr, kScriptsKeep, false, true);
    const Bytes saved = SaveBytes(*target);
    EXPECT_EQ(OrderProblems(saved), std::vector<std::string>{}) << c.From << "-" << c.To;
    size_t at = 0, defined = 0;
    ASSERT_TRUE(Find(saved, init, at)) << c.From << "-" << c.To;
    ASSERT_TRUE(Find(saved, sprite, defined));
    EXPECT_LT(defined, at);
    // The ShowFrames after the sprite's own.
    int frame = 1;
    // Counting starts after the sprite record so the sprite's own ShowFrame is not counted; each
    // ShowFrame between the sprite and the init clip puts the init one frame later.
    for (size_t i = defined + sprite.size(); i + show.size() <= at; ++i)
      if (std::equal(show.begin(), show.end(), saved.begin() + static_cast<std::ptrdiff_t>(i))) ++frame;
    EXPECT_EQ(frame, c.InitFrame) << c.From << "-" << c.To;
  }
}

// SaveFramesAsSwf writes straight to a file; a first byte of 'F' is the uncompressed SWF
// signature.
TEST_F(FrameRangeTest, SaveWritesAnUncompressedFileAndAsksBeforeReplacing) {
  auto source = LoadBytes(FiveFrames());
  TempDir dir;
  const std::string out = dir.File("range.swf");
  SaveFramesAsSwf(source.get(), 1, 5, nullptr, out, kScriptsKeep, false, true, false);
  const Bytes first = ReadFileBytes(out);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[0], 'F');
  EXPECT_TRUE(OrderProblems(first).empty());
  // With No as the answer, saving over the existing file must throw and leave the first file's
  // bytes untouched.
  hooks.DefaultAnswer = Answer::No;
  EXPECT_THROW(SaveFramesAsSwf(source.get(), 1, 1, nullptr, out, kScriptsKeep, false, false, false), MyException);
  EXPECT_EQ(ReadFileBytes(out), first);
  ErrorLog.clear();
}

}  // namespace
}  // namespace quintra::test
