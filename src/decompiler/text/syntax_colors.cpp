/*
 * Holds the eight colours the printers read, starting at the classic scheme, and sets all of them
 * at once from a given scheme or from the one the MXColors option chooses.
 */
#include "decompiler/text/syntax_colors.h"

#include "runtime/options.h"

namespace quintra {

int32_t ErrorColor = kClassicColors.Error;
int32_t TextColor = kClassicColors.Text;
int32_t KeywordColor = kClassicColors.Keyword;
int32_t StringColor = kClassicColors.String;
int32_t PropertyColor = kClassicColors.Property;
int32_t ValueColor = kClassicColors.Value;
int32_t ParenColor = kClassicColors.Paren;
int32_t CommentColor = kClassicColors.Comment;

void SetSyntaxColors(const SyntaxColorScheme& scheme) {
  ErrorColor = scheme.Error;
  TextColor = scheme.Text;
  KeywordColor = scheme.Keyword;
  StringColor = scheme.String;
  PropertyColor = scheme.Property;
  ValueColor = scheme.Value;
  ParenColor = scheme.Paren;
  CommentColor = scheme.Comment;
}

// The option is read on each call, so a change to it shows from the next call on.
void SetSyntaxColors() { SetSyntaxColors(MXColors ? kMXColors : kClassicColors); }

}  // namespace quintra
