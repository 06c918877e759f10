// Reading and writing one action script, linearly and following the control
// flow; every step should grow linearly with the number of actions.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "actions/act_script.h"
#include "decompiler/listing/pcode.h"
#include "decompiler/text/mytext.h"
#include "runtime/options.h"

using namespace quintra;

namespace {

void Put(std::vector<uint8_t>& b, uint8_t code, const std::vector<uint8_t>& body) {
  b.push_back(code);
  b.push_back(static_cast<uint8_t>(body.size()));
  b.push_back(static_cast<uint8_t>(body.size() >> 8));
  b.insert(b.end(), body.begin(), body.end());
}

std::vector<uint8_t> Offset(int32_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

// About `actions` actions in blocks of ten: a test with a forward If, pushes of
// constants, strings and numbers, and a backward Jump closing every block into
// a loop, so that both readers meet every linking pattern they handle.
std::vector<uint8_t> SyntheticScript(int64_t actions) {
  std::vector<uint8_t> b;
  Put(b, 0x88, {2, 0, 'i', 0, 'x', 0});
  for (int64_t n = 1; n + 10 <= actions; n += 10) {
    const int32_t loopStart = static_cast<int32_t>(b.size()) + 1;
    Put(b, 0x96, {8, 0});                       // push 'i'
    b.push_back(0x1C);                          // getVariable
    Put(b, 0x96, {7, 100, 0, 0, 0});            // push 100
    b.push_back(0x48);                          // lessThan
    b.push_back(0x12);                          // not
    Put(b, 0x9D, Offset(21));                   // branchIfTrue over the Push and the Jump
    Put(b, 0x96, {0, 'h', 'i', 0, 6, 0, 0, 0xF8, 0x3F, 0, 0, 0, 0});  // push 'hi', 1.5
    const int32_t jumpPos = static_cast<int32_t>(b.size()) + 1;
    Put(b, 0x99, Offset(loopStart - (jumpPos + 5)));  // branch back
    b.push_back(0x26);                          // trace
    b.push_back(0x17);                          // pop
  }
  b.push_back(0x00);
  return b;
}

ObjPtr<SwfStream> StreamOf(const std::vector<uint8_t>& bytes) {
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  s->SetPosition(1);
  return s;
}

void Read(benchmark::State& state, bool flow) {
  const std::vector<uint8_t> bytes = SyntheticScript(state.range(0));
  auto s = StreamOf(bytes);
  SafeASImport = flow;
  int32_t count = 0;
  for (auto _ : state) {
    s->SetPosition(1);
    auto script = MakeObj<ActScript>(nullptr);
    script->ImportFrom(*s, static_cast<int32_t>(bytes.size()));
    count = script->ActCount();
    benchmark::DoNotOptimize(count);
  }
  SetDefaultOptions();
  state.SetComplexityN(count);
  state.counters["actions"] = count;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void Write(benchmark::State& state, bool flow) {
  const std::vector<uint8_t> bytes = SyntheticScript(state.range(0));
  auto s = StreamOf(bytes);
  SafeASImport = flow;
  auto script = MakeObj<ActScript>(nullptr);
  script->ImportFrom(*s, static_cast<int32_t>(bytes.size()));
  SetDefaultOptions();
  for (auto _ : state) {
    auto out = MakeObj<SwfStream>(nullptr);
    script->ExportTo(*out);
    benchmark::DoNotOptimize(out->Size);
  }
  state.SetComplexityN(script->ActCount());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// The p-code listing of a script already read.
void List(benchmark::State& state) {
  const std::vector<uint8_t> bytes = SyntheticScript(state.range(0));
  auto s = StreamOf(bytes);
  auto script = MakeObj<ActScript>(nullptr);
  script->ImportFrom(*s, static_cast<int32_t>(bytes.size()));
  for (auto _ : state) {
    StringListOutput out;
    ObjPtr<MyText> text(MyText::Create(nullptr, &out, false));
    WritePCode(*script, *text);
    benchmark::DoNotOptimize(out.Lines.size());
  }
  state.SetComplexityN(script->ActCount());
}

}  // namespace

static void BM_ScriptList(benchmark::State& state) { List(state); }
BENCHMARK(BM_ScriptList)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

static void BM_ScriptReadLinear(benchmark::State& state) { Read(state, false); }
static void BM_ScriptReadFlow(benchmark::State& state) { Read(state, true); }
static void BM_ScriptWriteLinearRead(benchmark::State& state) { Write(state, false); }
static void BM_ScriptWriteFlowRead(benchmark::State& state) { Write(state, true); }

BENCHMARK(BM_ScriptReadLinear)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);
BENCHMARK(BM_ScriptReadFlow)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);
BENCHMARK(BM_ScriptWriteLinearRead)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);
BENCHMARK(BM_ScriptWriteFlowRead)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);
