/*
 * Checks the grid that BuildTimelineInfo makes from a loaded movie by replaying its frames: one
 * row per object and depth, one cell code per frame, and one flag byte per frame. Describe
 * flattens a model into text, so each case compares a whole grid with one string. Rows come out in
 * descending depth unless the global LayerOrder is -1, and the tests that flip it put it back. The
 * span test walks each row cell by cell to check the row's fast stop lookups. The corpus test
 * replays every frame through the display list and matches the cells and flags against what is on
 * stage.
 */
#include "document/timeline_model.h"

#include <cstdio>
#include <map>
#include <string>

#include "runtime/options.h"
#include "support/test_support.h"
#include "swf/display/display_test_util.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

using TimelineModel = ModelTest;

// "depth@first: cell cell ..." per row (cells in hex, "m" for a masked row),
// then "flags: ..." with the frame flags in hex.
std::string Describe(const ttimelineinfo& model) {
  // Each row prints only from its FirstFrame to its LastFrame, so cells before a late start or
  // after a trimmed end never show, and a row is told apart by "depth@first".
  std::string out;
  // Sixteen bytes hold a space and every hex digit of a uint16_t cell or a uint8_t flag.
  char buf[16];
  for (const auto& row : model.Layers) {
    out += std::to_string(row->Depth) + "@" + std::to_string(row->FirstFrame) + (row->Masked ? "m" : "") + ":";
    for (int32_t f = row->FirstFrame; f <= row->LastFrame(); ++f) {
      std::snprintf(buf, sizeof buf, " %x", row->CellAt(f));
      out += buf;
    }
    out += "\n";
  }
  // Every frame prints a flag, so a movie with no rows still yields a "flags:" line with
  // FrameCount entries.
  out += "flags:";
  for (uint8_t f : model.FrameFlags) {
    std::snprintf(buf, sizeof buf, " %x", f);
    out += buf;
  }
  return out;
}

// Loads the bytes, builds into the caller's model so tests can inspect it afterwards, and checks
// that building replays without leaving objects on stage.
std::string Build(const Bytes& bytes, ttimelineinfo& model) {
  auto flash = LoadBytes(bytes);
  BuildTimelineInfo(flash.get(), &model);
  EXPECT_EQ(flash->MovieObj->Layers->Count, 0) << "the replay leaves the display list empty";
  // The model must have one frame per movie frame, even when rows end earlier.
  EXPECT_EQ(model.FrameCount, flash->MovieObj->Count);
  return Describe(model);
}

// A colour transform whose only term is an alpha multiplier of 128, to give a colour change that
// keeps the matrix.
Bytes AlphaCX() {
  auto cx = MakeObj<CXForm>(nullptr, true);
  cx->HasMult = 1;
  cx->AlphaMult = 128;
  return RecordBytes(*cx);
}

struct Case {
  const char* name;
  Bytes movie;
  const char* expected;
};

TEST_F(TimelineModel, CellCodesAndFrameFlags) {
  using enum TagCode;
  const Bytes clipActions = Body().W(0).W(1).W(1).Raw({0, 0, 0, 0}).W(0);
  // In the first case, the seven frames place, move, recolour, stay, replace, remove and place
  // again, giving 123 122 124 120 121 0 123. The two frames after the last removal are cut from
  // the row, so it ends at 7 of 9, while the removal inside it stays a 0 cell.
  const Case cases[] = {
      {"place, move, colour, unchanged, replace, remove, place again; trailing empty frames trimmed",
       MovieFileWriter(9)
           .Tag(DefineShape, Shape(1)).Tag(DefineShape, Shape(2))
           .Tag(PlaceObject2, Po2(0x06, 1).Id(1).M(0, 0)).Show()
           .Tag(PlaceObject2, Po2(0x05, 1).M(10, 0)).Show()
           .Tag(PlaceObject2, Po2(0x09, 1).Raw(AlphaCX())).Show()
           .Show()
           .Tag(PlaceObject2, Po2(0x03, 1).Id(2)).Show()
           .Tag(RemoveObject2, Body().W(1)).Show()
           .Tag(PlaceObject2, Po2(0x06, 1).Id(1).M(0, 0)).Show()
           .Tag(RemoveObject2, Body().W(1)).Show().Show().End().Get(),
       "1@1: 123 122 124 120 121 0 123\nflags: 0 0 0 0 0 0 0 0 0"},
      {"a depth used in frames 3 to 5 and 9 to 10 of 12",
       MovieFileWriter(12)
           .Tag(DefineShape, Shape(1)).Tag(PlaceObject2, Po2(0x02, 9).Id(1)).Show().Show()
           .Tag(PlaceObject2, Po2(0x02, 4).Id(1)).Show().Show().Show()
           .Tag(RemoveObject2, Body().W(4)).Show().Show().Show()
           .Tag(PlaceObject2, Po2(0x02, 4).Id(1)).Show().Show()
           .Tag(RemoveObject2, Body().W(4)).Show().Show().End().Get(),
       "9@1: 121 120 120 120 120 120 120 120 120 120 120 120\n4@3: 121 120 120 0 0 0 121 120\n"
       "flags: 0 0 0 0 0 0 0 0 0 0 0 0"},
      {"the lowest and the highest depth, two objects at the highest and the first of them removed",
       MovieFileWriter(2)
           .Tag(DefineShape, Shape(1)).Tag(PlaceObject2, Po2(0x02, 0xFFFF).Id(1))
           .Tag(PlaceObject2, Po2(0x02, 0).Id(1)).Tag(PlaceObject2, Po2(0x02, 0xFFFF).Id(1)).Show()
           .Tag(RemoveObject2, Body().W(0xFFFF)).Show().End().Get(),
       "65535@1: 121 120\n65535@1: 121\n0@1: 121 120\nflags: 0 0"},
      {"morph ratio: a tween",
       MovieFileWriter(2)
           .Tag(DefineMorphShape, Shape(2)).Tag(PlaceObject2, Po2(0x12, 2).Id(2).W(0)).Show()
           .Tag(PlaceObject2, Po2(0x11, 2).W(30000)).Show().End().Get(),
       "2@1: 629 628\nflags: 0 0"},
      {"masks: 5 covers 6 to 8; 10 with clip depth 11 covers itself and 11",
       MovieFileWriter(1)
           .Tag(DefineShape, Shape(1)).Tag(PlaceObject2, Po2(0x42, 5).Id(1).W(9))
           .Tag(PlaceObject2, Po2(0x02, 6).Id(1)).Tag(PlaceObject2, Po2(0x02, 9).Id(1))
           .Tag(PlaceObject2, Po2(0x42, 10).Id(1).W(11)).Tag(PlaceObject2, Po2(0x02, 11).Id(1))
           .Tag(PlaceObject2, Po2(0x02, 12).Id(1)).Show().End().Get(),
       "12@1: 121\n11@1m: 121\n10@1m: 131\n9@1: 121\n6@1m: 121\n5@1: 131\nflags: 0"},
      {"clip actions placed and added by a move",
       MovieFileWriter(2, 5)
           .Tag(DefineShape, Shape(1)).Tag(PlaceObject2, Po2(0x82, 1).Id(1).Raw(clipActions)).Show()
           .Tag(PlaceObject2, Po2(0x81, 1).Raw(clipActions)).Show().End().Get(),
       "1@1: 161 160\nflags: 0 0"},
      {"a button with actions; text and sprite kinds",
       MovieFileWriter(1)
           .Tag(DefineButton2, Body().W(3).B(0).W(3).B(0)  // no records
                                   .W(0).W(8).B(0x07).B(0))         // on (release): stop
           .Tag(DefineSprite, Body().W(4).W(1).Raw(Record(ShowFrame)).Raw(Record(End)))
           .Tag(PlaceObject2, Po2(0x02, 1).Id(3)).Tag(PlaceObject2, Po2(0x02, 2).Id(4))
           .Tag(PlaceObject2, Po2(0x02, 3).Id(77)).Show().End().Get(),
       "3@1: 21\n2@1: 521\n1@1: 2a1\nflags: 0"},
      {"two objects at one depth keep a row each",
       MovieFileWriter(3)
           .Tag(DefineShape, Shape(1)).Tag(DefineShape, Shape(2))
           .Tag(PlaceObject2, Po2(0x02, 1).Id(1)).Tag(PlaceObject2, Po2(0x02, 1).Id(2)).Show()
           .Tag(PlaceObject2, Po2(0x05, 1).M(100, 0)).Show()
           .Tag(PlaceObject2, Po2(0x02, 1).Id(2)).Show().End().Get(),
       "1@1: 121 122 120\n1@1: 121 120 120\n1@3: 121\nflags: 0 0 0"},
      {"of two objects at one depth the first removed: the second moves up a row, which then runs unchanged",
       MovieFileWriter(4)
           .Tag(DefineShape, Shape(1)).Tag(DefineShape, Shape(2))
           .Tag(PlaceObject2, Po2(0x02, 1).Id(1)).Tag(PlaceObject2, Po2(0x02, 1).Id(2)).Show()
           .Tag(RemoveObject2, Body().W(1)).Show().Show().Show().End().Get(),
       "1@1: 121 120 120 120\n1@1: 121\nflags: 0 0 0 0"},
      {"no placement at all: no rows, flags kept; labels, anchors, scripts, sounds",
       MovieFileWriter(6, 6)
           .Tag(FrameLabel, Body().S("a")).Show()
           .Tag(FrameLabel, Body().S("b").B(1)).Tag(DoAction, Body().B(0)).Show()
           .Tag(FrameLabel, Body().S("c")).Tag(FrameLabel, Body().S("d").B(1)).Show()
           .Tag(StartSound, Body().W(3).B(0)).Show()
           .Tag(SoundStreamHead, Body().B(0).B(0).W(0)).Show()
           .Tag(SoundStreamBlock, Body().B(1)).Show().End().Get(),
       "flags: 1 a 9 20 40 80"},
      {"the only object removed and another placed in one frame: a restart",
       MovieFileWriter(2)
           .Tag(DefineShape, Shape(1)).Tag(PlaceObject, Place(1, 3)).Show()
           .Tag(RemoveObject2, Body().W(3)).Tag(PlaceObject2, Po2(0x02, 7).Id(1)).Show().End().Get(),
       "7@2: 121\n3@1: 123\nflags: 0 4"},
  };
  // A fresh model per case, so no rows or flags carry over from the case before.
  for (const Case& c : cases) {
    ttimelineinfo model;
    EXPECT_EQ(Build(c.movie, model), c.expected) << c.name;
  }
  // The stand-in morph body and the move with clip actions are reported by
  // the loader and the display list; the timeline adds nothing of its own.
  EXPECT_EQ(LogCount("Timeline"), 0);
}

// The grid finds a span's keyframe and end through the runs: the answers are
// those of a walk cell by cell, for rows with empty cells, keyframes of
// equal codes side by side, a row starting later than frame 1 and runs set
// from a frame past the row's first.
TEST(TimelineRows, SpanStopsAreThoseOfACellByCellWalk) {
  // One row under test: cells laid out from First, after Unset frames that get no run at all.
  struct Row {
    const char* Name;
    int32_t First;
    std::vector<uint16_t> Cells;
    int32_t Unset = 0;  // frames at the start with no run, as empty cells
  };
  // k and km are keyframes of two codes, while m and n are the same codes without the keyframe
  // bit, so they stop no walk.
  const uint16_t k = 0x120 | kCellKeyframe, m = 0x120 | kCellMatrix, km = 0x130 | kCellKeyframe, n = 0x130;
  const std::vector<Row> rows = {
      {"KeyframeThenMoves", 1, {k, m, m, m, m}},
      {"TwoSpans", 3, {k, m, m, km, n, n, n}},
      {"EmptyCellsBetween", 1, {0, 0, k, m, 0, 0, km, n}},
      {"KeyframesSideBySide", 2, {k, k, k, m, m, k}},
      {"NoKeyframe", 5, {m, m, m}},
      {"OneCell", 1, {k}},
      {"RunsFromALaterFrame", 2, {k, m, m, km}, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    ttlLayer row;
    row.FirstFrame = r.First;
    // SetFrom writes a run from the given frame on; offsetting by Unset leaves that many leading
    // frames with no run, which read as empty.
    for (size_t i = 0; i < r.Cells.size(); ++i) row.SetFrom(r.First + r.Unset + static_cast<int32_t>(i), r.Cells[i]);
    // Count has to cover the unset frames too, or LastFrame would fall short of the last cell.
    row.Count = r.Unset + static_cast<int32_t>(r.Cells.size());
    // The reference rule: a walk stops outside the row, on an empty cell or on a keyframe.
    auto stops = [&](int32_t f) { return f < row.FirstFrame || f > row.LastFrame() || row.CellAt(f) == 0 || (row.CellAt(f) & kCellKeyframe); };
    // Frames two before the first and two past the last check the clamping at both ends.
    for (int32_t f = row.FirstFrame - 2; f <= row.LastFrame() + 2; ++f) {
      SCOPED_TRACE(f);
      // For TwoSpans (cells k m m km n n n from frame 3), f = 5 walks back over 5 and 4 to the
      // keyframe at 3, and StopAfter(5) is 6, where km starts.
      int32_t before = std::min(f, row.LastFrame());
      while (before >= row.FirstFrame && !stops(before)) --before;
      // Without any stop back to the row's start, the answer is FirstFrame - 1.
      if (before < row.FirstFrame) before = row.FirstFrame - 1;
      int32_t after = std::max(f, row.FirstFrame - 1) + 1;
      while (after <= row.LastFrame() && !stops(after)) ++after;
      // From the last frame on there is nothing after, so the answer is LastFrame + 1.
      if (f >= row.LastFrame()) after = row.LastFrame() + 1;
      EXPECT_EQ(row.StopAtOrBefore(f), before);
      EXPECT_EQ(row.StopAfter(f), after);
    }
  }
}

TEST_F(TimelineModel, ReversedOrderAndRowRanges) {
  const Bytes movie = MovieFileWriter(3)
                          .Tag(TagCode::DefineShape, Shape(1))
                          .Tag(TagCode::PlaceObject2, Po2(0x02, 1).Id(1)).Show()
                          .Tag(TagCode::PlaceObject2, Po2(0x02, 7).Id(1)).Show()
                          .Tag(TagCode::PlaceObject2, Po2(0x02, 3).Id(1)).Show().End().Get();
  ttimelineinfo model;
  // The depths 7, 3 and 1 come first in descending order, and LayerAt counts rows from 1 in that
  // order.
  EXPECT_EQ(Build(movie, model), "7@2: 121 120\n3@3: 121\n1@1: 121 120 120\nflags: 0 0 0");
  EXPECT_EQ(model.LayerAt(1)->LastFrame(), 3);
  EXPECT_EQ(model.LayerAt(1)->CellAt(1), 0);
  EXPECT_EQ(model.LayerAt(1)->CellAt(2), 0x121);
  // CellAt is 0 before a row's first frame and after its last, and LayerAt gives nullptr for 0 and
  // for a number past the row count.
  EXPECT_EQ(model.LayerAt(1)->CellAt(4), 0);
  EXPECT_EQ(model.LayerAt(0), nullptr);
  EXPECT_EQ(model.LayerAt(4), nullptr);
  LayerOrder = -1;
  EXPECT_EQ(Build(movie, model), "1@1: 121 120 120\n3@3: 121\n7@2: 121 120\nflags: 0 0 0");
  // LayerOrder is global, so it goes back to 1 before other tests run.
  LayerOrder = 1;
}

// Rows made in the order shown stay as made, and two rows of one depth keep
// their order both ways round.
TEST_F(TimelineModel, RowsMadeInOrderAndRowsSharingADepthKeepTheirOrder) {
  const Bytes movie = MovieFileWriter(2)
                          .Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineShape, Shape(2))
                          .Tag(TagCode::PlaceObject2, Po2(0x02, 7).Id(1)).Tag(TagCode::PlaceObject2, Po2(0x02, 3).Id(1)).Show()
                          .Tag(TagCode::PlaceObject2, Po2(0x02, 3).Id(2)).Tag(TagCode::PlaceObject2, Po2(0x02, 1).Id(2)).Show()
                          .End().Get();
  ttimelineinfo model;
  // Depth 3 has one row from frame 1 and one from frame 2, and they stay in the order they were
  // made.
  EXPECT_EQ(Build(movie, model), "7@1: 121 120\n3@1: 121 120\n3@2: 121\n1@2: 121\nflags: 0 0");
  // SwitchScope puts LayerOrder back at the end of the test.
  SwitchScope reversed(LayerOrder, -1);
  // Reversing the order flips the depths but keeps 3@1 before 3@2.
  EXPECT_EQ(Build(movie, model), "1@2: 121\n3@1: 121 120\n3@2: 121\n7@1: 121 120\nflags: 0 0");
}

TEST_F(TimelineModel, FlagsOutsideTheFramesAndClearKeepsTheFrameBase) {
  ttimelineinfo model;
  model.FirstFrameNo = 20;
  model.FrameCount = 2;
  // With FrameCount 2, frames 0 and 3 are out of range and are dropped without growing FrameFlags.
  model.SetFrameFlags(0, 1);
  model.SetFrameFlags(3, 1);
  EXPECT_TRUE(model.FrameFlags.empty());
  // Frames count from 1 regardless of FirstFrameNo: frame 2 of 20 is set and read back.
  model.SetFrameFlags(2, 5);
  EXPECT_EQ(model.FlagsOf(2), 5);
  EXPECT_EQ(model.FlagsOf(1), 0);
  EXPECT_EQ(model.FlagsOf(3), 0);
  // Clear empties the frames but keeps FirstFrameNo.
  model.Clear();
  EXPECT_EQ(model.FirstFrameNo, 20);
  EXPECT_EQ(model.FrameCount, 0);
  // A null movie gives an empty model, and with a null model as well the test expects the call
  // simply to return.
  BuildTimelineInfo(static_cast<Flash*>(nullptr), &model);
  EXPECT_EQ(model.LayerCount(), 0);
  BuildTimelineInfo(static_cast<Flash*>(nullptr), nullptr);
}

// Every cell of every corpus movie is what the display list shows after that
// frame: the n-th object at a depth is in the n-th row of that depth.
TEST_F(TimelineModel, CorpusCellsAgreeWithTheDisplayList) {
  const std::vector<std::string> files = CorpusFiles();
  QUINTRA_SKIP_WITHOUT_CORPUS(files);
  hooks.Record = false;
  int movies = 0;
  for (const std::string& path : files) {
    auto flash = MakeObj<Flash>(nullptr);
    std::string name = path;
    bool failed = false;
    ttimelineinfo model;
    try {
      flash->LoadFromFile(name, failed);
      // Movies that fail to load or to build are skipped and do not count in movies.
      if (failed) continue;
      BuildTimelineInfo(flash.get(), &model);
    } catch (const MyException&) {
      continue;
    }
    ++movies;
    std::map<int32_t, std::vector<ttlLayer*>> rows;
    // Sorting keeps the rows of one depth in the order they were made.
    for (const auto& row : model.Layers) rows[row->Depth].push_back(row.get());
    Movie& movie = *flash->MovieObj;
    Dict* dict = flash->DictObj;
    bool agrees = true;
    for (int32_t f = 1; f <= movie.Count && agrees; ++f) {
      // Replays the display list up to frame f, so its objects are what the cells of f describe.
      movie.GotoFrame(f, dict);
      std::map<int32_t, size_t> used;
      int32_t present = 0;
      for (int32_t i = 1; i <= movie.Layers->Count; ++i) {
        const Layer* l = movie.Layers->LayerAt(i);
        // The expected code: the object's kind, the low byte of its marks, and the present bit.
        const uint16_t code = static_cast<uint16_t>(l->GetChrKind(dict) | (l->Marks & 0xFF) | kCellPresent);
        const std::vector<ttlLayer*>& byFirst = rows[l->Depth];
        const size_t k = used[l->Depth]++;
        if (k >= byFirst.size() || byFirst[k]->CellAt(f) != code) {
          ADD_FAILURE() << path << " frame " << f << " depth " << l->Depth;
          agrees = false;
          break;
        }
      }
      // Counting all nonempty cells catches cells that stay set with nothing on stage.
      for (const auto& row : model.Layers) present += row->CellAt(f) != 0;
      if (agrees && present != movie.Layers->Count) {
        ADD_FAILURE() << path << " frame " << f << ": " << present << " cells for " << movie.Layers->Count;
        agrees = false;
      }
      // The flag bits: 1 for labels, 2 for scripts, 4 for a restart, 8 for anchors, and the sound
      // bits shifted into the top three. In the no-placement case, frame 2 has an anchor and a
      // script, 8 + 2 = 0xa.
      if (agrees && model.FlagsOf(f) != ((movie.Layers->Labels->Count ? 1 : 0) | (movie.Layers->DoActions->Count ? 2 : 0) |
                                          (movie.Layers->Restarted ? 4 : 0) | (movie.Layers->Anchors->Count ? 8 : 0) |
                                          ((movie.Layers->SoundFlags >> 3) & 0xE0))) {
        ADD_FAILURE() << path << " frame " << f << " flags";
        agrees = false;
      }
    }
    // Clears what the replay left, before the next movie loads.
    movie.ResetDisplayList();
  }
  EXPECT_GT(movies, 0);
}

}  // namespace
}  // namespace quintra::test
