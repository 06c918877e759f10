// Fonts: glyph outlines, DefineFont2's name, code table, layout and kerning,
// the font information tags, and bodies that announce more than they hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/chars/char_line.h"
#include "swf/chars/font.h"
#include "swf/chars/text.h"
#include "swf/core/tag_names.h"
#include "swf/chars/shape.h"
#include "swf/chars/chars_fixture.h"
#include "swf/chars/media_movie.h"

namespace quintra::test {
namespace {

using FontTest = CharsTest;

// Glyph and record numbers start at 1. The three offsets follow the two-byte ID, so the offset
// table takes six bytes. The second glyph has no records, yet it still gets its own offset and is
// written back in its place.
TEST_F(FontTest, DefineFontReadsItsGlyphsAndWritesItsBodyBack) {
  const Bytes body = FontBody(3, {kEdgeGlyph, kEmptyGlyph, kMoveGlyph});
  auto font = Read<DefineFontTag>(TagCode::DefineFont, body);
  EXPECT_EQ(font->ChrID, 3);
  ASSERT_EQ(font->Glyphs->Count, 3);
  ASSERT_EQ(font->GetGlyph(1)->Count, 1);
  auto* edge = dynamic_cast<StraightEdgeRec*>(font->GetGlyph(1)->GetItem(1));
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->DeltaX, 1);
  EXPECT_EQ(edge->DeltaY, -1);
  EXPECT_EQ(font->GetGlyph(2)->Count, 0);
  auto* move = dynamic_cast<StyleChangeRec*>(font->GetGlyph(3)->GetItem(1));
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->MoveDeltaY, 2);
  EXPECT_EQ(move->FillStyle1, 1u);
  EXPECT_EQ(Corners(*BoundsOf(*font)), (std::vector<int32_t>{-1600, -1600, 1600, 1600}));
  // Written compares the whole tag record, header included, so any change to offsets or padding on
  // writing shows here.
  EXPECT_EQ(Written(*font), Record(TagCode::DefineFont, body));
  EXPECT_EQ(ErrorCount(), 0);
}

// A name that ends with its zero byte (as compilers write it) is shown and
// compared without it; the bytes go back as they came.
TEST_F(FontTest, FontNamesAreShownWithoutTheirEndingZero) {
  // The explicit length keeps the ending zero in the string, which is six bytes; a bare literal
  // would stop at the zero.
  const std::string named("Arial\0", 6);
  // Font2Body writes name.size() as the name length, here 6, and then the raw bytes, the zero
  // included.
  const Bytes body = Font2Body(4, 0, named, {kEdgeGlyph}, {'A'}, nullptr);
  // This DefineFontInfo body is for font 4. It holds name length 3 (covering 'H', 'i' and a zero),
  // flags 0, then one narrow code 'A'.
  const Bytes info = Body().W(4).B(3).Raw({'H', 'i', 0}).B(0).B('A');
  const Bytes movie = MovieFileWriter(1)
                          .Tag(TagCode::DefineFont2, body)
                          .Tag(TagCode::DefineFontInfo, info)
                          .Tag(TagCode::PlaceObject, Place(4))
                          .Show()
                          .End()
                          .Get();
  auto flash = LoadBytes(movie);
  auto* font = dynamic_cast<DefineFont2Tag*>(flash->DictObj->GetChr(4));
  ASSERT_NE(font, nullptr);
  // The stored name keeps the zero; only GetFontName drops it.
  EXPECT_EQ(font->FontName, named);
  EXPECT_EQ(font->GetFontName(), "Arial");
  auto* i1 = dynamic_cast<DefineFontInfoTag*>(flash->DictObj->FindSpeTag(TagCode::DefineFontInfo));
  ASSERT_NE(i1, nullptr);
  EXPECT_EQ(i1->GetFontName(), "Hi");
  // The details give the glyph count and the font's name, then the name of the information tag
  // linked to the font, each without its zero.
  EXPECT_EQ(GetTagDetails(font), "1 outlines \"Arial\" \"Hi\"");
  // The saved movie matches the input, so the zero bytes of both names go back out.
  EXPECT_EQ(SaveBytes(*flash), movie);
}

TEST_F(FontTest, DefineFontOfAnIdentifierAndOneByteHasNoGlyphs) {
  // After the ID there is one byte, too few for even one 16-bit offset, so no glyph is read; the
  // stray byte still goes back on writing.
  auto font = Read<DefineFontTag>(TagCode::DefineFont, {3, 0, 7});
  EXPECT_EQ(font->Glyphs->Count, 0);
  EXPECT_EQ(Written(*font), Record(TagCode::DefineFont, {3, 0, 7}));
}

TEST_F(FontTest, DefineFont2WithAndWithoutLayoutAndWideOrNarrowOffsetsAndCodes) {
  // Kerning triples are first code, second code and adjustment. 0x4E2D does not fit a narrow code,
  // so this layout goes only with kWideCodes; noKerning writes a zero pair count.
  const Font2Layout layout = {900, 200, 30, {500, 600}, {kGlyphRect, kGlyphRect}, {{'A', 'V', 0xFFC0}, {0x4E2D, 'B', 5}}};
  const Font2Layout noKerning = {1, 2, 3, {7, 8}, {kGlyphRect, kGlyphRect}, {}};
  struct Case {
    const char* what;
    uint8_t flags;
    std::vector<uint16_t> codes;
    const Font2Layout* layout;
  } cases[] = {
      {"narrow offsets and codes, no layout", 0x00, {'A', 'V'}, nullptr},
      {"wide offsets, narrow codes, no layout", DefineFont2Tag::kWideOffsets | DefineFont2Tag::kBold, {'a', 0xE9}, nullptr},
      {"narrow offsets, wide codes, layout without kerning", DefineFont2Tag::kWideCodes | DefineFont2Tag::kHasLayout,
       {0x4E2D, 'B'}, &noKerning},
      {"wide offsets and codes with layout and kerning",
       DefineFont2Tag::kWideOffsets | DefineFont2Tag::kWideCodes | DefineFont2Tag::kHasLayout, {0x4E2D, 'B'}, &layout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes body = Font2Body(4, c.flags, "Arial", {kEdgeGlyph, kMoveGlyph}, c.codes, c.layout);
    auto font = Read<DefineFont2Tag>(TagCode::DefineFont2, body);
    EXPECT_EQ(font->ChrID, 4);
    // Font2Body always writes language code 1, which the tag keeps in the high byte of FontFlags
    // beside the flag byte.
    EXPECT_EQ(font->FontFlags, c.flags | 0x100) << "language code in the high byte";
    EXPECT_EQ(font->FontName, "Arial");
    EXPECT_EQ(font->Glyphs->Count, 2);
    ASSERT_EQ(font->CodeTable->Count, 2);
    EXPECT_EQ(font->CodeTable->GetItem(1), c.codes[0]);
    EXPECT_EQ(font->CodeTable->GetItem(2), c.codes[1]);
    if (c.layout) {
      EXPECT_EQ(font->Ascent, c.layout->ascent);
      EXPECT_EQ(font->Descent, c.layout->descent);
      EXPECT_EQ(font->Leading, c.layout->leading);
      ASSERT_EQ(font->Advances->Count, 2);
      EXPECT_EQ(font->Advances->GetItem(2), c.layout->advances[1]);
      ASSERT_EQ(font->GlyphBounds->Count, 2);
      // Corners lists xmin, ymin, xmax, ymax, while kGlyphRect stores xmin, xmax, ymin, ymax,
      // hence -100, -300, 200, 400.
      EXPECT_EQ(Corners(*font->GlyphBounds->Get<SwfRect>(2)), (std::vector<int32_t>{-100, -300, 200, 400}));
      // Kerning is one flat list with three items per pair, so pair k sits at items 3k+1 to 3k+3;
      // two pairs give six items.
      ASSERT_EQ(font->Kerning->Count, static_cast<int32_t>(c.layout->kerning.size() * 3));
      for (size_t k = 0; k < c.layout->kerning.size(); ++k)
        for (int j = 0; j < 3; ++j)
          EXPECT_EQ(font->Kerning->GetItem(static_cast<int32_t>(k * 3 + j + 1)), c.layout->kerning[k][j]);
    } else {
      // Without kHasLayout the layout lists exist but stay empty.
      EXPECT_EQ(font->Advances->Count, 0);
      EXPECT_EQ(font->GlyphBounds->Count, 0);
      EXPECT_EQ(font->Kerning->Count, 0);
    }
    EXPECT_EQ(Written(*font), Record(TagCode::DefineFont2, body));
  }
  EXPECT_EQ(ErrorCount(), 0);
}

// Counts the body cannot hold end the parse with one warning; nothing is read
// beyond the body, and the font is written back unchanged.
TEST_F(FontTest, CountsBeyondTheBodyEndTheParseWithOneWarning) {
  // With narrow codes this one kerning pair takes four bytes: two one-byte codes and a word.
  const Font2Layout layout = {1, 2, 3, {7, 8}, {kGlyphRect, kGlyphRect}, {{'A', 'V', 1}}};
  Bytes font2 = Font2Body(4, DefineFont2Tag::kHasLayout, "F", {kEdgeGlyph, kMoveGlyph}, {'A', 'V'}, &layout);
  Bytes kerningCut = font2;
  // Dropping the last three bytes leaves only the pair's first code, while the count still
  // announces one pair.
  kerningCut.resize(kerningCut.size() - 3);
  // Two glyphs but only one code, so the body ends inside the code table.
  Bytes codesCut = Font2Body(4, 0, "F", {kEdgeGlyph, kMoveGlyph}, {'A'});
  // There are no codes, and cutting the second glyph's bytes leaves offsets that announce it past
  // the end of the body.
  Bytes glyphsCut = Font2Body(4, 0, "F", {kEdgeGlyph, kMoveGlyph}, {});
  glyphsCut.resize(glyphsCut.size() - kMoveGlyph.size());
  Bytes manyGlyphs = Font2Body(4, 0, "F", {kEdgeGlyph}, {'A'});
  manyGlyphs[5 + 1] = 0xFF;  // NumGlyphs 0xFF01 after flags, language, name length and name
  // glyphs and codes count what survives. In the second case, offsets 6, 10 and 14 announce three
  // glyphs, but after the ID the body holds only the six-byte table and one four-byte glyph. So
  // only the glyph from 6 to 10 is read.
  struct Case {
    const char* what;
    TagCode code;
    Bytes body;
    std::string warning;
    int glyphs;
    int codes;
  } cases[] = {
      {"first offset beyond the body", TagCode::DefineFont, Body().W(3).W(0xFFFE).W(0), "DefineFontTag.ImportBodyFrom: glyph count beyond tag body", 0, 0},
      {"offsets for more glyphs than follow", TagCode::DefineFont, Cat({Body().W(3).W(6).W(10).W(14), kEdgeGlyph}),
       "DefineFontTag.ImportBodyFrom: glyph count beyond tag body", 1, 0},
      {"DefineFont2 glyph count beyond the body", TagCode::DefineFont2, manyGlyphs,
       "DefineFont2Tag.ImportBodyFrom: glyph count beyond tag body", 0, 0},
      {"DefineFont2 glyphs cut off", TagCode::DefineFont2, glyphsCut, "DefineFont2Tag.ImportBodyFrom: glyph count beyond tag body", 1, 0},
      {"code table shorter than the glyph count", TagCode::DefineFont2, codesCut,
       "DefineFont2Tag.ImportBodyFrom: code table shorter than glyph count", 2, 1},
      {"kerning pairs cut off", TagCode::DefineFont2, kerningCut, "DefineFont2Tag.ImportBodyFrom: kerning count beyond tag body", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearErrorLog();
    // A DefineFont2 is read through the DefineFontTag pointer; its code table is checked only
    // where the cast succeeds.
    auto font = Read<DefineFontTag>(c.code, c.body);
    EXPECT_EQ(font->Glyphs->Count, c.glyphs);
    if (auto* f2 = dynamic_cast<DefineFont2Tag*>(font.get())) {
      EXPECT_EQ(f2->CodeTable->Count, c.codes);
    }
    // ClearErrorLog before each case makes this count that case alone; each entry is the message
    // plus ". [Warning]".
    ASSERT_EQ(ErrorLog.size(), 1u);
    EXPECT_EQ(ErrorLog[0], c.warning + ". [Warning]");
    EXPECT_EQ(Written(*font), Record(c.code, c.body));
  }
}

// Each glyph is read within the bytes its offsets give it. A space glyph of
// one byte (no style bits, no end record, as real fonts have it) ends there
// instead of running on into the next glyph.
TEST_F(FontTest, GlyphsAreReadWithinTheirOffsets) {
  // A zero byte gives zero fill bits, zero line bits and no end record.
  const Bytes space = {0x00};
  // The offsets are 8, 9, 13 and 13: the eight-byte table, then the one-byte space and the 32-bit
  // move glyph. The empty glyph and the edge glyph share 13, so the third glyph has no bytes.
  const Bytes font1 = FontBody(3, {space, kMoveGlyph, Bytes{}, kEdgeGlyph});
  const Bytes font2 = Font2Body(4, DefineFont2Tag::kWideCodes, "Sans", {space, kMoveGlyph, Bytes{}, kEdgeGlyph},
                                {' ', 'A', 'B', 'C'});
  for (const auto& [code, body] : {std::pair{TagCode::DefineFont, font1}, std::pair{TagCode::DefineFont2, font2}}) {
    SCOPED_TRACE(int(code));
    ClearErrorLog();
    auto font = Read<DefineFontTag>(code, body);
    ASSERT_EQ(font->Glyphs->Count, 4);
    EXPECT_EQ(font->GetGlyph(1)->Count, 0);
    ASSERT_EQ(font->GetGlyph(2)->Count, 1);
    auto* move = dynamic_cast<StyleChangeRec*>(font->GetGlyph(2)->GetItem(1));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->MoveDeltaY, 2);
    EXPECT_EQ(font->GetGlyph(3)->Count, 0) << "a glyph of no bytes";
    ASSERT_EQ(font->GetGlyph(4)->Count, 1);
    EXPECT_NE(dynamic_cast<StraightEdgeRec*>(font->GetGlyph(4)->GetItem(1)), nullptr);
    if (auto* f2 = dynamic_cast<DefineFont2Tag*>(font.get())) {
      ASSERT_EQ(f2->CodeTable->Count, 4);
      EXPECT_EQ(f2->CodeTable->GetItem(4), 'C');
    }
    // Neither the one-byte space nor the empty glyph may raise any warning.
    EXPECT_EQ(ErrorLog, std::vector<std::string>{});
    EXPECT_EQ(Written(*font), Record(code, body));
  }

  // Offsets out of order drop that glyph only; one past the body ends the parse.
  ClearErrorLog();
  // Offsets 6, 14, 10: the first glyph spans 6 to 14 and stops at its end record. The second would
  // run backwards from 14 to 10 and is dropped with a warning. The third runs from 10 to the end.
  auto swapped = Read<DefineFontTag>(TagCode::DefineFont, Cat({Body().W(3).W(6).W(14).W(10), kEdgeGlyph, kEdgeGlyph}));
  EXPECT_EQ(swapped->Glyphs->Count, 2);
  EXPECT_EQ(ErrorLog, std::vector<std::string>{"DefineFontTag.ImportBodyFrom: error importing shape. [Warning]"});
  ClearErrorLog();
  // Offset 4 announces two glyphs, but the second begins at 40, past the eight bytes after the ID,
  // so no glyph is kept.
  auto beyond = Read<DefineFontTag>(TagCode::DefineFont, Cat({Body().W(3).W(4).W(40), kEdgeGlyph}));
  EXPECT_EQ(beyond->Glyphs->Count, 0);
  EXPECT_EQ(ErrorLog, std::vector<std::string>{"DefineFontTag.ImportBodyFrom: glyph count beyond tag body. [Warning]"});
}

TEST_F(FontTest, OddFirstOffsetIsAskedAbout) {
  // The first offset, 3, is odd. The zero byte pads the body so the glyph still starts at 3.
  const Bytes body = Cat({Body().W(3).W(3).B(0), kEmptyGlyph});
  auto font = Read<DefineFontTag>(TagCode::DefineFont, body);
  // With no scripted answer the read goes on after asking, and the body is still written back as
  // it came.
  EXPECT_EQ(hooks.CountCalls("Ask: DefineFontTag.ImportBodyFrom: (ofstab0 mod 2)<>0"), 1);
  EXPECT_EQ(Written(*font), Record(TagCode::DefineFont, body));

  // Answering No fails the body import. That asks once more at the Tag level and leaves no glyphs.
  hooks.ScriptedAnswers = {Answer::No};
  auto refused = Read<DefineFontTag>(TagCode::DefineFont, body);
  EXPECT_EQ(hooks.CountCalls("Ask: Tag.ImportFrom: Error importing tag body"), 1);
  EXPECT_EQ(refused->Glyphs->Count, 0);
  EXPECT_EQ(Written(*refused), Record(TagCode::DefineFont, body)) << "the raw body is kept whole";
}

TEST_F(FontTest, FontInformationOfBothKindsFollowsItsFont) {
  // The file has the DefineFontInfo2 first, before the font it describes.
  const Bytes font = FontBody(3, {kEdgeGlyph});
  // This info2 body is for font 3: name length 5 and "Arial", a flags byte, a language byte, then
  // one code word.
  const Bytes info2 = Body().W(3).B(5).Raw({'A', 'r', 'i', 'a', 'l'}).B(0x04).B('A').W(1);
  const Bytes info = Body().W(3).B(2).Raw({'H', 'i'}).B(0).B('A');
  const Bytes movie = MovieFileWriter(1)
                          .Tag(TagCode::DefineFontInfo2, info2)
                          .Tag(TagCode::DefineFont, font)
                          .Tag(TagCode::DefineFontInfo, info)
                          .Tag(TagCode::PlaceObject, Place(3))
                          .Show()
                          .End()
                          .Get();
  auto flash = LoadBytes(movie);
  Dict& d = *flash->DictObj;
  auto* i2 = dynamic_cast<NewFontInfoTag*>(d.FindSpeTag(TagCode::DefineFontInfo2));
  auto* i1 = dynamic_cast<DefineFontInfoTag*>(d.FindSpeTag(TagCode::DefineFontInfo));
  ASSERT_NE(i2, nullptr);
  ASSERT_NE(i1, nullptr);
  // The info2 precedes its font in the file, so it is linked only after the whole movie is read;
  // the DefineFontInfo comes after the font and is linked as it is read.
  EXPECT_EQ(i2->RelatedChr, d.GetChr(3)) << "linked once the movie is read";
  EXPECT_EQ(i1->RelatedChr, d.GetChr(3)) << "linked as it is read";
  EXPECT_EQ(i2->GetFontName(), "Arial");
  EXPECT_EQ(i1->GetFontName(), "Hi");
  // On saving, each information tag follows its font, so the info2 moves after the DefineFontInfo.
  const Bytes saved = SaveBytes(*flash);
  const Bytes expected = MovieFileWriter(1)
                             .Tag(TagCode::DefineFont, font)
                             .Tag(TagCode::DefineFontInfo, info)
                             .Tag(TagCode::DefineFontInfo2, info2)
                             .Tag(TagCode::PlaceObject, Place(3))
                             .Show()
                             .End()
                             .Get();
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(FontTest, FontInformationOfAMissingFontKeepsItsID) {
  for (TagCode code : {TagCode::DefineFontInfo, TagCode::DefineFontInfo2}) {
    SCOPED_TRACE(code);
    ClearErrorLog();
    // Font 9 is never defined. The body holds name length 1, 'x', flags 0 and no codes.
    const Bytes body = Body().W(9).B(1).B('x').B(0);
    auto info = Read<DefineFontInfoTag>(code, body);
    EXPECT_EQ(info->FontID, 9);
    EXPECT_EQ(info->RelatedChr, nullptr);
    EXPECT_EQ(Written(*info), Record(code, body));
    // DefineFontInfo2 is read by NewFontInfoTag, so the log names that class. Writing without a
    // linked font logs the FontID recovery once.
    EXPECT_EQ(LogCount(code == TagCode::DefineFontInfo ? "DefineFontInfoTag.ExportBodyTo: recovering FontID"
                                  : "NewFontInfoTag.ExportBodyTo: recovering FontID"),
              1);
  }
  auto shortName = Read<DefineFontInfoTag>(TagCode::DefineFontInfo, Body().W(9).B(8).B('x'));
  EXPECT_EQ(shortName->GetFontName(), "???");
}

// A builder adds characters after the movie was read: a special tag already in
// the dictionary finds its character as soon as it is added.
TEST_F(FontTest, InformationAddedBeforeItsFontIsLinkedWhenTheFontIsAdded) {
  // The information tag is in the dictionary before any character with ID 3 exists.
  Tag* info = AddSpe(TagCode::DefineFontInfo2, Body().W(3).B(1).B('A').B(0).W('A'));
  EXPECT_EQ(info->RelatedChr, nullptr);
  Tag* font = AddChr(TagCode::DefineFont, FontBody(3, {kEdgeGlyph}));
  EXPECT_EQ(info->RelatedChr, font);
  AddChr(TagCode::DefineFont, FontBody(3, {kEmptyGlyph}));
  EXPECT_EQ(info->RelatedChr, font) << "the first character of an ID keeps it";
  // Exporting the font writes its linked information tag right after it.
  EXPECT_EQ(Exported(*font), Cat({Written(*font), Written(*info)}));
  EXPECT_EQ(ErrorCount(), 0);
}

// The movie the damaged-input sweep takes apart reads cleanly when whole.
TEST_F(FontTest, MediaMovieReadsWithoutAWordAndSavesEveryCharacter) {
  // MediaMovie defines characters 1 to 10; the JPEGTables, placing and sound-starting tags are not
  // counted.
  auto flash = LoadBytes(MediaMovie());
  Dict& d = *flash->DictObj;
  EXPECT_EQ(d.ChrList->Count, 10);
  const Bytes saved = SaveBytes(*flash);
  EXPECT_EQ(ErrorCount(), 0);
  // Reading the saved bytes and saving again gives the same bytes.
  auto again = LoadBytes(saved);
  EXPECT_EQ(again->DictObj->ChrList->Count, 10);
  EXPECT_EQ(SaveBytes(*again), saved);
  // CharLine fields are tab-separated: ID, tag name, bounds as four numbers or "-", and a last
  // field.
  EXPECT_EQ(CharLine(*d.GetChr(3)), "3\tDefineText2\t0 0 200 100\t2");
  EXPECT_EQ(CharLine(*d.GetChr(4)), "4\tDefineEditText\t0 0 200 100\t2");
  EXPECT_EQ(CharLine(*d.GetChr(5)), "5\tDefineBits\t0 0 400 200\t-");
  EXPECT_EQ(CharLine(*d.GetChr(10)), "10\tDefineSound\t-\t-");
  EXPECT_EQ(static_cast<DefineTextTag*>(d.GetChr(3))->GetText(), "VAV");
  EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
}  // namespace quintra::test
