#include "document/extract_batch.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "builders/frame_range.h"
#include "builders/symbol_movie.h"
#include "document/timeline_model.h"
#include "support/test_support.h"
#include "swf/core/tag.h"
#include "swf/core/tag_codes.h"
#include "swf/core/tag_names.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"

namespace quintra::test {
namespace {

namespace fs = std::filesystem;
using ExtractBatch = ModelTest;

std::string LogText() {
  std::string text;
  for (const auto& line : ErrorLog) text += "\n  " + line;
  return text;
}

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

SymbolBoxes Only(int box) {
  SymbolBoxes ticked{};
  if (box >= 0) ticked[static_cast<size_t>(box)] = true;
  return ticked;
}

TEST_F(ExtractBatch, SymbolTypesAndTheirBoxes) {
  struct Case {
    TagCode code;
    int box;
  };
  for (const Case& c : {Case{TagCode::DefineSprite, kBoxMovieClips}, Case{TagCode::DefineVideo, kBoxMovieClips},
                        Case{TagCode::DefineButton2, kBoxButtons}, Case{TagCode::DefineShape3, kBoxGraphics},
                        Case{TagCode::DefineMorphShape, kBoxGraphics}, Case{TagCode::DefineEditText, kBoxTexts},
                        Case{TagCode::DefineText, kBoxTexts}, Case{TagCode::DefineBitsLossless2, kBoxBitmaps},
                        Case{TagCode::DefineSound, kBoxSounds}, Case{TagCode::DefineFont2, kBoxFonts},
                        Case{TagCode::ImportAssets, kBoxImported}, Case{TagCode::DefineVideoStream, kBoxVideo},
                        Case{TagCode::DoAction, -1}, Case{TagCode::Protect, -1}}) {
    const auto code = static_cast<uint16_t>(c.code);
    SCOPED_TRACE(GetTagName(c.code));
    EXPECT_EQ(SymbolBoxOf(GetTagSymbolType(c.code)), c.box);
    // Ticked alone it is saved; with every other box ticked it is not,
    // except for the types that have no box and are always saved.
    SymbolBoxes allButIt;
    allButIt.fill(true);
    if (c.box >= 0) allButIt[static_cast<size_t>(c.box)] = false;
    EXPECT_TRUE(SymbolTicked(code, Only(c.box)));
    EXPECT_EQ(SymbolTicked(code, allButIt), c.box < 0);
    EXPECT_EQ(SymbolTicked(code, SymbolBoxes{}), c.box < 0);
  }
}

TEST_F(ExtractBatch, NamesModesAndCountTexts) {
  EXPECT_EQ(LayerFileName(3, 12), "Layer00003_00012.swf");
  EXPECT_EQ(LayerFileName(12345, 65535), "Layer12345_65535.swf");
  auto movie = LoadBytes(MovieFileWriter(1).Tag(TagCode::DefineShape, Shape(12)).Show().End().Get());
  EXPECT_EQ(SymbolFileName(movie->DictObj->ChrTag(1)), "Symbol00012_Graphic.swf");

  // Fonts and morph shapes build the same movie in both forms; they take the plain one.
  for (TagCode special : {TagCode::DefineButton, TagCode::DefineButton2, TagCode::DefineSprite})
    EXPECT_EQ(SymbolBuildMode(static_cast<uint16_t>(special)), 2) << GetTagName(special);
  for (TagCode plain : {TagCode::DefineShape, TagCode::DefineText, TagCode::DefineSound, TagCode::DefineBitsJPEG2,
                        TagCode::DefineFont, TagCode::DefineMorphShape, TagCode::DefineFont2})
    EXPECT_EQ(SymbolBuildMode(static_cast<uint16_t>(plain)), 1) << GetTagName(plain);

  struct Case {
    int32_t n;
    bool layers;
    const char* text;
  };
  for (const Case& c : {Case{0, false, "No symbol extracted"}, Case{1, false, "1 symbol extracted"},
                        Case{7, false, "7 symbols extracted"}, Case{0, true, "No layer extracted"},
                        Case{1, true, "1 layer extracted"}, Case{2, true, "2 Layers extracted"}})
    EXPECT_EQ(ExtractCountText(c.n, c.layers), c.text);
}

TEST_F(ExtractBatch, FolderFieldChecks) {
  TempDir dir;
  std::string folder;
  EXPECT_EQ(PrepareExtractFolder(dir.File("a/b"), folder), FolderCheck::Ok);
  EXPECT_EQ(folder, dir.File("a/b") + "/") << "a separator is added";
  EXPECT_TRUE(fs::is_directory(dir.File("a/b"))) << "made with its parents";
  EXPECT_EQ(PrepareExtractFolder(dir.File("a/"), folder), FolderCheck::Ok);
  EXPECT_EQ(folder, dir.File("a/")) << "one at the end is kept as it is";

  EXPECT_EQ(PrepareExtractFolder("", folder), FolderCheck::Invalid);
  EXPECT_EQ(FolderCheckMessage(FolderCheck::Invalid, folder), "Invalid folder name\r");

  std::ofstream(dir.File("plain")) << "x";
  EXPECT_EQ(PrepareExtractFolder(dir.File("plain/sub"), folder), FolderCheck::CannotCreate);
  EXPECT_EQ(FolderCheckMessage(FolderCheck::CannotCreate, folder), "Could not create folder \r" + folder);
}

// The symbols batch saves each ticked character under its name and mode, and
// stops at the first save that ends with MyException.
TEST_F(ExtractBatch, SymbolsGoThroughTheSaverByType) {
  auto movie = LoadBytes(MovieFileWriter(1)
                             .Tag(TagCode::DefineShape, Shape(3))
                             .Tag(TagCode::DefineSprite, Body().W(4).W(1).Raw(Record(TagCode::ShowFrame)).Raw(
                                                             Record(TagCode::End)))
                             .Tag(TagCode::DefineShape, Shape(5))
                             .Show()
                             .End()
                             .Get());
  ASSERT_EQ(movie->DictObj->ChrList->Count, 3);
  std::vector<std::string> saved;
  auto saver = [&saved](Tag* tag, const std::string& file, uint8_t mode) {
    saved.push_back(file + ":" + std::to_string(mode) + ":" + std::to_string(tag->ChrID));
  };
  ExtractResult r = ExtractSymbols(movie.get(), "out/", Only(kBoxGraphics), saver);
  EXPECT_EQ(r.Count, 2);
  EXPECT_FALSE(r.Ended);
  EXPECT_EQ(saved, (std::vector<std::string>{"out/Symbol00003_Graphic.swf:1:3", "out/Symbol00005_Graphic.swf:1:5"}));

  saved.clear();
  SymbolBoxes all;
  all.fill(true);
  r = ExtractSymbols(movie.get(), "", all, saver);
  EXPECT_EQ(saved[1], "Symbol00004_MovieClip.swf:2:4");

  int calls = 0;
  r = ExtractSymbols(movie.get(), "", all, [&calls](Tag*, const std::string&, uint8_t) {
    if (++calls == 2) throw MyException("No");
  });
  EXPECT_EQ(r.Count, 1);
  EXPECT_TRUE(r.Ended);
  EXPECT_EQ(calls, 2);

  EXPECT_EQ(ExtractSymbols(nullptr, "", all, saver).Count, 0);
}

// Loads `file` as the program opens it; false when the load failed or
// ended.
bool LoadCorpusMovie(Flash& flash, std::string file) {
  bool failed = false;
  try {
    flash.LoadFromFile(file, failed);
  } catch (const MyException&) {
    failed = true;
  }
  return !failed;
}

// Every file of `folder` loads again, without a word in the error log.
void ExpectEveryFileLoads(const std::string& folder, const std::set<std::string>& names) {
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ClearErrorLog();
    auto loaded = MakeObj<Flash>(nullptr);
    EXPECT_TRUE(LoadCorpusMovie(*loaded, folder + name));
    EXPECT_TRUE(ErrorLog.empty()) << LogText();
  }
  ClearErrorLog();
}

// The largest corpus movie, every symbol of every type through the batch's
// own saver: one file per character under the batch's name, nothing else in
// the folder, each loading again without complaint. A second run asks
// before replacing the first file, and No ends it there.
TEST_F(ExtractBatch, EverySymbolOfTheLargestCorpusMovie) {
  std::vector<std::string> files = CorpusFiles();
  QUINTRA_SKIP_WITHOUT_CORPUS(files);
  const std::string largest = *std::max_element(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return fs::file_size(a) < fs::file_size(b);
  });
  SCOPED_TRACE(largest);
  auto source = MakeObj<Flash>(nullptr);
  ASSERT_TRUE(LoadCorpusMovie(*source, largest)) << LogText();
  ClearErrorLog();
  Dict* dict = source->DictObj;
  ASSERT_GT(dict->ChrList->Count, 1);

  TempDir dir;
  std::string folder;
  ASSERT_EQ(PrepareExtractFolder(dir.File("symbols"), folder), FolderCheck::Ok);
  SymbolBoxes all;
  all.fill(true);
  const int asked = hooks.CountCalls("Ask: ");
  const ExtractResult r = ExtractSymbols(source.get(), folder, all, SaveSymbolFile);
  EXPECT_FALSE(r.Ended) << LogText();
  EXPECT_EQ(r.Count, dict->ChrList->Count);
  EXPECT_EQ(ExtractCountText(r.Count, false), std::to_string(dict->ChrList->Count) + " symbols extracted");
  std::set<std::string> expected;
  for (int32_t i = 1; i <= dict->ChrList->Count; ++i) expected.insert(SymbolFileName(dict->ChrTag(i)));
  EXPECT_EQ(FilesIn(folder), expected);
  EXPECT_EQ(hooks.CountCalls("Ask: "), asked) << "nothing was there to replace";
  ExpectEveryFileLoads(folder, expected);

  // Again into the same folder: Yes replaces the first file, No ends the run.
  hooks.ScriptedAnswers = {Answer::Yes, Answer::No};
  const ExtractResult again = ExtractSymbols(source.get(), folder, all, SaveSymbolFile);
  EXPECT_TRUE(again.Ended);
  EXPECT_EQ(again.Count, 1);
  EXPECT_EQ(hooks.CountCalls("Ask: Overwrite existing file "), 2);
  EXPECT_EQ(FilesIn(folder), expected);
  ClearErrorLog();
}

// Every corpus movie, every symbol: the batch, which clears only the export
// marks of the symbol before, writes what building each symbol alone writes,
// with the same complaints.
TEST_F(ExtractBatch, BatchOfCorpusSymbolsWritesWhatSingleBuildsWrite) {
  const std::vector<std::string> files = CorpusFiles();
  QUINTRA_SKIP_WITHOUT_CORPUS(files);
  struct Built {
    std::string Bytes;
    std::vector<std::string> Log;
    bool operator==(const Built&) const = default;
  };
  const auto build = [](Tag* tag, uint8_t mode) {
    ClearErrorLog();
    auto target = MakeObj<Flash>(nullptr);
    auto s = MakeObj<SwfStream>(nullptr);
    try {
      BuildTagMovie(tag, *target, kScriptsKeep, mode);
      target->ExportTo(*s);
    } catch (const MyException& e) {
      ErrorLog.push_back(std::string("ended: ") + e.what());
    }
    Built b{std::string(reinterpret_cast<const char*>(s->Data), static_cast<size_t>(s->Size)), ErrorLog};
    ClearErrorLog();
    return b;
  };
  SymbolBoxes all;
  all.fill(true);
  int compared = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    auto source = MakeObj<Flash>(nullptr);
    const bool loaded = LoadCorpusMovie(*source, file);
    ClearErrorLog();
    if (!loaded) continue;
    Dict& dict = *source->DictObj;
    std::vector<Built> alone;
    for (int32_t i = 1; i <= dict.ChrList->Count; ++i)
      alone.push_back(build(dict.ChrTag(i), SymbolBuildMode(static_cast<uint16_t>(dict.ChrTag(i)->Code))));
    std::vector<Built> batch;
    const ExtractResult r = ExtractSymbols(source.get(), "", all, [&](Tag* tag, const std::string&, uint8_t mode) {
      batch.push_back(build(tag, mode));
    });
    EXPECT_FALSE(r.Ended);
    ASSERT_EQ(batch.size(), alone.size());
    for (size_t i = 0; i < alone.size(); ++i) EXPECT_TRUE(batch[i] == alone[i]) << "character " << i + 1;
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

// The largest corpus movie that loads cleanly with at least two layers, layer
// by layer: one file per layer of the timeline in its order, each loading
// again without a word of complaint.
TEST_F(ExtractBatch, EveryLayerOfTheLargestCorpusMovie) {
  std::vector<std::string> files = CorpusFiles();
  QUINTRA_SKIP_WITHOUT_CORPUS(files);
  std::sort(files.begin(), files.end(),
            [](const std::string& a, const std::string& b) { return fs::file_size(a) > fs::file_size(b); });

  auto source = MakeObj<Flash>(nullptr);
  ttimelineinfo model;
  std::string path;
  for (const std::string& candidate : files) {
    source = MakeObj<Flash>(nullptr);
    path = candidate;
    bool failed = false;
    try {
      source->LoadFromFile(path, failed);
      BuildTimelineInfo(source.get(), &model);
    } catch (const MyException&) {
      failed = true;
    }
    if (!failed && model.LayerCount() >= 2 && ErrorLog.empty()) break;
    ClearErrorLog();
    model.Clear();
  }
  ASSERT_GE(model.LayerCount(), 2) << "no corpus movie with layers loads cleanly";
  SCOPED_TRACE(path);

  TempDir dir;
  std::string folder;
  ASSERT_EQ(PrepareExtractFolder(dir.File("layers"), folder), FolderCheck::Ok);
  const ExtractResult r = ExtractLayers(source.get(), &model, folder, false, true, false);
  EXPECT_FALSE(r.Ended) << LogText();
  EXPECT_EQ(r.Count, model.LayerCount());

  std::set<std::string> expected;
  for (int32_t i = 1; i <= model.LayerCount(); ++i) expected.insert(LayerFileName(i, model.LayerAt(i)->Depth));
  EXPECT_EQ(FilesIn(folder), expected);

  for (const std::string& name : expected) {
    SCOPED_TRACE(name);
    ClearErrorLog();
    auto loaded = MakeObj<Flash>(nullptr);
    std::string file = folder + name;
    bool failed = false;
    EXPECT_NO_THROW(loaded->LoadFromFile(file, failed));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(ErrorLog.empty()) << LogText();
    EXPECT_EQ(loaded->MovieObj->Count, model.FrameCount);
  }
  ClearErrorLog();

  // Only the visible layers: with one hidden it is left out, with all hidden
  // nothing is written.
  TempDir again;
  model.LayerAt(1)->Visible = 0;
  EXPECT_EQ(ExtractLayers(source.get(), &model, again.Path() + "/", true, false, false).Count,
            model.LayerCount() - 1);
  EXPECT_EQ(FilesIn(again.Path()).count(LayerFileName(1, model.LayerAt(1)->Depth)), 0u);
  for (int32_t i = 1; i <= model.LayerCount(); ++i) model.LayerAt(i)->Visible = 0;
  TempDir none;
  EXPECT_EQ(ExtractLayers(source.get(), &model, none.Path() + "/", true, false, false).Count, 0);
  EXPECT_TRUE(FilesIn(none.Path()).empty());
  EXPECT_EQ(ExtractLayers(source.get(), nullptr, none.Path() + "/", false, false, false).Count, 0);
}

// A batch counts its files in the status bar, whatever the saves inside it
// show, and stops between two files when asked: only the files before that
// are written, and the count says so. A hidden layer is no file of the count.
TEST_F(ExtractBatch, CountsItsFilesAndStopsWhenAsked) {
  MovieFileWriter bytes(2);
  bytes.Tag(TagCode::DefineShape, Shape(1));
  for (uint16_t depth = 1; depth <= 4; ++depth) bytes.Tag(TagCode::PlaceObject2, Body().B(0x02).W(depth).W(1));
  auto movie = LoadBytes(bytes.Show().Show().End().Get());
  ttimelineinfo model;
  BuildTimelineInfo(movie.get(), &model);
  ASSERT_EQ(model.LayerCount(), 4);
  model.LayerAt(2)->Visible = 0;
  SetStatusBar(true);
  SetProgressBar(true);
  TempDir dir;
  int asked = 0;
  std::vector<std::string> shown;
  const ExtractResult r = ExtractLayers(movie.get(), &model, dir.Path() + "/", true, false, false, [&] {
    shown.push_back(hooks.StatusText() + " " + std::to_string(hooks.ProgressPosition()));
    return ++asked == 3;
  });
  SetStatusBar(false);
  SetProgressBar(false);
  EXPECT_TRUE(r.Stopped);
  EXPECT_FALSE(r.Ended);
  EXPECT_EQ(r.Count, 2);
  EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{LayerFileName(1, model.LayerAt(1)->Depth),
                                                        LayerFileName(3, model.LayerAt(3)->Depth)}));
  EXPECT_EQ(shown, (std::vector<std::string>{"File 1 of 3... 25",
                                             "File 1 of 3... 50",
                                             "File 2 of 3... 75"}));
  EXPECT_EQ(hooks.CountCalls("Status: Saving"), 0);
  EXPECT_EQ(hooks.StatusText(), "Ready.");

  // Asked after the last file, the batch has nothing left to stop.
  TempDir all;
  const ExtractResult whole =
      ExtractLayers(movie.get(), &model, all.Path() + "/", false, false, false, [] { return false; });
  EXPECT_FALSE(whole.Stopped);
  EXPECT_EQ(whole.Count, 4);
}

}  // namespace
}  // namespace quintra::test
