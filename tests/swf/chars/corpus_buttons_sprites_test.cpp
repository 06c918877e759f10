// Over the whole corpus: every button, sprite and video stream written back
// reads as the same values, and every script the movie holds (frames, sprites,
// buttons, InitClips) lists with one line per action.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "decompiler/listing/pcode.h"
#include "decompiler/text/mytext.h"
#include "support/test_support.h"
#include "swf/chars/button.h"
#include "swf/movie/sprite.h"
#include "swf/chars/video.h"
#include "swf/core/tag_names.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_walk.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

// Exports only the tag's body, without its record header, and keeps every byte as a char, so two
// bodies compare as strings even when they hold non-printable bytes.
std::string BodyText(Tag& tag) {
  auto s = MakeObj<SwfStream>(nullptr);
  tag.ExportBodyTo(*s);
  Bytes b = BytesOf(*s);
  return std::string(b.begin(), b.end());
}

// Puts the action count before the script's bytes, so two scripts that write the same bytes but
// count their actions differently still describe differently.
std::string ScriptText(ActScript& script) {
  auto s = MakeObj<SwfStream>(nullptr);
  script.ExportTo(*s);
  Bytes b = BytesOf(*s);
  return std::to_string(script.ActCount()) + ":" + std::string(b.begin(), b.end());
}

// The values a character holds, its references by identifier.
std::string Describe(Tag& t) {
  // Every description begins with the tag code and character ID; a tag of none of the four types
  // below gets only this opening.
  std::string d = std::to_string(CodeWord(t.Code)) + " id " + std::to_string(t.ChrID);
  if (auto* b = dynamic_cast<DefineButtonTag*>(&t)) {
    for (int32_t i = 1; i <= b->Records->Count; ++i) d += "\n  " + b->Records->GetItem(i)->Describe();
    // The button's single script, written out with its action count.
    d += "\n  script " + ScriptText(*b->Script);
  } else if (auto* b2 = dynamic_cast<DefineButton2Tag*>(&t)) {
    d += " flags " + std::to_string(b2->Flags);
    for (int32_t i = 1; i <= b2->Records->Count; ++i) d += "\n  " + b2->Records->GetItem(i)->Describe();
    for (int32_t i = 1; i <= b2->Conditions->Count; ++i) {
      ASWC* c = b2->Conditions->GetItem(i);
      // Each condition's number and its own script, in list order, so a reordered or changed
      // condition shows up in the comparison.
      d += "\n  on " + std::to_string(c->Condition) + " " + ScriptText(*c->Script);
    }
  } else if (auto* sprite = dynamic_cast<DefineSpriteTag*>(&t)) {
    d += " frames " + std::to_string(sprite->Frames->Count);
    for (int32_t f = 1; f <= sprite->Frames->Count; ++f) {
      // Each tag of each sprite frame gives one line: its 1-based frame number, its tag code and
      // its body bytes.
      Frame* frame = sprite->Frames->FrameAt(f);
      for (int32_t i = 1; i <= frame->Count; ++i)
        d += "\n  " + std::to_string(f) + " " + std::to_string(CodeWord(frame->TagAt(i)->Code)) + " " +
             BodyText(*frame->TagAt(i));
    }
  } else if (auto* video = dynamic_cast<DefineVideoStreamTag*>(&t)) {
    // The stream's own body, then one line per video frame with that frame's body.
    d += " " + BodyText(t) + " frames " + std::to_string(video->Frames->Count);
    for (int32_t i = 1; i <= video->Frames->Count; ++i) d += "\n  " + BodyText(*video->FrameAt(i));
  }
  return d;
}

// Only characters of these four types are compared below; every other character is skipped.
bool Typed(Tag& t) {
  return dynamic_cast<DefineButtonTag*>(&t) || dynamic_cast<DefineButton2Tag*>(&t) ||
         dynamic_cast<DefineSpriteTag*>(&t) || dynamic_cast<DefineVideoStreamTag*>(&t);
}

using CorpusButtonsSprites = ModelTest;

TEST_F(CorpusButtonsSprites, ButtonsSpritesAndScriptsSurviveASave) {
  std::vector<std::string> files = CorpusFiles();
  QUINTRA_SKIP_WITHOUT_CORPUS(files);
  hooks.Record = false;
  std::map<std::string, int> compared;
  int64_t scripts = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    ClearErrorLog();
    auto original = MakeObj<Flash>(nullptr);
    bool failed = false;
    try {
      std::string name = file;
      // A MyException from the load is caught and dropped, so only `failed` can skip the file, and
      // a movie whose load threw may still go on to be saved.
      original->LoadFromFile(name, failed);
    } catch (const MyException&) {
    }
    if (failed) continue;
    Bytes saved;
    try {
      // A save that throws fails the test for this file, and the loop moves on to the next file.
      saved = SaveBytes(*original);
    } catch (const MyException& e) {
      ADD_FAILURE() << "save ended: " << e.what();
      continue;
    }
    auto reloaded = LoadBytes(saved);
    Dict& da = *original->DictObj;
    Dict& db = *reloaded->DictObj;
    for (int32_t i = 1; i <= da.ChrList->Count; ++i) {
      Tag* a = da.ChrTag(i);
      // Characters that are not exported are skipped. So is one whose ID maps in the dictionary to
      // a different tag, since the reloaded movie can only be looked up by ID and would give the
      // registered tag.
      if (!Typed(*a) || !a->Exported || da.GetChr(a->ChrID) != a) continue;
      Tag* b = db.GetChr(a->ChrID);
      ASSERT_NE(b, nullptr) << "character " << a->ChrID << " was not written";
      EXPECT_EQ(Describe(*b), Describe(*a));
      ++compared[GetTagName(a->Code)];
    }

    // Every script lists one line per action.
    StringListOutput out;
    // The listing goes into `out`. Its lines are cleared before each script, so the count checked
    // is that script's alone.
    ObjPtr<MyText> sink(MyText::Create(nullptr, &out, false));
    ForEachScript(*original, [&](const std::string& where, ActScript& script) {
      ++scripts;
      out.Lines.clear();
      WritePCode(script, *sink);
      // `where` names the frame, sprite, button or InitClip holding the script, so a failure
      // points at it.
      EXPECT_EQ(static_cast<int64_t>(out.Lines.size()), script.ActCount()) << where;
    });
  }
  // The corpus holds both button forms and many sprites.
  EXPECT_GT(compared["DefineButton"], 0);
  // These lower bounds make a corpus that is too small, or one where nothing gets compared, fail
  // rather than pass with nothing checked.
  EXPECT_GT(compared["DefineButton2"], 0);
  EXPECT_GT(compared["DefineSprite"], 100);
  EXPECT_GT(scripts, 700);
}

}  // namespace
}  // namespace quintra::test
