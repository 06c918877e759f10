// Braces of printed ActionScript, counted outside string literals and
// comments.
#pragma once

#include <string>
#include <vector>

namespace quintra::test {

// Counts braces and keeps the lowest open-minus-close balance reached.
struct BraceCount {
  int Open = 0;
  int Close = 0;
  int Lowest = 0;  // the lowest running balance: below 0 a "}" came first
  // E.g. "}{" gives Open 1, Close 1, Lowest -1, so it fails.
  bool Balanced() const { return Open == Close && Lowest >= 0; }
};

inline BraceCount CountBraces(const std::vector<std::string>& lines) {
  BraceCount c;
  bool inBlockComment = false;
  for (const std::string& line : lines) {
    for (size_t i = 0; i < line.size(); ++i) {
      if (inBlockComment) {
        if (line.compare(i, 2, "*/") == 0) {
          inBlockComment = false;
          ++i;
        }
        continue;
      }
      const char ch = line[i];
      if (ch == '"') {
        // Backslash skips the escaped character, so \" doesn't end the string.
        for (++i; i < line.size() && line[i] != '"'; ++i)
          if (line[i] == '\\') ++i;
      } else if (line.compare(i, 2, "//") == 0) {
        break;
      } else if (line.compare(i, 2, "/*") == 0) {
        inBlockComment = true;
        ++i;
      } else if (ch == '{') {
        ++c.Open;
      } else if (ch == '}') {
        ++c.Close;
        // Only a "}" can lower the balance, so Lowest is checked only here.
        if (c.Open - c.Close < c.Lowest) c.Lowest = c.Open - c.Close;
      }
    }
  }
  return c;
}

}  // namespace quintra::test
