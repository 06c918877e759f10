// For every corpus movie, movies built from its parts save and load again
// cleanly, and define every character they use before its first use.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <set>

#include "builders/defined_before_use.h"
#include "builders/frame_layer.h"
#include "builders/frame_range.h"
#include "builders/model_references.h"
#include "builders/symbol_movie.h"
#include "support/test_support.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra::test {
namespace {

std::string LogText() {
  std::string text;
  for (const auto& line : ErrorLog) text += "\n  " + line;
  return text;
}

class CorpusBuildersTest : public ModelTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // The corpus movie the test is about, or none (the test is then skipped);
  // `sourceSaid` keeps every log entry and question its load gave.
  ObjPtr<Flash> LoadSource() {
    auto source = MakeObj<Flash>(nullptr);
    std::string path = GetParam();
    bool failed = false;
    try {
      source->LoadFromFile(path, failed);
    } catch (const MyException&) {
      return nullptr;
    }
    if (failed) return nullptr;
    Remember(sourceSaid);
    ClearErrorLog();
    return source;
  }

  // Builds with `build`, saves, checks the order of definitions and loads the
  // file again. The build, the save and the new load may say only what the
  // source's load said (a later version's question, a script's unknown
  // action copied as it was); every character the loaded copy refers to is
  // one it read before.
  void Check(const std::string& what, const std::function<void(Flash&)>& build) {
    SCOPED_TRACE(what);
    auto target = MakeObj<Flash>(nullptr);
    const std::string file = dir.File("built.swf");
    hooks.Calls.clear();
    try {
      build(*target);
      target->SaveToFile(file, true);
    } catch (const MyException& e) {
      ADD_FAILURE() << "build ended with \"" << e.what() << "\"; log:" << LogText();
      ClearErrorLog();
      return;
    }
    EXPECT_EQ(Unheard(), std::vector<std::string>{}) << "while building";
    DefinitionOrder order;
    order.CheckFile(ReadFileBytes(file));
    EXPECT_EQ(order.Problems, std::vector<std::string>{});
    ClearErrorLog();
    hooks.Calls.clear();
    auto loaded = MakeObj<Flash>(nullptr);
    std::string name = file;
    bool failed = false;
    try {
      loaded->LoadFromFile(name, failed);
    } catch (const MyException& e) {
      ADD_FAILURE() << "reload ended with \"" << e.what() << "\"; log:" << LogText();
    }
    EXPECT_FALSE(failed);
    EXPECT_EQ(ModelReferenceProblems(*loaded), std::vector<std::string>{});
    EXPECT_EQ(Unheard(), std::vector<std::string>{}) << "while loading the new movie";
    ClearErrorLog();
  }

  // The log entries and questions since the last clearing.
  void Remember(std::set<std::string>& said) const {
    said.insert(ErrorLog.begin(), ErrorLog.end());
    for (const auto& call : hooks.Calls)
      if (call.rfind("Ask:", 0) == 0) said.insert(call);
  }

  // What was said since the last clearing that the source's load did not say.
  std::vector<std::string> Unheard() const {
    std::set<std::string> said;
    Remember(said);
    std::vector<std::string> unheard;
    for (const auto& line : said)
      if (!sourceSaid.count(line)) unheard.push_back(line);
    return unheard;
  }

  TempDir dir;
  std::set<std::string> sourceSaid;
};

TEST_P(CorpusBuildersTest, PartsBuildIntoCleanMovies) {
  auto source = LoadSource();
  if (!source) GTEST_SKIP() << "the source does not load to its end";
  Movie& movie = *source->MovieObj;
  if (movie.Count == 0) return;

  for (int32_t f : {1, movie.Count}) {
    Check("frame " + std::to_string(f), [&](Flash& t) {
      BuildFrameMovie(t, movie.FrameAt(f), source.get(), false, kScriptsKeep, true);
    });
  }

  movie.GotoFrame(1, source->DictObj);
  std::set<uint16_t> depthSet;
  for (int32_t i = 1; i <= movie.Layers->Count; ++i) depthSet.insert(movie.Layers->LayerAt(i)->Depth);
  if (movie.Layers->Count > 0) {
    Check("first layer of frame 1", [&](Flash& t) {
      BuildLayerMovie(t, movie.Layers->LayerAt(1), source->DictObj, source->DictObj->Header->FrameSize, false,
                      kScriptsKeep);
    });
  }
  movie.ResetDisplayList();

  tVisibleDepths depths(depthSet.begin(), depthSet.end());
  if (depths.size() > 2) depths.resize(2);
  Check("first half, first two depths", [&](Flash& t) {
    BuildMovieFromFrames(t, source.get(), 1, std::max(1, movie.Count / 2), &depths, kScriptsKeep, false, false);
  });
}

TEST_P(CorpusBuildersTest, EverySymbolBuildsIntoACleanMovieInBothForms) {
  auto source = LoadSource();
  if (!source) GTEST_SKIP() << "the source does not load to its end";
  Dict& dict = *source->DictObj;
  for (int32_t i = 1; i <= dict.ChrList->Count; ++i) {
    Tag* chr = dict.ChrTag(i);
    for (uint8_t mode : {kSymbolShown, kSymbolSpecial}) {
      Check("symbol " + std::to_string(chr->ChrID) + (mode == kSymbolSpecial ? " taken apart" : " shown"),
            [&](Flash& t) { BuildTagMovie(chr, t, kScriptsKeep, mode); });
    }
  }
}

std::string TestName(const std::string& path) {
  std::string rel = std::filesystem::relative(path, CorpusDir()).string();
  std::string name;
  for (char c : rel) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusBuildersTest, ::testing::ValuesIn(CorpusFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return TestName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusBuildersTest);

}  // namespace
}  // namespace quintra::test
