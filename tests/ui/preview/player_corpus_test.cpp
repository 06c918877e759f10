// The corpus's picture set: each movie of image/ comes with a picture of how a
// player showed it. For the movies whose scripts do no more than steer the
// timeline (what this player runs), the movie is played until it stops or
// reaches its last frame, drawn at the picture's size, and compared pixel by
// pixel. The mean share of matching pixels over the set must not fall below
// what the player reached; single movies may stay far off (features of later
// versions such as filters and blend modes are not drawn).
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "actions/act_script.h"
#include "actions/actions.h"
#include "document/player_movie.h"
#include "swf/movie/sprite.h"
#include "swf/core/tag.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_tags.h"
#include "ui/preview/player_draw.h"
#include "ui/preview/player_fixture.h"

namespace quintra::test {
namespace {

// Colour channels within this distance count as the same.
constexpr int kTolerance = 24;
// The mean share of matching pixels the player reached over the set, and over
// its movies of versions up to 6 (those this program reads without asking;
// later ones lean on placements and blend modes it does not draw).
constexpr double kMeanFloor = 0.75;
constexpr double kMeanFloorUpTo6 = 0.98;

bool OnlyTimelineActions(const ActScript* script) {
  for (int32_t i = 1; script && i <= script->ActCount(); ++i) {
    switch (script->GetAct(i)->ActionID) {
      case kActEnd:
      case kActStop:
      case kActPlay:
      case kActNextFrame:
      case kActPrevFrame:
      case kActGotoFrame:
      case kActGotoLabel:
        break;
      default:
        return false;
    }
  }
  return true;
}

// No script of the movie does more than stop, play or go to a frame.
bool TimelineOnly(const Movie* movie, int depth = 0) {
  if (!movie || depth > 8) return true;
  for (int32_t f = 1; f <= movie->Count; ++f) {
    Frame* frame = movie->FrameAt(f);
    for (int32_t i = 1; i <= frame->Count; ++i) {
      Tag* tag = frame->TagAt(i);
      if (auto* script = dynamic_cast<ScriptTag*>(tag); script && !OnlyTimelineActions(script->Script)) return false;
      if (auto* place = dynamic_cast<PlaceObject2Tag*>(tag); place && (place->Flags & kPlaceHasClipActions))
        return false;
    }
  }
  return true;
}

bool TimelineOnly(PlayerMovie& player) {
  Dict* dict = player.DictObj();
  if (!TimelineOnly(player.FlashObj()->MovieObj)) return false;
  for (int32_t i = 1; i <= dict->ChrList->Count; ++i) {
    if (auto* sprite = dynamic_cast<DefineSpriteTag*>(dict->ChrTag(i)); sprite && !TimelineOnly(sprite->Frames, 1))
      return false;
  }
  for (int32_t i = 1; i <= dict->SpeList->Count; ++i)
    if (dict->SpeTag(i)->Code == TagCode::DoInitAction) return false;
  return true;
}

double MatchShare(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  int64_t same = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col) {
      same += std::abs(qRed(p[col]) - qRed(q[col])) <= kTolerance &&
              std::abs(qGreen(p[col]) - qGreen(q[col])) <= kTolerance &&
              std::abs(qBlue(p[col]) - qBlue(q[col])) <= kTolerance;
    }
  }
  return static_cast<double>(same) / (static_cast<double>(x.width()) * x.height());
}

using PlayerCorpusTest = PlayerTest;

TEST_F(PlayerCorpusTest, FramesLookLikeThePlayersPictures) {
  const std::filesystem::path dir = std::filesystem::path(CorpusDir()) / "image";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".swf") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  // QUINTRA_PLAYER_SHARES prints each movie's share; QUINTRA_PLAYER_RENDERS
  // names a folder that gets each drawn frame, for a look beside the pictures.
  const bool verbose = std::getenv("QUINTRA_PLAYER_SHARES") != nullptr;
  const char* renders = std::getenv("QUINTRA_PLAYER_RENDERS");
  double sum = 0, sumUpTo6 = 0;
  int count = 0, countUpTo6 = 0;
  for (const auto& file : files) {
    const QImage expected(QString::fromStdString(file.string() + ".png"));
    if (expected.isNull()) continue;
    PlayerMovie player;
    if (!player.Load(file.string()) || !TimelineOnly(player)) continue;
    for (int32_t n = 0; player.IsPlaying() && player.CurrentFrame() + 1 < player.TotalFrames() && n < 100000; ++n)
      player.Tick();
    PlayerCanvas canvas;
    const QImage got = canvas.Render(player, expected.width(), expected.height());
    const double share = MatchShare(got, expected);
    if (renders) got.save(QString::fromStdString(std::string(renders) + "/" + file.filename().string() + ".png"));
    if (verbose)
      std::printf("%.3f %s version %d frame %d\n", share, file.filename().c_str(), player.SwfVersion(),
                  player.CurrentFrame());
    sum += share;
    ++count;
    if (player.SwfVersion() <= 6) {
      sumUpTo6 += share;
      ++countUpTo6;
    }
  }
  ASSERT_GT(count, 50) << "the picture set lost its script-free movies";
  const double mean = sum / count;
  std::printf("mean share of matching pixels over %d movies: %.3f (%d of versions up to 6: %.3f)\n", count, mean,
              countUpTo6, countUpTo6 ? sumUpTo6 / countUpTo6 : 0.0);
  EXPECT_GE(mean, kMeanFloor);
  ASSERT_GT(countUpTo6, 20) << "the picture set lost its movies of versions up to 6";
  EXPECT_GE(sumUpTo6 / countUpTo6, kMeanFloorUpTo6);
  ErrorLog.clear();
}

}  // namespace
}  // namespace quintra::test
