// Printed braces pair up whatever the layout of the branches, here over
// random scripts whose branches and blocks end on actions (the corpus sweep
// checks every script of the corpus).
#include <random>
#include <string>
#include <vector>

#include "decompiler/braces.h"
#include "decompiler/decode/decode_test_util.h"
#include "decompiler/decompile.h"

namespace quintra::test {
namespace {

using BraceBalance = DecodeTest;

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// A script of `items` random pieces; every branch target and block end is
// the start of a piece or the end of the script.
Asm RandomScript(std::mt19937& rng, int items) {
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto label = [](int k) { return "L" + std::to_string(k); };
  Asm a;
  for (int k = 0; k < items; ++k) {
    a.Label(label(k));
    const std::string later = label(k + 1 + pick(items - k));
    switch (pick(20)) {
      case 0:
      case 1:
      case 2: a.If(label(pick(items + 1))); break;
      case 3:
      case 4: a.Jump(label(pick(items + 1))); break;
      case 5:
      case 6: a.GetVar(std::string(1, static_cast<char>('a' + pick(4)))); break;
      case 7: a.I(pick(3)); break;
      case 8: a.Op(kActNot); break;
      case 9: a.Op(kActTrace); break;
      case 10: a.SetVar(std::string(1, static_cast<char>('v' + pick(3))), k); break;
      case 11: a.Op(kActPushDuplicate); break;
      case 12: a.Op(kActIncrement); break;
      case 13: a.S("x").Op(kActStackSwap).Op(kActSetVariable); break;
      case 14: a.Op(kActPop); break;
      case 15: a.SetTarget(pick(2) ? "t" : ""); break;
      case 16: a.Function(pick(2) ? "f" : "", {}, later); break;
      case 17: a.With(later); break;
      case 18: a.Op(kActReturn); break;
      default: a.Op(kActPlay); break;
    }
  }
  a.Label(label(items)).End();
  return a;
}

TEST_F(BraceBalance, RandomBranchesPrintBalancedBraces) {
  hooks.Record = false;
  std::mt19937 rng(2718);
  for (int round = 0; round < 4000; ++round) {
    Asm a = RandomScript(rng, 4 + round % 40);
    script = Read(a.Bytes(), false);
    StringListOutput out;
    DecompileTo(script.get(), &out, {.version = 6});
    const BraceCount c = CountBraces(out.Lines);
    ASSERT_TRUE(c.Balanced()) << "round " << round << ": " << c.Open << " { and " << c.Close << " }\n"
                              << Joined(out.Lines);
  }
}

// A do-while's head inside an if and its end after it; a tellTarget begun
// outside an if and ended inside it. Each end stands in a block without its
// head, which its own block closes.
TEST_F(BraceBalance, AnEndWithoutItsHeadInTheBlockClosesNothing) {
  Asm a;
  a.GetVar("c").Op(kActNot).If("T").Label("H").Op(kActPlay).Label("T").GetVar("d").If("H");
  a.SetTarget("t").GetVar("e").Op(kActNot).If("U").SetTarget("").Label("U").Op(kActStop).End();
  script = Read(a.Bytes(), false);
  StringListOutput out;
  DecompileTo(script.get(), &out, {.version = 6});
  EXPECT_EQ(out.Lines, (std::vector<std::string>{"    if (c) {", "        do {", "            play();", "        }",
                                                 "    }", "    /* branchIfTrue @5 */d", "    tellTarget (\"t\") {",
                                                 "        if (e) {", "            // setTarget ''", "        }",
                                                 "        stop();", "    }"}));
}

}  // namespace
}  // namespace quintra::test
