// Decoding scripts of 1,000 to 100,000 actions into statement trees: flat
// assignments, and if/else structures nested 50 deep (every level costs trial
// decodes). Time and the tree's node count per action should stay flat as
// the scripts grow.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "actions/act_script.h"
#include "decompiler/decode/decoder.h"
#include "runtime/errors.h"

using namespace quintra;

namespace {

using Bytes = std::vector<uint8_t>;

void Add(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// Builds a Push of one string: the length is the type byte, the characters and the closing zero,
// so "x" gives 3; only the low length byte is set.
Bytes PushString(const std::string& s) {
  Bytes b{kActPush, static_cast<uint8_t>(s.size() + 2), 0, kPushString};
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
  return b;
}

// A branch action with a two-byte body holding `offset` low byte first.
Bytes Branch(uint8_t code, int32_t offset) {
  return {code, 2, 0, static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8)};
}

// x = y + 1: six actions.
Bytes Assignment() {
  // The name is pushed first so that SetVariable finds it beneath the sum.
  Bytes b = PushString("x");
  Add(b, PushString("y"));
  b.push_back(kActGetVariable);
  // Push of an integer: a type byte and four value bytes, here 1.
  Add(b, {kActPush, 5, 0, kPushInteger, 1, 0, 0, 0});
  b.push_back(kActAdd2);
  b.push_back(kActSetVariable);
  return b;
}

// if (!c) { inner; x = y + 1; } else { x = y + 1; } nested `depth` deep.
Bytes NestedIfElse(int depth, int32_t& actions) {
  const Bytes stmt = Assignment();
  Bytes inner;
  int32_t count = 0;
  for (int d = 0; d < depth; ++d) {
    Bytes level = PushString("c");
    level.push_back(kActGetVariable);
    level.push_back(kActNot);
    Bytes thenPart = inner;
    Add(thenPart, stmt);
    const Bytes elsePart = stmt;
    // The Jump ending the then part skips exactly the else part.
    const Bytes jump = Branch(kActJump, static_cast<int32_t>(elsePart.size()));
    // The If skips the then part and the Jump, so a true condition lands on the else part.
    Add(level, Branch(kActIf, static_cast<int32_t>(thenPart.size() + jump.size())));
    Add(level, thenPart);
    Add(level, jump);
    Add(level, elsePart);
    // Each level becomes the then part of the next, so the last level built is the outermost.
    inner = level;
    // Counts only this level's own actions (Push, GetVariable, Not, If, assignment, Jump,
    // assignment); the inner ones were counted when they were built. Fifty levels give 850.
    count += 4 + 6 + 1 + 6;
  }
  actions = count;
  return inner;
}

ObjPtr<ActScript> ScriptOf(bool nested, int64_t target) {
  Bytes code;
  int64_t actions = 0;
  // Whole blocks are added until the target is reached, so the count can overshoot: a nested
  // target of 1,000 gives 1,700 actions.
  while (actions < target) {
    if (nested) {
      int32_t n = 0;
      Add(code, NestedIfElse(50, n));
      actions += n;
    } else {
      Add(code, Assignment());
      actions += 6;
    }
  }
  code.push_back(kActEnd);
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteBytes(code.data(), static_cast<int32_t>(code.size()));
  s->SetPosition(1);
  auto script = MakeObj<ActScript>(nullptr);
  script->ImportLinear(*s);
  return script;
}

void Decode(benchmark::State& state, bool nested) {
  auto script = ScriptOf(nested, state.range(0));
  int64_t nodes = 0;
  for (auto _ : state) {
    ExpPtr tree(Exp::New());
    DecodeActSrc(script.get(), tree.get());
    nodes = Exp::CountNodes(tree.get(), INT64_MAX);
    // Cleared on every iteration so that the error log does not grow across iterations.
    ClearErrorLog();
  }
  state.SetItemsProcessed(state.iterations() * script->ActCount());
  state.counters["actions"] = static_cast<double>(script->ActCount());
  state.counters["nodes_per_action"] = static_cast<double>(nodes) / script->ActCount();
}

void BM_DecodeFlat(benchmark::State& state) { Decode(state, false); }
void BM_DecodeNested50(benchmark::State& state) { Decode(state, true); }

}  // namespace

BENCHMARK(BM_DecodeFlat)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeNested50)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
