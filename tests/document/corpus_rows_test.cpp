// The sheet rows of every corpus movie agree with the model: one frame row per
// frame, one library row per character, a row per label, named placement,
// script place and special tag; the library's "Used by" from the reverse
// index equals the definition's plain double loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/sheet_columns.h"
#include "document/sheet_rows.h"
#include "support/test_support.h"
#include "swf/movie/sprite.h"
#include "swf/core/tag.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_walk.h"

namespace quintra::test {
namespace {

using CorpusRows = ModelTest;

// "Used by" as the definition words it: for every character in order, every
// entry of its used-ID list equal to the row's ID.
std::string PlainUsedBy(Dict& dict, const Tag& chr) {
  std::string out;
  for (int32_t j = 1; j <= dict.ChrList->Count; ++j) {
    const Tag* user = dict.ChrTag(j);
    for (int32_t k = 1; k <= user->UsedChrIDs->Count; ++k)
      if (user->UsedChrIDs->GetItem(k) == chr.ChrID) out += std::to_string(user->ChrID) + " ";
  }
  return out;
}

// Every timeline: the main movie (owner 0) and each sprite by its ID.
std::vector<std::pair<int, Movie*>> Timelines(Flash& flash) {
  std::vector<std::pair<int, Movie*>> out = {{0, flash.MovieObj}};
  for (int32_t i = 1; i <= flash.DictObj->ChrList->Count; ++i)
    if (auto* s = dynamic_cast<DefineSpriteTag*>(flash.DictObj->ChrTag(i)); s && s->Frames)
      out.emplace_back(s->ChrID, s->Frames);
  return out;
}

int OwnerID(const Tag* owner) { return owner ? owner->ChrID : 0; }

void CheckMovie(Flash& flash) {
  auto rows = MakeObj<ObjList>(nullptr);
  Dict& dict = *flash.DictObj;

  BuildFrameList(&flash, rows.get());
  ASSERT_EQ(rows->Count, flash.MovieObj->Count);
  for (int32_t i = 1; i <= rows->Count; ++i) ASSERT_EQ(rows->Get<FrameItem>(i)->FrameNo, i);
  EXPECT_EQ(flash.MovieObj->ShownFrame, 0) << "the frame rows leave the display list reset";

  BuildLibraryList(&flash, rows.get());
  ASSERT_EQ(rows->Count, dict.ChrList->Count);
  // The library collects the used IDs in one logged run; each character's
  // list is the one it gets alone, after a whole reset of the marks.
  for (int32_t i = 1; i <= dict.ChrList->Count; ++i) {
    Tag* chr = dict.ChrTag(i);
    std::vector<uint16_t> inRun(chr->UsedChrIDs->Items, chr->UsedChrIDs->Items + chr->UsedChrIDs->Count);
    chr->CollectUsedChrIDs();
    std::vector<uint16_t> alone(chr->UsedChrIDs->Items, chr->UsedChrIDs->Items + chr->UsedChrIDs->Count);
    EXPECT_EQ(inRun, alone) << "character " << chr->ChrID;
  }
  for (int32_t i = 1; i <= rows->Count; ++i) {
    const auto* row = rows->Get<LibraryItem>(i);
    ASSERT_EQ(row->Tag, dict.ChrTag(i));
    std::string expected = PlainUsedBy(dict, *row->Tag);
    if (row->Tag->OnTimeline) expected += expected.empty() ? "Timeline" : " Timeline";
    EXPECT_EQ(row->UsedBy, expected) << "character " << row->Tag->ChrID;
  }

  // Labels, named placements, clip-action placements and special frame tags,
  // counted over the timelines.
  int labels = 0, names = 0, clips = 0, specials = dict.SpeList->Count;
  for (int32_t i = 1; i <= dict.ChrList->Count; ++i) specials += IsSpecialTag(CodeWord(dict.ChrTag(i)->Code));
  for (auto [owner, movie] : Timelines(flash)) {
    for (int32_t f = 1; f <= movie->Count; ++f) {
      const Frame* frame = movie->FrameAt(f);
      for (int32_t t = 1; t <= frame->Count; ++t) {
        Tag* tag = frame->TagAt(t);
        labels += tag->Code == TagCode::FrameLabel;
        specials += IsSpecialTag(CodeWord(tag->Code));
        if (auto* place = dynamic_cast<PlaceObject2Tag*>(tag)) {
          names += (place->Flags & kPlaceHasName) != 0;
          clips += (place->Flags & kPlaceHasClipActions) != 0;
        }
      }
    }
  }
  BuildFrameLabelList(&flash, rows.get());
  EXPECT_EQ(rows->Count, labels);
  BuildInstanceNameList(&flash, rows.get());
  EXPECT_EQ(rows->Count, names);
  BuildSpecialTagList(&flash, rows.get());
  EXPECT_EQ(rows->Count, specials);

  // Script places as the script walk names them.
  std::set<std::pair<int, int>> framePlaces;
  std::set<int> buttons;
  ForEachScript(flash, [&](const std::string& where, ActScript&) {
    int owner = 0, frame = 0, id = 0;
    if (std::sscanf(where.c_str(), "sprite %d frame %d, DoAction", &owner, &frame) == 2 ||
        std::sscanf(where.c_str(), "frame %d, DoAction", &frame) == 1) {
      framePlaces.insert({owner, frame});
    } else if (std::sscanf(where.c_str(), "InitClip of sprite %d", &id) == 1) {
      framePlaces.insert({id, 1});
    } else if (std::sscanf(where.c_str(), "button %d ", &id) == 1) {
      buttons.insert(id);
    }
  });
  BuildScriptList(&flash, rows.get());
  std::set<std::pair<int, int>> frameRows;
  std::set<int> buttonRows;
  int clipRows = 0;
  for (int32_t i = 1; i <= rows->Count; ++i) {
    const auto* row = rows->Get<ScriptItem>(i);
    if (row->Kind == kScriptFrame) {
      EXPECT_TRUE(frameRows.insert({OwnerID(row->Owner), row->Frame}).second) << "one row per frame";
    }
    if (row->Kind == kScriptButton) buttonRows.insert(row->Button->ChrID);
    clipRows += row->Kind == kScriptClip;
  }
  EXPECT_EQ(frameRows, framePlaces);
  EXPECT_EQ(buttonRows, buttons);
  EXPECT_EQ(clipRows, clips);
}

TEST_F(CorpusRows, RowsAgreeWithTheModel) {
  const auto files = CorpusFiles();
  QUINTRA_SKIP_WITHOUT_CORPUS(files);
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    auto flash = MakeObj<Flash>(nullptr);
    std::string name = path;
    bool failed = false;
    try {
      flash->LoadFromFile(name, failed);
    } catch (const MyException&) {
      continue;  // the corpus sweep of the model reports loads that end early
    }
    if (failed) continue;
    CheckMovie(*flash);
    ClearErrorLog();
  }
}

}  // namespace
}  // namespace quintra::test
