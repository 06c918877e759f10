#include "document/logo_movie.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "actions/actions.h"
#include "document/movie_data_writer.h"
#include "swf/core/matrix.h"

namespace quintra {

namespace {

constexpr uint16_t kFrames = 30;
constexpr uint16_t kRate = 0x1800;  // 24 frames a second
constexpr Rgba kRed{0xC8, 0x28, 0x28, 0xFF};
constexpr Rgba kWhite{0xFF, 0xFF, 0xFF, 0xFF};

enum : uint16_t { kTile = 1, kRing = 2, kTail = 3 };

// A square with rounded corners round the origin.
std::vector<uint8_t> TileShape() {
  constexpr int32_t h = 560, r = 150;
  ShapeBodyWriter w(kTile, -h, -h, h, h, kRed, false);
  w.MoveTo(-h + r, -h);
  w.LineTo(h - r, -h);
  w.CurveTo(h, -h, h, -h + r);
  w.LineTo(h, h - r);
  w.CurveTo(h, h, h - r, h);
  w.LineTo(-h + r, h);
  w.CurveTo(-h, h, -h, h - r);
  w.LineTo(-h, -h + r);
  w.CurveTo(-h, -h, -h + r, -h);
  return w.Finish();
}

// A circle of radius `r` round the origin in eight curves, from its right.
void Circle(ShapeBodyWriter& w, int32_t r, bool clockwise) {
  const double step = (clockwise ? 1 : -1) * std::numbers::pi / 4;
  const double reach = r / std::cos(std::numbers::pi / 8);
  auto at = [](double radius, double angle, double (*f)(double)) {
    return static_cast<int32_t>(std::lround(radius * f(angle)));
  };
  w.MoveTo(r, 0);
  for (int i = 1; i <= 8; ++i) {
    const double mid = (i - 0.5) * step, end = i * step;
    w.CurveTo(at(reach, mid, std::cos), at(reach, mid, std::sin), at(r, end, std::cos), at(r, end, std::sin));
  }
}

// The ring of the Q: the inner circle goes round the other way, a hole.
std::vector<uint8_t> RingShape() {
  constexpr int32_t outer = 400, inner = 250;
  ShapeBodyWriter w(kRing, -outer, -outer, outer, outer, kWhite, false);
  Circle(w, outer, true);
  Circle(w, inner, false);
  return w.Finish();
}

// The tail of the Q, a slanted bar from inside the ring to beyond it.
std::vector<uint8_t> TailShape() {
  ShapeBodyWriter w(kTail, 60, 40, 430, 470, kWhite, false);
  w.MoveTo(60, 130);
  w.LineTo(190, 40);
  w.LineTo(430, 380);
  w.LineTo(300, 470);
  w.LineTo(60, 130);
  return w.Finish();
}

// Where each part stands in a frame: scale, offset from its place, opacity.
struct Pose {
  double Scale = 1;
  int32_t Dx = 0, Dy = 0;
  int32_t Alpha = 256;  // 8.8 fixed point
  bool operator==(const Pose&) const = default;
};

double Ease(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return 1 - (1 - t) * (1 - t);
}

// The tile grows over the first ten frames.
Pose TilePose(int f) { return {0.15 + 0.85 * Ease(f / 9.0), 0, 0, 256}; }

// The ring springs up from frame 6, past its size and back.
Pose RingPose(int f) {
  const double t = (f - 6) / 8.0;
  const double scale = t < 1 ? 0.2 + 0.95 * Ease(t) : 1.15 - 0.15 * std::min((f - 14) / 2.0, 1.0);
  return {scale, 0, 0, static_cast<int32_t>(std::lround(256 * std::clamp((f - 6) / 4.0, 0.0, 1.0)))};
}

// The tail slides in from the lower right from frame 14.
Pose TailPose(int f) {
  const auto away = static_cast<int32_t>(std::lround(260 * (1 - Ease((f - 14) / 8.0))));
  return {1, away, away, static_cast<int32_t>(std::lround(256 * std::clamp((f - 14) / 4.0, 0.0, 1.0)))};
}

struct Part {
  uint16_t Id;
  uint16_t Depth;
  int32_t X, Y;  // the part's origin on the stage
  int FirstFrame;
  std::vector<uint8_t> (*Shape)();
  Pose (*PoseAt)(int);
};

// The ring and the tail sit a little up and left of the tile's middle.
constexpr Part kParts[] = {{kTile, 1, kLogoStage / 2, kLogoStage / 2, 0, TileShape, TilePose},
                           {kRing, 2, kLogoStage / 2 - 40, kLogoStage / 2 - 40, 6, RingShape, RingPose},
                           {kTail, 3, kLogoStage / 2 - 40, kLogoStage / 2 - 40, 14, TailShape, TailPose}};

// `fading`: the colour transform goes with the place, also once the part is
// opaque again (a move without one keeps the one before).
std::vector<uint8_t> PlaceBody(const Part& part, const Pose& pose, bool first, bool fading) {
  auto matrix = MakeObj<SwfMatrix>(nullptr);
  matrix->HasScale = pose.Scale != 1;
  matrix->ScaleX = matrix->ScaleY = static_cast<int32_t>(std::lround(pose.Scale * 65536));
  matrix->TranslateX = part.X + pose.Dx;
  matrix->TranslateY = part.Y + pose.Dy;
  auto cxform = MakeObj<CXForm>(nullptr, true);
  cxform->HasMult = true;
  cxform->AlphaMult = pose.Alpha;
  return PlaceObject2Body(part.Depth, first ? part.Id : 0, matrix.get(), fading ? cxform.get() : nullptr);
}

}  // namespace

std::vector<uint8_t> LogoMovieData() {
  MovieDataWriter m(6, kLogoStage, kLogoStage, kRate, kFrames);
  m.Tag(TagCode::SetBackgroundColor, {kWhite.R, kWhite.G, kWhite.B});
  for (int f = 0; f < kFrames; ++f) {
    for (const Part& part : kParts) {
      if (f < part.FirstFrame) continue;
      // Each shape is defined just before it is first placed, where the
      // program's own saves put it.
      if (f == part.FirstFrame) m.Tag(TagCode::DefineShape, part.Shape());
      const bool first = f == part.FirstFrame;
      const Pose pose = part.PoseAt(f);
      const Pose before = first ? pose : part.PoseAt(f - 1);
      if (!first && pose == before) continue;
      m.Tag(TagCode::PlaceObject2, PlaceBody(part, pose, first, pose.Alpha < 256 || before.Alpha < 256));
    }
    if (f == kFrames - 1) m.Tag(TagCode::DoAction, {kActStop, kActEnd});
    m.Tag(TagCode::ShowFrame);
  }
  return m.Finish();
}

}  // namespace quintra
