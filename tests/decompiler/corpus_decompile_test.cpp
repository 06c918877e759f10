// Every script of the corpus decompiles, as ActionScript and for versions 1
// to 4 in the Flash 4 wording, and an error comment in the text is there only
// when the decoder found the bytes themselves wanting (a stack that runs dry,
// an action it cannot place). The probe prints every frame that has scripts.
#include <cstdio>
#include <memory>

#include "decompiler/decompile.h"
#include "decompiler/flash4.h"
#include "support/test_support.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_walk.h"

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

bool HasErrorComment(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (line.find("/* Error") != std::string::npos) return true;
  return false;
}

TEST_F(CorpusDecompile, EveryScriptDecompilesWithoutUnexplainedGaps) {
  const auto files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << CorpusDir();
  int scripts = 0, withGaps = 0;
  std::vector<std::string> unexplained;
  for (const std::string& file : files) {
    auto flash = MakeObj<Flash>(nullptr);
    bool failed = false;
    std::string name = file;
    try {
      flash->LoadFromFile(name, failed);
    } catch (const MyException&) {
    }
    ClearErrorLog();
    ForEachScript(*flash, [&](const std::string& where, ActScript& script) {
      ++scripts;
      StringListOutput out;
      try {
        DecompileTo(&script, &out, false, 0, false);
      } catch (const MyException&) {
        // A question answered No ends only this script.
      }
      if (HasErrorComment(out.Lines)) {
        ++withGaps;
        if (!LogExplainsGaps()) unexplained.push_back(file + ": " + where);
      }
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
  RecordProperty("scripts_with_gaps", withGaps);
}

TEST_F(CorpusDecompile, ProbePrintsEveryFrameWithScripts) {
  const auto files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << CorpusDir();
  int checked = 0;
  for (size_t i = 0; i < files.size() && checked < 12; i += 37) {
    auto flash = MakeObj<Flash>(nullptr);
    bool failed = false;
    std::string name = files[i];
    try {
      flash->LoadFromFile(name, failed);
    } catch (const MyException&) {
    }
    ClearErrorLog();
    int framesWithScripts = 0;
    for (int32_t f = 1; f <= flash->MovieObj->Count; ++f)
      framesWithScripts += (flash->MovieObj->FrameAt(f)->GetScriptFlags() & 1) != 0;
    const std::string command = QUINTRA_TOOLS_DIR "/quintra-probe as '" + files[i] + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    int heads = 0;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe)) {
      const std::string line(buf);
      if (line.rfind("== frame ", 0) == 0 && line.find(", placement") == std::string::npos) ++heads;
    }
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << files[i];
    EXPECT_EQ(heads, framesWithScripts) << files[i];
    ++checked;
  }
  EXPECT_GT(checked, 5);
}

}  // namespace
}  // namespace quintra::test
