// The layout generator of tools/script_layouts.h, whose movies the meaning
// oracle runs: its movies load without a word in the log, list as p-code with
// every action known and decompile without an error, the same seed gives the
// same bytes, and over a few seeds every layout it promises turns up.
#include <set>
#include <string>
#include <vector>

#include "decompiler/decompile.h"
#include "decompiler/listing/pcode.h"
#include "decompiler/text/mytext.h"
#include "script_layouts.h"
#include "support/test_support.h"
#include "swf/movie/flash.h"
#include "swf/movie/script_walk.h"

namespace quintra::test {
namespace {

using LayoutMovies = ModelTest;

struct Listed {
  int Scripts = 0;
  std::vector<std::string> Pcode, Text;
};

Listed LoadAndList(const std::vector<uint8_t>& movie) {
  Listed out;
  auto flash = MakeObj<Flash>(nullptr);
  auto s = StreamOf(movie);
  flash->ImportFrom(*s, false, 0);
  EXPECT_TRUE(ErrorLog.empty()) << "load: " << ErrorLog.front();
  ForEachScript(*flash, [&](const std::string&, ActScript& script) {
    ++out.Scripts;
    StringListOutput pcode, text;
    {
      ObjPtr<MyText> lines(MyText::Create(nullptr, &pcode, false));
      WritePCode(script, *lines);
    }
    DecompileTo(&script, &text, {});
    out.Pcode.insert(out.Pcode.end(), pcode.Lines.begin(), pcode.Lines.end());
    out.Text.insert(out.Text.end(), text.Lines.begin(), text.Lines.end());
  });
  return out;
}

TEST_F(LayoutMovies, LoadListAndDecompileWithoutErrors) {
  for (uint32_t seed : {1u, 2u, 3u, 29u, 97u, 1000u, 123456u}) {
    SCOPED_TRACE(seed);
    const std::vector<uint8_t> movie = layouts::LayoutMovie(seed);
    EXPECT_EQ(movie, layouts::LayoutMovie(seed)) << "one seed, one movie";
    ClearErrorLog();
    const Listed listed = LoadAndList(movie);
    EXPECT_EQ(listed.Scripts, 1);
    for (const std::string& line : listed.Pcode) EXPECT_EQ(line.find("unknown"), std::string::npos) << line;
    for (const std::string& line : ErrorLog) EXPECT_EQ(line.find("[Critical Error]"), std::string::npos) << line;
    for (const std::string& line : listed.Text) EXPECT_EQ(line.find("/* Error"), std::string::npos) << line;
    ASSERT_FALSE(listed.Text.empty());
    EXPECT_EQ(listed.Text.back(), "    trace (\"end\");");
  }
}

// The p-code of a few dozen seeds holds every layout the generator is for,
// and none of those it is asked to leave out.
TEST_F(LayoutMovies, SeedsCoverTheLayoutsAndLeaveOutWhatIsAskedFor) {
  std::set<std::string> seen;
  const std::vector<std::string> wanted{"enumerateValue", "dup",        "strictEquals", "equals",
                                        "setRegister",    "function 'f'", "constants",   "increment",
                                        "branchIfTrue",   "branch @",   "callFunction", "return"};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    ClearErrorLog();
    for (const std::string& line : LoadAndList(layouts::LayoutMovie(seed)).Pcode)
      for (const std::string& w : wanted)
        if (line.find(w) != std::string::npos) seen.insert(w);
  }
  for (const std::string& w : wanted) EXPECT_TRUE(seen.count(w)) << w;

  // Registers 1 to 3 are only set at the start; r:0 serves switches and for-in.
  const std::set<std::string> without{"registers", "switches", "for-in", "late-functions", "values"};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    ClearErrorLog();
    int functions = 0;
    for (const std::string& line : LoadAndList(layouts::LayoutMovie(seed, without)).Pcode) {
      for (const char* left : {"push r:", "r:0", "dup", "enumerateValue"})
        EXPECT_EQ(line.find(left), std::string::npos) << seed << ": " << line;
      functions += line.find("function 'f'") != std::string::npos;
    }
    EXPECT_EQ(functions, 1) << seed;
  }
}

// The crossings of a value used later than it is computed: each its own
// movie, which loads, lists and decompiles as the random ones do.
TEST_F(LayoutMovies, CrossingsLoadListAndDecompileWithoutErrors) {
  for (uint32_t index = 0; index < layouts::LayoutWriter::kCrossings; index += 37) {
    SCOPED_TRACE(index);
    ClearErrorLog();
    const Listed listed = LoadAndList(layouts::CrossingMovie(index));
    for (const std::string& line : listed.Pcode) EXPECT_EQ(line.find("unknown"), std::string::npos) << line;
    for (const std::string& line : ErrorLog) EXPECT_EQ(line.find("[Critical Error]"), std::string::npos) << line;
    for (const std::string& line : listed.Text) EXPECT_EQ(line.find("/* Error"), std::string::npos) << line;
    ASSERT_FALSE(listed.Text.empty());
    EXPECT_EQ(listed.Text.back(), "    trace (\"end\");");
  }
}

}  // namespace
}  // namespace quintra::test
