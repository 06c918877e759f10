// A new movie out of a rectangle of another movie's timeline: a range of
// frames, optionally only some layer depths. The first frame shows what the
// source showed at the start of the range; later frames repeat its tags.
#pragma once

#include <cstdint>
#include <string>

#include "builders/extraction_selection.h"

namespace quintra {

class Flash;

// Script writing modes a build can ask for.
enum BuildScriptMode : uint8_t {
  kScriptsKeep = 0,
  kScriptsStop = 1,   // every script becomes Stop, End
  kScriptsEmpty = 2,  // every script becomes a lone End
};

// Fills an empty `target`. `depths` null means every depth. Nothing happens
// without a source or when its movie has no frames. The range is clamped to
// the source's frames (and swapped when given backwards). Errors end the build
// with MyException; the frames built so far stay in `target`, and the source
// keeps its switches, export marks and an empty display list.
void BuildMovieFromFrames(Flash& target, Flash* source, int32_t fromFrame, int32_t toFrame,
                          const tVisibleDepths* depths, uint8_t scriptMode, bool disableMasking,
                          bool keepActions);

// Builds into a new movie and saves it uncompressed; asks before replacing a
// file unless `overwrite`.
void SaveFramesAsSwf(Flash* source, int32_t fromFrame, int32_t toFrame, const tVisibleDepths* depths,
                     const std::string& fileName, uint8_t scriptMode, bool disableMasking, bool overwrite,
                     bool keepActions);

}  // namespace quintra
