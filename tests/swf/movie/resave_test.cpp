// Saving never breaks a movie: every movie here is loaded, saved, loaded
// again and saved again. The saved tags are walked here, apart from the
// saver, to see that every character a tag uses is defined before it, and the
// second save must write the first one's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "swf/chars/media_movie.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie_builder.h"
#include "swf/core/tag.h"

namespace quintra::test {
namespace {

class ResaveTest : public ModelTest {};

// Reads the saved bytes on their own: record headers, the identifiers that
// defining tags give and that other tags use, sprites' inner records.
class SavedWalk {
 public:
  explicit SavedWalk(const Bytes& file) : b_(file) {
    if (b_.size() < 9) return;
    const size_t rectBits = 5 + 4 * static_cast<size_t>(b_[8] >> 3);
    Walk(8 + (rectBits + 7) / 8 + 4, b_.size());
  }

  // Identifiers used by a tag before any tag defined them.
  std::vector<uint16_t> UsedBeforeDefined;
  std::vector<uint16_t> Defined;  // in the order they were defined
  std::vector<TagCode> Codes;     // every record's code, sprites' records inside theirs
  bool Whole = true;              // every record lay within the data

 private:
  const Bytes& b_;
  std::set<uint16_t> known_;

  uint16_t Word(size_t at) const { return at + 1 < b_.size() ? static_cast<uint16_t>(b_[at] | b_[at + 1] << 8) : 0; }

  void Use(uint16_t id) {
    if (!known_.count(id)) UsedBeforeDefined.push_back(id);
  }

  // Skips a MATRIX record starting at byte `at`; returns the byte after it.
  size_t SkipMatrix(size_t at) const {
    size_t bit = at * 8;
    auto take = [&](int n) {
      uint32_t v = 0;
      for (int i = 0; i < n; ++i, ++bit) v = v << 1 | (bit / 8 < b_.size() ? (b_[bit / 8] >> (7 - bit % 8)) & 1 : 0);
      return v;
    };
    for (int part = 0; part < 2; ++part)
      if (take(1)) bit += 2 * take(5);
    bit += 2 * take(5);
    return (bit + 7) / 8;
  }

  void Walk(size_t at, size_t end) {
    while (at + 2 <= end) {
      const uint16_t word = Word(at);
      const uint16_t code = word >> 6;
      size_t length = word & 63;
      size_t body = at + 2;
      if (length == 63) {
        length = Word(at + 2) | static_cast<size_t>(Word(at + 4)) << 16;
        body = at + 6;
      }
      if (body + length > end) {
        Whole = false;
        return;
      }
      Codes.push_back(TagCode{code});
      Record(TagCode{code}, body, length);
      at = body + length;
      if (TagCode{code} == TagCode::End) return;
    }
  }

  void Define(uint16_t id) {
    known_.insert(id);
    Defined.push_back(id);
  }

  void Record(TagCode code, size_t body, size_t length) {
    switch (code) {
      case TagCode::PlaceObject:
      case TagCode::RemoveObject:
      case TagCode::StartSound:
        Use(Word(body));
        break;
      case TagCode::PlaceObject2:  // flags, depth, then the character when flag 2 is set
        if (b_[body] & 2) Use(Word(body + 3));
        break;
      case TagCode::DefineButton: {  // records up to a zero byte
        size_t at = body + 2;
        while (at < body + length && b_[at] != 0) {
          Use(Word(at + 1));
          at = SkipMatrix(at + 5);
        }
        Define(Word(body));
        break;
      }
      case TagCode::DefineButtonSound:  // the button, then four sounds
        Use(Word(body));
        break;
      case TagCode::DefineSprite:  // its own records, then the sprite is defined
        Walk(body + 4, body + length);
        Define(Word(body));
        break;
      case TagCode::DefineShape:
      case TagCode::DefineBits:
      case TagCode::DefineFont:
      case TagCode::DefineText:
      case TagCode::DefineSound:
      case TagCode::DefineBitsLossless:
      case TagCode::DefineBitsJPEG2:
      case TagCode::DefineShape2:
      case TagCode::DefineShape3:
      case TagCode::DefineText2:
      case TagCode::DefineButton2:
      case TagCode::DefineBitsJPEG3:
      case TagCode::DefineBitsLossless2:
      case TagCode::DefineEditText:
      case TagCode::DefineMorphShape:
      case TagCode::DefineFont2:
      case TagCode::DefineVideoStream:
        Define(Word(body));
        break;
      default:
        break;
    }
  }
};

struct Round {
  Bytes First, Second;
};

// Loads, saves, loads what was saved and saves again.
Round SaveTwice(const Bytes& movie) {
  Round r;
  auto flash = LoadBytes(movie);
  r.First = SaveBytes(*flash);
  auto again = LoadBytes(r.First);
  r.Second = SaveBytes(*again);
  return r;
}

// The saved movie defines every character before its first use, and saving
// it again writes it unchanged.
void ExpectSoundSave(const Round& r) {
  SavedWalk walk(r.First);
  EXPECT_TRUE(walk.Whole);
  EXPECT_EQ(walk.UsedBeforeDefined, std::vector<uint16_t>{});
  EXPECT_EQ(r.Second, r.First);
}

// A DefineButton body: one record for the up state showing `shown` at depth
// 1, then no actions.
Bytes Button(uint16_t id, uint16_t shown) { return Body().W(id).B(1).W(shown).W(1).B(0).B(0).B(0); }

// A DefineButtonSound body without sounds.
Bytes ButtonSound(uint16_t button) { return Body().W(button).W(0).W(0).W(0).W(0); }

// A DefineSprite body of one frame that places `shown`.
Bytes Sprite(uint16_t id, uint16_t shown) {
  return Body().W(id).W(1).Raw(Record(TagCode::PlaceObject, Place(shown))).Raw(Record(TagCode::ShowFrame))
      .Raw(Record(TagCode::End));
}

TEST_F(ResaveTest, CharacterDefinedAfterItsFirstUseIsWrittenBeforeIt) {
  struct Case {
    const char* Name;
    Bytes Movie;
    std::vector<uint16_t> Written;  // the characters the save defines, in order
  };
  const Bytes editText = Cat({{4, 0}, {0x48, 0x01, 0x90, 0x00, 0x32, 0x00}, Body().W(0x0001).W(1).W(240).S("v")});
  const std::vector<Case> cases = {
      {"placed in the same frame",
       MovieFileWriter(1).Tag(TagCode::PlaceObject, Place(1)).Tag(TagCode::DefineShape, Shape(1)).Show().End().Get(),
       {1}},
      {"placed a frame before",
       MovieFileWriter(2)
           .Tag(TagCode::PlaceObject2, Body().B(2).W(1).W(1))
           .Show()
           .Tag(TagCode::DefineShape, Shape(1))
           .Show()
           .End()
           .Get(),
       {1}},
      {"placed inside a sprite",
       MovieFileWriter(1)
           .Tag(TagCode::DefineSprite, Sprite(3, 1))
           .Tag(TagCode::DefineShape, Shape(1))
           .Tag(TagCode::PlaceObject, Place(3))
           .Show()
           .End()
           .Get(),
       {1, 3}},
      {"shown by a button",
       MovieFileWriter(1)
           .Tag(TagCode::DefineButton, Button(4, 1))
           .Tag(TagCode::PlaceObject, Place(4))
           .Tag(TagCode::DefineShape, Shape(1))
           .Show()
           .End()
           .Get(),
       {1, 4}},
      {"removed before it is defined",
       MovieFileWriter(1)
           .Tag(TagCode::RemoveObject, Body().W(1).W(1))
           .Tag(TagCode::DefineShape, Shape(1))
           .Show()
           .End()
           .Get(),
       {1}},
      {"sound started before it is defined",
       MovieFileWriter(1)
           .Tag(TagCode::StartSound, Body().W(10).B(0))
           .Tag(TagCode::DefineSound, Body().W(10).B(0x2F).W(100).W(0).B(1).B(2))
           .Show()
           .End()
           .Get(),
       {10}},
      {"font of an edit text",
       MovieFileWriter(1)
           .Tag(TagCode::DefineEditText, editText)
           .Tag(TagCode::DefineFont, FontBody(1, {kEmptyGlyph}))
           .Tag(TagCode::PlaceObject, Place(4))
           .Show()
           .End()
           .Get(),
       {1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearErrorLog();
    const Round r = SaveTwice(c.Movie);
    ExpectSoundSave(r);
    EXPECT_EQ(SavedWalk(r.First).Defined, c.Written);
    EXPECT_EQ(LogCount("recovering"), 0);
  }
}

// A DefineShape body with one bitmap fill that takes character `bitmap`,
// no lines and no records.
Bytes ShapeFilledWith(uint16_t id, uint16_t bitmap) {
  return Body().W(id).B(0).B(1).B(0x41).W(bitmap).B(0).B(0).B(0).B(0);
}

TEST_F(ResaveTest, ExportNameOfACharacterThatLeadsBackToItselfFollowsIt) {
  struct Case {
    const char* Name;
    Bytes Movie;
    std::vector<uint16_t> Written;
    std::vector<TagCode> Codes;  // the shapes and names, in the order saved
  };
  constexpr TagCode kShape = TagCode::DefineShape, kName = TagCode::ExportAssets;
  const Bytes name3 = Body().W(1).W(3).S("s3");
  const Bytes name4 = Body().W(1).W(4).S("s4");
  const std::vector<Case> cases = {
      {"filled with itself",
       MovieFileWriter(1)
           .Tag(TagCode::DefineShape, ShapeFilledWith(4, 4))
           .Tag(TagCode::ExportAssets, name4)
           .Tag(TagCode::PlaceObject, Place(4))
           .Show()
           .End()
           .Get(),
       {4},
       {kShape, kName}},
      {"first met as the fill of a shape before it",
       MovieFileWriter(1)
           .Tag(TagCode::DefineShape, ShapeFilledWith(3, 4))
           .Tag(TagCode::ExportAssets, name3)
           .Tag(TagCode::DefineShape, ShapeFilledWith(4, 4))
           .Tag(TagCode::ExportAssets, name4)
           .Show()
           .End()
           .Get(),
       {4, 3},
       {kShape, kShape, kName, kName}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Round r = SaveTwice(c.Movie);
    const SavedWalk walk(r.First);
    EXPECT_EQ(walk.Defined, c.Written);
    // Each name after the shape it names, the names in the order read.
    std::vector<TagCode> kept;
    for (TagCode code : walk.Codes)
      if (code == kShape || code == kName) kept.push_back(code);
    EXPECT_EQ(kept, c.Codes);
    size_t at3 = 0, at4 = 0;
    EXPECT_TRUE(Find(r.First, Record(kName, name4), at4));
    if (Find(r.First, Record(kName, name3), at3)) {
      EXPECT_LT(at3, at4);
    }
    EXPECT_EQ(r.Second, r.First);
  }
}

// Export names keep the order they were read in, whichever character each
// needs first: a name whose character leads to a character named later in the
// list does not bring that later name forward, and a second save writes the
// first one's bytes.
TEST_F(ResaveTest, ExportNamesKeepTheirOrderSoASecondSaveWritesTheSame) {
  const Bytes name3 = Record(TagCode::ExportAssets, Body().W(1).W(3).S("three"));
  const Bytes name2 = Record(TagCode::ExportAssets, Body().W(1).W(2).S("two"));
  // Shapes 1 and 4; sprite 2 places shape 1; sprite 3 places shape 4 and
  // sprite 2; the name of 3 before the name of 2.
  const Bytes sprite3 = Body().W(3).W(1)
                            .Raw(Record(TagCode::PlaceObject, Place(4)))
                            .Raw(Record(TagCode::PlaceObject, Place(2, 2)))
                            .Raw(Record(TagCode::ShowFrame))
                            .Raw(Record(TagCode::End));
  const Bytes movie = MovieFileWriter(1, 6)
                          .Tag(TagCode::DefineShape, Shape(1))
                          .Tag(TagCode::DefineShape, Shape(4))
                          .Tag(TagCode::DefineSprite, Sprite(2, 1))
                          .Tag(TagCode::DefineSprite, sprite3)
                          .Raw(name3)
                          .Raw(name2)
                          .Show()
                          .End()
                          .Get();
  const Round r = SaveTwice(movie);
  ExpectSoundSave(r);
  const SavedWalk walk(r.First);
  EXPECT_EQ(walk.Defined, (std::vector<uint16_t>{4, 1, 2, 3}));
  size_t at3 = 0, at2 = 0, defined3 = 0;
  ASSERT_TRUE(Find(r.First, name3, at3));
  ASSERT_TRUE(Find(r.First, name2, at2));
  ASSERT_TRUE(Find(r.First, Record(TagCode::DefineSprite, sprite3), defined3));
  EXPECT_LT(defined3, at3);
  EXPECT_LT(at3, at2);
}

TEST_F(ResaveTest, CharacterNothingUsesStaysLeftOutWhereverItIsDefined) {
  const Bytes unused = Record(TagCode::DefineShape, Shape(2, 0x33));
  const Bytes movie = MovieFileWriter(1)
                          .Tag(TagCode::PlaceObject, Place(1))
                          .Raw(unused)
                          .Tag(TagCode::DefineShape, Shape(1))
                          .Show()
                          .End()
                          .Get();
  const Round r = SaveTwice(movie);
  ExpectSoundSave(r);
  size_t at = 0;
  EXPECT_FALSE(Find(r.First, unused, at));
  EXPECT_EQ(SavedWalk(r.First).Defined, std::vector<uint16_t>{1});
}

TEST_F(ResaveTest, PlacementOfACharacterNoTagDefinesKeepsItsIdentifier) {
  const Bytes place = Record(TagCode::PlaceObject, Place(9));
  const Bytes movie = MovieFileWriter(1).Raw(place).Show().End().Get();
  const Round r = SaveTwice(movie);
  EXPECT_EQ(r.First, movie);
  EXPECT_EQ(r.Second, r.First);
  EXPECT_EQ(LogCount("PlaceObjectTag.ExportBodyTo: recovering ChrID"), 2);
}

TEST_F(ResaveTest, ManyButtonsWithTheirSoundsSaveWithoutDeepRecursion) {
  MovieFileWriter m(1);
  m.Tag(TagCode::DefineShape, Shape(1));
  constexpr uint16_t kButtons = 500;
  for (uint16_t i = 0; i < kButtons; ++i) {
    m.Tag(TagCode::DefineButton, Button(static_cast<uint16_t>(10 + i), 1));
    m.Tag(TagCode::DefineButtonSound, ButtonSound(static_cast<uint16_t>(10 + i)));
  }
  for (uint16_t i = 0; i < kButtons; ++i) m.Tag(TagCode::PlaceObject, Place(static_cast<uint16_t>(10 + i), i + 1));
  m.Show().End();
  hooks.DefaultAnswer = Answer::No;
  const Round r = SaveTwice(m.Get());
  ExpectSoundSave(r);
  EXPECT_EQ(LogCount("Recursion"), 0);
  SavedWalk walk(r.First);
  int sounds = 0;
  for (TagCode code : walk.Codes) sounds += code == TagCode::DefineButtonSound;
  EXPECT_EQ(sounds, kButtons);
  EXPECT_EQ(walk.Defined.size(), kButtons + 1u);
}

TEST_F(ResaveTest, GenuinelyDeepChainStillAsksAboutItsDepth) {
  // Sprite k places sprite k + 1, defined after it: each level of the chain
  // is a real dependency, found once the whole movie is read.
  constexpr uint16_t kSprites = 60;
  MovieFileWriter m(1);
  for (uint16_t k = 1; k < kSprites; ++k) m.Tag(TagCode::DefineSprite, Sprite(k, static_cast<uint16_t>(k + 1)));
  m.Tag(TagCode::DefineSprite, Body().W(kSprites).W(1).Raw(Record(TagCode::ShowFrame)).Raw(Record(TagCode::End)));
  m.Tag(TagCode::PlaceObject, Place(1)).Show().End();
  const Round r = SaveTwice(m.Get());
  ExpectSoundSave(r);
  EXPECT_EQ(LogCount("Dict.ExportVirTagTo: Recursion>MaxRecursion. Do you want to continue? [Yes]"), 2);
  EXPECT_EQ(SavedWalk(r.First).Defined.size(), kSprites);
}

// True when no line of the log is a critical error.
bool NoCriticalError() { return LogCount("[Critical Error]") == 0; }

TEST_F(ResaveTest, ScriptWithABranchOutsideItIsWrittenAsItWasRead) {
  // Jump (0x99) by `offset`, `plays` Play actions (0x06), End.
  auto script = [](int16_t offset, size_t plays) {
    Bytes b = Body().B(0x99).W(2).W(static_cast<uint16_t>(offset));
    b.insert(b.end(), plays, 0x06);
    b.push_back(0x00);
    return b;
  };
  struct Case {
    const char* Name;
    Bytes Script;
  };
  // Linked to the last action and written that way, the first would lose the
  // Play it jumps over on the next read, and the second would need a jump
  // longer than 32767 bytes.
  const std::vector<Case> cases = {{"past the end", script(100, 1)}, {"before the start", script(-100, 40000)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearErrorLog();
    const Bytes movie = MovieFileWriter(1).Tag(TagCode::DoAction, c.Script).Show().End().Get();
    auto flash = LoadBytes(movie);
    EXPECT_TRUE(NoCriticalError());
    EXPECT_EQ(LogCount("no match found, setting link to last action"), 1);
    const Round r = SaveTwice(movie);
    EXPECT_EQ(r.First, movie);
    EXPECT_EQ(r.Second, r.First);
    EXPECT_TRUE(NoCriticalError());
  }
}

// Sprite n places sprite n - 1, down to a shape: a well-formed chain deeper
// than any fixed limit of nesting saves whole, and each sprite lists every
// character below it as used.
// Scripts that each warn a few times, a Jump over a byte no path reaches and
// two unknown actions: the warnings pass the log's limit part way through,
// and a No to going on ends each script read after that where it warns first.
// The scripts cut so are written as they were read up to the cut, so the
// next load, which warns less and goes on, reads them alike.
TEST_F(ResaveTest, ScriptsCutByANoToTheWarningLimitSaveAlikeTwice) {
  const Bytes script = Body().B(0x99).W(2).W(1).B(0x42).B(0x01).B(0x02).B(0x00);
  MovieFileWriter m(1);
  for (int i = 0; i < 40; ++i) m.Tag(TagCode::DoAction, script);
  const Bytes movie = m.Show().End().Get();
  for (Answer answer : {Answer::Yes, Answer::No}) {
    SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
    hooks.DefaultAnswer = answer;
    ClearErrorLog();
    auto flash = LoadBytes(movie);
    EXPECT_GE(LogCount("Warning: ErrorCount>MaxError"), 1) << "the warnings pass the limit";
    const Bytes first = SaveBytes(*flash);
    ClearErrorLog();
    const Bytes second = SaveBytes(*LoadBytes(first));
    EXPECT_EQ(second, first);
  }
}

TEST_F(ResaveTest, ChainOfNestedSpritesSavesWhateverItsDepth) {
  for (uint16_t sprites : {1000, 3000}) {
    SCOPED_TRACE(sprites);
    ClearErrorLog();
    MovieFileWriter m(1);
    m.Tag(TagCode::DefineShape, Shape(1));
    for (uint16_t k = 2; k <= sprites + 1; ++k) m.Tag(TagCode::DefineSprite, Sprite(k, static_cast<uint16_t>(k - 1)));
    m.Tag(TagCode::PlaceObject, Place(static_cast<uint16_t>(sprites + 1))).Show().End();
    hooks.DefaultAnswer = Answer::YesToAll;
    const Round r = SaveTwice(m.Get());
    ExpectSoundSave(r);
    EXPECT_EQ(r.First, m.Get());
    EXPECT_TRUE(NoCriticalError());
    auto flash = LoadBytes(m.Get());
    Tag* top = flash->DictObj->GetChr(static_cast<uint16_t>(sprites + 1));
    ASSERT_NE(top, nullptr);
    top->CollectUsedChrIDs();
    EXPECT_EQ(top->UsedChrIDs->Count, sprites);
    EXPECT_TRUE(NoCriticalError());
  }
}

TEST_F(ResaveTest, JumpToTheEndOfAScriptWithoutEndActionEndsItsPath) {
  // Jump (0x99) to just past the last byte, then a Play (0x06) only the jump
  // passes over; no End action. Read as a jump to the End action that is
  // added, the Play is out of every path, as it is once the End is there.
  const Bytes script = {0x99, 0x02, 0x00, 0x01, 0x00, 0x06};
  const Bytes movie = MovieFileWriter(1).Tag(TagCode::DoAction, script).Show().End().Get();
  const Round r = SaveTwice(movie);
  EXPECT_EQ(r.First, movie);
  EXPECT_EQ(r.Second, r.First);
}

TEST_F(ResaveTest, PushWithABrokenValueIsWrittenBackAsRead) {
  struct Case {
    const char* Name;
    Bytes Values;  // the Push body
  };
  const std::vector<Case> cases = {
      {"string without its zero", {0x00, 'A', 'B'}},
      {"double cut short after a whole value", {0x07, 1, 0, 0, 0, 0x06, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearErrorLog();
    Bytes script = Body().B(0x96).W(static_cast<uint16_t>(c.Values.size())).Raw(c.Values).B(0x17).B(0x00);
    const Bytes movie = MovieFileWriter(1).Tag(TagCode::DoAction, script).Show().End().Get();
    const Round r = SaveTwice(movie);
    EXPECT_EQ(LogCount("PushAct.ImportBodyFrom: error importing push data"), 2);
    EXPECT_EQ(r.First, movie);
    EXPECT_EQ(r.Second, r.First);
  }
}

TEST_F(ResaveTest, PlacementCutBeforeItsClipActionsIsWrittenAsItIsReadBack) {
  // PlaceObject2 with clip actions and a name, cut after its depth.
  for (uint8_t version : {5, 6}) {
    SCOPED_TRACE(int(version));
    ClearErrorLog();
    const Bytes movie = MovieFileWriter(1, version).Tag(TagCode::PlaceObject2, {0xA0, 0x01, 0x00}).Show().End().Get();
    const Round r = SaveTwice(movie);
    ExpectSoundSave(r);
    ClearErrorLog();
    LoadBytes(r.First);
    EXPECT_EQ(ErrorLog, std::vector<std::string>{});
  }
}

TEST_F(ResaveTest, BodyOfAShowFrameOrEndIsWarnedAbout) {
  struct Case {
    const char* Name;
    Bytes Movie;
    const char* Warned;
  };
  const std::vector<Case> cases = {
      {"ShowFrame", MovieFileWriter(2).Tag(TagCode::ShowFrame, {1, 2, 3}).Show().End().Get(),
       "Frame.ImportFrom: ShowFrame tag with a body, 3 bytes skipped"},
      {"End of the movie", MovieFileWriter(1).Show().Tag(TagCode::End, {7}).Get(),
       "Frame.ImportFrom: End tag with a body, 1 bytes skipped"},
      {"End inside a frame", MovieFileWriter(2).Tag(TagCode::End, {7, 7}).Show().Show().End().Get(),
       "Frame.ImportFrom: End tag with a body, 2 bytes skipped"},
      {"End of a sprite",
       MovieFileWriter(1)
           .Tag(TagCode::DefineSprite, Body().W(3).W(1).Raw(Record(TagCode::ShowFrame)).Raw(Record(TagCode::End, {0})))
           .Tag(TagCode::PlaceObject, Place(3))
           .Show()
           .End()
           .Get(),
       "Frame.ImportFrom: End tag with a body, 1 bytes skipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearErrorLog();
    auto flash = LoadBytes(c.Movie);
    EXPECT_EQ(LogCount(c.Warned), 1);
    ClearErrorLog();
    const Round r = SaveTwice(c.Movie);
    ExpectSoundSave(r);
  }
  // Bodiless ones are not warned about.
  ClearErrorLog();
  LoadBytes(MovieFileWriter(2).Show().Show().End().Get());
  EXPECT_EQ(LogCount("with a body"), 0);
}

}  // namespace
}  // namespace quintra::test
