// Where tracing goes from each sheet, in both directions, and the view
// options it turns on when the target is filtered out.
#include "document/trace.h"

#include <gtest/gtest.h>

#include "document/sheet_fixture.h"
#include "document/timeline_model.h"
#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra::test {
namespace {

// "frames 2 layer 1 (depth 1) focus", "library Symbol 2 MovieClip",
// "timeline 2 row 3", "nowhere", then " +frames", " +layers", " +library"
// for the options turned on.
std::string Describe(const TracePlan& p) {
  // The description starts as "nowhere", so a plan with no target reads "nowhere", and any option
  // flags are still appended after it, e.g. "nowhere +frames".
  std::string out = "nowhere";
  if (p.Target == Sheet::Frames) {
    // A Frames plan without a row prints "-" in place of the frame number; otherwise the row is
    // read as a FrameItem for its FrameNo.
    out = "frames " + (p.FrameRow ? std::to_string(static_cast<FrameItem*>(p.FrameRow)->FrameNo) : "-");
    // A LayerIndex of 0 means no layer was chosen, so the layer part is left out, as in "frames 1
    // focus" for a symbol nothing places.
    if (p.LayerIndex) out += " layer " + std::to_string(p.LayerIndex) + " (depth " + std::to_string(p.LayerDepth) + ")";
    if (p.FocusLayers) out += " focus";
  } else if (p.Target == Sheet::Library) {
    // The library row is read as a LibraryItem and named by its tag's symbol caption, e.g. "Symbol
    // 2 MovieClip".
    out = "library " + (p.LibraryRow ? GetSymbolCaption(static_cast<LibraryItem*>(p.LibraryRow)->Tag) : "-");
  } else if (p.Target == Sheet::Timeline) {
    out = "timeline " + std::to_string(p.TimelineFrame) + " row " + std::to_string(p.TimelineRow);
  } else if (p.Target) {
    // Any other sheet is printed by its number, so a failing expectation shows where the trace
    // went.
    out = "sheet " + std::to_string(static_cast<int>(*p.Target));  // no trace should go there
  }
  // The suffixes are appended in a fixed order (frames, layers, library) whatever the target, so
  // each expected string can list them in that order.
  if (p.TurnOnUnmodifiedFrames) out += " +frames";
  if (p.TurnOnUnmodifiedLayers) out += " +layers";
  if (p.TurnOnAllLibraryFilters) out += " +library";
  return out;
}

// Every sheet list is built from the same loaded movie, so a row taken from any list can be handed
// to PlanTrace alongside the timeline model.
class TraceTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    flash = LoadBytes(SheetMovie());
    // Each list starts empty, with a null owner, before its Build function fills it.
    for (auto* list : {&frames, &library, &layers, &names, &labels, &scripts, &specials}) *list = MakeObj<ObjList>(nullptr);
    BuildFrameList(flash.get(), frames.get());
    BuildLibraryList(flash.get(), library.get());
    BuildLayerList(flash.get(), 1, layers.get());
    BuildInstanceNameList(flash.get(), names.get());
    BuildFrameLabelList(flash.get(), labels.get());
    BuildScriptList(flash.get(), scripts.get());
    BuildSpecialTagList(flash.get(), specials.get());
    // The timeline model is filled last; the tests find its rows by depth through
    // TimelineRowOfDepth rather than assuming an order.
    BuildTimelineInfo(flash.get(), &model);
  }
  void TearDown() override {
    // The lists are released before the movie they were built from, and the base fixture tears
    // down last.
    for (auto* list : {&frames, &library, &layers, &names, &labels, &scripts, &specials}) list->reset();
    flash.reset();
    ModelTest::TearDown();
  }

  // Only the fields every case shares are set here: the row, the direction, the movie, the
  // timeline and the frame and library lists. Tests set SelectedLayerDepth, TimelineX/Y, the show
  // options and the library filters themselves where they need them.
  TraceQuery Query(BaseObj* row, bool alternative) {
    TraceQuery q;
    q.Row = row;
    q.Alternative = alternative;
    q.Movie = flash.get();
    q.Timeline = &model;
    q.FrameRows = frames.get();
    q.LibraryRows = library.get();
    return q;
  }

  ObjPtr<Flash> flash;
  ObjPtr<ObjList> frames, library, layers, names, labels, scripts, specials;
  ttimelineinfo model;
};

TEST_F(TraceTest, FromEverySheet) {
  // The movie has two layers; their rows are looked up by depth, and the expectations below are
  // built from those rows.
  ASSERT_EQ(model.LayerCount(), 2);
  const int32_t rowOfDepth1 = TimelineRowOfDepth(&model, 1), rowOfDepth2 = TimelineRowOfDepth(&model, 2);
  const std::string r1 = std::to_string(rowOfDepth1), r2 = std::to_string(rowOfDepth2);
  struct Case {
    const char* what;
    BaseObj* row;
    const std::string normal;
    const std::string alternative;
  } cases[] = {
      {"instance name on the main timeline", names->GetObj(1), "frames 1", "frames 1"},
      {"instance name in a sprite: the sprite", names->GetObj(3), "library Symbol 2 MovieClip", "library Symbol 2 MovieClip"},
      {"frame label in a sprite: the sprite, not a frame", labels->GetObj(3), "library Symbol 2 MovieClip",
       "library Symbol 2 MovieClip"},
      {"frame script of the main timeline", scripts->GetObj(1), "frames 1", "frames 1"},
      {"clip script in a sprite", scripts->GetObj(4), "library Symbol 2 MovieClip", "library Symbol 2 MovieClip"},
      {"button script", scripts->GetObj(5), "library Symbol 3 Button", "library Symbol 3 Button"},
      {"a placed symbol: its frame and layer; its cell", library->GetObj(1), "frames 1 layer 2 (depth 2) focus",
       "timeline 1 row " + r2},
      {"a symbol nothing places: the frame alone; the column", library->GetObj(5), "frames 1 focus", "timeline 1 row 0"},
      {"a special tag: the frame that read it", specials->GetObj(1), "frames 1", "frames 1"},
      {"a frame without a selected layer: the column", frames->GetObj(2), "timeline 2 row 0", "timeline 2 row 0"},
      {"a layer: its symbol; its cell", layers->GetObj(2), "library Symbol 1 Graphic [dot]", "timeline 1 row " + r2},
      {"nothing", nullptr, "nowhere", "nowhere"},
  };
  // Each case is traced in both directions, and a failure is labelled with the case's description.
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(PlanTrace(Query(c.row, false))), c.normal) << c.what;
    EXPECT_EQ(Describe(PlanTrace(Query(c.row, true))), c.alternative) << c.what << " (alternative)";
  }

  // A frame row with a layer selected in the layers list goes to that cell.
  TraceQuery q = Query(frames->GetObj(2), false);
  // With depth 1 selected, the frame row's trace lands on that depth's row; depth 9 has no row, so
  // it falls back to row 0, the whole column.
  q.SelectedLayerDepth = 1;
  EXPECT_EQ(Describe(PlanTrace(q)), "timeline 2 row " + r1);
  q.SelectedLayerDepth = 9;
  EXPECT_EQ(Describe(PlanTrace(q)), "timeline 2 row 0") << "a depth no row has: the column";

  // A timeline rectangle: the frame and layer of its current cell; the
  // alternative goes to the symbol shown there.
  q = Query(flash.get(), false);
  // With the movie itself as the row, TimelineX picks the frame column and TimelineY picks the
  // timeline row of the current cell.
  q.TimelineX = 2;
  q.TimelineY = rowOfDepth1;
  EXPECT_EQ(Describe(PlanTrace(q)), "frames 2 layer 1 (depth 1) focus");
  q.Alternative = true;
  EXPECT_EQ(Describe(PlanTrace(q)), "library Symbol 2 MovieClip");
  // Row 0 is no layer, so the alternative direction has no symbol and gives the same plan as the
  // normal one.
  q.TimelineY = 0;
  EXPECT_EQ(Describe(PlanTrace(q)), "frames 2") << "no row, no symbol: as the normal direction";
}

// An option is turned on only when the current view settings would hide the target.
TEST_F(TraceTest, HiddenTargetsTurnTheirOptionsOn) {
  TraceQuery q = Query(flash.get(), false);
  q.ShowUnmodifiedFrames = false;
  q.ShowUnmodifiedLayers = false;
  // With unmodified frames hidden, frame 3 is not listed, so the plan adds "+frames".
  q.TimelineX = 3;  // frame 3 changes nothing
  q.TimelineY = 0;
  EXPECT_EQ(Describe(PlanTrace(q)), "frames 3 +frames");
  q.TimelineX = 2;  // depth 2 is not touched in frame 2
  q.TimelineY = TimelineRowOfDepth(&model, 2);
  EXPECT_EQ(Describe(PlanTrace(q)), "frames 2 layer 2 (depth 2) focus +layers");
  q.TimelineY = TimelineRowOfDepth(&model, 1);
  EXPECT_EQ(Describe(PlanTrace(q)), "frames 2 layer 1 (depth 1) focus") << "shown already: nothing turned on";

  TraceQuery lib = Query(layers->GetObj(2), false);
  // Turning the graphics filter off hides the traced graphic and adds "+library". Turning the
  // sounds filter off adds nothing, because the target is not a sound.
  lib.LibraryFilters.On[kShowGraphics] = false;
  EXPECT_EQ(Describe(PlanTrace(lib)), "library Symbol 1 Graphic [dot] +library");
  lib.LibraryFilters.On[kShowGraphics] = true;
  lib.LibraryFilters.On[kShowSounds] = false;
  EXPECT_EQ(Describe(PlanTrace(lib)), "library Symbol 1 Graphic [dot]");
}

TEST_F(TraceTest, AnEmptyTimelineTakesNoTimelineTrace) {
  // An empty timeline model leaves the alternative direction nowhere to go, both from a library
  // row and from a frame row.
  ttimelineinfo empty;
  TraceQuery q = Query(library->GetObj(1), true);
  q.Timeline = &empty;
  EXPECT_EQ(Describe(PlanTrace(q)), "nowhere");
  q.Row = frames->GetObj(1);
  EXPECT_EQ(Describe(PlanTrace(q)), "nowhere");
  q.Alternative = false;
  q.Row = library->GetObj(1);
  EXPECT_EQ(Describe(PlanTrace(q)), "frames 1 layer 2 (depth 2) focus") << "the normal direction needs no timeline";
}

}  // namespace
}  // namespace quintra::test
