// Line and fill styles: each fill kind, unusual fill types, bitmap references
// and the list limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bit_writer.h"
#include "swf/chars/shape.h"
#include "swf/chars/shape_test_util.h"
#include "swf/chars/styles.h"
#include "swf/movie/dict.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

// A matrix translating by (20, -20): no scale, no rotation, 6-bit translation.
Bytes Translate20() { return BitWriter().U(0, 1).U(0, 1).U(6, 5).S(20, 6).S(-20, 6).Align().Get(); }
// A matrix scaling by one half in both directions, no translation.
Bytes HalfScale() { return BitWriter().U(1, 1).U(17, 5).S(32768, 17).S(32768, 17).U(0, 1).U(0, 5).Align().Get(); }

class StylesTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    dict = MakeObj<Dict>(nullptr);
  }
  void TearDown() override {
    dict.reset();
    ModelTest::TearDown();
  }
  ObjPtr<FillStyleXList> ReadFills(const Bytes& bytes, bool alpha) {
    auto fills = MakeObj<FillStyleXList>(nullptr, alpha);
    auto s = StreamOf(bytes);
    fills->ImportFrom(*s, dict.get());
    EXPECT_EQ(s->Position, s->Size + 1);
    return fills;
  }
  static Bytes Written(FillStyleXList& fills) {
    auto out = MakeObj<SwfStream>(nullptr);
    fills.ExportTo(*out);
    return BytesOf(*out);
  }
  Tag* AddBitmap(uint16_t id) {
    Tag* t = NewTag(TagCode::DefineBitsJPEG2, dict->ChrList);
    t->ChrID = id;
    t->DictRef = dict.get();
    dict->AddChrTag(t);
    return t;
  }

  ObjPtr<Dict> dict;
};

TEST_F(StylesTest, EachFillKindReadsAndWritesBackByteForByte) {
  AddBitmap(7);
  struct Case {
    const char* name;
    bool alpha;
    Bytes bytes;  // one fill, after the count
    std::string dump;
  } cases[] = {
      {"solid RGB", false, {0x00, 1, 2, 3}, "fill 0 solid 1.2.3\n"},
      {"solid RGBA", true, {0x00, 1, 2, 3, 4}, "fill 0 solid 1.2.3.4\n"},
      {"linear gradient", false, Cat({{0x10}, Translate20(), {2, 0, 255, 0, 0, 255, 0, 0, 255}}),
       "fill 16 gradient ? 0:255.0.0 255:0.0.255\n"},
      {"radial gradient with alpha", true, Cat({{0x12}, HalfScale(), {1, 128, 9, 8, 7, 6}}),
       "fill 18 gradient ? 128:9.8.7.6\n"},
      {"clipped bitmap", false, Cat({{0x41, 7, 0}, Translate20()}), "fill 65 bitmap 7 ?\n"},
      {"tiled bitmap without a bitmap", true, Cat({{0x40, 0xFF, 0xFF}, HalfScale()}), "fill 64 bitmap 65535 ?\n"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes list = Cat({{1}, c.bytes});
    auto fills = ReadFills(list, c.alpha);
    ASSERT_EQ(fills->Count, 1);
    // The matrix's own description stands where the case has a question mark.
    std::string dump = c.dump;
    if (auto* grad = dynamic_cast<FSGradient*>(fills->GetItem(1)))
      dump.replace(dump.find('?'), 1, grad->Matrix->Describe());
    if (auto* bmp = dynamic_cast<FSBitmap*>(fills->GetItem(1))) dump.replace(dump.find('?'), 1, bmp->Matrix->Describe());
    EXPECT_EQ(DumpFills(*fills), dump);
    EXPECT_EQ(Written(*fills), list);
  }
  auto scaled = ReadFills(Cat({{1, 0x12}, HalfScale(), {0}}), false);
  auto* grad = static_cast<FSGradient*>(scaled->GetItem(1));
  EXPECT_EQ(grad->Matrix->ScaleX, 32768);
  EXPECT_EQ(grad->Matrix->HasRotate, 0);
  auto moved = ReadFills(Cat({{1, 0x41, 7, 0}, Translate20()}), false);
  auto* bmp = static_cast<FSBitmap*>(moved->GetItem(1));
  EXPECT_EQ(bmp->Matrix->TranslateY, -20);
  EXPECT_EQ(bmp->Bitmap, dict->GetChr(7));
  EXPECT_TRUE(ErrorLog.empty());
}

TEST_F(StylesTest, UnusualFillTypeIsReadAsItsKindAndWrittenBackAsRead) {
  const Bytes list = Cat({{1, 0x13}, Translate20(), {0}});
  auto fills = ReadFills(list, false);
  ASSERT_EQ(fills->Count, 1);
  EXPECT_NE(dynamic_cast<FSGradient*>(fills->GetItem(1)), nullptr);
  EXPECT_EQ(fills->GetItem(1)->FillType, 0x13);
  EXPECT_EQ(LogCount("FillStyleXList.ImportFrom: unknown type"), 1);
  EXPECT_EQ(Written(*fills), list);
}

TEST_F(StylesTest, FillTypeOfNoKindEndsTheImport) {
  auto fills = MakeObj<FillStyleXList>(nullptr, false);
  auto s = StreamOf({2, 0x00, 1, 2, 3, 0x20, 1, 2, 3});
  EXPECT_THROW(fills->ImportFrom(*s, dict.get()), MyException);
  EXPECT_EQ(LogCount("FillStyleXList.ImportFrom: unknown type"), 1);
  EXPECT_EQ(LogCount("FillStyleXList.ImportFrom: totally unknown type"), 1);
  EXPECT_EQ(fills->Count, 1) << "what was read stays";

  // No to the first question ends the import at once.
  ClearErrorLog();
  hooks.ScriptedAnswers = {Answer::No};
  auto s2 = StreamOf({1, 0x13});
  EXPECT_THROW(fills->ImportFrom(*s2, dict.get()), MyException);
  EXPECT_EQ(LogCount("totally unknown type"), 0);
}

// A bitmap fill names its bitmap by the defining tag: written under the
// bitmap's identifier in the dictionary, or, when the dictionary has no such
// tag, under the identifier read, with a warning.
TEST_F(StylesTest, BitmapFillWritesItsBitmapsIdentifierOrRecovers) {
  Tag* bitmap = AddBitmap(7);
  const Bytes list = Cat({{1, 0x41, 7, 0}, Translate20()});
  auto fills = ReadFills(list, false);
  bitmap->ChrID = 9;
  dict->InvalidateIndexes();
  EXPECT_EQ(Written(*fills), Cat({{1, 0x41, 9, 0}, Translate20()}));
  EXPECT_TRUE(ErrorLog.empty());

  auto missing = ReadFills(Cat({{1, 0x41, 8, 0}, Translate20()}), false);
  EXPECT_EQ(Written(*missing), Cat({{1, 0x41, 8, 0}, Translate20()}));
  EXPECT_EQ(LogCount("FSBitmap.ExportBodyTo: recovering BmpID"), 1);

  // Its bitmap is written before the shape, once per export.
  auto out = MakeObj<SwfStream>(nullptr);
  dict->ResetExportMarks();
  fills->ExportDependenciesTo(*out);
  fills->ExportDependenciesTo(*out);
  missing->ExportDependenciesTo(*out);
  ASSERT_GE(out->Size, 2);
  EXPECT_EQ(static_cast<uint16_t>(out->Data[0] | out->Data[1] << 8) >> 6, 21);
  EXPECT_EQ(out->Size, bitmap->GetHeaderSize() + bitmap->GetBodyLength()) << "one record";
}

TEST_F(StylesTest, OverlongListsAskAndAreCut) {
  auto grads = MakeObj<GradRecXList>(nullptr, false);
  for (int i = 0; i < 256; ++i) grads->AddObj(NewGradRec(grads.get(), false));
  auto out = MakeObj<SwfStream>(nullptr);
  grads->ExportTo(*out);
  EXPECT_EQ(LogCount("GradRecXList.ExportTo: Count>255"), 1);
  EXPECT_EQ(grads->Count, 255);
  EXPECT_EQ(out->Data[0], 255);
  EXPECT_EQ(out->Size, 1 + 255 * 4);

  auto lines = MakeObj<LineStyleXList>(nullptr, true);
  for (int i = 0; i < 32768; ++i) lines->AddObj(NewLineStyle(lines.get(), true));
  hooks.ScriptedAnswers = {Answer::No};
  auto out2 = MakeObj<SwfStream>(nullptr);
  EXPECT_THROW(lines->ExportTo(*out2), MyException);
  EXPECT_EQ(lines->Count, 32768) << "No keeps the list";
  lines->ExportTo(*out2);
  EXPECT_EQ(lines->Count, 32767);
  EXPECT_EQ((Bytes{out2->Data[0], out2->Data[1], out2->Data[2]}), (Bytes{255, 0xFF, 0x7F}));
}

TEST_F(StylesTest, DamagedStylesAskPerItemAndNeverReadPastTheData) {
  // Two line styles of which the second is cut: its question, then the list
  // ends with what it read.
  auto lines = MakeObj<LineStyleXList>(nullptr, false);
  auto s = StreamOf({2, 5, 0, 1, 2, 3, 6, 0, 1});
  lines->ImportFrom(*s);
  EXPECT_EQ(lines->Count, 1);
  EXPECT_EQ(lines->GetItem(1)->Width, 5);
  EXPECT_EQ(LogCount("LineStyleXList.ImportFrom: Error importing style"), 1);

  // A gradient whose record count runs past the data.
  ClearErrorLog();
  auto fills = MakeObj<FillStyleXList>(nullptr, false);
  auto s2 = StreamOf(Cat({{1, 0x10}, Translate20(), {200, 0, 1, 2, 3}}));
  fills->ImportFrom(*s2, dict.get());
  EXPECT_EQ(fills->Count, 1);
  EXPECT_EQ(static_cast<FSGradient*>(fills->GetItem(1))->Gradient->Count, 1);
  EXPECT_EQ(LogCount("GradRecXList.ImportFrom: error importing Gradient Record"), 1);
  EXPECT_EQ(LogCount("error importing style"), 0);

  // A count of 65,535 fills over four bytes of data: the list takes room for
  // what the data can hold, not for the count, and the end of the data ends
  // the import.
  auto many = MakeObj<FillStyleXList>(nullptr, false);
  auto s3 = StreamOf({255, 0xFF, 0xFF, 0x00, 1, 2, 3});
  EXPECT_THROW(many->ImportFrom(*s3, dict.get()), MyException);
  EXPECT_EQ(many->Count, 1);
  EXPECT_LE(many->Capacity, 4);
}

// A count the data cannot hold asks once where the data ends, however many
// items it announces.
TEST_F(StylesTest, DataEndingInsideAListEndsItWithOneQuestion) {
  // A 58-byte DefineShape: no fills, 43,936 line styles announced, ten
  // there, and one byte of an eleventh.
  Body body;
  body.W(1).B(0).B(0).B(255).W(43936);
  for (int i = 0; i < 10; ++i) body.W(20).B(1).B(2).B(3);
  body.B(7);
  ASSERT_EQ(Bytes(body).size(), 58u);
  auto flash = LoadBytes(MovieFileWriter(1).Tag(TagCode::DefineShape, body).Show().End().Get());
  auto* shape = dynamic_cast<DefineShapeTag*>(flash->DictObj->GetChr(1));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Shape->LineStyles->Count, 10);
  EXPECT_EQ(hooks.CountCalls("Ask: LineStyleXList.ImportFrom: Error importing style"), 1);
  EXPECT_LE(ErrorLog.size(), 6u);
}

}  // namespace
}  // namespace quintra::test
