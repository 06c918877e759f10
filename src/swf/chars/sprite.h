// Movie clips (DefineSprite) with a timeline of their own, and DefineMovie, a
// reference to an external movie.
#pragma once

#include <cstdint>
#include <string>

#include "swf/core/tag.h"

namespace quintra {

class Movie;

// Sprites inside sprites are read this many levels deep; a deeper one is kept
// as its raw body, so that damaged data cannot drive the reader down the stack.
constexpr int32_t kMaxSpriteNesting = 8;

class DefineSpriteTag : public Tag {
 public:
  Movie* Frames = nullptr;
  // The body as read when the sprite was nested too deep to be read; nil
  // otherwise. Such a sprite is written back byte for byte.
  SwfStream* RawBody = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
  void ExportFollowersTo(SwfStream& s) override;
  void GetBounds(SwfRect& rect) override;

  // The dictionary holds an InitClip for this sprite.
  bool HasInitClip();

 private:
  uint8_t boundsBusy_ = 0;  // GetBounds is running: the sprite reaches itself
};

class DefineMovieTag : public Tag {
 public:
  std::string URL;

  void Init() override;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void GetBounds(SwfRect& rect) override;
};

// Marks a character's bounds as being computed for the guard's lifetime;
// `Entered` is false when they already were (the character reaches itself).
class BoundsGuard {
 public:
  explicit BoundsGuard(uint8_t& busy) : busy_(busy), Entered(busy == 0) { busy_ = 1; }
  ~BoundsGuard() {
    if (Entered) busy_ = 0;
  }
  BoundsGuard(const BoundsGuard&) = delete;
  BoundsGuard& operator=(const BoundsGuard&) = delete;

 private:
  uint8_t& busy_;

 public:
  const bool Entered;
};

}  // namespace quintra
