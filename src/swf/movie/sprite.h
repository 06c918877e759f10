// Movie clips (DefineSprite) with a timeline of their own, and DefineMovie, a
// reference to an external movie. A sprite holds a timeline and reads,
// writes and replays it as the movie does its own, so it lives with the
// timelines rather than with the other characters.
#pragma once

#include <cstdint>
#include <string>

#include "swf/core/tag.h"

namespace quintra {

class Movie;

// Sprites inside sprites are read this many levels deep; a nest any deeper is
// kept as the raw body of its outermost sprite, so that damaged data cannot
// drive the reader down the stack and a save keeps the nest as it came.
constexpr int32_t kMaxSpriteNesting = 8;

class DefineSpriteTag : public CharacterTag<DefineSpriteTag> {
 public:
  Movie* Frames = nullptr;
  // The body as read when sprites nested too deep inside it; nil
  // otherwise. Such a sprite is written back byte for byte.
  SwfStream* RawBody = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
  void ExportFollowersTo(SwfStream& s) override;
  void ResolveReferences() override;
  void GetBounds(SwfRect& rect) override;

  // The dictionary holds an InitClip for this sprite.
  bool HasInitClip();
};

class DefineMovieTag : public CharacterTag<DefineMovieTag> {
 public:
  std::string URL;

  void Init() override;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void GetBounds(SwfRect& rect) override;
};

}  // namespace quintra
