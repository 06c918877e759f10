// Every builder writes the scripts it copies as the build's script mode says:
// kept, each replaced by a stop, or each emptied; afterwards the mode is the
// one the process had.
#include <gtest/gtest.h>

#include <functional>

#include "actions/act_script.h"
#include "builders/frame_layer.h"
#include "builders/frame_range.h"
#include "builders/symbol_movie.h"
#include "support/test_support.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

class ScriptModesTest : public ModelTest {};

const Bytes kPlay = Body().B(0x06).B(0x00);

// Frame 1 runs a script and places sprite 2, whose own frame runs one too.
Bytes MovieWithScripts() {
  const Bytes sprite = Body()
                           .W(2)
                           .W(1)
                           .Raw(Record(TagCode::PlaceObject, Place(1, 1)))
                           .Raw(Record(TagCode::DoAction, kPlay))
                           .Raw(Record(TagCode::ShowFrame))
                           .Raw(Record(TagCode::End));
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineSprite, sprite);
  m.Tag(TagCode::PlaceObject, Place(2, 1)).Tag(TagCode::DoAction, kPlay).Show().End();
  return m.Get();
}

TEST_F(ScriptModesTest, EveryBuilderKeepsStopsOrEmptiesTheScriptsItCopies) {
  auto source = LoadBytes(MovieWithScripts());
  ASSERT_EQ(ErrorLog, std::vector<std::string>{});
  Flash& src = *source;
  struct Build {
    const char* Name;
    int Scripts;  // scripts the built movie holds
    std::function<void(Flash&, uint8_t)> Run;
  };
  const Build builds[] = {
      {"frame range", 2,
       [&](Flash& t, uint8_t mode) { BuildMovieFromFrames(t, &src, 1, 1, nullptr, mode, false, false); }},
      {"frame", 2,
       [&](Flash& t, uint8_t mode) { BuildFrameMovie(t, src.MovieObj->FrameAt(1), &src, false, mode, true); }},
      {"layer", 1,
       [&](Flash& t, uint8_t mode) {
         src.MovieObj->GotoFrame(1, src.DictObj);
         BuildLayerMovie(t, src.MovieObj->Layers->LayerAt(1), src.DictObj, src.DictObj->Header->FrameSize, false,
                         mode);
         src.MovieObj->ResetDisplayList();
       }},
      {"symbol shown", 1,
       [&](Flash& t, uint8_t mode) { BuildTagMovie(src.DictObj->GetChr(2), t, mode, kSymbolShown); }},
      {"symbol taken apart", 1,
       [&](Flash& t, uint8_t mode) { BuildTagMovie(src.DictObj->GetChr(2), t, mode, kSymbolSpecial); }},
  };
  struct Mode {
    uint8_t Value;
    Bytes Script;
  };
  const Mode modes[] = {
      {kScriptsKeep, kPlay}, {kScriptsStop, Body().B(0x07).B(0x00)}, {kScriptsEmpty, Body().B(0x00)}};
  for (const Build& b : builds) {
    for (const Mode& m : modes) {
      SCOPED_TRACE(std::string(b.Name) + ", mode " + std::to_string(m.Value));
      auto target = MakeObj<Flash>(nullptr);
      b.Run(*target, m.Value);
      EXPECT_EQ(ScriptExportMode, kScriptsKeep);
      // The new movie holds its scripts in the mode's form and saves them so.
      const Bytes saved = SaveBytes(*target);
      EXPECT_EQ(CountOf(saved, Record(TagCode::DoAction, m.Script)), b.Scripts);
      if (m.Value != kScriptsKeep) {
        EXPECT_EQ(CountOf(saved, Record(TagCode::DoAction, kPlay)), 0);
      }
    }
  }
  // The source's own scripts are as they were.
  EXPECT_EQ(CountOf(SaveBytes(src), Record(TagCode::DoAction, kPlay)), 2);
}

}  // namespace
}  // namespace quintra::test
