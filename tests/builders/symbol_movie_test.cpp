/*
 * Checks BuildTagMovie and SaveTagAsSwf, which turn one character of a loaded source into a movie
 * of its own. In kSymbolShown the character is placed. In kSymbolSpecial a shape's outline grows
 * frame by frame, a button's states become labelled frames and a sprite's timeline becomes the
 * movie's. Built drives most tests: it builds, saves, checks definition order and references and
 * reads the copy back, so each test only states what the copy shows, and ShownAfter plays a copy
 * to a frame and lists the character IDs per depth. Other tests check that the source is left as
 * found, in its sprite display lists, video frame marks, Exported marks and process-wide switches,
 * after nested, repeated and failed builds.
 */
#include "builders/symbol_movie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "builders/bitmap_bytes.h"
#include "builders/build_scope.h"
#include "builders/defined_before_use.h"
#include "builders/model_references.h"
#include "builders/frame_layer.h"
#include "builders/frame_range.h"
#include "support/bit_writer.h"
#include "support/test_support.h"
#include "swf/chars/button.h"
#include "swf/chars/shape.h"
#include "swf/chars/sound.h"
#include "swf/movie/sprite.h"
#include "swf/chars/video.h"
#include "swf/chars/styles.h"
#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/core/tag_table.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

class SymbolMovieTest : public ModelTest {
 protected:
  // Builds `id` of `source` in `mode`, saves the result, checks that every
  // character it uses is defined before, and reads it back: no log entry on
  // the way, and every reference of the copy resolved to an earlier character. `saved` gets the written bytes.
  ObjPtr<Flash> Built(Flash& source, uint16_t id, uint8_t mode, Bytes* saved = nullptr) {
    Tag* chr = source.DictObj->GetChr(id);
    EXPECT_NE(chr, nullptr) << id;
    auto target = MakeObj<Flash>(nullptr);
    // Scripts are always kept here, so only `mode` varies between calls.
    BuildTagMovie(chr, *target, kScriptsKeep, mode);
    const Bytes bytes = SaveBytes(*target);
    // Order is checked on the saved bytes before they are read back, so a definition written after
    // its first use fails here even if the reader could cope with it.
    EXPECT_EQ(OrderProblems(bytes), std::vector<std::string>{});
    auto loaded = LoadBytes(bytes);
    // The log is checked after the read-back, so an entry made while loading the copy fails the
    // test.
    EXPECT_EQ(ErrorLog, std::vector<std::string>{});
    EXPECT_EQ(ModelReferenceProblems(*loaded), std::vector<std::string>{});
    // `saved` is optional; when given, it receives the same bytes that were checked and loaded.
    if (saved) *saved = bytes;
    return loaded;
  }

  // The characters at each depth after frame `f`, by ID, in depth order.
  static std::vector<uint16_t> ShownAfter(Flash& movie, int32_t f) {
    // Plays the copy to frame `f` and reads the resulting layers in list order.
    movie.MovieObj->GotoFrame(f, movie.DictObj);
    std::vector<uint16_t> ids;
    LayerList& layers = *movie.MovieObj->Layers;
    // A layer without a character is listed as 0.
    for (int32_t i = 1; i <= layers.Count; ++i) ids.push_back(layers.LayerAt(i)->Chr ? layers.LayerAt(i)->Chr->ChrID : 0);
    // The display list is reset before returning, so the next GotoFrame or check does not start
    // from a played state.
    movie.MovieObj->ResetDisplayList();
    return ids;
  }
};

// A grey source background: the built outline and font movies are expected on white, which shows
// the build does not copy the source's colour.
const Bytes kGreyBackground = Body().B(0x80).B(0x80).B(0x80);

// A DefineShape with `n` straight edges of one twip each.
Bytes ShapeOfEdges(uint16_t id, int32_t n) {
  BitWriter records;
  records.B(0).B(0).U(0, 4).U(0, 4);  // no fills, no lines, no index bits
  // Each edge takes 11 bits: 2 for the type, 4 for the size, 1 for the general-line flag and two
  // 2-bit deltas of 1.
  for (int32_t i = 0; i < n; ++i) {
    records.U(3, 2);  // edge, straight
    records.U(0, 4);  // two bits a delta
    records.U(1, 1);  // both deltas
    records.U(1, 2).U(1, 2);
  }
  // Six zero bits: the end-of-shape record.
  records.U(0, 6);
  // The head from ShapeHead and the bit-packed records are joined into one DefineShape body.
  return Cat({BytesOf(*ShapeHead(id, 400)), records.Get()});
}

TEST_F(SymbolMovieTest, ShapeOutlineGrowsAStepOfRecordsPerFrameOnAWhiteStageAt15Fps) {
  struct Case {
    int32_t Records;
    int32_t Frames;
    std::vector<uint16_t> FirstIDs;  // outline identifiers of the first frames
  };
  // With 10 records, each record gets a frame: IDs 1, 2, 3. With 120, the IDs 1, 3, 5 and 61
  // frames fit a step of two: 60 frames end at 119 and one more shows all 120. With 149 it goes 1
  // to 149 by twos, 75 frames. With 150 the step is three: 1 to 148 is 50 frames, plus the full
  // 150 makes 51. Zero records give two frames, the first empty.
  for (const Case& c : {Case{10, 10, {1, 2, 3}}, Case{120, 61, {1, 3, 5}}, Case{149, 75, {1, 3, 5}},
                        Case{150, 51, {1, 4, 7}}, Case{0, 2, {}}}) {
    SCOPED_TRACE(c.Records);
    MovieFileWriter m(1);
    m.Tag(TagCode::SetBackgroundColor, kGreyBackground).Tag(TagCode::DefineShape, ShapeOfEdges(7, c.Records)).Show().End();
    auto source = LoadBytes(m.Get());
    auto built = Built(*source, 7, kSymbolSpecial);
    Movie& movie = *built->MovieObj;
    ASSERT_EQ(movie.Count, c.Frames);
    // 0x0F00 is 15 frames a second in the header's 8.8 fixed-point rate.
    EXPECT_EQ(built->DictObj->Header->FrameRate, 0x0F00);
    EXPECT_EQ(built->DictObj->GetBkgColorText(), "FFFFFF");
    for (size_t i = 0; i < c.FirstIDs.size(); ++i)
      EXPECT_EQ(ShownAfter(*built, static_cast<int32_t>(i) + 1), std::vector<uint16_t>{c.FirstIDs[i]});
    // The last frame shows the whole outline, named by its record count.
    const std::vector<uint16_t> last = ShownAfter(*built, c.Frames);
    // The last frame's character ID equals the record count, and that shape holds exactly that
    // many records.
    ASSERT_EQ(last, std::vector<uint16_t>{static_cast<uint16_t>(c.Records)});
    auto* outline = dynamic_cast<DefineShapeTag*>(built->DictObj->GetChr(last[0]));
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->Shape->Count, c.Records);
    // With no records, the first frame must hold no tags at all.
    if (c.Records == 0) {
      EXPECT_EQ(movie.FrameAt(1)->Count, 0);
    }
  }
}

// A DefineButton (version 1 records) or DefineButton2 body whose records are
// given as (state flags, character, depth).
struct Rec {
  // State bits as the SWF button record orders them: 1 Up, 2 Over, 4 Down, 8 Hit. The tests
  // combine them, so 9 means Up and Hit and 15 means all four.
  uint8_t States;
  uint16_t Chr;
  uint16_t Depth;
};

Bytes ButtonBody(TagCode code, uint16_t id, std::initializer_list<Rec> recs) {
  Body b;
  b.W(id);
  const bool two = code == TagCode::DefineButton2;
  if (two) b.B(0).W(0);  // not a menu, no condition actions
  for (const Rec& r : recs) {
    b.B(r.States).W(r.Chr).W(r.Depth).B(0);  // identity matrix
    if (two) b.B(0);                       // colour transform without terms
  }
  // A zero byte after the records ends the record list.
  b.B(0);
  if (!two) b.B(0);  // the button's script: a lone End
  return b;
}

TEST_F(SymbolMovieTest, ButtonStatesEachShowOnlyTheirRecordsInALabelledFrame) {
  for (TagCode code : {TagCode::DefineButton, TagCode::DefineButton2}) {
    SCOPED_TRACE(static_cast<int>(code));
    MovieFileWriter m(1);
    for (uint16_t id = 1; id <= 5; ++id) m.Tag(TagCode::DefineShape, Shape(id, static_cast<uint8_t>(0x10 * id)));
    // One record per state, all at depth 1 (the next state's record listed
    // first), and shape 5 shown in Up and Hit at depth 2.
    m.Tag(code, ButtonBody(code, 9, {{2, 2, 1}, {1, 1, 1}, {8, 4, 1}, {4, 3, 1}, {9, 5, 2}}));
    m.Tag(TagCode::PlaceObject, Place(9)).Show().End();
    auto source = LoadBytes(m.Get());
    auto built = Built(*source, 9, kSymbolSpecial);
    // Four frames, one per state, in the order Up, Over, Down, Hit.
    ASSERT_EQ(built->MovieObj->Count, 4);
    const char* labels[] = {"Up ", "Over ", "Down ", "Hit "};
    // Shape 5's flags of 9 put it in Up and Hit beside shapes 1 and 4; each of the other shapes
    // appears in a single state.
    const std::vector<std::vector<uint16_t>> shown = {{1, 5}, {2}, {3}, {4, 5}};
    for (int32_t f = 1; f <= 4; ++f) {
      SCOPED_TRACE(f);
      EXPECT_EQ(built->MovieObj->FrameAt(f)->GetLabelText(), labels[f - 1]);
      std::vector<uint16_t> ids = ShownAfter(*built, f);
      // Sorting makes the comparison independent of depth order.
      std::sort(ids.begin(), ids.end());
      EXPECT_EQ(ids, shown[static_cast<size_t>(f - 1)]);
    }
    // The plain form places the button itself.
    auto plain = Built(*source, 9, kSymbolShown);
    // In the shown form, the single frame lists just button 9.
    EXPECT_EQ(ShownAfter(*plain, 1), std::vector<uint16_t>{9});
  }
}

TEST_F(SymbolMovieTest, ButtonRecordOfACharacterNobodyDefinedIsLeftOut) {
  MovieFileWriter m(1);
  // Character 77 is never defined; both records are in all four states.
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineButton2, ButtonBody(TagCode::DefineButton2, 9, {{15, 1, 1}, {15, 77, 2}}));
  m.Show().End();
  auto source = LoadBytes(m.Get());
  ErrorLog.clear();
  auto built = Built(*source, 9, kSymbolSpecial);
  // Each state frame must show shape 1 alone, with the record for 77 dropped.
  for (int32_t f = 1; f <= 4; ++f) EXPECT_EQ(ShownAfter(*built, f), std::vector<uint16_t>{1});
}

TEST_F(SymbolMovieTest, ButtonBringsItsSoundsDefinedBeforeItsSoundTagEvenWhenTheSourceDefinesThemLater) {
  // The sound of the button's second transition is defined after the button.
  const Bytes sound = Body().W(4).B(0x32).W(4).W(0).Raw({1, 2, 3, 4});
  // DefineButtonSound for button 9: its first slot names no sound and its second names sound 4.
  const Bytes sounds = Body().W(9).W(0).W(4).B(0).W(0).W(0);
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1))
      .Tag(TagCode::DefineButton2, ButtonBody(TagCode::DefineButton2, 9, {{15, 1, 1}}))
      .Tag(TagCode::DefineSound, sound)
      .Tag(TagCode::DefineButtonSound, sounds)
      .Tag(TagCode::PlaceObject, Place(9))
      .Show()
      .End();
  auto source = LoadBytes(m.Get());
  ASSERT_EQ(ErrorLog, std::vector<std::string>{});
  Bytes saved;
  // Built's order check requires sound 4 before the button-sound record in the copy, even though
  // the source defines it after the button.
  auto built = Built(*source, 9, kSymbolShown, &saved);
  EXPECT_EQ(CountOf(saved, Record(TagCode::DefineSound, sound)), 1);
  EXPECT_EQ(CountOf(saved, Record(TagCode::DefineButtonSound, sounds)), 1);
  auto* copy = dynamic_cast<DefineButtonSoundTag*>(built->DictObj->FindSpeTag(TagCode::DefineButtonSound));
  ASSERT_NE(copy, nullptr);
  // Slots[1], the second slot, must resolve to the copy's sound 4.
  EXPECT_EQ(copy->Slots[1].Sound, built->DictObj->GetChr(4));
  EXPECT_EQ(ShownAfter(*built, 1), std::vector<uint16_t>{9});
}

const Bytes kInitScript = Body().B(0x07).B(0x00);  // Stop, End

// Sprite `id` showing shape `shape` in one frame.
Bytes SpriteOf(uint16_t id, uint16_t shape, uint16_t frames = 1) {
  // `frames` ShowFrames follow the one placement, so a sprite of n frames shows the shape
  // throughout.
  Body b;
  b.W(id).W(frames).Raw(Record(TagCode::PlaceObject, Place(shape, 1)));
  for (uint16_t f = 0; f < frames; ++f) b.Raw(Record(TagCode::ShowFrame));
  b.Raw(Record(TagCode::End));
  return b;
}

TEST_F(SymbolMovieTest, SpriteComesWithItsInitClipAndItsTimelineWithTheInnerSpritesInitClip) {
  MovieFileWriter m(1);
  // Sprite 2 shows shape 1; sprite 3 runs three frames and places sprite 2; each sprite is
  // followed by its init clip.
  m.Tag(TagCode::DefineShape, Shape(1))
      .Tag(TagCode::DefineSprite, SpriteOf(2, 1))
      .Tag(TagCode::DoInitAction, Body().W(2).Raw(kInitScript))
      .Tag(TagCode::DefineSprite, SpriteOf(3, 2, 3))
      .Tag(TagCode::DoInitAction, Body().W(3).Raw(kInitScript))
      .Tag(TagCode::PlaceObject, Place(3))
      .Show()
      .End();
  auto source = LoadBytes(m.Get());
  const Bytes init2 = Record(TagCode::DoInitAction, Body().W(2).Raw(kInitScript));
  const Bytes init3 = Record(TagCode::DoInitAction, Body().W(3).Raw(kInitScript));

  Bytes saved;
  // The shown form gives one frame that places sprite 3. Both init clips must come, sprite 2's
  // because sprite 3 uses sprite 2.
  auto shown = Built(*source, 3, kSymbolShown, &saved);
  EXPECT_EQ(shown->MovieObj->Count, 1);
  EXPECT_EQ(CountOf(saved, init2), 1);
  EXPECT_EQ(CountOf(saved, init3), 1);
  EXPECT_EQ(ShownAfter(*shown, 1), std::vector<uint16_t>{3});

  // Taken apart, sprite 3 is not in the movie, so neither is its InitClip.
  auto timeline = Built(*source, 3, kSymbolSpecial, &saved);
  // Taken apart, the copy's timeline is sprite 3's three frames, and it shows sprite 2 at frame 3.
  EXPECT_EQ(timeline->MovieObj->Count, 3);
  EXPECT_EQ(CountOf(saved, init2), 1);
  EXPECT_EQ(CountOf(saved, init3), 0);
  EXPECT_EQ(timeline->DictObj->GetChr(3), nullptr);
  EXPECT_EQ(ShownAfter(*timeline, 3), std::vector<uint16_t>{2});
  // The build must not leave sprite 3 marked exported in the source.
  EXPECT_EQ(source->DictObj->GetChr(3)->Exported, false);
}

// A sprite taken apart writes each of its frames as a frame is written: the
// InitClips of the sprites a frame places come after it, in the order they
// run in the source, and in the new movie whoever collects InitClips around
// the build.
TEST_F(SymbolMovieTest, SpriteTimelineBringsTheInitClipsOfWhatEachFramePlacesInTheirOrder) {
  // Sprites 2 and 3 with their InitClips in that order; sprite 4 places 3,
  // then 2.
  const Bytes timeline = Body().W(4).W(1)
                             .Raw(Record(TagCode::PlaceObject, Place(3, 1)))
                             .Raw(Record(TagCode::PlaceObject, Place(2, 2)))
                             .Raw(Record(TagCode::ShowFrame))
                             .Raw(Record(TagCode::End));
  // Sprites 2 and 3 are listed with their init clips in that order, and sprite 4 places 3 before
  // 2.
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1))
      .Tag(TagCode::DefineSprite, SpriteOf(2, 1))
      .Tag(TagCode::DefineSprite, SpriteOf(3, 1))
      .Tag(TagCode::DoInitAction, Body().W(2).Raw(kInitScript))
      .Tag(TagCode::DoInitAction, Body().W(3).Raw(kInitScript))
      .Tag(TagCode::DefineSprite, timeline)
      .Show()
      .End();
  auto source = LoadBytes(m.Get());
  const Bytes init2 = Record(TagCode::DoInitAction, Body().W(2).Raw(kInitScript));
  const Bytes init3 = Record(TagCode::DoInitAction, Body().W(3).Raw(kInitScript));
  for (bool collectedAround : {false, true}) {
    SCOPED_TRACE(collectedAround);
    auto around = MakeObj<PtrList>(nullptr);
    // `collecting` gives InitClipCollector either `around` or its present value for this
    // iteration, so the build runs with and without an outer collector.
    SwitchScope collecting(InitClipCollector, collectedAround ? around.get() : InitClipCollector);
    Bytes saved;
    auto built = Built(*source, 4, kSymbolSpecial, &saved);
    size_t at2 = 0, at3 = 0;
    ASSERT_TRUE(Find(saved, init2, at2));
    ASSERT_TRUE(Find(saved, init3, at3));
    // The init clips follow source order, 2 then 3, not the order sprite 4 places them in.
    EXPECT_LT(at2, at3);
    // `around` stays empty either way: the init clips go into the built movie, not into an outer
    // collector.
    EXPECT_EQ(around->Count, 0);
  }
}

TEST_F(SymbolMovieTest, SpritesWhoseBoundsTheBuildTookShowWhatTheyShowedBefore) {
  // Sprite 3 plays sprite 2 (two frames); button 4 shows sprite 3. Their
  // bounds replay the sprites' timelines, which must not stay where the
  // replay ended.
  MovieFileWriter m(1);
  // Sprite 2 has two frames, sprite 3 places sprite 2, and button 4 shows sprite 3 in every state.
  m.Tag(TagCode::DefineShape, Shape(1))
      .Tag(TagCode::DefineSprite, SpriteOf(2, 1, 2))
      .Tag(TagCode::DefineSprite, SpriteOf(3, 2))
      .Tag(TagCode::DefineButton2, ButtonBody(TagCode::DefineButton2, 4, {{15, 3, 1}}))
      .Tag(TagCode::PlaceObject, Place(4))
      .Show()
      .End();
  struct Case {
    uint16_t Symbol;
    uint8_t Mode;
    int32_t Sprite2Shows;  // the frame sprite 2 shows before the build, 0 none
  };
  // Each case gives the symbol, the form and the frame sprite 2 is put at before the build; only
  // the last case plays sprite 2 first.
  for (const Case& c : {Case{2, kSymbolShown, 0}, Case{3, kSymbolShown, 0}, Case{3, kSymbolSpecial, 0},
                        Case{4, kSymbolShown, 0}, Case{4, kSymbolSpecial, 0}, Case{4, kSymbolShown, 1}}) {
    SCOPED_TRACE(std::to_string(c.Symbol) + (c.Mode == kSymbolSpecial ? " taken apart" : " shown") +
                 ", sprite 2 at frame " + std::to_string(c.Sprite2Shows));
    // The source is loaded fresh for each case, so one build's leftovers cannot affect the next.
    auto source = LoadBytes(m.Get());
    auto frames = [&](uint16_t sprite) {
      return static_cast<DefineSpriteTag*>(source->DictObj->GetChr(sprite))->Frames;
    };
    if (c.Sprite2Shows > 0) frames(2)->GotoFrame(c.Sprite2Shows, source->DictObj);
    Built(*source, c.Symbol, c.Mode);
    // Sprite 2 must stand at the frame it showed before, with one layer if it was played and none
    // if not; sprite 3, never played, must stay unplayed.
    EXPECT_EQ(frames(2)->ShownFrame, c.Sprite2Shows);
    EXPECT_EQ(frames(2)->Layers->Count, c.Sprite2Shows > 0 ? 1 : 0);
    EXPECT_EQ(frames(3)->ShownFrame, 0);
    EXPECT_EQ(frames(3)->Layers->Count, 0);
  }
}

TEST_F(SymbolMovieTest, ABuildWithinAnotherPutsBackWhatItMovedAndTheOuterTheRest) {
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1))
      .Tag(TagCode::DefineSprite, SpriteOf(2, 1, 2))
      .Tag(TagCode::DefineSprite, SpriteOf(3, 2))
      .Tag(TagCode::PlaceObject, Place(3))
      .Show()
      .End();
  auto source = LoadBytes(m.Get());
  auto frames = [&](uint16_t sprite) { return static_cast<DefineSpriteTag*>(source->DictObj->GetChr(sprite))->Frames; };
  // Sprite 3 is played to frame 1 before the outer scope opens; the outer scope is expected to
  // restore this.
  frames(3)->GotoFrame(1, source->DictObj);
  {
    // Inside the outer scope, sprite 3 is reset, an inner build runs and sprite 2 is moved to
    // frame 2.
    BuildScope outer(source->DictObj, kScriptsKeep);
    frames(3)->ResetDisplayList();
    // Sprite 3's bounds replay sprite 2; the inner build puts it back, and
    // that is no change the outer one has to undo.
    Built(*source, 3, kSymbolShown);
    // After the inner build, both sprites are at 0: the inner build undid its replay of sprite 2
    // and left sprite 3 as the outer code had reset it.
    EXPECT_EQ(frames(2)->ShownFrame, 0);
    EXPECT_EQ(frames(3)->ShownFrame, 0);
    frames(2)->GotoFrame(2, source->DictObj);
  }
  // Closing the outer scope undoes its own changes: sprite 2 is unplayed again and sprite 3 is
  // back at frame 1 with its one layer.
  EXPECT_EQ(frames(2)->ShownFrame, 0);
  EXPECT_EQ(frames(2)->Layers->Count, 0);
  EXPECT_EQ(frames(3)->ShownFrame, 1);
  EXPECT_EQ(frames(3)->Layers->Count, 1);
}

TEST_F(SymbolMovieTest, CharactersWithNothingInThemBuildIntoMoviesThatLoadCleanly) {
  MovieFileWriter m(1);
  // A sprite of zero frames, a DefineButton2 with no records and a DefineButton with no records.
  m.Tag(TagCode::DefineSprite, Body().W(1).W(0).Raw(Record(TagCode::End)))
      .Tag(TagCode::DefineButton2, ButtonBody(TagCode::DefineButton2, 2, {}))
      .Tag(TagCode::DefineButton, ButtonBody(TagCode::DefineButton, 3, {}))
      .Show()
      .End();
  auto source = LoadBytes(m.Get());
  ASSERT_EQ(ErrorLog, std::vector<std::string>{});
  struct Case {
    uint16_t Symbol;
    uint8_t Mode;
    int32_t Frames;
  };
  // The shown form gives one frame; the empty sprite taken apart gives none; each empty button
  // taken apart still gives its four state frames.
  for (const Case& c : {Case{1, kSymbolShown, 1}, Case{1, kSymbolSpecial, 0}, Case{2, kSymbolShown, 1},
                        Case{2, kSymbolSpecial, 4}, Case{3, kSymbolSpecial, 4}}) {
    SCOPED_TRACE(std::to_string(c.Symbol) + (c.Mode == kSymbolSpecial ? " taken apart" : " shown"));
    auto built = Built(*source, c.Symbol, c.Mode);
    EXPECT_EQ(built->MovieObj->Count, c.Frames);
  }
}

TEST_F(SymbolMovieTest, SpriteTimelineLeavesOutWhatItPlacesThatNobodyDefined) {
  // Sprite 2 places shape 1 and the undefined character 9, then removes 9.
  const Bytes sprite = Body()
                           .W(2)
                           .W(2)
                           .Raw(Record(TagCode::PlaceObject, Place(1, 1)))
                           .Raw(Record(TagCode::PlaceObject, Place(9, 2)))
                           .Raw(Record(TagCode::ShowFrame))
                           .Raw(Record(TagCode::RemoveObject, Body().W(9).W(2)))
                           .Raw(Record(TagCode::ShowFrame))
                           .Raw(Record(TagCode::End));
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineSprite, sprite).Show().End();
  auto source = LoadBytes(m.Get());
  ErrorLog.clear();
  Bytes saved;
  // Sprite 2's frame 1 places shape 1 at depth 1 and the undefined 9 at depth 2; its frame 2
  // removes 9.
  auto built = Built(*source, 2, kSymbolSpecial, &saved);
  ASSERT_EQ(built->MovieObj->Count, 2);
  EXPECT_EQ(ShownAfter(*built, 1), std::vector<uint16_t>{1});
  EXPECT_EQ(ShownAfter(*built, 2), std::vector<uint16_t>{1});
  // The removal at depth 2 is expected with 0xFFFF for the undefined character, as in a frame
  // range copy.
  EXPECT_EQ(CountOf(saved, Record(TagCode::RemoveObject, Body().W(0xFFFF).W(2))), 1);
}

// DefineFont with one glyph (an empty outline).
Bytes FontOfOneGlyph(uint16_t id) { return Body().W(id).W(2).B(0x10).B(0x00); }

// DefineText of one glyph of font `font`.
Bytes TextOf(uint16_t id, uint16_t font) {
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteWord(id);
  // The bounds go through SwfRect::ExportTo because a rectangle is a bit field whose width depends
  // on its values; `rest` then names `font` at height 240.
  auto bounds = MakeObj<SwfRect>(nullptr);
  bounds->Xmin = bounds->Ymin = 0;
  bounds->Xmax = 200;
  bounds->Ymax = 240;
  bounds->ExportTo(*s);
  const Bytes rest = Body().B(0).B(1).B(1).B(0x88).W(font).W(240).B(1).B(0x00).B(0);
  s->WriteBytes(rest.data(), static_cast<int32_t>(rest.size()));
  return BytesOf(*s);
}

TEST_F(SymbolMovieTest, TextBringsItsSharedFontOnceWithItsInformationAndExportName) {
  MovieFileWriter m(1);
  // Font 1 has font information and an export name; texts 2 and 3 both use it, and both are
  // placed.
  m.Tag(TagCode::DefineFont, FontOfOneGlyph(1))
      .Tag(TagCode::DefineFontInfo, Body().W(1).B(4).Raw({'S', 'a', 'n', 's'}).B(0).B(65))
      .Tag(TagCode::ExportAssets, Body().W(1).W(1).S("sans"))
      .Tag(TagCode::DefineText, TextOf(2, 1))
      .Tag(TagCode::DefineText, TextOf(3, 1))
      .Tag(TagCode::PlaceObject, Place(2, 1))
      .Tag(TagCode::PlaceObject, Place(3, 2))
      .Show()
      .End();
  auto source = LoadBytes(m.Get());
  ASSERT_EQ(ErrorLog, std::vector<std::string>{});
  Bytes saved;
  // Only text 3 is built, so text 2 must stay out while the font it shares comes once.
  auto built = Built(*source, 3, kSymbolShown, &saved);
  EXPECT_EQ(CountOf(saved, Record(TagCode::DefineFont, FontOfOneGlyph(1))), 1);
  EXPECT_NE(built->DictObj->GetChr(3), nullptr);
  EXPECT_EQ(built->DictObj->GetChr(2), nullptr);
  // The font information must be tied to the copy of font 1.
  EXPECT_EQ(built->DictObj->FindSpeTag(TagCode::DefineFontInfo)->RelatedChr, built->DictObj->GetChr(1));
  EXPECT_EQ(built->DictObj->GetExportNames(built->DictObj->GetChr(1)), "sans");
  EXPECT_EQ(ShownAfter(*built, 1), std::vector<uint16_t>{3});
}

TEST_F(SymbolMovieTest, JpegWithSharedTablesComesWithTheTablesOnceBeforeIt) {
  MovieFileWriter m(1);
  m.Tag(TagCode::JPEGTables, kTables)
      .Tag(TagCode::DefineBits, Body().W(1).Raw(kJpeg))
      .Tag(TagCode::DefineShape, BitmapFilledShape(5, 1))
      .Tag(TagCode::PlaceObject, Place(5))
      .Show()
      .End();
  auto source = LoadBytes(m.Get());
  ASSERT_EQ(ErrorLog, std::vector<std::string>{});
  // Whether the bitmap itself or shape 5, which fills with it, is built, the tables must come once
  // and before the bitmap.
  for (uint16_t id : {1, 5}) {
    SCOPED_TRACE(id);
    Bytes saved;
    auto built = Built(*source, id, kSymbolShown, &saved);
    size_t tables = 0, bits = 0;
    ASSERT_TRUE(Find(saved, Record(TagCode::JPEGTables, kTables), tables));
    ASSERT_TRUE(Find(saved, Record(TagCode::DefineBits, Body().W(1).Raw(kJpeg)), bits));
    EXPECT_LT(tables, bits);
    EXPECT_EQ(CountOf(saved, Record(TagCode::JPEGTables, kTables)), 1);
    EXPECT_EQ(CountOf(saved, Record(TagCode::DefineBits, Body().W(1).Raw(kJpeg))), 1);
  }
}

// A lossless bitmap of 3 by 2 pixels (its image data is never decoded here).
Bytes Lossless(uint16_t id) { return Body().W(id).B(5).W(3).W(2).B(0x78).B(0x9C); }

TEST_F(SymbolMovieTest, BitmapIsShownAsTheClippedFillOfARectangleWithTheIdentifierBesideIt) {
  struct Case {
    uint16_t Bitmap;
    uint16_t Wrapper;
  };
  // The expected wrapper shape ID is listed per case; in every case it differs from the bitmap's
  // ID, including IDs at the bottom and near the top of the range.
  for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{40, 41}, Case{0xFFF9, 0xFFFA}, Case{0xFFFB, 0xFFFA}}) {
    SCOPED_TRACE(c.Bitmap);
    MovieFileWriter m(1);
    m.Tag(TagCode::DefineBitsLossless, Lossless(c.Bitmap)).Show().End();
    auto source = LoadBytes(m.Get());
    auto built = Built(*source, c.Bitmap, kSymbolShown);
    EXPECT_EQ(ShownAfter(*built, 1), std::vector<uint16_t>{c.Wrapper});
    auto* shape = dynamic_cast<DefineShapeTag*>(built->DictObj->GetChr(c.Wrapper));
    ASSERT_NE(shape, nullptr);
    // The bitmap is 3 by 2 pixels; at 20 twips a pixel, the wrapper and the stage are 60 by 40
    // twips.
    EXPECT_EQ(shape->Bounds->Xmax, 60);
    EXPECT_EQ(shape->Bounds->Ymax, 40);
    EXPECT_EQ(built->DictObj->Header->FrameSize->Xmax, 60);
    ASSERT_EQ(shape->Shape->FillStyles->Count, 1);
    auto* fill = dynamic_cast<FSBitmap*>(shape->Shape->FillStyles->GetItem(1));
    ASSERT_NE(fill, nullptr);
    // 0x41 is the clipped bitmap fill type.
    EXPECT_EQ(fill->FillType, 0x41);
    EXPECT_EQ(fill->Bitmap, built->DictObj->GetChr(c.Bitmap));
    // 20 << 16 is a scale of 20 in 16.16 fixed point: one pixel to 20 twips.
    EXPECT_EQ(fill->Matrix->ScaleX, 20 << 16);
    EXPECT_EQ(shape->Shape->Count, 5);
  }
}

// DefineFont with `n` empty glyphs.
Bytes FontOfGlyphs(uint16_t id, uint16_t n) {
  Body b;
  b.W(id);
  // Offsets count from the start of the table. n offsets take 2n bytes and each glyph takes 2, so
  // for n = 3 the glyphs start at 6, 8 and 10.
  for (uint16_t i = 0; i < n; ++i) b.W(static_cast<uint16_t>(2 * n + 2 * i));
  for (uint16_t i = 0; i < n; ++i) b.B(0x10).B(0x00);
  return b;
}

TEST_F(SymbolMovieTest, FontShowsOneGlyphAFrameAtFiveFpsOnWhiteAndNothingAtTwoWhenEmpty) {
  struct Case {
    uint16_t Glyphs;
    int32_t Frames;
    uint16_t Rate;
  };
  // 26 glyphs give 26 frames at 0x0500, five a second; no glyphs give one frame at 0x0200, two a
  // second.
  for (const Case& c : {Case{26, 26, 0x0500}, Case{0, 1, 0x0200}}) {
    SCOPED_TRACE(c.Glyphs);
    MovieFileWriter m(1);
    m.Tag(TagCode::SetBackgroundColor, kGreyBackground).Tag(TagCode::DefineFont, FontOfGlyphs(4, c.Glyphs)).Show().End();
    auto source = LoadBytes(m.Get());
    Bytes saved;
    auto built = Built(*source, 4, kSymbolShown, &saved);
    EXPECT_EQ(built->MovieObj->Count, c.Frames);
    EXPECT_EQ(built->DictObj->Header->FrameRate, c.Rate);
    EXPECT_EQ(built->DictObj->GetBkgColorText(), "FFFFFF");
    // The copy does not contain the font record in its source form.
    EXPECT_EQ(CountOf(saved, Record(TagCode::DefineFont, FontOfGlyphs(4, c.Glyphs))), 0);
    if (c.Glyphs > 0) {
      // The last frame shows a character whose ID equals the glyph count.
      EXPECT_EQ(ShownAfter(*built, c.Frames), std::vector<uint16_t>{c.Glyphs});
    }
  }
}

// A morph shape without styles whose two forms have no edges.
Bytes Morph(uint16_t id) {
  auto s = ShapeHead(id, 100);
  // The end form's bounds: three times as wide.
  auto bounds = MakeObj<SwfRect>(nullptr);
  bounds->Xmin = bounds->Ymin = 0;
  bounds->Xmax = 300;
  bounds->Ymax = 100;
  bounds->ExportTo(*s);
  const Bytes rest = Body().W(4).W(0).B(0).B(0).B(0).B(0).B(0).B(0);
  s->WriteBytes(rest.data(), static_cast<int32_t>(rest.size()));
  return BytesOf(*s);
}

// The body of frame `n` (from 0) of video stream 3.
Bytes VideoFrameBody(uint16_t n) { return Body().W(3).W(n).Raw({static_cast<uint8_t>(0xA0 + n)}); }

// Adds video stream 3, declared with `declared` frames and placed at depth 1,
// showing its frames 0 and 1 in two movie frames; ends the movie.
MovieFileWriter& WithTwoFrameVideo(MovieFileWriter& m, uint16_t declared) {
  // The stream body gives ID 3, the declared frame count and a size of 8 by 6 pixels.
  return m.Tag(TagCode::DefineVideoStream, Body().W(3).W(declared).W(8).W(6).B(0).B(2))
      .Tag(TagCode::PlaceObject2, Body().B(0x16).W(1).W(3).B(0).W(0))
      .Tag(TagCode::VideoFrame, VideoFrameBody(0))
      .Show()
      .Tag(TagCode::VideoFrame, VideoFrameBody(1))
      .Tag(TagCode::PlaceObject2, Body().B(0x11).W(1).W(1))
      .Show()
      .End();
}

TEST_F(SymbolMovieTest, MorphPlaysSixteenRatiosSoundStartsAndVideoShowsFrameAfterFrame) {
  MovieFileWriter m(2);
  m.Tag(TagCode::DefineMorphShape, Morph(1)).Tag(TagCode::DefineSound, Body().W(2).B(0x32).W(4).W(0).Raw({1, 2, 3, 4}));
  // The source holds morph 1, sound 2 and video stream 3, declared with 3 frames.
  auto source = LoadBytes(WithTwoFrameVideo(m, 3).Get());
  ASSERT_EQ(ErrorLog, std::vector<std::string>{});

  auto morph = Built(*source, 1, kSymbolShown);
  // Sixteen frames for the morph, with a stage as wide as the end form, 300.
  ASSERT_EQ(morph->MovieObj->Count, 16);
  EXPECT_EQ(morph->DictObj->Header->FrameSize->Xmax, 300);
  for (int32_t f : {1, 2, 16}) {
    morph->MovieObj->GotoFrame(f, morph->DictObj);
    ASSERT_EQ(morph->MovieObj->Layers->Count, 1);
    // Ratios step by 0x1111: frame 1 is 0, frame 2 is 0x1111 and frame 16 is 15 × 0x1111 = 0xFFFF,
    // the 65535 expected.
    EXPECT_EQ(morph->MovieObj->Layers->LayerAt(1)->Ratio, f == 16 ? 65535 : (f - 1) * 0x1111);
  }
  morph->MovieObj->ResetDisplayList();

  auto sound = Built(*source, 2, kSymbolShown);
  ASSERT_EQ(sound->MovieObj->Count, 1);
  // The sound's one frame starts with a StartSound whose info has no flags set.
  auto* start = dynamic_cast<StartSoundTag*>(sound->MovieObj->FrameAt(1)->TagAt(1));
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->Sound, sound->DictObj->GetChr(2));
  EXPECT_EQ(start->Info->Flags, 0);
  // A sound has no size, so the stage keeps the source's width.
  EXPECT_EQ(sound->DictObj->Header->FrameSize->Xmax, source->DictObj->Header->FrameSize->Xmax);

  Bytes saved;
  auto video = Built(*source, 3, kSymbolShown, &saved);
  ASSERT_EQ(video->MovieObj->Count, 2);
  // 8 pixels wide at 20 twips a pixel gives 160.
  EXPECT_EQ(video->DictObj->Header->FrameSize->Xmax, 160);
  EXPECT_EQ(CountOf(saved, Record(TagCode::VideoFrame, VideoFrameBody(0))), 1);
  EXPECT_EQ(CountOf(saved, Record(TagCode::VideoFrame, VideoFrameBody(1))), 1);
  video->MovieObj->GotoFrame(2, video->DictObj);
  ASSERT_EQ(video->MovieObj->Layers->Count, 1);
  // At frame 2, the stream's layer must show ratio 1, its second frame.
  EXPECT_EQ(video->MovieObj->Layers->LayerAt(1)->Ratio, 1);
  video->MovieObj->ResetDisplayList();
}

// The special form builds another movie only for a symbol taken apart and
// for a shape (its outline); every other character builds alike in both, so
// saving it in the plain form loses nothing.
TEST_F(SymbolMovieTest, OnlyTakenApartSymbolsAndShapesBuildAnotherMovieInTheSpecialForm) {
  MovieFileWriter m(2);
  m.Tag(TagCode::DefineMorphShape, Morph(1))
      .Tag(TagCode::DefineSound, Body().W(2).B(0x32).W(4).W(0).Raw({1, 2, 3, 4}))
      .Tag(TagCode::DefineFont, FontOfGlyphs(4, 3))
      .Tag(TagCode::DefineBitsLossless, Lossless(5))
      .Tag(TagCode::DefineShape, ShapeOfEdges(6, 3))
      .Tag(TagCode::DefineSprite, SpriteOf(7, 6, 2));
  auto source = LoadBytes(WithTwoFrameVideo(m, 3).Get());
  ASSERT_EQ(ErrorLog, std::vector<std::string>{});
  for (uint16_t id = 1; id <= 7; ++id) {
    const TagCode code = source->DictObj->GetChr(id)->Code;
    SCOPED_TRACE(GetTagName(code));
    Bytes shown, special;
    // Both forms of each character 1 to 7 are built and their saved bytes compared.
    Built(*source, id, kSymbolShown, &shown);
    Built(*source, id, kSymbolSpecial, &special);
    // The bytes must differ exactly for characters whose form is TakenApart and for the
    // DefineShape, whose special form is its outline.
    const bool another = ChrFactsOf(code).Form == SymbolForm::TakenApart || code == TagCode::DefineShape;
    EXPECT_EQ(shown != special, another);
  }
}

TEST_F(SymbolMovieTest, AVideoStreamIsLeftAtItsFrameWithItsFramesMarksAsTheyWere) {
  MovieFileWriter m(2);
  auto source = LoadBytes(WithTwoFrameVideo(m, 2).Get());
  ASSERT_EQ(ErrorLog, std::vector<std::string>{});
  auto* stream = dynamic_cast<DefineVideoStreamTag*>(source->DictObj->GetChr(3));
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(stream->Frames->Count, 2);
  struct Case {
    const char* Name;
    std::function<void(Flash&)> Build;
  };
  // The stream is built three ways: as a symbol, through source frame 2, and through frames 1..2.
  const Case cases[] = {
      {"symbol", [&](Flash& t) { BuildTagMovie(stream, t, kScriptsKeep, kSymbolShown); }},
      {"frame",
       [&](Flash& t) { BuildFrameMovie(t, source->MovieObj->FrameAt(2), source.get(), false, kScriptsKeep, true); }},
      {"frames", [&](Flash& t) { BuildMovieFromFrames(t, source.get(), 1, 2, nullptr, kScriptsKeep, false, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Marks no build would leave: each is its own.
    stream->SetCurrentFrame(1);
    stream->SetFrameMark(1, false);
    stream->SetFrameMark(2, true);
    auto target = MakeObj<Flash>(nullptr);
    c.Build(*target);
    // Each build must write the stream's second frame once, whatever marks stood before.
    EXPECT_EQ(CountOf(SaveBytes(*target), Record(TagCode::VideoFrame, VideoFrameBody(1))), 1);
    // The current frame and both marks must be exactly as set before the build.
    EXPECT_EQ(stream->CurrentFrame, 1);
    EXPECT_FALSE(stream->FrameAt(1)->Exported);
    EXPECT_TRUE(stream->FrameAt(2)->Exported);
  }
}

// A run of builds under a log that clears video frames, as Save All Library
// Symbols makes: every build of the stream, whatever came before it, writes
// both frames, and each build leaves no frame marked for the next.
TEST_F(SymbolMovieTest, BuildsInALogWriteTheVideoFramesEachTime) {
  MovieFileWriter m(2);
  m.Tag(TagCode::DefineShape, Shape(1, 0x40));
  auto source = LoadBytes(WithTwoFrameVideo(m, 2).Get());
  ASSERT_EQ(ErrorLog, std::vector<std::string>{});
  Dict& dict = *source->DictObj;
  auto* stream = dynamic_cast<DefineVideoStreamTag*>(dict.GetChr(3));
  ASSERT_NE(stream, nullptr);
  // The log spans every build in the loop, so a mark one build left would carry over to the next.
  Dict::MarkLog log(dict, true);
  // The stream is built, then shape 1, then the stream twice more.
  for (const uint16_t id : {3, 1, 3, 3}) {
    SCOPED_TRACE(id);
    auto target = MakeObj<Flash>(nullptr);
    BuildTagMovie(dict.GetChr(id), *target, kScriptsKeep, kSymbolShown);
    const Bytes saved = SaveBytes(*target);
    for (const uint16_t frame : {0, 1})
      EXPECT_EQ(CountOf(saved, Record(TagCode::VideoFrame, VideoFrameBody(frame))), id == 3 ? 1 : 0);
    EXPECT_FALSE(stream->FramesMarked());
    EXPECT_FALSE(stream->FrameAt(1)->Exported);
    EXPECT_FALSE(stream->FrameAt(2)->Exported);
  }
}

// Sprites 2 to `n` + 1 each placing the one before; sprite 1 is a shape.
Bytes SpriteChain(int32_t n) {
  // SpriteChain(80) defines shape 1 and sprites 2 to 81, so sprite 81 nests 80 levels deep.
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1));
  for (int32_t i = 2; i <= n + 1; ++i)
    m.Tag(TagCode::DefineSprite, SpriteOf(static_cast<uint16_t>(i), static_cast<uint16_t>(i - 1)));
  m.Show().End();
  return m.Get();
}

TEST_F(SymbolMovieTest, FailedBuildRestoresSwitchesAndMarksAndSavesNoFile) {
  auto source = LoadBytes(SpriteChain(80));
  Dict& dict = *source->DictObj;
  // Position 3 of the character list is marked before the build, so kept marks can be told from
  // the build's own.
  dict.ChrTag(3)->Exported = true;
  // The switches are set to known values before the failing builds and compared with them
  // afterwards.
  ScriptExportMode = kScriptsKeep;
  SkipVideoFrames = false;
  RedirectImportAssets = true;
  hooks.DefaultAnswer = Answer::No;  // no to going deeper than the export depth limit
  TempDir dir;
  const std::string file = dir.File("chain.swf");
  for (uint8_t mode : {kSymbolShown, kSymbolSpecial}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // The build runs in stop mode while the process is in keep mode; after the throw, it must be
    // back in keep mode.
    EXPECT_THROW(SaveTagAsSwf(dict.GetChr(81), file, true, kScriptsStop, mode), MyException);
    // A failed build must leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ScriptExportMode, kScriptsKeep);
    EXPECT_FALSE(SkipVideoFrames);
    EXPECT_FALSE(ShapeOutlineMode);
    EXPECT_TRUE(RedirectImportAssets);
    EXPECT_EQ(InitClipCollector, nullptr);
    // The dictionary's Depth must be back at 0 after the throw.
    EXPECT_EQ(dict.Depth, 0);
    // Only the pre-marked position 3 may still carry Exported.
    for (int32_t i = 1; i <= dict.ChrList->Count; ++i) EXPECT_EQ(dict.ChrTag(i)->Exported, i == 3) << i;
    EXPECT_EQ(source->DictObj->GetChr(81) != nullptr, true);
  }
  // RedirectImportAssets is cleared and the log emptied before the successful build.
  RedirectImportAssets = false;
  ClearErrorLog();

  // With yes the same chain builds, every sprite once and before its use.
  hooks.DefaultAnswer = Answer::Yes;
  // With Yes, the chain of 81 builds, and each sprite precedes its use.
  SaveTagAsSwf(dict.GetChr(81), file, true, kScriptsKeep, kSymbolShown);
  EXPECT_EQ(OrderProblems(ReadFileBytes(file)), std::vector<std::string>{});
}

TEST_F(SymbolMovieTest, NothingButATagOfADictionaryIsBuiltAndTheTargetIsClearedFirst) {
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::PlaceObject, Place(1)).Show().End();
  auto source = LoadBytes(m.Get());
  auto target = MakeObj<Flash>(nullptr);
  BuildTagMovie(source->DictObj->GetChr(1), *target, kScriptsKeep, kSymbolShown);
  ASSERT_EQ(target->MovieObj->Count, 1);
  // A null tag clears the target, leaving no frames and no characters.
  BuildTagMovie(nullptr, *target, kScriptsKeep, kSymbolShown);
  EXPECT_EQ(target->MovieObj->Count, 0);
  EXPECT_EQ(target->DictObj->ChrList->Count, 0);
  // A frame is not a dictionary tag, so nothing is built.
  BuildTagMovie(source->MovieObj->FrameAt(1), *target, kScriptsKeep, kSymbolShown);
  EXPECT_EQ(target->MovieObj->Count, 0);
  // Any other mode writes the tag alone.
  auto plain = MakeObj<Flash>(nullptr);
  // Mode 7 is neither known form; the copy gets one empty frame with the character defined but not
  // placed.
  BuildTagMovie(source->DictObj->GetChr(1), *plain, kScriptsKeep, 7);
  ASSERT_EQ(plain->MovieObj->Count, 1);
  EXPECT_EQ(plain->MovieObj->FrameAt(1)->Count, 0);
  EXPECT_NE(plain->DictObj->GetChr(1), nullptr);
}

}  // namespace
}  // namespace quintra::test
