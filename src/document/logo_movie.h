// The About box's logo, a movie the program writes itself: a red tile grows on
// a white stage of 64 x 64 pixels, a white ring springs up on it and the tail
// of a Q slides in; the last frame stops it. Written without a window, so the
// model's own reading can check it.
#pragma once

#include <cstdint>
#include <vector>

namespace quintra {

// The logo's square stage, in twips (64 pixels).
constexpr int32_t kLogoStage = 1280;

std::vector<uint8_t> LogoMovieData();

}  // namespace quintra
