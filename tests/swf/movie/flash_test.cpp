// The movie file: header and order of what is written, compressed files in
// and out, damaged compressed data, loading through the embedded-movie search,
// and saving that never leaves a half-written movie behind.
#include "swf/movie/flash.h"
#include "swf/movie/zlib_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "runtime/appdir.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"
#include "swf/core/swf_version.h"
#include "swf/core/tag.h"

namespace fs = std::filesystem;

namespace quintra::test {
namespace {

void WriteFile(const std::string& path, const Bytes& bytes) {
  // The stream closes when the function returns, so the file is complete before it is loaded.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The compressed form of a plain movie: same 8 header bytes but "CWS", the
// rest one zlib stream.
Bytes Compress(const Bytes& plain, int level = Z_DEFAULT_COMPRESSION) {
  // Only the body after the 8-byte header is packed; compressBound gives a buffer large enough for
  // any input of that size.
  uLongf length = compressBound(static_cast<uLong>(plain.size() - 8));
  Bytes packed(length);
  // compress2 overwrites length with the size actually produced, which is used below to trim the
  // copy.
  EXPECT_EQ(compress2(packed.data(), &length, plain.data() + 8, static_cast<uLong>(plain.size() - 8), level), Z_OK);
  Bytes out(8 + length);
  // The header is copied unchanged, so its length field still gives the uncompressed size; a
  // 100-byte movie keeps 100 there while its 92 body bytes are packed.
  std::copy(plain.begin(), plain.begin() + 8, out.begin());
  std::copy(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(length), out.begin() + 8);
  out[0] = 'C';
  return out;
}

int FilesIn(const std::string& folder) {
  int files = 0;
  // Only regular files are counted, so the result is the number of files written into the folder.
  for (const auto& e : fs::directory_iterator(folder)) files += e.is_regular_file() ? 1 : 0;
  return files;
}

void SetLength(Bytes& file, uint32_t length) {
  // Writes the declared length little-endian into bytes 4 to 7; 11 becomes 11, 0, 0, 0.
  for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(length >> (8 * i));
}

// A movie of `frames` labelled frames.
Bytes LabelledMovie(int frames) {
  MovieFileWriter m(static_cast<uint16_t>(frames));
  // Each frame is a FrameLabel "frameN" followed by ShowFrame, so the frames differ and the frame
  // count is easy to check.
  for (int i = 1; i <= frames; ++i) m.Tag(TagCode::FrameLabel, Body().S("frame" + std::to_string(i))).Show();
  m.End();
  return m.Get();
}

class FlashTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    savedAppDir_ = AppDir;
    // Extracted movies are written into the temporary folder; TearDown restores AppDir from the
    // saved value.
    SetAppDir(dir.Path());
  }
  void TearDown() override {
    AppDir = savedAppDir_;
    ModelTest::TearDown();
  }

  // Loads `bytes` from a file; the Flash is kept also when loading raises.
  ObjPtr<Flash> LoadFile(const Bytes& bytes, bool expectThrow = false) {
    // The test file goes into the same folder, which is why the folder counts later include
    // movie.swf.
    std::string name = dir.File("movie.swf");
    WriteFile(name, bytes);
    auto flash = MakeObj<Flash>(nullptr);
    // failed starts as true, so the check after the call shows LoadFromFile cleared it, also on
    // the runs where it raised.
    bool failed = true;
    if (expectThrow)
      EXPECT_THROW(flash->LoadFromFile(name, failed), MyException);
    else
      flash->LoadFromFile(name, failed);
    EXPECT_FALSE(failed);
    return flash;
  }

  TempDir dir;

 private:
  std::string savedAppDir_;
};

// ---- What is written ----

TEST_F(FlashTest, EmptyMovieIsHeaderAndEndTag) {
  // A new Flash with nothing loaded.
  auto flash = MakeObj<Flash>(nullptr);
  const Bytes out = SaveBytes(*flash);
  MovieFileWriter expected(0, 5);
  expected.End();
  EXPECT_EQ(out, expected.Get());
  // The End tag is two bytes, so the file is header + 2, small enough for its length to fit in
  // byte 4 alone.
  EXPECT_EQ(out.size(), expected.HeaderSize() + 2);
  EXPECT_EQ(out[4], out.size());  // length patched
  EXPECT_EQ(FlashSwfVersion(flash.get()), 5);
}

TEST_F(FlashTest, WithoutBackgroundTagTheBackgroundIsWhiteAndNoneIsWritten) {
  MovieFileWriter m(1);
  m.Tag(TagCode::FrameLabel, Body().S("a")).Show().End();
  auto flash = LoadBytes(m.Get());
  EXPECT_EQ(flash->BkgRed, 255);
  EXPECT_EQ(flash->BkgGreen, 255);
  EXPECT_EQ(flash->BkgBlue, 255);
  // The save is byte for byte the input, so no background tag is added for the default white.
  EXPECT_EQ(SaveBytes(*flash), m.Get());
}

TEST_F(FlashTest, SpecialTagsComeFirstInTheirOrderAndOnlyTheFirstBackground) {
  const Bytes label = Record(TagCode::FrameLabel, Body().S("a"));
  const Bytes shape = Record(TagCode::DefineShape, Shape(1));
  const Bytes exported = Record(TagCode::ExportAssets, Body().W(1).W(1).S("sym"));
  const Bytes debug = Record(TagCode::EnableDebugger, Body().S("pw"));
  const Bytes protect = Record(TagCode::Protect);
  // Two background tags: only the first, red, is kept.
  const Bytes red = Record(TagCode::SetBackgroundColor, Body().B(0x12).B(0xAB).B(0x00));
  const Bytes blue = Record(TagCode::SetBackgroundColor, Body().B(0).B(0).B(0xFF));
  MovieFileWriter m(1);
  m.Raw(label).Raw(debug).Raw(shape).Raw(exported).Raw(protect).Raw(red).Raw(blue).Show().End();
  auto flash = LoadBytes(m.Get());
  EXPECT_EQ(flash->BkgRed, 0x12);
  EXPECT_EQ(flash->BkgGreen, 0xAB);
  EXPECT_EQ(flash->BkgBlue, 0x00);
  EXPECT_EQ(flash->DictObj->GetBkgColorText(), "12AB00");
  const Bytes out = SaveBytes(*flash);
  // In the save, the background comes first, then Protect and EnableDebugger, then the rest in
  // file order; blue is gone.
  EXPECT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(m.HeaderSize()), out.end()),
            Cat({red, protect, debug, shape, exported, label, Record(TagCode::ShowFrame), Record(TagCode::End)}));
}

TEST_F(FlashTest, FramesBeyond65535AreFreedAndForgotten) {
  MovieFileWriter m(65535);
  // Shape 1 is defined in frame 1; the loop below brings the frame count to 65535, and shape 2
  // then falls in frame 65536.
  m.Tag(TagCode::DefineShape, Shape(1)).Show();
  for (int i = 2; i <= 65535; ++i) m.Show();
  m.Tag(TagCode::DefineShape, Shape(2)).Show().Show().End();
  auto flash = LoadBytes(m.Get());
  // The overflow is logged once, and the frame count stays at 65535.
  EXPECT_EQ(LogCount("Flash.ImportFrom: Frame count>65535"), 1);
  EXPECT_EQ(flash->MovieObj->Count, 65535);
  EXPECT_EQ(flash->DictObj->Header->FrameCount, 65535);
  Dict& dict = *flash->DictObj;
  EXPECT_EQ(dict.GetChr(1)->FrameRef, flash->MovieObj->FrameAt(1));
  // Shape 2 was defined in a dropped frame, so it has no frame.
  EXPECT_EQ(dict.GetChr(2)->FrameRef, nullptr);

  // Pushes the movie one frame over the limit again to check the same guard on saving.
  flash->MovieObj->AddFrame();
  const Bytes out = SaveBytes(*flash);
  EXPECT_EQ(LogCount("Flash.ExportTo: Frame count>65535"), 1);
  EXPECT_EQ(flash->MovieObj->Count, 65535);
  // The frame count is the last two header bytes, little-endian, so 65535 is 0xFF 0xFF.
  EXPECT_EQ(out[m.HeaderSize() - 2], 0xFF);
  EXPECT_EQ(out[m.HeaderSize() - 1], 0xFF);
}

// A No while related characters are linked still leaves the header's frame
// count that of the frames read, and the first failure is the one raised.
TEST_F(FlashTest, FrameCountIsSetAlsoWhenLinkingIsAnsweredNo) {
  MovieFileWriter m(3);
  // The init clip names character 42, which is never defined, so linking raises a warning.
  m.Tag(TagCode::DoInitAction, Body().W(42).B(0)).Tag(TagCode::FrameLabel, Body().S("x")).Show().End();
  // With MaxError at 0, every warning asks.
  MaxError = 0;  // every warning asks
  hooks.ScriptedAnswers = {Answer::NoToAll};
  auto flash = MakeObj<Flash>(nullptr);
  auto s = StreamOf(m.Get());
  try {
    // The header declares 3 frames, but only one is read before the No stops the import.
    flash->ImportFrom(*s, false, 0);
    ADD_FAILURE() << "the No must end the import";
  } catch (const MyException& e) {
    EXPECT_STREQ(e.what(), "Warning: ErrorCount>MaxError");
  }
  EXPECT_EQ(flash->MovieObj->Count, 1);
  EXPECT_EQ(flash->DictObj->Header->FrameCount, 1);
  EXPECT_EQ(LogCount("Related Character 42 not found for InitClip"), 1);
  EXPECT_EQ(LogCount("Internal error oFL131"), 1);
  // Clears the entries this test has just checked.
  ClearErrorLog();
}

// A sprite exported with its init clip in frame 3 is still written ahead of
// the frames with its name, but its init code stays in frame 3, where it ran;
// one in frame 1 stays beside its sprite, and a save of the save is the same.
TEST_F(FlashTest, InitClipsKeepTheFrameTheyStoodIn) {
  // A sprite body is its id, a frame count of 0, and an empty tag list.
  auto sprite = [](uint16_t id) { return Record(TagCode::DefineSprite, Body().W(id).W(0).W(0)); };
  auto init = [](uint16_t id) { return Record(TagCode::DoInitAction, Body().W(id).B(0x06).B(0x00)); };
  // One export: a count of 1, the id, and the name.
  auto name = [](uint16_t id, const char* text) { return Record(TagCode::ExportAssets, Body().W(1).W(id).S(text)); };
  const Bytes show = Record(TagCode::ShowFrame);
  MovieFileWriter m(3);
  m.Raw(sprite(8)).Raw(name(8, "early")).Raw(init(8)).Show();
  m.Show();
  m.Raw(sprite(7)).Raw(name(7, "late")).Raw(init(7)).Show().End();
  auto flash = LoadBytes(m.Get());
  const Bytes out = SaveBytes(*flash);
  // Sprite 8's init stays in frame 1 between the sprite and its name; sprite 7 and its name move
  // ahead of the frames, while init 7 stays before the third ShowFrame.
  EXPECT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(m.HeaderSize()), out.end()),
            Cat({sprite(8), init(8), name(8, "early"), sprite(7), name(7, "late"), show, show, init(7), show,
                 Record(TagCode::End)}));
  // Saving what was loaded from the save gives the same bytes, so the reordering is stable.
  EXPECT_EQ(SaveBytes(*LoadBytes(out)), out);
}

// Init clips in frame 1 run in the order they stand in the file, whatever
// order the export names (written before the frames) bring their sprites in:
// one waits for those before it, still after its own sprite, and one whose
// turn has not come by the end of the names waits for the frame's end.
TEST_F(FlashTest, InitClipsOfTheFirstFrameKeepTheFilesOrder) {
  auto sprite = [](uint16_t id) { return Record(TagCode::DefineSprite, Body().W(id).W(0).W(0)); };
  auto init = [](uint16_t id) { return Record(TagCode::DoInitAction, Body().W(id).B(0x06).B(0x00)); };
  auto name = [](uint16_t id) { return Record(TagCode::ExportAssets, Body().W(1).W(id).S("s" + std::to_string(id))); };
  auto place = [](uint16_t id) { return Record(TagCode::PlaceObject2, Body().B(0x02).W(id).W(id)); };
  const Bytes show = Record(TagCode::ShowFrame);
  struct Case {
    const char* Name;
    Bytes Frame1, Saved;
  };
  // Inits stand in the file in the order 2, 4, 3: init 4 follows sprite 4, and init 3 follows init
  // 4, both ahead of name 4.
  const Case cases[] = {
      {"exported 2, 3, 4; run 2, 4, 3",
       Cat({sprite(2), name(2), init(2), sprite(3), name(3), sprite(4), name(4), init(4), init(3)}),
       Cat({sprite(2), init(2), name(2), sprite(3), name(3), sprite(4), init(4), init(3), name(4)})},
      {"three waiting for one: they follow it",
       Cat({sprite(2), name(2), sprite(3), name(3), sprite(4), name(4), sprite(5), name(5), init(5), init(2),
            init(3), init(4)}),
       Cat({sprite(2), name(2), sprite(3), name(3), sprite(4), name(4), sprite(5), init(5), init(2), init(3),
            init(4), name(5)})},
      {"first the init clip of a sprite only placed", Cat({sprite(5), init(5), sprite(2), name(2), init(2), place(5)}),
       Cat({sprite(2), name(2), sprite(5), place(5), init(5), init(2)})},
  };
  // Each case is one frame, checked against the expected save and then round-tripped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MovieFileWriter m(1);
    m.Raw(c.Frame1).Show().End();
    auto flash = LoadBytes(m.Get());
    const Bytes out = SaveBytes(*flash);
    EXPECT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(m.HeaderSize()), out.end()),
              Cat({c.Saved, show, Record(TagCode::End)}));
    EXPECT_EQ(SaveBytes(*LoadBytes(out)), out);
  }
}

// ---- Compressed files ----

TEST_F(FlashTest, CompressedMovieIsInflatedAndSavedAsItCame) {
  const Bytes plain = LabelledMovie(3);
  struct Case {
    const char* Name;
    bool SaveCompressed, MaxCompress;
    uint8_t Signature, FlagsByte;
  };
  // 0x9C and 0xDA are the standard zlib header flag bytes for the default and the best level.
  const Case cases[] = {
      {"default level", true, false, 'C', 0x9C},
      {"best level", true, true, 'C', 0xDA},
      {"saved plain", false, false, 'F', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Written at level 1, so the saved flag byte shows that the save used its own level and did
    // not copy the input's.
    auto flash = LoadFile(Compress(plain, 1));
    EXPECT_EQ(flash->WasCompressed, 1);
    EXPECT_EQ(flash->CompressedSize, static_cast<int32_t>(Compress(plain, 1).size()));
    EXPECT_EQ(flash->UncompressedSize, static_cast<int32_t>(plain.size()));
    EXPECT_EQ(flash->ZlibFlags >> 6, 0);  // written at level 1: "fastest"
    EXPECT_EQ(flash->MovieObj->Count, 3);
    EXPECT_EQ(FlashSwfVersion(flash.get()), 6);

    // SaveCompressed and MaxCompress are globals, set per case before the save.
    SaveCompressed = c.SaveCompressed;
    MaxCompress = c.MaxCompress;
    const std::string out = dir.File("out.swf");
    flash->SaveToFile(out, true);
    const Bytes saved = ReadFileBytes(out);
    ASSERT_GT(saved.size(), 10u);
    EXPECT_EQ(saved[0], c.Signature);
    EXPECT_EQ(saved[3], 6);
    // The length field keeps the uncompressed size in both the compressed and the plain form.
    EXPECT_EQ(Bytes(saved.begin() + 4, saved.begin() + 8), Bytes(plain.begin() + 4, plain.begin() + 8));
    if (c.Signature == 'C') {
      // Byte 8 is the zlib method byte and byte 9 holds the level bits.
      EXPECT_EQ(saved[9], c.FlagsByte);
      auto again = LoadFile(saved);
      // Reloading the compressed save and saving it plain gives the original movie back.
      EXPECT_EQ(SaveBytes(*again), plain);
    } else {
      EXPECT_EQ(saved, plain);
    }
  }
}

TEST_F(FlashTest, SizeInTheHeaderIsOnlyAnEstimate) {
  const Bytes plain = LabelledMovie(200);
  // Lengths below the real size and one near 4 GB: none of them limits or swells the inflation.
  for (uint32_t claimed : {20u, 100u, 0xFFFFFFF0u}) {
    SCOPED_TRACE(claimed);
    ClearErrorLog();
    Bytes file = Compress(plain);
    SetLength(file, claimed);
    auto flash = LoadFile(file);
    EXPECT_EQ(flash->MovieObj->Count, 200);
    EXPECT_EQ(flash->UncompressedSize, static_cast<int32_t>(plain.size()));
    EXPECT_EQ(LogCount("More than 5 MB"), 0);
    EXPECT_EQ(LogCount("Error decompressing SWF"), 0);
  }
}

TEST_F(FlashTest, InflateGrowsPastTheEstimateAndStopsAtTheStreamEnd) {
  Bytes content(300000);
  // 300000 bytes of a repeating pattern, which compresses well but is not trivial.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7 / 13);
  uLongf length = compressBound(static_cast<uLong>(content.size()));
  Bytes packed(length);
  ASSERT_EQ(compress2(packed.data(), &length, content.data(), static_cast<uLong>(content.size()), 6), Z_OK);
  packed.resize(length);
  // The stream's end marker, and not the input size, ends the inflation, so these three bytes are
  // ignored.
  packed.insert(packed.end(), {1, 2, 3});  // trailing bytes after the stream
  // Estimates of nothing, too little, exact, and 2^40 all give exactly the content, so the
  // estimate only sizes the buffer.
  for (size_t estimate : {size_t{0}, size_t{10}, content.size(), size_t{1} << 40}) {
    MallocBlock out;
    EXPECT_TRUE(InflateBlock(packed.data(), packed.size(), estimate, out));
    ASSERT_EQ(out.Length, content.size());
    EXPECT_TRUE(std::equal(content.begin(), content.end(), out.Data));
  }
  // Cut short: what came before the cut is handed back.
  MallocBlock part;
  // A stream cut in half fails, but it still hands back the bytes inflated before the cut, as a
  // true prefix of the content.
  EXPECT_FALSE(InflateBlock(packed.data(), packed.size() / 2, content.size(), part));
  EXPECT_GT(part.Length, 0u);
  EXPECT_LT(part.Length, content.size());
  EXPECT_TRUE(std::equal(part.Data, part.Data + part.Length, content.begin()));
}

TEST_F(FlashTest, InflatingStopsOnceTheEndTagIsReadAndTheDeclaredLengthPassed) {
  // The header says 30 bytes; the stream holds 300 MB of zeros after the End.
  const Bytes bomb = CompressionBomb(30, size_t{300} << 20);
  auto flash = LoadFile(bomb);
  EXPECT_EQ(flash->MovieObj->Count, 1);
  EXPECT_EQ(flash->WasCompressed, 1);
  EXPECT_GE(flash->UncompressedSize, 30);
  // The inflation stops soon after the declared 30 bytes and the End tag, and never reaches the
  // zeros.
  EXPECT_LE(flash->UncompressedSize, 64);
  EXPECT_EQ(LogCount("More than 5 MB"), 0);
  EXPECT_EQ(LogCount("Error decompressing SWF"), 0);
  const Bytes saved = SaveBytes(*flash);
  // The save is a plain one-frame movie with none of the trailing data.
  EXPECT_EQ(saved, MovieFileWriter(1).Show().End().Get());
  EXPECT_EQ(SaveBytes(*LoadBytes(saved)), saved);
  // Declared past the End: the declared length is still inflated and read.
  const Bytes plain = LabelledMovie(3);
  const Bytes trailing = Cat({plain, Bytes(5000, 0)});
  Bytes file = Compress(trailing);
  // The declared length of plain + 100 reaches past the End tag, and exactly that many bytes are
  // inflated.
  SetLength(file, static_cast<uint32_t>(plain.size() + 100));
  auto longer = LoadFile(file);
  EXPECT_EQ(longer->MovieObj->Count, 3);
  EXPECT_EQ(longer->UncompressedSize, static_cast<int32_t>(plain.size() + 100));
}

TEST_F(FlashTest, DamagedCompressedDataAsksAndYesKeepsWhatWasInflated) {
  const Bytes plain = LabelledMovie(400);
  Bytes file = Compress(plain);
  // Cutting the compressed file in half ends the stream partway through the 400 frames.
  file.resize(file.size() / 2);
  hooks.DefaultAnswer = Answer::Yes;
  // Even after the Yes, the load raises at the end; LoadFile keeps the Flash so its state can be
  // checked.
  auto flash = LoadFile(file, true);
  EXPECT_EQ(LogCount("Error decompressing SWF. Do you want to continue? [Yes]"), 1);
  EXPECT_EQ(flash->WasCompressed, 1);
  EXPECT_GT(flash->MovieObj->Count, 10);
  EXPECT_LT(flash->MovieObj->Count, 400);
  // The last tag, cut by the damage, is read as far as the data goes (its
  // question), then the reading ends after it.
  EXPECT_EQ(LogCount("Tag.ImportFrom: Error importing tag body. Do you want to continue? [Yes]"), 1);
  EXPECT_EQ(LogCount("BitStream: Invalid position"), 1);
  EXPECT_EQ(LogCount("BitStream: End of data"), 2);
}

TEST_F(FlashTest, DamagedCompressedDataAnsweredNoIsReadAsItIs) {
  Bytes file = Compress(LabelledMovie(3));
  // The header and the first four zlib bytes stay intact and everything after is scrambled, so
  // inflation starts and then fails.
  for (size_t i = 12; i < file.size(); ++i) file[i] ^= 0x5A;
  hooks.DefaultAnswer = Answer::No;
  auto flash = LoadFile(file, true);
  EXPECT_EQ(LogCount("Error decompressing SWF. Do you want to continue? [No]"), 1);
  EXPECT_EQ(LogCount("Compressed SWF could not be opened"), 1);
  // After a No, the file is read as it stands and is not marked compressed.
  EXPECT_EQ(flash->WasCompressed, 0);
}

TEST_F(FlashTest, TinyCompressedFilesDoNotReadPastTheirEnd) {
  for (size_t size : {8u, 9u}) {
    SCOPED_TRACE(size);
    ClearErrorLog();
    // At 8 bytes there is only the header; at 9 there is also the first zlib byte but no flag
    // byte.
    Bytes file = {'C', 'W', 'S', 6, 100, 0, 0, 0, 0x78};
    file.resize(size);
    hooks.DefaultAnswer = Answer::Yes;
    auto flash = LoadFile(file, true);
    EXPECT_EQ(LogCount("Error decompressing SWF"), 1);
    // The flag byte is past the end, so it is left at 0 and not read.
    EXPECT_EQ(flash->ZlibFlags, 0);
  }
}

TEST_F(FlashTest, CompressedFileWithATinyLengthIsNotInflated) {
  Bytes file = Compress(LabelledMovie(1));
  // Declaring 11 bytes means the file is rejected before any inflation, so no decompression error
  // is logged.
  SetLength(file, 11);
  hooks.DefaultAnswer = Answer::No;
  auto flash = LoadFile(file, true);
  EXPECT_EQ(LogCount("Error decompressing SWF"), 0);
  EXPECT_EQ(LogCount("Compressed SWF could not be opened"), 1);
}

// ---- Finding the file ----

TEST_F(FlashTest, MissingFileIsReported) {
  auto flash = MakeObj<Flash>(nullptr);
  std::string name = dir.File("absent.swf");
  bool failed = false;
  flash->LoadFromFile(name, failed);
  EXPECT_TRUE(failed);
  // The message appears under the program caption, not under the extraction module's.
  EXPECT_EQ(hooks.CountCalls("Message: Quintra 3.0|File not found : " + name), 1);
}

TEST_F(FlashTest, MovieInsideAnotherFileIsExtractedAndLoaded) {
  Bytes file(1000, 'x');
  const Bytes movie = LabelledMovie(2);
  file.insert(file.end(), movie.begin(), movie.end());
  std::string name = dir.File("player.exe");
  WriteFile(name, file);
  auto flash = MakeObj<Flash>(nullptr);
  bool failed = true;
  // name is passed by reference and comes back as the path of the extracted copy.
  flash->LoadFromFile(name, failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(name, dir.File("extracted.swf"));
  EXPECT_EQ(flash->MovieObj->Count, 2);
}

// Each movie taken from inside a file keeps a file of its own while it is
// open: a second one goes to a numbered file without asking to delete the
// first's; a name is taken again, and asked about, once its movie is closed.
TEST_F(FlashTest, EveryOpenExtractedMovieKeepsItsOwnFile) {
  Bytes file(1000, 'x');
  const Bytes first = LabelledMovie(2), second = LabelledMovie(3);
  file.insert(file.end(), first.begin(), first.end());
  file.insert(file.end(), 50, 'y');
  file.insert(file.end(), second.begin(), second.end());
  const std::string source = dir.File("game.exe");
  WriteFile(source, file);
  auto load = [&](int choice, std::string& name) {
    hooks.ScriptedChoices = {choice};
    auto flash = MakeObj<Flash>(nullptr);
    name = source;
    bool failed = true;
    flash->LoadFromFile(name, failed);
    EXPECT_FALSE(failed);
    return flash;
  };
  std::string nameA, nameB, nameC;
  // Choice 1 is the second movie, with 3 frames; choice 0 is the first, with 2.
  auto a = load(1, nameA);
  auto b = load(0, nameB);
  EXPECT_EQ(nameA, dir.File("extracted.swf"));
  EXPECT_EQ(nameB, dir.File("extracted_2.swf"));
  // The second extraction takes a numbered name instead of asking to delete the first.
  EXPECT_EQ(hooks.CountCalls("AskYesNo: "), 0);
  EXPECT_EQ(ReadFileBytes(nameA), second);
  EXPECT_EQ(ReadFileBytes(nameB), first);
  EXPECT_EQ(a->ExtractedFrom, source);
  // ExtractedNo counts from 1, and ExtractedOf is the number of candidates found.
  EXPECT_EQ(a->ExtractedNo, 2);
  EXPECT_EQ(b->ExtractedNo, 1);
  EXPECT_EQ(a->ExtractedOf, 2);
  // Closing the first movie frees extracted.swf, so the next load reuses that name, asks before
  // replacing it, and leaves extracted_2.swf alone.
  a.reset();
  auto c = load(0, nameC);
  EXPECT_EQ(nameC, dir.File("extracted.swf"));
  EXPECT_EQ(hooks.CountCalls("AskYesNo: QTR SWF Extraction Module|Previously extracted SWF will be deleted."), 1);
  EXPECT_EQ(ReadFileBytes(nameB), first);
}

TEST_F(FlashTest, FileWithoutMovieEndsTheLoad) {
  std::string name = dir.File("notes.txt");
  WriteFile(name, Bytes(100, 'x'));
  auto flash = MakeObj<Flash>(nullptr);
  bool failed = false;
  flash->LoadFromFile(name, failed);
  EXPECT_TRUE(failed);
  // When nothing is found, the name is left as given.
  EXPECT_EQ(name, dir.File("notes.txt"));
  EXPECT_EQ(flash->MovieObj->Count, 0);
}

// Which search outcomes the loader reports itself, and that the timer and the
// cursor are as before afterwards.
TEST_F(FlashTest, FailedSearchesForEmbeddedMoviesAreReportedOnce) {
  struct Case {
    const char* what;
    Bytes file;
    bool loaderMessage;
  } cases[] = {
      {"shorter than a header", Bytes(7, 'x'), true},
      {"no movie inside", Bytes(100, 'x'), false},
      {"two bytes", Bytes{'F', 'W'}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = dir.File("other.bin");
    WriteFile(name, c.file);
    hooks.Calls.clear();
    // The timer and the cursor are set beforehand so the checks show that they are restored and
    // not just reset.
    hooks.SetTimerEnabled(true);
    hooks.SetCursor(Cursor::Hourglass);
    auto flash = MakeObj<Flash>(nullptr);
    std::string opened = name;
    bool failed = false;
    flash->LoadFromFile(opened, failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(opened, name);
    EXPECT_EQ(hooks.CountCalls("Message: Quintra 3.0|Error while searching for embedded SWFs in file " + name),
              c.loaderMessage ? 1 : 0);
    // Exactly one message in every case, from one side or the other.
    EXPECT_EQ(hooks.CountCalls("Message: "), 1);
    EXPECT_TRUE(hooks.TimerEnabled());
    EXPECT_EQ(hooks.GetCursor(), Cursor::Hourglass);
  }
}

// ---- Saving ----

TEST_F(FlashTest, SavingAsksBeforeReplacingUnlessToldNot) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    const Bytes plain = LabelledMovie(1);
    auto flash = LoadFile(compressed ? Compress(plain) : plain);
    const std::string out = dir.File("existing.swf");
    WriteFile(out, Bytes{'o', 'l', 'd'});
    hooks.Calls.clear();
    hooks.ScriptedAnswers = {Answer::No};
    // No to the overwrite raises and leaves the old file untouched.
    EXPECT_THROW(flash->SaveToFile(out, false), MyException);
    EXPECT_EQ(hooks.CountCalls("Ask: Overwrite existing file " + out), 1);
    EXPECT_EQ(ReadFileBytes(out), (Bytes{'o', 'l', 'd'}));

    hooks.Calls.clear();
    // With the second argument true there is no question, and the save keeps the compression the
    // movie was loaded with.
    flash->SaveToFile(out, true);
    EXPECT_EQ(hooks.CountCalls("Ask:"), 0);
    EXPECT_EQ(ReadFileBytes(out)[0], compressed ? 'C' : 'F');
    EXPECT_EQ(BusyCaption(), "");
  }
}

TEST_F(FlashTest, SavingKeepsTheFileModeAndLeavesNoTemporaryFile) {
  auto flash = LoadFile(LabelledMovie(1));
  const std::string out = dir.File("kept.swf");
  WriteFile(out, Bytes{1});
  ::chmod(out.c_str(), 0640);
  flash->SaveToFile(out, true);
  struct stat st {};
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Only movie.swf and kept.swf remain, so no temporary file is left behind.
  EXPECT_EQ(FilesIn(dir.Path()), 2);  // movie.swf and kept.swf
}

TEST_F(FlashTest, SavingThroughALinkReplacesTheFileItNames) {
  auto flash = LoadFile(LabelledMovie(1));
  const std::string target = dir.File("real.swf");
  const std::string link = dir.File("link.swf");
  WriteFile(target, Bytes{1});
  fs::create_symlink(target, link);
  flash->SaveToFile(link, true);
  // The link stays a link, and the file it points to gets the new contents.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(target), LabelledMovie(1));
}

TEST_F(FlashTest, SavingIntoAMissingFolderFails) {
  const Bytes plain = LabelledMovie(1);
  auto flash = LoadFile(plain);
  EXPECT_THROW(flash->SaveToFile(dir.File("no/such.swf"), true), MyException);
  // The plain save fails with a logged MyException.
  EXPECT_EQ(LogCount("BitStream.SaveFile: Error creating"), 1);
  auto packed = LoadFile(Compress(plain));
  // The compressed save raises std::runtime_error.
  EXPECT_THROW(packed->SaveToFile(dir.File("no/such.swf"), true), std::runtime_error);
}

// A write that fails half way (here: the file-size limit) leaves the earlier
// movie whole.
TEST_F(FlashTest, FailedWriteLeavesTheEarlierFileWhole) {
  const std::string out = dir.File("precious.swf");
  const Bytes old = LabelledMovie(1);
  WriteFile(out, old);
  auto flash = LoadFile(LabelledMovie(300));
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    flash->WasCompressed = compressed ? 1 : 0;
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 512 bytes, which the save is expected to pass partway through.
    small.rlim_cur = 512;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
      flash->SaveToFile(out, true);
    } catch (const std::exception&) {
      threw = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    // The earlier movie is unchanged, and the file count shows no partial temporary file was left.
    EXPECT_EQ(ReadFileBytes(out), old);
    EXPECT_EQ(FilesIn(dir.Path()), 2);  // movie.swf and precious.swf
  }
}

}  // namespace
}  // namespace quintra::test
