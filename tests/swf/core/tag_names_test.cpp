// Event, transition, key and state names, and the texts shown for a tag.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "swf/chars/media_movie.h"
#include "swf/movie/sprite.h"
#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

// KeyName gives named keys in angle brackets and returns codes 33 to 127 as the character itself.
// Any other code becomes "<?#n>". Code 9 is not Tab here: 18 is. 256 falls outside every range, so
// it gives "<?#256>".
TEST(EventNames, KeyNames) {
  struct Case {
    uint32_t code;
    const char* name;
  } cases[] = {
      {1, "<Left>"},   {2, "<Right>"}, {3, "<Home>"}, {4, "<End>"},    {5, "<Insert>"}, {6, "<Delete>"},
      {7, "<Clear>"},  {8, "<Backspace>"}, {13, "<Enter>"}, {14, "<Up>"}, {15, "<Down>"}, {16, "<PgUp>"},
      {17, "<PgDn>"},  {18, "<Tab>"},  {32, "<Space>"}, {0, "<?#0>"},  {9, "<?#9>"},   {31, "<?#31>"},
      {33, "!"},       {65, "A"},      {127, "\x7F"}, {256, "<?#256>"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyName(c.code), c.name) << c.code;
}

// ButtonStateNames reads only the low four bits and lists them from bit 3 down to bit 0, each name
// followed by a space: Hit, Down, Over, Up. 0xFA has a low nibble of 0xA, which is bits 3 and 1,
// so it gives "Hit Over ".
TEST(EventNames, ButtonStates) {
  EXPECT_EQ(ButtonStateNames(0), "");
  EXPECT_EQ(ButtonStateNames(1), "Up ");
  EXPECT_EQ(ButtonStateNames(0x0F), "Hit Down Over Up ");
  EXPECT_EQ(ButtonStateNames(0xFA), "Hit Over ") << "upper bits are no states";
}

// The low nine bits of a condition are transitions, and bits 9 and up hold a key code. Some
// transitions share an event name: 0x010 and 0x100 both mean dragOut. So 0x110 lists dragOut once
// but both transitions. The key part always comes last. quoteKey picks between keyPress "X" and
// the Key:X form.
TEST(EventNames, ButtonConditions) {
  struct Case {
    uint32_t condition;
    bool quoteKey;
    const char* events;
    const char* transitions;
  } cases[] = {
      {0, true, "", ""},
      {0x001, true, "rollOver", "IdleToOverUp"},
      {0x002, true, "rollOut", "OverUpToIdle"},
      {0x004, true, "press", "OverUpToOverDown"},
      {0x008, true, "release", "OverDownToOverUp"},
      {0x010, true, "dragOut", "OverDownToOutDown"},
      {0x020, true, "dragOver", "OutDownToOverDown"},
      {0x040, true, "releaseOutside", "OutDownToIdle"},
      {0x080, true, "dragOver", "IdleToOverDown"},
      {0x100, true, "dragOut", "OverDownToIdle"},
      {0x110, true, "dragOut", "OverDownToOutDown, OverDownToIdle"},
      {0x0A0, true, "dragOver", "OutDownToOverDown, IdleToOverDown"},
      {0x00C, true, "press, release", "OverUpToOverDown, OverDownToOverUp"},
      {65 << 9, true, "keyPress \"A\"", "keyPress \"A\""},
      {65 << 9, false, "Key:A", "Key:A"},
      {(13 << 9) | 0x008, true, "release, keyPress \"<Enter>\"", "OverDownToOverUp, keyPress \"<Enter>\""},
      {(13 << 9) | 0x008, false, "release, Key:<Enter>", "OverDownToOverUp, Key:<Enter>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    // Events and transitions come from the same condition, so they are checked together. A change
    // to the bit order must keep both lists in step.
    EXPECT_EQ(ButtonCondToEvents(c.condition, c.quoteKey), c.events);
    EXPECT_EQ(ButtonCondToTransitions(c.condition, c.quoteKey), c.transitions);
  }
}

// Named flags are joined with ", ". Bits with no name come after a space as ?hex?, so 0x40001
// gives "load ?00040000?". The keyword is overwritten on every call, even for zero flags. Flags
// below 0x200 give onClipEvent, flags from 0x200 up give on, and a mix of both gives
// onClipEvent/on.
TEST(EventNames, ClipEvents) {
  struct Case {
    uint32_t flags;
    uint32_t key;
    const char* names;
    const char* keyword;
  } cases[] = {
      {0x1, 0, "load", "onClipEvent"},
      {0x100, 0, "data", "onClipEvent"},
      {0x3, 0, "load, enterFrame", "onClipEvent"},
      {0x200, 0, "!ComponentParams!", "on"},
      {0x400, 0, "press", "on"},
      {0x401, 0, "load, press", "onClipEvent/on"},
      {0x1F800, 0, "release, releaseOutside, rollOver, rollOut, dragOver, dragOut", "on"},
      {0x20000, 65, "keyPress \"A\"", "on"},
      {0x20000, 14, "keyPress \"<Up>\"", "on"},
      {0x40001, 0, "load ?00040000?", "onClipEvent/on"},
      {0xF0000000, 0, " ?F0000000?", "on"},
      {0x0, 0, "", "onClipEvent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // Seeded with a value no case expects, to prove ClipEventsToText always writes the keyword.
    std::string keyword = "unchanged";
    EXPECT_EQ(ClipEventsToText(c.flags, c.key, keyword), c.names);
    EXPECT_EQ(keyword, c.keyword);
  }
}

using TagTexts = ModelTest;

TEST_F(TagTexts, CaptionsSummariesAndDetails) {
  // The sprite body is ID 7, a frame count of 2, then two ShowFrame records and End. GetTagDetails
  // reports "2 frames" from it below.
  const Bytes sprite = Body().W(7).W(2).Raw(Record(TagCode::ShowFrame)).Raw(Record(TagCode::ShowFrame)).Raw(Record(TagCode::End));
  const Bytes movie = MovieFileWriter(1)
                          .Tag(TagCode::SetBackgroundColor, Body().B(0xFF).B(0xFF).B(0xFF))
                          .Tag(TagCode::DefineShape, Shape(12))
                          .Tag(TagCode::ExportAssets, Body().W(1).W(12).S("box"))
                          .Tag(TagCode::DefineSprite, sprite)
                          .Tag(TagCode::ImportAssets, Body().S("lib.swf").W(1).W(20).S("pic"))
                          .Tag(TagCode::Protect)
                          .Show()
                          .End()
                          .Get();
  auto flash = LoadBytes(movie);
  // Characters and special tags are looked up in the loaded dictionary. Imported character 20 is
  // found by its ID like a defined one.
  Dict& dict = *flash->DictObj;
  Tag* shape = dict.GetChr(12);
  Tag* clip = dict.GetChr(7);
  Tag* imported = dict.GetChr(20);
  Tag* bkg = dict.FindSpeTag(TagCode::SetBackgroundColor);
  Tag* exported = dict.FindSpeTag(TagCode::ExportAssets);
  Tag* protect = dict.FindSpeTag(TagCode::Protect);
  ASSERT_TRUE(shape && clip && imported && bkg && exported && protect);

  // A null tag gives "?" from all three functions. A tag with an export name shows it in brackets.
  // A special tag falls back to "Tag:" and its name.
  EXPECT_EQ(GetSymbolCaption(nullptr), "?");
  EXPECT_EQ(GetSymbolCaption(shape), "Symbol 12 Graphic [box]");
  EXPECT_EQ(GetSymbolCaption(clip), "Symbol 7 MovieClip");
  EXPECT_EQ(GetSymbolCaption(imported), "Symbol 20 Imported [pic]");
  EXPECT_EQ(GetSymbolCaption(protect), "Tag:Protect");

  EXPECT_EQ(GetTagSummary(nullptr), "?");
  EXPECT_EQ(GetTagSummary(bkg), "#FFFFFF");
  EXPECT_EQ(GetTagSummary(exported), "Symbol 12 as \"box\"");
  EXPECT_EQ(GetTagSummary(imported), "Symbol 20 as \"pic\" from \"lib.swf\"");
  // A shape has no summary of its own, so GetTagSummary falls back to the tag's Describe text.
  EXPECT_EQ(GetTagSummary(shape), shape->Describe());

  EXPECT_EQ(GetTagDetails(nullptr), "?");
  EXPECT_EQ(GetTagDetails(clip), "2 frames");
  EXPECT_EQ(GetTagDetails(imported), "from \"lib.swf\"");
  EXPECT_EQ(GetTagDetails(shape), "");
}

// Fonts show their outline count and every name they go by; texts show what
// they say.
TEST_F(TagTexts, DetailsOfFontsAndTexts) {
  // IDs 1 to 4 are looked up in the movie from MediaMovie, so the expected texts depend on what
  // that movie defines.
  auto flash = LoadBytes(MediaMovie());
  Dict& dict = *flash->DictObj;
  struct Case {
    uint16_t id;
    std::string details;
  } cases[] = {
      {1, "2 outlines \"Hi\""},
      {2, "2 outlines \"Arial\" \"A\""},
      {3, "\"VAV\""},
      {4, "(v) \"Hi\""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetTagDetails(dict.GetChr(c.id)), c.details) << c.id;

  // A font with both kinds of information, an edit text without a variable,
  // and a text set in no font with a code table.
  const Bytes more = MovieFileWriter(1)
                         .Tag(TagCode::DefineFont2, Font2Body(1, 0, "Own", {}, {}))
                         .Tag(TagCode::DefineFontInfo, Body().W(1).B(3).Raw({'O', 'n', 'e'}).B(0))
                         .Tag(TagCode::DefineFontInfo2, Body().W(1).B(3).Raw({'T', 'w', 'o'}).B(0).B(1))
                         .Tag(TagCode::DefineEditText, Body().W(2).B(0).W(0).S(""))
                         .Tag(TagCode::DefineText, Body().W(3).B(0).B(0).B(0).B(0).B(0))
                         .Show()
                         .End()
                         .Get();
  auto other = LoadBytes(more);
  // A font with no outlines still lists its own name, then the name from each info tag in file
  // order: DefineFontInfo, then DefineFontInfo2.
  EXPECT_EQ(GetTagDetails(other->DictObj->GetChr(1)), "0 outlines \"Own\" \"One\" \"Two\"");
  EXPECT_EQ(GetTagDetails(other->DictObj->GetChr(2)), "\"\"");
  // A text set in no font shows nothing, while the edit text above shows a pair of empty quotes.
  EXPECT_EQ(GetTagDetails(other->DictObj->GetChr(3)), "");
}

}  // namespace
}  // namespace quintra::test
