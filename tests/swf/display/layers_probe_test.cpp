// The probe's layers listing against hand-made movies, one tag form each.
#include <cstdio>
#include <fstream>
#include <string>

#include "support/test_support.h"
#include "swf/core/matrix.h"
#include "swf/display/display_test_util.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

// Runs the probe tool as a separate process on a movie written to disk and compares its standard
// output as text.
class LayersProbe : public ModelTest {
 protected:
  // Standard output of `quintra-probe layers FILE frame`.
  std::string Layers(const Bytes& movie, int frame) {
    // Each call writes to the same path in the fixture's temporary directory, overwriting the
    // previous movie.
    const std::string file = dir.File("movie.swf");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(movie.data()),
                                                static_cast<std::streamsize>(movie.size()));
    // Standard error is discarded, so only the layer lines reach the comparison.
    const std::string command =
        std::string(QUINTRA_TOOLS_DIR "/quintra-probe layers ") + file + " " + std::to_string(frame) + " 2>/dev/null";
    std::string out;
    // If popen fails, the result is empty and the caller's comparison fails. Otherwise output is
    // read in 4096-byte chunks until fread returns 0.
    if (std::FILE* p = popen(command.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      // A nonzero exit status fails the test and reports the command that was run.
      EXPECT_EQ(pclose(p), 0) << command;
    }
    return out;
  }
  TempDir dir;
};

// Judging by the expected lines, each layer line reads: depth, character, scale x, the two skews,
// scale y, translation x and y, colour multipliers RGBA then adds RGBA (or -), ratio, clip depth,
// name (or -).
TEST_F(LayersProbe, EachTagForm) {
  auto plain = MakeObj<CXForm>(nullptr, false);
  plain->HasAdd = 1;
  plain->RedAdd = 10;
  plain->BlueAdd = -3;
  auto alpha = MakeObj<CXForm>(nullptr, true);
  alpha->HasMult = 1;
  alpha->GreenMult = 0;
  alpha->AlphaMult = 128;

  MovieFileWriter m(6);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineShape, Shape(2));
  // 1: PlaceObject with a plain colour transform; PlaceObject2 with every field.
  m.Tag(TagCode::PlaceObject, Body().W(1).W(1).Raw(MatrixBytes(20, 40)).Raw(RecordBytes(*plain)));
  // Flags 0x7E set every field except move and clip actions. A scale of 131072 in 16.16 fixed
  // point shows as 2 in both scale columns.
  m.Tag(TagCode::PlaceObject2, Body().B(0x7E).W(2).W(2).Raw(MatrixBytes(0, 0, 131072)).Raw(RecordBytes(*alpha)).W(7).S("inst").W(5));
  m.Show();
  // 2: a move with a new matrix (skewed both ways) at depth 1.
  m.Tag(TagCode::PlaceObject2, Body().B(0x05).W(1).Raw(MatrixBytes(100, -20, 0, 65536, -65536))).Show();
  // 3: the character at depth 2 replaced; the rest stays.
  m.Tag(TagCode::PlaceObject2, Body().B(0x03).W(2).W(1)).Show();
  // 4: depth 1 removed; a second layer at depth 2.
  m.Tag(TagCode::RemoveObject2, Body().W(1)).Tag(TagCode::PlaceObject2, Body().B(0x02).W(2).W(2)).Show();
  // 5: RemoveObject takes the layer at depth 2 showing character 2.
  m.Tag(TagCode::RemoveObject, Body().W(2).W(2)).Show();
  // 6: nothing changes.
  m.Show().End();
  const Bytes movie = m.Get();

  // The plain transform shows its default multipliers of 256 with red add 10 and blue add -3. The
  // second line has green 0 and alpha 128.
  const std::string first = "1 1 1 0 0 1 20 40 256,256,256,256,10,0,-3,0 0 0 -\n";
  const std::string second = "2 2 2 0 0 2 0 0 256,0,256,128,0,0,0,0 7 5 inst\n";
  EXPECT_EQ(Layers(movie, 1), first + second);
  // Skews of 65536 and -65536 show as 1 and -1. The colour transform from frame 1 stays.
  const std::string moved = "1 1 1 1 -1 1 100 -20 256,256,256,256,10,0,-3,0 0 0 -\n";
  EXPECT_EQ(Layers(movie, 2), moved + second);
  const std::string replaced = "2 1 2 0 0 2 0 0 256,0,256,128,0,0,0,0 7 5 inst\n";
  EXPECT_EQ(Layers(movie, 3), moved + replaced);
  // Frame 4's new layer follows the replaced one at the same depth and shows - for its absent
  // colour transform.
  const std::string added = "2 2 1 0 0 1 0 0 - 0 0 -\n";
  EXPECT_EQ(Layers(movie, 4), replaced + added);
  EXPECT_EQ(Layers(movie, 5), replaced);
  EXPECT_EQ(Layers(movie, 6), replaced);
  // A frame number past the end gives the same listing as the last frame.
  EXPECT_EQ(Layers(movie, 99), replaced) << "beyond the last frame counts as the last";
}

// Layers are listed by ascending depth, 3 before 9, although depth 9 was placed first. At one
// depth they keep placement order.
TEST_F(LayersProbe, DepthOrderWithPlacementOrderWithinADepth) {
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineShape, Shape(2));
  m.Tag(TagCode::PlaceObject2, Body().B(0x02).W(9).W(1)).Tag(TagCode::PlaceObject2, Body().B(0x02).W(3).W(2));
  // Flags 0x22 add a name, and the name "a b" is printed with its space as the last column.
  m.Tag(TagCode::PlaceObject2, Body().B(0x02).W(9).W(2)).Tag(TagCode::PlaceObject2, Body().B(0x22).W(3).W(1).S("a b"));
  m.Show().End();
  EXPECT_EQ(Layers(m.Get(), 1),
            "3 2 1 0 0 1 0 0 - 0 0 -\n"
            "3 1 1 0 0 1 0 0 - 0 0 a b\n"
            "9 1 1 0 0 1 0 0 - 0 0 -\n"
            "9 2 1 0 0 1 0 0 - 0 0 -\n");
}

}  // namespace
}  // namespace quintra::test
