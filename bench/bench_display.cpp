// Replaying a timeline into the display list: a movie of 500 layers placed in
// its first frame, then frames that each move a few of them. Going to the last
// frame should cost frames times changed layers, not frames squared nor frames
// times all layers.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "runtime/errors.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "layered_movie.h"

using namespace quintra;
using quintra::bench::kLayers;
using quintra::bench::LayeredMovie;

namespace {

void BM_GotoLastFrame(benchmark::State& state) {
  const int64_t frames = state.range(0);
  const int64_t changed = state.range(1);
  auto flash = LayeredMovie(frames, changed);
  Movie& movie = *flash->MovieObj;
  for (auto _ : state) {
    movie.ResetDisplayList();
    movie.GotoFrame(movie.Count, flash->DictObj);
    benchmark::DoNotOptimize(movie.Layers->Count);
  }
  if (movie.Layers->Count != kLayers) state.SkipWithError("wrong layer count");
  state.SetComplexityN(frames * changed);
  state.counters["changes/s"] =
      benchmark::Counter(static_cast<double>(frames * changed), benchmark::Counter::kIsIterationInvariantRate);
  ClearErrorLog();
}

}  // namespace

BENCHMARK(BM_GotoLastFrame)
    ->Args({12500, 4})
    ->Args({25000, 4})
    ->Args({50000, 4})
    ->Args({50000, 1})
    ->Args({50000, 8})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
