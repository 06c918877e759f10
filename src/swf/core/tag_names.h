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

}  // namespace quintra
