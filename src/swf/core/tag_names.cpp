#include "swf/core/tag_names.h"

namespace quintra {

const char* const SymbolTypeNames[kSymbolTypeCount] = {
    "Other", "Graphic", "Button", "MovieClip", "Text",     "Action",        "Sound",
    "Font",  "Bitmap",  "ShapeTweening", "Quicktime", "Imported", "EditableText", "EmbeddedVideo",
};

namespace {
std::string UnknownCode(TagCode code) { return "TagID=" + std::to_string(CodeWord(code)); }
}  // namespace

std::string GetTagName(TagCode code) {
  const TagKind& kind = KindOf(code);
  return kind.Name ? kind.Name : UnknownCode(code);
}

uint16_t GetTagSymbolType(TagCode code) { return KindOf(code).Symbol; }

std::string GetTagSymbolTypeName(TagCode code) {
  const TagKind& kind = KindOf(code);
  return kind.Name ? SymbolTypeNames[kind.Symbol] : UnknownCode(code);
}

}  // namespace quintra
