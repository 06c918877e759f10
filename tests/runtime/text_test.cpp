/*
 * Tests the text helpers. IndentStr scales by the global IndentSize, NormalizeNumberText reads a
 * decimal comma as a point, ZeroPadInt pads with zeros, SizeToText picks a unit and writes the
 * global DecimalSeparator, and ExtractDirOrDot takes the folder part of a path. The tests set
 * IndentSize and DecimalSeparator directly, the latter through a SwitchScope.
 */
#include "runtime/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

#include "runtime/options.h"
#include "runtime/switch_scope.h"
#include "support/test_support.h"

namespace quintra::test {
namespace {

class TextHelpers : public ModelTest {};

TEST_F(TextHelpers, IndentIsLevelTimesIndentSize) {
  struct Case {
    int32_t size, level;
    size_t blanks;
    const char* depth;
  };
  const Case cases[] = {
      {4, 3, 12, ""}, {4, 1, 4, ""},  {4, 0, 0, ""},   {4, -2, 0, ""},
      {0, 3, 0, ""},  {16, 2, 32, ""}, {2, 5, 10, ""},
      // Out-of-range settings are clamped, never negative or huge.
      {-4, 3, 0, ""}, {100, 1, 16, ""},
      // Deep levels stop growing and say their depth, so that lines stay
      // short however many structures a damaged script leaves open.
      {4, 16, 64, ""}, {4, 17, 64, "/*17*/ "}, {16, 1000000, 256, "/*1000000*/ "}, {0, 20, 0, "/*20*/ "},
  };
  for (const Case& c : cases) {
    IndentSize = c.size;
    EXPECT_EQ(IndentStr(c.level), std::string(c.blanks, ' ') + c.depth) << c.size << " x " << c.level;
  }
}

TEST_F(TextHelpers, NormalizeNumberTextDropsBlanksAndReadsCommaAsPoint) {
  // Only spaces are removed and every comma becomes a point, without checking the result: ",,"
  // becomes "..".
  const std::pair<const char*, const char*> cases[] = {
      {"1,5", "1.5"},       {" 12 345,75 ", "12345.75"}, {"", ""},
      {"1.5", "1.5"},       {",,", ".."},                 {"-3 , 2", "-3.2"},
      {"\t7", "\t7"},  // only blanks go
  };
  for (auto [in, out] : cases) EXPECT_EQ(NormalizeNumberText(in), out) << in;
}

TEST_F(TextHelpers, ZeroPadIntPadsToWidth) {
  struct Case {
    int64_t value;
    int32_t width;
    const char* text;
  };
  // Zeros go to the left of the whole text, minus sign included, so -5 at width 4 gives "00-5".
  // Widths of 0 or below add nothing.
  const Case cases[] = {
      {7, 3, "007"},      {1234, 3, "1234"}, {12, 5, "00012"}, {0, 1, "0"},
      {0, 0, "0"},        {5, -1, "5"},      {-5, 4, "00-5"},  {-123, 2, "-123"},
      {65535, 5, "65535"},
  };
  for (const Case& c : cases) EXPECT_EQ(ZeroPadInt(c.value, c.width), c.text) << c.value << "/" << c.width;
}

TEST_F(TextHelpers, SizeToTextChoosesUnitAtItsBoundaries) {
  // Sizes below 102400 are shown in bytes, then in KB with two decimals up to 1048575, then in MB.
  // For example, 102912 / 1024 = 100.5, and 1048575 / 1024 rounds up to 1024.00.
  const std::pair<int64_t, const char*> cases[] = {
      {-5, "-5 ?"},
      {0, "0"},
      {1, "1 byte"},
      {2, "2 bytes"},
      {102399, "102399 bytes"},
      {102400, "100.00 KB"},
      {102912, "100.50 KB"},
      {1048575, "1024.00 KB"},
      {1048576, "1.00 MB"},
      {1572864, "1.50 MB"},
      {int64_t{5} << 30, "5120.00 MB"},
  };
  for (auto [n, text] : cases) EXPECT_EQ(SizeToText(n), text) << n;
}

TEST_F(TextHelpers, SizeToTextUsesPointWhateverTheLocale) {
  // A locale with a decimal comma, when the system has one.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because a later setlocale call may overwrite the returned string.
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma installed";
  std::string text = SizeToText(102912);
  // The old locale is put back before the check, so a failure cannot leave the comma locale in
  // force.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, "100.50 KB");
}

// The desktop program shows sizes with the user's separator; the texts of the
// model keep '.' otherwise.
TEST_F(TextHelpers, SizeToTextWritesTheSeparatorInForce) {
  {
    // The scope puts the '.' back when the block ends. 1153434 / 1048576 ≈ 1.1, which prints as
    // "1,10".
    SwitchScope<char> comma(DecimalSeparator, ',');
    EXPECT_EQ(SizeToText(102912), "100,50 KB");
    EXPECT_EQ(SizeToText(1153434), "1,10 MB");
    EXPECT_EQ(SizeToText(4000), "4000 bytes");
  }
  EXPECT_EQ(SizeToText(102912), "100.50 KB");
}

TEST_F(TextHelpers, IntMax) {
  EXPECT_EQ(IntMax(3, 7), 7);
  EXPECT_EQ(IntMax(7, 3), 7);
  EXPECT_EQ(IntMax(-1, -9), -1);
  EXPECT_EQ(IntMax(INT32_MIN, INT32_MAX), INT32_MAX);
}

TEST_F(TextHelpers, ExtractDirOrDotTakesTheFolderPart) {
  // The cut falls at the last '/' or '\\', and the separator itself is dropped. A separator at the
  // start is kept as the root, and a path without one gives ".".
  const std::pair<std::string, std::string> cases[] = {
      {"movie.swf", "."},
      {"", "."},
      {"C:\\swf\\movie.swf", "C:\\swf"},
      {"C:\\movie.swf", "C:"},
      {"C:\\swf\\", "C:\\swf"},
      {"/home/me/movie.swf", "/home/me"},
      {"/movie.swf", "/"},
      {"\\movie.swf", "\\"},
      {"a/b\\c", "a/b"},
      {"a\\b/c", "a\\b"},
  };
  for (const auto& [path, dir] : cases) EXPECT_EQ(ExtractDirOrDot(path), dir) << path;
}

TEST_F(TextHelpers, ExtractDirOrDotSearchesLongPathsWhole) {
  // Last backslash at the 280th of 300 characters: the folder is the first 279.
  std::string path(300, 'a');
  // Index 279 is the 280th character, so the expected folder is substr(0, 279).
  path[9] = '\\';
  path[279] = '\\';
  EXPECT_EQ(ExtractDirOrDot(path), path.substr(0, 279));
}

}  // namespace
}  // namespace quintra::test
