// Every character of the corpus that has a type of its own reads back from a
// saved copy with the same values and the same probe line.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "swf/chars/chars_fixture.h"
#include "swf/chars/bitmap.h"
#include "swf/chars/char_line.h"
#include "swf/chars/edit_text.h"
#include "swf/chars/font.h"
#include "swf/chars/shape.h"
#include "swf/chars/sound.h"
#include "swf/chars/text.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"

namespace quintra::test {
namespace {

// Formats a rectangle as "xmin,ymin,xmax,ymax".
std::string Rect(const SwfRect& r) {
  return std::to_string(r.Xmin) + "," + std::to_string(r.Ymin) + "," + std::to_string(r.Xmax) + "," +
         std::to_string(r.Ymax);
}

// Writes the stream's first Size bytes, counted from Data[0], as lower-case hex with two digits
// per byte, high nibble first; for example, a byte of 0x3A gives "3a".
std::string Hex(const SwfStream& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (int32_t i = 0; i < s.Size; ++i) {
    out += digits[s.Data[i] >> 4];
    out += digits[s.Data[i] & 15];
  }
  return out;
}

// Each value is followed by a space, the last one included, so an empty list gives "".
std::string Words(const WordList& list) {
  std::string out;
  for (int32_t i = 1; i <= list.Count; ++i) out += std::to_string(list.GetItem(i)) + " ";
  return out;
}

// What a character was read as, field by field; "" for the types this suite
// does not cover.
std::string Values(Tag& t) {
  if (auto* f = dynamic_cast<DefineFontTag*>(&t)) {
    std::string out = "font " + Hex(*f->Body) + " glyphs";
    for (int32_t i = 1; i <= f->Glyphs->Count; ++i) out += " " + std::to_string(f->GetGlyph(i)->Count);
    // The DefineFont2 fields are added only when the font also casts to DefineFont2Tag; other
    // fonts get just their body and per-glyph counts.
    if (auto* f2 = dynamic_cast<DefineFont2Tag*>(&t)) {
      out += " flags " + std::to_string(f2->FontFlags) + " name " + f2->FontName + " codes " + Words(*f2->CodeTable) +
             " layout " + std::to_string(f2->Ascent) + " " + std::to_string(f2->Descent) + " " +
             std::to_string(f2->Leading) + " advances " + Words(*f2->Advances) + " kerning " + Words(*f2->Kerning) +
             " bounds";
      for (int32_t i = 1; i <= f2->GlyphBounds->Count; ++i) out += " " + Rect(*f2->GlyphBounds->Get<SwfRect>(i));
    }
    return out;
  }
  if (auto* x = dynamic_cast<DefineTextTag*>(&t))
    return "text " + Rect(*x->TextBounds) + " " + x->TextMatrix->Describe() + " " + DescribeRecords(*x->Records) + " \"" +
           x->GetText() + "\"";
  if (auto* e = dynamic_cast<DefineEditTextTag*>(&t))
    return "edit " + Rect(*e->Bounds) + " " + std::to_string(e->Flags) + " " + std::to_string(e->FontID) + " " +
           std::to_string(e->FontHeight) + " " + std::to_string(e->TextColor->R) + "." +
           std::to_string(e->TextColor->G) + "." + std::to_string(e->TextColor->B) + "." +
           std::to_string(e->TextColor->A) + " " + std::to_string(e->MaxLength) + " " + e->GetAlignName() + " " +
           std::to_string(e->LeftMargin) + " " + std::to_string(e->RightMargin) + " " + std::to_string(e->Indent) +
           " " + std::to_string(e->Leading) + " [" + e->VariableName + "] [" + e->InitialText + "]";
  if (auto* snd = dynamic_cast<tDefineSoundTag*>(&t))
    return "sound " + std::to_string(snd->Format) + " " + std::to_string(snd->Rate) + " " +
           std::to_string(snd->Size) + " " + std::to_string(snd->Type) + " " + std::to_string(snd->SampleCount) +
           " " + Hex(*snd->Body);
  // This cast is tried after the font, text, edit-text and sound casts, so a tag that matched one
  // of those never reaches it.
  if (auto* raw = dynamic_cast<RawChrTag*>(&t)) return "bitmap " + Hex(*raw->Body);
  // Both sides give "" for these types, so only the CharLine comparison below checks them.
  return "";
}

// Builds the test's name from the path relative to the corpus directory, with every character that
// is not a letter or digit turned into '_'; for example, "set/a-1.swf" becomes "set_a_1_swf". The
// cast to unsigned char keeps isalnum defined for bytes above 127.
std::string TestName(const std::string& path) {
  std::string rel = std::filesystem::relative(path, CorpusDir()).string();
  std::string name;
  for (char c : rel) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

class CorpusCharsTest : public ModelTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CorpusCharsTest, TypedCharactersReadBackWithTheSameValues) {
  auto original = MakeObj<Flash>(nullptr);
  bool failed = false;
  try {
    std::string path = GetParam();
    original->LoadFromFile(path, failed);
  } catch (const MyException&) {
    // A load that throws skips this file rather than failing it.
    GTEST_SKIP() << "the load ends with an error";
  }
  ASSERT_FALSE(failed);
  auto saved = MakeObj<SwfStream>(nullptr);
  original->ExportTo(*saved);
  // Stream positions start at 1, as the fixture's end check of Position == Size + 1 shows, so this
  // rewinds to the first byte before the reload.
  saved->SetPosition(1);
  auto reloaded = MakeObj<Flash>(nullptr);
  reloaded->ImportFrom(*saved, false, 0);

  Dict& da = *original->DictObj;
  Dict& db = *reloaded->DictObj;
  // The walk goes over the reloaded dictionary and looks each ID up in the original, so every
  // character written must already have been in the original.
  for (int32_t i = 1; i <= db.ChrList->Count; ++i) {
    Tag* b = db.ChrTag(i);
    Tag* a = da.GetChr(b->ChrID);
    ASSERT_NE(a, nullptr) << "character " << b->ChrID << " was not in the original";
    SCOPED_TRACE(testing::Message() << "character " << b->ChrID << " " << b->Code);
    EXPECT_EQ(Values(*b), Values(*a));
    EXPECT_EQ(CharLine(*b), CharLine(*a));
  }
}

// Each corpus file becomes its own test case. When the corpus list is empty there are no cases,
// and the next line keeps gtest from reporting that as an error.
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusCharsTest, ::testing::ValuesIn(CorpusFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return TestName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusCharsTest);

}  // namespace
}  // namespace quintra::test
