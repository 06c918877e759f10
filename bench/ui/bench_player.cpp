// The preview's player: drawing one frame of the corpus movies that take the
// longest to draw, and playback at 550 x 400 (a tick and a drawn frame),
// through the canvas alone and through the player widget as the preview
// window hosts it, whose rate is the frames per second the player can show.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "document/player_movie.h"
#include "ui/preview/player_draw.h"
#include "ui/preview/player_widget.h"

using namespace quintra;

namespace {

std::string CorpusDir() {
  const char* env = std::getenv("QUINTRA_CORPUS");
  return env && *env ? env : QUINTRA_DEFAULT_CORPUS;
}

double DrawMilliseconds(PlayerCanvas& canvas, const PlayerMovie& movie, QImage& image) {
  const auto start = std::chrono::steady_clock::now();
  QPainter painter(&image);
  canvas.Draw(painter, movie, QRectF(0, 0, image.width(), image.height()), PlayerScaleMode::ShowAll);
  painter.end();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The movies of the corpus whose first frame takes longest to draw at
// 550 x 400 (the first drawing converts the shapes and decodes the bitmaps;
// the fastest of three after it counts), slowest first. Found once.
const std::vector<std::string>& MostComplexMovies() {
  static const std::vector<std::string> found = [] {
    std::vector<std::pair<double, std::string>> timed;
    std::error_code ec;
    QImage image(550, 400, QImage::Format_ARGB32_Premultiplied);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CorpusDir(), ec)) {
      if (entry.path().extension() != ".swf") continue;
      PlayerMovie movie;
      if (!movie.Load(entry.path().string())) continue;
      PlayerCanvas canvas;
      DrawMilliseconds(canvas, movie, image);
      double fastest = DrawMilliseconds(canvas, movie, image);
      for (int i = 0; i < 2; ++i) fastest = std::min(fastest, DrawMilliseconds(canvas, movie, image));
      timed.emplace_back(fastest, entry.path().string());
    }
    std::sort(timed.rbegin(), timed.rend());
    std::vector<std::string> out;
    for (const auto& [ms, file] : timed) out.push_back(file);
    return out;
  }();
  return found;
}

void BM_DrawOneFrame(benchmark::State& state) {
  const std::vector<std::string>& files = MostComplexMovies();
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
  const std::vector<std::string>& files = MostComplexMovies();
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

// The same through the widget: its frame step and its paint event.
void BM_WidgetPlayback550x400(benchmark::State& state) {
  const std::vector<std::string>& files = MostComplexMovies();
  if (files.empty()) {
    state.SkipWithError("corpus missing");
    return;
  }
  PlayerWidget player;
  player.resize(550, 400);
  player.SetMovie(files[0]);
  player.SetPlaying(true);
  QImage image(550, 400, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    player.Tick();
    player.render(&image);
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(std::filesystem::path(files[0]).filename().string());
}

}  // namespace

BENCHMARK(BM_DrawOneFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Playback550x400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidgetPlayback550x400)->Unit(benchmark::kMillisecond);
