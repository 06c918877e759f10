// Whether a text reads as a decimal number, as the Flash 4 wording and the
// ActionScript printer decide when a value pushed as a string is shown as a
// number.
#pragma once

#include <string>
#include <string_view>

namespace quintra {

// Leading blanks, an optional sign, digits with at most one decimal point (at
// least one digit), an optional exponent; nothing after it. Sets `value` when
// the text reads. A text that holds a control byte, a quote or a backslash
// never reads, so the text and its escaped form read alike.
bool ReadDecimalNumber(std::string_view text, double& value);

inline bool IsDecimalNumber(std::string_view text) {
  double v;
  return ReadDecimalNumber(text, v);
}

// A decimal integer (optional sign, digits only) within 32 bits.
bool ReadDecimalInt(const std::string& text, int& value);

}  // namespace quintra
