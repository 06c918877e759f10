// The two checks the builder tests rely on find what they are there for: a
// walk that passed everything would hide every ordering fault.
#include <gtest/gtest.h>

#include "builders/bitmap_bytes.h"
#include "builders/defined_before_use.h"
#include "builders/model_references.h"
#include "support/test_support.h"
#include "swf/movie/flash.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

class ReferenceChecksTest : public ModelTest {};

// Edit text `id` in font `font`, no text.
Bytes EditText(uint16_t id, uint16_t font) {
  return Body().W(id).B(0x00).B(0x01).B(0x00).W(font).W(240).S("v");
}

TEST_F(ReferenceChecksTest, CharactersNamedBeforeTheyAreDefinedOrNeverAreReported) {
  struct Case {
    const char* Name;
    Bytes Movie;
    std::vector<std::string> ByteProblems;
    // How each problem the model walk finds begins: whether a reference to a
    // later character is found unresolved or resolved late is the reader's
    // business, and both are faults.
    std::vector<std::string> ModelProblems;
  };
  const Bytes sound = Body().W(4).B(0x32).W(4).W(0).Raw({1, 2, 3, 4});
  const Case cases[] = {
      {"in order",
       MovieFileWriter(1)
           .Tag(TagCode::DefineBits, Body().W(1).Raw(kJpeg))
           .Tag(TagCode::DefineShape, BitmapFilledShape(5, 1))
           .Tag(TagCode::PlaceObject, Place(5))
           .Show()
           .End()
           .Get(),
       {},
       {}},
      {"fill before its bitmap",
       MovieFileWriter(1)
           .Tag(TagCode::DefineShape, BitmapFilledShape(5, 1))
           .Tag(TagCode::DefineBits, Body().W(1).Raw(kJpeg))
           .Show()
           .End()
           .Get(),
       {},
       {"character 5 names bitmap 1"}},
      {"font never defined",
       MovieFileWriter(1).Tag(TagCode::DefineEditText, EditText(6, 7)).Show().End().Get(),
       {},
       {"character 6 names font 7"}},
      {"placement and sounds before their characters",
       MovieFileWriter(1)
           .Tag(TagCode::PlaceObject, Place(2))
           .Tag(TagCode::DefineShape, Shape(2))
           .Tag(TagCode::DefineButtonSound, Body().W(2).W(4).B(0).W(0).W(0).W(0))
           .Tag(TagCode::StartSound, Body().W(4).B(0))
           .Tag(TagCode::DefineSound, sound)
           .Show()
           .End()
           .Get(),
       {"record 4 uses character 2 before it is defined", "record 17 uses character 4 before it is defined",
        "record 15 uses character 4 before it is defined"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(OrderProblems(c.Movie), c.ByteProblems);
    auto flash = LoadBytes(c.Movie);
    const std::vector<std::string> found = ModelReferenceProblems(*flash);
    ASSERT_EQ(found.size(), c.ModelProblems.size()) << ::testing::PrintToString(found);
    for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].rfind(c.ModelProblems[i], 0), 0u) << found[i];
    ClearErrorLog();
  }
}

}  // namespace
}  // namespace quintra::test
