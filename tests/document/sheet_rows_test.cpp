// The sheet rows of a hand-made movie, cell by cell, and the rules around
// them: which tags are special, empty movies, layer order, the cross
// references of the library.
#include "document/sheet_rows.h"

#include <gtest/gtest.h>

#include <utility>

#include "document/sheet_columns.h"
#include "document/sheet_fixture.h"
#include "swf/core/tag.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"

namespace quintra::test {
namespace {

using SheetRows = ModelTest;

std::string Collect(Sheet sheet, Flash* flash, int32_t frame = -1, int32_t frameBase = 1) {
  auto rows = MakeObj<ObjList>(nullptr);
  switch (sheet) {
    case Sheet::Frames: BuildFrameList(flash, rows.get()); break;
    case Sheet::Layers: BuildLayerList(flash, frame, rows.get()); break;
    case Sheet::Library: BuildLibraryList(flash, rows.get()); break;
    case Sheet::InstanceNames: BuildInstanceNameList(flash, rows.get()); break;
    case Sheet::FrameLabels: BuildFrameLabelList(flash, rows.get()); break;
    case Sheet::ActionScripts: BuildScriptList(flash, rows.get()); break;
    case Sheet::SpecialTags: BuildSpecialTagList(flash, rows.get()); break;
    case Sheet::Timeline: break;
  }
  SheetContext ctx;
  ctx.FrameBase = frameBase;
  ctx.DictRef = flash ? flash->DictObj : nullptr;
  return DescribeSheet(sheet, *rows, ctx);
}

// The library built after the frames takes what their replay found (the
// characters placed, the sounds started) and reads as one built alone,
// whichever frame the movie showed before.
TEST_F(SheetRows, LibraryAfterTheFramesReadsAsTheLibraryAlone) {
  auto describe = [](Flash* flash, const ObjList& rows) {
    SheetContext ctx;
    ctx.DictRef = flash->DictObj;
    return DescribeSheet(Sheet::Library, rows, ctx);
  };
  for (int32_t shown : {0, 1, 3}) {
    SCOPED_TRACE(shown);
    auto alone = LoadBytes(SheetMovie());
    if (shown > 0) alone->MovieObj->GotoFrame(shown, alone->DictObj);
    SheetRowLists lists;
    lists.Collect(Sheet::Library, alone.get());
    const std::string expected = describe(alone.get(), *lists.List(Sheet::Library));
    EXPECT_NE(expected.find("Timeline"), std::string::npos);

    auto after = LoadBytes(SheetMovie());
    if (shown > 0) after->MovieObj->GotoFrame(shown, after->DictObj);
    SheetRowLists both;
    both.Collect(Sheet::Frames, after.get());
    both.Collect(Sheet::Library, after.get());
    EXPECT_EQ(describe(after.get(), *both.List(Sheet::Library)), expected);
  }
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(SheetRows, EverySheetOfTheHandMadeMovie) {
  auto flash = LoadBytes(SheetMovie());
  ASSERT_EQ(ErrorCount(), 0) << ErrorLog.front();
  struct Case {
    Sheet sheet;
    int32_t frame;
    const char* expected;
  } cases[] = {
      {Sheet::Frames, -1,
       "1<22> | <14> | 4<6> | start top\n"
       "2<22> |  |  | \n"
       "3<20> |  |  | \n"},
      {Sheet::Layers, 1,
       "1<24> | Symbol 2 MovieClip<3> | <18> | [clip] 2 frames | \n"
       "2<24> | Symbol 1 Graphic [dot]<1> |  |  |  X:10 Y:5   \n"},
      {Sheet::Layers, 2,
       "1<24> | Symbol 2 MovieClip<3> | <18> | [moved] 2 frames | \n"
       "2<23> | Symbol 1 Graphic [dot]<1> |  |  |  X:10 Y:5   \n"},
      {Sheet::Library, -1,
       "Symbol 1 Graphic [dot]<1> |  |  |  | 2 5  Timeline\n"
       "Symbol 2 MovieClip<3> | <14> | 2 frames | 1  | 5 5  Timeline\n"
       "Symbol 3 Button<2> | <14> |  |  | \n"
       "Symbol 4 Sound<6> |  |  |  | Timeline\n"
       "Symbol 5 MovieClip<3> |  | 1 frames | 1 2 2  | \n"},
      {Sheet::InstanceNames, -1,
       "\"clip\" | Timeline<19> | 1 | Symbol 2 MovieClip<3>\n"
       "\"moved\" | Timeline<19> | 2 | ?\n"
       "\"inner\" | Symbol 2 MovieClip<3> | 1 | Symbol 1 Graphic [dot]<1>\n"},
      {Sheet::FrameLabels, -1,
       "\"start\"<50> | Timeline<19> | 1\n"
       "\"top\"<49> | Timeline<19> | 1\n"
       "\"s\"<50> | Symbol 2 MovieClip<3> | 2\n"},
      {Sheet::ActionScripts, -1,
       "Frame action<14> | Timeline<19> | 1 | \n"
       "Clip action<15> | Timeline<19> | 2 | \n"
       "Frame action<14> | Symbol 2 MovieClip<3> | 1 | \n"
       "Clip action<15> | Symbol 2 MovieClip<3> | 2 | \n"
       "Button action<16> | Symbol 3 Button<2> |  | \n"},
      {Sheet::SpecialTags, -1,
       "[x]Protect | Timeline | 1 | 0 bytes \"\"\n"
       "[x]ExportAssets | Timeline | 1 | Symbol 1 as \"dot\"\n"
       "[x]InitClip | Timeline | 1 | 3 bytes \"___\"\n"
       "[x]TagID=200 | Timeline | 2 | 2 bytes \"__\"\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Collect(c.sheet, flash.get(), c.frame), c.expected)
        << SheetListViewName(c.sheet) << " frame " << c.frame;
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(SheetRows, FrameBaseShiftsMainTimelineFramesOnly) {
  auto flash = LoadBytes(SheetMovie());
  // A window showing frames from 10 on numbers the main timeline from 10; a
  // sprite's frames and the special tags' frames stay as they are.
  EXPECT_EQ(Collect(Sheet::FrameLabels, flash.get(), -1, 10),
            "\"start\"<50> | Timeline<19> | 10\n"
            "\"top\"<49> | Timeline<19> | 10\n"
            "\"s\"<50> | Symbol 2 MovieClip<3> | 2\n");
  EXPECT_EQ(Collect(Sheet::Frames, flash.get(), -1, 10).substr(0, 2), "10");
  EXPECT_NE(Collect(Sheet::SpecialTags, flash.get(), -1, 10).find("Timeline | 2 |"), std::string::npos);
}

TEST_F(SheetRows, SpecialTagCodes) {
  const uint16_t special[] = {3, 16, 24, 25, 27, 29, 30, 31, 40, 41, 42, 44, 47, 49, 50, 53, 56, 57, 58, 61, 63, 64, 65, 200, 1023};
  const uint16_t plain[] = {0, 1, 2, 4, 9, 12, 15, 17, 23, 26, 28, 32, 39, 43, 45, 46, 48, 59, 60, 62};
  for (uint16_t code : special) EXPECT_TRUE(IsSpecialTag(code)) << code;
  for (uint16_t code : plain) EXPECT_FALSE(IsSpecialTag(code)) << code;
}

TEST_F(SheetRows, MovieWithoutDictionaryOrMovieGivesEmptyLists) {
  auto flash = LoadBytes(SheetMovie());
  auto rows = MakeObj<ObjList>(nullptr);
  using Builder = void (*)(Flash*, ObjList*);
  const Builder builders[] = {BuildFrameList,      BuildLibraryList, BuildInstanceNameList, BuildFrameLabelList,
                              BuildScriptList,     BuildSpecialTagList};
  for (Builder build : builders) {
    build(flash.get(), rows.get());
    EXPECT_GT(rows->Count, 0) << "the full movie has rows on every sheet";
    build(nullptr, rows.get());
    EXPECT_EQ(rows->Count, 0) << "a nil movie empties the list";
  }
  // The movie without its dictionary, for the time of the checks.
  Dict* dict = std::exchange(flash->DictObj, nullptr);
  for (Builder build : builders) {
    build(flash.get(), rows.get());
    EXPECT_EQ(rows->Count, 0) << "without a dictionary nothing is collected, not even from frames";
  }
  BuildLayerList(flash.get(), 1, rows.get());
  EXPECT_EQ(rows->Count, 0);
  flash->DictObj = dict;
}

TEST_F(SheetRows, LayersAscendByDepthAndOnlyInsideTheFrames) {
  using enum TagCode;
  auto flash = LoadBytes(MovieFileWriter(2)
                             .Tag(DefineShape, Shape(1))
                             .Tag(PlaceObject2, Po2(0x02, 5).Id(1))
                             .Tag(PlaceObject2, Po2(0x02, 1).Id(1))
                             .Tag(PlaceObject2, Po2(0x02, 3).Id(1))
                             .Show()
                             .Tag(RemoveObject2, Body().W(3))
                             .Show()
                             .End()
                             .Get());
  auto rows = MakeObj<ObjList>(nullptr);
  auto depths = [&](int32_t frame) {
    BuildLayerList(flash.get(), frame, rows.get());
    std::string out;
    for (int32_t i = 1; i <= rows->Count; ++i) {
      const auto* row = rows->Get<LayerItem>(i);
      EXPECT_EQ(row->Frame, frame);
      EXPECT_EQ(row->Depth, row->LayerCopy->Depth);
      out += std::to_string(row->Depth) + " ";
    }
    return out;
  };
  EXPECT_EQ(depths(1), "1 3 5 ");
  EXPECT_EQ(depths(2), "1 5 ");
  EXPECT_EQ(flash->MovieObj->ShownFrame, 2) << "the display list stays at the frame listed";
  for (int32_t outside : {0, -1, 3}) EXPECT_EQ(depths(outside), "") << outside;
}

TEST_F(SheetRows, ClipActionsOfAPlacementAddToTheCharactersScriptFlags) {
  using enum TagCode;
  // Sprite 2 places shape 1 with clip actions in its own frame; the main
  // timeline places sprite 2 with clip actions too, and a plain sprite 3
  // with clip actions.
  const Bytes sprite2 = Body()
                            .W(2).W(1)
                            .Raw(Record(PlaceObject2, Po2(0x82, 1).Id(1).Raw(ClipActions6())))
                            .Raw(Record(ShowFrame))
                            .Raw(Record(End));
  const Bytes sprite3 = Body().W(3).W(1).Raw(Record(ShowFrame)).Raw(Record(End));
  auto flash = LoadBytes(MovieFileWriter(1)
                             .Tag(DefineShape, Shape(1))
                             .Tag(DefineSprite, sprite2)
                             .Tag(DefineSprite, sprite3)
                             .Tag(PlaceObject2, Po2(0x82, 1).Id(2).Raw(ClipActions6()))
                             .Tag(PlaceObject2, Po2(0x82, 2).Id(3).Raw(ClipActions6()))
                             .Tag(PlaceObject2, Po2(0x02, 3).Id(2))
                             .Show()
                             .End()
                             .Get());
  ASSERT_EQ(ErrorCount(), 0);
  auto rows = MakeObj<ObjList>(nullptr);
  BuildLayerList(flash.get(), 1, rows.get());
  ASSERT_EQ(rows->Count, 3);
  // A clip that has clip actions inside, placed with clip actions, still
  // shows the clip-action icon: the flags are a set, not a sum.
  EXPECT_EQ(rows->Get<LayerItem>(1)->Scripts, kScriptsClip);
  EXPECT_EQ(SheetCellOf(Sheet::Layers, rows->GetObj(1), 2, {}).Image, kImgClipScript);
  EXPECT_EQ(rows->Get<LayerItem>(2)->Scripts, kScriptsClip);
  EXPECT_EQ(rows->Get<LayerItem>(3)->Scripts, kScriptsClip) << "the sprite's own clip actions";
}

// The window's lists hold the seven row sheets; the Timeline has none, and
// asking for it changes nothing.
TEST_F(SheetRows, TheWindowsListsHoldNothingForTheTimeline) {
  auto flash = LoadBytes(SheetMovie());
  SheetRowLists lists;
  for (Sheet sheet : kRowSheets) lists.Collect(sheet, flash.get(), 1);
  lists.Collect(Sheet::Timeline, flash.get());
  EXPECT_FALSE(HasRows(Sheet::Timeline));
  EXPECT_EQ(lists.List(Sheet::Timeline), nullptr);
  EXPECT_FALSE(lists.Collected(Sheet::Timeline));
  for (Sheet sheet : kRowSheets) {
    EXPECT_TRUE(HasRows(sheet));
    EXPECT_EQ(lists.Collected(sheet), sheet != Sheet::Layers) << SheetListViewName(sheet);
    EXPECT_GT(lists.List(sheet)->Count, 0) << SheetListViewName(sheet);
  }
  lists.ClearAll();
}

// Long in one way each: a timeline whose frames each place a depth of their
// own, and a chain of sprites each placing the one before it. The library
// marks what the timeline shows from what each frame touches, and asks about
// the chain's depth once for each level it reaches, not once per character
// that leads down it.
TEST_F(SheetRows, LibraryOfLongTimelinesAndChains) {
  {
    MovieFileWriter m(300);
    m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineShape, Shape(2, 0xBB));
    for (uint16_t f = 1; f <= 300; ++f) m.Tag(TagCode::PlaceObject, Place(f < 300 ? 1 : 2, f)).Show();
    auto flash = LoadBytes(m.End().Get());
    EXPECT_EQ(Collect(Sheet::Library, flash.get()),
              "Symbol 1 Graphic<1> |  |  |  | Timeline\n"
              "Symbol 2 Graphic<1> |  |  |  | Timeline\n");
  }
  constexpr int kChain = 200;
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1));
  for (int k = 2; k <= kChain + 1; ++k)
    m.Tag(TagCode::DefineSprite, Body()
                                     .W(static_cast<uint16_t>(k))
                                     .W(1)
                                     .Raw(Record(TagCode::PlaceObject, Place(static_cast<uint16_t>(k - 1))))
                                     .Raw(Record(TagCode::ShowFrame))
                                     .Raw(Record(TagCode::End)));
  auto flash = LoadBytes(m.Tag(TagCode::PlaceObject, Place(kChain + 1)).Show().End().Get());
  auto rows = MakeObj<ObjList>(nullptr);
  BuildLibraryList(flash.get(), rows.get());
  ASSERT_EQ(rows->Count, kChain + 1);
  // The last uses every one below it.
  EXPECT_EQ(rows->Get<LibraryItem>(kChain + 1)->Tag->UsedChrIDs->Count, kChain);
  const int asked = LogCount("Dict.ExportVirTagTo: Recursion>MaxRecursion");
  EXPECT_GT(asked, 0);
  EXPECT_LE(asked, 2 * kChain / 25);
}

}  // namespace
}  // namespace quintra::test
