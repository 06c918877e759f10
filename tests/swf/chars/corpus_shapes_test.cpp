// Every shape and morph shape of the corpus is read whole, and written back it
// reads as the same values (its bytes may differ where a field's width is
// chosen differently from the original writer's).
#include <gtest/gtest.h>

#include <string>

#include "swf/chars/morph.h"
#include "swf/chars/shape.h"
#include "swf/chars/shape_test_util.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"

namespace quintra::test {
namespace {

class CorpusShapesTest : public ModelTest {
 protected:
  // The tag written and read back into a fresh tag of its code in the same
  // dictionary.
  static ObjPtr<Tag> RoundTrip(Tag& tag) {
    auto s = MakeObj<SwfStream>(nullptr);
    tag.ExportTo(*s);
    s->SetPosition(1);
    ObjPtr<Tag> back(NewTag(tag.Code, nullptr));
    back->ImportFrom(*s, tag.DictRef);
    EXPECT_EQ(s->Position, s->Size + 1);
    return back;
  }
};

TEST_F(CorpusShapesTest, EveryShapeWrittenBackReadsAsTheSameValues) {
  auto files = CorpusFiles();
  QUINTRA_SKIP_WITHOUT_CORPUS(files);
  int shapes = 0, morphs = 0, moviesWithShapes = 0;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    ClearErrorLog();
    auto flash = MakeObj<Flash>(nullptr);
    std::string name = path;
    bool failed = false;
    try {
      flash->LoadFromFile(name, failed);
    } catch (const MyException& e) {
      ADD_FAILURE() << "load ended: " << e.what();
      continue;
    }
    ASSERT_FALSE(failed);
    // A shape read leaves nothing of its body unread.
    for (const std::string& line : ErrorLog) {
      for (TagCode code : {TagCode::DefineShape, TagCode::DefineShape2, TagCode::DefineShape3, TagCode::DefineMorphShape})
        EXPECT_EQ(line.find("adjusting for tag length tagid=" + std::to_string(CodeWord(code)) + " "), std::string::npos)
            << line;
    }
    Dict& dict = *flash->DictObj;
    bool any = false;
    for (int32_t i = 1; i <= dict.ChrList->Count; ++i) {
      Tag* tag = dict.ChrTag(i);
      ClearErrorLog();
      if (auto* shape = dynamic_cast<DefineShapeTag*>(tag)) {
        auto back = RoundTrip(*shape);
        EXPECT_EQ(DumpShapeTag(static_cast<DefineShapeTag&>(*back)), DumpShapeTag(*shape)) << "shape " << tag->ChrID;
        EXPECT_EQ(shape->HasAlpha, shape->Code == TagCode::DefineShape3);
        ++shapes;
        any = true;
      } else if (auto* morph = dynamic_cast<DefineMorphShapeTag*>(tag)) {
        auto back = RoundTrip(*morph);
        EXPECT_EQ(DumpMorphTag(static_cast<DefineMorphShapeTag&>(*back)), DumpMorphTag(*morph))
            << "morph " << tag->ChrID;
        ++morphs;
        any = true;
      }
      for (const std::string& line : ErrorLog) ADD_FAILURE() << "character " << tag->ChrID << ": " << line;
    }
    moviesWithShapes += any;
  }
  std::printf("%d shapes and %d morph shapes in %d movies\n", shapes, morphs, moviesWithShapes);
  EXPECT_GT(shapes, 0);
}

}  // namespace
}  // namespace quintra::test
