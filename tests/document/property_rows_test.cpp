// The property list for each kind of selection: caption, rows in order, icon.
#include "document/property_rows.h"

#include <gtest/gtest.h>

#include "document/sheet_fixture.h"
#include "document/timeline_model.h"
#include "swf/core/tag.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra::test {
namespace {

using PropertyListTest = ModelTest;

// "caption <icon>" then "property = value" per row.
std::string Describe(const PropertyList& list) {
  // The caption comes first, with the icon number in angle brackets after it, so a list with an
  // empty caption still prints " <n>", as the "nothing" case expects with " <47>".
  std::string out = list.Caption + " <" + std::to_string(list.Icon) + ">\n";
  for (const PropertyRow& r : list.Rows) out += r.Property + " = " + r.Value + "\n";
  return out;
}

// Builds the list from one query and flattens it, so each case compares a single string holding
// the caption, the icon and every row in order.
std::string Show(PropertyQuery q) { return Describe(BuildPropertyList(q)); }

TEST_F(PropertyListTest, SheetRowsOfEachKind) {
  auto flash = LoadBytes(SheetMovie());
  // Each sheet gets its own list with a null owner, and the five builders below fill them from the
  // same loaded movie; cases then pick rows by 1-based index.
  auto library = MakeObj<ObjList>(nullptr), frames = MakeObj<ObjList>(nullptr), layers = MakeObj<ObjList>(nullptr),
       names = MakeObj<ObjList>(nullptr), specials = MakeObj<ObjList>(nullptr);
  BuildLibraryList(flash.get(), library.get());
  BuildFrameList(flash.get(), frames.get());
  // The layer rows are those of frame 1: the expectations show the sprite at layer 1 and the shape
  // at layer 2 with X 10 and Y 5.
  BuildLayerList(flash.get(), 1, layers.get());
  BuildInstanceNameList(flash.get(), names.get());
  BuildSpecialTagList(flash.get(), specials.get());
  // Each case pairs one row with its full expected text; the what field only labels a failing
  // expectation.
  struct Case {
    const char* what;
    BaseObj* row;
    const char* expected;
  } cases[] = {
      {"a shape in the library", library->GetObj(1),
       "Symbol 1 Graphic [dot] <1>\n"
       "TagID = DefineShape (2)\nData Size = 12 bytes\nDefined in frame = 1\n"
       "Shape record count = 0\nLinestyle count = 0\nFillstyle count = 0\n"
       "ExportID = dot\nWidth = 8.5\nHeight = 8.5\n"},
      {"a sprite", library->GetObj(2),
       "Symbol 2 MovieClip <3>\n"
       "TagID = DefineSprite (39)\nData Size = 56 bytes\nDefined in frame = 1\n"
       "Frame count = 2\nHas frame actions = yes\nHas clip actions = yes\nWidth = 8.5\nHeight = 8.5\n"},
      {"a button with actions", library->GetObj(3),
       "Symbol 3 Button <2>\n"
       "TagID = DefineButton2 (34)\nData Size = 12 bytes\nDefined in frame = 1\n"
       "Track mode = Button\nHas button actions = yes\nWidth = 1\nHeight = 1\n"},
      {"a sound", library->GetObj(4),
       "Symbol 4 Sound <6>\n"
       "TagID = DefineSound (14)\nData Size = 7 bytes\nDefined in frame = 1\n"
       "Format = MP3 Compressed\nSample rate = 44 khz\nSample size = 16 bit\nType = Mono\nSample count = 100\n"},
      {"a special tag", specials->GetObj(2),
       "Special Tag <0>\nTagID = ExportAssets (56)\nData Size = 8 bytes\nDefined in frame = 1\n"},
      {"a frame", frames->GetObj(1),
       "Frame 1 <20>\n"
       "Time (sec.) = 0.00\nLabel = start, top\nHas frame actions = yes\nHas clip actions = no\n"
       "Has start sound = yes\nHas sound stream head = no\nHas sound stream block = no\n"},
      {"a placed sprite", layers->GetObj(1),
       "Symbol 2 MovieClip <3>\n"
       "Layer = 1\nInstance name = clip\n"
       "Frame count = 2\nHas frame actions = yes\nHas clip actions = yes\nWidth = 8.5\nHeight = 8.5\n"},
      {"a placed shape: no TagID, Data Size or frame", layers->GetObj(2),
       "Symbol 1 Graphic [dot] <1>\n"
       "Layer = 2\nX = 10\nY = 5\n"
       "Shape record count = 0\nLinestyle count = 0\nFillstyle count = 0\nExportID = dot\nWidth = 8.5\nHeight = 8.5\n"},
      {"an instance name", names->GetObj(1),
       "Instance Name <47>\n"},
      {"nothing", nullptr,
       " <47>\n"},
  };
  // Only the selected row and the movie are set, so every other query field keeps its default; a
  // null row gives an empty caption with icon 47.
  for (const Case& c : cases) {
    PropertyQuery q;
    q.SelectedRow = c.row;
    q.Movie = flash.get();
    EXPECT_EQ(Show(q), c.expected) << c.what;
  }
}

TEST_F(PropertyListTest, TimelineSelections) {
  using enum TagCode;
  // 13 frames at 12 per second; frame 1 places a shape at depth 3 masking
  // depths 4 to 6, frame 13 is empty.
  MovieFileWriter m(13);
  // Frame 1 places shape 1 at depth 3; the cell case below expects this placement to read "Masks
  // Layers = 4..6".
  m.Tag(DefineShape, Shape(1)).Tag(PlaceObject2, Po2(0x42, 3).Id(1).W(7)).Show();
  // Frames 2 to 13 only show, so frame 13 carries no tags, and at 12 frames per second its time is
  // (13 - 1) / 12 = 1.00 seconds.
  for (int i = 2; i <= 13; ++i) m.Show();
  auto flash = LoadBytes(m.End().Get());
  ttimelineinfo model;
  BuildTimelineInfo(flash.get(), &model);
  ASSERT_EQ(model.LayerCount(), 1);
  auto cell = MakeObj<Layer>(nullptr);
  // The cell's layer is copied while frame 1 is shown, and the display list is reset after the
  // copy; the masking case then passes this copy as OwnedLayer.
  flash->MovieObj->GotoFrame(1, flash->DictObj);
  cell->Assign(*flash->MovieObj->Layers->LayerAt(1));
  flash->MovieObj->ResetDisplayList();

  struct Case {
    const char* what;
    int kind;
    int32_t frame;
    Layer* owned;
    const char* expected;
  } cases[] = {
      {"everything", kSelAll, 1, nullptr, "All <17>\nSwf version = 6\nWidth = 550\nHeight = 400\nFrame rate = 12\nFrame count = 13\n"},
      {"frame 13 of a 12 fps movie", kSelFrames, 13, nullptr,
       "Frame 13 <20>\nTime (sec.) = 1.00\nHas frame actions = no\nHas clip actions = no\n"
       "Has start sound = no\nHas sound stream head = no\nHas sound stream block = no\n"},
      {"a cell without an instance", kSelCells, 13, nullptr, "Frame 13 Layer 3 <19>\n"},
      {"a cell with a masking instance", kSelCells, 1, cell.get(),
       "Symbol 1 Graphic <1>\nFrame = 1\nLayer = 3\nMasks Layers = 4..6\n"
       "Shape record count = 0\nLinestyle count = 0\nFillstyle count = 0\nWidth = 8.5\nHeight = 8.5\n"},
      {"an unknown kind", kSelNone, 1, nullptr, "Timeline <47>\n"},
  };
  for (const Case& c : cases) {
    PropertyQuery q;
    // The movie itself is the selected row, so the timeline fields decide the text; anchor layer 1
    // is the model's one layer, which the empty cell reports as Layer 3, the depth placed in frame
    // 1.
    q.SelectedRow = flash.get();
    q.Movie = flash.get();
    q.TimelineSelKind = c.kind;
    q.AnchorFrame = c.frame;
    q.AnchorLayer = 1;
    q.OwnedLayer = c.owned;
    q.Timeline = &model;
    EXPECT_EQ(Show(q), c.expected) << c.what;
  }
}

TEST_F(PropertyListTest, MaskRangesAndButtonsWithoutActions) {
  auto layer = MakeObj<Layer>(nullptr);
  layer->Depth = 3;
  layer->PlaceFlags = kPlaceHasClipDepth;
  const struct {
    uint16_t clipDepth;
    const char* row;
  } masks[] = {{5, "Masks Layer = 4"}, {7, "Masks Layers = 4..6"}, {4, "Masks Layers = 4..3"}};
  for (const auto& m : masks) {
    layer->ClipDepth = m.clipDepth;
    PropertyRows rows;
    // No character is passed, so the only two rows are the layer row and then the mask row, which
    // is checked at index 1.
    AddPlacementInfoRows(rows, *layer, nullptr);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Property + " = " + rows[1].Value, m.row);
  }

  using enum TagCode;
  // A one-frame movie holding only button 3; for this body the test expects the track mode "Menu
  // item" and no actions.
  auto flash = LoadBytes(MovieFileWriter(1).Tag(DefineButton2, Body().W(3).B(1).W(0).B(0)).Show().End().Get());
  PropertyRows rows;
  AddTagInfoRows(rows, flash->DictObj->GetChr(3), true);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (PropertyRow{"Track mode", "Menu item"}));
  // The button-actions row is left out when the button has no actions, rather than shown with the
  // value "no".
  for (const PropertyRow& r : rows) EXPECT_NE(r.Property, "Has button actions") << "never \"no\"";
}

}  // namespace
}  // namespace quintra::test
