// The DefineShape tags: body, header form, alpha, bounds, outline form and
// the bitmaps they need.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bit_writer.h"
#include "swf/chars/shape.h"
#include "swf/chars/shape_test_util.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

// A shape with one solid fill (3 or 4 colour bytes), one line style, and a
// square drawn with it.
Bytes SquareBody(uint16_t id, bool alpha) {
  Bytes colour = alpha ? Bytes{10, 20, 30, 40} : Bytes{10, 20, 30};
  return Cat({Body().W(id),
              RectBytes(-100, -100, 100, 100),
              {1, 0x00},
              colour,
              {1, 20, 0},
              colour,
              BitWriter()
                  .U(1, 4).U(1, 4)
                  .U(0, 1).U(1 | 2 | 8, 5).U(8, 5).S(-100, 8).S(-100, 8).U(1, 1).U(1, 1)
                  .U(3, 2).U(7, 4).U(0, 1).U(0, 1).S(200, 9)
                  .U(3, 2).U(7, 4).U(0, 1).U(1, 1).S(200, 9)
                  .U(3, 2).U(7, 4).U(0, 1).U(0, 1).S(-200, 9)
                  .U(3, 2).U(7, 4).U(0, 1).U(1, 1).S(-200, 9)
                  .U(0, 6).Align()
                  .Get()});
}

class ShapeTagTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    dict = MakeObj<Dict>(nullptr);
  }
  void TearDown() override {
    dict.reset();
    ModelTest::TearDown();
  }
  ObjPtr<DefineShapeTag> Read(const Bytes& record) {
    auto s = StreamOf(record);
    ObjPtr<Tag> tag(NewTag(TagCode{static_cast<uint16_t>(s->ExamineWord() >> 6)}, nullptr));
    tag->ImportFrom(*s, dict.get());
    EXPECT_EQ(s->Position, s->Size + 1);
    EXPECT_NE(dynamic_cast<DefineShapeTag*>(tag.get()), nullptr);
    return ObjPtr<DefineShapeTag>(static_cast<DefineShapeTag*>(tag.release()));
  }
  static Bytes Written(Tag& tag) {
    auto out = MakeObj<SwfStream>(nullptr);
    tag.ExportTo(*out);
    return BytesOf(*out);
  }
  Tag* AddChr(Tag* tag, uint16_t id) {
    tag->ChrID = id;
    tag->DictRef = dict.get();
    dict->AddChrTag(tag);
    return tag;
  }

  ObjPtr<Dict> dict;
};

TEST_F(ShapeTagTest, EachShapeCodeReadsItsBodyAndWritesItBackInItsHeaderForm) {
  struct Case {
    TagCode code;
    bool alpha;
    bool longForm;
  } cases[] = {{TagCode::DefineShape, false, false},
               {TagCode::DefineShape, false, true},
               {TagCode::DefineShape2, false, true},
               {TagCode::DefineShape3, true, false},
               {TagCode::DefineShape3, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CodeWord(c.code));
    const Bytes body = SquareBody(0x1234, c.alpha);
    ASSERT_LT(body.size(), 63u);
    const Bytes record = Record(c.code, body, c.longForm);
    auto tag = Read(record);
    EXPECT_EQ(tag->Code, c.code);
    EXPECT_EQ(tag->HasAlpha, c.alpha);
    EXPECT_EQ(tag->ChrID, 0x1234);
    EXPECT_EQ(tag->LongHeader, c.longForm);
    EXPECT_EQ(DumpRect(*tag->Bounds), "-100 -100 100 100");
    auto* fill = static_cast<FSSolid*>(tag->Shape->FillStyles->GetItem(1));
    EXPECT_EQ(DumpColor(*fill->Color), c.alpha ? "10.20.30.40" : "10.20.30");
    EXPECT_EQ(DumpRecords(*tag->Shape), "style flags=11 move=-100,-100 fill0=1 line=1\nhline 200\nvline 200\n"
                                        "hline -200\nvline -200\n");
    EXPECT_EQ(Written(*tag), record);
    auto bounds = MakeObj<SwfRect>(nullptr);
    tag->GetBounds(*bounds);
    EXPECT_EQ(DumpRect(*bounds), "-100 -100 100 100");
  }
  EXPECT_TRUE(ErrorLog.empty());
}

TEST_F(ShapeTagTest, ShapeMadeByABuilderTakesTheLongHeader) {
  ObjPtr<DefineShapeTag> tag(NewShapeTag(TagCode::DefineShape3, nullptr));
  EXPECT_EQ(tag->Code, TagCode::DefineShape3);
  EXPECT_TRUE(tag->HasAlpha);
  EXPECT_TRUE(tag->Shape->HasAlpha);
  EXPECT_TRUE(tag->LongHeader);
  tag->ChrID = 3;
  const Bytes bytes = Written(*tag);
  EXPECT_EQ(bytes[0] & 63, 63);
  ObjPtr<DefineShapeTag> plain(NewShapeTag(TagCode::DefineShape, nullptr));
  EXPECT_FALSE(plain->HasAlpha);
}

TEST_F(ShapeTagTest, OutlineBodyTakesTheGivenIdentifierAndRecordLimit) {
  auto tag = Read(Record(TagCode::DefineShape3, SquareBody(4, true)));
  auto out = MakeObj<SwfStream>(nullptr);
  tag->ExportOutlineTo(*out, 9, 2);
  auto outline = Read(BytesOf(*out));
  EXPECT_EQ(outline->ChrID, 9);
  EXPECT_EQ(DumpRect(*outline->Bounds), "-100 -100 100 100");
  EXPECT_EQ(outline->Shape->FillStyles->Count, 0);
  EXPECT_EQ(DumpLines(*outline->Shape->LineStyles), "linestyle 1 0.0.0.255\n");
  EXPECT_EQ(DumpRecords(*outline->Shape), "style flags=11 move=-100,-100 fill0=0 line=1\nhline 200\n");
  EXPECT_EQ(tag->ChrID, 4);
  EXPECT_EQ(Written(*tag), Record(TagCode::DefineShape3, SquareBody(4, true))) << "the tag itself is unchanged";
}

// The bitmaps of a shape's fills are written before it: those of its records
// from the last to the first, then those of its own fill list. Imported
// characters stand in for the bitmaps here: they need nothing before them.
TEST_F(ShapeTagTest, BitmapsOfItsFillsAreWrittenFirst) {
  std::vector<Tag*> bitmaps;
  for (uint16_t id : {1, 2, 3, 4}) {
    auto* asset = static_cast<ImportAssetsTag*>(NewTag(TagCode::ImportAssets, dict->ChrList));
    asset->URL = "u";
    asset->Name = "b" + std::to_string(id);
    asset->Count = 1;
    bitmaps.push_back(AddChr(asset, id));
  }
  const Bytes fill2 = {0x40, 2, 0, 0x00};
  const Bytes fill3 = {0x41, 3, 0, 0x00};
  const Bytes body = Cat({Body().W(10),
                          RectBytes(0, 0, 20, 20),
                          {1, 0x41, 1, 0, 0x00},  // own list: bitmap 1
                          {0},
                          BitWriter()
                              .U(1, 4).U(0, 4)
                              .U(0, 1).U(16, 5).Align()
                              .B(1).Raw(fill2).B(0).U(1, 4).U(0, 4)
                              .U(0, 1).U(16, 5).Align()
                              .B(1).Raw(fill3).B(0).U(1, 4).U(0, 4)
                              .U(0, 6).Align()
                              .Get()});
  Tag* shape = AddChr(Read(Record(TagCode::DefineShape, body)).release(), 10);
  EXPECT_EQ(Written(*shape), Record(TagCode::DefineShape, body));
  auto out = MakeObj<SwfStream>(nullptr);
  dict->ResetExportMarks();
  dict->ExportVirtualTagTo(shape, *out);
  dict->ExportVirtualTagTo(shape, *out);
  // Bitmap 3 (last record), 2, then 1 (own list); not character 4, which
  // nothing uses; each once.
  EXPECT_EQ(BytesOf(*out), Cat({Written(*bitmaps[2]), Written(*bitmaps[1]), Written(*bitmaps[0]),
                                Record(TagCode::DefineShape, body)}));

  // The characters it uses are those bitmaps.
  shape->CollectUsedChrIDs();
  ASSERT_EQ(shape->UsedChrIDs->Count, 3);
  EXPECT_EQ(shape->UsedChrIDs->GetItem(1), 3);
  EXPECT_EQ(shape->UsedChrIDs->GetItem(2), 2);
  EXPECT_EQ(shape->UsedChrIDs->GetItem(3), 1);
}

// A bitmap fill that a record's own styles bring finds its bitmap once the
// references are resolved, when the bitmap came after the shape: for records
// read with the shape and for a record added to a shape read without any.
TEST_F(ShapeTagTest, RecordBitmapFillsFindBitmapsDefinedAfterTheShape) {
  const Bytes withRecordFill = Cat({Body().W(10),
                                    RectBytes(0, 0, 20, 20),
                                    {0},
                                    {0},
                                    BitWriter()
                                        .U(0, 4).U(0, 4)
                                        .U(0, 1).U(16, 5).Align()
                                        .B(1).Raw({0x41, 3, 0, 0x00}).B(0).U(1, 4).U(0, 4)
                                        .U(0, 6).Align()
                                        .Get()});
  for (const bool added : {false, true}) {
    SCOPED_TRACE(added ? "record added after reading" : "record read");
    dict = MakeObj<Dict>(nullptr);
    auto shape = Read(Record(TagCode::DefineShape, added ? SquareBody(10, false) : withRecordFill));
    FSBitmap* fill = nullptr;
    if (added) {
      auto change = MakeObj<StyleChangeRec>(shape->Shape, false);
      change->Flags = StyleChangeRec::kNewStyles;
      FillStyleXList& fills = *change->FillStyles;
      fill = static_cast<FSBitmap*>(fills.AddObj(ObjPtr<FillStyle>(NewFillStyle(0x41, &fills, false))));
      fill->FillType = 0x41;
      fill->BitmapID = 3;
      fill->DictRef = dict.get();
      shape->Shape->AddObj(std::move(change));
    } else {
      ASSERT_EQ(shape->Shape->Count, 1);
      auto* change = static_cast<StyleChangeRec*>(shape->Shape->GetItem(1));
      ASSERT_EQ(change->FillStyles->Count, 1);
      fill = dynamic_cast<FSBitmap*>(change->FillStyles->GetItem(1));
      ASSERT_NE(fill, nullptr);
    }
    EXPECT_EQ(fill->Bitmap, nullptr);
    auto* asset = static_cast<ImportAssetsTag*>(NewTag(TagCode::ImportAssets, dict->ChrList));
    asset->URL = "u";
    asset->Name = "b3";
    asset->Count = 1;
    Tag* bitmap = AddChr(asset, 3);
    shape->ResolveReferences();
    EXPECT_EQ(fill->Bitmap, bitmap);
    shape.reset();
  }
}

TEST_F(ShapeTagTest, MovieWithShapesSavesAndReadsBackTheSame) {
  const Bytes movie = MovieFileWriter(1)
                          .Tag(TagCode::DefineShape, SquareBody(1, false))
                          .Tag(TagCode::PlaceObject, Place(1))
                          .Tag(TagCode::DefineShape3, SquareBody(2, true), true)
                          .Tag(TagCode::PlaceObject, Place(2, 2))
                          .Show()
                          .End()
                          .Get();
  auto flash = LoadBytes(movie);
  EXPECT_EQ(SaveBytes(*flash), movie);
  EXPECT_TRUE(ErrorLog.empty());
}

// A loaded movie keeps the room its lists hold and little more: the style
// lists take what their counts announce, a shape's records and a frame of one
// or two tags do not keep room for dozens. (Room taken from the model's arena is held until the
// model goes; over a movie of many shapes and frames it was most of the
// memory.)
TEST_F(ShapeTagTest, ALoadedMovieKeepsNoSpareRoomInItsSmallLists) {
  const Bytes movie = MovieFileWriter(2)
                          .Tag(TagCode::DefineShape, SquareBody(1, false))
                          .Tag(TagCode::PlaceObject, Place(1))
                          .Show()
                          .Tag(TagCode::PlaceObject, Place(1, 2))
                          .Show()
                          .End()
                          .Get();
  auto flash = LoadBytes(movie);
  ASSERT_TRUE(ErrorLog.empty());
  auto* shape = static_cast<DefineShapeTag*>(flash->DictObj->GetChr(1));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Shape->FillStyles->Capacity, 1);
  EXPECT_EQ(shape->Shape->LineStyles->Capacity, 1);
  EXPECT_LE(shape->Shape->Capacity, 2 * shape->Shape->Count);  // not the 256 of a heap list
  ASSERT_EQ(flash->MovieObj->Count, 2);
  for (int32_t f = 1; f <= 2; ++f) {
    const Frame* frame = flash->MovieObj->FrameAt(f);
    EXPECT_GE(frame->Capacity, frame->Count) << f;
    EXPECT_LE(frame->Capacity, kFirstArenaItems) << f;
  }
  EXPECT_EQ(SaveBytes(*flash), movie);
}

}  // namespace
}  // namespace quintra::test
