// The sheet rows: filling every sheet of a movie should grow with the movie
// (frames, tags, characters and their references) and no faster. The
// library's "Used by" column comes from one reverse index, so listing n
// characters costs n; what still grows as n x n there is the model's
// collection of each character's used IDs, which clears every export mark of
// the dictionary once per character (BM_LibraryRows shows it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "corpus_movies.h"
#include "document/sheet_rows.h"
#include "layered_movie.h"
#include "runtime/bitstream.h"
#include "runtime/errors.h"
#include "swf/core/record_header.h"
#include "swf/movie/flash.h"

using namespace quintra;

namespace {

void Record(SwfStream& s, TagCode code, const std::vector<uint8_t>& body) {
  WriteRecordHeader(s, code, static_cast<uint32_t>(body.size()), false);
  if (!body.empty()) s.WriteBytes(body.data(), static_cast<int32_t>(body.size()));
}

std::vector<uint8_t> Words(std::initializer_list<uint16_t> words) {
  std::vector<uint8_t> out;
  for (uint16_t w : words) {
    out.push_back(static_cast<uint8_t>(w));
    out.push_back(static_cast<uint8_t>(w >> 8));
  }
  return out;
}

// A DefineShape body: the ID, an empty rectangle, no styles, no records.
std::vector<uint8_t> ShapeBody(uint16_t id) {
  std::vector<uint8_t> body = Words({id});
  body.insert(body.end(), {0, 0, 0, 0, 0});
  return body;
}

void Header(SwfStream& s, int64_t frames) {
  s.WriteBytes("FWS\x06\0\0\0\0", 8);
  s.WriteByte(0x00);
  s.WriteWord(0x0C00);
  s.WriteWord(static_cast<uint16_t>(std::min<int64_t>(frames, 65535)));
}

// `frames` frames, each with a label, a DoAction and a named placement
// replacing one of 20 depths; 50 shapes.
ObjPtr<Flash> BusyMovie(int64_t frames) {
  auto s = MakeObj<SwfStream>(nullptr);
  Header(*s, frames);
  for (uint16_t id = 1; id <= 50; ++id) Record(*s, TagCode::DefineShape, ShapeBody(id));
  for (int64_t f = 1; f <= frames; ++f) {
    std::vector<uint8_t> label = {'f'};
    for (char c : std::to_string(f)) label.push_back(static_cast<uint8_t>(c));
    label.push_back(0);
    Record(*s, TagCode::FrameLabel, label);
    Record(*s, TagCode::DoAction, {0});
    std::vector<uint8_t> place = {0x23};  // move, character, name
    auto words = Words({static_cast<uint16_t>(1 + f % 20), static_cast<uint16_t>(1 + f % 50)});
    place.insert(place.end(), words.begin(), words.end());
    place.insert(place.end(), {'n', 0});
    Record(*s, TagCode::PlaceObject2, place);
    Record(*s, TagCode::ShowFrame, {});
  }
  Record(*s, TagCode::End, {});
  return bench::LoadWrittenMovie(*s);
}

// `n` shapes, each placed by a sprite of its own, and every sprite placed on
// the one frame of the main timeline.
ObjPtr<Flash> WideLibrary(int64_t n) {
  auto s = MakeObj<SwfStream>(nullptr);
  Header(*s, 1);
  for (int64_t i = 0; i < n; ++i) {
    const auto shape = static_cast<uint16_t>(1 + 2 * i), sprite = static_cast<uint16_t>(2 + 2 * i);
    Record(*s, TagCode::DefineShape, ShapeBody(shape));
    auto inner = MakeObj<SwfStream>(nullptr);
    std::vector<uint8_t> place = {0x02};
    auto w = Words({1, shape});
    place.insert(place.end(), w.begin(), w.end());
    Record(*inner, TagCode::PlaceObject2, place);
    Record(*inner, TagCode::ShowFrame, {});
    Record(*inner, TagCode::End, {});
    std::vector<uint8_t> body = Words({sprite, 1});
    body.insert(body.end(), inner->Data, inner->Data + inner->Size);
    Record(*s, TagCode::DefineSprite, body);
  }
  for (int64_t i = 0; i < n; ++i) {
    std::vector<uint8_t> place = {0x02};
    auto w = Words({static_cast<uint16_t>(1 + i), static_cast<uint16_t>(2 + 2 * i)});
    place.insert(place.end(), w.begin(), w.end());
    Record(*s, TagCode::PlaceObject2, place);
  }
  Record(*s, TagCode::ShowFrame, {});
  Record(*s, TagCode::End, {});
  return bench::LoadWrittenMovie(*s);
}

void FillAll(Flash* flash, SheetRowLists& lists) {
  lists.ClearAll();
  for (Sheet sheet : {Sheet::Frames, Sheet::Library, Sheet::InstanceNames, Sheet::FrameLabels, Sheet::ActionScripts,
                      Sheet::SpecialTags})
    lists.Collect(sheet, flash);
  lists.Collect(Sheet::Layers, flash, 1);
}

void BM_FillSheetsSynthetic(benchmark::State& state) {
  const int64_t frames = state.range(0);
  auto flash = BusyMovie(frames);
  SheetRowLists lists;
  for (auto _ : state) {
    FillAll(flash.get(), lists);
    benchmark::DoNotOptimize(lists.List(Sheet::Frames)->Items);
  }
  if (lists.List(Sheet::FrameLabels)->Count != frames) state.SkipWithError("wrong label count");
  state.SetComplexityN(frames);
  ClearErrorLog();
}

void BM_LibraryRows(benchmark::State& state) {
  const int64_t n = state.range(0);
  auto flash = WideLibrary(n);
  auto rows = MakeObj<ObjList>(nullptr);
  for (auto _ : state) {
    BuildLibraryList(flash.get(), rows.get());
    benchmark::DoNotOptimize(rows->Items);
  }
  if (rows->Count != 2 * n) state.SkipWithError("wrong row count");
  state.SetComplexityN(n);
  ClearErrorLog();
}

void BM_FillSheetsLargestCorpusMovie(benchmark::State& state) {
  std::string path = bench::LargestCorpusMovie();
  if (path.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  auto flash = MakeObj<Flash>(nullptr);
  bool failed = false;
  try {
    flash->LoadFromFile(path, failed);
  } catch (const MyException&) {
  }
  SheetRowLists lists;
  for (auto _ : state) {
    FillAll(flash.get(), lists);
    benchmark::DoNotOptimize(lists.List(Sheet::Library)->Items);
  }
  state.SetLabel(std::filesystem::path(path).filename().string());
  ClearErrorLog();
}

}  // namespace

BENCHMARK(BM_FillSheetsSynthetic)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryRows)->Arg(250)->Arg(1000)->Arg(4000)->Arg(16000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillSheetsLargestCorpusMovie)->Unit(benchmark::kMillisecond);
