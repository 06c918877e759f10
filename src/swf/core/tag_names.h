// Names of tag codes and the library's symbol types, as the views show them
// (both come from the tag table); the words in which the views and the
// decompiler's framing lines speak about button states, button conditions and
// clip events; and the one-line texts shown for a tag.
#pragma once

#include <cstdint>
#include <string>

#include "swf/core/tag_table.h"

namespace quintra {

class Tag;

// One name per symbol type, in their order (the definition checks the count).
extern const char* const SymbolTypeNames[];

// "TagID=<code>" past the table.
std::string GetTagName(TagCode code);
// kSymOther past the table.
uint16_t GetTagSymbolType(TagCode code);
// "TagID=<code>" past the table.
std::string GetTagSymbolTypeName(TagCode code);

// The key of a button condition or of a clip event's key press: "<Left>",
// "<?#9>" for other control codes, the character itself from 33 on.
std::string KeyName(uint32_t keyCode);

// "Hit Down Over Up " for the states present in a button record's flag byte.
std::string ButtonStateNames(uint32_t stateFlags);

// Event names of a button condition word ("rollOver, press, keyPress \"A\"");
// `quoteKey` picks the ActionScript key form over "Key:A".
std::string ButtonCondToEvents(uint32_t condition, bool quoteKey);
// The same as transition names ("IdleToOverUp, ...").
std::string ButtonCondToTransitions(uint32_t condition, bool quoteKey);

// Event names of clip-event flags as read from the file; `keyword` becomes
// "onClipEvent", "on" or "onClipEvent/on".
std::string ClipEventsToText(uint32_t eventFlags, uint32_t keyCode, std::string& keyword);

// GetSymbolCaption and GetTagDetails read the dictionary and the character
// classes, so they are defined above them, in swf/movie/tag_texts.cpp.
//
// Library caption: "Symbol 12 Graphic [name]", "Tag:Protect", "?" for nil.
std::string GetSymbolCaption(Tag* tag);
// One-line summary of a tag's content for the sheets.
std::string GetTagSummary(Tag* tag);
// Further details for the sheets; empty for most tags.
std::string GetTagDetails(Tag* tag);

}  // namespace quintra
