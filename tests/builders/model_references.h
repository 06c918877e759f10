// The references one character of a loaded movie makes to others, found
// through the model's own records: the fonts of texts and edit texts, the
// bitmaps of fills (also those a style change brings), the characters of a
// button's records. A built movie read back must have each of them resolved
// to a character read before the one that refers to it; this does not rely
// on the byte walk of DefinitionOrder, which sees only what a record names in
// its leading fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "swf/chars/button.h"
#include "swf/chars/edit_text.h"
#include "swf/chars/morph.h"
#include "swf/chars/shape.h"
#include "swf/chars/styles.h"
#include "swf/chars/text.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"

namespace quintra::test {

class ModelReferences {
 public:
  std::vector<std::string> Problems;

  void Check(Flash& flash) {
    Dict& dict = *flash.DictObj;
    for (int32_t i = 1; i <= dict.ChrList->Count; ++i) {
      Tag* chr = dict.ChrTag(i);
      where_ = "character " + std::to_string(chr->ChrID);
      position_ = i;
      dict_ = &dict;
      Visit(*chr);
    }
  }

 private:
  Dict* dict_ = nullptr;
  int32_t position_ = 0;
  std::string where_;

  void Ref(uint16_t id, const Tag* to, const char* what) {
    if (id == kNoChrID) return;
    const int32_t at = dict_->ChrIndexOf(to);
    if (at == 0)
      Problems.push_back(where_ + " names " + what + " " + std::to_string(id) + ", which the movie does not define");
    else if (at >= position_)
      Problems.push_back(where_ + " names " + what + " " + std::to_string(id) + " before it is defined");
  }

  void Fills(const FillStyleXList& fills) {
    for (int32_t i = 1; i <= fills.Count; ++i)
      if (auto* bitmap = dynamic_cast<const FSBitmap*>(fills.Get<FillStyle>(i)))
        Ref(bitmap->BitmapID, bitmap->Bitmap, "bitmap");
  }

  void Visit(Tag& chr) {
    if (auto* shape = dynamic_cast<DefineShapeTag*>(&chr)) {
      Fills(*shape->Shape->FillStyles);
      for (int32_t i = 1; i <= shape->Shape->Count; ++i)
        if (auto* change = dynamic_cast<StyleChangeRec*>(shape->Shape->GetItem(i)); change && change->FillStyles)
          Fills(*change->FillStyles);
    } else if (auto* morph = dynamic_cast<DefineMorphShapeTag*>(&chr)) {
      for (int32_t i = 1; i <= morph->MorphFillStyles->Count; ++i)
        if (auto* bitmap = dynamic_cast<MFSBitmap*>(morph->MorphFillStyles->GetItem(i)))
          Ref(bitmap->BitmapID, bitmap->Bitmap, "bitmap");
    } else if (auto* text = dynamic_cast<DefineTextTag*>(&chr)) {
      for (int32_t i = 1; i <= text->Records->Count; ++i)
        if (auto* rec = dynamic_cast<TextRec1X*>(text->Records->GetItem(i)); rec && (rec->Flags & TextRec1X::kHasFont))
          Ref(rec->FontID, rec->Font, "font");
    } else if (auto* edit = dynamic_cast<DefineEditTextTag*>(&chr)) {
      if (edit->Flags & DefineEditTextTag::kHasFont) Ref(edit->FontID, edit->Font, "font");
    } else if (auto* button = dynamic_cast<DefineButtonTag*>(&chr)) {
      Records(*button->Records);
    } else if (auto* button2 = dynamic_cast<DefineButton2Tag*>(&chr)) {
      Records(*button2->Records);
    }
  }

  void Records(const ButRecList& records) {
    for (int32_t i = 1; i <= records.Count; ++i) {
      const ButRec& rec = *records.GetItem(i);
      Ref(rec.CharacterID, rec.Chr, "character");
    }
  }
};

// The problems ModelReferences finds in a loaded movie.
inline std::vector<std::string> ModelReferenceProblems(Flash& flash) {
  ModelReferences refs;
  refs.Check(flash);
  return refs.Problems;
}

}  // namespace quintra::test
