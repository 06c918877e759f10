// Fixed name tables of the ActionScript run time: movie-clip properties,
// built-in identifiers and the native functions reached through ASnative.
// (The names of well-known double constants live with the action names, which
// the p-code listing shares.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quintra {

struct ASnativeData {
  double n;
  double m;
  const char* name;
};

// "_x" .. "_ymouse" for 0..21; "_unknown propery#" and the index otherwise.
std::string GetPropertyName(int32_t index);
// Case-insensitive membership of the property names.
bool IsPropertyName(std::string_view name);
// Case-insensitive membership of the built-in identifiers.
bool IsKnownIdentifier(std::string_view name);
// Name of the native function (n, m); false and "" when there is none.
bool FindASnativeName(double n, double m, std::string& name);

// The tables themselves, for whoever needs to walk them.
int32_t KnownIdentCount();
const char* KnownIdent(int32_t i);  // 0-based
int32_t ASnativeCount();
const ASnativeData& ASnativeRecord(int32_t i);  // 0-based

}  // namespace quintra
