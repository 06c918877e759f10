#include "runtime/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace quintra {

namespace {

// Lays out shortest digits ("d.ddde+XX" from to_chars) the ECMAScript way.
std::string Layout(const char* first, const char* last) {
  std::string sci(first, last);
  bool negative = !sci.empty() && sci[0] == '-';
  if (negative) sci.erase(0, 1);
  size_t e = sci.find('e');
  std::string mantissa = sci.substr(0, e);
  int exp10 = std::atoi(sci.c_str() + e + 1);
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int k = static_cast<int>(digits.size());
  const int n = exp10 + 1;  // value = 0.digits * 10^n
  std::string out;
  if (k <= n && n <= 21) {
    out = digits + std::string(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out = digits.substr(0, static_cast<size_t>(n)) + "." + digits.substr(static_cast<size_t>(n));
  } else if (-6 < n && n <= 0) {
    out = "0." + std::string(static_cast<size_t>(-n), '0') + digits;
  } else {
    int shown = n - 1;
    out = digits.substr(0, 1);
    if (k > 1) out += "." + digits.substr(1);
    out += shown < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(shown));
  }
  return negative ? "-" + out : out;
}

// Below 2^53 (2^24 for a float) every integer is a value of its own, and its
// shortest text is its digits: no need for the shortest-digits search. Above,
// neighbours lie further apart than 1 and the shortest text may end in zeros.
constexpr int64_t kExactIntegers = int64_t{1} << 53;
template <class T>
constexpr T kExactBelow = static_cast<T>(int64_t{1} << (std::numeric_limits<T>::digits));

std::string IntegerText(int64_t n) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, res.ptr);
}

template <class T>
std::string Print(T x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
  if (x == 0) return "0";
  if (x > -kExactBelow<T> && x < kExactBelow<T>) {
    const auto n = static_cast<int64_t>(x);
    if (static_cast<T>(n) == x) return IntegerText(n);
  }
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  return Layout(buf, res.ptr);
}

}  // namespace

std::string FloatToDotStr(double x) { return Print(x); }

std::string FloatToDotStr(float x) { return Print(x); }

std::string IntToDotStr(int64_t n) {
  if (n > -kExactIntegers && n < kExactIntegers) return IntegerText(n);
  return Print(static_cast<double>(n));
}

}  // namespace quintra
