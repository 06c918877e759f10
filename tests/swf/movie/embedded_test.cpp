/*
 * Tests the search for SWF movies inside arbitrary files: FindEmbeddedSwf scans a file for
 * headers, passes several candidates to the hooks' ChooseEmbedded, and writes the chosen movie as
 * extracted.swf in the program folder. The fixture points AppDir at a temporary folder and
 * installs a ChooserHooks that records what it was offered and which files existed while it chose.
 * Each test builds a byte image from Filler and TinyMovie, and Search writes it to a separate data
 * folder, runs the search, releases the extracted result and checks that the candidate list is
 * empty again.
 */
#include "swf/movie/embedded.h"

#include <filesystem>
#include <fstream>

#include "runtime/appdir.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace quintra::test {
namespace {

// A small movie that can be told apart from others by `mark`.
std::vector<uint8_t> TinyMovie(uint8_t mark, uint8_t version = 5) {
  // Header first: signature, version, then a little-endian 32-bit total length that is patched
  // below. Each tag header is a 16-bit little-endian word of code<<6 | length, so 0x0040 is code 1
  // with no body and 0x0002 is code 0 with two bytes.
  std::vector<uint8_t> m = {'F', 'W', 'S', version, 0, 0, 0, 0,
                            0x00,          // empty rectangle
                            0x00, 0x0C,    // 12 fps
                            0x01, 0x00,    // one frame
                            0x40, 0x00,    // ShowFrame
                            0x02, 0x00,    // tag 0 with two body bytes
                            mark, mark,
                            0x00, 0x00};   // End
  // The movie is 8+1+2+2+2+2+2+2 = 21 bytes, so the whole length fits in the low byte and the
  // other three stay zero.
  m[4] = static_cast<uint8_t>(m.size());
  return m;
}

// Bytes that hold no header: no 'F' or 'C' among them.
std::vector<uint8_t> Filler(size_t n, uint32_t seed = 1) {
  // A linear congruential sequence, wrapping modulo 2^32, so the same seed gives the same bytes
  // and a different seed gives different bytes.
  std::vector<uint8_t> out(n);
  for (auto& b : out) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
    // Clearing these two signature letters means no header can start inside filler, so every hit
    // comes from an appended movie.
    if (b == 'F' || b == 'C') b = 0;
  }
  return out;
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) { to.insert(to.end(), more.begin(), more.end()); }

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // search opens it; an existing file is truncated.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // Sorted so the result can be compared with a fixed vector whatever order the directory gives.
  std::sort(names.begin(), names.end());
  return names;
}

// Chooser that remembers what it was offered and can preview before choosing.
class ChooserHooks : public HeadlessHooks {
 public:
  // A copy of the list from the last call, kept after the search has freed its own.
  std::vector<EmbeddedCandidate> Offered;
  // -1 means no preview; any other value is previewed from inside the chooser, the only time
  // PreviewEmbeddedSwf succeeds.
  int PreviewIndex = -1;
  // A snapshot of the program folder taken during the choice, which shows what the search had
  // written before a candidate was picked.
  std::vector<std::string> FilesWhileChoosing;
  std::string AppDirToList;

  int ChooseEmbedded(const std::vector<EmbeddedCandidate>& candidates) override {
    Offered = candidates;
    if (PreviewIndex >= 0) PreviewOk = PreviewEmbeddedSwf(PreviewIndex);
    FilesWhileChoosing = FilesIn(AppDirToList);
    // The answer itself comes from HeadlessHooks, which the tests drive through ScriptedChoices.
    return HeadlessHooks::ChooseEmbedded(candidates);
  }
  bool PreviewOk = false;
};

class EmbeddedTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // The fixture's own chooser is installed before each test; a test may swap it out but must put
    // it back.
    SetHooks(&chooser);
    savedAppDir = AppDir;
    // AppDir is saved before it is redirected, so TearDown can restore the global for later tests.
    AppDir = app.Path();
    chooser.AppDirToList = app.Path();
  }
  void TearDown() override {
    AppDir = savedAppDir;
    ModelTest::TearDown();
  }

  int Search(const std::vector<uint8_t>& bytes) {
    // Inputs go to the data folder, so the program folder listing shows only what the search
    // wrote.
    std::string path = data.File("input.bin");
    WriteFile(path, bytes);
    EmbeddedSearch search;
    int result = FindEmbeddedSwf(search, path);
    ReleaseExtractedSwf(search.Extracted);
    // The check runs after the release, so it covers every test that searches through this helper.
    EXPECT_EQ(CountSwfCandidates(search), 0) << "the list is freed at the end";
    return result;
  }
  std::vector<uint8_t> Extracted() { return ReadFileBytes(ExtractedSwfPath()); }

  ChooserHooks chooser;
  TempDir app, data;
  std::string savedAppDir;
};

TEST_F(EmbeddedTest, MovieAppendedToBinaryIsExtractedWithoutQuestion) {
  auto file = Filler(50001);
  // The header starts at offset 50001.
  Append(file, TinyMovie(0xAA));
  Append(file, Filler(300, 7));  // trailing bytes beyond the header's length are not copied

  // There is only one candidate, so it is extracted directly and the 300 trailing bytes beyond its
  // 21-byte length are not copied.
  EXPECT_EQ(Search(file), kEmbeddedFound);
  EXPECT_EQ(Extracted(), TinyMovie(0xAA));
  EXPECT_EQ(chooser.CountCalls("Choose:"), 0);
  EXPECT_EQ(chooser.CountCalls("Ask:"), 0);
  EXPECT_EQ(FilesIn(app.Path()), std::vector<std::string>{"extracted.swf"});
  EXPECT_EQ(chooser.GetCursor(), Cursor::Arrow);
  // The hourglass is shown exactly once and the arrow is back afterwards.
  EXPECT_EQ(chooser.CountCalls("Cursor: Hourglass"), 1);
}

TEST_F(EmbeddedTest, SeveralMoviesAreOfferedAndTheChosenOneExtracted) {
  auto file = Filler(1000);
  Append(file, TinyMovie(0x11));
  Append(file, Filler(2000, 3));
  Append(file, TinyMovie(0x22, 6));
  // Choices are 0-based indices, so 1 picks the second movie, while No in the offered list counts
  // from 1.
  chooser.ScriptedChoices = {1};

  EXPECT_EQ(Search(file), kEmbeddedFound);
  ASSERT_EQ(chooser.Offered.size(), 2u);
  EXPECT_EQ(chooser.Offered[0].No, 1);
  EXPECT_EQ(chooser.Offered[0].Version, 5);
  EXPECT_EQ(chooser.Offered[0].Length, TinyMovie(0).size());
  EXPECT_EQ(chooser.Offered[0].Offset, 1000);
  EXPECT_EQ(chooser.Offered[1].No, 2);
  EXPECT_EQ(chooser.Offered[1].Version, 6);
  // The second header is at 1000 + 21 + 2000 = 3021.
  EXPECT_EQ(chooser.Offered[1].Offset, static_cast<int64_t>(1000 + TinyMovie(0).size() + 2000));
  EXPECT_EQ(Extracted(), TinyMovie(0x22, 6));
  EXPECT_EQ(FilesIn(app.Path()), std::vector<std::string>{"extracted.swf"});
}

TEST_F(EmbeddedTest, NothingFoundIsToldToTheUser) {
  EXPECT_EQ(Search(Filler(70000)), kEmbeddedNone);
  EXPECT_EQ(chooser.CountCalls("Message: QTR SWF Extraction Module|Could not find any SWF file!"), 1);
  EXPECT_TRUE(FilesIn(app.Path()).empty());
}

// From these cases, versions 4 to 6 pass and 2 and 7 do not; a "CWS" header is accepted only from
// version 6 on.
TEST_F(EmbeddedTest, LookalikesThatAreNoHeaders) {
  // Version out of range, compression before version 6, zero length.
  const std::vector<std::vector<uint8_t>> fakes = {
      {'F', 'W', 'S', 7, 20, 0, 0, 0},
      {'F', 'W', 'S', 2, 20, 0, 0, 0},
      {'C', 'W', 'S', 5, 20, 0, 0, 0},
      {'F', 'W', 'S', 5, 0, 0, 0, 0},
      {'F', 'X', 'S', 5, 20, 0, 0, 0},
  };
  for (const auto& fake : fakes) {
    auto file = Filler(100);
    Append(file, fake);
    Append(file, Filler(100, 9));
    EXPECT_EQ(Search(file), kEmbeddedNone) << static_cast<int>(fake[3]);
  }
  auto file = Filler(100);
  // The same header with "CWS" and version 6 is accepted, showing the other cases fail only on the
  // field that was changed.
  Append(file, {'C', 'W', 'S', 6, 20, 0, 0, 0});
  Append(file, Filler(100, 9));
  EXPECT_EQ(Search(file), kEmbeddedFound);
}

TEST_F(EmbeddedTest, HeadersAroundBlockBordersAreFound) {
  // Blocks of 32000 bytes overlap by 8: the second starts at 31992, the third at 63984.
  for (size_t offset : {31983u, 31991u, 31992u, 31996u, 31999u, 32000u, 63983u, 63984u, 63988u, 63992u}) {
    auto file = Filler(offset);
    Append(file, TinyMovie(0x5A));
    Append(file, Filler(40000, 5));
    std::error_code ec;
    // Removing the previous extraction keeps the search from asking whether to replace it, which
    // would change the outcome.
    fs::remove(ExtractedSwfPath(), ec);
    EXPECT_EQ(Search(file), kEmbeddedFound) << offset;
    EXPECT_EQ(Extracted(), TinyMovie(0x5A)) << offset;
  }
}

TEST_F(EmbeddedTest, HeaderNeedsAByteAfterIt) {
  // A header ending the file has no movie behind it.
  auto file = Filler(40000);
  // The header is the last 8 bytes of the file.
  Append(file, {'F', 'W', 'S', 5, 20, 0, 0, 0});
  EXPECT_EQ(Search(file), kEmbeddedNone);
}

TEST_F(EmbeddedTest, LengthBeyondTheFileCopiesToItsEnd) {
  auto movie = TinyMovie(0x33);
  // This adds 0x10 << 8 = 4096 to the declared 21 bytes; the copy stops at the end of the file, so
  // the altered 21 bytes come back unchanged.
  movie[5] = 0x10;  // claims 4 KB more than there is
  auto file = Filler(500);
  Append(file, movie);
  EXPECT_EQ(Search(file), kEmbeddedFound);
  EXPECT_EQ(Extracted(), movie);
}

TEST_F(EmbeddedTest, ShortOrMissingFilesAreErrors) {
  // Seven bytes cannot hold an 8-byte header, so this is an error, while eight bytes with no
  // header simply find nothing.
  EXPECT_EQ(Search(Filler(7)), kEmbeddedError);
  EmbeddedSearch search;
  EXPECT_EQ(FindEmbeddedSwf(search, data.File("missing.bin")), kEmbeddedError);
  EXPECT_EQ(chooser.CountCalls("Message:"), 0) << "the caller reports -1";
  EXPECT_EQ(Search(Filler(8)), kEmbeddedNone);
}

TEST_F(EmbeddedTest, CancelledChooserLeavesNothing) {
  auto file = TinyMovie(1);
  // Spoiling the signature at offset 0 leaves two candidates, which forces the chooser to appear.
  file[0] = 'X';
  Append(file, TinyMovie(2));
  Append(file, TinyMovie(3));
  // A choice of -1 means cancel: no file is written.
  chooser.ScriptedChoices = {-1};
  EXPECT_EQ(Search(file), kEmbeddedCancelled);
  EXPECT_EQ(chooser.Offered.size(), 2u);
  EXPECT_TRUE(FilesIn(app.Path()).empty());
}

TEST_F(EmbeddedTest, ChoiceOutOfRangeIsAnError) {
  auto file = Filler(10);
  Append(file, TinyMovie(2));
  Append(file, TinyMovie(3));
  // The headless chooser turns an impossible row into a cancel; a real chooser
  // might not, so the search checks the index itself.
  class BadChooser : public HeadlessHooks {
   public:
    // Row 7 does not exist among the two candidates.
    int ChooseEmbedded(const std::vector<EmbeddedCandidate>&) override { return 7; }
  } bad;
  SetHooks(&bad);
  EXPECT_EQ(Search(file), kEmbeddedError);
  // The local chooser goes out of scope at the end of the test, so the fixture's chooser is
  // reinstalled before that.
  SetHooks(&chooser);
  EXPECT_TRUE(FilesIn(app.Path()).empty());
}

// A Yes/No question under the search's caption: No keeps the earlier file
// and ends the load, Yes replaces it.
TEST_F(EmbeddedTest, EarlierExtractionIsReplacedOnlyAfterYes) {
  auto file = Filler(64);
  Append(file, TinyMovie(0x44));
  // A stale extraction already exists, which triggers the Yes/No question.
  WriteFile(ExtractedSwfPath(), {1, 2, 3});
  const std::string question =
      "AskYesNo: QTR SWF Extraction Module|Previously extracted SWF will be deleted.\rContinue? -> ";

  chooser.ScriptedAnswers = {Answer::No};
  EXPECT_EQ(Search(file), kEmbeddedKeptOld);
  EXPECT_EQ(Extracted(), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(chooser.CountCalls(question + "No"), 1);
  // The question goes through AskYesNo and not through the plain Ask hook.
  EXPECT_EQ(chooser.CountCalls("Ask:"), 0);
  EXPECT_EQ(FilesIn(app.Path()), std::vector<std::string>{"extracted.swf"});

  chooser.ScriptedAnswers = {Answer::Yes};
  EXPECT_EQ(Search(file), kEmbeddedFound);
  EXPECT_EQ(Extracted(), TinyMovie(0x44));
  EXPECT_EQ(chooser.CountCalls(question + "Yes"), 1);
  EXPECT_EQ(FilesIn(app.Path()), std::vector<std::string>{"extracted.swf"});
}

TEST_F(EmbeddedTest, ManyFalseHeadersWriteNoFilesUntilOneIsChosen) {
  // Every 8 bytes a header: thousands of candidates, each claiming 1 MB.
  std::vector<uint8_t> file;
  // Each header declares version 4 and a length of 0x00100000 bytes (1 MB).
  for (int i = 0; i < 5000; ++i) Append(file, {'F', 'W', 'S', 4, 0, 0, 0x10, 0});
  // The trailing byte gives the last header a byte after it, so all 5000 headers count.
  file.push_back(0);
  chooser.ScriptedChoices = {4998};

  EXPECT_EQ(Search(file), kEmbeddedFound);
  EXPECT_EQ(chooser.Offered.size(), 5000u);
  EXPECT_TRUE(chooser.FilesWhileChoosing.empty());
  // Candidate 4998 starts at 4998 * 8 = 39984, and the file is 40001 bytes, so only 17 bytes can
  // be copied.
  EXPECT_EQ(Extracted().size(), 17u) << "up to the end of the file";
  EXPECT_EQ(FilesIn(app.Path()), std::vector<std::string>{"extracted.swf"});
}

TEST_F(EmbeddedTest, PreviewWritesOnlyThatCandidateAndItIsDeletedAfterwards) {
  auto file = Filler(10);
  Append(file, TinyMovie(0x61));
  Append(file, TinyMovie(0x62));
  Append(file, TinyMovie(0x63));
  chooser.PreviewIndex = 2;
  chooser.ScriptedChoices = {0};

  EXPECT_EQ(Search(file), kEmbeddedFound);
  EXPECT_TRUE(chooser.PreviewOk);
  // Only the previewed candidate is on disk while the choice is open, under its own temporary
  // name.
  EXPECT_EQ(chooser.FilesWhileChoosing, std::vector<std::string>{"tmp_2.swf"});
  EXPECT_EQ(chooser.CountCalls("Open: " + SwfCandidatePath(2)), 1);
  EXPECT_EQ(Extracted(), TinyMovie(0x61));
  EXPECT_EQ(FilesIn(app.Path()), std::vector<std::string>{"extracted.swf"});
  // Once the search has returned there is no chooser, so a preview is refused.
  EXPECT_FALSE(PreviewEmbeddedSwf(0)) << "no chooser is up";
}

TEST_F(EmbeddedTest, PreviewOfTheChosenCandidateIsExtracted) {
  auto file = Filler(10);
  Append(file, TinyMovie(0x71));
  Append(file, TinyMovie(0x72));
  chooser.PreviewIndex = 1;
  // The chosen candidate is the one that was previewed, and its temporary file still does not
  // outlive the search.
  chooser.ScriptedChoices = {1};
  EXPECT_EQ(Search(file), kEmbeddedFound);
  EXPECT_EQ(Extracted(), TinyMovie(0x72));
  EXPECT_EQ(FilesIn(app.Path()), std::vector<std::string>{"extracted.swf"});
}

TEST_F(EmbeddedTest, UnwritableProgramFolderIsAnError) {
  // AppDir names a folder that does not exist; TearDown restores the global.
  AppDir = data.File("no-such-folder");
  auto file = Filler(10);
  Append(file, TinyMovie(0x71));
  EXPECT_EQ(Search(file), kEmbeddedError);
}

}  // namespace
}  // namespace quintra::test
