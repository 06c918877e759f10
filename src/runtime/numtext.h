// The one number printer: every number the program shows or writes as text.
#pragma once

#include <cstdint>
#include <string>

namespace quintra {

// Shortest text that reads back to the same value, '.' as separator, with the
// ECMAScript spelling of exponents ("1e+21", "1e-7"), "NaN", "Infinity".
std::string FloatToDotStr(double x);
// The same for a single-precision value: shortest text that reads back to the
// same float (so 0.1f prints "0.1", not its double expansion).
std::string FloatToDotStr(float x);
// The text FloatToDotStr gives for the double nearest to `n`; exact integers
// (below 2^53 in size) are written by integer conversion.
std::string IntToDotStr(int64_t n);

}  // namespace quintra
