#include "runtime/text.h"

#include <algorithm>
#include <charconv>

#include "runtime/options.h"

namespace quintra {

void AppendIndent(std::string& out, int32_t level) {
  // IndentSize is clamped here too, as a stray setting must not make a
  // negative or enormous indentation.
  const int64_t blanks = static_cast<int64_t>(std::min(level, kMaxIndentLevels)) * ClampIndentSize(IndentSize);
  out.append(static_cast<size_t>(std::max<int64_t>(blanks, 0)), ' ');
  if (level > kMaxIndentLevels) {
    out += "/*";
    out += IntToDotStr(level);
    out += "*/ ";
  }
}

std::string IndentStr(int32_t level) {
  std::string indent;
  AppendIndent(indent, level);
  return indent;
}

std::string NormalizeNumberText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ') continue;
    out += c == ',' ? '.' : c;
  }
  return out;
}

std::string ZeroPadInt(int64_t value, int32_t width) {
  std::string digits = std::to_string(value);
  if (width > 0 && digits.size() < static_cast<size_t>(width))
    digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return digits;
}

namespace {

// to_chars, not printf: the C locale may have been set to the user's; the
// separator is DecimalSeparator whatever it is.
std::string TwoDecimals(double v, const char* unit) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  std::string text(buf, res.ptr);
  std::replace(text.begin(), text.end(), '.', DecimalSeparator);
  return text + unit;
}

}  // namespace

char DecimalSeparator = '.';

std::string SizeToText(int64_t n) {
  if (n < 0) return std::to_string(n) + " ?";
  if (n == 0) return "0";
  if (n == 1) return "1 byte";
  if (n < 102400) return std::to_string(n) + " bytes";
  if (n < 1048576) return TwoDecimals(static_cast<double>(n) / 1024.0, " KB");
  return TwoDecimals(static_cast<double>(n) / 1048576.0, " MB");
}

int32_t IntMax(int32_t a, int32_t b) { return a > b ? a : b; }

std::string ExtractDirOrDot(const std::string& path) {
  const size_t last = path.find_last_of("\\/");
  if (last == std::string::npos) return ".";
  if (last == 0) return path.substr(0, 1);
  return path.substr(0, last);
}

}  // namespace quintra
