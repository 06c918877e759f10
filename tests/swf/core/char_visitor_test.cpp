// The character visitor and the tag table's character columns: every code's
// tag visits as its own class exactly when its row is a character's, so a
// visitor reaches every character the reader can make, and no other tag.
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "support/test_support.h"
#include "swf/chars/bitmap.h"
#include "swf/chars/button.h"
#include "swf/chars/edit_text.h"
#include "swf/chars/font.h"
#include "swf/chars/morph.h"
#include "swf/chars/shape.h"
#include "swf/chars/sound.h"
#include "swf/movie/sprite.h"
#include "swf/chars/text.h"
#include "swf/chars/video.h"
#include "swf/core/char_visitor.h"
#include "swf/core/tag.h"
#include "swf/core/tag_table.h"

namespace quintra::test {
namespace {

// Classes that would be visited as their base: one that takes its base's
// Accept, and one that names itself in CharacterTag but has no Visit of its
// own. The table's character rows refuse both at compile time.
class ShapeWithoutItsOwnVisit : public DefineShapeTag {};
class ShapeNamedWithoutAVisit : public CharacterTag<ShapeNamedWithoutAVisit, DefineShapeTag> {};
static_assert(AcceptsAsItself<DefineShapeTag>);
static_assert(AcceptsAsItself<DefineFont2Tag>);
static_assert(AcceptsAsItself<DefineBitsJpeg3Tag>);
static_assert(!AcceptsAsItself<ShapeWithoutItsOwnVisit>);
static_assert(!AcceptsAsItself<ShapeNamedWithoutAVisit>);
static_assert(!AcceptsAsItself<JpegBitmapTag>);

// Records the class each Visit was called for.
class Recorder final : public CharacterVisitor {
 public:
  std::vector<const std::type_info*> Seen;

  void Visit(DefineShapeTag& t) override { Saw(t); }
  void Visit(DefineMorphShapeTag& t) override { Saw(t); }
  void Visit(DefineBitsTag& t) override { Saw(t); }
  void Visit(DefineBitsJpeg2Tag& t) override { Saw(t); }
  void Visit(DefineBitsJpeg3Tag& t) override { Saw(t); }
  void Visit(DefineBitsLosslessTag& t) override { Saw(t); }
  void Visit(DefineBitsLossless2Tag& t) override { Saw(t); }
  void Visit(DefineButtonTag& t) override { Saw(t); }
  void Visit(DefineButton2Tag& t) override { Saw(t); }
  void Visit(DefineFontTag& t) override { Saw(t); }
  void Visit(DefineFont2Tag& t) override { Saw(t); }
  void Visit(DefineTextTag& t) override { Saw(t); }
  void Visit(DefineEditTextTag& t) override { Saw(t); }
  void Visit(tDefineSoundTag& t) override { Saw(t); }
  void Visit(DefineSpriteTag& t) override { Saw(t); }
  void Visit(DefineMovieTag& t) override { Saw(t); }
  void Visit(DefineVideoStreamTag& t) override { Saw(t); }
  void Visit(ImportAssetsTag& t) override { Saw(t); }

 private:
  template <class T>
  void Saw(T&) {
    Seen.push_back(&typeid(T));
  }
};

class CharacterVisitorTest : public ModelTest {};

TEST_F(CharacterVisitorTest, EveryCharacterCodeVisitsAsItsOwnClassAndNoOtherTagVisits) {
  for (uint16_t code = 0; code <= kLastTableCode + 1; ++code) {
    SCOPED_TRACE(code);
    const TagKind& kind = KindOf(TagCode{code});
    const bool character = kind.Filing == TagFiling::Character;
    ObjPtr<Tag> tag(NewTag(TagCode{code}, nullptr));
    Recorder recorder;
    EXPECT_EQ(tag->Accept(recorder), character);
    if (!character) {
      EXPECT_TRUE(recorder.Seen.empty());
      EXPECT_EQ(kind.Chr.Form, SymbolForm::None);
      EXPECT_EQ(kind.Chr.Cell, kKindNone);
      continue;
    }
    ASSERT_EQ(recorder.Seen.size(), 1u);
    EXPECT_EQ(*recorder.Seen[0], typeid(*tag));
    EXPECT_NE(kind.Chr.Form, SymbolForm::None);
    EXPECT_EQ(kind.Role, FrameRole::None);
  }
}

// Bounds of its own, or inherited from a class below Tag, give a row an extent;
// Tag's one-pixel stand-in does not, so the table refuses a class that keeps
// it under a row with an extent.
static_assert(GivesBounds<DefineShapeTag>);
static_assert(GivesBounds<ShapeWithoutItsOwnVisit>);
static_assert(GivesBounds<DefineBitsJpeg2Tag>);  // its bitmap base works them out
static_assert(!GivesBounds<tDefineSoundTag>);
static_assert(!GivesBounds<GenericTag>);

}  // namespace
}  // namespace quintra::test
