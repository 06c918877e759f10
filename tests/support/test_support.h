// Shared test scaffolding: scripted hooks, a clean error log and option set,
// leak accounting per test, and the corpus folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/baseobj.h"
#include "runtime/bitstream.h"
#include "runtime/errors.h"
#include "runtime/hooks.h"
#include "runtime/options.h"

namespace quintra::test {

// Every test that touches the model derives from this: it installs recording
// headless hooks, starts with an empty log and default options, and checks
// that the test freed every object it made.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HeadlessHooks hooks;

 private:
  int32_t objs_ = 0;
  int32_t inits_ = 0;
};

// Folder of real movies: $QUINTRA_CORPUS, else the shared corpus.
std::string CorpusDir();
// Every *.swf below the corpus folder, sorted; empty when the folder is missing.
std::vector<std::string> CorpusFiles();

// A corpus-wide case carries "Corpus" in its suite's or its own name: ctest
// runs each such case as a test of its own (tests/CMakeLists.txt), so that a
// missing corpus shows in its summary as skipped cases. Fails a case that
// reads the corpus under another name, which would skip unseen.
void ExpectCorpusCaseName();
// The exit code of a test run for ctest: a run in which no case passed and
// none failed (every case skipped, or none there to run) is counted as
// skipped (QUINTRA_SKIPPED_RUN, ctest's SKIP_RETURN_CODE).
int ExitCodeForCtest(int run_all_tests_result);
std::vector<uint8_t> ReadFileBytes(const std::string& path);

// A stream holding the given bytes, positioned at its start.
ObjPtr<SwfStream> StreamOf(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> BytesOf(const BitStream& s);

// A fresh empty folder under the system temp folder, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace quintra::test

// Skips the running case when the corpus folder holds no movie.
#define QUINTRA_SKIP_WITHOUT_CORPUS(files)                                                 \
  do {                                                                                     \
    ::quintra::test::ExpectCorpusCaseName();                                               \
    if ((files).empty()) GTEST_SKIP() << "no corpus at " << ::quintra::test::CorpusDir(); \
  } while (0)
