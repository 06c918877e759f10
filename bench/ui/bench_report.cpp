// The text report of movies that are long in one way: a timeline whose
// frames each place a depth of their own (the display list grows with the
// frames), and a chain of sprites each placing the one before it (each
// character uses every one below it, which the library lists). The report of
// the first should grow with its frames; that of the second with what it
// writes, asking about the chain's depth once per level it reaches.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "builders/extraction_selection.h"
#include "document/sheet_rows.h"
#include "document/text_report.h"
#include "movie_bytes.h"
#include "runtime/errors.h"
#include "runtime/hooks.h"
#include "swf/movie/flash.h"

using namespace quintra;

namespace {

// A PlaceObject record: the character, the depth, an empty matrix.
void Place(bench::Writer& w, uint16_t id, uint16_t depth) {
  w.Tag(TagCode::PlaceObject, 5);
  w.Word(id);
  w.Word(depth);
  w.Byte(0);
}

// A DefineShape record, ID 1: empty bounds, no styles, no records.
void Shape(bench::Writer& w) {
  w.Tag(TagCode::DefineShape, 7);
  w.Word(1);
  w.Add({0, 0, 0, 0, 0});
}

ObjPtr<Flash> Load(bench::Writer& w, const char* name) {
  const bench::LoadableMovie m = bench::Finish(w, name);
  auto s = bench::StreamOf(m);
  return bench::Load(m, *s);
}

// One shape; frame f places it at depth f.
ObjPtr<Flash> DepthPerFrame(int64_t frames) {
  bench::Writer w = bench::MovieStart(static_cast<uint16_t>(frames));
  Shape(w);
  for (int64_t f = 1; f <= frames; ++f) {
    Place(w, 1, static_cast<uint16_t>(f));
    w.Tag(TagCode::ShowFrame, 0);
  }
  return Load(w, "depth per frame");
}

// One shape and `n` sprites, each placing the one before it.
ObjPtr<Flash> SpriteChain(int64_t n) {
  bench::Writer w = bench::MovieStart(1);
  Shape(w);
  for (int64_t k = 2; k <= n + 1; ++k) {
    bench::Writer body;
    body.Word(static_cast<uint32_t>(k));
    body.Word(1);
    Place(body, static_cast<uint16_t>(k - 1), 1);
    body.Tag(TagCode::ShowFrame, 0);
    body.Tag(TagCode::End, 0);
    w.Tag(TagCode::DefineSprite, body.B.size());
    w.Add(body.B);
  }
  Place(w, static_cast<uint16_t>(n + 1), 1);
  w.Tag(TagCode::ShowFrame, 0);
  return Load(w, "sprite chain");
}

// The report as the probe writes it; the questions answered Yes.
void Report(benchmark::State& state, Flash& flash) {
  HeadlessHooks hooks;
  hooks.Record = false;
  SetHooks(&hooks);
  const std::string path = (std::filesystem::temp_directory_path() / "quintra-bench-report.txt").string();
  auto selection = MakeObj<ExtractionSelection>(nullptr);
  selection->Name = "bench.swf";
  selection->AllLayers = true;
  size_t questions = 0;
  for (auto _ : state) {
    ClearErrorLog();
    SheetRowLists rows;
    WriteSwfDataAsText(path, MakeReportInput("Quintra", &flash, selection.get(), {.version = 6}, rows));
    rows.ClearAll();
    questions = ErrorLog.size();
  }
  state.counters["log_lines"] = static_cast<double>(questions);
  std::error_code ec;
  state.counters["report_bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
  std::filesystem::remove(path, ec);
  ClearErrorLog();
  SetHooks(nullptr);
}

void BM_ReportDepthPerFrame(benchmark::State& state) {
  auto flash = DepthPerFrame(state.range(0));
  Report(state, *flash);
  state.SetComplexityN(state.range(0));
}

void BM_ReportSpriteChain(benchmark::State& state) {
  auto flash = SpriteChain(state.range(0));
  Report(state, *flash);
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_ReportDepthPerFrame)->Arg(10000)->Arg(20000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportSpriteChain)->Arg(1000)->Arg(2000)->Complexity()->Unit(benchmark::kMillisecond);
