// The About box's logo movie, written by the program itself: the model reads
// it without a word and writes it back byte for byte, so every record in it
// is well formed.
#include "document/logo_movie.h"

#include <fstream>

#include "document/preview_files.h"
#include "support/test_support.h"
#include "swf/movie/flash.h"

namespace quintra::test {
namespace {

using LogoMovie = ModelTest;

TEST_F(LogoMovie, ReadsQuietlyAndWritesBackTheSameBytes) {
  TempDir dir;
  const std::vector<uint8_t> bytes = LogoMovieData();
  std::string name = dir.File("logo.swf");
  {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto flash = MakeObj<Flash>(nullptr);
  bool failed = true;
  flash->LoadFromFile(name, failed);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(ErrorLog.empty()) << ErrorLog.front();
  EXPECT_EQ(hooks.CountCalls("Ask"), 0);
  EXPECT_EQ(hooks.CountCalls("Message"), 0);
  auto s = MakeObj<SwfStream>(nullptr);
  flash->ExportTo(*s);
  EXPECT_EQ(BytesOf(*s), bytes);
  const StageSize stage = ReadMovieSize(name);
  EXPECT_EQ(stage.Width, 64);
  EXPECT_EQ(stage.Height, 64);
}

}  // namespace
}  // namespace quintra::test
