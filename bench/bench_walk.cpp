// Loading and listing beside a bare walk of the same bytes. The walk reads tag
// headers (into sprites) and the action headers of DoAction and InitClip
// scripts and makes no objects: it is the least any reader has to do, and the
// ratios load/walk and (load + listing)/walk are the figures to watch.
//
// Movies: the largest corpus movie, the corpus movie with the most script
// bytes, a synthetic script of 1,000,000 actions, synthetic movies of 60,000
// frames and of 100,000 shapes. BM_MemoryPerListedAction reports the heap
// bytes in use per action once the 1,000,000-action movie is loaded and
// listed (the model still alive), and the highest figure seen while listing.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "decompiler/listing/pcode.h"
#include "decompiler/text/mytext.h"
#include "movie_bytes.h"
#include "runtime/errors.h"
#include "swf/core/record_header.h"
#include "swf/core/tag_codes.h"
#include "swf/movie/flash.h"
#include "swf/movie/script_walk.h"

using namespace quintra;
using namespace quintra::bench;

namespace {

// ---- the bare walk ----

struct WalkCount {
  int64_t Tags = 0;
  int64_t Actions = 0;
  int64_t ScriptBytes = 0;
};

uint32_t Word(const Bytes& b, size_t p) { return b[p] | (b[p + 1] << 8); }

void WalkActions(const Bytes& b, size_t p, size_t end, WalkCount& c) {
  c.ScriptBytes += static_cast<int64_t>(end - p);
  while (p < end) {
    const uint8_t code = b[p++];
    ++c.Actions;
    if (code < 0x80) continue;
    if (p + 2 > end) break;
    p += 2 + Word(b, p);
  }
}

void WalkTags(const Bytes& b, size_t p, size_t end, WalkCount& c) {
  while (p < end) {
    const RecordHeader h = ReadRecordHeader(b.data() + p, end - p);
    if (!h.Whole) break;
    const size_t body = p + static_cast<size_t>(h.Size);
    p = std::min<size_t>(end, body + static_cast<size_t>(h.Length));
    ++c.Tags;
    if (h.Code == TagCode::DoAction)
      WalkActions(b, body, p, c);
    else if (h.Code == TagCode::DoInitAction && body + 2 <= p)
      WalkActions(b, body + 2, p, c);
    else if (h.Code == TagCode::DefineSprite && body + 4 <= p)
      WalkTags(b, body + 4, p, c);
    if (h.Code == TagCode::End) break;
  }
}

WalkCount Walk(const LoadableMovie& m) {
  const Bytes& b = m.Data;
  size_t p = m.Unpacked ? 0 : 8;
  if (p >= b.size()) return {};
  const size_t rectBits = 5 + 4 * static_cast<size_t>(b[p] >> 3);
  p += (rectBits + 7) / 8 + 4;
  WalkCount c;
  WalkTags(b, p, b.size(), c);
  return c;
}

// ---- listing ----

int64_t ListAll(Flash& flash, CountingOutput& out) {
  ObjPtr<MyText> text(MyText::Create(nullptr, &out, false));
  ForEachScript(flash, [&](const std::string&, ActScript& script) {
    try {
      WritePCode(script, *text);
    } catch (const MyException&) {
    }
  });
  return out.Lines;
}

// ---- the movies ----

const LoadableMovie& LargestCorpusMovie() {
  static const LoadableMovie m = [] {
    std::string best;
    uintmax_t bestSize = 0;
    for (const std::string& f : CorpusFiles()) {
      std::error_code ec;
      const uintmax_t size = fs::file_size(f, ec);
      if (!ec && size > bestSize) {
        bestSize = size;
        best = f;
      }
    }
    return best.empty() ? LoadableMovie{} : FromFile(best);
  }();
  return m;
}

const LoadableMovie& MostScriptCorpusMovie() {
  static const LoadableMovie m = [] {
    LoadableMovie best;
    int64_t bestBytes = -1;
    for (const std::string& f : CorpusFiles()) {
      LoadableMovie candidate = FromFile(f);
      const int64_t bytes = Walk(candidate).ScriptBytes;
      if (bytes > bestBytes) {
        bestBytes = bytes;
        best = std::move(candidate);
      }
    }
    return best;
  }();
  return m;
}

// A square shape: one solid fill, a move and four straight edges.
Bytes SquareShape(uint16_t id) {
  Writer w;
  w.Word(id);
  w.Byte(0x00);  // bounds: an empty rectangle
  w.Add({1, 0x00, 0xFF, 0x00, 0x00});  // one solid red fill
  w.Byte(0);  // no line styles
  w.Byte(0x10);  // one fill bit, no line bits
  // Style change: move to (0,0) in 1-bit fields, fill0 = 1; then four
  // straight 8-bit edges; then the end record.
  Bytes bits;
  uint32_t acc = 0;
  int filled = 0;
  auto put = [&](uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      acc = (acc << 1) | ((v >> i) & 1);
      if (++filled == 8) {
        bits.push_back(static_cast<uint8_t>(acc));
        acc = 0;
        filled = 0;
      }
    }
  };
  put(0, 1);      // not an edge
  put(0x03, 5);   // fill0 and move
  put(1, 5);      // move bits
  put(0, 1);
  put(0, 1);
  put(1, 1);      // fill0 = 1
  const int32_t dx[4] = {100, 0, -100, 0}, dy[4] = {0, 100, 0, -100};
  for (int k = 0; k < 4; ++k) {
    put(1, 1);    // edge
    put(1, 1);    // straight
    put(6, 4);    // 8 bits per delta
    put(0, 1);    // not general: a vertical flag follows
    put(dx[k] != 0 ? 0 : 1, 1);
    put(static_cast<uint32_t>(dx[k] != 0 ? dx[k] : dy[k]) & 0xFF, 8);
  }
  put(0, 6);      // end
  if (filled) put(0, 8 - filled);
  w.Add(bits);
  return w.B;
}

const LoadableMovie& ShapesMovie() {
  static const LoadableMovie m = [] {
    Writer w = MovieStart(1);
    for (int32_t i = 0; i < 100000; ++i) {
      const Bytes shape = SquareShape(static_cast<uint16_t>(1 + i % 65000));
      w.Tag(TagCode::DefineShape, shape.size());
      w.Add(shape);
    }
    w.Tag(TagCode::ShowFrame, 0);
    return Finish(w, "100,000 shapes");
  }();
  return m;
}

const LoadableMovie& FramesMovie() {
  static const LoadableMovie m = [] {
    Writer w = MovieStart(60000);
    const Bytes shape = SquareShape(1);
    w.Tag(TagCode::DefineShape, shape.size());
    w.Add(shape);
    w.Tag(TagCode::PlaceObject2, 5);
    w.Add({0x02, 1, 0, 1, 0});  // character 1 at depth 1
    for (int32_t f = 0; f < 60000; ++f) {
      // Move depth 1 by a matrix of 8-bit translations: x = f mod 64, y = 0.
      w.Tag(TagCode::PlaceObject2, 6);
      w.Add({0x05, 1, 0});
      w.Add({0x10, static_cast<uint8_t>((f & 0x3F) << 1), 0});
      w.Tag(TagCode::ShowFrame, 0);
    }
    return Finish(w, "60,000 frames");
  }();
  return m;
}

using MovieOf = const LoadableMovie& (*)();

void BareWalk(benchmark::State& state, MovieOf movie) {
  const LoadableMovie& m = movie();
  WalkCount c;
  for (auto _ : state) {
    c = Walk(m);
    benchmark::DoNotOptimize(c);
  }
  state.counters["tags"] = static_cast<double>(c.Tags);
  state.counters["actions"] = static_cast<double>(c.Actions);
  state.SetLabel(m.Name);
}

void LoadOnly(benchmark::State& state, MovieOf movie) {
  const LoadableMovie& m = movie();
  auto s = StreamOf(m);
  for (auto _ : state) {
    auto flash = Load(m, *s);
    benchmark::DoNotOptimize(flash.get());
  }
  state.SetLabel(m.Name);
}

void LoadAndList(benchmark::State& state, MovieOf movie) {
  const LoadableMovie& m = movie();
  auto s = StreamOf(m);
  int64_t lines = 0;
  for (auto _ : state) {
    auto flash = Load(m, *s);
    CountingOutput out;
    lines = ListAll(*flash, out);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetLabel(m.Name);
}

// The listing alone, on a movie loaded once: what LoadAndList adds to
// LoadOnly, without the noise of loading and freeing around it.
void ListOnly(benchmark::State& state, MovieOf movie) {
  const LoadableMovie& m = movie();
  auto s = StreamOf(m);
  auto flash = Load(m, *s);
  int64_t lines = 0;
  for (auto _ : state) {
    CountingOutput out;
    lines = ListAll(*flash, out);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetLabel(m.Name);
}

#define WALK_BENCHMARKS(Movie)                                                        \
  BENCHMARK_CAPTURE(BareWalk, Movie, Movie)->Unit(benchmark::kMillisecond);           \
  BENCHMARK_CAPTURE(LoadOnly, Movie, Movie)->Unit(benchmark::kMillisecond);           \
  BENCHMARK_CAPTURE(LoadAndList, Movie, Movie)->Unit(benchmark::kMillisecond)

WALK_BENCHMARKS(LargestCorpusMovie);
WALK_BENCHMARKS(MostScriptCorpusMovie);
WALK_BENCHMARKS(MillionActionMovie);
WALK_BENCHMARKS(FramesMovie);
WALK_BENCHMARKS(ShapesMovie);
BENCHMARK_CAPTURE(ListOnly, MostScriptCorpusMovie, MostScriptCorpusMovie)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ListOnly, MillionActionMovie, MillionActionMovie)->Unit(benchmark::kMillisecond);

// ---- memory ----

int64_t HeapInUse() {
  const struct mallinfo2 mi = mallinfo2();
  return static_cast<int64_t>(mi.uordblks + mi.hblkhd);
}

int64_t peakInUse = 0;
void SamplePeak() { peakInUse = std::max(peakInUse, HeapInUse()); }

void BM_MemoryPerListedAction(benchmark::State& state) {
  const LoadableMovie& m = MillionActionMovie();
  auto s = StreamOf(m);
  const double actions = static_cast<double>(Walk(m).Actions);
  double loaded = 0, listed = 0, peak = 0;
  for (auto _ : state) {
    ClearErrorLog();
    const int64_t before = HeapInUse();
    peakInUse = before;
    auto flash = Load(m, *s);
    SamplePeak();
    loaded = static_cast<double>(HeapInUse() - before);
    CountingOutput out;
    out.Sample = SamplePeak;
    ListAll(*flash, out);
    SamplePeak();
    listed = static_cast<double>(HeapInUse() - before);
    peak = static_cast<double>(peakInUse - before);
  }
  state.counters["bytes/action loaded"] = loaded / actions;
  state.counters["bytes/action listed"] = listed / actions;
  state.counters["bytes/action peak"] = peak / actions;
}
BENCHMARK(BM_MemoryPerListedAction)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
