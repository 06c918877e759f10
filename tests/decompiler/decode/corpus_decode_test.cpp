// Every script of the corpus decodes: nothing escapes, nothing but warnings is
// logged, and no script takes long (a guard against endless decoding, not a
// speed measure; the benchmark measures speed).
#include <algorithm>
#include <chrono>

#include "decompiler/decode/decoder.h"
#include "support/test_support.h"
#include "swf/movie/flash.h"
#include "swf/movie/script_walk.h"

namespace quintra::test {
namespace {

using CorpusDecode = ModelTest;

constexpr double kSecondsPerScript = 30;

TEST_F(CorpusDecode, EveryScriptDecodes) {
  std::vector<std::string> files = CorpusFiles();
  QUINTRA_SKIP_WITHOUT_CORPUS(files);
  hooks.Record = false;
  int64_t scripts = 0, actions = 0, nodes = 0;
  double slowest = 0;
  for (std::string file : files) {
    SCOPED_TRACE(file);
    ObjPtr<Flash> flash = MakeObj<Flash>(nullptr);
    bool failed = false;
    try {
      flash->LoadFromFile(file, failed);
    } catch (const MyException&) {
      // What was read until the load ended is decoded all the same.
    }
    if (failed) continue;
    ForEachScript(*flash, [&](const std::string& where, ActScript& script) {
      SCOPED_TRACE(where);
      ClearErrorLog();
      ++scripts;
      actions += script.ActCount();
      ExpPtr tree(Exp::New());
      const auto start = std::chrono::steady_clock::now();
      EXPECT_NO_THROW(DecodeActSrc(&script, tree.get()));
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      slowest = std::max(slowest, seconds);
      EXPECT_LT(seconds, kSecondsPerScript);
      for (const std::string& line : ErrorLog) {
        const bool warning = line.size() >= 9 && line.compare(line.size() - 9, 9, "[Warning]") == 0;
        EXPECT_TRUE(warning) << line;
      }
      nodes += Exp::CountNodes(tree.get(), INT64_MAX);
    });
  }
  EXPECT_GT(scripts, 100);
  RecordProperty("scripts", std::to_string(scripts));
  RecordProperty("actions", std::to_string(actions));
  RecordProperty("nodes", std::to_string(nodes));
  RecordProperty("slowest_ms", std::to_string(static_cast<int64_t>(slowest * 1000)));
}

}  // namespace
}  // namespace quintra::test
