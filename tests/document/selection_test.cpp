// What a row of each sheet selects (preview, script, saved object) and which
// of the window's commands that enables; how the symbol builder, a special
// view and the script list's menu narrow them; and the main window's text
// report, offered by the rows it writes.
#include "document/selection.h"

#include <gtest/gtest.h>

#include "document/command_states.h"
#include "document/sheet_fixture.h"
#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/display/layers.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra::test {
namespace {

// "preview frame 1 of movie; script frame 1; save frame 1", the layer's
// frame and depth after a layer preview.
std::string Describe(const RowSelection& s) {
  std::string preview;
  switch (s.PreviewKind) {
    case kPreviewFrame:
      preview = ObjName(s.FrameObj) + " of " + ObjName(s.FrameOwner);
      break;
    case kPreviewLayer:
      preview = ObjName(s.LayerObj) + " at " + std::to_string(s.RowFrame) + "/" + std::to_string(s.RowDepth);
      break;
    case kPreviewTag:
      preview = ObjName(s.TagObj);
      break;
    default:
      preview = "?";
  }
  return "preview " + preview + "; script " + ObjName(s.ScriptObject) + "; save " + ObjName(s.SaveObject);
}

// The enabled commands, in a fixed order: "text open special trace name save
// value timeline hex" (the script list's menu item apart).
std::string Enabled(const CommandStates& c) {
  const std::pair<bool, const char*> named[] = {
      {c.ScriptText, "text"},     {c.OpenSelectedNew, "open"}, {c.OpenSelectedNewSpecial, "special"},
      {c.TraceSelected, "trace"}, {c.CopyName, "name"},        {c.SaveSelected, "save"},
      {c.CopyValue, "value"},     {c.TimelineOptions, "timeline"}, {c.HexView, "hex"}};
  std::string out;
  for (const auto& [on, name] : named)
    if (on) out += (out.empty() ? "" : " ") + std::string(name);
  return out;
}

// A window whose script pane shows the selected script and that can build
// and save symbols, on a movie without timeline layers.
CommandInput InputFor(const RowSelection& s) {
  CommandInput in;
  in.ScriptObject = s.ScriptObject;
  in.SaveObject = s.SaveObject;
  in.SelectedRow = s.SelectedRow;
  in.ScriptShown = s.ScriptObject != nullptr;
  in.SymbolBuilder = in.SymbolSaver = true;
  return in;
}

using SelectionFromRows = SheetRowsTest;

// The rows of the hand-made movie (sheet_fixture.h), one or two of each kind.
TEST_F(SelectionFromRows, EachSheetsRowsAndTheCommandsTheyEnable) {
  const struct Case {
    Sheet sheet;
    int32_t row;
    const char* selection;
    const char* enabled;
  } cases[] = {
      {Sheet::Frames, 1, "preview frame 1 of movie; script frame 1; save frame 1",
       "text open special trace name save"},
      {Sheet::Frames, 3, "preview frame 3 of movie; script frame 3; save frame 3",
       "text open special trace name save"},
      // The row's own copy of the entry, with where it was taken.
      {Sheet::Layers, 1, "preview layer 1 at 1/1; script layer 1; save layer 1", "text open special trace name save"},
      {Sheet::Layers, 2, "preview layer 2 at 1/2; script layer 2; save layer 2", "text open special trace name save"},
      {Sheet::Library, 1, "preview DefineShape 1; script DefineShape 1; save DefineShape 1",
       "text open special trace name save hex"},
      {Sheet::Library, 3, "preview DefineButton2 3; script DefineButton2 3; save DefineButton2 3",
       "text open special trace name save hex"},
      // A name or a label selects its frame, in the sprite that holds it;
      // it has no script of its own.
      {Sheet::InstanceNames, 1, "preview frame 1 of movie; script -; save frame 1", "open special trace name save"},
      {Sheet::InstanceNames, 3, "preview frame 1 of DefineSprite 2; script -; save frame 1",
       "open special trace name save"},
      {Sheet::FrameLabels, 2, "preview frame 1 of movie; script -; save frame 1", "open special trace name save"},
      {Sheet::FrameLabels, 3, "preview frame 2 of DefineSprite 2; script -; save frame 2",
       "open special trace name save"},
      // Clip actions of a placement without a character: the frame's scripts.
      {Sheet::ActionScripts, 1, "preview frame 1 of movie; script frame 1; save frame 1",
       "text open special trace name save"},
      {Sheet::ActionScripts, 2, "preview frame 2 of movie; script frame 2; save frame 2",
       "text open special trace name save"},
      {Sheet::ActionScripts, 4, "preview frame 2 of DefineSprite 2; script frame 2; save frame 2",
       "text open special trace name save"},
      // A button's script shows and saves the button.
      {Sheet::ActionScripts, 5, "preview DefineButton2 3; script DefineButton2 3; save DefineButton2 3",
       "text open special trace name save"},
      {Sheet::SpecialTags, 1, "preview Protect; script -; save Protect", "open special trace name save hex"},
      {Sheet::SpecialTags, 4, "preview TagID=200; script -; save TagID=200", "open special trace name save hex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SheetListViewName(c.sheet) + std::string(" row ") + std::to_string(c.row));
    BaseObj* row = Row(c.sheet, c.row);
    ASSERT_TRUE(row);
    const RowSelection s = SelectionFromRow(c.sheet, row, flash.get());
    EXPECT_EQ(s.SelectedRow, row);
    EXPECT_EQ(Describe(s), c.selection);
    EXPECT_EQ(Enabled(CommandStatesOf(InputFor(s))), c.enabled);
  }
}

// No row, or a row of another sheet's kind: the sheet's empty preview and
// nothing to work on.
TEST_F(SelectionFromRows, NoRowOrAStrangerSelectsNothing) {
  const struct Case {
    Sheet sheet;
    BaseObj* row;
    const char* selection;
  } cases[] = {
      {Sheet::Frames, nullptr, "preview - of movie; script -; save -"},
      {Sheet::Frames, Row(Sheet::FrameLabels, 1), "preview - of movie; script -; save -"},
      {Sheet::Layers, Row(Sheet::Frames, 1), "preview - at -1/-1; script -; save -"},
      {Sheet::Library, Row(Sheet::SpecialTags, 1), "preview -; script -; save -"},
      {Sheet::InstanceNames, nullptr, "preview - of -; script -; save -"},
      {Sheet::ActionScripts, Row(Sheet::Library, 2), "preview - of -; script -; save -"},
      {Sheet::SpecialTags, Row(Sheet::Library, 1), "preview -; script -; save -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SheetListViewName(c.sheet));
    const RowSelection s = SelectionFromRow(c.sheet, c.row, flash.get());
    EXPECT_EQ(s.SelectedRow, nullptr);
    EXPECT_EQ(Describe(s), c.selection);
    EXPECT_EQ(Enabled(CommandStatesOf(InputFor(s))), "");
  }
}

// The two script rows that do not take their frame's scripts: clip actions
// of a placement that names its character are the placement's own, and a
// sprite without frames whose InitClip carries the script is that script.
using ScriptRows = ModelTest;

TEST_F(ScriptRows, OfAPlacementAndOfAnInitClipWithoutFrames) {
  using enum TagCode;
  auto movie = LoadBytes(MovieFileWriter(1, 6)
                             .Tag(DefineShape, Shape(1))
                             .Tag(DefineSprite, Body().W(2).W(0).Raw(Record(End)))
                             .Tag(DoInitAction, Body().W(2).B(0))
                             .Tag(PlaceObject2, Po2(0x82, 1).Id(1).Raw(ClipActions6()))
                             .Show()
                             .End()
                             .Get());
  SheetRowLists rows;
  rows.Collect(Sheet::ActionScripts, movie.get());
  std::vector<std::string> described;
  for (int32_t i = 1; i <= rows.List(Sheet::ActionScripts)->Count; ++i)
    described.push_back(
        Describe(SelectionFromRow(Sheet::ActionScripts, rows.List(Sheet::ActionScripts)->GetObj(i), movie.get())));
  EXPECT_EQ(described, std::vector<std::string>({"preview frame 1 of movie; script PlaceObject2; save frame 1",
                                                 "preview - of DefineSprite 2; script DefineSprite 2; save -"}));
  rows.ClearAll();
}

// What narrows the commands beyond the selection: a symbol is opened or
// saved only with the builder or saver there, a special view opens nothing
// new, the script pane must hold lines; the script list's menu offers the
// special form for a button's script only, and otherwise follows the
// command.
TEST_F(SelectionFromRows, WhatTheWindowAddsToTheSelection) {
  const RowSelection symbol = SelectionFromRow(Sheet::Library, Row(Sheet::Library, 2), flash.get());
  const RowSelection frame = SelectionFromRow(Sheet::Frames, Row(Sheet::Frames, 1), flash.get());
  const struct Case {
    const char* what;
    const RowSelection* selection;
    void (*change)(CommandInput&);
    const char* enabled;
    bool scriptMenuSpecial;
  } cases[] = {
      {"symbol", &symbol, [](CommandInput&) {}, "text open special trace name save hex", true},
      {"symbol without builder", &symbol, [](CommandInput& in) { in.SymbolBuilder = false; },
       "text trace name save hex", false},
      {"symbol without saver", &symbol, [](CommandInput& in) { in.SymbolSaver = false; },
       "text open special trace name hex", true},
      {"frame without builder or saver", &frame,
       [](CommandInput& in) { in.SymbolBuilder = in.SymbolSaver = false; }, "text open trace name save", false},
      {"special view", &frame, [](CommandInput& in) { in.SpecialView = true; }, "text trace name save", false},
      {"empty script pane", &frame, [](CommandInput& in) { in.ScriptShown = false; },
       "open special trace name save", true},
      {"script menu on a button", &frame, [](CommandInput& in) { in.ScriptMenuRowIsButton = true; },
       "text open special trace name save", true},
      {"script menu on a frame", &frame, [](CommandInput& in) { in.ScriptMenuRowIsButton = false; },
       "text open special trace name save", false},
      {"a property value", &frame, [](CommandInput& in) { in.ValueSelected = true; },
       "text open special trace name save value", true},
      {"timeline layers", &frame, [](CommandInput& in) { in.TimelineLayers = 1; },
       "text open special trace name save timeline", true},
  };
  for (const Case& c : cases) {
    CommandInput in = InputFor(*c.selection);
    c.change(in);
    const CommandStates states = CommandStatesOf(in);
    EXPECT_EQ(Enabled(states), c.enabled) << c.what;
    EXPECT_EQ(states.OpenSpecialFromScriptMenu, c.scriptMenuSpecial) << c.what;
  }
}

// Save Swf Data as Text: offered while any sheet the report writes has a
// row; a movie of frames alone gives it nothing.
using TextReportOffer = ModelTest;

TEST_F(TextReportOffer, WhileASheetItWritesHasRows) {
  using enum TagCode;
  const struct Case {
    const char* what;
    Bytes movie;
    bool offered;
  } cases[] = {
      {"frames only", MovieFileWriter(2).Show().Show().End().Get(), false},
      {"a library symbol", MovieFileWriter(1).Tag(DefineShape, Shape(1)).Tag(PlaceObject, Place(1)).Show().End().Get(),
       true},
      {"a special tag", MovieFileWriter(1).Tag(Protect).Show().End().Get(), true},
      {"a frame label", MovieFileWriter(1).Tag(FrameLabel, Body().S("a")).Show().End().Get(), true},
      {"a frame script", MovieFileWriter(1).Tag(DoAction, Body().B(0)).Show().End().Get(), true},
      {"an instance name without character",
       MovieFileWriter(1, 6).Tag(PlaceObject2, Po2(0x21, 1).S("a")).Show().End().Get(), true},
  };
  for (const Case& c : cases) {
    auto movie = LoadBytes(c.movie);
    SheetRowLists rows;
    for (Sheet sheet : {Sheet::Frames, Sheet::Library, Sheet::InstanceNames, Sheet::FrameLabels,
                        Sheet::ActionScripts, Sheet::SpecialTags})
      rows.Collect(sheet, movie.get());
    EXPECT_EQ(OffersTextReport(rows), c.offered) << c.what;
    rows.ClearAll();
  }
}

}  // namespace
}  // namespace quintra::test
