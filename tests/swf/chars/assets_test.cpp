// ImportAssets and ExportAssets tags, one asset per object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/appdir.h"
#include "support/test_support.h"
#include "swf/chars/chars_fixture.h"
#include "swf/movie/dict.h"
#include "swf/movie_builder.h"
#include "swf/core/record_header.h"
#include "swf/core/tag.h"

namespace quintra::test {
namespace {

// A string field in the fixture's layout, as Body().S writes it.
Bytes Str(const std::string& s) { return Body().S(s); }

class AssetTagTest : public CharsTest {
 protected:
  void SetUp() override {
    CharsTest::SetUp();
    // The flag is shared by all tag objects and outlives a case, so each case starts with it
    // cleared. The ImportAssets cases check that only writing sets it.
    ImportAssetsWritten = false;
  }

  // A shape registered in the dictionary under `id`, so that an asset tag read afterwards resolves
  // that ID to it.
  Tag* AddShape(uint16_t id) {
    Tag* t = NewTag(TagCode::DefineShape, dict->ChrList);
    t->ChrID = id;
    t->DictRef = dict.get();
    dict->AddChrTag(t);
    return t;
  }
};

TEST_F(AssetTagTest, ExportAssetsWithOneOrNoAssetWritesBackWhatItRead) {
  Tag* shape = AddShape(7);
  // Both the short and the long record header must come back byte for byte.
  for (bool longForm : {false, true}) {
    // Body: count word 1, ID word 7 (little-endian, low byte first), then the name.
    const Bytes one = Record(TagCode::ExportAssets, Cat({{1, 0}, {7, 0}, Str("clip")}), longForm);
    auto tag = ReadAs<ExportAssetsTag>(one);
    EXPECT_EQ(tag->Count, 1);
    EXPECT_EQ(tag->ExportedID, 7);
    EXPECT_EQ(tag->Name, "clip");
    EXPECT_EQ(tag->RelatedChr, shape);
    EXPECT_EQ(tag->ChrID, kNoChrID) << "a special tag";
    EXPECT_EQ(Written(*tag), one);
  }
  // A count word of zero and nothing else. It is still written back as read, but it is warned
  // about because the count is not 1.
  const Bytes none = Record(TagCode::ExportAssets, {0, 0}, false);
  auto empty = ReadAs<ExportAssetsTag>(none);
  EXPECT_EQ(empty->Count, 0);
  EXPECT_EQ(Written(*empty), none);
  EXPECT_EQ(ErrorLog.size(), 1u);
  EXPECT_EQ(ErrorLog[0], "ExportAssetsTag.ImportBodyFrom: AssetCount<>1. [Warning]");
}

TEST_F(AssetTagTest, ExportAssetsReadWithSeveralAssetsKeepsTheFirst) {
  AddShape(7);
  // Three assets with IDs 7, 8 and 9. Only the first is kept, and it is written back with a count
  // of 1.
  auto tag = ReadAs<ExportAssetsTag>(Record(TagCode::ExportAssets, Cat({{3, 0}, {7, 0}, Str("a"), {8, 0}, Str("b"), {9, 0}, Str("c")}), false));
  EXPECT_EQ(ErrorLog, std::vector<std::string>{"ExportAssetsTag.ImportBodyFrom: AssetCount<>1. [Warning]"});
  EXPECT_EQ(tag->Count, 3);
  EXPECT_EQ(tag->Name, "a");
  EXPECT_EQ(Written(*tag), Record(TagCode::ExportAssets, Cat({{1, 0}, {7, 0}, Str("a")}), false));
}

TEST_F(AssetTagTest, ExportAssetsWritesTheCharacterFirstOrRecoversItsID) {
  Tag* shape = AddShape(7);
  auto tag = ReadAs<ExportAssetsTag>(Record(TagCode::ExportAssets, Cat({{1, 0}, {7, 0}, Str("x")}), false));
  auto out = MakeObj<SwfStream>(nullptr);
  // Marks are cleared so the shape counts as not yet written and has to be written ahead of the
  // tag that depends on it.
  dict->ResetExportMarks();
  tag->ExportWithDependenciesTo(*out);
  const Bytes b = BytesOf(*out);
  ASSERT_GE(b.size(), 4u);
  // The header word is little-endian with the tag code in its top ten bits, so b[1] << 2 | b[0] >>
  // 6 recovers the code. DefineShape is code 2.
  EXPECT_EQ(b[1] << 2 | b[0] >> 6, 2) << "the shape comes first";
  EXPECT_EQ(shape->Exported, 1);

  // ID 9 names no character: the tag keeps 9 in its body and warns while writing it.
  auto missing = ReadAs<ExportAssetsTag>(Record(TagCode::ExportAssets, Cat({{1, 0}, {9, 0}, Str("y")}), false));
  EXPECT_EQ(missing->RelatedChr, nullptr);
  EXPECT_EQ(Written(*missing), Record(TagCode::ExportAssets, Cat({{1, 0}, {9, 0}, Str("y")}), false));
  EXPECT_EQ(ErrorLog.back(), "ExportAssetsTag.ExportBodyTo: recovering ChrID. [Warning]");
}

TEST_F(AssetTagTest, ImportAssetsKeepsURLIDAndNameAndSetsTheWrittenFlag) {
  // ImportAssets body: URL string, count word, then the ID and name of each asset.
  const Bytes one = Record(TagCode::ImportAssets, Cat({Str("lib.swf"), {1, 0}, {12, 0}, Str("btn")}), false);
  auto tag = ReadAs<ImportAssetsTag>(one);
  EXPECT_EQ(tag->URL, "lib.swf");
  EXPECT_EQ(tag->ChrID, 12);
  EXPECT_EQ(tag->Name, "btn");
  EXPECT_EQ(tag->Count, 1);
  EXPECT_FALSE(ImportAssetsWritten);
  EXPECT_EQ(Written(*tag), one);
  EXPECT_TRUE(ImportAssetsWritten);
  EXPECT_TRUE(ErrorLog.empty());
}

TEST_F(AssetTagTest, ImportAssetsWithoutAssetsWritesURLAndZeroCount) {
  // A long header with a zero count: the tag has no asset, so ChrID stays kNoChrID.
  const Bytes none = Record(TagCode::ImportAssets, Cat({Str("u"), {0, 0}}), true);
  auto tag = ReadAs<ImportAssetsTag>(none);
  EXPECT_EQ(tag->ChrID, kNoChrID);
  EXPECT_EQ(Written(*tag), none);
}

TEST_F(AssetTagTest, ImportAssetsReadWithThreeAssetsIsWrittenWithOne) {
  auto tag = ReadAs<ImportAssetsTag>(
      Record(TagCode::ImportAssets, Cat({Str("u"), {3, 0}, {1, 0}, Str("a"), {2, 0}, Str("b"), {3, 0}, Str("c")}), false));
  EXPECT_EQ(ErrorLog, std::vector<std::string>{"ImportAssetsTag.ImportBodyFrom: AssetCount<>1. [Warning]"});
  // The first of the three assets, ID 1, becomes the tag's ChrID and is the only one written back.
  EXPECT_EQ(tag->ChrID, 1);
  EXPECT_EQ(Written(*tag), Record(TagCode::ImportAssets, Cat({Str("u"), {1, 0}, {1, 0}, Str("a")}), false));
}

TEST_F(AssetTagTest, ImportAssetsCountBeyondItsBodyIsAnErrorOfThatTag) {
  // The count says 2 but only one asset is there. Reading the second asks the hooks once, and the
  // first asset is kept.
  auto tag = ReadAs<ImportAssetsTag>(Record(TagCode::ImportAssets, Cat({Str("u"), {2, 0}, {1, 0}, Str("a")}), false));
  EXPECT_EQ(hooks.CountCalls("Ask: Tag.ImportFrom: Error importing tag body"), 1);
  EXPECT_EQ(tag->Name, "a");
}

TEST_F(AssetTagTest, SurplusAfterTheAssetNamesTheImportedID) {
  // Four zero bytes follow the only asset. The message names tag code 57 (ImportAssets) and the
  // asset's ID 7.
  auto tag = ReadAs<ImportAssetsTag>(Record(TagCode::ImportAssets, Cat({Str("u"), {1, 0}, {7, 0}, Str("a"), {0, 4}}), false));
  EXPECT_EQ(ErrorLog.back(), "Tag.ImportFrom: Possible parse error, adjusting for tag length tagid=57 chrid=7. [Warning]");
}

TEST_F(AssetTagTest, RedirectNamesTheSubstituteMovieButKeepsTheTag) {
  // AppDir is saved and restored by hand because the redirected URL is built from it.
  const std::string savedDir = AppDir;
  SetAppDir("/opt/q");
  auto tag = ReadAs<ImportAssetsTag>(Record(TagCode::ImportAssets, Cat({Str("lib.swf"), {1, 0}, {12, 0}, Str("btn")}), false));
  Bytes out;
  {
    // SwitchScope sets RedirectImportAssets for this block only. The check after the block shows
    // it is back to false.
    SwitchScope redirect(RedirectImportAssets, true);
    out = Written(*tag);
  }
  EXPECT_FALSE(RedirectImportAssets);
  SetAppDir(savedDir);
  // The redirected bytes name qtrdummy.tmp under AppDir and the asset qtr_dummy. The tag's own URL
  // and name are left as they were read.
  EXPECT_EQ(out, Record(TagCode::ImportAssets, Cat({Str("/opt/q/qtrdummy.tmp"), {1, 0}, {12, 0}, Str("qtr_dummy")}), false));
  EXPECT_EQ(tag->URL, "lib.swf");
  EXPECT_EQ(tag->Name, "btn");
}

TEST_F(AssetTagTest, NewAssetTagsUseTheLongHeaderAndImportBoundsAreFixed) {
  // Tags made fresh, with no owner, start with long headers and "?" as their URL or name.
  ObjPtr<Tag> exp(NewTag(TagCode::ExportAssets, nullptr));
  ObjPtr<Tag> imp(NewTag(TagCode::ImportAssets, nullptr));
  EXPECT_EQ(exp->LongHeader, 1);
  EXPECT_EQ(imp->LongHeader, 1);
  EXPECT_EQ(static_cast<ImportAssetsTag*>(imp.get())->URL, "?");
  EXPECT_EQ(static_cast<ExportAssetsTag*>(exp.get())->Name, "?");
  EXPECT_EQ(Written(*imp), Record(TagCode::ImportAssets, Cat({Str("?"), {0, 0}}), true));
  auto rect = MakeObj<SwfRect>(nullptr);
  // The bounds of an ImportAssets tag are a fixed square from -1000 to 1000 on each axis, whatever
  // the tag holds.
  imp->GetBounds(*rect);
  EXPECT_EQ(rect->Xmin, -1000);
  EXPECT_EQ(rect->Xmax, 1000);
  EXPECT_EQ(rect->Ymin, -1000);
  EXPECT_EQ(rect->Ymax, 1000);
}

}  // namespace
}  // namespace quintra::test
