// A small movie that gives every sheet rows of every kind, and helpers that
// print a sheet the way the window shows it; a test with its rows collected.
#pragma once

#include <string>

#include "document/sheet_columns.h"
#include "document/sheet_rows.h"
#include "support/test_support.h"
#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/display/display_test_util.h"
#include "swf/display/layers.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"

namespace quintra::test {

// Clip actions of a version 6 placement: one load event with an empty
// script.
inline Bytes ClipActions6() { return Body().W(0).W(1).W(0).W(1).W(0).W(0).W(0).W(0).W(0); }

// Version 6, three frames:
//   shape 1; sprite 2 (frame 1 places shape 1 as "inner" and has two
//   DoActions; frame 2 has the label "s" and moves its instance with clip
//   actions); an InitClip for sprite 2; button 3 with actions; sound 4;
//   sprite 5 nested in nothing but placing sprite 2 (so 2 is used by 5);
//   Protect (special); ExportAssets of shape 1 as "dot".
//   Frame 1: sprite 2 at depth 1 named "clip", shape 1 at depth 2, label
//   "start", anchor "top", three DoActions, StartSound 4.
//   Frame 2: depth 1 renamed "moved" without a character; depth 3 placed with
//   clip actions and no character; tag 200 (special, unknown).
//   Frame 3: nothing.
inline Bytes SheetMovie() {
  using enum TagCode;
  const Bytes sprite2 = Body()
                            .W(2).W(2)
                            .Raw(Record(PlaceObject2, Po2(0x22, 1).Id(1).S("inner")))
                            .Raw(Record(DoAction, Body().B(0)))
                            .Raw(Record(DoAction, Body().B(0)))
                            .Raw(Record(ShowFrame))
                            .Raw(Record(FrameLabel, Body().S("s")))
                            .Raw(Record(PlaceObject2, Po2(0x81, 1).Raw(ClipActions6())))
                            .Raw(Record(ShowFrame))
                            .Raw(Record(End));
  const Bytes sprite5 = Body().W(5).W(1).Raw(Record(PlaceObject2, Po2(0x02, 1).Id(2))).Raw(Record(ShowFrame)).Raw(Record(End));
  return MovieFileWriter(3, 6)
      .Tag(Protect)
      .Tag(DefineShape, Shape(1))
      .Tag(ExportAssets, Body().W(1).W(1).S("dot"))
      .Tag(DefineSprite, sprite2)
      .Tag(DoInitAction, Body().W(2).B(0))
      .Tag(DefineButton2, Body().W(3).B(0).W(3).B(0).W(0).W(8).B(0x07).B(0))
      .Tag(DefineSound, Body().W(4).B(0x2E).W(100).W(0))
      .Tag(DefineSprite, sprite5)
      .Tag(PlaceObject2, Po2(0x22, 1).Id(2).S("clip"))
      .Tag(PlaceObject2, Po2(0x06, 2).Id(1).M(200, 100))
      .Tag(FrameLabel, Body().S("start"))
      .Tag(FrameLabel, Body().S("top").B(1))
      .Tag(DoAction, Body().B(0))
      .Tag(DoAction, Body().B(0))
      .Tag(DoAction, Body().B(0))
      .Tag(StartSound, Body().W(4).B(0))
      .Show()
      .Tag(PlaceObject2, Po2(0x21, 1).S("moved"))
      .Tag(PlaceObject2, Po2(0x80, 3).Raw(ClipActions6()))
      .Tag(TagCode{200}, Body().B(1).B(2))
      .Show()
      .Show()
      .End()
      .Get();
}

// Every row of a sheet, one line each, cells separated by " | ", an icon as
// "<n>" after its text and a check box as "[x]" or "[ ]" before it.
inline std::string DescribeSheet(Sheet sheet, const ObjList& rows, const SheetContext& ctx) {
  std::string out;
  const int columns = static_cast<int>(SheetColumns(sheet).size());
  for (int32_t i = 1; i <= rows.Count; ++i) {
    for (int c = 0; c < columns; ++c) {
      const SheetCell cell = SheetCellOf(sheet, rows.GetObj(i), c, ctx);
      if (c) out += " | ";
      if (cell.HasCheck) out += cell.Checked ? "[x]" : "[ ]";
      out += cell.Text;
      if (cell.Image != kImgNone) out += "<" + std::to_string(cell.Image) + ">";
    }
    out += "\n";
  }
  return out;
}

// The movie above loaded, with the rows of every sheet (the layers of its
// frame 1).
class SheetRowsTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    flash = LoadBytes(SheetMovie());
    rows.Collect(Sheet::Layers, flash.get(), 1);
    for (Sheet sheet : {Sheet::Frames, Sheet::Library, Sheet::InstanceNames, Sheet::FrameLabels,
                        Sheet::ActionScripts, Sheet::SpecialTags})
      rows.Collect(sheet, flash.get());
  }
  void TearDown() override {
    rows.ClearAll();
    flash.reset();
    ModelTest::TearDown();
  }

  BaseObj* Row(Sheet sheet, int32_t i) { return rows.List(sheet)->GetObj(i); }

  ObjPtr<Flash> flash;
  SheetRowLists rows;
};

// "frame 2 of DefineSprite 2", "layer 1", "DefineShape 1", "PlaceObject2",
// "movie", "-".
inline std::string ObjName(BaseObj* obj) {
  if (!obj) return "-";
  switch (obj->ObjID) {
    case kFrame:
      return "frame " + std::to_string(static_cast<Frame*>(obj)->GetFrameNo());
    case kLayer:
      return "layer " + std::to_string(static_cast<Layer*>(obj)->Depth);
    case kTag: {
      auto* tag = static_cast<Tag*>(obj);
      return GetTagName(tag->Code) + (tag->ChrID != kNoChrID ? " " + std::to_string(tag->ChrID) : "");
    }
    case kFlash:
      return "movie";
    default:
      return "?";
  }
}

}  // namespace quintra::test
