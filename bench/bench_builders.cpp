// Movies built from parts of a movie: every symbol of the largest corpus movie,
// a long frame range, a shape drawn record by record and a long sprite
// timeline taken apart. The cost should grow with what is extracted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "builders/frame_range.h"
#include "builders/symbol_movie.h"
#include "layered_movie.h"
#include "runtime/errors.h"
#include "swf/core/record_header.h"
#include "swf/core/tag.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

using namespace quintra;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> CorpusMovies() {
  const char* env = std::getenv("QUINTRA_CORPUS");
  const std::string dir = env && *env ? env : QUINTRA_DEFAULT_CORPUS;
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".swf") files.push_back(it->path().string());
  std::sort(files.begin(), files.end());
  return files;
}

ObjPtr<Flash> LoadMovie(const std::string& path) {
  auto source = MakeObj<Flash>(nullptr);
  std::string name = path;
  bool failed = false;
  try {
    source->LoadFromFile(name, failed);
  } catch (const MyException&) {
  }
  ClearErrorLog();
  return source;
}

// The largest corpus file, and the corpus movie with the most characters:
// the first is what "largest" says, the second what extracting every symbol
// has most of.
std::string LargestCorpusFile() {
  std::string best;
  uintmax_t bestSize = 0;
  for (const std::string& path : CorpusMovies()) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > bestSize) {
      bestSize = size;
      best = path;
    }
  }
  return best;
}

std::string CorpusMovieWithMostCharacters() {
  std::string best;
  int32_t most = -1;
  for (const std::string& path : CorpusMovies()) {
    auto movie = LoadMovie(path);
    if (movie->DictObj->ChrList->Count > most) {
      most = movie->DictObj->ChrList->Count;
      best = path;
    }
  }
  return best;
}

// A made-up source that does not load cleanly would time the error path.
bool LoadedCleanly(benchmark::State& state) {
  if (ErrorLog.empty()) return true;
  state.SkipWithError(("the source's load said: " + ErrorLog.front()).c_str());
  ClearErrorLog();
  return false;
}

// Builds into a new movie and writes it, as a save would.
int64_t BuildAndWrite(BaseObj* symbol, uint8_t mode) {
  auto target = MakeObj<Flash>(nullptr);
  auto s = MakeObj<SwfStream>(nullptr);
  try {
    BuildTagMovie(symbol, *target, kScriptsKeep, mode);
    target->ExportTo(*s);
  } catch (const MyException&) {
  }
  ClearErrorLog();
  return s->Size;
}

// Every character of `path`, shown and taken apart, each into a movie of its own.
void ExtractEverySymbol(benchmark::State& state, const std::string& path) {
  if (path.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  auto source = LoadMovie(path);
  Dict& dict = *source->DictObj;
  int64_t bytes = 0;
  for (auto _ : state) {
    for (int32_t i = 1; i <= dict.ChrList->Count; ++i)
      for (uint8_t mode : {kSymbolShown, kSymbolSpecial}) bytes += BuildAndWrite(dict.ChrTag(i), mode);
  }
  state.SetBytesProcessed(bytes);
  state.SetLabel(fs::path(path).filename().string() + ", " + std::to_string(dict.ChrList->Count) + " characters");
}

void BM_ExtractEverySymbolOfTheLargestCorpusMovie(benchmark::State& state) {
  ExtractEverySymbol(state, LargestCorpusFile());
}
BENCHMARK(BM_ExtractEverySymbolOfTheLargestCorpusMovie)->Unit(benchmark::kMillisecond);

void BM_ExtractEverySymbolOfTheCorpusMovieWithMostCharacters(benchmark::State& state) {
  ExtractEverySymbol(state, CorpusMovieWithMostCharacters());
}
BENCHMARK(BM_ExtractEverySymbolOfTheCorpusMovieWithMostCharacters)->Unit(benchmark::kMillisecond);

void BM_FrameRangeOfManyFrames(benchmark::State& state) {
  const int64_t frames = state.range(0);
  auto source = bench::LayeredMovie(frames, 2);
  if (!LoadedCleanly(state)) return;
  for (auto _ : state) {
    auto target = MakeObj<Flash>(nullptr);
    BuildMovieFromFrames(*target, source.get(), 1, static_cast<int32_t>(frames), nullptr, kScriptsKeep, false, false);
    benchmark::DoNotOptimize(target->MovieObj->Count);
  }
  ClearErrorLog();
  state.SetComplexityN(frames);
}
BENCHMARK(BM_FrameRangeOfManyFrames)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The whole timeline with every layer chosen, as the Timeline tab previews
// it: n shapes on n layers over n / 100 frames, each placement asking
// whether its depth is kept.
void BM_FrameRangeOfEveryChosenLayer(benchmark::State& state) {
  const int64_t shapes = state.range(0);
  const std::string bytes = bench::ShapesOnLayersMovieBytes(shapes);
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  auto source = bench::LoadWrittenMovie(*s);
  if (!LoadedCleanly(state)) return;
  tVisibleDepths depths;
  for (int64_t d = 1; d <= std::min<int64_t>(shapes, 65000); ++d) depths.push_back(static_cast<uint16_t>(d));
  const auto frames = static_cast<int32_t>(source->MovieObj->Count);
  for (auto _ : state) {
    auto target = MakeObj<Flash>(nullptr);
    BuildMovieFromFrames(*target, source.get(), 1, frames, &depths, kScriptsKeep, false, true);
    benchmark::DoNotOptimize(target->MovieObj->Count);
  }
  ClearErrorLog();
  state.SetComplexityN(shapes);
}
BENCHMARK(BM_FrameRangeOfEveryChosenLayer)
    ->Arg(7500)
    ->Arg(15000)
    ->Arg(30000)
    ->Arg(60000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A version 6 movie of one frame holding what `tags` writes, loaded.
ObjPtr<Flash> OneFrameMovie(const std::function<void(SwfStream&)>& tags) {
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteBytes("FWS\x06\0\0\0\0", 8);
  s->WriteByte(0x00);  // empty stage
  s->WriteWord(0x0C00);
  s->WriteWord(1);
  tags(*s);
  WriteRecordHeader(*s, TagCode::ShowFrame, 0);
  WriteRecordHeader(*s, TagCode::End, 0);
  s->SetPosition(1);
  auto flash = MakeObj<Flash>(nullptr);
  flash->ImportFrom(*s, false, 0);
  return flash;
}

// A movie whose only character is a DefineShape (ID 1) of `edges` edges.
ObjPtr<Flash> ShapeMovie(int64_t edges) {
  auto body = MakeObj<SwfStream>(nullptr);
  body->WriteWord(1);
  body->WriteByte(0x00);  // empty bounds
  body->WriteByte(0);     // no fills
  body->WriteByte(0);     // no lines
  body->WriteByte(0);     // index widths 0
  for (int64_t i = 0; i < edges; ++i) {
    body->WriteNBits(3, 2);  // straight edge, deltas of 2 bits
    body->WriteNBits(0, 4);
    body->WriteNBits(1, 1);
    body->WriteNBits(1, 2);
    body->WriteNBits(i % 2 ? 1 : 3, 2);
  }
  body->WriteNBits(0, 6);
  body->AlignByte();
  return OneFrameMovie([&](SwfStream& s) {
    WriteRecordHeader(s, TagCode::DefineShape, static_cast<uint32_t>(body->Size), true);
    s.WriteBytes(body->Data, body->Size);
  });
}

// A library of `n` empty shapes (second argument 0), sprites of one empty
// frame (1), or shapes beside a video stream of `n` frames (2), each
// extracted into a movie of its own, as "Save All Library Symbols" does: each
// extraction should cost the same whatever the size of the library.
void BM_ExtractEverySymbolOfAWideLibrary(benchmark::State& state) {
  const int64_t n = state.range(0);
  const bool sprites = state.range(1) == 1;
  const bool video = state.range(1) == 2;
  auto source = OneFrameMovie([n, sprites, video](SwfStream& s) {
    if (video) {
      WriteRecordHeader(s, TagCode::DefineVideoStream, 10);
      s.WriteWord(static_cast<uint16_t>(n + 1));
      s.WriteWord(static_cast<uint16_t>(n));
      s.WriteWord(16);
      s.WriteWord(16);
      s.WriteByte(0);
      s.WriteByte(2);
      for (int64_t f = 0; f < n; ++f) {
        WriteRecordHeader(s, TagCode::VideoFrame, 5);
        s.WriteWord(static_cast<uint16_t>(n + 1));
        s.WriteWord(static_cast<uint16_t>(f));
        s.WriteByte(0);
      }
    }
    for (int64_t id = 1; id <= n; ++id) {
      if (sprites) {
        WriteRecordHeader(s, TagCode::DefineSprite, 8);
        s.WriteWord(static_cast<uint16_t>(id));
        s.WriteWord(1);
        WriteRecordHeader(s, TagCode::ShowFrame, 0);
        WriteRecordHeader(s, TagCode::End, 0);
        continue;
      }
      WriteRecordHeader(s, TagCode::DefineShape, 7);
      s.WriteWord(static_cast<uint16_t>(id));
      for (int i = 0; i < 5; ++i) s.WriteByte(0);
    }
  });
  if (!LoadedCleanly(state)) return;
  Dict& dict = *source->DictObj;
  for (auto _ : state) {
    Dict::MarkLog log(dict, true);
    for (int32_t i = 1; i <= dict.ChrList->Count; ++i) benchmark::DoNotOptimize(BuildAndWrite(dict.ChrTag(i), kSymbolShown));
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_ExtractEverySymbolOfAWideLibrary)
    ->ArgsProduct({{1000, 4000, 16000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

void BM_ShapeDrawnRecordByRecord(benchmark::State& state) {
  const int64_t edges = state.range(0);
  auto source = ShapeMovie(edges);
  if (!LoadedCleanly(state)) return;
  Tag* shape = source->DictObj->GetChr(1);
  for (auto _ : state) benchmark::DoNotOptimize(BuildAndWrite(shape, kSymbolSpecial));
  state.SetComplexityN(edges);
}
BENCHMARK(BM_ShapeDrawnRecordByRecord)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A movie with sprite 2 of `frames` frames that each move shape 1.
ObjPtr<Flash> LongSpriteMovie(int64_t frames) {
  auto body = MakeObj<SwfStream>(nullptr);
  body->WriteWord(2);
  body->WriteWord(static_cast<uint16_t>(frames));
  WriteRecordHeader(*body, TagCode::PlaceObject2, 5);
  body->WriteByte(0x02);
  body->WriteWord(1);
  body->WriteWord(1);
  for (int64_t f = 1; f <= frames; ++f) {
    if (f > 1) {
      // A move with a matrix of 6-bit translations: no scale, no rotation,
      // the width, then x and y.
      auto move = MakeObj<SwfStream>(nullptr);
      move->WriteByte(0x05);
      move->WriteWord(1);
      move->WriteNBits(0, 2);
      move->WriteNBits(6, 5);
      move->WriteNBits(static_cast<uint32_t>(f % 32), 6);
      move->WriteNBits(static_cast<uint32_t>(f % 32), 6);
      move->AlignByte();
      WriteRecordHeader(*body, TagCode::PlaceObject2, static_cast<uint32_t>(move->Size));
      body->WriteBytes(move->Data, move->Size);
    }
    WriteRecordHeader(*body, TagCode::ShowFrame, 0);
  }
  WriteRecordHeader(*body, TagCode::End, 0);
  return OneFrameMovie([&](SwfStream& s) {
    // Shape 1: empty bounds, no styles, no records.
    WriteRecordHeader(s, TagCode::DefineShape, 7);
    s.WriteWord(1);
    for (int i = 0; i < 5; ++i) s.WriteByte(0);
    WriteRecordHeader(s, TagCode::DefineSprite, static_cast<uint32_t>(body->Size), true);
    s.WriteBytes(body->Data, body->Size);
  });
}

void BM_SpriteTimelineTakenApart(benchmark::State& state) {
  const int64_t frames = state.range(0);
  auto source = LongSpriteMovie(frames);
  if (!LoadedCleanly(state)) return;
  Tag* sprite = source->DictObj->GetChr(2);
  for (auto _ : state) benchmark::DoNotOptimize(BuildAndWrite(sprite, kSymbolSpecial));
  state.SetComplexityN(frames);
}
BENCHMARK(BM_SpriteTimelineTakenApart)
    ->RangeMultiplier(4)
    ->Range(1000, 64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
