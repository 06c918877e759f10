// Small services of the desktop: clipboard, the system's colours, opening a
// file or address with the program the system associates with it.
#pragma once

#include <string>

#include <QColor>

namespace quintra {

// Puts plain text on the clipboard.
void CopyTextToClipboard(const std::string& text);
// The face colour of buttons (the colour of "no colour" swatches).
QColor ButtonFaceColor();
// Hands a file or an address ("mailto:", "https:") to the system; false when
// it refused.
bool OpenWithSystem(const std::string& pathOrUrl);

}  // namespace quintra
