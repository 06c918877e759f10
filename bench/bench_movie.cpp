// Loading and saving whole movies: the largest corpus movie, and synthetic
// movies of growing tag counts (the cost should grow linearly).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "corpus_movies.h"
#include "runtime/errors.h"
#include "runtime/options.h"
#include "swf/core/record_header.h"
#include "swf/movie/flash.h"

using namespace quintra;
namespace fs = std::filesystem;

namespace {

// A movie of `tags` tags: pairs of a shape and a PlaceObject2 of it, a
// ShowFrame after every 50 pairs.
ObjPtr<SwfStream> SyntheticMovie(int64_t tags) {
  // The header is the uncompressed signature with a zero length, patched once the size is known; a
  // one-byte rectangle of zero field width, the frame rate word and the frame count follow.
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteBytes("FWS\x06\0\0\0\0", 8);
  s->WriteByte(0x00);  // empty rectangle
  s->WriteWord(0x0C00);
  int64_t pairs = tags / 2;
  // One frame per 50 pairs plus the closing one: 1,000 tags give 500 pairs, ten ShowFrames inside
  // the loop and one after it, so 11 frames.
  s->WriteWord(static_cast<uint16_t>(pairs / 50 + 1));
  for (int64_t i = 0; i < pairs; ++i) {
    // IDs wrap past 65,000 to stay inside 16 bits, so pairs beyond that reuse an ID; depths wrap
    // past 1,000 the same way.
    uint16_t id = static_cast<uint16_t>(1 + i % 65000);
    // Length 12 is the two-byte ID plus the ten varied filler bytes written next.
    WriteRecordHeader(*s, TagCode::DefineShape, 12);  // ID and ten body bytes
    s->WriteWord(id);
    for (int k = 0; k < 10; ++k) s->WriteByte(static_cast<uint8_t>(i + k));
    // Five bytes: the flag byte, the depth word and the character word.
    WriteRecordHeader(*s, TagCode::PlaceObject2, 5);  // with a character
    s->WriteByte(0x02);
    s->WriteWord(static_cast<uint16_t>(1 + i % 1000));
    s->WriteWord(id);
    if (i % 50 == 49) WriteRecordHeader(*s, TagCode::ShowFrame, 0);
  }
  // Closes the last frame; when the pair count is a multiple of 50 this adds an empty frame, which
  // the +1 in the frame count already covers.
  WriteRecordHeader(*s, TagCode::ShowFrame, 0);
  WriteRecordHeader(*s, TagCode::End, 0);
  uint32_t size = static_cast<uint32_t>(s->Size);
  // Writes the finished size little-endian into bytes 4 to 7, the length field left as zeros
  // above.
  for (int k = 0; k < 4; ++k) s->Data[4 + k] = static_cast<uint8_t>(size >> (8 * k));
  return s;
}

void ImportPlain(Flash& flash, SwfStream& s) {
  // Rewinding to position 1 lets the same stream be imported again on every iteration.
  s.SetPosition(1);
  try {
    // An import that throws keeps what it had read, so a bad movie still leaves a partial model to
    // time.
    flash.ImportFrom(s, false, 0);
  } catch (const MyException&) {
  }
}

// What a load that an error ended has read is kept, as in the program.
ObjPtr<Flash> LoadMovie(const std::string& path) {
  // Cleared first so the log does not grow across repeated loads.
  ClearErrorLog();
  auto flash = MakeObj<Flash>(nullptr);
  std::string name = path;
  bool failed = false;
  try {
    flash->LoadFromFile(name, failed);
  } catch (const MyException&) {
  }
  return flash;
}

}  // namespace

static void BM_LoadLargestCorpusMovie(benchmark::State& state) {
  std::string path = bench::LargestCorpusMovie();
  if (path.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  for (auto _ : state) {
    auto flash = LoadMovie(path);
    benchmark::DoNotOptimize(flash.get());
  }
  std::error_code ec;
  // Throughput is the file size times the iteration count, each load reading the whole file.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path, ec)));
  state.SetLabel(fs::path(path).filename().string());
}
BENCHMARK(BM_LoadLargestCorpusMovie)->Unit(benchmark::kMillisecond);

static void BM_SaveLargestCorpusMovie(benchmark::State& state) {
  std::string path = bench::LargestCorpusMovie();
  if (path.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  // Options are set to their defaults once, before the load and all the saves.
  SetDefaultOptions();
  auto flash = LoadMovie(path);
  std::string out = (fs::temp_directory_path() / "quintra-bench-save.swf").string();
  // Every iteration overwrites the same temporary file, which is removed after the loop.
  for (auto _ : state) flash->SaveToFile(out, true);
  std::error_code ec;
  fs::remove(out, ec);
  state.SetLabel(fs::path(path).filename().string());
}
BENCHMARK(BM_SaveLargestCorpusMovie)->Unit(benchmark::kMillisecond);

static void BM_ImportSyntheticMovie(benchmark::State& state) {
  // The movie's bytes are built once, outside the timed loop; each iteration imports them into a
  // new model.
  auto s = SyntheticMovie(state.range(0));
  for (auto _ : state) {
    ClearErrorLog();
    auto flash = MakeObj<Flash>(nullptr);
    ImportPlain(*flash, *s);
    benchmark::DoNotOptimize(flash.get());
  }
  state.SetComplexityN(state.range(0));
}
// A multiplier of 10 over this range gives runs of 1,000, 10,000 and 100,000 tags.
BENCHMARK(BM_ImportSyntheticMovie)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

static void BM_ExportSyntheticMovie(benchmark::State& state) {
  auto s = SyntheticMovie(state.range(0));
  auto flash = MakeObj<Flash>(nullptr);
  // Imported once, so the loop times only the export.
  ImportPlain(*flash, *s);
  ClearErrorLog();
  for (auto _ : state) {
    auto out = MakeObj<SwfStream>(nullptr);
    flash->ExportTo(*out);
    benchmark::DoNotOptimize(out->Size);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExportSyntheticMovie)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
