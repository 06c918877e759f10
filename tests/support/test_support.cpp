/*
 * Implements the helpers the header declares. ModelTest::SetUp installs the hooks, clears the log
 * and sets default options, then snapshots the object and Init counters. TearDown compares the
 * counters against that snapshot and undoes the same setup. The corpus helpers take the folder
 * from the environment or a build-time default and gather its .swf files. ExitCodeForCtest reports
 * a run with nothing passed or failed as skipped. The byte helpers read files, wrap bytes in a
 * stream and copy a stream out, and TempDir makes a randomly named folder and removes it whole.
 */
#include "support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace quintra::test {

void ModelTest::SetUp() {
  SetHooks(&hooks);
  ClearErrorLog();
  SetDefaultOptions();
  // The counts are taken last, after the log and options are reset, so the test is measured only
  // against the state it starts from.
  objs_ = NumBaseObjs;
  inits_ = NumInits;
}

void ModelTest::TearDown() {
  // The checks run before the resets below, so whatever those resets make or free is not charged
  // to the test.
  EXPECT_EQ(NumBaseObjs, objs_) << "objects leaked or freed twice";
  EXPECT_EQ(NumInits, inits_) << "Init and Done calls do not match";
  ClearErrorLog();
  SetDefaultOptions();
  SetHooks(nullptr);
}

std::string CorpusDir() {
  const char* env = std::getenv("QUINTRA_CORPUS");
  // An empty QUINTRA_CORPUS counts as unset.
  return env && *env ? env : QUINTRA_DEFAULT_CORPUS;
}

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  std::error_code ec;
  // The error_code overloads keep a missing or unreadable folder from throwing, and an error
  // mid-walk ends the loop with the files found so far.
  if (!fs::is_directory(CorpusDir(), ec)) return files;
  for (auto it = fs::recursive_directory_iterator(CorpusDir(), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string ext = it->path().extension().string();
    // Lowercased so that .SWF or .Swf match as well.
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (ext == ".swf") files.push_back(it->path().string());
  }
  // Sorted so that the order of cases does not depend on the order the directory lists its entries
  // in.
  std::sort(files.begin(), files.end());
  return files;
}

void ExpectCorpusCaseName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(info->test_suite_name()) + "." + info->name();
  EXPECT_NE(name.find("Corpus"), std::string::npos)
      << name << " reads the corpus but has no \"Corpus\" in its name, so ctest does not run it apart";
}

int ExitCodeForCtest(int run_all_tests_result) {
  const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
  // A --gtest_list_tests run passes and fails nothing, so without this flag check a listing would
  // be reported as skipped. A nonzero result is passed through unchanged.
  if (run_all_tests_result == 0 && !GTEST_FLAG_GET(list_tests) && run.successful_test_count() == 0 &&
      run.failed_test_count() == 0)
    return QUINTRA_SKIPPED_RUN;
  return run_all_tests_result;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ObjPtr<SwfStream> StreamOf(const std::vector<uint8_t>& bytes) {
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Position 1 is what the header calls the start of the stream.
  s->SetPosition(1);
  return s;
}

std::vector<uint8_t> BytesOf(const BitStream& s) { return std::vector<uint8_t>(s.Data, s.Data + s.Size); }

TempDir::TempDir() {
  std::random_device rd;
  // Two random numbers make up the name, so runs at the same time are unlikely to share a folder.
  fs::path p = fs::temp_directory_path() / ("quintra-test-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(p);
  path_ = p.string();
}

TempDir::~TempDir() {
  std::error_code ec;
  // A failure to remove is swallowed into `ec` rather than thrown from the destructor.
  fs::remove_all(path_, ec);
}

}  // namespace quintra::test
