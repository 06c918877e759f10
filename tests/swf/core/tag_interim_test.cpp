// Related special tags, the display-list tags that name a character, and the
// collection of used character IDs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"
#include "swf/core/record_header.h"
#include "swf/core/tag.h"
#include "swf/display/placements.h"

namespace quintra::test {
namespace {

class InterimTagTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    dict = MakeObj<Dict>(nullptr);
  }
  void TearDown() override {
    dict.reset();
    ModelTest::TearDown();
  }
  ObjPtr<Dict> dict;

  // Reads one record into a tag owned by `parent`.
  Tag* Read(const Bytes& record, BaseObj* parent) {
    auto s = StreamOf(record);
    Tag* tag = NewTag(PeekRecordHeader(*s).Code, parent);
    try {
      tag->ImportFrom(*s, dict.get());
    } catch (...) {
      FreeObj(tag, parent);
      throw;
    }
    EXPECT_EQ(s->Position, s->Size + 1);
    return tag;
  }
  Tag* AddChr(TagCode code, const Bytes& body) {
    Tag* tag = Read(Record(code, body), dict->ChrList);
    dict->AddChrTag(tag);
    return tag;
  }
  Tag* AddSpe(TagCode code, const Bytes& body) {
    Tag* tag = Read(Record(code, body), dict->SpeList);
    dict->AddSpeTag(tag);
    return tag;
  }
  ObjPtr<Tag> FrameTag(TagCode code, const Bytes& body) { return ObjPtr<Tag>(Read(Record(code, body), nullptr)); }

  // The codes of the records in `bytes`, in order.
  static std::vector<TagCode> Codes(const SwfStream& out) {
    std::vector<TagCode> codes;
    const Bytes b = BytesOf(out);
    for (size_t i = 0; i + 2 <= b.size();) {
      const RecordHeader h = ReadRecordHeader(b.data() + i, b.size() - i);
      codes.push_back(h.Code);
      i += static_cast<size_t>(h.RecordSize());
    }
    return codes;
  }
  // A whole export of one tag: a character through the dictionary, which
  // marks it, any other tag directly.
  ObjPtr<SwfStream> Export(Tag* tag) {
    auto out = MakeObj<SwfStream>(nullptr);
    dict->ResetExportMarks();
    if (tag->Chr == tag)
      dict->ExportVirtualTagTo(tag, *out);
    else
      tag->ExportWithDependenciesTo(*out);
    return out;
  }
};

TEST_F(InterimTagTest, FollowersOfFonts) {
  struct Case {
    TagCode chrCode;
    std::vector<TagCode> related;
  } cases[] = {
      {TagCode::DefineFont, {TagCode::DefineFontInfo, TagCode::DefineFontInfo2}},
      {TagCode::DefineFont2, {TagCode::DefineFontInfo2, TagCode::DefineFontInfo}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chrCode);
    dict->Clear();
    Tag* chr = AddChr(c.chrCode, {5, 0, 1});
    for (TagCode code : c.related) AddSpe(code, {5, 0, 2});
    AddSpe(c.related[0], {6, 0, 3});  // belongs to another character
    dict->ResolveRelatedTags();
    auto out = Export(chr);
    std::vector<TagCode> expected = {c.chrCode};
    // Followers come by code, each code in list order.
    for (TagCode code : {TagCode::DefineFontInfo, TagCode::DefineFontInfo2, TagCode::DefineButtonCxform,
                         TagCode::DefineButtonSound})
      for (TagCode r : c.related)
        if (r == code) expected.push_back(r);
    EXPECT_EQ(Codes(*out), expected);
  }
}

TEST_F(InterimTagTest, SpriteInitClipsGoToTheCollectorWhenAFrameIsBeingWritten) {
  Tag* sprite = AddChr(TagCode::DefineSprite, {3, 0, 0, 0, 0, 0});
  Tag* clip = AddSpe(TagCode::DoInitAction, {3, 0, 0});
  dict->ResolveRelatedTags();
  ASSERT_EQ(clip->RelatedChr, sprite);

  auto alone = Export(sprite);
  EXPECT_EQ(Codes(*alone), (std::vector<TagCode>{TagCode::DefineSprite, TagCode::DoInitAction}));

  auto collector = MakeObj<PtrList>(nullptr);
  ObjPtr<SwfStream> out;
  {
    SwitchScope collecting(InitClipCollector, collector.get());
    out = Export(sprite);
  }
  EXPECT_EQ(Codes(*out), (std::vector<TagCode>{TagCode::DefineSprite}));
  ASSERT_EQ(collector->Count, 1);
  EXPECT_EQ(collector->GetItem(1), clip);
  EXPECT_EQ(clip->Exported, 1);
}

TEST_F(InterimTagTest, PlacementTagsResolveTheirCharacterAndWriteItFirst) {
  Tag* shape = AddChr(TagCode::DefineShape, Shape(7));
  struct Case {
    TagCode code;
    Bytes body;
    uint16_t placedID;
    uint16_t depth;
    bool needsShape;
  } cases[] = {
      {TagCode::PlaceObject, {7, 0, 3, 0, 0x00}, 7, 3, true},         // PlaceObject: ID, depth, matrix
      {TagCode::PlaceObject2, {0x06, 4, 0, 7, 0, 0x00}, 7, 4, true},  // PlaceObject2 with a character
      {TagCode::PlaceObject2, {0x01, 4, 0}, kNoChrID, 4, false},      // a move names none
      {TagCode::RemoveObject, {7, 0, 3, 0}, 7, 3, true},              // RemoveObject
      {TagCode::RemoveObject2, {3, 0}, kNoChrID, 3, false},           // RemoveObject2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code);
    auto tag = FrameTag(c.code, c.body);
    EXPECT_EQ(tag->ChrID, kNoChrID) << "stays in its frame";
    uint16_t placedID = kNoChrID, depth = 0;
    const Tag* placedChr = nullptr;
    if (auto* d = dynamic_cast<DisplayTag*>(tag.get())) {
      placedID = d->PlacedID;
      placedChr = d->PlacedChr;
      depth = d->Depth;
    } else {
      FAIL() << "not a tag naming a character";
    }
    EXPECT_EQ(placedID, c.placedID);
    EXPECT_EQ(depth, c.depth);
    EXPECT_EQ(placedChr, c.needsShape ? shape : nullptr);
    auto out = Export(tag.get());
    const Bytes written = BytesOf(*out);
    const Bytes own = Record(c.code, c.body);
    if (c.needsShape) {
      EXPECT_EQ(Codes(*out), (std::vector<TagCode>{TagCode::DefineShape, c.code}));
    } else {
      EXPECT_EQ(written, own);
    }
    EXPECT_TRUE(std::equal(own.rbegin(), own.rend(), written.rbegin())) << "written back byte for byte";
    EXPECT_EQ(ErrorCount(), 0);
  }
}

TEST_F(InterimTagTest, PlacementOfACharacterNotInTheDictionaryKeepsItsID) {
  auto tag = FrameTag(TagCode::PlaceObject, {9, 0, 3, 0, 0x00});
  auto out = Export(tag.get());
  EXPECT_EQ(BytesOf(*out), Record(TagCode::PlaceObject, {9, 0, 3, 0, 0x00}));
  EXPECT_EQ(LogCount("PlaceObjectTag.ExportBodyTo: recovering ChrID"), 1);
}

TEST_F(InterimTagTest, JpegImagesBringTheMovieTablesAlong) {
  const Bytes tables = {0xFF, 0xD8, 0xFF, 0xD9};
  const Bytes image = Body().W(1).Raw({0xFF, 0xD8, 0xFF, 0xD9});
  const Bytes place = Body().W(1).W(1).B(0);
  Bytes movie = MovieFileWriter(1).Tag(TagCode::JPEGTables, tables).Tag(TagCode::DefineBits, image).Tag(TagCode::PlaceObject, place).Show().End().Get();
  auto flash = LoadBytes(movie);
  EXPECT_EQ(SaveBytes(*flash), movie);
  EXPECT_EQ(ErrorCount(), 0);

  // Without tables the image is written all the same, with a warning.
  Bytes bare = MovieFileWriter(1).Tag(TagCode::DefineBits, image).Tag(TagCode::PlaceObject, place).Show().End().Get();
  auto alone = LoadBytes(bare);
  EXPECT_EQ(SaveBytes(*alone), bare);
  EXPECT_EQ(LogCount("Dict.ExportSpecialTagTo: tag not found in dict"), 1);
}

TEST_F(InterimTagTest, ShortPlacementBodyIsAskedAboutAndKeepsWhatWasRead) {
  auto tag = FrameTag(TagCode::PlaceObject, {7});
  EXPECT_EQ(hooks.CountCalls("Ask: Tag.ImportFrom: Error importing tag body"), 1);
  auto out = MakeObj<SwfStream>(nullptr);
  tag->ExportTo(*out);
  // Nothing of the cut field was taken: no ID, depth 0, the identity matrix.
  EXPECT_EQ(BytesOf(*out), Record(TagCode::PlaceObject, {0xFF, 0xFF, 0, 0, 0x02, 0}));
}

TEST_F(InterimTagTest, UsedCharacterIDsOfCharactersAndPlacements) {
  AddChr(TagCode::DefineShape, Shape(1));
  Tag* bitmap = AddChr(TagCode::DefineBits, {2, 0, 0xBB});
  AddChr(TagCode::DefineVideoStream, {4, 0, 1, 0, 16, 0, 16, 0});
  // One record (Up, shape 1, depth 1, empty matrix), the end byte, End.
  Tag* button = AddChr(TagCode::DefineButton, {8, 0, 1, 1, 0, 1, 0, 0, 0, 0});
  AddSpe(TagCode::DefineButtonCxform, {8, 0, 0});
  dict->ResolveRelatedTags();

  bitmap->CollectUsedChrIDs();
  EXPECT_EQ(bitmap->UsedChrIDs->Count, 0);

  // A related special tag carries the button's own ID and is not counted.
  button->CollectUsedChrIDs();
  ASSERT_EQ(button->UsedChrIDs->Count, 1);
  EXPECT_EQ(button->UsedChrIDs->GetItem(1), 1);

  auto place = FrameTag(TagCode::PlaceObject2, {0x06, 1, 0, 2, 0, 0x00});
  place->CollectUsedChrIDs();
  ASSERT_EQ(place->UsedChrIDs->Count, 1);
  EXPECT_EQ(place->UsedChrIDs->GetItem(1), 2);
}

// A run over the library writes every character into one scratch stream: each
// gets the list it gets alone, whether it wrote itself only (nothing to read
// back), itself with what it uses, followers of its own ID, or nothing.
TEST_F(InterimTagTest, UsedCharacterIDsOverOneScratchAreThoseOfEachAlone) {
  AddChr(TagCode::DefineShape, Shape(1));
  AddChr(TagCode::DefineSound, Body().W(2).B(0x11).W(0x22).W(0));
  AddChr(TagCode::DefineVideoStream, {4, 0, 1, 0, 16, 0, 16, 0});
  AddChr(TagCode::DefineButton, {8, 0, 1, 1, 0, 1, 0, 0, 0, 0});
  AddSpe(TagCode::DefineButtonCxform, {8, 0, 0});
  // Shape 1 placed at depth 1, one frame.
  AddChr(TagCode::DefineSprite, Cat({Bytes(Body().W(9).W(1)), Record(TagCode::PlaceObject2, {0x02, 1, 0, 1, 0}),
                                     Record(TagCode::ShowFrame, {}), Record(TagCode::End, {})}));
  Tag* unwritten = AddChr(TagCode::DefineShape, Shape(6));
  unwritten->Enabled = false;
  // A shape filled with a bitmap uses it.
  AddChr(TagCode::DefineBitsJPEG2, {3, 0, 0xFF, 0xD8, 0xFF, 0xD9});
  AddChr(TagCode::DefineShape, Cat({BytesOf(*ShapeHead(7, 0xAA)), Bytes{1, 0x41, 3, 0, 0x00, 0, 0x10, 0}}));
  dict->ResolveRelatedTags();
  const std::vector<std::vector<uint16_t>> expected = {{}, {}, {}, {1}, {1}, {}, {}, {3}};
  ASSERT_EQ(dict->ChrList->Count, static_cast<int32_t>(expected.size()));
  ASSERT_EQ(ErrorCount(), 0);

  auto ids = [](const Tag& chr) { return std::vector<uint16_t>(chr.UsedChrIDs->Items, chr.UsedChrIDs->Items + chr.UsedChrIDs->Count); };
  auto scratch = MakeObj<SwfStream>(nullptr);
  for (int pass = 0; pass < 2; ++pass) {
    // Forwards, then backwards: what one character left in the stream never
    // reaches the next one's list.
    for (int32_t k = 1; k <= dict->ChrList->Count; ++k) {
      const int32_t i = pass == 0 ? k : dict->ChrList->Count + 1 - k;
      Tag* chr = dict->ChrTag(i);
      SCOPED_TRACE(chr->ChrID);
      chr->CollectUsedChrIDs(*scratch);
      EXPECT_EQ(ids(*chr), expected[static_cast<size_t>(i - 1)]);
      chr->CollectUsedChrIDs();
      EXPECT_EQ(ids(*chr), expected[static_cast<size_t>(i - 1)]);
    }
  }
  EXPECT_EQ(ErrorCount(), 0);
}

// A character whose reading logged a line logs it again each time its used
// characters are collected, as reading it back does, even when it is all
// that is written; one read in silence logs nothing.
TEST_F(InterimTagTest, UsedCharacterIDsOfACharacterReadWithAWarningReadItBack) {
  auto frame = MakeObj<Frame>(nullptr);
  // A font whose body ends inside its offset table, and a sound.
  auto s = StreamOf(Cat({Record(TagCode::DefineFont, {5, 0, 1}), Record(TagCode::DefineSound, Body().W(2).B(0x11).W(0x22).W(0)),
                         Record(TagCode::ShowFrame, {})}));
  frame->ImportFrom(*s, dict.get(), false);
  ASSERT_EQ(dict->ChrList->Count, 2);
  const int readWarnings = ErrorCount();
  ASSERT_GT(readWarnings, 0);
  auto scratch = MakeObj<SwfStream>(nullptr);
  dict->ChrTag(1)->CollectUsedChrIDs(*scratch);
  EXPECT_EQ(ErrorCount(), 2 * readWarnings);
  EXPECT_EQ(ErrorLog.back(), ErrorLog[static_cast<size_t>(readWarnings - 1)]);
  dict->ChrTag(2)->CollectUsedChrIDs(*scratch);
  EXPECT_EQ(ErrorCount(), 2 * readWarnings);
  EXPECT_EQ(dict->ChrTag(1)->UsedChrIDs->Count + dict->ChrTag(2)->UsedChrIDs->Count, 0);
}

// A shape that writes nothing before its own record still logs what writing
// that record logs when its used characters are collected: a bitmap fill
// naming a character the dictionary lacks is written with the ID it kept.
TEST_F(InterimTagTest, UsedCharacterIDsOfAShapeWithAMissingBitmapLogItsWriting) {
  // Fill 1: a clipped bitmap fill naming character 9, which nothing defines.
  AddChr(TagCode::DefineShape, Cat({BytesOf(*ShapeHead(7, 0xAA)), Bytes{1, 0x41, 9, 0, 0x00, 0, 0x10, 0}}));
  // The same fill naming no bitmap (0xFFFF) writes in silence.
  AddChr(TagCode::DefineShape, Cat({BytesOf(*ShapeHead(8, 0xAA)), Bytes{1, 0x41, 0xFF, 0xFF, 0x00, 0, 0x10, 0}}));
  dict->ResolveRelatedTags();
  ASSERT_EQ(ErrorCount(), 0);
  auto scratch = MakeObj<SwfStream>(nullptr);
  dict->ChrTag(1)->CollectUsedChrIDs(*scratch);
  ASSERT_EQ(ErrorCount(), 1);
  EXPECT_NE(ErrorLog.back().find("FSBitmap.ExportBodyTo: recovering BmpID"), std::string::npos) << ErrorLog.back();
  EXPECT_EQ(dict->ChrTag(1)->UsedChrIDs->Count, 0);
  dict->ChrTag(2)->CollectUsedChrIDs(*scratch);
  EXPECT_EQ(ErrorCount(), 1);
}

// Characters that only a frame tag or a related special tag refers to, with no
// later character to sweep them along, still reach the saved file.
TEST_F(InterimTagTest, CharactersUsedOnlyBySoundsAreKept) {
  struct Case {
    const char* what;
    Bytes movie;
    Bytes saved;
  } cases[] = {
      {"StartSound names the last character",
       MovieFileWriter(1).Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::PlaceObject, Place(1)).Tag(TagCode::DefineSound, Body().W(2).B(0x11).W(0x22).W(0))
           .Tag(TagCode::StartSound, Body().W(2).B(0)).Show().End().Get(), {}},
      // The button's sounds come before the button, its sound tag after it.
      {"button sound defined after the button",
       MovieFileWriter(1).Tag(TagCode::DefineButton, Body().W(1).B(0).B(0)).Tag(TagCode::DefineSound, Body().W(2).B(0x11).W(0x22).W(0))
           .Tag(TagCode::DefineButtonSound, Body().W(1).W(2).B(0).W(0).W(0).W(0)).Tag(TagCode::PlaceObject, Place(1)).Show().End().Get(),
       MovieFileWriter(1).Tag(TagCode::DefineSound, Body().W(2).B(0x11).W(0x22).W(0)).Tag(TagCode::DefineButton, Body().W(1).B(0).B(0))
           .Tag(TagCode::DefineButtonSound, Body().W(1).W(2).B(0).W(0).W(0).W(0)).Tag(TagCode::PlaceObject, Place(1)).Show().End().Get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearErrorLog();
    auto flash = LoadBytes(c.movie);
    EXPECT_EQ(SaveBytes(*flash), c.saved.empty() ? c.movie : c.saved);
    EXPECT_EQ(ErrorCount(), 0);
  }
}

}  // namespace
}  // namespace quintra::test
