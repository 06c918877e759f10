// Every movie of the corpus loads, and a save reads back as the same movie.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "support/test_support.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/zlib_block.h"
#include "swf/movie/frame.h"
#include "swf/core/record_header.h"
#include "swf/core/tag.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"

namespace quintra::test {
namespace {

// A tag as written: its code and body bytes.
struct Record {
  TagCode Code = TagCode::End;
  std::vector<uint8_t> Body;
  bool operator==(const Record&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Record& r) {
  return os << "code " << r.Code << ", " << r.Body.size() << " body bytes";
}

Record RecordOf(Tag* tag) {
  auto s = MakeObj<SwfStream>(nullptr);
  tag->ExportTo(*s);
  Record r;
  r.Code = tag->Code;
  if (s->Size < 2) return r;
  const RecordHeader h = ReadRecordHeader(s->Data, static_cast<size_t>(s->Size));
  r.Code = h.Code;
  r.Body.assign(s->Data + h.Size, s->Data + s->Size);
  return r;
}

bool Written(const Tag* tag) { return tag->Exported && tag->Enabled; }

std::vector<Record> RecordsOf(ObjList& list, bool onlyWritten) {
  std::vector<Record> out;
  for (int32_t i = 1; i <= list.Count; ++i) {
    Tag* t = list.Get<Tag>(i);
    if (!onlyWritten || Written(t)) out.push_back(RecordOf(t));
  }
  return out;
}

// Special tags of one code keep their order; tags of different codes may move
// (a save writes some of them ahead of the frames, others after their
// character). An InitClip follows its sprite, which a save may write earlier
// (when an ExportAssets needs it) or later than the file had it, so InitClips
// are compared as a set.
std::vector<Record> SortedByCode(std::vector<Record> v) {
  std::stable_sort(v.begin(), v.end(), [](const Record& a, const Record& b) {
    if (a.Code != b.Code) return a.Code < b.Code;
    return a.Code == TagCode::DoInitAction && a.Body < b.Body;
  });
  return v;
}

std::vector<Record> Sorted(std::vector<Record> v) {
  std::sort(v.begin(), v.end(), [](const Record& a, const Record& b) {
    return a.Code != b.Code ? a.Code < b.Code : a.Body < b.Body;
  });
  return v;
}

std::string LogText() {
  std::string text;
  for (const auto& line : ErrorLog) text += "\n  " + line;
  return text;
}

std::string TestName(const std::string& path) {
  std::string rel = std::filesystem::relative(path, CorpusDir()).string();
  std::string name;
  for (char c : rel) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

class CorpusTest : public ModelTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // Loads `path`; false (with the log in the failure) when the load failed or
  // an error ended it.
  bool Load(Flash& flash, std::string path) {
    bool failed = false;
    try {
      flash.LoadFromFile(path, failed);
    } catch (const MyException& e) {
      ADD_FAILURE() << path << " ended with \"" << e.what() << "\"; log:" << LogText();
      return false;
    }
    if (failed) ADD_FAILURE() << path << " could not be opened; messages: " << hooks.CountCalls("Message:");
    return !failed;
  }
  std::vector<uint8_t> Save(Flash& flash, const std::string& path, bool compressed) {
    SaveCompressed = compressed;
    flash.SaveToFile(path, true);
    return ReadFileBytes(path);
  }

  TempDir dir;
};

TEST_P(CorpusTest, LoadsAndSavesBackTheSameMovie) {
  const std::string& path = GetParam();
  auto original = MakeObj<Flash>(nullptr);
  ASSERT_TRUE(Load(*original, path));

  // Plain save; and the compressed form of the same export.
  auto plain = Save(*original, dir.File("plain.swf"), false);
  ASSERT_GE(plain.size(), 8u);
  EXPECT_EQ(std::string(plain.begin(), plain.begin() + 3), "FWS");
  uint8_t wasCompressed = original->WasCompressed;
  original->WasCompressed = 1;
  auto packed = Save(*original, dir.File("packed.swf"), true);
  original->WasCompressed = wasCompressed;
  ASSERT_GE(packed.size(), 8u);
  EXPECT_EQ(std::string(packed.begin(), packed.begin() + 3), "CWS");
  EXPECT_TRUE(std::equal(plain.begin() + 3, plain.begin() + 8, packed.begin() + 3)) << "version and length";
  MallocBlock inflated;
  EXPECT_TRUE(InflateBlock(packed.data() + 8, packed.size() - 8, plain.size() - 8, inflated));
  EXPECT_TRUE(std::equal(plain.begin() + 8, plain.end(), inflated.Data, inflated.Data + inflated.Length))
      << "inflated compressed save differs from the plain save";

  ClearErrorLog();
  auto reloaded = MakeObj<Flash>(nullptr);
  ASSERT_TRUE(Load(*reloaded, dir.File("plain.swf")));

  const SwfHeader& a = *original->DictObj->Header;
  const SwfHeader& b = *reloaded->DictObj->Header;
  EXPECT_EQ(a.Version, b.Version);
  EXPECT_EQ(b.FileLength, plain.size());
  EXPECT_EQ(a.FrameSize->Xmin, b.FrameSize->Xmin);
  EXPECT_EQ(a.FrameSize->Xmax, b.FrameSize->Xmax);
  EXPECT_EQ(a.FrameSize->Ymin, b.FrameSize->Ymin);
  EXPECT_EQ(a.FrameSize->Ymax, b.FrameSize->Ymax);
  EXPECT_EQ(a.FrameRate, b.FrameRate);
  EXPECT_EQ(a.FrameCount, b.FrameCount);

  Movie& ma = *original->MovieObj;
  Movie& mb = *reloaded->MovieObj;
  ASSERT_EQ(ma.Count, mb.Count);
  for (int32_t f = 1; f <= ma.Count; ++f)
    EXPECT_EQ(RecordsOf(*ma.FrameAt(f), false), RecordsOf(*mb.FrameAt(f), false)) << "frame " << f;

  // The save left each written tag of the original marked.
  Dict& da = *original->DictObj;
  Dict& db = *reloaded->DictObj;
  // A character is written just before the first tag that needs it, which
  // need not be the order of the file.
  EXPECT_EQ(Sorted(RecordsOf(*db.ChrList, false)), Sorted(RecordsOf(*da.ChrList, true))) << "characters";
  EXPECT_EQ(SortedByCode(RecordsOf(*db.SpeList, false)), SortedByCode(RecordsOf(*da.SpeList, true)))
      << "special tags";

  // Whatever a written tag refers to was written as well.
  auto checkRefs = [&](Tag* t) {
    if (!Written(t)) return;
    if (t->RelatedChr) {
      EXPECT_TRUE(Written(t->RelatedChr)) << "related character of " << t->Code;
    }
    if (auto* d = dynamic_cast<DisplayTag*>(t); d && d->PlacedChr) {
      EXPECT_TRUE(Written(d->PlacedChr)) << "placed character " << d->PlacedID;
    }
  };
  for (int32_t f = 1; f <= ma.Count; ++f)
    for (int32_t i = 1; i <= ma.FrameAt(f)->Count; ++i) checkRefs(ma.FrameAt(f)->TagAt(i));
  for (int32_t i = 1; i <= da.SpeList->Count; ++i) checkRefs(da.SpeTag(i));

  // Saving the reloaded movie changes nothing more.
  EXPECT_EQ(Save(*reloaded, dir.File("again.swf"), false), plain) << "second save differs";
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusTest, ::testing::ValuesIn(CorpusFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return TestName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusTest);

}  // namespace
}  // namespace quintra::test

namespace quintra::test {
namespace {

std::vector<std::string> LayerDescriptions(const LayerList& list) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= list.Count; ++i) out.push_back(list.LayerAt(i)->DescribeValues());
  return out;
}

TEST_P(CorpusTest, DisplayListAfterEveryFrame) {
  auto flash = MakeObj<Flash>(nullptr);
  ASSERT_TRUE(Load(*flash, GetParam()));
  ClearErrorLog();
  Movie& movie = *flash->MovieObj;
  Dict* dict = flash->DictObj;
  for (int32_t f = 1; f <= movie.Count; ++f) {
    movie.GotoFrame(f, dict);
    ASSERT_EQ(movie.ShownFrame, f);
  }
  if (movie.Count == 0) return;
  auto bounds = MakeObj<SwfRect>(nullptr);
  movie.Layers->GetBounds(*bounds, dict);
  EXPECT_LE(bounds->Xmin, bounds->Xmax);
  EXPECT_LE(bounds->Ymin, bounds->Ymax);
  // Frame by frame or in one go, the last frame shows the same.
  const auto stepwise = LayerDescriptions(*movie.Layers);
  movie.ResetDisplayList();
  movie.GotoFrame(movie.Count, dict);
  EXPECT_EQ(LayerDescriptions(*movie.Layers), stepwise);
  EXPECT_EQ(ErrorCount(), 0) << LogText();
}

TEST_P(CorpusTest, PlacementsWriteBackTheSameValues) {
  auto original = MakeObj<Flash>(nullptr);
  ASSERT_TRUE(Load(*original, GetParam()));
  Save(*original, dir.File("plain.swf"), false);
  auto reloaded = MakeObj<Flash>(nullptr);
  ASSERT_TRUE(Load(*reloaded, dir.File("plain.swf")));
  Movie& ma = *original->MovieObj;
  Movie& mb = *reloaded->MovieObj;
  ASSERT_EQ(ma.Count, mb.Count);
  int32_t compared = 0;
  for (int32_t f = 1; f <= ma.Count; ++f) {
    std::vector<std::string> a, b;
    for (int32_t i = 1; i <= ma.FrameAt(f)->Count; ++i)
      if (auto* d = dynamic_cast<DisplayTag*>(ma.FrameAt(f)->TagAt(i))) a.push_back(d->DescribeValues());
    for (int32_t i = 1; i <= mb.FrameAt(f)->Count; ++i)
      if (auto* d = dynamic_cast<DisplayTag*>(mb.FrameAt(f)->TagAt(i))) b.push_back(d->DescribeValues());
    EXPECT_EQ(a, b) << "frame " << f;
    compared += static_cast<int32_t>(a.size());
  }
  RecordProperty("placements", compared);
}

}  // namespace
}  // namespace quintra::test
