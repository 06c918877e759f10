// Decompiling beside the p-code listing of the same movie, through the entry
// the probe's `as` command uses (every object that holds scripts, written
// with DecompileObjTo): the ratio decompile/list, in time and in memory, is
// the figure to watch.
//
// Movies: the synthetic script of 1,000,000 actions, and the corpus movies
// named in QUINTRA_BENCH_MOVIES (paths below the corpus folder, separated by
// commas). BM_DecompileOverListCorpus times both over every corpus movie
// and names the three with the highest ratio among those whose listing
// takes at least 0.5 ms, which are the ones to name there. Memory is the peak resident size of loading and then listing, or
// loading and then decompiling, each from a trimmed heap; run the Memory
// cases in a process of their own (--benchmark_filter=Memory) so that what
// other cases left behind does not blur them.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "decompile_walk.h"
#include "decompiler/decompile.h"
#include "movie_bytes.h"
#include "runtime/errors.h"
#include "runtime/obj_arena.h"
#include "swf/movie/script_walk.h"

using namespace quintra;
using namespace quintra::bench;

namespace {

int64_t DecompileAll(Flash& flash, bool pcode) {
  CountingOutput out;
  ForEachDecompilable(flash, [&](const std::string&, BaseObj* object) {
    try {
      DecompileObjTo(object, &out, {.form = pcode ? PrintForm::Pcode : PrintForm::ActionScript}, flash.DictObj);
    } catch (const MyException&) {
    }
  });
  ClearErrorLog();
  return out.Lines;
}

int64_t ActionsOf(Flash& flash) {
  int64_t n = 0;
  ForEachScript(flash, [&](const std::string&, ActScript& script) { n += script.ActCount(); });
  return n;
}

// ---- time ----

using MovieOf = const LoadableMovie& (*)();

// The writing alone, on a movie loaded once.
void Write(benchmark::State& state, const LoadableMovie& m, bool pcode) {
  auto s = StreamOf(m);
  auto flash = Load(m, *s);
  int64_t lines = 0;
  for (auto _ : state) {
    lines = DecompileAll(*flash, pcode);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["actions"] = static_cast<double>(ActionsOf(*flash));
  state.SetLabel(m.Name);
}

// What the user waits for: loading and then writing.
void LoadAndWrite(benchmark::State& state, const LoadableMovie& m, bool pcode) {
  auto s = StreamOf(m);
  int64_t lines = 0;
  for (auto _ : state) {
    auto flash = Load(m, *s);
    lines = DecompileAll(*flash, pcode);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetLabel(m.Name);
}

void ListMovie(benchmark::State& state, MovieOf movie) { Write(state, movie(), true); }
void DecompileMovie(benchmark::State& state, MovieOf movie) { Write(state, movie(), false); }
void LoadListMovie(benchmark::State& state, MovieOf movie) { LoadAndWrite(state, movie(), true); }
void LoadDecompileMovie(benchmark::State& state, MovieOf movie) { LoadAndWrite(state, movie(), false); }

BENCHMARK_CAPTURE(ListMovie, MillionActionMovie, MillionActionMovie)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecompileMovie, MillionActionMovie, MillionActionMovie)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadListMovie, MillionActionMovie, MillionActionMovie)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadDecompileMovie, MillionActionMovie, MillionActionMovie)->Unit(benchmark::kMillisecond);

// The CPU seconds per run of `over` and of `under`, each the least of a few
// rounds that time the two one right after the other, each round long enough
// for the clock. Noise on a busy machine only ever adds time, so the least
// round of each side is the one nearest its cost; a median of ratios of wall
// times still named a different worst movie on every run, and wall time
// counts the waits for a processor the machine's other work makes.
struct Timed {
  double Over = 1e300, Under = 1e300;
  double Ratio() const { return Over / Under; }
  void KeepLeast(const Timed& t) {
    Over = std::min(Over, t.Over);
    Under = std::min(Under, t.Under);
  }
};

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Timed LeastOfRounds(const std::function<void()>& over, const std::function<void()>& under) {
  auto secondsPerRun = [](const std::function<void()>& run) {
    int64_t count = 0;
    const double start = CpuSeconds();
    double elapsed = 0;
    do {
      run();
      ++count;
      elapsed = CpuSeconds() - start;
    } while (elapsed < 0.004);
    return elapsed / static_cast<double>(count);
  };
  constexpr int kRounds = 3;
  Timed least;
  for (int round = 0; round < kRounds; ++round) {
    least.Under = std::min(least.Under, secondsPerRun(under));
    least.Over = std::min(least.Over, secondsPerRun(over));
  }
  return least;
}

// A movie whose listing takes less than this (CPU time) is left out of the worst
// figures: a millisecond of work is too short for a ratio that holds on a
// busy machine. Such movies are reported apart.
constexpr double kShortListing = 0.0005;

// Every corpus movie: loading and decompiling over loading and listing, and
// the writing alone. The medians take every movie; the worst figures (the
// label names the three highest) those whose listing takes at least 0.5 ms,
// and the "short" figures the others.
void BM_DecompileOverListCorpus(benchmark::State& state) {
  struct Ratio {
    Timed Whole, Writing;
    std::string Name;
  };
  std::vector<Ratio> ratios;
  // The rounds of one movie lie within a fraction of a second, and a stretch
  // of load on the host as long as that (a virtual machine's neighbours
  // share its caches) slows the decompile, which reaches more memory, more
  // than the listing. So each movie is timed once in each of a few passes
  // over the whole corpus, most of a minute apart, and each side keeps its
  // least time over all of them. What a pass cannot take out is the process
  // itself: where its memory lies still moves one movie or another by up to
  // a third from one run to the next, so the worst figure is read over runs.
  constexpr int kPasses = 3;
  for (auto _ : state) {
    ratios.clear();
    const std::string dir = CorpusDir();
    const std::vector<std::string> files = CorpusFiles();
    ratios.resize(files.size());
    for (int pass = 0; pass < kPasses; ++pass) {
      for (size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        const LoadableMovie m = FromFile(file);
        auto s = StreamOf(m);
        auto flash = Load(m, *s);
        ratios[i].Whole.KeepLeast(LeastOfRounds([&] { DecompileAll(*Load(m, *s), false); },
                                                [&] { DecompileAll(*Load(m, *s), true); }));
        ratios[i].Writing.KeepLeast(
            LeastOfRounds([&] { DecompileAll(*flash, false); }, [&] { DecompileAll(*flash, true); }));
        ratios[i].Name = file.substr(std::min(dir.size() + 1, file.size()));
      }
    }
  }
  if (ratios.empty()) return;
  auto figures = [&](Timed Ratio::*field, const std::string& prefix) {
    std::sort(ratios.begin(), ratios.end(),
              [&](const Ratio& a, const Ratio& b) { return (a.*field).Ratio() > (b.*field).Ratio(); });
    state.counters[prefix + "median ratio"] = (ratios[ratios.size() / 2].*field).Ratio();
    double worst = 0, shortWorst = 0;
    int64_t counted = 0, shorter = 0;
    for (const Ratio& r : ratios) {
      const Timed& t = r.*field;
      if (t.Under >= kShortListing) {
        worst = std::max(worst, t.Ratio());
        ++counted;
      } else {
        shortWorst = std::max(shortWorst, t.Ratio());
        ++shorter;
      }
    }
    state.counters[prefix + "worst ratio"] = worst;
    state.counters[prefix + "movies"] = static_cast<double>(counted);
    state.counters[prefix + "short worst ratio"] = shortWorst;
    state.counters[prefix + "short movies"] = static_cast<double>(shorter);
  };
  figures(&Ratio::Writing, "writing ");
  figures(&Ratio::Whole, "");
  // Every movie's figures, for a look beyond the three the label names.
  if (const char* path = std::getenv("QUINTRA_BENCH_RATIOS"); path && *path) {
    std::ofstream all(path);
    for (const Ratio& r : ratios)
      all << r.Whole.Ratio() << ' ' << r.Writing.Ratio() << ' ' << r.Whole.Under * 1e3 << ' ' << r.Name << '\n';
  }
  std::ostringstream label;
  size_t named = 0;
  for (const Ratio& r : ratios) {
    if (r.Whole.Under < kShortListing) continue;
    if (named == 3) break;
    label << (named++ ? ", " : "") << r.Name << " " << static_cast<int>(r.Whole.Ratio() * 100 + 0.5) / 100.0;
  }
  state.SetLabel(label.str());
}
BENCHMARK(BM_DecompileOverListCorpus)->Unit(benchmark::kSecond)->Iterations(1);

// ---- memory ----

int64_t StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.compare(0, key.size(), key) == 0) return std::atoll(line.c_str() + key.size());
  return 0;
}

// Peak resident bytes above the start of loading `m` and writing it.
int64_t PeakOf(const LoadableMovie& m, bool pcode) {
  // Slabs the arenas keep for the next operation would count as room that
  // is there before.
  ObjArena::GiveBackKept();
  malloc_trim(0);
  const int64_t before = StatusKb("VmRSS");
  // Resets the peak to the present size.
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
  {
    auto s = StreamOf(m);
    auto flash = Load(m, *s);
    DecompileAll(*flash, pcode);
  }
  return (StatusKb("VmHWM") - before) * 1024;
}

void Memory(benchmark::State& state, const LoadableMovie& m) {
  int64_t list = 0, decompile = 0;
  for (auto _ : state) {
    list = PeakOf(m, true);
    decompile = PeakOf(m, false);
  }
  auto s = StreamOf(m);
  auto flash = Load(m, *s);
  const double actions = std::max<double>(1, static_cast<double>(ActionsOf(*flash)));
  state.counters["list peak bytes/action"] = static_cast<double>(list) / actions;
  state.counters["decompile peak bytes/action"] = static_cast<double>(decompile) / actions;
  state.counters["decompile/list"] = list > 0 ? static_cast<double>(decompile) / static_cast<double>(list) : 0;
  state.SetLabel(m.Name);
}
void MemoryDecompileVsList(benchmark::State& state, MovieOf movie) { Memory(state, movie()); }
BENCHMARK_CAPTURE(MemoryDecompileVsList, MillionActionMovie, MillionActionMovie)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// ---- named corpus movies ----

std::vector<LoadableMovie>& NamedMovies() {
  static std::vector<LoadableMovie> movies;
  return movies;
}

// Registers the time and memory cases for every movie of QUINTRA_BENCH_MOVIES.
[[maybe_unused]] const bool registered = [] {
  const char* env = std::getenv("QUINTRA_BENCH_MOVIES");
  if (!env || !*env) return false;
  std::vector<std::string> names;
  std::stringstream list(env);
  for (std::string name; std::getline(list, name, ',');)
    if (!name.empty()) names.push_back(name);
  NamedMovies().reserve(names.size());
  for (const std::string& name : names) {
    NamedMovies().push_back(FromFile(CorpusDir() + "/" + name));
    const LoadableMovie* m = &NamedMovies().back();
    NamedMovies().back().Name = name;
    benchmark::RegisterBenchmark(("ListMovie/" + name).c_str(),
                                 [m](benchmark::State& state) { Write(state, *m, true); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("DecompileMovie/" + name).c_str(),
                                 [m](benchmark::State& state) { Write(state, *m, false); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("LoadListMovie/" + name).c_str(),
                                 [m](benchmark::State& state) { LoadAndWrite(state, *m, true); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("LoadDecompileMovie/" + name).c_str(),
                                 [m](benchmark::State& state) { LoadAndWrite(state, *m, false); })
        ->Unit(benchmark::kMillisecond);
  }
  for (const LoadableMovie& movie : NamedMovies()) {
    const LoadableMovie* m = &movie;
    benchmark::RegisterBenchmark(("MemoryDecompileVsList/" + movie.Name).c_str(),
                                 [m](benchmark::State& state) { Memory(state, *m); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  return true;
}();

}  // namespace
