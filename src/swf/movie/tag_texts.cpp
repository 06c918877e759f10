// The texts shown for a tag that read the dictionary or a character class
// (declared with the other tag names in swf/core/tag_names.h).
#include <string>

#include "swf/chars/edit_text.h"
#include "swf/chars/font.h"
#include "swf/movie/sprite.h"
#include "swf/chars/text.h"
#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"

namespace quintra {

// A tag with a ChrID below kNoChrID reads as Symbol, then its ID, then the type name for its code,
// as in Symbol 12 followed by that name. Any other tag reads as Tag: and its tag name. Export
// names from the dictionary follow in brackets.
std::string GetSymbolCaption(Tag* tag) {
  if (!tag) return "?";
  std::string out;
  if (tag->ChrID < kNoChrID)
    out = "Symbol " + std::to_string(tag->ChrID) + " " + GetTagSymbolTypeName(tag->Code);
  else
    out = "Tag:" + GetTagName(tag->Code);
  if (tag->DictRef) {
    const std::string names = Dict::Of(tag->DictRef)->GetExportNames(tag);
    if (!names.empty()) out += " [" + names + "]";
  }
  // The cast checks the class before Name is read; a tag with this code but another class adds
  // nothing.
  if (tag->Code == TagCode::ImportAssets)
    if (auto* imported = dynamic_cast<ImportAssetsTag*>(tag)) out += " [" + imported->Name + "]";
  return out;
}

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The names of the font's information tags, each quoted after a blank.
std::string FontInfoNames(Tag* font) {
  std::string out;
  if (!font->DictRef) return out;
  for (TagCode code : {TagCode::DefineFontInfo, TagCode::DefineFontInfo2})
    if (auto* info = dynamic_cast<DefineFontInfoTag*>(Dict::Of(font->DictRef)->FindRelatedTag(code, font)))
      out += " " + Quoted(info->GetFontName());
  return out;
}

}  // namespace

namespace {

// The details of each class of character; none for other tags.
class TagDetails final : public CharacterVisitor {
 public:
  std::string Text;

  void Visit(DefineFontTag& font) override {
    // A DefineFont of 40 glyphs whose one info tag names Sans shows as 40 outlines "Sans".
    Text = std::to_string(font.Glyphs->Count) + " outlines" + FontInfoNames(&font);
  }
  void Visit(DefineFont2Tag& font) override {
    Text = std::to_string(font.Glyphs->Count) + " outlines " + Quoted(font.GetFontName()) + FontInfoNames(&font);
  }
  void Visit(DefineEditTextTag& edit) override {
    // A field bound to score that starts as 0 shows (score) "0"; with no variable it shows only
    // the quoted text.
    const std::string variable = edit.VariableName.empty() ? "" : "(" + edit.VariableName + ") ";
    Text = variable + Quoted(edit.InitialText);
  }
  void Visit(DefineTextTag& text) override {
    const std::string decoded = text.GetText();
    // Empty text shows nothing, not an empty pair of quotes.
    Text = decoded.empty() ? "" : Quoted(decoded);
  }
  void Visit(DefineSpriteTag& sprite) override { Text = std::to_string(sprite.Frames->Count) + " frames"; }
  void Visit(ImportAssetsTag& imported) override { Text = "from " + Quoted(imported.URL); }
  // These classes show no details, so Text stays empty.
  void Visit(DefineShapeTag&) override {}
  void Visit(DefineMorphShapeTag&) override {}
  void Visit(DefineBitsTag&) override {}
  void Visit(DefineBitsJpeg2Tag&) override {}
  void Visit(DefineBitsJpeg3Tag&) override {}
  void Visit(DefineBitsLosslessTag&) override {}
  void Visit(DefineBitsLossless2Tag&) override {}
  void Visit(DefineButtonTag&) override {}
  void Visit(DefineButton2Tag&) override {}
  void Visit(tDefineSoundTag&) override {}
  void Visit(DefineMovieTag&) override {}
  void Visit(DefineVideoStreamTag&) override {}
};

}  // namespace

// A fresh visitor is made on each call, so Text starts empty; Accept reaches the Visit for the
// tag's class.
std::string GetTagDetails(Tag* tag) {
  if (!tag) return "?";
  TagDetails details;
  tag->Accept(details);
  return details.Text;
}

}  // namespace quintra
