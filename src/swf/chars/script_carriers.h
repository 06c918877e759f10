// The characters that carry scripts of their own (buttons and sprites) and
// the base of the visitors that ask for them.
#pragma once

#include "swf/core/char_visitor.h"

namespace quintra {

class Tag;

// A visitor of the characters that carry scripts of their own: buttons and
// sprites say what they do; every other class carries none and is passed by
// here. A new character class stops the build at each such visitor until it
// is passed by here or given its Visit in each of them.
class ScriptCarrierVisitor : public CharacterVisitor {
 public:
  void Visit(DefineShapeTag&) override {}
  void Visit(DefineMorphShapeTag&) override {}
  void Visit(DefineBitsTag&) override {}
  void Visit(DefineBitsJpeg2Tag&) override {}
  void Visit(DefineBitsJpeg3Tag&) override {}
  void Visit(DefineBitsLosslessTag&) override {}
  void Visit(DefineBitsLossless2Tag&) override {}
  void Visit(DefineFontTag&) override {}
  void Visit(DefineFont2Tag&) override {}
  void Visit(DefineTextTag&) override {}
  void Visit(DefineEditTextTag&) override {}
  void Visit(tDefineSoundTag&) override {}
  void Visit(DefineMovieTag&) override {}
  void Visit(DefineVideoStreamTag&) override {}
  void Visit(ImportAssetsTag&) override {}
};

// True when `chr` is a button with actions (a sprite's scripts are no
// button's: false).
bool IsButtonWithActions(Tag* chr);

}  // namespace quintra
