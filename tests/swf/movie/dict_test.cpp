// The dictionary: registering and looking up characters, writing each tag once
// and characters before their first use, the recursion question, related tags.
#include "swf/movie/dict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"
#include "swf/core/tag.h"

namespace quintra::test {
namespace {

class DictTest : public ModelTest {};

Bytes AfterHeader(const Bytes& out, const MovieFileWriter& m) {
  return Bytes(out.begin() + static_cast<std::ptrdiff_t>(m.HeaderSize()), out.end());
}

TEST_F(DictTest, TwoShapesWithOneIDAreBothKeptAndTheFirstIsUsed) {
  const Bytes first = Record(TagCode::DefineShape, Shape(5, 0x11));
  const Bytes second = Record(TagCode::DefineShape, Shape(5, 0x22));
  const Bytes place = Record(TagCode::PlaceObject, Place(5));
  MovieFileWriter m(1);
  m.Raw(first).Raw(second).Raw(place).Show().End();
  auto flash = LoadBytes(m.Get());
  Dict& dict = *flash->DictObj;
  ASSERT_EQ(dict.ChrList->Count, 2);
  EXPECT_EQ(dict.GetChr(5), dict.ChrTag(1));
  EXPECT_EQ(dict.GetChrID(dict.ChrTag(2)), 5);
  EXPECT_EQ(dict.FindChrTag(dict.ChrTag(2)), dict.ChrTag(2));
  EXPECT_EQ(AfterHeader(SaveBytes(*flash), m), Cat({first, place, Record(TagCode::ShowFrame), Record(TagCode::End)}));
}

TEST_F(DictTest, CharacterIsWrittenOnceBeforeItsFirstUseAndUnusedOnesAreLeftOut) {
  const Bytes shape = Record(TagCode::DefineShape, Shape(1));
  const Bytes unused = Record(TagCode::DefineShape, Shape(2));
  const Bytes place = Record(TagCode::PlaceObject, Place(1));
  const Bytes show = Record(TagCode::ShowFrame);
  MovieFileWriter m(4);
  m.Raw(show).Raw(shape).Raw(unused).Raw(place).Raw(show).Raw(place).Raw(show).Raw(place).Raw(show).End();
  auto flash = LoadBytes(m.Get());
  EXPECT_EQ(AfterHeader(SaveBytes(*flash), m), Cat({show, shape, place, show, place, show, place, show, Record(TagCode::End)}));
  EXPECT_TRUE(ErrorLog.empty());
}

// Shapes 3, 4 and 3 again, one frame.
Bytes ShapesThreeFourThree() {
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(3)).Tag(TagCode::DefineShape, Shape(4)).Tag(TagCode::DefineShape, Shape(3)).Show().End();
  return m.Get();
}

TEST_F(DictTest, LookupsFollowChangesOfTheLists) {
  auto flash = LoadBytes(ShapesThreeFourThree());
  Dict& dict = *flash->DictObj;
  Tag* firstThree = dict.ChrTag(1);
  Tag* secondThree = dict.ChrTag(3);
  EXPECT_EQ(dict.GetChr(3), firstThree);
  EXPECT_EQ(dict.ChrIndexOf(secondThree), 3);
  dict.ChrList->DeleteObj(1);
  EXPECT_EQ(dict.GetChr(3), secondThree);
  EXPECT_EQ(dict.ChrIndexOf(secondThree), 2);
  EXPECT_EQ(dict.GetChr(9), nullptr);
  EXPECT_EQ(dict.GetChr(kNoChrID), nullptr);
  EXPECT_EQ(dict.GetChrID(nullptr), kNoChrID);
  EXPECT_EQ(dict.FindChrTag(nullptr), nullptr);
}

// A character asked for with the ID it was found by is the one asked for
// without it, whatever the ID: another character's, a shared one, none, one
// changed since, or a tag that left the list.
TEST_F(DictTest, CharacterFoundWithAnIDIsTheOneFoundWithout) {
  auto flash = LoadBytes(ShapesThreeFourThree());
  Dict& dict = *flash->DictObj;
  Tag* firstThree = dict.ChrTag(1);
  Tag* four = dict.ChrTag(2);
  Tag* secondThree = dict.ChrTag(3);
  auto outside = LoadBytes(ShapesThreeFourThree());
  Tag* elsewhere = outside->DictObj->ChrTag(2);
  struct Case {
    const char* what;
    Tag* chr;
    uint16_t id;
    Tag* found;
  } cases[] = {
      {"its own ID", four, 4, four},
      {"the first of a shared ID", firstThree, 3, firstThree},
      {"the second of a shared ID", secondThree, 3, secondThree},
      {"another character's ID", four, 3, four},
      {"an ID nothing carries", four, 9, four},
      {"past every ID", four, 60000, four},
      {"no ID", four, kNoChrID, four},
      {"another movie's character", elsewhere, 4, nullptr},
      {"nothing", nullptr, 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dict.FindChrTag(c.chr), c.found);
    EXPECT_EQ(dict.FindChrTag(c.chr, c.id), c.found);
  }

  // A character given a new ID after it was indexed is found by either.
  four->ChrID = 7;
  EXPECT_EQ(dict.FindChrTag(four, 4), four);
  EXPECT_EQ(dict.FindChrTag(four, 7), four);
  // Asked for by the old ID, the index is made anew and knows the new one.
  EXPECT_EQ(dict.GetChr(4), nullptr);
  EXPECT_EQ(dict.GetChr(7), four);
  // One taken out of the list is no longer found by its ID.
  ObjPtr<Tag> taken(static_cast<Tag*>(dict.ChrList->TakeObj(1)));
  EXPECT_EQ(dict.FindChrTag(taken.get(), 3), nullptr);
  EXPECT_EQ(dict.FindChrTag(secondThree, 3), secondThree);
  EXPECT_EQ(dict.GetChr(3), secondThree);
}

// A character moved into another movie is found there, at its new place, and
// no longer in the movie it left, whatever stands now where it stood.
// What a placement that moves a clip shows is what its timeline shows at its
// depth once the timeline reaches the placement's frame: the character placed
// in an earlier frame, or the one that replaced it; nothing at a depth left
// empty or for a frame of no timeline.
TEST_F(DictTest, CharacterShownAtADepthIsTheTimelinesOnceItReachesTheFrame) {
  const Bytes replace = Body().B(0x03).W(1).W(2);  // move with a character
  MovieFileWriter m(3);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::DefineShape, Shape(2));
  m.Tag(TagCode::PlaceObject, Place(1)).Show();
  m.Tag(TagCode::PlaceObject2, Body().B(0x01).W(1)).Show();  // a move
  m.Tag(TagCode::PlaceObject2, replace).Show().End();
  auto flash = LoadBytes(m.Get());
  Dict& dict = *flash->DictObj;
  Movie& movie = *flash->MovieObj;
  ASSERT_EQ(movie.Count, 3);
  struct Case {
    int32_t Frame;
    uint16_t Depth;
    uint16_t Shown;  // kNoChrID: none
  };
  const std::vector<Case> cases = {
      {2, 1, 1}, {3, 1, 2}, {1, 1, 1}, {3, 2, kNoChrID}, {2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("frame " + std::to_string(c.Frame) + " depth " + std::to_string(c.Depth));
    Tag* shown = dict.ShownAtDepth(movie.FrameAt(c.Frame), c.Depth);
    EXPECT_EQ(shown, c.Shown == kNoChrID ? nullptr : dict.GetChr(c.Shown));
    EXPECT_EQ(movie.ShownFrame, c.Frame);
  }
  auto loose = MakeObj<Frame>(nullptr);
  EXPECT_EQ(dict.ShownAtDepth(loose.get(), 1), nullptr);
  EXPECT_EQ(dict.ShownAtDepth(nullptr, 1), nullptr);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(DictTest, CharacterMovedToAnotherMovieIsFoundOnlyThere) {
  auto from = LoadBytes(ShapesThreeFourThree());
  auto to = LoadBytes(ShapesThreeFourThree());
  Dict& source = *from->DictObj;
  Dict& target = *to->DictObj;
  Tag* four = source.ChrTag(2);
  Tag* secondThree = source.ChrTag(3);
  ASSERT_EQ(source.ChrIndexOf(four), 2);
  ObjPtr<Tag> taken(static_cast<Tag*>(source.ChrList->TakeObj(2)));
  taken->DictRef = &target;
  Tag* moved = target.AddChrTag(std::move(taken));
  ASSERT_EQ(moved, four);
  struct Case {
    const char* what;
    Dict& dict;
    Tag* chr;
    int32_t place;
  } cases[] = {
      {"left", source, four, 0},
      {"what moved up into its place", source, secondThree, 2},
      {"arrived", target, four, 4},
      {"what stood there before", target, target.ChrTag(2), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.dict.ChrIndexOf(c.chr), c.place);
    EXPECT_EQ(c.dict.FindChrTag(c.chr), c.place ? c.chr : nullptr);
    EXPECT_EQ(c.dict.FindChrTag(c.chr, 4), c.place ? c.chr : nullptr);
  }
  // Taken back, it is found where it now stands in the first movie.
  four->DictRef = &source;
  source.AddChrTag(ObjPtr<Tag>(static_cast<Tag*>(target.ChrList->TakeObj(4))));
  EXPECT_EQ(source.ChrIndexOf(four), 3);
  EXPECT_EQ(target.ChrIndexOf(four), 0);
  EXPECT_EQ(target.FindChrTag(four), nullptr);
}

TEST_F(DictTest, AddChrTagRefusesWhatIsNoCharacter) {
  auto dict = MakeObj<Dict>(nullptr);
  EXPECT_THROW(dict->AddChrTag(nullptr), MyException);
  EXPECT_EQ(LogCount("Dict.AddChrTag: invalid pointer"), 1);
  ObjPtr<Tag> noId(NewTag(TagCode::DefineShape, nullptr));
  EXPECT_THROW(dict->AddChrTag(noId.get()), MyException);
  EXPECT_EQ(LogCount("Dict.AddChrTag: invalid ChrID"), 1);
  EXPECT_EQ(dict->ChrList->Count, 0);

  Tag* foreign = NewTag(TagCode::DefineShape, nullptr);
  foreign->ChrID = 7;
  dict->AddChrTag(foreign);
  EXPECT_EQ(LogCount("addchrtag: dict<>self"), 1);
  EXPECT_EQ(dict->GetChr(7), foreign);
  EXPECT_EQ(foreign->Chr, foreign);
  EXPECT_THROW(dict->AddSpeTag(nullptr), MyException);
}

TEST_F(DictTest, RepeatedExportIsKeptButNotWritten) {
  const Bytes shape = Record(TagCode::DefineShape, Shape(1));
  const Bytes exportA = Record(TagCode::ExportAssets, Body().W(1).W(1).S("a"));
  const Bytes exportB = Record(TagCode::ExportAssets, Body().W(1).W(1).S("b"));
  MovieFileWriter m(1);
  m.Raw(shape).Raw(exportA).Raw(exportA).Raw(exportB).Show().End();
  auto flash = LoadBytes(m.Get());
  Dict& dict = *flash->DictObj;
  ASSERT_EQ(dict.SpeList->Count, 3);
  EXPECT_EQ(dict.SpeTag(1)->Enabled, 1);
  EXPECT_EQ(dict.SpeTag(2)->Enabled, 0);
  EXPECT_EQ(dict.SpeTag(3)->Enabled, 1);
  EXPECT_EQ(dict.GetExportNames(dict.ChrTag(1)), "a, b");
  // The first export writes the character before itself; the names follow in
  // list order; the repeat is never written.
  const Bytes out = AfterHeader(SaveBytes(*flash), m);
  EXPECT_EQ(out, Cat({shape, exportA, exportB, Record(TagCode::ShowFrame), Record(TagCode::End)}));
  EXPECT_EQ(CountOf(out, exportA), 1);
}

// However many names a character has, writing them neither nests deeper nor
// changes their order, whether the names or a placement come first.
TEST_F(DictTest, ManyExportNamesOfOneCharacterAreWrittenFlatInListOrder) {
  const Bytes shape = Record(TagCode::DefineShape, Shape(1));
  const Bytes place = Record(TagCode::PlaceObject, Place(1));
  std::vector<Bytes> names;
  for (int i = 0; i < 600; ++i) names.push_back(Record(TagCode::ExportAssets, Body().W(1).W(1).S("n" + std::to_string(i))));
  for (bool namesFirst : {true, false}) {
    SCOPED_TRACE(namesFirst);
    ClearErrorLog();
    MovieFileWriter m(1);
    m.Raw(shape);
    if (namesFirst)
      for (const Bytes& n : names) m.Raw(n);
    m.Raw(place);
    if (!namesFirst)
      for (const Bytes& n : names) m.Raw(n);
    m.Show().End();
    auto flash = LoadBytes(m.Get());
    Bytes expected = shape;
    for (const Bytes& n : names) expected = Cat({expected, n});
    expected = Cat({expected, place, Record(TagCode::ShowFrame), Record(TagCode::End)});
    const Bytes out = AfterHeader(SaveBytes(*flash), m);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(ErrorCount(), 0);
    // Saved again, nothing moves.
    auto again = LoadBytes(SaveBytes(*flash));
    EXPECT_EQ(AfterHeader(SaveBytes(*again), m), expected);
  }
}

TEST_F(DictTest, InitClipOfAMissingSpriteIsWarnedAndTheMovieLoads) {
  MovieFileWriter m(1);
  m.Tag(TagCode::DoInitAction, Body().W(42).B(0)).Tag(TagCode::FrameLabel, Body().S("x")).Show().End();
  auto flash = LoadBytes(m.Get());
  EXPECT_EQ(LogCount("Related Character 42 not found for InitClip"), 1);
  EXPECT_EQ(flash->MovieObj->Count, 1);
  EXPECT_EQ(flash->DictObj->SpeTag(1)->RelatedChr, nullptr);
}

TEST_F(DictTest, RelatedTagsAreResolvedToTheirCharacters) {
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineSprite, Body().W(7).W(0).W(0)).Tag(TagCode::DoInitAction, Body().W(7).B(0)).Tag(TagCode::DefineFontInfo, Body().W(7).B(0)).Show().End();
  auto flash = LoadBytes(m.Get());
  Dict& dict = *flash->DictObj;
  Tag* sprite = dict.GetChr(7);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(dict.FindRelatedTag(TagCode::DoInitAction, sprite), dict.SpeTag(1));
  EXPECT_EQ(dict.FindRelatedTag(TagCode::DefineFontInfo, sprite), dict.SpeTag(2));
  EXPECT_EQ(dict.FindRelatedTag(TagCode::DefineButtonSound, sprite), nullptr);
  EXPECT_EQ(dict.FindSpeTag(TagCode::DefineFontInfo), dict.SpeTag(2));
  EXPECT_EQ(dict.FindSpeTag(TagCode::SetBackgroundColor), nullptr);
}

TEST_F(DictTest, FirstSpecialTagOfACodeFollowsChangesOfTheList) {
  auto dict = MakeObj<Dict>(nullptr);
  auto add = [&](TagCode code) {
    Tag* t = NewTag(code, nullptr);
    dict->AddSpeTag(t);
    return t;
  };
  EXPECT_EQ(dict->FindSpeTag(TagCode::Protect), nullptr);
  Tag* first = add(TagCode::Protect);
  Tag* bkg = add(TagCode::SetBackgroundColor);
  Tag* second = add(TagCode::Protect);
  EXPECT_EQ(dict->FindSpeTag(TagCode::Protect), first);
  EXPECT_EQ(dict->FindSpeTag(TagCode::SetBackgroundColor), bkg);
  dict->SpeList->DeleteObj(1);
  EXPECT_EQ(dict->FindSpeTag(TagCode::Protect), second);
  Tag* front = NewTag(TagCode::Protect, nullptr);
  dict->SpeList->InsertObj(front, 1);
  EXPECT_EQ(dict->FindSpeTag(TagCode::Protect), front);
  ObjPtr<BaseObj> taken(dict->SpeList->TakeObj(1));
  EXPECT_EQ(dict->FindSpeTag(TagCode::Protect), second);
  EXPECT_EQ(dict->FindSpeTag(TagCode::EnableDebugger), nullptr);
}

TEST_F(DictTest, BackgroundColourText) {
  auto dict = MakeObj<Dict>(nullptr);
  EXPECT_EQ(dict->GetBkgColorText(), "FFFFFF");
  auto* bkg = static_cast<SetBkgColorTag*>(NewTag(TagCode::SetBackgroundColor, nullptr));
  bkg->Color->R = 0x12;
  bkg->Color->G = 0xAB;
  bkg->Color->B = 0x00;
  dict->AddSpeTag(bkg);
  EXPECT_EQ(dict->GetBkgColorText(), "12AB00");
}

// ---- Recursion ----

// A character that needs the character before it in the chain.
class ChainTag : public GenericTag {
 public:
  Tag* Next = nullptr;
  void ExportDependenciesTo(SwfStream& s) override {
    if (Next) DictRef->ExportVirtualTagTo(Next, s);
  }
};

// Builds a chain of `length` characters, each needing the one before.
Tag* BuildChain(Dict& dict, int length) {
  Tag* prev = nullptr;
  for (int i = 1; i <= length; ++i) {
    auto* t = NewObj<ChainTag>(nullptr);
    t->Code = TagCode::DefineShape;
    t->ChrID = static_cast<uint16_t>(i);
    t->DictRef = &dict;
    t->Next = prev;
    dict.AddChrTag(t);
    prev = t;
  }
  return prev;
}

// Notes the export depth at every question.
class DepthHooks : public HeadlessHooks {
 public:
  Dict* Watched = nullptr;
  std::vector<int32_t> Depths;
  Answer Ask(const std::string& question) override {
    Depths.push_back(Watched->Depth);
    return HeadlessHooks::Ask(question);
  }
};

TEST_F(DictTest, DeepExportAsksAt51AndAgainAt76) {
  struct Case {
    int Length;
    std::vector<int32_t> Depths;
  };
  // The deepest character also looks up its exported names, one level deeper.
  const std::vector<Case> cases = {{40, {}}, {60, {51}}, {80, {51, 76}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Length);
    ClearErrorLog();
    auto dict = MakeObj<Dict>(nullptr);
    DepthHooks depthHooks;
    depthHooks.Watched = dict.get();
    SetHooks(&depthHooks);
    Tag* last = BuildChain(*dict, c.Length);
    auto s = MakeObj<SwfStream>(nullptr);
    dict->ResetExportMarks();
    dict->ExportVirtualTagTo(last, *s);
    SetHooks(&hooks);
    EXPECT_EQ(depthHooks.Depths, c.Depths);
    EXPECT_EQ(LogCount("Dict.ExportVirTagTo: Recursion>MaxRecursion"), static_cast<int>(c.Depths.size()));
    EXPECT_EQ(dict->Depth, 0);
    EXPECT_EQ(s->Size, c.Length * 2);  // every link written once (empty bodies)
  }
}

TEST_F(DictTest, NoToTheRecursionQuestionEndsTheExportCleanly) {
  auto dict = MakeObj<Dict>(nullptr);
  Tag* last = BuildChain(*dict, 60);
  hooks.DefaultAnswer = Answer::No;
  auto s = MakeObj<SwfStream>(nullptr);
  dict->ResetExportMarks();
  EXPECT_THROW(dict->ExportVirtualTagTo(last, *s), MyException);
  EXPECT_EQ(dict->Depth, 0);
}

// The chain is followed without the call stack: however long, it is written
// whole once the depth question is answered.
TEST_F(DictTest, ChainOfAnyLengthIsWrittenOnceTheDepthQuestionIsAnswered) {
  constexpr int kLength = 30000;
  auto dict = MakeObj<Dict>(nullptr);
  Tag* last = BuildChain(*dict, kLength);
  hooks.DefaultAnswer = Answer::YesToAll;
  auto s = MakeObj<SwfStream>(nullptr);
  dict->ResetExportMarks();
  dict->ExportVirtualTagTo(last, *s);
  EXPECT_EQ(s->Size, kLength * 2);
  EXPECT_EQ(dict->Depth, 0);
  EXPECT_EQ(hooks.CountCalls("Ask:"), 1);  // then the standing answer
  EXPECT_EQ(LogCount("[Critical Error]"), 0);
}

TEST_F(DictTest, ExportResetsMarksSoASecondSaveWritesTheSame) {
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1)).Tag(TagCode::PlaceObject, Place(1)).Show().End();
  auto flash = LoadBytes(m.Get());
  const Bytes once = SaveBytes(*flash);
  EXPECT_EQ(SaveBytes(*flash), once);
  EXPECT_EQ(once, m.Get());
}

TEST_F(DictTest, MissingCharacterIsWarnedOnExport) {
  auto dict = MakeObj<Dict>(nullptr);
  auto stray = MakeObj<Dict>(nullptr);
  Tag* elsewhere = BuildChain(*stray, 1);
  auto s = MakeObj<SwfStream>(nullptr);
  dict->ExportVirtualTagTo(elsewhere, *s);
  dict->ExportVirtualTagTo(nullptr, *s);
  EXPECT_EQ(LogCount("Dict.ExportVirtualTagTo: tag not in dictionary"), 1);
  EXPECT_EQ(s->Size, 0);
  dict->ExportSpecialTagTo(TagCode::Protect, *s, true);
  EXPECT_EQ(LogCount("Dict.ExportSpecialTagTo: tag not found in dict"), 1);
}

// Characters written one after another, as the library collects the IDs each
// uses: with the marks of the run logged, each one's export and used IDs are
// those a whole reset before it gives, whatever came before it.
TEST_F(DictTest, LoggedMarksGiveEachExportWhatAWholeResetGives) {
  const auto sprite = [](uint16_t id, std::initializer_list<uint16_t> shapes) {
    Body body;
    body.W(id).W(1);
    uint16_t depth = 1;
    for (uint16_t shape : shapes) body.Raw(Record(TagCode::PlaceObject2, Body().B(0x02).W(depth++).W(shape)));
    return body.Raw(Record(TagCode::ShowFrame)).Raw(Record(TagCode::End));
  };
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1))
      .Tag(TagCode::DefineShape, Shape(2))
      .Tag(TagCode::ExportAssets, Body().W(1).W(1).S("a"))
      .Tag(TagCode::DefineSprite, sprite(3, {1}))
      .Tag(TagCode::DoInitAction, Body().W(3).B(0))
      // Sprite 3 twice: its export names are asked for at each use.
      .Tag(TagCode::DefineSprite, sprite(4, {1, 2, 3, 3}))
      .Tag(TagCode::ExportAssets, Body().W(1).W(3).S("s"))
      .Tag(TagCode::DefineSprite, sprite(6, {3}))
      .Show()
      .End();
  auto flash = LoadBytes(m.Get());
  Dict& dict = *flash->DictObj;
  const int32_t n = dict.ChrList->Count;
  ASSERT_EQ(n, 5);
  const auto written = [&](int32_t i) {
    dict.ResetExportMarks();
    auto s = MakeObj<SwfStream>(nullptr);
    dict.ExportVirtualTagTo(dict.ChrTag(i), *s);
    return BytesOf(*s);
  };
  const auto used = [&](int32_t i) {
    std::vector<uint16_t> ids;
    Tag* chr = dict.ChrTag(i);
    chr->CollectUsedChrIDs();
    for (int32_t k = 1; k <= chr->UsedChrIDs->Count; ++k) ids.push_back(chr->UsedChrIDs->GetItem(k));
    return ids;
  };
  std::vector<Bytes> wholeBytes;
  std::vector<std::vector<uint16_t>> wholeIDs;
  for (int32_t i = 1; i <= n; ++i) {
    wholeBytes.push_back(written(i));
    wholeIDs.push_back(used(i));
  }
  // Sprite 3's init clip, a related tag, brings its ID a second time.
  EXPECT_EQ(wholeIDs[3], (std::vector<uint16_t>{1, 2, 3, 3})) << "sprite 4";
  EXPECT_EQ(wholeIDs[4], (std::vector<uint16_t>{1, 3, 3})) << "sprite 6";
  {
    Dict::MarkLog log(dict);
    for (int pass = 0; pass < 2; ++pass) {
      for (int32_t k = 1; k <= n; ++k) {
        const int32_t i = pass == 0 ? k : n + 1 - k;
        EXPECT_EQ(written(i), wholeBytes[static_cast<size_t>(i - 1)]) << "character " << i;
        EXPECT_EQ(used(i), wholeIDs[static_cast<size_t>(i - 1)]) << "character " << i;
      }
    }
    // A tag marked behind the log's back is cleared all the same once the
    // lists have changed: the reset is then the whole one.
    dict.ChrTag(2)->Exported = true;
    dict.ChrList->DeleteObj(n);
    dict.ResetExportMarks();
    EXPECT_FALSE(dict.ChrTag(2)->Exported);
  }
  EXPECT_EQ(ErrorCount(), 0);
}
}  // namespace
}  // namespace quintra::test
