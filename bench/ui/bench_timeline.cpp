// The timeline: building the model of a movie of up to 50,000 frames and 500
// layers should grow with frames times rows (the cells it records) and no
// faster; painting one screen of the grid should not depend on the movie's
// size, only on the cells shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdint>

#include "document/timeline_model.h"
#include "layered_movie.h"
#include "runtime/errors.h"
#include "swf/movie/flash.h"
#include "ui/views/timeline_grid.h"

using namespace quintra;
using quintra::bench::kLayers;
using quintra::bench::LayeredMovie;

namespace {

void BM_BuildTimeline(benchmark::State& state) {
  const int64_t frames = state.range(0);
  auto flash = LayeredMovie(frames, 4);
  ttimelineinfo model;
  for (auto _ : state) {
    BuildTimelineInfo(flash.get(), &model);
    benchmark::DoNotOptimize(model.Layers.data());
  }
  if (model.LayerCount() != kLayers) state.SkipWithError("wrong row count");
  state.SetComplexityN(frames);
  state.counters["cells/s"] =
      benchmark::Counter(static_cast<double>(frames * kLayers), benchmark::Counter::kIsIterationInvariantRate);
  ClearErrorLog();
}

// One 1200 x 800 screen of cells, scrolled to the middle of the movie.
void BM_PaintTimelineScreen(benchmark::State& state) {
  const int64_t frames = state.range(0);
  auto flash = LayeredMovie(frames, 4);
  ttimelineinfo model;
  BuildTimelineInfo(flash.get(), &model);
  TFrames grid;
  grid.resize(1200, 800);
  grid.Timeline = &model;
  grid.LayerCount = model.LayerCount();
  grid.FrameCount = model.FrameCount;
  grid.FirstVisibleFrame = static_cast<int32_t>(frames / 2);
  grid.FirstVisibleLayer = kLayers / 2;
  grid.X = grid.FirstVisibleFrame + 3;
  grid.Y = grid.FirstVisibleLayer + 2;
  for (auto _ : state) benchmark::DoNotOptimize(grid.Render().constBits());
  state.SetComplexityN(frames);
  ClearErrorLog();
}

}  // namespace

BENCHMARK(BM_BuildTimeline)->Arg(5000)->Arg(12500)->Arg(25000)->Arg(50000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTimelineScreen)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
