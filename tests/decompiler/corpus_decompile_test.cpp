// Every script of the corpus decompiles, as ActionScript and for versions 1
// to 4 in the Flash 4 wording, and an error comment in the text is there only
// when the decoder found the bytes themselves wanting (a stack that runs dry,
// an action it cannot place); the braces of the ActionScript pair up. The probe prints every object that holds
// scripts with the text DecompileObjTo writes for it.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "decompiler/braces.h"
#include "decompiler/decompile.h"
#include "decompiler/flash4.h"
#include "support/test_support.h"
#include "swf/chars/button.h"
#include "swf/movie/sprite.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_walk.h"
#include "streamed_text_check.h"

namespace quintra::test {
namespace {

using CorpusDecompile = ModelTest;

// Warnings by which the decoder says that the bytes are what they are.
bool LogExplainsGaps() {
  for (const std::string& line : ErrorLog) {
    if (line.find("Exp.Push: creating dummy expression") != std::string::npos ||
        line.find("DecodeBlock: an error occured") != std::string::npos ||
        line.find("DecodeBlock: unhandled action") != std::string::npos)
      return true;
  }
  return false;
}

// A corpus movie as far as it loads (a damaged one stops part way).
ObjPtr<Flash> LoadCorpusMovie(const std::string& file) {
  auto flash = MakeObj<Flash>(nullptr);
  bool failed = false;
  std::string name = file;
  try {
    flash->LoadFromFile(name, failed);
  } catch (const MyException&) {
  }
  return flash;
}

bool HasErrorComment(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (line.find("/* Error") != std::string::npos) return true;
  return false;
}

TEST_F(CorpusDecompile, EveryScriptDecompilesWithoutUnexplainedGaps) {
  const auto files = CorpusFiles();
  QUINTRA_SKIP_WITHOUT_CORPUS(files);
  int scripts = 0, withGaps = 0;
  std::vector<std::string> unexplained, unbalanced;
  for (const std::string& file : files) {
    auto flash = LoadCorpusMovie(file);
    ClearErrorLog();
    ForEachScript(*flash, [&](const std::string& where, ActScript& script) {
      ++scripts;
      StringListOutput out;
      try {
        DecompileTo(&script, &out, {});
      } catch (const MyException&) {
        // A question answered No ends only this script.
      }
      if (HasErrorComment(out.Lines)) {
        ++withGaps;
        if (!LogExplainsGaps()) unexplained.push_back(file + ": " + where);
      }
      if (!CountBraces(out.Lines).Balanced()) unbalanced.push_back(file + ": " + where);
      ClearErrorLog();
      // The corpus has hardly any script below version 5: every script goes
      // through the Flash 4 wording as well.
      StringListOutput words;
      ObjPtr<MyText> text(MyText::Create(nullptr, &words, false));
      try {
        Decompile4(script, *text);
      } catch (const MyException&) {
      }
      EXPECT_FALSE(words.Lines.empty()) << where;
      ClearErrorLog();
    });
  }
  EXPECT_GT(scripts, 100);
  EXPECT_TRUE(unexplained.empty()) << unexplained.size() << " scripts, first " << unexplained.front();
  EXPECT_TRUE(unbalanced.empty()) << unbalanced.size() << " scripts, first " << unbalanced.front();
  RecordProperty("scripts_with_gaps", withGaps);
}

// The decompiler writes a script's statements as the decode lets them go
// and frees them; the text is the one the whole tree prints.
TEST_F(CorpusDecompile, StatementsWrittenAsTheyGoPrintAsTheWholeTree) {
  const auto files = CorpusFiles();
  QUINTRA_SKIP_WITHOUT_CORPUS(files);
  int scripts = 0;
  std::vector<std::string> differing;
  for (const std::string& file : files) {
    auto flash = LoadCorpusMovie(file);
    ForEachScript(*flash, [&](const std::string& where, ActScript& script) {
      ++scripts;
      if (!StreamedTextIsWholeTreeText(script)) differing.push_back(file + ": " + where);
    });
    ClearErrorLog();
  }
  EXPECT_GT(scripts, 100);
  EXPECT_TRUE(differing.empty()) << differing.size() << " scripts, first " << differing.front();
}

// Every object that holds scripts, named as the probe names it, with the
// text DecompileObjTo writes for it.
std::map<std::string, std::vector<std::string>> ObjectsWithScripts(Flash& flash) {
  std::map<std::string, std::vector<std::string>> objects;
  auto add = [&](const std::string& name, BaseObj* object) {
    StringListOutput out;
    try {
      DecompileObjTo(object, &out, {}, flash.DictObj);
    } catch (const MyException&) {
    }
    objects[name] = out.Lines;
  };
  auto timeline = [&](const std::string& owner, Movie& movie, bool frames) {
    for (int32_t f = 1; f <= movie.Count; ++f) {
      Frame* frame = movie.FrameAt(f);
      const std::string where = owner + "frame " + std::to_string(f);
      bool hasAction = false;
      for (int32_t i = 1; i <= frame->Count; ++i) {
        Tag* tag = frame->TagAt(i);
        hasAction = hasAction || tag->Code == TagCode::DoAction;
        auto* place = dynamic_cast<PlaceObject2Tag*>(tag);
        if (place && place->ClipActions && (place->Flags & kPlaceHasClipActions))
          add(where + ", placement at depth " + std::to_string(place->Depth), place);
      }
      if (frames && hasAction) add(where, frame);
    }
  };
  timeline("", *flash.MovieObj, true);
  for (int32_t c = 1; c <= flash.DictObj->ChrList->Count; ++c) {
    Tag* tag = flash.DictObj->ChrTag(c);
    const std::string id = std::to_string(tag->ChrID);
    if (auto* b = dynamic_cast<DefineButtonTag*>(tag); b && b->HasActions()) add("button " + id, tag);
    if (auto* b = dynamic_cast<DefineButton2Tag*>(tag); b && b->HasActions()) add("button " + id, tag);
    auto* sprite = dynamic_cast<DefineSpriteTag*>(tag);
    if (!sprite || !sprite->Frames) continue;
    bool scripts = sprite->HasInitClip();
    for (int32_t f = 1; f <= sprite->Frames->Count && !scripts; ++f) {
      const Frame* frame = sprite->Frames->FrameAt(f);
      for (int32_t i = 1; i <= frame->Count && !scripts; ++i) scripts = frame->TagAt(i)->Code == TagCode::DoAction;
    }
    if (scripts) add("sprite " + id, tag);
    timeline("sprite " + id + " ", *sprite->Frames, false);
  }
  return objects;
}

TEST_F(CorpusDecompile, ProbePrintsEveryObjectWithScripts) {
  const auto files = CorpusFiles();
  QUINTRA_SKIP_WITHOUT_CORPUS(files);
  int checked = 0, buttons = 0, sprites = 0, initClips = 0;
  for (size_t n = 0; n < files.size(); ++n) {
    const std::string& file = files[n];
    auto flash = LoadCorpusMovie(file);
    ClearErrorLog();
    const auto expected = ObjectsWithScripts(*flash);
    ClearErrorLog();
    // Every movie with buttons or sprites that hold scripts, and a sample of
    // the others (each run of the probe costs a process).
    const bool characters = std::any_of(expected.begin(), expected.end(), [](const auto& object) {
      return object.first.rfind("frame ", 0) != 0;
    });
    if (expected.empty() || (!characters && n % 8 != 0)) continue;
    const std::string command = QUINTRA_TOOLS_DIR "/quintra-probe as '" + file + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::map<std::string, std::vector<std::string>> printed;
    std::vector<std::string>* block = nullptr;
    std::string line;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe)) {
      line += buf;
      if (line.empty() || line.back() != '\n') continue;
      line.pop_back();
      if (line.rfind("== ", 0) == 0)
        block = &printed[line.substr(3)];
      else if (block)
        block->push_back(line);
      line.clear();
    }
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << file;
    EXPECT_EQ(printed, expected) << file;
    for (const auto& [where, text] : expected) {
      buttons += where.rfind("button ", 0) == 0;
      sprites += where.rfind("sprite ", 0) == 0 && where.find("placement") == std::string::npos;
      for (const std::string& l : text) initClips += l.find("#initclip") != std::string::npos;
      EXPECT_EQ(std::count(text.begin(), text.end(), "unexpected ObjectID"), 0) << file << ": " << where;
    }
    ++checked;
  }
  EXPECT_GT(checked, 40);
  EXPECT_GT(buttons, 0);
  EXPECT_GT(sprites, 0);
  RecordProperty("buttons", buttons);
  RecordProperty("sprites", sprites);
  RecordProperty("init_clips", initClips);
}

}  // namespace
}  // namespace quintra::test
