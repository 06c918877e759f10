// The preview's player: drawing one frame of the largest movies of the
// corpus's picture set, and playback (a tick and a drawn frame) at 550 x 400,
// whose rate is the frames per second the player can show.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/preview/player_draw.h"
#include "ui/preview/player_movie.h"

using namespace quintra;

namespace {

std::string CorpusImageDir() {
  const char* env = std::getenv("QUINTRA_CORPUS");
  return std::string(env && *env ? env : QUINTRA_DEFAULT_CORPUS) + "/image";
}

// The `count` largest movies of the picture set.
std::vector<std::string> LargestMovies(size_t count) {
  std::vector<std::pair<uintmax_t, std::string>> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusImageDir(), ec))
    if (entry.path().extension() == ".swf") found.emplace_back(entry.file_size(ec), entry.path().string());
  std::sort(found.rbegin(), found.rend());
  std::vector<std::string> out;
  for (size_t i = 0; i < found.size() && i < count; ++i) out.push_back(found[i].second);
  return out;
}

void BM_DrawOneFrame(benchmark::State& state) {
  const std::vector<std::string> files = LargestMovies(3);
  if (static_cast<size_t>(state.range(0)) >= files.size()) {
    state.SkipWithError("corpus missing");
    return;
  }
  const std::string& file = files[static_cast<size_t>(state.range(0))];
  PlayerMovie movie;
  if (!movie.Load(file)) {
    state.SkipWithError("cannot load");
    return;
  }
  PlayerCanvas canvas;
  QImage image(550, 400, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    canvas.Draw(painter, movie, QRectF(0, 0, 550, 400), PlayerScaleMode::ShowAll);
  }
  state.SetLabel(std::filesystem::path(file).filename().string());
}

// Ticks and draws, as the preview does while a movie plays.
void BM_Playback550x400(benchmark::State& state) {
  const std::vector<std::string> files = LargestMovies(1);
  PlayerMovie movie;
  if (files.empty() || !movie.Load(files[0])) {
    state.SkipWithError("corpus missing");
    return;
  }
  PlayerCanvas canvas;
  QImage image(550, 400, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    movie.Tick();
    QPainter painter(&image);
    canvas.Draw(painter, movie, QRectF(0, 0, 550, 400), PlayerScaleMode::ShowAll);
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(std::filesystem::path(files[0]).filename().string());
}

}  // namespace

BENCHMARK(BM_DrawOneFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Playback550x400)->Unit(benchmark::kMillisecond);
