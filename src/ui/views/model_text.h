// The one decoder of the movie's texts for everything the user reads: names,
// labels, texts and the bytes shown beside a tag are the file's own bytes,
// UTF-8 from SWF version 6 and Windows-1252 below.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace quintra {

// A text of a movie of `swfVersion` as the user sees it. From version 6, a
// byte that does not belong to a UTF-8 sequence (a tag's raw bytes shown as
// text, a name written by a tool that knew no UTF-8) shows as its
// Windows-1252 character, never as a replacement mark.
QString ModelText(std::string_view bytes, int swfVersion);
// The same text added to `out`, and its length, without making a string.
void AppendModelText(QString& out, std::string_view bytes, int swfVersion);
qsizetype ModelTextLength(std::string_view bytes, int swfVersion);

}  // namespace quintra
