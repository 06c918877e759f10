// Names of tag codes and the library's symbol types, as the views show them;
// both come from the tag table.
#pragma once

#include <cstdint>
#include <string>

#include "swf/core/tag_table.h"

namespace quintra {

extern const char* const SymbolTypeNames[kSymbolTypeCount];

// "TagID=<code>" past the table.
std::string GetTagName(TagCode code);
// kSymOther past the table.
uint16_t GetTagSymbolType(TagCode code);
// "TagID=<code>" past the table.
std::string GetTagSymbolTypeName(TagCode code);

// The name of a key code of a key-press event: "<Left>", "<?#9>", "A".
std::string KeyName(uint16_t code);

// The events of a clip-event flag word, joined by ", " ("load, press"), and
// the keyword that heads them: "onClipEvent" for clip events, "on" for button
// events, "onClipEvent/on" for both.
struct ClipEventsText {
  std::string Events;
  std::string Keyword;
};
ClipEventsText ClipEventsToText(uint32_t flags, uint16_t keyCode);

}  // namespace quintra
