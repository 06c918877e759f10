// Every construct nested in every other to depth three gives the structure
// nodes of all three levels, in order, with no warning.
#include "decompiler/decode/constructs.h"

namespace quintra::test {
namespace {

using Constructs3 = DecodeTest;

// Nests every construct that takes a body inside every other to three levels and decodes each,
// expecting the structure nodes the table predicts and no logged error; Joined flattens both lists
// so a failure shows the whole sequence.
std::vector<std::string> Expected(const std::vector<const Construct*>& levels) {
  std::vector<std::string> out;
  for (const Construct* c : levels) out.insert(out.end(), c->Before.begin(), c->Before.end());
  // The Afters run innermost first: If, DoWhile, Or gives If:720 If:700 If:780 If:710.
  for (auto it = levels.rbegin(); it != levels.rend(); ++it) out.insert(out.end(), (*it)->After.begin(), (*it)->After.end());
  return out;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += x + " ";
  return s;
}

TEST_F(Constructs3, EveryConstructInEveryOtherToDepthThree) {
  hooks.Record = false;
  int combos = 0;
  for (const Construct& x : Constructs()) {
    if (!x.TakesBody) continue;
    for (const Construct& y : Constructs()) {
      if (!y.TakesBody) continue;
      // The innermost level is not filtered, so the value constructs appear only here.
      for (const Construct& z : Constructs()) {
        SCOPED_TRACE(std::string(x.Name) + "/" + y.Name + "/" + z.Name);
        ClearErrorLog();
        Asm a;
        x.Emit(a, [&](Asm& b) {
          y.Emit(b, [&](Asm& c) { z.Emit(c, [](Asm& d) { d.SetVar("z", 1); }, "3"); }, "2");
        }, "1");
        a.End();
        std::string dump = Decode(a);
        std::vector<std::string> got;
        StructureOf(tree.get(), got);
        ASSERT_EQ(Joined(got), Joined(Expected({&x, &y, &z}))) << dump;
        ASSERT_EQ(ErrorCount(), 0) << dump << ErrorLog[0];
        ++combos;
      }
    }
  }
  // 26 body-taking constructs out of 29 give 26 × 26 × 29 = 19604 combinations on a full run.
  EXPECT_GT(combos, 3000);
}

}  // namespace
}  // namespace quintra::test
