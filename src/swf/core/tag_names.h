// Names of tag codes and the library's symbol types.
#pragma once

#include <cstdint>
#include <string>

namespace quintra {

struct TagInfo {
  const char* Name;
  uint16_t SymbolType;  // index into SymbolTypeNames
};

constexpr int kTagInfoCount = 65;   // codes 0..64
constexpr int kSymbolTypeCount = 14;

extern const TagInfo TagInfoTable[kTagInfoCount];
extern const char* const SymbolTypeNames[kSymbolTypeCount];

// "TagID=<code>" above 64.
std::string GetTagName(uint32_t code);
// 0 above 64.
uint16_t GetTagSymbolType(uint32_t code);
// "TagID=<code>" above 64.
std::string GetTagSymbolTypeName(uint32_t code);

}  // namespace quintra
