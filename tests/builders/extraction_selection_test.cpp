/*
 * Tests ExtractionSelection, the record of which part of a movie is taken out. Details builds its
 * text from whichever symbol, frame range and depth list are set, and Description puts the movie's
 * name in front of it. LayersText writes the depth list, cut short on request, and Equals is
 * checked against a change to one field at a time. Each test starts from the fixture's fresh
 * object, and the cases loop calls Clear between its rows.
 */
#include "builders/extraction_selection.h"

#include <string>

#include "support/test_support.h"

namespace quintra {
namespace {

class ExtractionSelectionTest : public test::ModelTest {
 protected:
  // Google Test builds a new fixture for each test, so every test starts with an object no other
  // test has touched.
  ObjPtr<ExtractionSelection> sel = MakeObj<ExtractionSelection>(nullptr);
};

TEST_F(ExtractionSelectionTest, ClearedSelectionDescribesItsNameAlone) {
  sel->Name = "movie.swf";
  EXPECT_EQ(sel->Description(true), "movie.swf");
  EXPECT_EQ(sel->Details(true), "");
  // Cleared, the selection names no symbol (SymbolID -1) and counts frames from 1.
  EXPECT_EQ(sel->SymbolID, -1);
  EXPECT_EQ(sel->FrameBase, 1);
  EXPECT_EQ(sel->GetName(), "movie.swf");
}

TEST_F(ExtractionSelectionTest, DescriptionJoinsEveryPartThatIsThere) {
  struct Case {
    int32_t symbolId;
    const char* symbolName;
    int32_t from, to;
    std::vector<uint16_t> depths;
    bool allLayers;
    const char* details;
  };
  // A SymbolID of -1 hides any symbol name, and equal From and To give "Frame N". Depths are
  // written in the order given, not sorted, and a set AllLayers drops the layer text even when
  // depths are listed.
  const Case cases[] = {
      {-1, "ignored", -1, -1, {}, false, ""},
      {7, "Sprite 7", -1, -1, {}, false, "Sprite 7"},
      {-1, "", 5, 5, {}, false, "Frame 5"},
      {-1, "", 5, 9, {}, false, "Frames(5..9)"},
      {-1, "", -1, -1, {3}, false, "Layer 3"},
      {-1, "", -1, -1, {3, 1, 20}, false, "Layers(3,1,20)"},
      {-1, "", -1, -1, {3, 1, 20}, true, ""},
      {12, "Button 12", 2, 4, {1, 2}, false, "Button 12 Frames(2..4) Layers(1,2)"},
  };
  for (const Case& c : cases) {
    // Clearing before each row keeps the fields of an earlier row from reaching this one.
    sel->Clear();
    sel->Name = "a.swf";
    sel->SymbolID = c.symbolId;
    sel->SymbolName = c.symbolName;
    sel->FromFrame = c.from;
    sel->ToFrame = c.to;
    sel->Depths = c.depths;
    sel->AllLayers = c.allLayers;
    EXPECT_EQ(sel->Details(true), c.details) << c.details;
    // The name and the details are joined by one blank only when the details are non-empty, so the
    // first row expects plain "a.swf".
    std::string description = std::string("a.swf") + (*c.details ? " " : "") + c.details;
    EXPECT_EQ(sel->Description(true), description);
  }
}

TEST_F(ExtractionSelectionTest, EmptyNameStartsTheDescriptionWithoutBlank) {
  sel->FromFrame = 1;
  sel->ToFrame = 1;
  EXPECT_EQ(sel->Description(false), "Frame 1");
}

TEST_F(ExtractionSelectionTest, ShortLayersTextIsCutAfterTheDepthThatPassesOneHundredCharacters) {
  // Forty depths of four digits each, 1000 to 1039.
  for (uint16_t d = 1000; d < 1040; ++d) sel->Depths.push_back(d);
  // "Layers(" is 7 characters, each depth with its comma 5: the 19th depth
  // makes 102 characters.
  std::string expected = "Layers(";
  for (uint16_t d = 1000; d < 1019; ++d) expected += std::to_string(d) + ",";
  // The comma after the last depth kept stays in front of the "...)".
  expected += "...)";
  EXPECT_EQ(sel->LayersText(true), expected);

  std::string full = sel->LayersText(false);
  // 7 for "Layers(", 5 for each of the 40 depths with its comma, 1 less for the comma the last
  // depth lacks, and 1 for ")": 207 characters.
  EXPECT_EQ(full.size(), 7u + 40 * 5 - 1 + 1);
  EXPECT_EQ(full.substr(full.size() - 6), ",1039)");
}

TEST_F(ExtractionSelectionTest, EqualsComparesEveryFieldAndTheDepthOrder) {
  sel->Name = "a.swf";
  sel->SymbolID = 4;
  sel->SymbolName = "Shape 4";
  sel->FrameBase = 3;
  sel->FromFrame = 2;
  sel->ToFrame = 6;
  sel->Depths = {1, 2};
  auto other = MakeObj<ExtractionSelection>(nullptr);
  // The copy must equal the original and describe itself the same way.
  other->Assign(*sel);
  EXPECT_TRUE(other->Equals(*sel));
  EXPECT_EQ(other->Description(true), sel->Description(true));

  // The same two depths in the other order must already make the selections unequal.
  other->Depths = {2, 1};
  EXPECT_FALSE(other->Equals(*sel));

  using Change = void (*)(ExtractionSelection&);
  // Each entry changes one field of an exact copy. "A.swf" and "shape 4" differ from the originals
  // only in case, so those two rows also require Name and SymbolName to be compared
  // case-sensitively.
  const Change changes[] = {
      [](ExtractionSelection& s) { s.Name = "A.swf"; },
      [](ExtractionSelection& s) { s.SymbolID = 5; },
      [](ExtractionSelection& s) { s.SymbolName = "shape 4"; },
      [](ExtractionSelection& s) { s.FrameBase = 1; },
      [](ExtractionSelection& s) { s.FromFrame = 1; },
      [](ExtractionSelection& s) { s.ToFrame = 7; },
      [](ExtractionSelection& s) { s.Depths.push_back(3); },
      [](ExtractionSelection& s) { s.AllLayers = true; },
      [](ExtractionSelection& s) { s.Special = true; },
      [](ExtractionSelection& s) { s.SpecialForm = true; },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    // The copy is made again before each change, so that only the one field changed differs.
    other->Assign(*sel);
    changes[i](*other);
    EXPECT_FALSE(other->Equals(*sel)) << "change " << i;
  }
}

}  // namespace
}  // namespace quintra
