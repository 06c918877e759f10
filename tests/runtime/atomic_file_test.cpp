// Files are written beside their name and renamed: a write that is given up
// or raises leaves the earlier file whole and no temporary file behind; the
// question scope restores the timer and cursor however the box is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "runtime/atomic_file.h"
#include "support/test_support.h"

namespace quintra::test {
namespace {

size_t FilesIn(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(AtomicFile, AFailedWriteLeavesTheEarlierFileWhole) {
  TempDir dir;
  const std::string name = dir.File("movie.swf");
  ASSERT_EQ(WriteFileReplacing(name, {{"old", 3}, {"er", 2}}), WriteResult::Ok);
  EXPECT_EQ(ReadFileBytes(name), (std::vector<uint8_t>{'o', 'l', 'd', 'e', 'r'}));

  const auto givenUp = WriteFileReplacing(name, [](const PieceSink& put) { return put("new", 3) && false; });
  EXPECT_EQ(givenUp, WriteResult::WriteFailed);
  EXPECT_THROW(WriteFileReplacing(name,
                                  [](const PieceSink& put) -> bool {
                                    put("new", 3);
                                    throw std::runtime_error("No");
                                  }),
               std::runtime_error);
  EXPECT_EQ(ReadFileBytes(name).size(), 5u);
  EXPECT_EQ(FilesIn(dir.Path()), 1u) << "no temporary file is left";

  EXPECT_EQ(WriteFileReplacing(dir.File("missing/x.swf"), {{"a", 1}}), WriteResult::CreateFailed);
}

class ThrowingHooks : public HeadlessHooks {
 public:
  Answer Ask(const std::string& q) override {
    EXPECT_FALSE(TimerEnabled());
    EXPECT_EQ(GetCursor(), Cursor::Arrow);
    HeadlessHooks::Ask(q);
    throw std::runtime_error("closed");
  }
};

TEST(ModalScopeTest, TimerAndCursorComeBackAfterAQuestionLeftByAnException) {
  ThrowingHooks hooks;
  UserHooks* old = SetHooks(&hooks);
  hooks.SetTimerEnabled(true);
  hooks.SetCursor(Cursor::Hourglass);
  EXPECT_THROW(AskContinue("Test:question"), MyException);  // a closed box counts as No
  EXPECT_TRUE(hooks.TimerEnabled());
  EXPECT_EQ(hooks.GetCursor(), Cursor::Hourglass);
  SetHooks(old);
  ClearErrorLog();
}

}  // namespace
}  // namespace quintra::test
