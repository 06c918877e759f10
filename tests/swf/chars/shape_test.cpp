// Shape records, the SHAPE of glyphs and the SHAPEWITHSTYLE of shape tags.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/bit_writer.h"
#include "swf/chars/shape.h"
#include "swf/chars/shape_test_util.h"
#include "swf/core/switches.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

class ShapeTest : public ModelTest {
 protected:
  static ObjPtr<ShapeX> ReadShape(const Bytes& bytes, StyleCounts counts = {}) {
    auto shape = MakeObj<ShapeX>(nullptr, false);
    auto s = StreamOf(bytes);
    shape->ImportFrom(*s, nullptr, counts);
    EXPECT_EQ(s->Position, s->Size + 1);
    return shape;
  }
  static Bytes Written(ShapeX& shape, int fillBits = 0, int lineBits = 0) {
    auto out = MakeObj<SwfStream>(nullptr);
    shape.ExportTo(*out, fillBits, lineBits);
    return BytesOf(*out);
  }
  static ObjPtr<ShapeWithStyle> ReadStyled(const Bytes& bytes, bool alpha = false) {
    auto shape = MakeObj<ShapeWithStyle>(nullptr, alpha);
    auto s = StreamOf(bytes);
    shape->ImportFrom(*s, nullptr);
    EXPECT_EQ(s->Position, s->Size + 1);
    return shape;
  }
  static Bytes Written(ShapeWithStyle& shape) {
    auto out = MakeObj<SwfStream>(nullptr);
    shape.ExportTo(*out);
    return BytesOf(*out);
  }
  template <class T>
  static T* Add(ObjList& shape, bool alpha = false) {
    T* rec = NewObj<T>(&shape, alpha);
    shape.AddObj(rec);
    return rec;
  }
};

template <>
StraightEdgeRec* ShapeTest::Add<StraightEdgeRec>(ObjList& shape, bool) {
  auto* rec = NewObj<StraightEdgeRec>(&shape);
  shape.AddObj(rec);
  return rec;
}
template <>
CurvedEdgeRec* ShapeTest::Add<CurvedEdgeRec>(ObjList& shape, bool) {
  auto* rec = NewObj<CurvedEdgeRec>(&shape);
  shape.AddObj(rec);
  return rec;
}

// Each record kind in its narrowest form reads into its values and is
// written back bit for bit.
TEST_F(ShapeTest, EveryRecordKindReadsAndWritesBackBitForBit) {
  struct Case {
    const char* name;
    Bytes bytes;  // a whole shape: index widths, the record, the end record
    std::string dump;
  };
  auto one = [](int fillBits, int lineBits, const std::function<void(BitWriter&)>& record) {
    BitWriter b;
    b.U(fillBits, 4).U(lineBits, 4);
    record(b);
    return b.U(0, 6).Align().Get();
  };
  const Case cases[] = {
      {"move", one(0, 0, [](BitWriter& b) { b.U(0, 1).U(1, 5).U(5, 5).S(10, 5).S(-3, 5); }), "style flags=1 move=10,-3\n"},
      {"move to origin", one(0, 0, [](BitWriter& b) { b.U(0, 1).U(1, 5).U(1, 5).S(0, 1).S(0, 1); }),
       "style flags=1 move=0,0\n"},
      {"indices", one(2, 1, [](BitWriter& b) { b.U(0, 1).U(14, 5).U(1, 2).U(2, 2).U(1, 1); }),
       "style flags=14 fill0=1 fill1=2 line=1\n"},
      {"general line", one(0, 0, [](BitWriter& b) { b.U(3, 2).U(6, 4).U(1, 1).S(100, 8).S(-50, 8); }),
       "line 100,-50\n"},
      {"horizontal line", one(0, 0, [](BitWriter& b) { b.U(3, 2).U(2, 4).U(0, 1).U(0, 1).S(-7, 4); }), "hline -7\n"},
      {"vertical line, narrowest width", one(0, 0, [](BitWriter& b) { b.U(3, 2).U(0, 4).U(0, 1).U(1, 1).S(1, 2); }),
       "vline 1\n"},
      {"curve", one(0, 0, [](BitWriter& b) { b.U(2, 2).U(2, 4).S(3, 4).S(4, 4).S(-5, 4).S(6, 4); }),
       "curve 3,4 -5,6\n"},
      {"widest edge", one(0, 0, [](BitWriter& b) { b.U(3, 2).U(15, 4).U(1, 1).S(65535, 17).S(-65535, 17); }),
       "line 65535,-65535\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto shape = ReadShape(c.bytes);
    EXPECT_EQ(DumpRecords(*shape), c.dump);
    EXPECT_EQ(Written(*shape), c.bytes);
  }
  EXPECT_TRUE(ErrorLog.empty());
}

TEST_F(ShapeTest, EmptyShapeIsTheCountsAndTheEndRecord) {
  auto shape = MakeObj<ShapeX>(nullptr, false);
  EXPECT_EQ(Written(*shape), (Bytes{0x00, 0x00}));
  EXPECT_EQ(Written(*shape, 1, 0), (Bytes{0x10, 0x00})) << "the caller's widths are kept";
  auto styled = MakeObj<ShapeWithStyle>(nullptr, false);
  EXPECT_EQ(Written(*styled), (Bytes{0x00, 0x00, 0x00, 0x00}));
}

TEST_F(ShapeTest, NewStylesChangeTheWidthsOfTheRecordsAfterThem) {
  // One solid fill, no lines; then a record with three new fills and two
  // lines, after which indices take 2 bits each.
  const Bytes bytes = Cat({BitWriter().B(1).B(0x00).B(1).B(2).B(3).B(0).Get(),
                           BitWriter()
                               .U(1, 4).U(0, 4)
                               .U(0, 1).U(2 | 16, 5).U(1, 1)  // fill0 = 1, new styles
                               .Align()
                               .B(3).B(0).Raw({1, 1, 1}).B(0).Raw({2, 2, 2}).B(0).Raw({3, 3, 3})
                               .B(2).W(20).Raw({4, 4, 4}).W(40).Raw({5, 5, 5})
                               .U(2, 4).U(2, 4)
                               .U(0, 1).U(4 | 8, 5).U(3, 2).U(2, 2)  // fill1 = 3, line = 2
                               .U(0, 6).Align()
                               .Get()});
  auto shape = ReadStyled(bytes);
  EXPECT_EQ(DumpRecords(*shape),
            "style flags=18 fill0=1 new=3/2\n"
            "fill 0 solid 1.1.1\nfill 0 solid 2.2.2\nfill 0 solid 3.3.3\nlinestyle 20 4.4.4\nlinestyle 40 5.5.5\n"
            "style flags=12 fill1=3 line=2\n");
  auto* change = static_cast<StyleChangeRec*>(shape->GetItem(1));
  EXPECT_EQ(change->LineStyles->GetItem(2)->Width, 40);
  EXPECT_EQ(change->FillStyles->Count, 3);
  EXPECT_EQ(Written(*shape), bytes);
  EXPECT_TRUE(ErrorLog.empty());
}

// A delta wider than the 17 bits of an edge field (a bitmap shape wider
// than about 3,276 pixels) is written as several edges ending at the same
// point, never with a width that wraps in its 4-bit field.
TEST_F(ShapeTest, DeltaTooWideForTheEdgeFieldIsWrittenAsSeveralEdges) {
  struct Case {
    const char* name;
    bool general, vertical;
    int32_t dx, dy;
    int pieces;
  } cases[] = {
      {"general", true, false, 200000, -70000, 4},
      {"horizontal", false, false, -131071, 0, 3},
      {"vertical", false, true, 0, 65536, 2},
      {"most negative of the widest field", true, false, -65536, 0, 2},
      {"most negative of all", true, false, INT_MIN, INT_MAX, 32769},
      {"fits just", true, false, -65535, 65535, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto shape = MakeObj<ShapeX>(nullptr, false);
    auto* e = Add<StraightEdgeRec>(*shape);
    e->GeneralLine = c.general;
    e->VertLine = c.vertical;
    e->DeltaX = c.dx;
    e->DeltaY = c.dy;
    auto back = ReadShape(Written(*shape));
    ASSERT_EQ(back->Count, c.pieces);
    int64_t x = 0, y = 0;
    for (int32_t i = 1; i <= back->Count; ++i) {
      auto* piece = static_cast<StraightEdgeRec*>(back->GetItem(i));
      ASSERT_EQ(piece->ObjID, kStraightEdgeRec);
      EXPECT_EQ(piece->GeneralLine, c.general);
      EXPECT_EQ(piece->VertLine, c.vertical && !c.general);
      x += piece->DeltaX;
      y += piece->DeltaY;
    }
    EXPECT_EQ(x, c.vertical ? 0 : c.dx);
    EXPECT_EQ(y, c.general || c.vertical ? c.dy : 0);
  }
}

TEST_F(ShapeTest, CurveTooWideIsHalvedIntoCurvesEndingAtTheSamePoint) {
  struct Case {
    int32_t cx, cy, ax, ay;
  } cases[] = {{150000, -10, -200000, 90000}, {65536, 0, 0, 0}, {INT_MAX, INT_MIN, INT_MAX, INT_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cx);
    auto shape = MakeObj<ShapeX>(nullptr, false);
    auto* e = Add<CurvedEdgeRec>(*shape);
    e->ControlDeltaX = c.cx;
    e->ControlDeltaY = c.cy;
    e->AnchorDeltaX = c.ax;
    e->AnchorDeltaY = c.ay;
    auto back = ReadShape(Written(*shape));
    ASSERT_GT(back->Count, 1);
    int64_t x = 0, y = 0;
    for (int32_t i = 1; i <= back->Count; ++i) {
      auto* piece = static_cast<CurvedEdgeRec*>(back->GetItem(i));
      ASSERT_EQ(piece->ObjID, kCurvedEdgeRec);
      x += int64_t{piece->ControlDeltaX} + piece->AnchorDeltaX;
      y += int64_t{piece->ControlDeltaY} + piece->AnchorDeltaY;
    }
    EXPECT_EQ(x, int64_t{c.cx} + c.ax);
    EXPECT_EQ(y, int64_t{c.cy} + c.ay);
  }
  // The halves meet on the curve: its middle is (control / 2 + end / 4).
  auto shape = MakeObj<ShapeX>(nullptr, false);
  auto* e = Add<CurvedEdgeRec>(*shape);
  e->ControlDeltaX = 100000;
  e->AnchorDeltaY = 100000;
  auto back = ReadShape(Written(*shape));
  ASSERT_EQ(back->Count, 2);
  auto* first = static_cast<CurvedEdgeRec*>(back->GetItem(1));
  EXPECT_NEAR(first->ControlDeltaX + first->AnchorDeltaX, 75000, 1);
  EXPECT_NEAR(first->ControlDeltaY + first->AnchorDeltaY, 25000, 1);
}

// A move is absolute and cannot be split: a position needing more than the
// 31 bits its 5-bit width allows (the most negative 31-bit value included)
// is clamped with a warning, and the record keeps the clamped value.
TEST_F(ShapeTest, MoveBeyondTheWidestFieldIsClampedWithAWarning) {
  const Bytes fullWidth =
      BitWriter().U(0, 4).U(0, 4).U(0, 1).U(1, 5).U(31, 5).S(-(1 << 30), 31).S(5, 31).U(0, 6).Align().Get();
  auto shape = ReadShape(fullWidth);
  auto* move = static_cast<StyleChangeRec*>(shape->GetItem(1));
  EXPECT_EQ(move->MoveDeltaX, -(1 << 30));
  auto back = ReadShape(Written(*shape));
  EXPECT_EQ(DumpRecords(*back), "style flags=1 move=-1073741823,5\n");
  EXPECT_EQ(move->MoveDeltaX, -1073741823);
  move->MoveDeltaY = INT_MAX;
  back = ReadShape(Written(*shape));
  EXPECT_EQ(DumpRecords(*back), "style flags=1 move=-1073741823,1073741823\n");
  EXPECT_EQ(LogCount("StyleChangeRec.ExportTo: value out of range, clamped"), 2);
  EXPECT_EQ(ErrorLog.size(), 2u);
}

TEST_F(ShapeTest, IndexWidthsAreRaisedSoThatEveryIndexFits) {
  auto shape = MakeObj<ShapeX>(nullptr, false);
  auto* change = Add<StyleChangeRec>(*shape);
  change->Flags = StyleChangeRec::kFillStyle1 | StyleChangeRec::kLineStyle;
  change->FillStyle1 = 5;
  change->LineStyle = 1;
  const Bytes expected = BitWriter().U(3, 4).U(1, 4).U(0, 1).U(12, 5).U(5, 3).U(1, 1).U(0, 6).Align().Get();
  EXPECT_EQ(Written(*shape), expected);
  EXPECT_EQ(Written(*shape, 4, 2), BitWriter().U(4, 4).U(2, 4).U(0, 1).U(12, 5).U(5, 4).U(1, 2).U(0, 6).Align().Get());
  // An index no 4-bit width can carry is written as none.
  change->FillStyle1 = 0x10000;
  auto back = ReadShape(Written(*shape));
  EXPECT_EQ(DumpRecords(*back), "style flags=12 fill1=0 line=1\n");
  EXPECT_EQ(LogCount("StyleChangeRec.ExportTo: style index out of range"), 1);
}

// Indices past the end of the styles they refer to are kept with a warning
// and written back as read, not cut to the width the list would give.
TEST_F(ShapeTest, StyleIndexPastItsListIsKeptWithAWarning) {
  const Bytes bytes = Cat({BitWriter().B(1).B(0x00).Raw({9, 9, 9}).B(0).Get(),
                           BitWriter().U(3, 4).U(1, 4).U(0, 1).U(2 | 8, 5).U(6, 3).U(1, 1).U(0, 6).Align().Get()});
  auto shape = ReadStyled(bytes);
  EXPECT_EQ(DumpRecords(*shape), "style flags=10 fill0=6 line=1\n");
  EXPECT_EQ(LogCount("ShapeWithStyle.ImportFrom: style index out of range"), 1);
  EXPECT_EQ(ErrorLog.size(), 1u);
  EXPECT_EQ(Written(*shape), bytes);

  // A SHAPE is checked against the counts it is given (a morph shape's
  // lists); glyphs give none and are not checked.
  const Bytes edges = BitWriter().U(2, 4).U(0, 4).U(0, 1).U(2, 5).U(2, 2).U(0, 6).Align().Get();
  ReadShape(edges, {2, 0});
  EXPECT_EQ(LogCount("ShapeX.ImportFrom: style index out of range"), 0);
  ReadShape(edges, {1, 0});
  EXPECT_EQ(LogCount("ShapeX.ImportFrom: style index out of range"), 1);
  ReadShape(edges);
  EXPECT_EQ(LogCount("ShapeX.ImportFrom: style index out of range"), 1);
}

TEST_F(ShapeTest, DamagedRecordsAskAndNothingIsReadPastTheData) {
  // A straight edge announcing 17-bit deltas, cut after its first delta.
  const Bytes cut = BitWriter().U(0, 4).U(0, 4).U(3, 2).U(15, 4).U(1, 1).S(1000, 17).Get();
  auto shape = MakeObj<ShapeX>(nullptr, false);
  auto s = StreamOf(cut);
  EXPECT_THROW(shape->ImportFrom(*s, nullptr), MyException);
  EXPECT_EQ(LogCount("ShapeX.ImportFrom: error importing shape record"), 1);
  EXPECT_EQ(shape->Count, 0);

  // No ends the import at the damaged record; what was read stays.
  ClearErrorLog();
  hooks.ScriptedAnswers = {Answer::No};
  const Bytes goodThenCut =
      BitWriter().U(0, 4).U(0, 4).U(3, 2).U(0, 4).U(0, 1).U(0, 1).S(1, 2).U(3, 2).U(15, 4).U(1, 1).S(1000, 17).Get();
  auto s2 = StreamOf(goodThenCut);
  EXPECT_THROW(shape->ImportFrom(*s2, nullptr), MyException);
  EXPECT_EQ(shape->Count, 1);

  // A damaged fill count does not make a question per missing style.
  ClearErrorLog();
  auto styled = MakeObj<ShapeWithStyle>(nullptr, false);
  auto s3 = StreamOf(BitWriter().B(255).W(65535).B(0).Raw({1, 2, 3}).B(0).Raw({4}).Get());
  EXPECT_THROW(styled->ImportFrom(*s3, nullptr), MyException);
  EXPECT_EQ(styled->FillStyles->Count, 1);
  EXPECT_EQ(LogCount("error importing style"), 1);
}

TEST_F(ShapeTest, UnexpectedTypeBitsAreWarnedAboutAndTheRecordKept) {
  // The lowest "type" bits of an edge do not match the edge kind they were
  // read as when the shape was made by hand; NewShapeRec chooses by the
  // first two bits, so only a direct read of a record can see them.
  auto s = StreamOf(BitWriter().U(2, 2).U(0, 4).U(1, 1).S(1, 2).S(1, 2).Align().Get());
  auto rec = MakeObj<StraightEdgeRec>(nullptr);
  int f = 0, l = 0;
  rec->ImportFrom(*s, nullptr, f, l);
  EXPECT_EQ(rec->DeltaX, 1);
  EXPECT_EQ(LogCount("StraightEdgeRec.ImportFrom: unexpected value"), 1);
}

// Outline form: every style change draws with the one black hairline and no
// fill; only the first records are written.
TEST_F(ShapeTest, OutlineWritesTheFirstRecordsWithAHairline) {
  for (bool alpha : {false, true}) {
    SCOPED_TRACE(alpha);
    auto shape = MakeObj<ShapeWithStyle>(nullptr, alpha);
    auto* fill = NewFillStyle(0x00, shape->FillStyles, alpha);
    shape->FillStyles->AddObj(fill);
    auto* change = Add<StyleChangeRec>(*shape, alpha);
    change->Flags = StyleChangeRec::kFillStyle0 | StyleChangeRec::kFillStyle1 | StyleChangeRec::kNewStyles;
    change->FillStyle0 = 1;
    change->FillStyle1 = 2;
    for (int i = 0; i < 2; ++i) change->FillStyles->AddObj(NewFillStyle(0x00, change->FillStyles, alpha));
    for (int i = 0; i < 10; ++i) Add<StraightEdgeRec>(*shape)->DeltaX = 1;

    const Bytes hairline = alpha ? Bytes{0, 1, 1, 0, 0, 0, 0, 255} : Bytes{0, 1, 1, 0, 0, 0, 0};
    auto out = MakeObj<SwfStream>(nullptr);
    shape->ExportOutlineTo(*out, 3);
    const Bytes expected = Cat({hairline, BitWriter()
                                              .U(0, 4).U(1, 4)
                                              .U(0, 1).U(2 | 4 | 8 | 16, 5).U(1, 1)  // indices 0, 0 in 0 bits
                                              .Align()
                                              .Raw(hairline)
                                              .U(0, 4).U(1, 4)
                                              .U(3, 2).U(0, 4).U(1, 1).S(1, 2).S(0, 2)
                                              .U(3, 2).U(0, 4).U(1, 1).S(1, 2).S(0, 2)
                                              .U(0, 6).Align()
                                              .Get()});
    EXPECT_EQ(BytesOf(*out), expected);
    EXPECT_FALSE(ShapeOutlineMode);
    EXPECT_EQ(change->Flags & StyleChangeRec::kLineStyle, 0) << "the record itself is unchanged";
    auto back = ReadStyled(BytesOf(*out), alpha);
    EXPECT_EQ(back->Count, 3);
  }
}

TEST_F(ShapeTest, StyleCountsTakeTheLongFormFrom255) {
  for (int n : {254, 255, 300}) {
    SCOPED_TRACE(n);
    auto shape = MakeObj<ShapeWithStyle>(nullptr, false);
    for (int i = 0; i < n; ++i) shape->LineStyles->AddObj(NewLineStyle(shape->LineStyles, false));
    const Bytes bytes = Written(*shape);
    if (n < 255)
      EXPECT_EQ(bytes[1], n);
    else
      EXPECT_EQ((Bytes{bytes[1], bytes[2], bytes[3]}), (Bytes{255, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)}));
    auto back = ReadStyled(bytes);
    EXPECT_EQ(back->LineStyles->Count, n);
  }
}

}  // namespace
}  // namespace quintra::test
