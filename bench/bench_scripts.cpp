// Reading and listing every script of the corpus as p-code.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "decompiler/decompile.h"
#include "decompiler/listing/pcode.h"
#include "decompiler/text/mytext.h"
#include "runtime/errors.h"
#include "swf/movie/flash.h"
#include "swf/movie/script_walk.h"

using namespace quintra;
namespace fs = std::filesystem;

namespace {

// The bytes of every script of every corpus movie, as the model writes them.
const std::vector<std::vector<uint8_t>>& CorpusScripts() {
  // A function-local static, so the corpus is read once per process, on first use, and shared by
  // every benchmark that asks for it.
  static const std::vector<std::vector<uint8_t>> scripts = [] {
    std::vector<std::vector<uint8_t>> out;
    const char* env = std::getenv("QUINTRA_CORPUS");
    // An empty or unset variable falls back to the compiled-in default folder.
    std::string dir = env && *env ? env : QUINTRA_DEFAULT_CORPUS;
    std::error_code ec;
    // Any directory error sets ec and ends the walk quietly, keeping the scripts gathered so far.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file() || it->path().extension() != ".swf") continue;
      auto flash = MakeObj<Flash>(nullptr);
      std::string name = it->path().string();
      bool failed = false;
      // A load that throws still contributes the scripts it read before the error.
      try {
        flash->LoadFromFile(name, failed);
      } catch (const MyException&) {
      }
      // Each script is written back to bytes, so the movie can be freed and later benchmarks can
      // parse fresh copies.
      ForEachScript(*flash, [&](const std::string&, ActScript& script) {
        auto s = MakeObj<SwfStream>(nullptr);
        script.ExportTo(*s);
        out.emplace_back(s->Data, s->Data + s->Size);
      });
      // Cleared per movie so errors from one file do not pile up over the whole corpus.
      ClearErrorLog();
    }
    return out;
  }();
  return scripts;
}

void BM_ReadAndListCorpusScripts(benchmark::State& state) {
  const auto& scripts = CorpusScripts();
  int64_t bytes = 0;
  // Total script bytes are summed once, outside timing, for the throughput figure.
  for (const auto& code : scripts) bytes += static_cast<int64_t>(code.size());
  for (auto _ : state) {
    for (const auto& code : scripts) {
      auto s = MakeObj<SwfStream>(nullptr);
      // Each script is copied into a fresh stream inside the loop, so parsing as well as listing
      // is timed.
      s->WriteBytes(code.data(), static_cast<int32_t>(code.size()));
      s->SetPosition(1);
      auto script = MakeObj<ActScript>(nullptr);
      // Passing the stream's full size reads every byte just written.
      script->ImportFrom(*s, s->Size);
      StringListOutput out;
      ObjPtr<MyText> text(MyText::Create(nullptr, &out, false));
      WritePCode(*script, *text);
      benchmark::DoNotOptimize(out.Lines.size());
    }
    ClearErrorLog();
  }
  state.counters["scripts"] = static_cast<double>(scripts.size());
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadAndListCorpusScripts)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- decompiling beside the listing ----

namespace {

// Parses once, outside any timed loop, so the benchmarks that use the result time only the output
// step.
std::vector<ObjPtr<ActScript>> ReadScripts(const std::vector<std::vector<uint8_t>>& codes) {
  std::vector<ObjPtr<ActScript>> scripts;
  for (const auto& code : codes) {
    auto s = MakeObj<SwfStream>(nullptr);
    s->WriteBytes(code.data(), static_cast<int32_t>(code.size()));
    s->SetPosition(1);
    auto script = MakeObj<ActScript>(nullptr);
    script->ImportFrom(*s, s->Size);
    scripts.push_back(std::move(script));
  }
  ClearErrorLog();
  return scripts;
}

// A long straight script: statements, sums, calls and if blocks, 100,000
// actions in all.
std::vector<uint8_t> SyntheticScript(int32_t actions) {
  std::vector<uint8_t> b;
  auto push = [&b](const std::string& s) {
    b.push_back(0x96);
    // The length counts the string plus the zero byte before it and the one after it: for "x" it
    // is 3.
    const uint16_t len = static_cast<uint16_t>(s.size() + 2);
    b.push_back(static_cast<uint8_t>(len));
    b.push_back(static_cast<uint8_t>(len >> 8));
    b.push_back(0);
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
  };
  int32_t n = 0;
  // Each round writes twelve actions, so n counts actions exactly and no round runs past the
  // target.
  while (n + 12 <= actions) {
    // x = x + 1;  (5 actions)
    push("x");
    push("x");
    b.push_back(0x1C);
    push("1");
    b.push_back(0x47);
    b.push_back(0x1D);
    // if (!(y < 3)) { play(); }  (6 actions)
    push("y");
    b.push_back(0x1C);
    push("3");
    b.push_back(0x48);
    b.insert(b.end(), {0x9D, 2, 0, 1, 0});  // over the Play
    b.push_back(0x06);
    n += 12;
  }
  // Pads with one-byte actions, leaving room for the end byte: 100,000 gives 8,333 rounds (99,996
  // actions), three fillers and the end.
  while (n < actions - 1) {
    b.push_back(0x07);
    ++n;
  }
  b.push_back(0x00);
  return b;
}

// Each iteration renders every script once; the flag picks the p-code listing or the ActionScript
// form.
void RunOver(benchmark::State& state, const std::vector<ObjPtr<ActScript>>& scripts, bool pcode) {
  for (auto _ : state) {
    for (const auto& script : scripts) {
      StringListOutput out;
      DecompileTo(script.get(), &out, {.form = pcode ? PrintForm::Pcode : PrintForm::ActionScript});
      benchmark::DoNotOptimize(out.Lines.size());
    }
    ClearErrorLog();
  }
  state.counters["scripts"] = static_cast<double>(scripts.size());
}

void BM_ListCorpusScripts(benchmark::State& state) {
  static const auto scripts = ReadScripts(CorpusScripts());
  RunOver(state, scripts, true);
}
BENCHMARK(BM_ListCorpusScripts)->Unit(benchmark::kMillisecond);

void BM_DecompileCorpusScripts(benchmark::State& state) {
  static const auto scripts = ReadScripts(CorpusScripts());
  RunOver(state, scripts, false);
}
BENCHMARK(BM_DecompileCorpusScripts)->Unit(benchmark::kMillisecond);

void BM_ListSyntheticScript(benchmark::State& state) {
  static const auto scripts = ReadScripts({SyntheticScript(100000)});
  RunOver(state, scripts, true);
}
BENCHMARK(BM_ListSyntheticScript)->Unit(benchmark::kMillisecond);

void BM_DecompileSyntheticScript(benchmark::State& state) {
  static const auto scripts = ReadScripts({SyntheticScript(100000)});
  RunOver(state, scripts, false);
}
BENCHMARK(BM_DecompileSyntheticScript)->Unit(benchmark::kMillisecond);

}  // namespace
