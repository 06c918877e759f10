// Stream read throughput: bit fields and bytes.
#include <benchmark/benchmark.h>

#include "runtime/bitstream.h"

using namespace quintra;

namespace {
// Writes n bytes of i times 37, wrapping mod 256, and rewinds, so reads see varied values.
ObjPtr<SwfStream> Filled(int64_t n) {
  auto s = MakeObj<SwfStream>(nullptr);
  for (int64_t i = 0; i < n; ++i) s->WriteByte(static_cast<uint8_t>(i * 37));
  s->SetPosition(1);
  return s;
}
}  // namespace

static void BM_ReadBytes(benchmark::State& state) {
  auto s = Filled(state.range(0));
  for (auto _ : state) {
    s->SetPosition(1);
    uint32_t sum = 0;
    // The running sum keeps every read live against optimization.
    for (int64_t i = 0; i < state.range(0); ++i) sum += s->ReadByte();
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
// The default multiplier of 8 gives sizes of 1K, 8K, 64K, 512K and 4M bytes.
BENCHMARK(BM_ReadBytes)->Range(1 << 10, 1 << 22);

static void BM_ReadLongs(benchmark::State& state) {
  auto s = Filled(state.range(0));
  for (auto _ : state) {
    s->SetPosition(1);
    uint32_t sum = 0;
    // A quarter as many reads cover the same bytes: 1,024 bytes take 256 longs.
    for (int64_t i = 0; i < state.range(0) / 4; ++i) sum += s->ReadLong();
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadLongs)->Range(1 << 10, 1 << 22);

// Fields of 13 bits, as shape records use them.
static void BM_ReadBits(benchmark::State& state) {
  auto s = Filled(state.range(0));
  // Only whole 13-bit fields are read: 1,024 bytes give 630 fields, 8,190 bits, and the last two
  // bits stay unread.
  const int64_t fields = state.range(0) * 8 / 13;
  for (auto _ : state) {
    s->SetPosition(1);
    int32_t sum = 0;
    for (int64_t i = 0; i < fields; ++i) sum += s->ReadSBits(13);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadBits)->Range(1 << 10, 1 << 22);
