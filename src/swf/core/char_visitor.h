// What a piece of the program does with each class of character has one home:
// a visitor with a Visit for every class whose tags the dictionary holds as
// characters. A new character class adds its Visit here and derives from
// CharacterTag (swf/core/tag.h), which gives it its Accept; from then on every
// visitor that does not say what to do with it is abstract, and the build
// stops at each of them. Facts that are data rather than behaviour (a code's
// timeline kind, ratio, symbol form) are columns of the tag table instead.
#pragma once

#include <type_traits>

namespace quintra {

class DefineBitsJpeg2Tag;
class DefineBitsJpeg3Tag;
class DefineBitsLossless2Tag;
class DefineBitsLosslessTag;
class DefineBitsTag;
class DefineButton2Tag;
class DefineButtonTag;
class DefineEditTextTag;
class DefineFont2Tag;
class DefineFontTag;
class DefineMorphShapeTag;
class DefineMovieTag;
class DefineShapeTag;
class DefineSpriteTag;
class DefineTextTag;
class DefineVideoStreamTag;
class ImportAssetsTag;
class tDefineSoundTag;

class CharacterVisitor {
 public:
  virtual ~CharacterVisitor() = default;

  virtual void Visit(DefineShapeTag& shape) = 0;  // DefineShape, 2 and 3
  virtual void Visit(DefineMorphShapeTag& morph) = 0;
  virtual void Visit(DefineBitsTag& bitmap) = 0;
  virtual void Visit(DefineBitsJpeg2Tag& bitmap) = 0;
  virtual void Visit(DefineBitsJpeg3Tag& bitmap) = 0;
  virtual void Visit(DefineBitsLosslessTag& bitmap) = 0;
  virtual void Visit(DefineBitsLossless2Tag& bitmap) = 0;
  virtual void Visit(DefineButtonTag& button) = 0;
  virtual void Visit(DefineButton2Tag& button) = 0;
  virtual void Visit(DefineFontTag& font) = 0;
  virtual void Visit(DefineFont2Tag& font) = 0;
  virtual void Visit(DefineTextTag& text) = 0;  // DefineText and DefineText2
  virtual void Visit(DefineEditTextTag& edit) = 0;
  virtual void Visit(tDefineSoundTag& sound) = 0;
  virtual void Visit(DefineSpriteTag& sprite) = 0;
  virtual void Visit(DefineMovieTag& movie) = 0;
  virtual void Visit(DefineVideoStreamTag& stream) = 0;
  virtual void Visit(ImportAssetsTag& imported) = 0;
};

// True when `T` is visited as itself: it derives from CharacterTag<T, ...>
// (swf/core/tag.h) and CharacterVisitor has a Visit for it. A character class
// that inherits its base's Accept, or names itself without a Visit of its
// own, would be visited as its base: the tag table's character rows refuse
// such a class.
template <class T>
concept AcceptsAsItself = std::is_same_v<typename T::VisitedAs, T> &&
                          requires { static_cast<void (CharacterVisitor::*)(T&)>(&CharacterVisitor::Visit); };

}  // namespace quintra
