#include "swf/core/tag_names.h"

#include <cstdio>
#include <iterator>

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

std::string KeyName(uint16_t code) {
  switch (code) {
    case 1: return "<Left>";
    case 2: return "<Right>";
    case 3: return "<Home>";
    case 4: return "<End>";
    case 5: return "<Insert>";
    case 6: return "<Delete>";
    case 7: return "<Clear>";
    case 8: return "<Backspace>";
    case 13: return "<Enter>";
    case 14: return "<Up>";
    case 15: return "<Down>";
    case 16: return "<PgUp>";
    case 17: return "<PgDn>";
    case 18: return "<Tab>";
    case 32: return "<Space>";
    default: break;
  }
  if (code < 32) return "<?#" + std::to_string(code) + ">";
  // Codes past one byte have no character of their own.
  return code < 256 ? std::string(1, static_cast<char>(code)) : "<?#" + std::to_string(code) + ">";
}

ClipEventsText ClipEventsToText(uint32_t flags, uint16_t keyCode) {
  static const char* const kNames[] = {"load",     "enterFrame", "unload",         "mouseMove", "mouseDown",
                                       "mouseUp",  "keyDown",    "keyUp",          "data",      "!ComponentParams!",
                                       "press",    "release",    "releaseOutside", "rollOver",  "rollOut",
                                       "dragOver", "dragOut"};
  constexpr uint32_t kKeyPress = 0x20000;
  constexpr uint32_t kKnown = 0x3FFFF;
  ClipEventsText out;
  auto add = [&out](const std::string& name) {
    if (!out.Events.empty()) out.Events += ", ";
    out.Events += name;
  };
  for (uint32_t bit = 0; bit < std::size(kNames); ++bit)
    if (flags & (1u << bit)) add(kNames[bit]);
  if (flags & kKeyPress) add("keyPress \"" + KeyName(keyCode) + "\"");
  if (flags & ~kKnown) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", flags & ~kKnown);
    out.Events += std::string(" ?") + buf + "?";
  }
  const bool clipEvents = (flags & 0x1FF) != 0;
  if (flags <= 0x100)
    out.Keyword = "onClipEvent";
  else if (!clipEvents)
    out.Keyword = "on";
  else
    out.Keyword = "onClipEvent/on";
  return out;
}

}  // namespace quintra
