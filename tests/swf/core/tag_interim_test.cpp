// Character tags kept raw, their related special tags, the display-list tags
// that name a character, and the collection of used character IDs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"
#include "swf/core/tag.h"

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
    Tag* tag = NewTag(static_cast<uint16_t>(s->ExamineWord() >> 6), parent);
    try {
      tag->ImportFrom(*s, dict.get());
    } catch (...) {
      FreeObj(tag, parent);
      throw;
    }
    EXPECT_EQ(s->Position, s->Size + 1);
    return tag;
  }
  Tag* AddChr(uint16_t code, const Bytes& body) {
    Tag* tag = Read(Record(code, body), dict->ChrList);
    dict->AddChrTag(tag);
    return tag;
  }
  Tag* AddSpe(uint16_t code, const Bytes& body) {
    Tag* tag = Read(Record(code, body), dict->SpeList);
    dict->AddSpeTag(tag);
    return tag;
  }
  ObjPtr<Tag> FrameTag(uint16_t code, const Bytes& body) { return ObjPtr<Tag>(Read(Record(code, body), nullptr)); }

  // The codes of the records in `bytes`, in order.
  static std::vector<int> Codes(const SwfStream& out) {
    std::vector<int> codes;
    const Bytes b = BytesOf(out);
    size_t i = 0;
    while (i + 2 <= b.size()) {
      const uint16_t w = static_cast<uint16_t>(b[i] | b[i + 1] << 8);
      uint32_t len = w & 63;
      i += 2;
      if (len == 63) {
        len = b[i] | b[i + 1] << 8 | b[i + 2] << 16 | static_cast<uint32_t>(b[i + 3]) << 24;
        i += 4;
      }
      codes.push_back(w >> 6);
      i += len;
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

TEST_F(InterimTagTest, RawCharacterTakesItsIDFromTheBodyAndWritesBackUnchanged) {
  const Bytes body = {0x34, 0x12, 9, 8, 7, 6, 5};
  Tag* shape = AddChr(2, body);
  EXPECT_EQ(shape->ChrID, 0x1234);
  EXPECT_EQ(shape->Chr, shape);
  EXPECT_EQ(dict->GetChr(0x1234), shape);
  auto out = MakeObj<SwfStream>(nullptr);
  shape->ExportTo(*out);
  EXPECT_EQ(BytesOf(*out), Record(2, body));

  auto tiny = FrameTag(6, {1});
  EXPECT_EQ(tiny->ChrID, kNoChrID) << "too short to hold an ID: stays in its frame";
}

TEST_F(InterimTagTest, RawCharacterIsPrecededByEveryEarlierCharacterOnce) {
  AddChr(2, {1, 0, 0xAA});
  AddChr(6, {2, 0, 0xBB});
  Tag* text = AddChr(37, {3, 0, 1, 0});
  Tag* later = AddChr(32, {4, 0});
  auto out = MakeObj<SwfStream>(nullptr);
  dict->ResetExportMarks();
  dict->ExportVirtualTagTo(text->Chr, *out);
  dict->ExportVirtualTagTo(text->Chr, *out);
  EXPECT_EQ(Codes(*out), (std::vector<int>{2, 6, 37}));
  dict->ExportVirtualTagTo(later->Chr, *out);
  EXPECT_EQ(Codes(*out), (std::vector<int>{2, 6, 37, 32}));
  // A new export starts the sweep again.
  auto again = Export(later);
  EXPECT_EQ(Codes(*again), (std::vector<int>{2, 6, 37, 32}));
}

TEST_F(InterimTagTest, FollowersOfFontsAndButtons) {
  struct Case {
    uint16_t chrCode;
    std::vector<uint16_t> related;
  } cases[] = {{10, {13, 62}}, {48, {62, 13}}, {7, {17, 23}}, {34, {23}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chrCode);
    dict->Clear();
    Tag* chr = AddChr(c.chrCode, {5, 0, 1});
    for (uint16_t code : c.related) AddSpe(code, {5, 0, 2});
    AddSpe(c.related[0], {6, 0, 3});  // belongs to another character
    dict->ResolveRelatedTags();
    auto out = Export(chr);
    std::vector<int> expected = {c.chrCode};
    // Followers come by code, each code in list order.
    for (uint16_t code : {13, 62, 23, 17})
      for (uint16_t r : c.related)
        if (r == code) expected.push_back(r);
    EXPECT_EQ(Codes(*out), expected);
  }
}

TEST_F(InterimTagTest, RelatedSpecialTagWritesItsCharacterFirst) {
  AddChr(2, {1, 0});
  AddChr(10, {5, 0, 1, 2});
  Tag* info = AddSpe(13, {5, 0, 'f', 0});
  EXPECT_EQ(info->ChrID, 5);
  dict->ResolveRelatedTags();
  auto out = MakeObj<SwfStream>(nullptr);
  dict->ResetExportMarks();
  dict->ExportSpecialTagTo(13, *out, true);
  EXPECT_EQ(Codes(*out), (std::vector<int>{2, 10, 13}));
}

TEST_F(InterimTagTest, SpriteInitClipsGoToTheCollectorWhenAFrameIsBeingWritten) {
  Tag* sprite = AddChr(39, {3, 0, 0, 0});
  Tag* clip = AddSpe(59, {3, 0, 0});
  dict->ResolveRelatedTags();
  ASSERT_EQ(clip->RelatedChr, sprite);

  auto alone = Export(sprite);
  EXPECT_EQ(Codes(*alone), (std::vector<int>{39, 59}));

  auto collector = MakeObj<PtrList>(nullptr);
  InitClipCollector = collector.get();
  auto out = Export(sprite);
  InitClipCollector = nullptr;
  EXPECT_EQ(Codes(*out), (std::vector<int>{39}));
  ASSERT_EQ(collector->Count, 1);
  EXPECT_EQ(collector->GetItem(1), clip);
  EXPECT_EQ(clip->Exported, 1);
}

TEST_F(InterimTagTest, PlacementTagsResolveTheirCharacterAndWriteItFirst) {
  Tag* shape = AddChr(2, {7, 0, 1, 2, 3});
  struct Case {
    uint16_t code;
    Bytes body;
    uint8_t flags;
    uint16_t placedID;
    uint16_t depth;
    bool needsShape;
  } cases[] = {
      {4, {7, 0, 3, 0, 0x00}, 0, 7, 3, true},           // PlaceObject: ID, depth, matrix
      {26, {0x06, 4, 0, 7, 0, 0x00}, 0x06, 7, 4, true},  // PlaceObject2 with a character
      {26, {0x01, 4, 0, 0x00}, 0x01, kNoChrID, 4, false},  // a move names none
      {5, {7, 0, 3, 0}, 0, 7, 3, true},                 // RemoveObject
      {28, {3, 0}, 0, kNoChrID, 3, false},              // RemoveObject2
      {15, {7, 0, 0x00}, 0, 7, 0, true},                // StartSound: its sound
      {4, {9, 0, 3, 0, 0x00}, 0, 9, 3, false},          // a character not in the dictionary
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << int(c.flags));
    auto tag = FrameTag(c.code, c.body);
    auto* d = dynamic_cast<RawDisplayTag*>(tag.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ChrID, kNoChrID) << "stays in its frame";
    EXPECT_EQ(d->Flags, c.flags);
    EXPECT_EQ(d->PlacedID, c.placedID);
    EXPECT_EQ(d->Depth, c.depth);
    EXPECT_EQ(d->PlacedChr, c.needsShape ? shape : nullptr);
    auto out = Export(tag.get());
    const Bytes written = BytesOf(*out);
    const Bytes own = Record(c.code, c.body);
    if (c.needsShape) {
      EXPECT_EQ(Codes(*out), (std::vector<int>{2, c.code}));
    } else {
      EXPECT_EQ(written, own);
    }
    EXPECT_TRUE(std::equal(own.rbegin(), own.rend(), written.rbegin())) << "written back byte for byte";
  }
}

TEST_F(InterimTagTest, JpegImagesBringTheMovieTablesAlong) {
  const Bytes tables = {0xFF, 0xD8, 0xFF, 0xD9};
  const Bytes image = Body().W(1).Raw({0xFF, 0xD8, 0xFF, 0xD9});
  const Bytes place = Body().W(1).W(1).B(0);
  Bytes movie = MovieBytes(1).Tag(8, tables).Tag(6, image).Tag(kPlaceObject, place).Show().End().Get();
  auto flash = LoadBytes(movie);
  EXPECT_EQ(SaveBytes(*flash), movie);
  EXPECT_EQ(ErrorCount(), 0);

  // Without tables the image is written all the same, with a warning.
  Bytes bare = MovieBytes(1).Tag(6, image).Tag(kPlaceObject, place).Show().End().Get();
  auto alone = LoadBytes(bare);
  EXPECT_EQ(SaveBytes(*alone), bare);
  EXPECT_EQ(LogCount("Dict.ExportSpecialTagTo: tag not found in dict"), 1);
}

TEST_F(InterimTagTest, ShortPlacementBodyIsAskedAboutAndKeptRaw) {
  auto tag = FrameTag(4, {7});
  EXPECT_EQ(hooks.CountCalls("Ask: Tag.ImportFrom: Error importing tag body"), 1);
  auto out = MakeObj<SwfStream>(nullptr);
  tag->ExportTo(*out);
  EXPECT_EQ(BytesOf(*out), Record(4, {7}));
}

TEST_F(InterimTagTest, UsedCharacterIDsOfCharactersAndPlacements) {
  AddChr(2, {1, 0, 0xAA});
  Tag* bitmap = AddChr(6, {2, 0, 0xBB});
  Tag* text = AddChr(37, {3, 0, 1, 0});
  AddChr(60, {4, 0, 1, 0, 16, 0, 16, 0});
  Tag* button = AddChr(7, {8, 0, 1});
  AddSpe(23, {8, 0, 0});
  dict->ResolveRelatedTags();

  text->CollectUsedChrIDs();
  EXPECT_EQ(text->UsedChrIDs->Count, 2);
  EXPECT_EQ(text->UsedChrIDs->GetItem(1), 1);
  EXPECT_EQ(text->UsedChrIDs->GetItem(2), 2);

  bitmap->CollectUsedChrIDs();
  ASSERT_EQ(bitmap->UsedChrIDs->Count, 1);
  EXPECT_EQ(bitmap->UsedChrIDs->GetItem(1), 1);

  // A related special tag carries the button's own ID and is not counted.
  button->CollectUsedChrIDs();
  EXPECT_EQ(button->UsedChrIDs->Count, 4);

  auto place = FrameTag(26, {0x06, 1, 0, 2, 0, 0x00});
  place->CollectUsedChrIDs();
  ASSERT_EQ(place->UsedChrIDs->Count, 2);
  EXPECT_EQ(place->UsedChrIDs->GetItem(1), 1);
  EXPECT_EQ(place->UsedChrIDs->GetItem(2), 2);
}

// Characters that only a frame tag or a related special tag refers to, with no
// later character to sweep them along, still reach the saved file.
TEST_F(InterimTagTest, CharactersUsedOnlyBySoundsAreKept) {
  struct Case {
    const char* what;
    Bytes movie;
  } cases[] = {
      {"StartSound names the last character",
       MovieBytes(1).Tag(2, Shape(1)).Tag(kPlaceObject, Place(1)).Tag(14, Body().W(2).B(0x11).B(0x22))
           .Tag(kStartSound, Body().W(2).B(0)).Show().End().Get()},
      {"button sound defined after the button",
       MovieBytes(1).Tag(7, Body().W(1).B(0)).Tag(14, Body().W(2).B(0x11).B(0x22))
           .Tag(17, Body().W(1).W(2).B(0).W(0).W(0).W(0)).Tag(kPlaceObject, Place(1)).Show().End().Get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearErrorLog();
    auto flash = LoadBytes(c.movie);
    EXPECT_EQ(SaveBytes(*flash), c.movie);
    EXPECT_EQ(ErrorCount(), 0);
  }
}

}  // namespace
}  // namespace quintra::test
