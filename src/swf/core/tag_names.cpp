/*
 * Turns tag codes, key codes and flag words into the words the views show. Tag names and symbol
 * type names come from the tag table's row for a code, with "TagID=<code>" for codes past the
 * table. Button conditions and clip events are decoded bit by bit in a fixed order, with names
 * joined by ", " through Append. GetTagSummary gives a content line for three tag classes and
 * leaves every other tag to its own Describe.
 */
#include "swf/core/tag_names.h"

#include <cstdio>
#include <iterator>

#include "swf/core/tag.h"

namespace quintra {

// Indexed by SymbolType, so the order must follow that enum; the static_assert below checks only
// the count, not the order.
const char* const SymbolTypeNames[] = {
    "Other", "Graphic", "Button", "MovieClip", "Text",     "Action",        "Sound",
    "Font",  "Bitmap",  "ShapeTweening", "Quicktime", "Imported", "EditableText", "EmbeddedVideo",
};
static_assert(std::size(SymbolTypeNames) == kSymbolTypeCount, "a name for every symbol type");

namespace {
// Shared by both name getters, so code 100 reads "TagID=100".
std::string UnknownCode(TagCode code) { return "TagID=" + std::to_string(CodeWord(code)); }
}  // namespace

// Every row inside the table carries a name, so a code the model has no name for, such as 16,
// gives its row's own name; only codes above 64 fall to UnknownCode.
std::string GetTagName(TagCode code) {
  const TagKind& kind = KindOf(code);
  return kind.Name ? kind.Name : UnknownCode(code);
}

uint16_t GetTagSymbolType(TagCode code) { return KindOf(code).Symbol; }

// A named row's symbol type indexes SymbolTypeNames: DefineShape's kSymGraphic gives "Graphic".
std::string GetTagSymbolTypeName(TagCode code) {
  const TagKind& kind = KindOf(code);
  return kind.Name ? SymbolTypeNames[kind.Symbol] : UnknownCode(code);
}

// ---- Keys, button states and events ----

std::string KeyName(uint32_t keyCode) {
  switch (keyCode) {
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
  // Codes below the printable range, and past one byte, have no character
  // of their own.
  if (keyCode < 32 || keyCode > 255) return "<?#" + std::to_string(keyCode) + ">";
  // Reached only for 33 to 255, since 32 is caught above: 65 gives "A".
  return std::string(1, static_cast<char>(keyCode));
}

// Bits are tested from 8 down to 1, and each name is followed by a space: flags 0x5 give "Down Up
// ", and 0 gives an empty string.
std::string ButtonStateNames(uint32_t stateFlags) {
  std::string out;
  if (stateFlags & 8) out += "Hit ";
  if (stateFlags & 4) out += "Down ";
  if (stateFlags & 2) out += "Over ";
  if (stateFlags & 1) out += "Up ";
  return out;
}

namespace {

// Puts ", " between names, never before the first.
void Append(std::string& out, const std::string& word) {
  if (!out.empty()) out += ", ";
  out += word;
}

// The key of a button condition, after the events or transitions.
std::string WithKeyPart(std::string out, uint32_t condition, bool quoteKey) {
  // Bits 9 to 15 of the condition hold the key, and 0 means no key. Condition 0x8201 gives key 65
  // with bit 0 set, so ButtonCondToEvents returns "rollOver, keyPress \"A\"" with quoteKey and
  // "rollOver, Key:A" without it.
  const uint32_t key = (condition >> 9) & 0x7F;
  if (key == 0) return out;
  if (!out.empty()) out += ", ";
  out += quoteKey ? "keyPress \"" + KeyName(key) + "\"" : "Key:" + KeyName(key);
  return out;
}

}  // namespace

std::string ButtonCondToEvents(uint32_t condition, bool quoteKey) {
  struct Event {
    uint32_t Bits;
    const char* Name;
  };
  // Two transitions each give dragOut and dragOver; the name comes once.
  static const Event kEvents[] = {
      {0x001, "rollOver"}, {0x002, "rollOut"},          {0x004, "press"},
      {0x008, "release"},  {0x010 | 0x100, "dragOut"}, {0x020 | 0x080, "dragOver"},
      {0x040, "releaseOutside"},
  };
  std::string out;
  // An entry matches when any of its bits is set, so 0x010 and 0x100 together still name dragOut
  // only once.
  for (const Event& e : kEvents)
    if (condition & e.Bits) Append(out, e.Name);
  return WithKeyPart(out, condition, quoteKey);
}

std::string ButtonCondToTransitions(uint32_t condition, bool quoteKey) {
  static const char* const kTransitions[] = {
      "IdleToOverUp",      "OverUpToIdle",  "OverUpToOverDown", "OverDownToOverUp", "OverDownToOutDown",
      "OutDownToOverDown", "OutDownToIdle", "IdleToOverDown",   "OverDownToIdle",
  };
  std::string out;
  // Bit n names kTransitions[n] for bits 0 to 8; bits 9 to 15 are read only as the key.
  for (uint32_t bit = 0; bit < 9; ++bit)
    if (condition & (1u << bit)) Append(out, kTransitions[bit]);
  return WithKeyPart(out, condition, quoteKey);
}

std::string ClipEventsToText(uint32_t eventFlags, uint32_t keyCode, std::string& keyword) {
  static const char* const kEvents[] = {
      "load",    "enterFrame", "unload",         "mouseMove", "mouseDown", "mouseUp",
      "keyDown", "keyUp",      "data",           "!ComponentParams!",     "press",
      "release", "releaseOutside", "rollOver",   "rollOut",   "dragOver",  "dragOut",
  };
  // Bit 17 is the key press, whose key comes from keyCode and not from the flags; kKnown covers
  // bits 0 to 17.
  constexpr uint32_t kKeyPress = 0x20000;
  constexpr uint32_t kKnown = 0x3FFFF;
  std::string out;
  for (uint32_t bit = 0; bit < 17; ++bit)
    if (eventFlags & (1u << bit)) Append(out, kEvents[bit]);
  if (eventFlags & kKeyPress) Append(out, "keyPress \"" + KeyName(keyCode) + "\"");
  // Any bits above 17 are shown as one hex word after the names, with no comma: flags 0x40001 give
  // "load ?00040000?".
  if (eventFlags & ~kKnown) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", eventFlags & ~kKnown);
    out += std::string(" ?") + buf + "?";
  }
  constexpr uint32_t kClipEvents = 0x1FF;
  // Flags up to 0x100 hold no bit above 8 and give "onClipEvent". Otherwise, no bit among 0 to 8
  // gives "on" (0x400, press, gives "on"), and a mix gives "onClipEvent/on".
  if (eventFlags <= 0x100)
    keyword = "onClipEvent";
  else if ((eventFlags & kClipEvents) == 0)
    keyword = "on";
  else
    keyword = "onClipEvent/on";
  return out;
}

// ---- Texts shown for a tag ----

std::string GetTagSummary(Tag* tag) {
  // A null tag gives "?" and never reaches Describe.
  if (!tag) return "?";
  switch (tag->Code) {
    case TagCode::SetBackgroundColor:
      // If the object is not of the class its code names, the cast fails and the tag falls through
      // to Describe.
      if (auto* bkg = dynamic_cast<SetBkgColorTag*>(tag)) {
        char buf[8];
        // Each channel prints as two hex digits, six in all plus the terminator in buf: R=255,
        // G=0, B=128 gives "#FF0080".
        std::snprintf(buf, sizeof buf, "%02X%02X%02X", bkg->Color->R, bkg->Color->G, bkg->Color->B);
        return std::string("#") + buf;
      }
      break;
    case TagCode::ExportAssets:
      if (auto* e = dynamic_cast<ExportAssetsTag*>(tag))
        return "Symbol " + std::to_string(e->ExportedID) + " as \"" + e->Name + "\"";
      break;
    case TagCode::ImportAssets:
      if (auto* i = dynamic_cast<ImportAssetsTag*>(tag))
        return "Symbol " + std::to_string(i->ChrID) + " as \"" + i->Name + "\" from \"" + i->URL + "\"";
      break;
    default:
      break;
  }
  return tag->Describe();
}

}  // namespace quintra
