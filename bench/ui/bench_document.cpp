// The document window: opening a movie (reading it, building its timeline and
// filling every sheet), selecting the last frame of a long movie (the layers
// of that frame, the property list and the script pane) and showing a long
// script should grow with the movie and no faster.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "corpus_movies.h"
#include "decompiler/decompile.h"
#include "decompiler/text/mytext.h"
#include "document/view_selection.h"
#include "layered_movie.h"
#include "runtime/appdir.h"
#include "runtime/errors.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "ui/document/deferred_update.h"
#include "ui/document/script_view.h"
#include "ui/document/swf_form.h"
#include "ui/document/view_update.h"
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
    benchmark::DoNotOptimize(window.ListModel(Sheet::Library)->Count());
  }
  state.SetLabel(std::filesystem::path(path).filename().string() + ", " +
                 std::to_string(window.ListModel(Sheet::Frames)->Count()) + " frame rows, " +
                 std::to_string(window.ListModel(Sheet::Library)->Count()) + " library rows");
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
  if (window.ListModel(Sheet::Frames)->Count() != frames) state.SkipWithError("wrong frame count");
  state.SetComplexityN(frames);
  CancelDeferredUpdate();
  ClearErrorLog();
}

// A movie of n shapes on n layers over n / 100 frames opened into a window
// from its file (the timeline model, every sheet, the first frame's layers)
// beside the probe's load of the same file, the two timed in turn in each
// round; the figure to watch is the ratio window / load (least round of each).
void BM_OpenShapesOnLayersInWindow(benchmark::State& state) {
  const int64_t shapes = state.range(0);
  UseTemporaryAppDir();
  static QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/shapes" + std::to_string(shapes) + ".swf";
  {
    const std::string bytes = bench::ShapesOnLayersMovieBytes(shapes);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  TSwfForm window;
  // Wall time and the process's CPU time: on a machine shared with other
  // work the CPU time is the steadier of the two.
  auto cpuNow = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  double leastLoad = 1e300, leastWindow = 1e300, leastLoadCpu = 1e300, leastWindowCpu = 1e300;
  for (auto _ : state) {
    const double c0 = cpuNow();
    auto t0 = std::chrono::steady_clock::now();
    {
      auto flash = MakeObj<Flash>(nullptr);
      std::string name = path;
      bool failed = false;
      flash->LoadFromFile(name, failed);
      benchmark::DoNotOptimize(flash->DictObj->ChrList->Count);
    }
    auto t1 = std::chrono::steady_clock::now();
    const double c1 = cpuNow();
    window.LoadSwf(path);
    FlushDeferredUpdate();
    auto t2 = std::chrono::steady_clock::now();
    const double c2 = cpuNow();
    const double load = std::chrono::duration<double>(t1 - t0).count();
    const double open = std::chrono::duration<double>(t2 - t1).count();
    leastLoad = std::min(leastLoad, load);
    leastWindow = std::min(leastWindow, open);
    leastLoadCpu = std::min(leastLoadCpu, c1 - c0);
    leastWindowCpu = std::min(leastWindowCpu, c2 - c1);
    state.SetIterationTime(open);
  }
  if (window.ListModel(Sheet::Library)->Count() < 1) state.SkipWithError("no library rows");
  state.counters["load_ms"] = leastLoad * 1e3;
  state.counters["window_ms"] = leastWindow * 1e3;
  state.counters["window/load"] = leastWindow / leastLoad;
  state.counters["load_cpu_ms"] = leastLoadCpu * 1e3;
  state.counters["window_cpu_ms"] = leastWindowCpu * 1e3;
  state.counters["window/load cpu"] = leastWindowCpu / leastLoadCpu;
  state.SetComplexityN(shapes);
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
  SheetModel* model = window.ListModel(Sheet::Frames);
  BaseObj* first = model->RowAt(0);
  BaseObj* last = model->RowAt(model->Count() - 1);
  window.SetActivePage(Sheet::Frames);
  for (auto _ : state) {
    state.PauseTiming();
    window.SelectRowIn(Sheet::Frames, first);
    FlushDeferredUpdate();
    state.ResumeTiming();
    window.SelectRowIn(Sheet::Frames, last);
    FlushDeferredUpdate();
  }
  if (window.ListModel(Sheet::Layers)->Count() != bench::kLayers) state.SkipWithError("wrong layer count");
  state.SetComplexityN(frames);
  CancelDeferredUpdate();
  ClearErrorLog();
}

// One frame whose script holds `statements` times `if (v) { play(); }`.
ObjPtr<Flash> LongScriptMovie(int64_t statements) {
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteBytes("FWS\x06\0\0\0\0", 8);
  s->WriteByte(0x00);  // empty rectangle
  s->WriteWord(0x0C00);
  s->WriteWord(1);
  // Push "v", GetVariable, Not, If over the next action, Play.
  const uint8_t statement[] = {0x96, 3, 0, 0, 'v', 0, 0x1C, 0x12, 0x9D, 2, 0, 1, 0, 0x06};
  s->WriteWord(12 << 6 | 0x3F);  // DoAction, long form
  s->WriteLong(static_cast<uint32_t>(statements * static_cast<int64_t>(sizeof statement) + 1));
  for (int64_t i = 0; i < statements; ++i) s->WriteBytes(statement, sizeof statement);
  s->WriteByte(0);
  s->WriteWord(1 << 6);
  s->WriteWord(0);
  return bench::LoadWrittenMovie(*s);
}

// The script row of a movie of that many statements selected on the
// Actionscripts sheet of a shown window, as p-code or decompiled, in colour
// or not; false (the benchmark skipped) when the sheet lists no one row.
bool SelectLongScript(TSwfForm& window, benchmark::State& state, int64_t statements, bool pcode, bool colour) {
  window.show();
  window.OpenFlash(LongScriptMovie(statements).release());
  FlushDeferredUpdate();
  window.Actions().Pcode->setChecked(pcode);
  window.View().PcodeMode = pcode;
  window.Actions().Colorize->setChecked(colour);
  window.View().Colorize = colour;
  window.SetActivePage(Sheet::ActionScripts);
  SheetModel* model = window.ListModel(Sheet::ActionScripts);
  if (model->Count() != 1) {
    state.SkipWithError("no script row");
    return false;
  }
  window.SelectRowIn(Sheet::ActionScripts, model->RowAt(0));
  FlushDeferredUpdate();
  return true;
}

// The script listed as p-code (second range 0, 2) or decompiled (1, 3), in
// colour (2, 3) or not, into the pane.
void BM_ShowLongScript(benchmark::State& state) {
  const int64_t statements = state.range(0);
  UseTemporaryAppDir();
  TSwfForm window;
  if (!SelectLongScript(window, state, statements, state.range(1) % 2 == 0, state.range(1) >= 2)) return;
  // Without the main window nothing serves the view's update: it is run here.
  for (auto _ : state) UpdateViews(&window.View());
  state.SetLabel(std::to_string(window.ScriptPane()->LineCount()) + " lines");
  state.SetComplexityN(statements);
  CancelDeferredUpdate();
  ClearErrorLog();
}

// The same script written as the probe writes it, into a list of plain
// lines (second range 0: p-code, 1: decompiled): what the pane's figures are
// measured against.
void BM_WriteLongScript(benchmark::State& state) {
  ObjPtr<Flash> movie = LongScriptMovie(state.range(0));
  BaseObj* frame = movie->MovieObj->FrameAt(1);
  int64_t lines = 0;
  for (auto _ : state) {
    StringListOutput out;
    DecompileObjTo(frame, &out,
                   {.form = state.range(1) == 0 ? PrintForm::Pcode : PrintForm::ActionScript, .version = 6},
                   movie->DictObj);
    lines = static_cast<int64_t>(out.Lines.size());
  }
  state.SetLabel(std::to_string(lines) + " lines");
  ClearErrorLog();
}

// From the selection of a long script's row until the pane has drawn its
// first screen (second range as for BM_ShowLongScript).
void BM_ShowLongScriptFirstScreen(benchmark::State& state) {
  UseTemporaryAppDir();
  TSwfForm window;
  window.resize(800, 600);
  if (!SelectLongScript(window, state, state.range(0), state.range(1) % 2 == 0, state.range(1) >= 2)) return;
  ScriptView* pane = window.ScriptPane();
  for (auto _ : state) {
    UpdateViews(&window.View());
    pane->viewport()->repaint();
  }
  state.SetLabel(std::to_string(pane->LineCount()) + " lines");
  CancelDeferredUpdate();
  ClearErrorLog();
}

// Copy Text on a long script in colour: all its lines selected and put on
// the clipboard (second range 0), and then pasted as plain text (1), which
// makes every flavour.
void BM_CopyLongScript(benchmark::State& state) {
  UseTemporaryAppDir();
  TSwfForm window;
  if (!SelectLongScript(window, state, state.range(0), true, true)) return;
  UpdateViews(&window.View());
  for (auto _ : state) {
    window.Commands().ActionCopyTextExecute();
    if (state.range(1)) benchmark::DoNotOptimize(QApplication::clipboard()->text());
  }
  state.SetLabel(std::to_string(window.ScriptPane()->LineCount()) + " lines");
  CancelDeferredUpdate();
  ClearErrorLog();
}

}  // namespace

BENCHMARK(BM_CopyLongScript)->ArgsProduct({{40000, 200000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargestCorpusMovieInWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSyntheticMovieInWindow)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenShapesOnLayersInWindow)
    ->Arg(15000)
    ->Arg(30000)
    ->Arg(60000)
    ->Arg(100000)
    ->Iterations(3)
    ->UseManualTime()
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectLastFrame)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLongScript)
    ->ArgsProduct({{40000, 200000}, {0, 1}})  // 200,000: 1,000,000 actions
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowLongScriptFirstScreen)
    ->ArgsProduct({{40000, 200000}, {2, 3}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowLongScript)
    ->ArgsProduct({{2500, 10000, 40000}, {0, 1, 2, 3}})
    ->Args({200000, 2})  // 1,000,000 actions as coloured p-code
    ->Unit(benchmark::kMillisecond);
