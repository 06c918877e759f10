// A bitmap character decoded into a picture the painter takes: JPEG with or
// without the movie's tables and with its alpha plane, and the lossless
// forms (palette, 15-bit and 32-bit colour, with or without alpha). Nothing
// here paints; the frame drawer keeps each picture once decoded.
#pragma once

#include <QImage>

namespace quintra {

class Dict;
class Tag;

// A null picture for what is no bitmap or does not decode; `dict` holds the
// JPEG tables a DefineBits needs.
QImage DecodeBitmap(Tag* tag, Dict* dict);

}  // namespace quintra
