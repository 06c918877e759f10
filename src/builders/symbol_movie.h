// A new movie that shows one character of a movie. Shown plainly, the
// character is placed once (or played, for a sound, a morph, a font's glyphs,
// a bitmap or a video). In the special form a shape is drawn a few records
// more each frame, a button shows each state in a labelled frame, and a
// sprite's own timeline becomes the main timeline.
#pragma once

#include <cstdint>
#include <string>

namespace quintra {

class BaseObj;
class Flash;

enum SymbolMovieMode : uint8_t {
  kSymbolShown = 1,
  kSymbolSpecial = 2,
};

// Clears `target` and fills it from `symbol`, a character tag; its own
// dictionary is the source. Nothing more happens when `symbol` is missing, is
// no tag or belongs to no dictionary. A mode other than the two above writes
// the tag alone, unplaced. Errors end the build with MyException; what was
// built stays in `target`, and the source keeps its switches and export marks.
void BuildTagMovie(BaseObj* symbol, Flash& target, uint8_t scriptMode, uint8_t mode);

// Builds into a new movie and saves it uncompressed; asks before replacing a
// file unless `overwrite`. A build that fails writes no file.
void SaveTagAsSwf(BaseObj* symbol, const std::string& fileName, bool overwrite, uint8_t scriptMode, uint8_t mode);

}  // namespace quintra
