// The colours of decompiled text, as 0x00BBGGRR values (0x0000FF is red).
// Every printer reads these variables; the ActionScript printer picks the
// scheme from the MXColors option at the start of each script.
#pragma once

#include <cstdint>

namespace quintra {

struct SyntaxColorScheme {
  int32_t Error, Text, Keyword, String, Property, Value, Paren, Comment;
};

// MXColors off: the first scheme, in force until the first script is printed.
inline constexpr SyntaxColorScheme kClassicColors{0x0000FF, 0x000000, 0xFF0000, 0x808080,
                                                  0x008000, 0x800000, 0x800000, 0xFF00FF};
// MXColors on.
inline constexpr SyntaxColorScheme kMXColors{0x0000FF, 0x000000, 0x840000, 0xFF0000,
                                             0x840000, 0xFF0000, 0x000000, 0x808080};

extern int32_t ErrorColor;
extern int32_t TextColor;
extern int32_t KeywordColor;
extern int32_t StringColor;
extern int32_t PropertyColor;
extern int32_t ValueColor;
extern int32_t ParenColor;
extern int32_t CommentColor;

// Sets the eight colours to the scheme the MXColors option chooses.
void SetSyntaxColors();
void SetSyntaxColors(const SyntaxColorScheme& scheme);

}  // namespace quintra
