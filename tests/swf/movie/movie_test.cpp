// Cutting the tag stream into frames, filing tags, splitting asset records,
// writing frames back, and the frame queries.
#include <gtest/gtest.h>

#include "swf/movie/sprite.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"
#include "swf/core/tag.h"

namespace quintra::test {
namespace {

class MovieTest : public ModelTest {};

// Builds a FrameLabel body that holds only the name string, so each call gives one label per frame
// record.
Bytes Label(const std::string& name) { return Body().S(name); }

// A frame that holds two labels answers with both joined by ", ", as in "a, b".
std::string LabelOf(Frame* frame) { return frame->GetLabelText(); }

// The header declares 3 frames but only two ShowFrames follow, so the count read from the tags
// replaces the declared one and is warned about once.
TEST_F(MovieTest, FrameCountFromTheDataReplacesTheDeclaredOne) {
  MovieFileWriter m(3);
  m.Tag(TagCode::FrameLabel, Label("a")).Show().Tag(TagCode::FrameLabel, Label("b")).Show().End();
  auto flash = LoadBytes(m.Get());
  ASSERT_EQ(flash->MovieObj->Count, 2);
  EXPECT_EQ(LogCount("Movie.ImportFrom: Frame count changed"), 1);
  EXPECT_EQ(flash->DictObj->Header->FrameCount, 2);
  // The saved movie must keep the original size; only the count field changes.
  const Bytes out = SaveBytes(*flash);
  ASSERT_EQ(out.size(), m.Get().size());
  // The frame count is the header's last 16-bit field, little-endian, so 2 frames appear as the
  // byte 2 followed by the byte 0.
  EXPECT_EQ(out[m.HeaderSize() - 2], 2);
  EXPECT_EQ(out[m.HeaderSize() - 1], 0);
}

// The frame count is warned about once the frames' busy session is closed, also
// when the data end early.
TEST_F(MovieTest, FrameCountWarningComesAfterTheBusySessionCloses) {
  // Records the busy caption at each question; an empty caption shows that the busy session had
  // already closed when the warning asked.
  struct CaptionAtQuestion : HeadlessHooks {
    std::vector<std::string> Captions;
    Answer Ask(const std::string& question) override {
      Captions.push_back(BusyCaption());
      return HeadlessHooks::Ask(question);
    }
  };
  MovieFileWriter whole(3);
  whole.Tag(TagCode::FrameLabel, Label("a")).Show().End();
  MovieFileWriter cut(3);
  cut.Tag(TagCode::FrameLabel, Label("a")).Show();
  // The cut stream has no End, so ImportFrom throws at the data end; the warning must still come
  // exactly once and after the session closes.
  for (const Bytes& bytes : {whole.Get(), cut.Get()}) {
    ClearErrorLog();
    MaxError = 0;  // the warning asks, which shows when it comes
    CaptionAtQuestion seen;
    // SetHooks returns the previous hooks. They are put back after the try block so later checks
    // and tests use the fixture's hooks even when ImportFrom throws.
    UserHooks* old = SetHooks(&seen);
    auto movie = MakeObj<Movie>(nullptr);
    auto dict = MakeObj<Dict>(nullptr);
    auto s = StreamOf(bytes);
    // Stream positions count from 1, so HeaderSize + 1 is the first byte after the header.
    // Movie::ImportFrom reads tags from there without parsing a header.
    s->SetPosition(static_cast<int32_t>(whole.HeaderSize()) + 1);
    try {
      // The third argument is the declared frame count, 3, against the one frame the data hold.
      movie->ImportFrom(*s, dict.get(), 3);
    } catch (const MyException&) {
    }
    SetHooks(old);
    EXPECT_EQ(movie->Count, 1);
    EXPECT_EQ(LogCount("Movie.ImportFrom: Frame count changed"), 1);
    // Exactly one question was asked, and it was asked with no busy caption set.
    EXPECT_EQ(seen.Captions, std::vector<std::string>{""});
  }
  ClearErrorLog();
}

// With 0 frames declared, reading stops at the first End. Frame "b" has no ShowFrame but is still
// closed by that End, and no unexpected-End warning is logged.
TEST_F(MovieTest, DeclaredZeroFramesReadsFramesThenEnd) {
  MovieFileWriter m(0);
  m.Tag(TagCode::FrameLabel, Label("a")).Show().Tag(TagCode::FrameLabel, Label("b")).End();
  // Bytes after the first End are not part of the movie.
  m.Tag(TagCode::FrameLabel, Label("c")).Show().End();
  const Bytes bytes = m.Get();
  auto flash = MakeObj<Flash>(nullptr);
  auto s = StreamOf(bytes);
  flash->ImportFrom(*s, false, 0);
  ASSERT_EQ(flash->MovieObj->Count, 2);
  EXPECT_EQ(LabelOf(flash->MovieObj->FrameAt(1)), "a");
  EXPECT_EQ(LabelOf(flash->MovieObj->FrameAt(2)), "b");
  // Positions are one-based. The label "c" record, ShowFrame and End take 8 bytes together, with 2
  // each for the two bodiless records. The stream should therefore stop at size − 8 + 1, just past
  // the first End.
  EXPECT_EQ(s->Position, static_cast<int32_t>(bytes.size()) - 8 + 1);  // before label c, ShowFrame, End
  EXPECT_EQ(LogCount("Unexpected EndTag"), 0);
}

// An End that comes before any closing ShowFrame still turns the pending tags into a last frame.
TEST_F(MovieTest, TagsAfterTheLastShowFrameFormAFrame) {
  MovieFileWriter m(2);
  m.Tag(TagCode::FrameLabel, Label("a")).Show().Tag(TagCode::FrameLabel, Label("b")).End();
  auto flash = LoadBytes(m.Get());
  ASSERT_EQ(flash->MovieObj->Count, 2);
  EXPECT_EQ(LabelOf(flash->MovieObj->FrameAt(2)), "b");
  EXPECT_TRUE(ErrorLog.empty());
  // Written back, the frame is closed by a ShowFrame.
  const Bytes out = SaveBytes(*flash);
  // 0x40 0x00 is the little-endian header of a ShowFrame with length 0 (code 1 shifted left by 6),
  // and the final 0x00 0x00 is End.
  EXPECT_EQ(Bytes(out.end() - 4, out.end()), (Bytes{0x40, 0x00, 0x00, 0x00}));
}

// With one frame declared, an End in mid-stream is only warned about. Reading goes on, so both
// labels land in the single frame.
TEST_F(MovieTest, EndTagInsideADeclaredMovieIsWarnedAndReadingGoesOn) {
  MovieFileWriter m(1);
  m.Tag(TagCode::FrameLabel, Label("a")).End().Tag(TagCode::FrameLabel, Label("b")).Show().End();
  auto flash = LoadBytes(m.Get());
  ASSERT_EQ(flash->MovieObj->Count, 1);
  EXPECT_EQ(LabelOf(flash->MovieObj->FrameAt(1)), "a, b");
  EXPECT_EQ(LogCount("Frame.ImportFrom: Unexpected EndTag found"), 1);
}

// Without an End the import throws at the data end, but the frames already read, including the
// unfinished one holding "b", are kept. The header count is then brought into line with them.
TEST_F(MovieTest, DataWithoutEndTagKeepTheFramesRead) {
  MovieFileWriter m(2);
  m.Tag(TagCode::FrameLabel, Label("a")).Show().Tag(TagCode::FrameLabel, Label("b"));
  auto flash = MakeObj<Flash>(nullptr);
  auto s = StreamOf(m.Get());
  EXPECT_THROW(flash->ImportFrom(*s, false, 0), MyException);
  ASSERT_GE(flash->MovieObj->Count, 2);
  EXPECT_EQ(LabelOf(flash->MovieObj->FrameAt(2)), "b");
  EXPECT_EQ(LogCount("BitStream: End of data"), 1);
  EXPECT_EQ(flash->DictObj->Header->FrameCount, flash->MovieObj->Count);
}

// ---- Asset records ----

struct AssetCase {
  // Name is passed to SCOPED_TRACE so a failure shows which case broke.
  const char* Name;
  // A whole record, header included, written raw after the two shapes.
  Bytes Record;
  // Counted in the dictionary's SpeList after loading.
  int SpecialTags;    // ExportAssets tags in the dictionary
  int CharacterTags;  // after the two shapes
  // Whether the asset-count mismatch warning must appear once.
  bool Warned;
};

TEST_F(MovieTest, AssetRecordsAreSplitOnlyWhenTheyHoldWhatTheySay) {
  // A record is split into one tag per whole asset found. A count that disagrees with the body is
  // warned about, and the whole assets are still split. A record with no whole asset, such as
  // count 2 followed by a bare id, stays one unwarned tag.
  const std::vector<AssetCase> cases = {
      {"three exports", Record(TagCode::ExportAssets, Body().W(3).W(1).S("one").W(2).S("two").W(1).S("uno")), 3, 0, false},
      {"one export", Record(TagCode::ExportAssets, Body().W(1).W(2).S("two")), 1, 0, false},
      {"count above what the body holds", Record(TagCode::ExportAssets, Body().W(3).W(1).S("one").W(2).S("two")), 2, 0, true},
      {"bytes left after the assets", Record(TagCode::ExportAssets, Body().W(2).W(1).S("one").W(2).S("two").B(7)), 2, 0, true},
      {"imports with bytes left", Record(TagCode::ImportAssets, Body().S("lib.swf").W(2).W(10).S("ten").W(11).S("eleven").B(7)), 0, 2, true},
      {"no whole asset", Record(TagCode::ExportAssets, Body().W(2).W(1)), 1, 0, false},
      {"two imports", Record(TagCode::ImportAssets, Body().S("lib.swf").W(2).W(10).S("ten").W(11).S("eleven")), 0, 2, false},
      {"one import", Record(TagCode::ImportAssets, Body().S("lib.swf").W(1).W(10).S("ten")), 0, 1, false},
  };
  for (const AssetCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearErrorLog();
    MovieFileWriter m(1);
    // Shapes 1 and 2 give the exports characters to refer to. The "after" label checks that
    // reading resumes at the right byte after the record.
    m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineShape, Shape(2)).Raw(c.Record);
    m.Tag(TagCode::FrameLabel, Label("after")).Show().End();
    auto flash = LoadBytes(m.Get());
    Dict& dict = *flash->DictObj;
    EXPECT_EQ(dict.SpeList->Count, c.SpecialTags);
    // Each import becomes a character of its own, added after the two shapes.
    EXPECT_EQ(dict.ChrList->Count, 2 + c.CharacterTags);
    EXPECT_EQ(LogCount("Asset count does not match tag length"), c.Warned ? 1 : 0);
    ASSERT_EQ(flash->MovieObj->Count, 1);
    EXPECT_EQ(LabelOf(flash->MovieObj->FrameAt(1)), "after");
  }
}

// Nothing the file holds is dropped on save: a record whose assets do not fill
// it still writes every asset.
TEST_F(MovieTest, AssetsOfARecordWithBytesLeftAreAllSaved) {
  // The trailing B(0) leaves one byte past the two assets, which triggers the mismatch warning.
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineShape, Shape(2));
  m.Tag(TagCode::ExportAssets, Body().W(2).W(1).S("a").W(2).S("b").B(0)).Show().End();
  auto flash = LoadBytes(m.Get());
  EXPECT_EQ(LogCount("Frame.SeperateExportAssets: Asset count does not match tag length"), 1);
  // The warned record is saved and reloaded; both names must still be attached to their
  // characters.
  auto again = LoadBytes(SaveBytes(*flash));
  EXPECT_EQ(again->DictObj->GetExportNames(again->DictObj->ChrTag(1)), "a");
  EXPECT_EQ(again->DictObj->GetExportNames(again->DictObj->ChrTag(2)), "b");
}

TEST_F(MovieTest, SplitExportsKeepOrderNamesAndCharacters) {
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineShape, Shape(2));
  // The assets are listed in the order 2, 1, 9. Id 9 names no defined character.
  m.Tag(TagCode::ExportAssets, Body().W(3).W(2).S("two").W(1).S("one").W(9).S("none")).Show().End();
  auto flash = LoadBytes(m.Get());
  Dict& dict = *flash->DictObj;
  ASSERT_EQ(dict.SpeList->Count, 3);
  const char* names[] = {"two", "one", "none"};
  // The split tags must keep the record's order, and the export of id 9 gets a null RelatedChr.
  Tag* chrs[] = {dict.ChrTag(2), dict.ChrTag(1), nullptr};
  for (int i = 0; i < 3; ++i) {
    // SpeTag is indexed from 1, like the frames.
    auto* e = dynamic_cast<ExportAssetsTag*>(dict.SpeTag(i + 1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Name, names[i]);
    EXPECT_EQ(e->Count, 1);
    EXPECT_EQ(e->RelatedChr, chrs[i]);
    EXPECT_EQ(e->FrameRef, flash->MovieObj->FrameAt(1));
  }
  // Each character reports only the names exported for it.
  EXPECT_EQ(dict.GetExportNames(dict.ChrTag(1)), "one");
}

// A record with a single asset is not split, so saving gives back the input byte for byte.
TEST_F(MovieTest, SingleExportIsWrittenBackAsRead) {
  const Bytes record = Record(TagCode::ExportAssets, Body().W(1).W(1).S("one"));
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1)).Raw(record).Show().End();
  const Bytes in = m.Get();
  auto flash = LoadBytes(in);
  EXPECT_EQ(SaveBytes(*flash), in);
}

TEST_F(MovieTest, SplitImportsCarryTheURLAndBecomeCharacters) {
  MovieFileWriter m(1);
  m.Tag(TagCode::ImportAssets, Body().S("lib.swf").W(2).W(10).S("ten").W(11).S("eleven"));
  // The PlaceObject uses id 11, which exists only through the import.
  m.Tag(TagCode::PlaceObject, Place(11)).Show().End();
  auto flash = LoadBytes(m.Get());
  Dict& dict = *flash->DictObj;
  ASSERT_EQ(dict.ChrList->Count, 2);
  auto* second = dynamic_cast<ImportAssetsTag*>(dict.GetChr(11));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->URL, "lib.swf");
  EXPECT_EQ(second->Name, "eleven");
  // An import tag stands as its own character and carries the library URL shared by the record.
  EXPECT_EQ(second->Chr, second);
}

// ---- Damaged records ----

TEST_F(MovieTest, ReadingGoesOnAfterADamagedTagAnsweredYes) {
  MovieFileWriter m(1);
  m.Tag(TagCode::FrameLabel, Label("a"));
  m.Tag(TagCode::PlaceObject2, Body().B(0x02));  // says it names a character; holds only the flags
  m.Tag(TagCode::FrameLabel, Label("b")).Show().End();
  // The first answer declines the damaged body. The second lets the frame go on, so "b" joins "a"
  // in the same frame and one import error is logged.
  hooks.ScriptedAnswers = {Answer::No, Answer::Yes};  // body question, then the frame's
  auto flash = LoadBytes(m.Get());
  ASSERT_EQ(flash->MovieObj->Count, 1);
  EXPECT_EQ(LabelOf(flash->MovieObj->FrameAt(1)), "a, b");
  EXPECT_EQ(LogCount("Frame.ImportFrom: Error importing tag"), 1);
}

TEST_F(MovieTest, RecordRunningPastTheDataEndsTheImport) {
  MovieFileWriter m(1);
  // The low six bits of the header byte give a length of 50, but only two body bytes follow. The
  // record runs past the data, and even a Yes cannot keep the import going.
  m.Tag(TagCode::FrameLabel, Label("a")).Raw(Bytes{static_cast<uint8_t>(CodeWord(TagCode::FrameLabel) << 6 | 50), 0, 'x', 'y'});
  hooks.DefaultAnswer = Answer::Yes;
  auto flash = MakeObj<Flash>(nullptr);
  auto s = StreamOf(m.Get());
  EXPECT_THROW(flash->ImportFrom(*s, false, 0), MyException);
  // The frame holding "a" is kept although the import threw.
  ASSERT_EQ(flash->MovieObj->Count, 1);
  EXPECT_EQ(LabelOf(flash->MovieObj->FrameAt(1)), "a");
}

// ---- Queries ----

TEST_F(MovieTest, FrameQueries) {
  MovieFileWriter m(3);
  // The PlaceObject2 flags byte 0x82 sets the clip-actions bit as well as the character bit.
  m.Tag(TagCode::FrameLabel, Label("one")).Tag(TagCode::PlaceObject2, Body().B(0x82).W(1).W(5).Raw({0, 0, 0, 0}));
  m.Tag(TagCode::DoAction, Body().B(0)).Tag(TagCode::FrameLabel, Label("two"));
  m.Tag(TagCode::StartSound, Body().W(3).B(0)).Tag(TagCode::SoundStreamBlock, Body().B(1)).Show();
  m.Tag(TagCode::SoundStreamHead, Body().B(0).B(0).W(0)).Tag(TagCode::PlaceObject2, Body().B(0x02).W(1).W(5)).Show();
  m.Show().End();
  auto flash = LoadBytes(m.Get());
  Movie& movie = *flash->MovieObj;
  ASSERT_EQ(movie.Count, 3);
  EXPECT_EQ(movie.FrameAt(1)->GetLabelText(), "one, two");
  // Frame 1's DoAction and clip-action placement together give script flags 3. Its StartSound and
  // SoundStreamBlock give sound flags 5.
  EXPECT_EQ(movie.FrameAt(1)->GetScriptFlags(), 3);
  EXPECT_EQ(movie.FrameAt(1)->GetSoundFlags(), 5);
  EXPECT_EQ(movie.FrameAt(2)->GetLabelText(), "");
  EXPECT_EQ(movie.FrameAt(2)->GetScriptFlags(), 0);
  // SoundStreamHead alone gives 2, and the plain placement adds no script flag.
  EXPECT_EQ(movie.FrameAt(2)->GetSoundFlags(), 2);
  // The movie reports 3, the same as frame 1, the only frame with scripts.
  EXPECT_EQ(movie.GetScriptFlags(), 3);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(movie.FrameAt(i)->GetFrameNo(), i);
  // Frame numbers follow current positions, so after the first frame is deleted the frame now at 2
  // answers 2.
  movie.DeleteObj(1);
  EXPECT_EQ(movie.FrameAt(2)->GetFrameNo(), 2);
  auto loose = MakeObj<Frame>(nullptr);
  // A frame that belongs to no movie answers 0.
  EXPECT_EQ(loose->GetFrameNo(), 0);
}

// ---- Writing ----

TEST_F(MovieTest, InitClipsFollowTheFrameInDictionaryOrder) {
  // Each sprite body is its id, a frame count of 1, then 0x0040 (a bodiless ShowFrame) and 0
  // (End).
  const Bytes sprite7 = Record(TagCode::DefineSprite, Body().W(7).W(1).W(0x0040).W(0));
  const Bytes sprite8 = Record(TagCode::DefineSprite, Body().W(8).W(1).W(0x0040).W(0));
  const Bytes init8 = Record(TagCode::DoInitAction, Body().W(8).B(0));
  const Bytes init7 = Record(TagCode::DoInitAction, Body().W(7).B(0));
  const Bytes place7 = Record(TagCode::PlaceObject, Place(7, 1));
  const Bytes place8 = Record(TagCode::PlaceObject, Place(8, 2));
  MovieFileWriter m(1);
  m.Raw(sprite7).Raw(sprite8).Raw(init8).Raw(init7).Raw(place7).Raw(place8).Show().End();
  auto flash = LoadBytes(m.Get());
  const Bytes out = SaveBytes(*flash);
  // Each PlaceObject is written right after the sprite it places. The DoInitActions come after the
  // frame's other tags, in the order read (8 before 7), and before the ShowFrame.
  const Bytes expected = Cat({sprite7, place7, sprite8, place8, init8, init7, Record(TagCode::ShowFrame), Record(TagCode::End)});
  EXPECT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(m.HeaderSize()), out.end()), expected);
  // The collector used during the save must be cleared once the save ends.
  EXPECT_EQ(InitClipCollector, nullptr);
}

TEST_F(MovieTest, PlainExportWritesTagsWithoutDependencies) {
  MovieFileWriter m(2);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::PlaceObject, Place(1)).Show().Tag(TagCode::FrameLabel, Label("x")).Show().End();
  auto flash = LoadBytes(m.Get());
  auto s = MakeObj<SwfStream>(nullptr);
  // The plain export writes the frames without the character definitions they depend on, so the
  // DefineShape is left out.
  flash->MovieObj->ExportPlainTo(*s);
  EXPECT_EQ(BytesOf(*s), Cat({Record(TagCode::PlaceObject, Place(1)), Record(TagCode::ShowFrame), Record(TagCode::FrameLabel, Label("x")),
                              Record(TagCode::ShowFrame), Record(TagCode::End)}));
}

class UnwritableTag : public GenericTag {
 public:
  // Raises a critical error whenever its body is written, which makes the frame's export throw.
  void ExportBodyTo(SwfStream&) override { CriticalError("UnwritableTag:cannot write"); }
};

TEST_F(MovieTest, EndTagIsWrittenEvenWhenAFrameFails) {
  MovieFileWriter m(1);
  m.Tag(TagCode::FrameLabel, Label("a")).Show().End();
  auto flash = LoadBytes(m.Get());
  flash->MovieObj->FrameAt(1)->AddObj(NewObj<UnwritableTag>(nullptr));
  auto s = MakeObj<SwfStream>(nullptr);
  EXPECT_THROW(flash->MovieObj->ExportTo(*s, flash->DictObj), MyException);
  const Bytes out = BytesOf(*s);
  ASSERT_GE(out.size(), 2u);
  // The two zero bytes are an End record, which must be written even though frame 1 failed.
  EXPECT_EQ(Bytes(out.end() - 2, out.end()), (Bytes{0, 0}));
  EXPECT_EQ(InitClipCollector, nullptr);
  // The failed export must also clear the collector and the busy caption.
  EXPECT_EQ(BusyCaption(), "");
}

}  // namespace
}  // namespace quintra::test

namespace quintra::test {
namespace {

// A No to the big-allocation question while a frame of very many tags is read
// ends the load; the tag being filed is freed with the rest.
TEST_F(MovieTest, ANoToTheBigAllocationQuestionOnAMovieOfVeryManyTagsLeaksNothing) {
  constexpr int kTags = 1400000;  // the frame's tag list passes 5 MB
  MovieFileWriter m(1);
  // Each FreeCharacter here has no body, so it is a 2-byte record.
  for (int i = 0; i < kTags; ++i) m.Tag(TagCode::FreeCharacter);
  m.Show().End();
  hooks.DefaultAnswer = Answer::No;
  auto flash = MakeObj<Flash>(nullptr);
  auto s = StreamOf(m.Get());
  EXPECT_THROW(flash->ImportFrom(*s, false, 0), MyException);
  // The big-allocation question is asked only once, and the No ends the load.
  EXPECT_EQ(hooks.CountCalls("Ask: More than 5 MB memory will be allocated"), 1);
  ASSERT_EQ(flash->MovieObj->Count, 1);
  // The frame keeps only the tags filed before the load ended.
  EXPECT_LT(flash->MovieObj->FrameAt(1)->Count, kTags);
}

}  // namespace
}  // namespace quintra::test

namespace quintra::test {
namespace {

// A ShowFrame without a body ends its frame in either header form, on the main
// timeline and in a sprite, and is written back in the short form; one whose
// long header the data cut off is no ShowFrame but a failed record.
TEST_F(MovieTest, BodilessShowFrameEndsItsFrameInEitherHeaderForm) {
  // The long header form is the 2-byte code word plus a 4-byte length, 6 bytes in all.
  const Bytes longShow = Record(TagCode::ShowFrame, {}, true);
  ASSERT_EQ(longShow.size(), 6u);
  // Sprite 3 declares 2 frames, closed by a long-form ShowFrame and then a short-form one.
  const Bytes sprite = Record(TagCode::DefineSprite, Body().W(3).W(2).Raw(longShow).Raw(Record(TagCode::ShowFrame))
                                                         .Raw(Record(TagCode::End)));
  MovieFileWriter m(2);
  // The main timeline's first frame also ends at the long-form ShowFrame.
  m.Raw(sprite).Tag(TagCode::PlaceObject, Place(3)).Tag(TagCode::FrameLabel, Label("a")).Raw(longShow).Tag(TagCode::FrameLabel, Label("b")).Show().End();
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "saved" : "read");
    ClearErrorLog();
    auto first = LoadBytes(m.Get());
    // The second pass reloads the saved bytes, so the short-form rewrite must give the same
    // frames.
    auto flash = again ? LoadBytes(SaveBytes(*first)) : std::move(first);
    EXPECT_EQ(ErrorLog, std::vector<std::string>{});
    ASSERT_EQ(flash->MovieObj->Count, 2);
    EXPECT_EQ(LabelOf(flash->MovieObj->FrameAt(1)), "a");
    EXPECT_EQ(LabelOf(flash->MovieObj->FrameAt(2)), "b");
    auto* spriteTag = dynamic_cast<DefineSpriteTag*>(flash->DictObj->GetChr(3));
    ASSERT_NE(spriteTag, nullptr);
    EXPECT_EQ(spriteTag->Frames->Count, 2);
    if (!again) {
      size_t at = 0;
      // No long-form ShowFrame may remain anywhere in the saved bytes.
      EXPECT_FALSE(Find(SaveBytes(*flash), longShow, at));
    }
  }

  ClearErrorLog();
  MovieFileWriter cut(1);
  // Only one of the four length bytes follows the code word, so the long header is cut off.
  cut.Tag(TagCode::FrameLabel, Label("a")).Raw({longShow[0], longShow[1], 0});
  hooks.DefaultAnswer = Answer::Yes;
  auto flash = MakeObj<Flash>(nullptr);
  auto s = StreamOf(cut.Get());
  try {
    flash->ImportFrom(*s, false, 0);
  } catch (const MyException&) {
  }
  // The cut record is logged as one failed import. The data end is hit twice before the import
  // stops.
  EXPECT_EQ(LogCount("Frame.ImportFrom: Error importing tag"), 1);
  EXPECT_EQ(LogCount("BitStream: End of data"), 2);
  ASSERT_EQ(flash->MovieObj->Count, 1);
  EXPECT_EQ(LabelOf(flash->MovieObj->FrameAt(1)), "a");
}

}  // namespace
}  // namespace quintra::test
