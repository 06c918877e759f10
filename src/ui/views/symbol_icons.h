// The symbol image list of the sheets and the property caption: 16 x 16
// icons drawn once with QPainter, indexed as the sheets name them (the symbol
// types first, then script, frame, layer, sound, label and anchor icons; see
// SheetImage in document/sheet_images.h). Indices without a picture give a
// transparent icon.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <string>

namespace quintra {

constexpr int kSymbolIconSize = 16;

// The icon at `index`; a transparent one for -1 and indices without a picture.
const QIcon& SymbolIcon(int index);
const QPixmap& SymbolPixmap(int index);
// Number of entries in the list.
int SymbolIconCount();

}  // namespace quintra
