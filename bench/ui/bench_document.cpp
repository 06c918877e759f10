// The document window: opening a movie (reading it, building its timeline and
// filling every sheet) and selecting the last frame of a long movie (the
// layers of that frame, the property list and the script pane) should grow
// with the movie and no faster.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "corpus_movies.h"
#include "layered_movie.h"
#include "runtime/appdir.h"
#include "runtime/errors.h"
#include "swf/movie/flash.h"
#include "ui/app/deferred_update.h"
#include "ui/document/swf_form.h"
#include "ui/views/sheet_model.h"

using namespace quintra;

namespace {

// Settings and temporary files of the windows go to a folder of their own.
void UseTemporaryAppDir() {
  static QTemporaryDir dir;
  SetAppDir(dir.path().toStdString());
}

void BM_OpenLargestCorpusMovieInWindow(benchmark::State& state) {
  const std::string path = bench::LargestCorpusMovie();
  if (path.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  UseTemporaryAppDir();
  TSwfForm window;
  for (auto _ : state) {
    window.LoadSwf(path);
    benchmark::DoNotOptimize(window.ListModel(kLibraryList)->Count());
  }
  state.SetLabel(std::filesystem::path(path).filename().string() + ", " +
                 std::to_string(window.ListModel(kFramesList)->Count()) + " frame rows, " +
                 std::to_string(window.ListModel(kLibraryList)->Count()) + " library rows");
  CancelDeferredUpdate();
  ClearErrorLog();
}

// A movie of 500 layers and `frames` frames, each moving four of them, taken
// over by a window: the timeline model, every sheet and the first frame's
// layers (the movie is made untimed).
void BM_OpenSyntheticMovieInWindow(benchmark::State& state) {
  const int64_t frames = state.range(0);
  UseTemporaryAppDir();
  TSwfForm window;
  for (auto _ : state) {
    state.PauseTiming();
    auto movie = bench::LayeredMovie(frames, 4);
    state.ResumeTiming();
    window.OpenFlash(movie.release());
    FlushDeferredUpdate();
  }
  if (window.ListModel(kFramesList)->Count() != frames) state.SkipWithError("wrong frame count");
  state.SetComplexityN(frames);
  CancelDeferredUpdate();
  ClearErrorLog();
}

// The same movie; the last frame's row is selected (after selecting the first frame, untimed,
// which brings the display list back to the start) and the waiting view
// update served.
void BM_SelectLastFrame(benchmark::State& state) {
  const int64_t frames = state.range(0);
  UseTemporaryAppDir();
  TSwfForm window;
  window.OpenFlash(bench::LayeredMovie(frames, 4).release());
  SheetModel* model = window.ListModel(kFramesList);
  BaseObj* first = model->RowAt(0);
  BaseObj* last = model->RowAt(model->Count() - 1);
  window.SetActivePage(kPageFrames);
  for (auto _ : state) {
    state.PauseTiming();
    window.SelectRowIn(kFramesList, first);
    FlushDeferredUpdate();
    state.ResumeTiming();
    window.SelectRowIn(kFramesList, last);
    FlushDeferredUpdate();
  }
  if (window.ListModel(kLayersList)->Count() != bench::kLayers) state.SkipWithError("wrong layer count");
  state.SetComplexityN(frames);
  CancelDeferredUpdate();
  ClearErrorLog();
}

}  // namespace

BENCHMARK(BM_OpenLargestCorpusMovieInWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSyntheticMovieInWindow)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectLastFrame)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond);
