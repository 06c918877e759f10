/*
 * Tells whether a text reads as a decimal number or as a 32-bit integer, and gives its value.
 * ReadDecimalNumber checks the whole form by hand before strtod converts it, while ReadDecimalInt
 * leaves the range check to std::from_chars.
 */
#include "decompiler/text/decimal_text.h"

#include <charconv>
#include <cstdlib>

namespace quintra {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool ReadDecimalNumber(std::string_view text, double& value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  const size_t start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && IsDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
  }
  // For example, " -1.5e3" skips the blank, reads the sign, two digits and a one-digit exponent,
  // and comes out as -1500. "." has no digit and "1e" has no exponent digit, so both fail.
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  // Anything left over fails, trailing blanks included.
  if (i != n) return false;
  // The text is plain ASCII from here on, so strtod reads all of it.
  std::string number(text.substr(start));
  if (!number.empty() && number[0] == '+') number.erase(0, 1);
  value = std::strtod(number.c_str(), nullptr);
  return true;
}

bool ReadDecimalInt(const std::string& text, int& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars takes no '+', so one is skipped here. A '-' right after it, as in "+-5", then
  // fails.
  if (first != last && *first == '+') ++first;
  if (first == last || (*first == '-' && first != text.data())) return false;
  auto [end, ec] = std::from_chars(first, last, value);
  // A value outside int sets ec, so overflow fails.
  return ec == std::errc() && end == last;
}

}  // namespace quintra
