// Small shared texts: indentation of decompiled text, numbers and sizes for
// the user, and the folder part of a path.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/numtext.h"

namespace quintra {

// Deeper levels indent as this one and show their depth as a comment.
// Damaged scripts can leave thousands of structures open (each tellTarget
// without its end is one), and indenting every line by its full depth would
// make the text grow with the square of the script's length. Real scripts
// nest about ten levels at most.
constexpr int32_t kMaxIndentLevels = 16;

// `level` times IndentSize blanks; empty for a level of 0 or below. A level
// beyond kMaxIndentLevels gives the blanks of that level and the level as a
// comment: "/*17*/ ".
std::string IndentStr(int32_t level);
// IndentStr's text appended to `out`, for a line built in place.
void AppendIndent(std::string& out, int32_t level);

// A number as the user typed it: blanks dropped and ',' read as the decimal point.
std::string NormalizeNumberText(const std::string& text);

// `value` in decimal with zeros in front up to `width` characters. The zeros go
// in front of the whole text, so a negative value reads "00-5".
std::string ZeroPadInt(int64_t value, int32_t width);

// A byte count for the user: "1 byte", "512 bytes", "100.00 KB", "1.50 MB";
// a negative count is shown with " ?" as it cannot be a size.
std::string SizeToText(int64_t n);
// The decimal separator SizeToText writes: '.' unless the desktop program
// sets the user's for its run (the probe and reports keep '.').
extern char DecimalSeparator;

int32_t IntMax(int32_t a, int32_t b);

// The folder part of a path: everything before the last '\' or '/', "." when
// there is none. A path whose only separator leads it keeps that separator as
// its folder (the root).
std::string ExtractDirOrDot(const std::string& path);

}  // namespace quintra
