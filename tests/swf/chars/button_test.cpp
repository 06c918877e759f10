// Buttons: records, condition actions, their scripts and bounds, the colour
// transform tag, and the limits of the 16-bit sizes written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "swf/display/display_test_util.h"
#include "swf/display/layers.h"
#include "swf/chars/button.h"
#include "swf/core/matrix.h"
#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_walk.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

// A default colour transform, with or without alpha, as the model itself writes it.
Bytes CXFormBytes(bool alpha) {
  auto cx = MakeObj<CXForm>(nullptr, alpha);
  return RecordBytes(*cx);
}

// A button record: states, character, depth, matrix (and a colour transform).
Bytes Rec(uint8_t states, uint16_t chr, uint16_t depth, bool withCX, int32_t tx = 0, int32_t ty = 0) {
  // Layout: state flags byte, character ID word, depth word, matrix translated by tx and ty, then
  // the colour transform when withCX is set, as DefineButton2 records carry it.
  Body b;
  b.B(states).W(chr).W(depth).Raw(MatrixBytes(tx, ty));
  if (withCX) b.Raw(CXFormBytes(true));
  return b;
}

const Bytes kStop = {0x07, 0x00};  // Stop, End
const Bytes kPlay = {0x06, 0x00};  // Play, End

// DefineButton2 body: ID, flags, action offset, records, end byte, conditions.
Bytes Button2(uint16_t id, const std::vector<Bytes>& records, const std::vector<std::pair<uint16_t, Bytes>>& conds,
              int actionOffset = -1) {
  // The records end with a zero byte. They are collected first so that their size is known for the
  // action offset.
  Body recs;
  for (const Bytes& r : records) recs.Raw(r);
  recs.B(0);
  const Bytes recBytes = recs;
  Body b;
  b.W(id).B(0);
  // An offset of -1 means computed: 0 without conditions, otherwise 2 for the offset word itself
  // plus the records and their end byte. For example, 21 bytes of records with the end byte give
  // 23.
  b.W(static_cast<uint16_t>(actionOffset >= 0 ? actionOffset : conds.empty() ? 0 : 2 + recBytes.size()));
  b.Raw(recBytes);
  for (size_t i = 0; i < conds.size(); ++i) {
    // Each size word counts itself, the condition word and the script, so it is 4 plus the script
    // bytes. The last condition's size is written as 0.
    const uint16_t size = i + 1 == conds.size() ? 0 : static_cast<uint16_t>(4 + conds[i].second.size());
    b.W(size).W(conds[i].first).Raw(conds[i].second);
  }
  return b;
}

using ButtonTest = ModelTest;

TEST_F(ButtonTest, DefineButtonReadsItsRecordsAndScript) {
  // DefineButton body: ID 3, two records, the end byte, then the Stop, End script.
  const Bytes button = Body().W(3).Raw(Rec(0x0F, 1, 1, false)).Raw(Rec(0x08, 1, 2, false, 40, 60)).B(0).Raw(kStop);
  // The second writer argument is the version that the script's VersionCache reports below.
  const Bytes movie = MovieFileWriter(1, 4)
                          .Tag(TagCode::DefineShape, Shape(1))
                          .Tag(TagCode::DefineButton, button)
                          .Tag(TagCode::PlaceObject, Place(3))
                          .Show()
                          .End()
                          .Get();
  auto flash = LoadBytes(movie);
  auto* tag = dynamic_cast<DefineButtonTag*>(flash->DictObj->GetChr(3));
  ASSERT_NE(tag, nullptr);
  ASSERT_EQ(tag->Records->Count, 2);
  // GetItem counts from 1, so this is the second record: flags 0x08, depth 2, translated by 40 and
  // 60.
  ButRec* second = tag->Records->GetItem(2);
  EXPECT_EQ(second->Flags, 0x08);
  EXPECT_EQ(second->Chr, flash->DictObj->GetChr(1));
  EXPECT_EQ(second->PlaceDepth, 2);
  EXPECT_EQ(second->Matrix->TranslateX, 40);
  // Stop and End count as two actions.
  EXPECT_EQ(tag->Script->ActCount(), 2);
  EXPECT_EQ(tag->Script->VersionCache, 4);
  EXPECT_TRUE(tag->HasActions());
  EXPECT_EQ(SaveBytes(*flash), movie);
  EXPECT_EQ(ErrorCount(), 0);

  std::vector<std::string> places;
  // A DefineButton has a single script, and it is named as running on release.
  ForEachScript(*flash, [&](const std::string& where, ActScript&) { places.push_back(where); });
  EXPECT_EQ(places, std::vector<std::string>{"button 3 on (release)"});
}

TEST_F(ButtonTest, DefineButton2ConditionsAndTheirSizes) {
  const std::vector<Bytes> records = {Rec(0x01, 1, 1, true), Rec(0x0E, 1, 2, true)};
  // Conditions 0x0004 (press), 0x0008 with key code 65 in the top seven bits (release and key
  // "A"), and 0x0001 (rollOver). The names expected below are in the same order.
  const Bytes button = Button2(3, records, {{0x0004, kStop}, {(65 << 9) | 0x0008, kPlay}, {0x0001, kStop}});
  const Bytes movie = MovieFileWriter(1)
                          .Tag(TagCode::DefineShape, Shape(1))
                          .Tag(TagCode::DefineButton2, button)
                          .Tag(TagCode::PlaceObject, Place(3))
                          .Show()
                          .End()
                          .Get();
  auto flash = LoadBytes(movie);
  auto* tag = dynamic_cast<DefineButton2Tag*>(flash->DictObj->GetChr(3));
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->Records->Count, 2);
  ASSERT_EQ(tag->Conditions->Count, 3);
  // The condition word is kept whole, key code included.
  EXPECT_EQ(tag->Conditions->GetItem(2)->Condition, (65 << 9) | 0x0008);
  EXPECT_EQ(tag->Conditions->GetItem(3)->Script->ActCount(), 2);
  EXPECT_TRUE(tag->HasActions());

  // ActionOffset is 2 + the records with their end byte; every condition but
  // the last carries its own size, the last 0.
  auto s = MakeObj<SwfStream>(nullptr);
  // Written on its own, outside the movie, so the offset and sizes it computes are compared
  // directly with Button2's.
  tag->ExportTo(*s);
  EXPECT_EQ(BytesOf(*s), Record(TagCode::DefineButton2, button));
  EXPECT_EQ(SaveBytes(*flash), movie);
  EXPECT_EQ(ErrorCount(), 0);

  std::vector<std::string> places;
  ForEachScript(*flash, [&](const std::string& where, ActScript&) { places.push_back(where); });
  EXPECT_EQ(places, (std::vector<std::string>{"button 3 on (press)", "button 3 on (release, keyPress \"A\")",
                                              "button 3 on (rollOver)"}));
}

TEST_F(ButtonTest, ActionOffsetZeroReadsNoConditions) {
  const std::vector<Bytes> records = {Rec(0x01, 1, 1, true)};
  // Bytes of a condition follow, but the offset says there are none.
  Bytes button = Button2(3, records, {{0x0004, kStop}}, 0);
  // The condition bytes are left unread, so the tag's reader finds surplus bytes and logs the
  // length adjustment.
  auto flash = LoadBytes(MovieFileWriter(1).Tag(TagCode::DefineButton2, button).Show().End().Get());
  auto* tag = dynamic_cast<DefineButton2Tag*>(flash->DictObj->GetChr(3));
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->Conditions->Count, 0);
  EXPECT_FALSE(tag->HasActions());
  EXPECT_EQ(LogCount("adjusting for tag length"), 1);
  auto s = MakeObj<SwfStream>(nullptr);
  tag->ExportTo(*s);
  // It is written back with no conditions at all, so the unread condition is dropped.
  EXPECT_EQ(BytesOf(*s), Record(TagCode::DefineButton2, Button2(3, records, {})));
}

TEST_F(ButtonTest, ReadersStopAtTheEndOfTheirTag) {
  const Bytes rec = Rec(0x01, 1, 1, true);
  // Cases: a size word of 400 that runs past the tag; a first size of 6 that promises another
  // condition that is not there; records with offset 0 and no end byte; and an offset of 900. Each
  // gives its warning and the records and conditions kept.
  struct Case {
    const char* what;
    Bytes body;
    const char* warning;
    int32_t records;
    int32_t conditions;
  } cases[] = {
      {"condition size beyond the tag",
       Body().W(3).B(0).W(static_cast<uint16_t>(3 + rec.size())).Raw(rec).B(0).W(400).W(8).Raw(kStop),
       "ASWCList.ImportFrom: condition size points past the tag", 1, 1},
      {"conditions without a last record",
       Body().W(3).B(0).W(static_cast<uint16_t>(3 + rec.size())).Raw(rec).B(0).W(6).W(8).Raw(kStop),
       "ASWCList.ImportFrom: conditions run past the tag", 1, 1},
      {"records without their end byte", Body().W(3).B(0).W(0).Raw(rec).Raw(rec),
       "ButRec2List.ImportFrom: records run past the tag", 2, 0},
      {"action offset beyond the tag", Body().W(3).B(0).W(900).Raw(rec).B(0).W(0).W(8).Raw(kStop),
       "DefineButton2Tag.ImportBodyFrom: ActionOffset points past the tag", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared per case, so each warning is counted once.
    ClearErrorLog();
    // The shape after the button must be read as the next record.
    auto flash = LoadBytes(
        MovieFileWriter(1).Tag(TagCode::DefineButton2, c.body).Tag(TagCode::DefineShape, Shape(9)).Show().End().Get());
    auto* tag = dynamic_cast<DefineButton2Tag*>(flash->DictObj->GetChr(3));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(LogCount(c.warning), 1);
    EXPECT_EQ(tag->Records->Count, c.records);
    EXPECT_EQ(tag->Conditions->Count, c.conditions);
    // Finding shape 9 and exactly two characters shows that the button's reader did not swallow
    // the next tag.
    EXPECT_NE(flash->DictObj->GetChr(9), nullptr);
    EXPECT_EQ(flash->DictObj->ChrList->Count, 2);
  }
}

TEST_F(ButtonTest, DamagedRecordIsAskedAboutAndNoEndsTheTag) {
  // A record cut short by its tag's end.
  const Bytes body = Body().W(3).B(0x01).W(1).B(0);
  // No answers the record question, and the tag-level question then follows once.
  hooks.ScriptedAnswers = {Answer::No};
  auto flash = LoadBytes(MovieFileWriter(1).Tag(TagCode::DefineButton, body).Show().End().Get());
  EXPECT_EQ(hooks.CountCalls("Ask: ButRecList.ImportFrom: error importing ButtonRecord"), 1);
  EXPECT_EQ(hooks.CountCalls("Ask: Tag.ImportFrom: Error importing tag body"), 1);
}

TEST_F(ButtonTest, SizesBeyondSixteenBitsEndTheSave) {
  // Records of more than 64 KB: the action offset cannot say where the
  // conditions start.
  {
    // Each record is at least 7 bytes, so 12000 of them pass 65535 bytes and no offset word can
    // say where the conditions start.
    std::vector<Bytes> records(12000, Rec(0x01, 1, 1, true));
    auto flash = LoadBytes(
        MovieFileWriter(1).Tag(TagCode::DefineButton2, Button2(3, records, {{0x0008, kStop}}, 1)).Tag(TagCode::PlaceObject, Place(3)).Show().End().Get());
    // The save is ended by MyException, after the logged reason.
    EXPECT_THROW(SaveBytes(*flash), MyException);
    EXPECT_EQ(LogCount("DefineButton2Tag.ExportBodyTo: ActionOffset larger than 65535"), 1);
  }
  // A condition of more than 64 KB that is not the last.
  ClearErrorLog();
  // 70000 Stop actions and an End make a script too long for a condition's size word.
  Bytes big(70000, 0x07);
  big.push_back(0);
  auto flash = LoadBytes(MovieFileWriter(1)
                             .Tag(TagCode::DefineButton2, Button2(3, {}, {{0x0008, kStop}, {0x0004, big}}))
                             .Tag(TagCode::PlaceObject, Place(3))
                             .Show()
                             .End()
                             .Get());
  auto* tag = static_cast<DefineButton2Tag*>(flash->DictObj->GetChr(3));
  ASSERT_EQ(tag->Conditions->Count, 2);
  EXPECT_NO_THROW(SaveBytes(*flash)) << "the last record's size is not written";
  // The swap puts the long condition first, where its size word must be written.
  tag->Conditions->SwapObjs(1, 2);
  EXPECT_THROW(SaveBytes(*flash), MyException);
  EXPECT_EQ(LogCount("ASWCList.ExportTo: condition record longer than 65535 bytes"), 1);
}

TEST_F(ButtonTest, BoundsUniteTheRecordsAndStopAtACycle) {
  // A DefineMovie stands for 0..11000 x 0..8000 twips.
  const Bytes button = Body().W(3).Raw(Rec(0x01, 4, 1, false, 100, 200)).Raw(Rec(0x08, 9, 2, false)).B(0).B(0);
  auto flash = LoadBytes(MovieFileWriter(1)
                             .Tag(TagCode::DefineVideo, Body().W(4).S("x.swf"))
                             .Tag(TagCode::DefineButton, button)
                             .Show()
                             .End()
                             .Get());
  auto* tag = static_cast<DefineButtonTag*>(flash->DictObj->GetChr(3));
  auto r = MakeObj<SwfRect>(nullptr);
  tag->GetBounds(*r);
  // The unknown character 9 counts as one pixel square at the origin.
  EXPECT_EQ(r->Xmin, 0);
  EXPECT_EQ(r->Ymin, 0);
  // Xmax 11100 is 11000 plus the 100 of the translation, and Ymax 8200 is 8000 plus 200. The pixel
  // of character 9 lies inside that box.
  EXPECT_EQ(r->Xmax, 11100);
  EXPECT_EQ(r->Ymax, 8200);

  // A state that is the button itself counts as one pixel square there.
  tag->Records->GetItem(1)->Chr = tag;
  tag->GetBounds(*r);
  EXPECT_EQ(r->Xmin, 0);
  EXPECT_EQ(r->Xmax, 120);
  EXPECT_EQ(r->Ymax, 220);

  // A button without records falls back to one pixel, 20 square.
  auto empty = LoadBytes(MovieFileWriter(1).Tag(TagCode::DefineButton2, Button2(5, {}, {})).Show().End().Get());
  empty->DictObj->GetChr(5)->GetBounds(*r);
  EXPECT_EQ(r->Xmax, 20);
  EXPECT_EQ(r->Ymax, 20);
}

TEST_F(ButtonTest, RecordAsPlaceObject2) {
  auto flash = LoadBytes(MovieFileWriter(1)
                             .Tag(TagCode::DefineShape, Shape(1))
                             .Tag(TagCode::DefineButton2, Button2(3, {Rec(0x01, 1, 7, true, 20, 40)}, {}))
                             .Show()
                             .End()
                             .Get());
  auto* tag = static_cast<DefineButton2Tag*>(flash->DictObj->GetChr(3));
  auto s = MakeObj<SwfStream>(nullptr);
  // Marks are cleared so that the shape the record uses is written ahead of the placement.
  flash->DictObj->ResetExportMarks();
  tag->Records->GetItem(1)->ExportAsPo2Tag(*s);
  // PlaceObject2 flags 0x0E mean a colour transform, a matrix and a character. Then come depth 7
  // and character 1, the record's matrix and its colour transform.
  const Bytes expect = Cat({Record(TagCode::DefineShape, Shape(1)),
                            Record(TagCode::PlaceObject2, Body().B(0x0E).W(7).W(1).Raw(MatrixBytes(20, 40)).Raw(CXFormBytes(true)))});
  EXPECT_EQ(BytesOf(*s), expect);

  // The widest record there can be still takes the short header.
  ButRec* rec = tag->Records->GetItem(1);
  // Every scale, rotation, translation and colour field is set large so that the record is as long
  // as it can get.
  rec->Matrix->HasScale = rec->Matrix->HasRotate = 1;
  rec->Matrix->ScaleX = rec->Matrix->ScaleY = rec->Matrix->RotateSkew0 = rec->Matrix->RotateSkew1 = 0x40000000;
  rec->Matrix->TranslateX = rec->Matrix->TranslateY = 0x40000000;
  auto* cx = static_cast<ButRec2*>(rec)->ColorTransform;
  cx->HasAdd = cx->HasMult = 1;
  cx->RedAdd = cx->GreenAdd = cx->BlueAdd = cx->AlphaAdd = 0x4000;
  cx->RedMult = cx->GreenMult = cx->BlueMult = cx->AlphaMult = 0x4000;
  auto t = MakeObj<SwfStream>(nullptr);
  rec->ExportAsPo2Tag(*t);
  ASSERT_GE(t->Size, 2);
  // Short header: code 26 (PlaceObject2) shifted six places is 0x0680, and the body length fills
  // the low six bits. This holds only while the body stays under 63 bytes.
  EXPECT_EQ(t->Data[0] | t->Data[1] << 8, 0x0680 + t->Size - 2);
}

TEST_F(ButtonTest, ColourTransformFollowsItsButton) {
  // Button ID 3, then a colour transform without alpha.
  const Bytes cxform = Body().W(3).Raw(CXFormBytes(false));
  const Bytes movie = MovieFileWriter(1)
                          .Tag(TagCode::DefineButtonCxform, cxform)
                          .Tag(TagCode::DefineButton, Body().W(3).B(0).B(0))
                          .Tag(TagCode::PlaceObject, Place(3))
                          .Show()
                          .End()
                          .Get();
  auto flash = LoadBytes(movie);
  ASSERT_EQ(flash->DictObj->SpeList->Count, 1);
  auto* tag = dynamic_cast<DefineButtonCXFormTag*>(flash->DictObj->SpeTag(1));
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->ButtonID, 3);
  EXPECT_EQ(tag->RelatedChr, flash->DictObj->GetChr(3)) << "linked once the movie is read";
  // On save the button moves ahead of its colour transform.
  const Bytes saved = SaveBytes(*flash);
  EXPECT_EQ(saved, MovieFileWriter(1)
                       .Tag(TagCode::DefineButton, Body().W(3).B(0).B(0))
                       .Tag(TagCode::DefineButtonCxform, cxform)
                       .Tag(TagCode::PlaceObject, Place(3))
                       .Show()
                       .End()
                       .Get());

  // Of a button not in the dictionary it keeps its identifier.
  tag->RelatedChr = nullptr;
  auto s = MakeObj<SwfStream>(nullptr);
  tag->ExportTo(*s);
  EXPECT_EQ(BytesOf(*s), Record(TagCode::DefineButtonCxform, cxform));
  EXPECT_EQ(LogCount("DefineButtonCXFormTag.ExportBodyTo: recovering Button ID"), 1);
}

TEST_F(ButtonTest, SoundsOfAButtonComeBeforeItAndTheirTagAfter) {
  // Sound ID 2 with format byte 0x11 and sample count 0x22.
  const Bytes sound = Body().W(2).B(0x11).W(0x22).W(0);
  // Slots OverUpToIdle absent, IdleToOverUp sound 2 with no SOUNDINFO fields, the rest absent.
  const Bytes sounds = Body().W(1).W(0).W(2).B(0).W(0).W(0);
  const Bytes movie = MovieFileWriter(1)
                          .Tag(TagCode::DefineButton, Body().W(1).B(0).B(0))
                          .Tag(TagCode::DefineSound, sound)
                          .Tag(TagCode::DefineButtonSound, sounds)
                          .Tag(TagCode::PlaceObject, Place(1))
                          .Show()
                          .End()
                          .Get();
  auto flash = LoadBytes(movie);
  ASSERT_EQ(flash->DictObj->SpeList->Count, 1);
  auto* tag = dynamic_cast<DefineButtonSoundTag*>(flash->DictObj->SpeTag(1));
  ASSERT_NE(tag, nullptr);
  // Slots counts from 0, unlike GetItem, so Slots[1] is the second slot, IdleToOverUp.
  EXPECT_FALSE(tag->Slots[0].Present);
  EXPECT_TRUE(tag->Slots[1].Present);
  EXPECT_EQ(tag->Slots[1].Sound, flash->DictObj->GetChr(2));
  // On save the sound moves ahead of the button, and DefineButtonSound follows both.
  EXPECT_EQ(SaveBytes(*flash), MovieFileWriter(1)
                                   .Tag(TagCode::DefineSound, sound)
                                   .Tag(TagCode::DefineButton, Body().W(1).B(0).B(0))
                                   .Tag(TagCode::DefineButtonSound, sounds)
                                   .Tag(TagCode::PlaceObject, Place(1))
                                   .Show()
                                   .End()
                                   .Get());
  EXPECT_EQ(ErrorCount(), 0);

  // Four absent slots are the button's ID and four zero words.
  const Bytes silent = Body().W(1).W(0).W(0).W(0).W(0);
  auto quiet = LoadBytes(MovieFileWriter(1).Tag(TagCode::DefineButton, Body().W(1).B(0).B(0))
                             .Tag(TagCode::DefineButtonSound, silent).Show().End().Get());
  auto s = MakeObj<SwfStream>(nullptr);
  quiet->DictObj->SpeTag(1)->ExportTo(*s);
  EXPECT_EQ(BytesOf(*s), Record(TagCode::DefineButtonSound, silent));
}

TEST_F(ButtonTest, LostStateCharacterKeepsItsIdentifier) {
  struct Case {
    TagCode Code;
    Bytes Button;
  };
  // Both kinds of record warn in the same words.
  const std::vector<Case> cases = {
      {TagCode::DefineButton, Body().W(3).Raw(Rec(0x01, 8, 1, false)).B(0).B(0)},
      {TagCode::DefineButton2, Button2(3, {Rec(0x01, 8, 1, true)}, {})},
  };
  // Character 8 is in neither movie, so each record has to keep the ID 8 it read.
  for (const Case& c : cases) {
    SCOPED_TRACE(GetTagName(c.Code));
    ClearErrorLog();
    auto flash = LoadBytes(MovieFileWriter(1).Tag(c.Code, c.Button).Show().End().Get());
    Tag* tag = flash->DictObj->GetChr(3);
    auto s = MakeObj<SwfStream>(nullptr);
    tag->ExportTo(*s);
    EXPECT_EQ(BytesOf(*s), Record(c.Code, c.Button));
    EXPECT_EQ(LogCount("ButRec.ExportTo: recovering ButtonID"), 1);
    // The recovery warning is the only error logged.
    EXPECT_EQ(ErrorCount(), 1);
  }
}

// A placement is marked as an action button only for a button that carries
// actions: not for a button without them, nor for a sprite with frame
// scripts. The script flags of each character, asked whole and for buttons
// alone, and the question the display list asks agree.
TEST_F(ButtonTest, OnlyAButtonWithActionsPlacesAsAnActionButton) {
  // Sprite 6 of one frame with a DoAction: it has a frame script but no button actions.
  const Bytes sprite = Cat({Body().W(6).W(1), Record(TagCode::DoAction, kStop), Record(TagCode::ShowFrame),
                            Record(TagCode::End)});
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1));
  m.Tag(TagCode::DefineButton, Body().W(2).Raw(Rec(0x0F, 1, 1, false)).B(0).Raw(kStop));
  m.Tag(TagCode::DefineButton, Body().W(3).Raw(Rec(0x0F, 1, 1, false)).B(0).B(0));
  m.Tag(TagCode::DefineButton2, Button2(4, {Rec(0x0F, 1, 1, true)}, {{0x0008, kStop}}));
  m.Tag(TagCode::DefineButton2, Button2(5, {Rec(0x0F, 1, 1, true)}, {}));
  m.Tag(TagCode::DefineSprite, sprite);
  // Each character is placed at the depth equal to its ID, so IndexOfDepth(id) finds its layer.
  for (uint16_t id = 1; id <= 6; ++id) m.Tag(TagCode::PlaceObject, Place(id, id));
  auto flash = LoadBytes(m.Show().End().Get());
  Dict* dict = flash->DictObj;
  // Going to frame 1 fills the layers that the marks are read from.
  flash->MovieObj->GotoFrame(1, dict);
  LayerList& layers = *flash->MovieObj->Layers;

  struct Case {
    uint16_t Id;
    bool ActionButton;
    uint8_t Flags;
  };
  const std::vector<Case> cases = {
      {1, false, 0},                // a shape
      {2, true, kScriptsButton},    // DefineButton with a script
      {3, false, 0},                // DefineButton whose script is a lone End
      {4, true, kScriptsButton},    // DefineButton2 with a condition
      {5, false, 0},                // DefineButton2 without conditions
      {6, false, kScriptsFrame},    // a sprite with a frame script
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("character " + std::to_string(c.Id));
    const int32_t at = layers.IndexOfDepth(c.Id);
    // A found layer has an index above 0.
    ASSERT_GT(at, 0);
    EXPECT_EQ((layers.LayerAt(at)->Marks & kMarkActionButton) != 0, c.ActionButton);
    EXPECT_EQ(CharacterScriptFlags(dict->GetChr(c.Id)), c.Flags);
    // When only buttons are asked about, at most the button bit is left.
    EXPECT_EQ(CharacterScriptFlags(dict->GetChr(c.Id), kScriptsButton), c.Flags & kScriptsButton);
    EXPECT_EQ(IsButtonWithActions(dict->GetChr(c.Id)), c.ActionButton);
  }
  // A null character counts as no button with actions.
  EXPECT_FALSE(IsButtonWithActions(nullptr));
  EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
}  // namespace quintra::test
