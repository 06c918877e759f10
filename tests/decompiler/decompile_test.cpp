#include "decompiler/decompile.h"

#include <algorithm>
#include <functional>

#include "swf/movie/sprite.h"
#include "swf/display/clip_actions.h"
#include "swf/display/display_test_util.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_tags.h"
#include "actions/action_test_util.h"
#include "decompiler/script_asm.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

using Framing = ModelTest;
using Text = std::vector<std::string>;

const Bytes kPlay = {0x06, 0};
const Bytes kStop = {0x07, 0};

Text Decompile(BaseObj* object, const PrintOptions& options = {}) {
  StringListOutput out;
  DecompileObjTo(object, &out, options, nullptr);
  return out.Lines;
}

TEST_F(Framing, FrameScriptsAreSeparatedByAnEmptyLineUnlessLastInTheFrame) {
  Bytes label = Body().S("here");
  auto flash = LoadBytes(MovieFileWriter(1, 6)
                             .Tag(TagCode::DoAction, kPlay)
                             .Tag(TagCode::DoAction, kStop)
                             .Tag(TagCode::FrameLabel, label)
                             .Show()
                             .End()
                             .Get());
  // Frame 1 holds two scripts and then a FrameLabel. The stop script is followed by the label, so
  // it too is followed by an empty line.
  EXPECT_EQ(Decompile(flash->MovieObj->FrameAt(1)), (Text{"    play();", "", "    stop();", ""}));

  auto last = LoadBytes(MovieFileWriter(1, 6).Tag(TagCode::DoAction, kPlay).Show().End().Get());
  // Here the play script is the frame's last tag, so no empty line follows it.
  EXPECT_EQ(Decompile(last->MovieObj->FrameAt(1)), (Text{"    play();"}));
}

TEST_F(Framing, VersionChoosesFlash4WordingOrActionScript) {
  // GotoFrame 4, Play: the same action pair in the two forms.
  const Bytes gotoPlay = {0x81, 2, 0, 4, 0, 0x06, 0};
  auto flash = LoadBytes(MovieFileWriter(1, 4).Tag(TagCode::DoAction, gotoPlay).Show().End().Get());
  Frame* frame = flash->MovieObj->FrameAt(1);
  // The stored frame 4 prints one higher, as 5. A version 4 movie with no version option gets the
  // Flash 4 wording.
  EXPECT_EQ(Decompile(frame), (Text{"    Go to and Play (5)"}));
  // Version 5 asks for ActionScript even though the movie itself is version 4.
  EXPECT_EQ(Decompile(frame, {.version = 5}), (Text{"    gotoAndPlay (5);"}));
  // Asked for by name, the Flash 4 wording is given at any version.
  EXPECT_EQ(Decompile(frame, {.form = PrintForm::Flash4, .version = 5}), (Text{"    Go to and Play (5)"}));
  // Each Pcode line starts with a space and a tab, one line per action, including the end.
  EXPECT_EQ(Decompile(frame, {.form = PrintForm::Pcode}), (Text{" \tgotoFrame 5", " \tplay", " \tend"}));
}

// Bit 0 of a GotoFrame2's flags says whether it plays; bit 1 only announces
// a scene bias. Every form of a script says the same.
TEST_F(Framing, GotoFrame2PlaysOnlyWithItsPlayBit) {
  // Flags is the GotoFrame2 flag byte. Script and Wording are the expected ActionScript and Flash
  // 4 text, and Pcode is the expected second Pcode line.
  struct Case {
    uint8_t Flags;
    Text Script, Wording;
    const char* Pcode;
  };
  const std::vector<Case> cases = {
      {0, {"    gotoAndStop (7);"}, {"    Go to and Stop (7)"}, " \tgotoAndStop"},
      {1, {"    gotoAndPlay (7);"}, {"    Go to and Play (7)"}, " \tgotoAndPlay"},
      {2, {"    gotoAndStop (7);"}, {"    Go to and Stop (7)"}, " \tgotoAndStop"},
      {3, {"    gotoAndPlay (7);"}, {"    Go to and Play (7)"}, " \tgotoAndPlay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Flags));
    // Each case runs once on a version 4 movie, printed in the Flash 4 wording, and once on a
    // version 6 movie, printed as ActionScript.
    for (uint8_t version : {4, 6}) {
      // Push 7 (a string before version 5), GotoFrame2 (with a scene bias of
      // 0 when bit 1 announces one).
      Bytes code = version < 5 ? Bytes{0x96, 3, 0, 0, '7', 0} : Bytes{0x96, 5, 0, 7, 7, 0, 0, 0};
      // The length word is 3 here, against 1 below, because two bias bytes follow the flag byte.
      if (c.Flags & 2)
        code.insert(code.end(), {0x9F, 3, 0, c.Flags, 0, 0});
      else
        code.insert(code.end(), {0x9F, 1, 0, c.Flags});
      // The trailing zero ends the script.
      code.push_back(0);
      auto flash = LoadBytes(MovieFileWriter(1, version).Tag(TagCode::DoAction, code).Show().End().Get());
      Frame* frame = flash->MovieObj->FrameAt(1);
      EXPECT_EQ(Decompile(frame), version < 5 ? c.Wording : c.Script);
      const Text pcode = Decompile(frame, {.form = PrintForm::Pcode});
      // There are three Pcode lines, the push, the GotoFrame2 and the end, so pcode[1] is the
      // goto. Flags 2 still stops, because bit 1 alone never plays.
      ASSERT_EQ(pcode.size(), 3u);
      EXPECT_EQ(pcode[1], c.Pcode);
    }
  }
}

// The string "12" prints as a bare number only because this movie is version 4. The second movie,
// version 6 with the same option, keeps x = "12".
TEST_F(Framing, RaisedVersionPrintsNumbersPushedAsStrings) {
  // Push "x", "12"; SetVariable: a Flash 4 script shows 12 as a number.
  const Bytes set = {0x96, 7, 0, 0, 'x', 0, 0, '1', '2', 0, 0x1D, 0};
  auto flash = LoadBytes(MovieFileWriter(1, 4).Tag(TagCode::DoAction, set).Show().End().Get());
  EXPECT_EQ(Decompile(flash->MovieObj->FrameAt(1), {.version = 6}), (Text{"    x = 12;"}));
  auto own = LoadBytes(MovieFileWriter(1, 6).Tag(TagCode::DoAction, set).Show().End().Get());
  EXPECT_EQ(Decompile(own->MovieObj->FrameAt(1), {.version = 6}), (Text{"    x = \"12\";"}));
}

// Whatever the test, the part after the If comes first under the negated
// test, and the part at the If's target follows "else".
TEST_F(Framing, IfElseShowsThePartAfterTheIfFirst) {
  struct Case {
    const char* Name;
    Bytes Code;
    const char* Head;
  };
  // Appends the same shape after any test. If jumps to T when the test holds; otherwise control
  // falls through to play and jumps past to X, while T stops.
  auto layout = [](std::function<void(ScriptAsm&)> test) {
    ScriptAsm a;
    test(a);
    a.If("T").Op(0x06).Jump("X").Label("T").Op(0x07).Label("X");
    return a.End().Bytes();
  };
  // Worked: for "Equals", a == 1 jumps to stop, so play runs when a != 1 and the head reads if (a
  // != 1). "EqualsNot" adds the trailing op, and the head turns back to a == 1.
  const std::vector<Case> cases = {
      {"Not", layout([](ScriptAsm& a) { a.Var("c").Op(0x12); }), "    if (c) {"},
      {"NoNot", layout([](ScriptAsm& a) { a.Var("c"); }), "    if (!c) {"},
      {"EqualsNot", layout([](ScriptAsm& a) { a.Var("a").Int(1).Op(0x49).Op(0x12); }), "    if (a == 1) {"},
      {"Equals", layout([](ScriptAsm& a) { a.Var("a").Int(1).Op(0x49); }), "    if (a != 1) {"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto flash = LoadBytes(MovieFileWriter(1, 6).Tag(TagCode::DoAction, c.Code).Show().End().Get());
    // Five lines: the head, play, else, stop and the closing brace.
    EXPECT_EQ(Decompile(flash->MovieObj->FrameAt(1)),
              (Text{c.Head, "        play();", "    } else {", "        stop();", "     }"}));
  }
}

// A Flash 5 script's stand-in for a switch: every branch is a level of
// nesting, and a chain of 250 still reads as else-ifs.
TEST_F(Framing, ALongElseIfChainReadsAsElseIfs) {
  constexpr int kBranches = 250;
  ScriptAsm a;
  for (int i = 0; i < kBranches; ++i) {
    const std::string next = "N" + std::to_string(i);
    // Branch i skips to label N<i> unless x equals i; otherwise it traces i and jumps to End. The
    // next branch starts at N<i>, so each branch nests all the ones after it.
    a.Var("x").Int(i).Op(0x49).Op(0x12).If(next).Int(i).Op(0x26).Jump("End").Label(next);
  }
  // When no branch matches, control falls through to tracing "none", which is printed under the
  // final else.
  a.Str("none").Op(0x26).Label("End");
  auto flash = LoadBytes(MovieFileWriter(1, 6).Tag(TagCode::DoAction, a.End().Bytes()).Show().End().Get());
  const Text lines = Decompile(flash->MovieObj->FrameAt(1));
  // No error is logged even at 250 levels of nesting.
  EXPECT_EQ(ErrorLog, std::vector<std::string>{});
  // 503 lines: a head line and a trace line for each of the 250 branches, then else, its trace and
  // the closing brace.
  ASSERT_EQ(lines.size(), 2u * kBranches + 3);
  EXPECT_EQ(lines[0], "    if (x == 0) {");
  EXPECT_EQ(lines[2 * kBranches - 2], "    } else if (x == " + std::to_string(kBranches - 1) + ") {");
  EXPECT_EQ(lines[2 * kBranches], "    } else {");
  EXPECT_EQ(lines[2 * kBranches + 1], "        trace (\"none\");");
}

// Structures left open nest the rest of a script ever deeper: 20,000
// tellTargets without their ends (ActionScript), 2,000 Ifs one inside the
// other (the Flash 4 wording). The text stays within a small multiple of the
// p-code listing of the same script, as deep lines stop growing.
TEST_F(Framing, DeepNestingPrintsInProportionToTheScript) {
  struct Case {
    const char* Name;
    uint8_t Version;
    ScriptAsm Script;
  };
  std::vector<Case> cases;
  ScriptAsm tells;
  // Each SetTarget opens a tellTarget that nothing closes, so the 20,000th sits 20,000 levels
  // deep.
  for (int i = 0; i < 20000; ++i) tells.SetTarget("c");
  cases.push_back({"tellTargets", 6, std::move(tells.End())});
  const int depth = 2000;
  ScriptAsm ifs;
  // If k jumps to L(2001 − k): the first to L2000 and the last to L1. Each If's range therefore
  // ends inside the previous one's, nesting them 2,000 deep. L0 follows the last If, and no If
  // targets it.
  for (int k = 1; k <= depth; ++k) ifs.Str("1").If("L" + std::to_string(depth - k + 1));
  for (int k = 0; k <= depth; ++k) ifs.Label("L" + std::to_string(k)).Op(0x06);
  cases.push_back({"Ifs", 4, std::move(ifs.End())});
  for (Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto flash = LoadBytes(MovieFileWriter(1, c.Version).Tag(TagCode::DoAction, c.Script.Bytes(), true).Show().End().Get());
    // The DoAction is frame 1's first tag, so TagAt(1) is that tag.
    auto* action = static_cast<ScriptTag*>(flash->MovieObj->FrameAt(1)->TagAt(1));
    StringListOutput text, pcode;
    DecompileTo(action->Script, &text, {});
    DecompileTo(action->Script, &pcode, {.form = PrintForm::Pcode});
    // Keeping the ratio under 12 shows the text grows with the script, not with depth times line
    // count.
    const double ratio = static_cast<double>(text.TextLength()) / pcode.TextLength();
    EXPECT_LT(ratio, 12.0) << text.TextLength() << " against " << pcode.TextLength();
    // The deepest lines still say how deep they are.
    const std::string deepest = "/*" + std::to_string(c.Version < 5 ? depth + 1 : 20000) + "*/ ";
    EXPECT_TRUE(std::any_of(text.Lines.begin(), text.Lines.end(),
                            [&](const std::string& line) { return line.find(deepest) != std::string::npos; }));
  }
}

TEST_F(Framing, ObjectsWithoutScriptsAndOtherKinds) {
  auto flash = LoadBytes(MovieFileWriter(1, 6).Tag(TagCode::DoAction, kPlay).Show().End().Get());
  EXPECT_EQ(Decompile(flash.get()), (Text{"unexpected ObjectID"}));
  EXPECT_TRUE(Decompile(nullptr).empty());
  StringListOutput out;
  DecompileTo(nullptr, &out, {});
  EXPECT_TRUE(out.Lines.empty());
  EXPECT_EQ(ErrorLog.size(), 1u);
  EXPECT_NE(ErrorLog[0].find("DecompileTo: invalid parameters"), std::string::npos);
}

TEST_F(Framing, RichTextIsColouredOnlyWhenAsked) {
  auto flash = LoadBytes(MovieFileWriter(1, 6).Tag(TagCode::DoAction, kPlay).Show().End().Get());
  auto* action = static_cast<ScriptTag*>(flash->MovieObj->FrameAt(1)->TagAt(1));
  // Passing true makes a rich list that records colour ranges. Colouring leaves Updates at 0.
  StringListOutput rich(true);
  DecompileTo(action->Script, &rich, {.colorize = true});
  EXPECT_EQ(rich.Lines, (Text{"    play();"}));
  EXPECT_FALSE(rich.Colors.empty());
  EXPECT_EQ(rich.Updates, 0);
  StringListOutput plain(true);
  DecompileTo(action->Script, &plain, {});
  // Even a rich list gets no colours unless colorize is set.
  EXPECT_TRUE(plain.Colors.empty());
}

// The Flash 4 wording shows its strings in one colour and its brackets by
// depth, counted from the script's own first character: text written before
// it, an open quote and bracket here, changes nothing.
TEST_F(Framing, Flash4WordingIsColouredFromWhereItStarts) {
  // Push "s", "t(", "u"; GetVariable; StringAdd; ToInteger; SetVariable.
  const Bytes code = Body().B(0x96).W(10).B(0).S("s").B(0).S("t(").B(0).S("u").B(0x1C).B(0x21).B(0x18).B(0x1D).B(0);
  auto flash = LoadBytes(MovieFileWriter(1, 4).Tag(TagCode::DoAction, code).Show().End().Get());
  auto* action = static_cast<ScriptTag*>(flash->MovieObj->FrameAt(1)->TagAt(1));
  StringListOutput rich(true);
  // This line opens a quote and a bracket before the script. The offsets and bracket depths below
  // still count from the script's own line.
  rich.AddLine("\"(");
  DecompileTo(action->Script, &rich, {.colorize = true});
  ASSERT_EQ(rich.Lines, (Text{"\"(", "    Set Variable: \"s\" = Int (\"t(\" & u)"}));
  const int32_t at = 3 + 4;  // the first line, then the indentation
  // Worked, in Set Variable: "s" = Int ("t(" & u): "s" with its quotes starts at 14 for 3, and the
  // opening bracket is at 24. The string "t(" starts at 25 for 4, its ( not counted as a bracket,
  // and the closing bracket is at 33. Both brackets share one colour because they sit at the same
  // depth.
  EXPECT_EQ(rich.Colors, (std::vector<StringListOutput::ColorRange>{{at + 14, 3, 0x7F0000},
                                                                     {at + 24, 1, 0xBF0000},
                                                                     {at + 25, 4, 0x7F0000},
                                                                     {at + 33, 1, 0xBF0000}}));
  EXPECT_EQ(rich.Updates, 0);
  // Not asked, or a plain list: nothing is coloured.
  StringListOutput plain(true);
  DecompileTo(action->Script, &plain, {});
  EXPECT_TRUE(plain.Colors.empty());
}

}  // namespace
}  // namespace quintra::test

namespace quintra::test {
namespace {

// A placement with clip actions, each record's script read from bytes.
struct Handler {
  // The record's EventFlags; Key becomes its KeyCode and Code its script bytes.
  uint32_t Flags;
  uint16_t Key;
  Bytes Code;
};

// hasList false leaves kPlaceHasClipActions clear but still adds any records given.
ObjPtr<PlaceObject2Tag> Placement(const std::vector<Handler>& handlers, bool hasList = true) {
  auto place = MakeObj<PlaceObject2Tag>(nullptr);
  if (hasList) place->Flags |= kPlaceHasClipActions;
  for (const Handler& h : handlers) {
    auto* record = NewObj<ClipActionRecord>(nullptr);
    record->IsSwf6 = 1;
    record->EventFlags = h.Flags;
    record->KeyCode = h.Key;
    auto s = StreamOf(h.Code);
    // Imports exactly the script's byte count.
    record->Script->ImportFrom(*s, static_cast<int32_t>(h.Code.size()));
    place->ClipActions->AddObj(record);
  }
  return place;
}

TEST_F(Framing, ClipEventsHeadTheirScripts) {
  auto place = Placement({{kClipEventLoad, 0, kPlay},
                          {kClipEventPress | kClipEventKeyPress, 65, kStop},
                          {kClipEventInitialize, 0, kPlay}});
  // Load gives onClipEvent (load), and press with keyPress and key 65 gives on (press, keyPress
  // "A"). Initialize is written between Component Parameters lines instead of as a handler.
  EXPECT_EQ(Decompile(place.get()),
            (Text{"onClipEvent (load) {", "    play();", "}", "on (press, keyPress \"A\") {", "    stop();", "}",
                  "Start Component Parameters", "    play();", "End Component Parameters"}));
}

TEST_F(Framing, PlacementsWithoutHandlers) {
  auto empty = Placement({});
  // With the flag set but no records, a comment line is written.
  EXPECT_EQ(Decompile(empty.get()), (Text{"/* no clip actions */"}));
  auto none = Placement({}, false);
  // With the flag clear, nothing is written.
  EXPECT_TRUE(Decompile(none.get()).empty());
}

TEST_F(Framing, PlacedInstanceEndsItsHandlersWithAnEmptyLine) {
  auto place = Placement({{kClipEventEnterFrame, 0, kStop}});
  auto layer = MakeObj<Layer>(nullptr);
  // The layer shares the placement's ClipActions list rather than holding copies of its records.
  layer->ClipActions = place->ClipActions;
  // Unlike the placement, the layer ends its handlers with an empty line. A layer without clip
  // actions writes nothing.
  EXPECT_EQ(Decompile(layer.get()), (Text{"onClipEvent (enterFrame) {", "    stop();", "}", ""}));
  EXPECT_TRUE(Decompile(MakeObj<Layer>(nullptr).get()).empty());
}

}  // namespace
}  // namespace quintra::test

namespace quintra::test {
namespace {

// Buttons, sprites and their init clips, each read from a small movie.
Bytes ButtonBody(uint16_t id, const Bytes& script) {
  return Body().W(id).B(0x0F).W(1).W(1).Raw(MatrixBytes(0, 0)).B(0).Raw(script);
}

// DefineButton2 with no records and one condition record per pair.
Bytes Button2Body(uint16_t id, const std::vector<std::pair<uint16_t, Bytes>>& conditions) {
  Body b;
  b.W(id).B(0).W(conditions.empty() ? 0 : 3).B(0);
  for (size_t i = 0; i < conditions.size(); ++i) {
    const auto& [condition, script] = conditions[i];
    // Every condition record but the last gets a size of 4 plus its script; the last gets 0.
    // Worked: with kPlay then kStop, the sizes are 6 and 0.
    const uint16_t size = i + 1 == conditions.size() ? 0 : static_cast<uint16_t>(4 + script.size());
    b.W(size).W(condition).Raw(script);
  }
  return b;
}

// A sprite with one entry per frame, each the scripts of that frame.
Bytes SpriteBody(uint16_t id, const std::vector<std::vector<Bytes>>& frames) {
  Body b;
  // The frame count equals the number of entries. Each frame's DoAction records come before its
  // ShowFrame, and one End closes the sprite.
  b.W(id).W(static_cast<uint16_t>(frames.size()));
  for (const auto& scripts : frames) {
    for (const Bytes& script : scripts) b.Raw(Record(TagCode::DoAction, script));
    b.Raw(Record(TagCode::ShowFrame));
  }
  b.Raw(Record(TagCode::End));
  return b;
}

Bytes InitClip(uint16_t sprite, const Bytes& script) { return Body().W(sprite).Raw(script); }

struct CharacterCase {
  const char* Name;
  // The movie file's version. Version is the print option, and 0 leaves the movie's version in
  // charge, as ButtonBelow5 against ButtonRaised shows.
  uint8_t MovieVersion;
  Bytes Tags;  // whole tag records; character 3 is the one decompiled
  uint8_t Version;
  PrintForm Form;
  Text Expected;
};

TEST_F(Framing, CharactersFrameTheirScripts) {
  const Bytes button = Record(TagCode::DefineButton, ButtonBody(3, kStop));
  // The key code sits in the bits from bit 9 up, and 65 prints as "A" or Key:A.
  const uint16_t keyA = 65 << 9;
  // Condition 0x0008 prints as release, or OverDownToOverUp in Pcode. keyA | 0x0001 prints as
  // rollOver with the key, or IdleToOverUp.
  const Bytes button2 = Record(TagCode::DefineButton2, Button2Body(3, {{0x0008, kPlay}, {keyA | 0x0001, kStop}}));
  const std::vector<CharacterCase> cases = {
      {"ButtonBelow5", 4, button, 0, PrintForm::ActionScript, {"on (release)", "    Stop", "End On"}},
      {"ButtonRaised", 4, button, 5, PrintForm::ActionScript, {"on (release) {", "    stop();", "}"}},
      {"ButtonOwnVersion", 6, button, 0, PrintForm::ActionScript, {"on (release) {", "    stop();", "}"}},
      {"Button2Events",
       6,
       button2,
       0,
       PrintForm::ActionScript,
       {"on (release) {", "    play();", "}", "on (rollOver, keyPress \"A\") {", "    stop();", "}"}},
      {"Button2Transitions",
       6,
       button2,
       0,
       PrintForm::Pcode,
       {"on (OverDownToOverUp) {", " \tplay", " \tend", "}", "on (IdleToOverUp, keyPress \"A\") {", " \tstop",
        " \tend", "}"}},
      {"Button2Below5",
       4,
       button2,
       0,
       PrintForm::ActionScript,
       {"on (release)", "    Play", "End On", "on (rollOver, Key:A)", "    Stop", "End On"}},
      {"Button2WithoutConditions",
       6,
       Record(TagCode::DefineButton2, Button2Body(3, {})),
       0,
       PrintForm::ActionScript,
       {}},
      {"SpriteScriptsOnlyInItsLastFrame",
       6,
       Record(TagCode::DefineSprite, SpriteBody(3, {{}, {}, {kStop}})),
       0,
       PrintForm::ActionScript,
       {"[ Frame 3 ]", "    stop();"}},
      {"SpriteFramesApart",
       6,
       Record(TagCode::DefineSprite, SpriteBody(3, {{kPlay, kStop}, {}, {kStop}})),
       0,
       PrintForm::ActionScript,
       {"[ Frame 1 ]", "    play();", "", "    stop();", "", "[ Frame 3 ]", "    stop();"}},
      {"SpriteInitClipsNumberedOverTheDictionary",
       6,
       Cat({Record(TagCode::DefineSprite, SpriteBody(2, {{}})), Record(TagCode::DoInitAction, InitClip(2, kPlay)),
            Record(TagCode::DefineSprite, SpriteBody(3, {{kStop}, {}})),
            Record(TagCode::DoInitAction, InitClip(3, kStop))}),
       0,
       PrintForm::ActionScript,
       {"[ Frame 1 ]", "    #initclip 2", "    stop();", "    #endinitclip", "    stop();", ""}},
      {"SpriteWithoutScripts",
       6,
       Record(TagCode::DefineSprite, SpriteBody(3, {{}, {}})),
       0,
       PrintForm::ActionScript,
       {}},
  };
  for (const CharacterCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto flash = LoadBytes(MovieFileWriter(1, c.MovieVersion).Raw(c.Tags).Show().End().Get());
    // Every case defines character 3, so a missing one means its tags failed to load into the
    // dictionary.
    Tag* chr = flash->DictObj->GetChr(3);
    ASSERT_NE(chr, nullptr);
    StringListOutput out;
    // The dictionary goes with each call. Sprite 3's init clip prints as #initclip 2 because it is
    // the second DoInitAction in the movie.
    DecompileObjTo(chr, &out, {.form = c.Form, .version = c.Version}, flash->DictObj);
    EXPECT_EQ(out.Lines, c.Expected);
    // The streamed ErrorLog.front() is evaluated only when the expectation fails, that is, when
    // the log is not empty.
    EXPECT_TRUE(ErrorLog.empty()) << ErrorLog.front();
  }
}

TEST_F(Framing, OnlyASpritesFirstFrameWritesItsInitClips) {
  auto flash = LoadBytes(MovieFileWriter(1, 6)
                             .Tag(TagCode::DefineSprite, SpriteBody(3, {{kStop}, {kPlay}}))
                             .Tag(TagCode::DoInitAction, InitClip(3, kPlay))
                             .Tag(TagCode::DoAction, kStop)
                             .Show()
                             .End()
                             .Get());
  auto* sprite = dynamic_cast<DefineSpriteTag*>(flash->DictObj->GetChr(3));
  ASSERT_NE(sprite, nullptr);
  // Frame 1 shows sprite 3's init clip, numbered 1 as the only one, before its own stop. Frame 2
  // shows only its play. The movie's frame 1 holds the DoInitAction tag but shows only its own
  // stop.
  EXPECT_EQ(Decompile(sprite->Frames->FrameAt(1)), (Text{"    #initclip 1", "    play();", "    #endinitclip", "    stop();"}));
  EXPECT_EQ(Decompile(sprite->Frames->FrameAt(2)), (Text{"    play();"}));
  EXPECT_EQ(Decompile(flash->MovieObj->FrameAt(1)), (Text{"    stop();"}));
}

TEST_F(Framing, PlacedInstanceAddsItsCharactersScripts) {
  // A button placed with clip actions, a sprite placed without.
  const uint16_t load = static_cast<uint16_t>(kClipEventLoad);
  const Bytes handlers = Body().W(0).W(load).W(0).W(load).W(0).W(2).W(0).Raw(kPlay).W(0).W(0);
  const Bytes withActions = Body().B(0x80 | 0x02).W(1).W(3).Raw(handlers);
  auto flash = LoadBytes(MovieFileWriter(1, 6)
                             .Tag(TagCode::DefineButton, ButtonBody(3, kStop))
                             .Tag(TagCode::DefineSprite, SpriteBody(4, {{kPlay}}))
                             .Tag(TagCode::PlaceObject2, withActions)
                             .Tag(TagCode::PlaceObject2, Body().B(0x02).W(2).W(4))
                             .Show()
                             .End()
                             .Get());
  Movie& movie = *flash->MovieObj;
  // Going to frame 1 fills the layers from the two placements.
  movie.GotoFrame(1, flash->DictObj);
  ASSERT_EQ(movie.Layers->Count, 2);
  StringListOutput button;
  DecompileObjTo(movie.Layers->LayerAt(1), &button, {}, flash->DictObj);
  // The button's layer shows its clip event, an empty line, and then the button's own on (release)
  // handler found through the dictionary.
  EXPECT_EQ(button.Lines, (Text{"onClipEvent (load) {", "    play();", "}", "", "on (release) {", "    stop();", "}"}));
  StringListOutput sprite;
  DecompileObjTo(movie.Layers->LayerAt(2), &sprite, {}, flash->DictObj);
  // The sprite, placed without clip actions, still adds its frame scripts.
  EXPECT_EQ(sprite.Lines, (Text{"[ Frame 1 ]", "    play();"}));
  // Without the dictionary the character is not found.
  StringListOutput alone;
  DecompileObjTo(movie.Layers->LayerAt(2), &alone, {}, nullptr);
  EXPECT_TRUE(alone.Lines.empty());
}

}  // namespace
}  // namespace quintra::test
