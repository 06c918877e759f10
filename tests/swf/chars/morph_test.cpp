// DefineMorphShape: paired styles, both edge lists, the end-edge offset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bit_writer.h"
#include "swf/chars/morph.h"
#include "swf/chars/shape_test_util.h"
#include "swf/movie/dict.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

Bytes Identity() { return {0x00}; }  // no scale, no rotation, translation width 0
Bytes Translate(int32_t x, int32_t y) {
  // The two zero flag bits mean no scale and no rotation. n is the signed width both translations
  // need, and Align pads the matrix to a whole byte.
  const int n = CalcMinBits2(x, y, true);
  return BitWriter().U(0, 2).U(n, 5).S(x, n).S(y, n).Align().Get();
}

class MorphTest : public ModelTest {
 protected:
  // Each test gets a fresh Dict, so the IDs that fills name resolve only against characters the
  // test adds.
  void SetUp() override {
    ModelTest::SetUp();
    dict = MakeObj<Dict>(nullptr);
  }
  void TearDown() override {
    dict.reset();
    ModelTest::TearDown();
  }
  ObjPtr<DefineMorphShapeTag> Read(const Bytes& body) {
    const Bytes record = Record(TagCode::DefineMorphShape, body, true);
    auto s = StreamOf(record);
    ObjPtr<Tag> tag(NewTag(TagCode::DefineMorphShape, nullptr));
    tag->ImportFrom(*s, dict.get());
    // Positions start at 1, so Position equal to Size + 1 means the whole record was consumed.
    EXPECT_EQ(s->Position, s->Size + 1);
    EXPECT_NE(dynamic_cast<DefineMorphShapeTag*>(tag.get()), nullptr);
    // release takes the object from the Tag pointer before the cast, leaving one owner.
    return ObjPtr<DefineMorphShapeTag>(static_cast<DefineMorphShapeTag*>(tag.release()));
  }
  // Only the body is exported, without the record header, so it compares with the bytes handed to
  // Read.
  static Bytes Body(Tag& tag) {
    auto out = MakeObj<SwfStream>(nullptr);
    tag.ExportBodyTo(*out);
    return BytesOf(*out);
  }

  ObjPtr<Dict> dict;
};

// Every morph style kind and every edge kind in one tag.
struct MorphParts {
  // There are three fills. The first is a solid (type 0) with start and end RGBA. The second is a
  // linear gradient (0x10) with start and end matrices and one record of start ratio and colour,
  // then end ratio and colour. The third is a bitmap fill (0x41) of character 7, with a start
  // matrix translated by 1,2.
  Bytes fills = Cat({{3},
                     {0x00, 1, 2, 3, 4, 5, 6, 7, 8},
                     {0x10}, Identity(), Translate(10, -10), {1, 0, 255, 0, 0, 255, 255, 0, 0, 255, 128},
                     {0x41, 7, 0}, Translate(1, 2), Identity()});
  // This is one line style: start width 20 and end width 40 as words, then start and end RGBA.
  Bytes lines = {1, 20, 0, 40, 0, 1, 1, 1, 255, 2, 2, 2, 255};
  Bytes start = BitWriter()
                    .U(2, 4).U(1, 4)
                    .U(0, 1).U(1 | 2 | 8, 5).U(5, 5).S(10, 5).S(-3, 5).U(3, 2).U(1, 1)
                    .U(3, 2).U(6, 4).U(1, 1).S(100, 8).S(-50, 8)
                    .U(2, 2).U(2, 4).S(3, 4).S(4, 4).S(-5, 4).S(6, 4)
                    .U(0, 6).Align()
                    .Get();
  // The end edges carry no style bits: a move of 12,-3, then the same two edge kinds with other
  // deltas.
  Bytes end = BitWriter()
                  .U(0, 4).U(0, 4)
                  .U(0, 1).U(1, 5).U(5, 5).S(12, 5).S(-3, 5)
                  .U(3, 2).U(6, 4).U(1, 1).S(90, 8).S(-60, 8)
                  .U(2, 2).U(2, 4).S(4, 4).S(4, 4).S(-5, 4).S(7, 4)
                  .U(0, 6).Align()
                  .Get();
  Bytes Whole() const {
    // The offset counts from after its own four bytes to the end edges. Only its low two bytes are
    // set from it.
    const uint32_t offset = static_cast<uint32_t>(fills.size() + lines.size() + start.size());
    return Cat({{5, 0},
                RectBytes(0, 0, 100, 100),
                RectBytes(-20, 10, 80, 120),
                {static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8), 0, 0},
                fills,
                lines,
                start,
                end});
  }
};

TEST_F(MorphTest, EveryStyleAndEdgeKindReadsAndWritesBackByteForByte) {
  // Bitmap 7 is in the dictionary before the morph is read, so the bitmap fill links to it.
  Tag* bitmap = NewTag(TagCode::DefineBitsJPEG2, dict->ChrList);
  bitmap->ChrID = 7;
  bitmap->DictRef = dict.get();
  dict->AddChrTag(bitmap);

  const MorphParts parts;
  const Bytes body = parts.Whole();
  auto tag = Read(body);
  EXPECT_EQ(tag->ChrID, 5);
  const std::string dump = DumpMorphTag(*tag);
  EXPECT_NE(dump.find("fill 0 solid 1.2.3.4 5.6.7.8\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find(" 0:255.0.0.255/255:0.0.255.128\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("fill 65 bitmap 7 "), std::string::npos) << dump;
  EXPECT_NE(dump.find("linestyle 20/40 1.1.1.255/2.2.2.255\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("start\nstyle flags=11 move=10,-3 fill0=3 line=1\nline 100,-50\ncurve 3,4 -5,6\n"
                      "end\nstyle flags=1 move=12,-3\nline 90,-60\ncurve 4,4 -5,7\n"),
            std::string::npos)
      << dump;
  auto* fill = static_cast<MFSBitmap*>(tag->MorphFillStyles->GetItem(3));
  EXPECT_EQ(fill->Bitmap, bitmap);
  EXPECT_EQ(fill->StartMatrix->TranslateY, 2);
  EXPECT_EQ(Body(*tag), body);
  EXPECT_TRUE(ErrorLog.empty());

  // Its bounds cover both forms.
  auto bounds = MakeObj<SwfRect>(nullptr);
  tag->GetBounds(*bounds);
  // The start bounds (0..100 by 0..100) and the end bounds (-20..80 by 10..120) join to -20..100
  // by 0..120.
  EXPECT_EQ(DumpRect(*bounds), "-20 0 100 120");

  // Its bitmap is written before it.
  auto out = MakeObj<SwfStream>(nullptr);
  dict->ResetExportMarks();
  tag->ExportWithDependenciesTo(*out);
  // The top ten bits of the first code word are the tag code. 21 is DefineBitsJPEG2, so the bitmap
  // comes before the morph.
  EXPECT_EQ(static_cast<uint16_t>(out->Data[0] | out->Data[1] << 8) >> 6, 21);
}

TEST_F(MorphTest, OffsetIsTheLengthOfTheStylesAndTheStartEdges) {
  MorphParts parts;
  // These are empty fill and line lists, one count byte each.
  parts.fills = {0};
  parts.lines = {0};
  auto tag = Read(parts.Whole());
  // Edges that become wider on writing move the end edges.
  auto* edge = static_cast<StraightEdgeRec*>(tag->StartEdges->GetItem(2));
  edge->DeltaX = 300000;
  const Bytes body = Body(*tag);
  // The offset sits after the two-byte ID and the two bounds.
  const size_t offsetAt = 2 + RectBytes(0, 0, 100, 100).size() + RectBytes(-20, 10, 80, 120).size();
  const uint32_t offset = body[offsetAt] | body[offsetAt + 1] << 8 | body[offsetAt + 2] << 16 |
                          static_cast<uint32_t>(body[offsetAt + 3]) << 24;
  auto back = Read(body);
  auto start = MakeObj<SwfStream>(nullptr);
  back->StartEdges->ExportTo(*start, 0, 0);
  // The 2 covers the two empty style counts; the rest is the start edges as written, so the offset
  // grew with the wider edge.
  EXPECT_EQ(offset, 2u + static_cast<uint32_t>(start->Size));
  // The widened edge comes back as four more records than the edited tag holds, while the end
  // edges are still found intact.
  EXPECT_EQ(back->StartEdges->Count, tag->StartEdges->Count + 4);
  EXPECT_EQ(DumpRecords(*back->EndEdges), DumpRecords(*tag->EndEdges));
}

TEST_F(MorphTest, ManyStylesTakeTheLongCountAndUnusualTypesAreKept) {
  MorphParts parts;
  // Count byte 0xFF is followed by the real count as a word, here 255.
  Bytes fills = {0xFF, 0xFF, 0x00};
  for (int i = 0; i < 254; ++i) fills.insert(fills.end(), {0x00, 1, 2, 3, 4, 5, 6, 7, 8});
  // 0x13 is no known fill type; it is read as a gradient and kept, with one warning.
  fills.insert(fills.end(), {0x13});
  // The gradient is start and end identity matrices and zero records.
  Bytes gradient = Cat({Identity(), Identity(), {0}});
  fills.insert(fills.end(), gradient.begin(), gradient.end());
  parts.fills = fills;
  const Bytes body = parts.Whole();
  auto tag = Read(body);
  ASSERT_EQ(tag->MorphFillStyles->Count, 255);
  EXPECT_EQ(tag->MorphFillStyles->GetItem(255)->FillType, 0x13);
  EXPECT_NE(dynamic_cast<MFSGradient*>(tag->MorphFillStyles->GetItem(255)), nullptr);
  EXPECT_EQ(LogCount("MorphFillStyleList.ImportFrom: unknown type"), 1);
  EXPECT_EQ(Body(*tag), body);
}

// The start edges end where the offset puts the end edges: start edges
// without their end record do not run on into the end edges.
TEST_F(MorphTest, StartEdgesEndWhereTheOffsetPutsTheEndEdges) {
  MorphParts whole;
  MorphParts cut;
  // These are the same start edges without the six-bit end record.
  cut.start = BitWriter()
                  .U(2, 4).U(1, 4)
                  .U(0, 1).U(1 | 2 | 8, 5).U(5, 5).S(10, 5).S(-3, 5).U(3, 2).U(1, 1)
                  .U(3, 2).U(6, 4).U(1, 1).S(100, 8).S(-50, 8)
                  .U(2, 2).U(2, 4).S(3, 4).S(4, 4).S(-5, 4).S(6, 4)
                  .Align()
                  .Get();
  auto tag = Read(cut.Whole());
  // The reader stops at the offset instead of taking end-edge bits as more start records.
  EXPECT_EQ(tag->StartEdges->Count, 3);
  EXPECT_EQ(tag->EndEdges->Count, 3);
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(Body(*tag), whole.Whole()) << "written with its end record";
}

TEST_F(MorphTest, DamagedMorphsAskAndKeepWhatTheyRead) {
  // An index past the morph's fill list: kept, with the warning.
  MorphParts parts;
  // There is one fill, while the start edges name fill0 3.
  parts.fills = {1, 0x00, 1, 2, 3, 4, 5, 6, 7, 8};
  auto tag = Read(parts.Whole());
  EXPECT_EQ(LogCount("ShapeX.ImportFrom: style index out of range"), 1);
  EXPECT_EQ(Body(*tag), parts.Whole());

  // A line list cut inside its second style, at the end of the body.
  ClearErrorLog();
  // The body holds ID 6, both bounds, offset 0 and no fills. Two line styles are announced: the
  // first is whole (12 bytes), the second has three bytes when the body ends.
  const Bytes cut = Cat({{6, 0}, RectBytes(0, 0, 1, 1), RectBytes(0, 0, 1, 1), {0, 0, 0, 0}, {0}, {2},
                         {1, 0, 1, 0, 1, 1, 1, 1, 2, 2, 2, 2}, {1, 0, 1}});
  auto damaged = Read(cut);
  EXPECT_EQ(damaged->ChrID, 6);
  EXPECT_EQ(damaged->MorphLineStyles->Count, 1);
  EXPECT_EQ(LogCount("MorphLineStyleList.ImportFrom: Error importing style"), 1);
  EXPECT_EQ(LogCount("Tag.ImportFrom: Error importing tag body"), 1);

  // A fill type of no kind is a critical error that ends the tag's body.
  ClearErrorLog();
  // Fill type 0x30 is none of solid, gradient or bitmap.
  const Bytes unknown = Cat({{7, 0}, RectBytes(0, 0, 1, 1), RectBytes(0, 0, 1, 1), {0, 0, 0, 0}, {1, 0x30}});
  auto bad = Read(unknown);
  EXPECT_EQ(LogCount("MorphFillStyleList.ImportFrom: totally unknown type"), 1);
  EXPECT_EQ(bad->MorphFillStyles->Count, 0);
}

TEST_F(MorphTest, OverlongMorphListsAskAndAreCut) {
  // The tag is built directly rather than read, so its list can pass 255.
  auto tag = MakeObj<DefineMorphShapeTag>(nullptr);
  auto* grad = NewObj<MFSGradient>(tag->MorphFillStyles);
  tag->MorphFillStyles->AddObj(grad);
  // There are 256 records, one more than a count byte holds.
  for (int i = 0; i < 256; ++i) grad->Gradient->AddObj(NewObj<MorphGradRec>(grad->Gradient));
  Body(*tag);
  EXPECT_EQ(LogCount("MorphGradRecList.ExportTo: Count>255"), 1);
  // Export cuts the tag's own list to 255, not only the bytes it writes.
  EXPECT_EQ(grad->Gradient->Count, 255);
}

}  // namespace
}  // namespace quintra::test
