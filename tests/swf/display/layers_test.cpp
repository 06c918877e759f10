/*
 * Tests the layer list built from a movie's placement tags. Tags go through ApplyTag, either
 * directly or via GotoFrame, which replays frames from the start or continues forward. The tests
 * check layer marks, restarts, frame flags and frame depths, and the per-depth index. That index
 * must follow placements, removals, clears, spare layers that are reused or freed, and layers
 * taken out or inserted from outside. They also check writing a layer back as a PlaceObject2
 * record, the derived texts, the per-frame labels, sounds and scripts, and bounds for a character
 * that places itself.
 */
#include "swf/display/layers.h"

#include <string>
#include <vector>

#include "support/test_support.h"
#include "swf/display/display_test_util.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

using Layers = ModelTest;

// Builds the text depth:marks for each layer in list order, separated by spaces, for example
// "1:3".
std::string Marks(Movie& movie) {
  std::string out;
  for (int32_t i = 1; i <= movie.Layers->Count; ++i) {
    const Layer* l = movie.Layers->LayerAt(i);
    out += (i > 1 ? " " : "") + std::to_string(l->Depth) + ":" + std::to_string(l->Marks);
  }
  return out;
}

// Frame 1 places with flags 0x06 (character and matrix). Frame 2 moves with 0x05 (move and
// matrix), so the layer keeps its character and marks only the matrix.
TEST_F(Layers, MoveChangesTheMatrixAndMarksOnlyIt) {
  MovieFileWriter m(2);
  m.Tag(TagCode::DefineShape, Shape(1));
  m.Tag(TagCode::PlaceObject2, Po2(0x06, 1).Id(1).M(20, 40)).Show();
  m.Tag(TagCode::PlaceObject2, Po2(0x05, 1).M(60, 80)).Show().End();
  auto flash = LoadBytes(m.Get());
  Movie& movie = *flash->MovieObj;
  Dict* dict = flash->DictObj;
  movie.GotoFrame(1, dict);
  EXPECT_EQ(Marks(movie), "1:3");
  movie.GotoFrame(2, dict);
  ASSERT_EQ(movie.Layers->Count, 1);
  const Layer* l = movie.Layers->LayerAt(1);
  EXPECT_EQ(l->Matrix->TranslateX, 60);
  EXPECT_EQ(l->Matrix->TranslateY, 80);
  EXPECT_EQ(l->Marks, kMarkMatrix);
  EXPECT_EQ(l->ChrID, 1);
  // The frame-flag value a frame holding only a move must give.
  EXPECT_EQ(movie.Layers->GetFrameFlags(), 1 | 2);
  EXPECT_EQ(ErrorCount(), 0);
}

// A list cleared keeps its layers for the placements that follow (a replay
// clears and fills it again): a layer placed after a clear is in every field
// the one a new list makes, whatever the layer it reuses held.
TEST_F(Layers, LayerPlacedAfterAClearIsANewOne) {
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1));
  // Character, matrix, ratio, name and clip depth; then the character alone.
  m.Tag(TagCode::PlaceObject2, Po2(0x76, 1).Id(1).M(20, 40).W(5).S("a").W(9));
  m.Tag(TagCode::PlaceObject2, Po2(0x02, 2).Id(1)).Show().End();
  auto flash = LoadBytes(m.Get());
  Dict* dict = flash->DictObj;
  const Frame& frame = *flash->MovieObj->FrameAt(1);
  Tag* rich = frame.TagAt(1);
  Tag* plain = frame.TagAt(2);
  // Joins every observable field, including the addresses of the placing tag and the character, so
  // a match means the reused layer points at the same objects as a new one.
  auto everything = [](const Layer& l) {
    return l.DescribeValues() + " | " + l.Matrix->Describe() + " | " + l.CXFormObj->Describe() + " alpha " +
           std::to_string(l.CXFormObj->HasAlpha) + " | " + l.Name + " " + std::to_string(l.Ratio) + " " +
           std::to_string(l.ClipDepth) + " " + std::to_string(l.Marks) + " " + std::to_string(l.Touched) + " " +
           std::to_string(l.ClipDepthSet) + " " + std::to_string(l.ClipActions != nullptr) + " " +
           std::to_string(reinterpret_cast<uintptr_t>(l.PlacingTag)) + " " + std::to_string(reinterpret_cast<uintptr_t>(l.Chr));
  };
  auto fresh = MakeObj<LayerList>(nullptr);
  fresh->ApplyTag(plain, dict);
  auto reused = MakeObj<LayerList>(nullptr);
  // The rich placement fills the name, ratio, clip depth and matrix, and HasAlpha is flipped by
  // hand. The following Clear and plain placement must reset all of these.
  reused->ApplyTag(rich, dict);
  reused->LayerAt(1)->CXFormObj->HasAlpha = false;
  reused->Clear();
  reused->ApplyTag(plain, dict);
  ASSERT_EQ(reused->Count, 1);
  EXPECT_EQ(everything(*reused->LayerAt(1)), everything(*fresh->LayerAt(1)));
  // The index follows the new depth 2 and drops depth 1, which the reused layer held before.
  EXPECT_EQ(reused->LayersAtDepth(2).size(), 1u);
  EXPECT_TRUE(reused->LayersAtDepth(1).empty());
  // Kept or freed, none is left over once the lists go.
  reused->Clear();
  // After the spare layers are freed, a new placement still works and fills the name again.
  reused->FreeSpare();
  reused->ApplyTag(rich, dict);
  EXPECT_EQ(reused->LayerAt(1)->Name, "a");
  EXPECT_EQ(ErrorCount(), 0);
}

// Without the move flag, a second placement at depth 1 adds a layer instead of replacing one. A
// later move at that depth changes only the first.
TEST_F(Layers, TwoPlacementsAtOneDepthAreBothKept) {
  MovieFileWriter m(2);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineShape, Shape(2));
  m.Tag(TagCode::PlaceObject2, Po2(0x02, 1).Id(1)).Tag(TagCode::PlaceObject2, Po2(0x02, 1).Id(2)).Show();
  m.Tag(TagCode::PlaceObject2, Po2(0x05, 1).M(100, 0)).Show().End();
  auto flash = LoadBytes(m.Get());
  Movie& movie = *flash->MovieObj;
  movie.GotoFrame(2, flash->DictObj);
  ASSERT_EQ(movie.Layers->Count, 2);
  EXPECT_EQ(movie.Layers->LayerAt(1)->ChrID, 1);
  EXPECT_EQ(movie.Layers->LayerAt(1)->Matrix->TranslateX, 100) << "a move changes the first";
  EXPECT_EQ(movie.Layers->LayerAt(2)->ChrID, 2);
  EXPECT_EQ(movie.Layers->LayerAt(2)->Matrix->TranslateX, 0);
  // IndexOfDepth gives the first layer at the depth. Adding the character picks out the second.
  EXPECT_EQ(movie.Layers->IndexOfDepth(1), 1);
  EXPECT_EQ(movie.Layers->IndexOfDepthChr(1, flash->DictObj->GetChr(2)), 2);
}

// The layers found by depth are those of the list at that depth, in list
// order, after placements at the lowest and highest depths, two at one
// depth, a removal, edits from outside the list, and clears with the index
// up to date or not (a replay clears the list and fills the same depths).
TEST_F(Layers, LayersFoundByDepthFollowEveryChangeOfTheList) {
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineShape, Shape(2));
  // Depths 0xFFFF and 0 test both ends of the depth range. Depth 3 receives two placements.
  m.Tag(TagCode::PlaceObject2, Po2(0x02, 0xFFFF).Id(1)).Tag(TagCode::PlaceObject2, Po2(0x02, 3).Id(1));
  m.Tag(TagCode::PlaceObject2, Po2(0x02, 0).Id(2)).Tag(TagCode::PlaceObject2, Po2(0x02, 3).Id(2));
  m.Tag(TagCode::RemoveObject, Body().W(1).W(3)).Tag(TagCode::PlaceObject2, Po2(0x05, 0xFFFF).M(7, 0));
  m.Show().End();
  auto flash = LoadBytes(m.Get());
  Dict* dict = flash->DictObj;
  const Frame& frame = *flash->MovieObj->FrameAt(1);
  auto list = MakeObj<LayerList>(nullptr);
  // Applies the first tags of frame 1 without clearing, so a second replay adds to the layers
  // already there.
  auto replay = [&](int32_t tags) {
    for (int32_t i = 1; i <= tags; ++i) list->ApplyTag(frame.TagAt(i), dict);
  };
  // Compares the index with a linear scan of the list. IndexOfDepth must give the first match's
  // position, or 0 when there is none.
  auto check = [&](const std::string& when) {
    for (uint16_t depth : {0, 1, 2, 3, 4, 0xFFFE, 0xFFFF}) {
      std::vector<Layer*> want;
      for (int32_t i = 1; i <= list->Count; ++i)
        if (list->LayerAt(i)->Depth == depth) want.push_back(list->LayerAt(i));
      EXPECT_EQ(list->LayersAtDepth(depth), want) << when << ", depth " << depth;
      EXPECT_EQ(list->IndexOfDepth(depth), want.empty() ? 0 : list->IndexOf(want.front())) << when << ", depth " << depth;
    }
  };
  replay(4);
  ASSERT_EQ(list->Count, 4);
  check("placed");
  EXPECT_EQ(list->LayersAtDepth(3).size(), 2u);
  replay(6);  // again: every depth holds two, then one goes and one moves
  check("placed twice");
  list->Clear();
  check("cleared");
  replay(6);
  // Six tags on a cleared list: four placements, a removal of character 1 at depth 3, and a move
  // at 0xFFFF, which leaves three layers.
  ASSERT_EQ(list->Count, 3);
  EXPECT_EQ(list->LayersAtDepth(3).size(), 1u);
  EXPECT_EQ(list->LayersAtDepth(3).front()->ChrID, 2) << "the removal takes the layer showing character 1";
  EXPECT_EQ(list->LayersAtDepth(0xFFFF).front()->Matrix->TranslateX, 7);
  check("replayed");
  // Edits from outside: a layer taken out and put back at the front, then
  // one taken out for good and the list cleared without it.
  BaseObj* taken = list->TakeObj(list->Count);
  check("taken out");
  list->InsertObj(taken, 1);
  check("put back");
  // The taken layer is owned by this pointer from here on, and must not be found at its depth once
  // the list is cleared.
  ObjPtr<Layer> kept(static_cast<Layer*>(list->TakeObj(list->Count)));
  list->Clear();
  check("cleared after an edit");
  EXPECT_TRUE(list->LayersAtDepth(kept->Depth).empty());
  replay(4);
  check("replayed after an edit");
  // Deletes a layer, clears, and frees the spares, so the next replay has to make all its layers
  // anew.
  list->DeleteObj(1);
  list->Clear();
  list->FreeSpare();
  check("spares freed");
  replay(6);
  check("replayed with new layers");
  EXPECT_EQ(ErrorCount(), 0);
}

// The depths a replayed frame reports are those its placements and removals
// name, in tag order, moves and removals included, and no more: the frames
// before and a clear leave none behind.
TEST_F(Layers, FrameDepthsAreThoseTheLastFramePlacedMovedOrRemoved) {
  MovieFileWriter m(4);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineShape, Shape(2));
  m.Tag(TagCode::PlaceObject2, Po2(0x02, 5).Id(1)).Tag(TagCode::PlaceObject2, Po2(0x02, 2).Id(2)).Show();
  m.Tag(TagCode::PlaceObject2, Po2(0x05, 5).M(10, 0)).Tag(TagCode::RemoveObject2, Body().W(2)).Show();
  m.Show();
  m.Tag(TagCode::RemoveObject, Body().W(1).W(5)).Tag(TagCode::PlaceObject2, Po2(0x02, 0xFFFF).Id(2)).Show().End();
  auto flash = LoadBytes(m.Get());
  Movie& movie = *flash->MovieObj;
  Dict* dict = flash->DictObj;
  const std::vector<std::vector<uint16_t>> want = {{5, 2}, {5, 2}, {}, {5, 0xFFFF}};
  for (int round = 0; round < 2; ++round) {
    for (int32_t f = 1; f <= 4; ++f) {
      movie.GotoFrame(f, dict);
      EXPECT_EQ(movie.Layers->FrameDepths(), want[static_cast<size_t>(f - 1)]) << "frame " << f << ", round " << round;
    }
    movie.ResetDisplayList();
    EXPECT_TRUE(movie.Layers->FrameDepths().empty());
  }
  movie.GotoFrame(2, dict);
  movie.GotoFrame(4, dict);
  EXPECT_EQ(movie.Layers->FrameDepths(), want[3]) << "a jump over a frame reports the last one";
  EXPECT_EQ(ErrorCount(), 0);
}

// A list that places many layers takes them from an arena of its own: layers
// removed, cleared, freed and taken out of the list behave as the heap's do,
// and one taken out outlives the list (the fixture counts every object).
TEST_F(Layers, ManyLayersComeAndGoAsFewDo) {
  constexpr uint16_t kDepths = 1000;
  MovieFileWriter m(2);
  m.Tag(TagCode::DefineShape, Shape(1));
  // Frame 1 places depth d at translation (d, 0).
  for (uint16_t d = 1; d <= kDepths; ++d) m.Tag(TagCode::PlaceObject2, Po2(0x06, d).Id(1).M(d, 0));
  m.Show();
  // Frame 2 removes each odd depth and places it again at (0, d). For example depth 3 ends at (0,
  // 3), while depth 4 stays at (4, 0).
  for (uint16_t d = 1; d <= kDepths; d += 2) m.Tag(TagCode::RemoveObject2, Body().W(d));
  for (uint16_t d = 1; d <= kDepths; d += 2) m.Tag(TagCode::PlaceObject2, Po2(0x06, d).Id(1).M(0, d));
  m.Show().End();
  auto flash = LoadBytes(m.Get());
  Movie& movie = *flash->MovieObj;
  Dict* dict = flash->DictObj;
  ObjPtr<Layer> kept;
  // The arena count is taken before the list exists, so it is the level an emptied and freed list
  // must return to.
  const int64_t blocksBefore = ObjArena::BlocksInUse();
  {
    auto list = MakeObj<LayerList>(nullptr);
    auto replay = [&](int32_t frames) {
      for (int32_t f = 1; f <= frames; ++f) {
        // Change marks are reset before each frame, and the frame's tags are then applied in
        // order.
        list->ResetChangeMarks();
        const Frame& frame = *movie.FrameAt(f);
        for (int32_t i = 1; i <= frame.Count; ++i) list->ApplyTag(frame.TagAt(i), dict);
      }
    };
    for (int round = 0; round < 3; ++round) {
      replay(2);
      ASSERT_EQ(list->Count, kDepths);
      for (uint16_t d = 1; d <= kDepths; ++d) {
        const std::vector<Layer*>& at = list->LayersAtDepth(d);
        ASSERT_EQ(at.size(), 1u) << "depth " << d;
        EXPECT_EQ(at.front()->Matrix->TranslateX, d % 2 ? 0 : d) << "depth " << d;
        EXPECT_EQ(at.front()->Matrix->TranslateY, d % 2 ? d : 0) << "depth " << d;
      }
      // Clear alone keeps the layers for reuse. Only round 1 frees them, and the arena must then
      // be back to its earlier count.
      list->Clear();
      if (round == 1) {
        list->FreeSpare();
        EXPECT_EQ(ObjArena::BlocksInUse(), blocksBefore) << "an emptied list keeps no room";
      }
    }
    // After one frame the last layer is depth 1000 at (1000, 0). It is taken out and must outlive
    // the list's scope.
    replay(1);
    kept.reset(static_cast<Layer*>(list->TakeObj(list->Count)));
  }
  EXPECT_EQ(kept->Depth, kDepths);
  EXPECT_EQ(kept->Matrix->TranslateX, kDepths);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(Layers, ReplaceAndRemove) {
  MovieFileWriter m(4);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineShape, Shape(2));
  m.Tag(TagCode::PlaceObject, Place(1, 3)).Tag(TagCode::PlaceObject, Place(2, 4)).Show();
  // Flags 0x03 (move and character) replace the character at depth 3. The layer marks only the
  // placement, and depth 4 stays unmarked.
  m.Tag(TagCode::PlaceObject2, Po2(0x03, 3).Id(2)).Show();
  m.Tag(TagCode::RemoveObject, Body().W(2).W(3)).Show();
  // Removing depth 4, the only layer left, and then placing at depth 7 in the same frame counts as
  // a restart.
  m.Tag(TagCode::RemoveObject2, Body().W(4)).Tag(TagCode::PlaceObject2, Po2(0x02, 7).Id(1)).Show().End();
  auto flash = LoadBytes(m.Get());
  Movie& movie = *flash->MovieObj;
  Dict* dict = flash->DictObj;
  movie.GotoFrame(2, dict);
  ASSERT_EQ(movie.Layers->Count, 2);
  EXPECT_EQ(movie.Layers->LayerAt(1)->ChrID, 2);
  EXPECT_EQ(movie.Layers->LayerAt(1)->Marks, kMarkPlaced);
  EXPECT_EQ(movie.Layers->LayerAt(2)->Marks, 0);
  EXPECT_EQ(movie.Layers->Restarted, 0);
  movie.GotoFrame(3, dict);
  ASSERT_EQ(movie.Layers->Count, 1);
  EXPECT_EQ(movie.Layers->LayerAt(1)->Depth, 4);
  // The only layer removed, then a new one in the same frame: a restart.
  movie.GotoFrame(4, dict);
  ASSERT_EQ(movie.Layers->Count, 1);
  EXPECT_EQ(movie.Layers->LayerAt(1)->Depth, 7);
  EXPECT_EQ(movie.Layers->Restarted, 1);
  EXPECT_EQ(movie.Layers->GetFrameFlags(), 1 | 2 | 4);
  // Going back replays from the start.
  movie.GotoFrame(1, dict);
  EXPECT_EQ(movie.Layers->Count, 2);
  EXPECT_EQ(movie.Layers->LayerAt(1)->ChrID, 1);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(Layers, GotoFrameClampsAndReplaysOnlyWhatIsNew) {
  MovieFileWriter m(5);
  m.Tag(TagCode::DefineShape, Shape(1));
  for (uint16_t f = 1; f <= 5; ++f) m.Tag(TagCode::PlaceObject2, Po2(0x02, f).Id(1)).Show();
  m.End();
  auto flash = LoadBytes(m.Get());
  Movie& movie = *flash->MovieObj;
  // Frame 0 clamps to 1 and frame 9 clamps to 5.
  movie.GotoFrame(0, flash->DictObj);
  EXPECT_EQ(movie.ShownFrame, 1);
  EXPECT_EQ(movie.Layers->Count, 1);
  movie.GotoFrame(9, flash->DictObj);
  EXPECT_EQ(movie.ShownFrame, 5);
  EXPECT_EQ(movie.Layers->Count, 5);
  // Going to the shown frame applies nothing, so the count stays 5 rather than growing to 10.
  movie.GotoFrame(5, flash->DictObj);
  EXPECT_EQ(movie.Layers->Count, 5) << "the same frame replays nothing";
  movie.GotoFrame(2, flash->DictObj);
  EXPECT_EQ(movie.Layers->Count, 2);
  // Only depth 2, placed in frame 2 itself, carries a mark (value 1). Depth 1 from frame 1 carries
  // none.
  EXPECT_EQ(Marks(movie), "1:0 2:1");
  // Resetting empties the list and sets the shown frame to 0, so the next goto replays from the
  // start.
  movie.ResetDisplayList();
  EXPECT_EQ(movie.ShownFrame, 0);
  EXPECT_EQ(movie.Layers->Count, 0);
}

TEST_F(Layers, NameComesBeforeTheClipDepthInEveryVersion) {
  // Name "n", then clip depth 9: version 5 files are written (and played) in
  // the order of version 6.
  const Bytes body = Po2(0x62, 1).Id(1).S("n").W(9);
  for (uint8_t version : {5, 6}) {
    MovieFileWriter m(1, version);
    m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::PlaceObject2, body).Show().End();
    const Bytes file = m.Get();
    auto flash = LoadBytes(file);
    auto* place = static_cast<PlaceObject2Tag*>(flash->MovieObj->FrameAt(1)->TagAt(1));
    EXPECT_EQ(place->ClipDepth, 9) << int(version);
    EXPECT_EQ(place->Name, "n");
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_EQ(SaveBytes(*flash), file) << "written back in the order read";
    flash->MovieObj->GotoFrame(1, flash->DictObj);
    const Layer* l = flash->MovieObj->Layers->LayerAt(1);
    EXPECT_EQ(l->Marks, kMarkPlaced | kMarkClipDepth);
    EXPECT_EQ(l->ClipDepthSet, 1);
    // As one PlaceObject2 again: the same record.
    auto s = MakeObj<SwfStream>(nullptr);
    // Marking character 1 as already exported keeps the output to the placement record alone, so
    // it can be compared with the body as read.
    flash->DictObj->ResetExportMarks();
    flash->DictObj->ChrTag(1)->Exported = 1;
    flash->MovieObj->Layers->LayerAt(1)->ExportAsPo2Tag(*s, false, flash->DictObj);
    EXPECT_EQ(BytesOf(*s), Record(TagCode::PlaceObject2, body));
    // Masking disabled leaves the clip depth out, and the layer keeps it.
    auto unmasked = MakeObj<SwfStream>(nullptr);
    // With masking disabled the flags drop to 0x22 and the clip depth is left out, but the layer
    // keeps its clip-depth flag.
    flash->MovieObj->Layers->LayerAt(1)->ExportAsPo2Tag(*unmasked, true, flash->DictObj);
    EXPECT_EQ(BytesOf(*unmasked), Record(TagCode::PlaceObject2, Po2(0x22, 1).Id(1).S("n")));
    EXPECT_TRUE(l->Has(kPlaceHasClipDepth));
  }
}

TEST_F(Layers, LayerRecordHeaderByBodySize) {
  for (size_t nameLength : {size_t{54}, size_t{55}}) {
    // flags, depth, ID: 5 bytes; the name and its terminator the rest.
    MovieFileWriter m(1);
    m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::PlaceObject2, Po2(0x22, 1).Id(1).S(std::string(nameLength + 1, 'x'))).Show();
    auto flash = LoadBytes(m.End().Get());
    flash->MovieObj->GotoFrame(1, flash->DictObj);
    flash->DictObj->ResetExportMarks();
    flash->DictObj->ChrTag(1)->Exported = 1;
    auto s = MakeObj<SwfStream>(nullptr);
    flash->MovieObj->Layers->LayerAt(1)->ExportAsPo2Tag(*s, false, flash->DictObj);
    const Bytes out = BytesOf(*s);
    // The name holds nameLength + 1 characters plus a terminator. For 54 the body is 5 + 54 + 2 =
    // 61, giving a first word of 0x0680 + 61 and 63 bytes in all.
    const size_t body = 5 + nameLength + 2;
    if (body < 63) {
      EXPECT_EQ(out[0] | out[1] << 8, 0x0680 + static_cast<int>(body));
      EXPECT_EQ(out.size(), body + 2);
    } else {
      // For a body of 63 bytes or more, the 6-bit length field holds 0x3F and a 32-bit length
      // follows, which makes the header 6 bytes.
      EXPECT_EQ(out[0] | out[1] << 8, 0x06BF);
      EXPECT_EQ(out[2], body);
      EXPECT_EQ(out.size(), body + 6);
    }
  }
}

TEST_F(Layers, ColourTransformsRatioAndTexts) {
  // A morph shape at ratio 32768 with an alpha colour transform; a mask.
  auto cx = MakeObj<CXForm>(nullptr, true);
  cx->HasMult = 1;
  cx->AlphaMult = 128;
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineMorphShape, Shape(2));
  // Flags 0x1E: character, matrix, colour transform, ratio. The colour transform is appended to
  // the inner Body, and the ratio 32768 follows it.
  m.Tag(TagCode::PlaceObject2, Po2(0x1E, 2).Id(2).M(250, -10).b.Raw(RecordBytes(*cx)).W(32768));
  m.Tag(TagCode::PlaceObject2, Po2(0x42, 3).Id(1).W(10)).Tag(TagCode::PlaceObject2, Po2(0x42, 3).Id(1).W(5)).Show().End();
  auto flash = LoadBytes(m.Get());
  Dict* dict = flash->DictObj;
  flash->MovieObj->GotoFrame(1, dict);
  LayerList& list = *flash->MovieObj->Layers;
  ASSERT_EQ(list.Count, 3);
  const Layer& morph = *list.LayerAt(1);
  EXPECT_EQ(morph.Marks, kMarkPlaced | kMarkMatrix | kMarkCXForm | kMarkRatio);
  // Ratio 32768 shows as tween 50. The translation of 250, -10 twips shows as 12.5, -0.5 pixels at
  // 20 twips each, and alpha multiplier 128 shows as 50.
  EXPECT_EQ(morph.GetRatioKind(dict), 1);
  EXPECT_EQ(morph.GetChrKind(dict), kKindMorph);
  EXPECT_EQ(morph.GetSummaryText(dict), " T%50 ");
  EXPECT_EQ(morph.GetMatrixText(), " X:12.5 Y:-0.5 ");
  EXPECT_EQ(morph.GetCXFormText(), " A%50 ");
  LayerPropertyTexts t = morph.GetPropertyTexts(dict);
  EXPECT_EQ(t.X, "12.5");
  EXPECT_EQ(t.Tween, "50");
  EXPECT_EQ(t.AlphaMult, "50");
  EXPECT_EQ(t.RedMult, "");
  // A layer without a clip depth gives -1 as its clip-depth text.
  EXPECT_EQ(t.ClipDepth, "-1");
  // A mask at depth 3 with clip depth 10 covers depths 4 to 9. With clip depth 5 it covers only 4.
  EXPECT_EQ(list.LayerAt(2)->GetSummaryText(dict), "M4..9");
  EXPECT_EQ(list.LayerAt(3)->GetSummaryText(dict), "M4");
  EXPECT_EQ(list.LayerAt(2)->GetChrKind(dict), kKindShape);
}

TEST_F(Layers, FrameListsLabelsSoundsAndScripts) {
  MovieFileWriter m(2);
  // Labels "a" and "b" are plain; "c" carries a trailing byte of 1 and is counted as an anchor.
  // The label text lists the plain labels joined by commas, then the anchor.
  m.Tag(TagCode::FrameLabel, Body().S("a")).Tag(TagCode::FrameLabel, Body().S("c").B(1)).Tag(TagCode::FrameLabel, Body().S("b"));
  m.Tag(TagCode::DoAction, Body().B(0)).Tag(TagCode::StartSound, Body().W(3).B(0)).Tag(TagCode::SoundStreamBlock, Body().B(1)).Show();
  m.Tag(TagCode::SoundStreamHead, Body().B(0).B(0).W(0)).Show().End();
  auto flash = LoadBytes(m.Get());
  Movie& movie = *flash->MovieObj;
  movie.GotoFrame(1, flash->DictObj);
  LayerList& list = *movie.Layers;
  EXPECT_EQ(list.GetLabelText(), "a, b c");
  EXPECT_EQ(list.Labels->Count, 2);
  EXPECT_EQ(list.Anchors->Count, 1);
  EXPECT_EQ(list.DoActions->Count, 1);
  EXPECT_EQ(list.SoundFlags, kFrameSoundStart | kFrameSoundStreamBlock);
  ASSERT_EQ(list.SoundIDs->Count, 1);
  EXPECT_EQ(list.SoundIDs->GetItem(1), 3);
  EXPECT_EQ(list.GetFrameFlags(), 1 | 8);
  movie.GotoFrame(2, flash->DictObj);
  EXPECT_EQ(list.GetLabelText(), "");
  // Frame 2's lists replace frame 1's: only the stream-head flag remains, with no sound IDs and no
  // scripts.
  EXPECT_EQ(list.SoundFlags, kFrameSoundStreamHead);
  EXPECT_EQ(list.SoundIDs->Count, 0);
  EXPECT_EQ(list.DoActions->Count, 0);

  // Export of the frame: its scripts and labels after the layers.
  auto s = MakeObj<SwfStream>(nullptr);
  movie.GotoFrame(1, flash->DictObj);
  // The export order differs from the file order (a, c, b): scripts first, then plain labels, then
  // the anchor.
  ExportLayersTo(list, *s, false, true, flash->DictObj);
  EXPECT_EQ(BytesOf(*s), Cat({Record(TagCode::DoAction, Body().B(0)), Record(TagCode::FrameLabel, Body().S("a")),
                              Record(TagCode::FrameLabel, Body().S("b")), Record(TagCode::FrameLabel, Body().S("c").B(1))}));
}

TEST_F(Layers, ClipActionsOnAMoveAreTakenWithAWarning) {
  // The list bytes are: reserved 0, all-flags 1, one record with flags 1 and a 32-bit size of 0,
  // then the end flag.
  const Bytes actions = Body().W(0).W(1).W(1).Raw({0, 0, 0, 0}).W(0);  // load, empty script
  MovieFileWriter m(2, 5);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::PlaceObject2, Po2(0x02, 1).Id(1)).Show();
  // Flags 0x81 combine move with clip actions on the layer already at depth 1. The actions are
  // taken, only their mark is set, and a warning is logged.
  m.Tag(TagCode::PlaceObject2, Po2(0x81, 1).b.Raw(actions)).Show().End();
  auto flash = LoadBytes(m.Get());
  flash->MovieObj->GotoFrame(2, flash->DictObj);
  const Layer* l = flash->MovieObj->Layers->LayerAt(1);
  EXPECT_EQ(l->Marks, kMarkClipActions);
  ASSERT_NE(l->ClipActions, nullptr);
  EXPECT_EQ(l->ClipActions->Count, 1);
  EXPECT_EQ(LogCount("LayerList.ApplyTag: PO2_Move and HasMCActs"), 1);
  EXPECT_EQ(flash->MovieObj->FrameAt(2)->GetScriptFlags(), 2);
}

// A character with a timeline of its own, standing in for a sprite: its
// bounds are those of its movie.
class OwnTimelineTag : public GenericTag {
 public:
  // The movie this tag owns, created in Init and freed in Done.
  Movie* Frames = nullptr;
  void Init() override {
    GenericTag::Init();
    Code = TagCode::DefineSprite;
    Frames = NewObj<Movie>(this);
  }
  // Frees the owned movie before the base tag's own teardown.
  void Done() override {
    FreeObj(Frames, this);
    GenericTag::Done();
  }
  // Bounds come from the owned movie, with the dictionary looked up from DictRef.
  void GetBounds(SwfRect& rect) override { Frames->GetBounds(rect, Dict::Of(DictRef)); }
};

TEST_F(Layers, BoundsStopWhereACharacterReachesItself) {
  auto dict = MakeObj<Dict>(nullptr);
  auto* self = NewObj<OwnTimelineTag>(nullptr);
  self->ChrID = 5;
  self->DictRef = dict.get();
  dict->AddChrTag(self);
  // Its one frame places itself at 100, 100 twips.
  Frame* frame = self->Frames->AddFrame();
  // The placement is added to the character's own frame, so computing its bounds reaches the
  // character again.
  auto* place = static_cast<PlaceObject2Tag*>(NewTag(TagCode::PlaceObject2, frame));
  frame->AddObj(place);
  place->DictRef = dict.get();
  place->Flags = 0x06;
  place->Depth = 1;
  place->PlacedID = 5;
  place->PlacedChr = self;
  place->Matrix->TranslateX = place->Matrix->TranslateY = 100;
  auto rect = MakeObj<SwfRect>(nullptr);
  self->GetBounds(*rect);
  // Inside, the character itself counts as one pixel square.
  EXPECT_EQ(rect->Xmin, 100);
  EXPECT_EQ(rect->Xmax, 120);
  EXPECT_EQ(rect->Ymin, 100);
  EXPECT_EQ(rect->Ymax, 120);
  auto other = MakeObj<SwfRect>(nullptr);
  place->GetBounds(*other);
  // The placement's bounds reuse the cached 120 shifted by the placement's 100, giving 220.
  EXPECT_EQ(other->Xmax, 220) << "the cached bounds, moved by the placement";
}

}  // namespace
}  // namespace quintra::test
