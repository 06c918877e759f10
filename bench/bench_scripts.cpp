// Reading and listing every script of the corpus as p-code.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "decompiler/mytext.h"
#include "decompiler/pcode.h"
#include "runtime/errors.h"
#include "swf/movie/flash.h"
#include "swf/movie/script_walk.h"

using namespace quintra;
namespace fs = std::filesystem;

namespace {

// The bytes of every script of every corpus movie, as the model writes them.
const std::vector<std::vector<uint8_t>>& CorpusScripts() {
  static const std::vector<std::vector<uint8_t>> scripts = [] {
    std::vector<std::vector<uint8_t>> out;
    const char* env = std::getenv("QUINTRA_CORPUS");
    std::string dir = env && *env ? env : QUINTRA_DEFAULT_CORPUS;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file() || it->path().extension() != ".swf") continue;
      auto flash = MakeObj<Flash>(nullptr);
      std::string name = it->path().string();
      bool failed = false;
      try {
        flash->LoadFromFile(name, failed);
      } catch (const MyException&) {
      }
      ForEachScript(*flash, [&](const std::string&, ActScript& script) {
        auto s = MakeObj<SwfStream>(nullptr);
        script.ExportTo(*s);
        out.emplace_back(s->Data, s->Data + s->Size);
      });
      ClearErrorLog();
    }
    return out;
  }();
  return scripts;
}

void BM_ReadAndListCorpusScripts(benchmark::State& state) {
  const auto& scripts = CorpusScripts();
  int64_t bytes = 0;
  for (const auto& code : scripts) bytes += static_cast<int64_t>(code.size());
  for (auto _ : state) {
    for (const auto& code : scripts) {
      auto s = MakeObj<SwfStream>(nullptr);
      s->WriteBytes(code.data(), static_cast<int32_t>(code.size()));
      s->SetPosition(1);
      auto script = MakeObj<ActScript>(nullptr);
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
