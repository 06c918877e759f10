// The program folder: where extracted movies are written.
#include "runtime/appdir.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace quintra {
namespace {

class AppDirTest : public ::testing::Test {
 protected:
  // saved_ holds the global AppDir from when the fixture was built, and putting it back here keeps
  // SetAppDir and InitAppDir from affecting later tests.
  void TearDown() override { AppDir = saved_; }

 private:
  std::string saved_ = AppDir;
};

TEST_F(AppDirTest, SetterDropsTrailingSeparators) {
  SetAppDir("/tmp/quintra//");
  EXPECT_EQ(AppDir, "/tmp/quintra");
  // A lone root separator is kept, since removing it would leave an empty path.
  SetAppDir("/");
  EXPECT_EQ(AppDir, "/");
}

TEST_F(AppDirTest, StartUpFolderIsWritable) {
  InitAppDir();
  ASSERT_FALSE(AppDir.empty());
  EXPECT_NE(AppDir.back(), '/');
  EXPECT_EQ(::access(AppDir.c_str(), W_OK), 0);
}

}  // namespace
}  // namespace quintra
