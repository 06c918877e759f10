// The one table of tag codes: for every code its name as the views show it,
// its symbol type, where the frame reader files it and which class makes it.
// NewTag, the frame reader, the linking of special tags to their characters and
// the tag names all read it; a new tag class changes only the maker of its row.
#pragma once

#include <cstdint>

#include "swf/core/tag_codes.h"

namespace quintra {

class BaseObj;
class Tag;

// Where the frame reader puts a tag once it is read.
enum class TagFiling : uint8_t {
  Control,      // End and ShowFrame: they close the movie or the frame and are not kept
  Character,    // the dictionary's characters; one whose body gave no ID stays in its frame
  Special,      // the dictionary's special tags that belong to the whole movie
  Related,      // special tags of one character, linked to it once the movie is read
  StreamFrame,  // handed to its video stream, else a special tag; linked to it as read
  Frame,        // kept in the frame, in file order
};

// Index into SymbolTypeNames.
enum SymbolType : uint16_t {
  kSymOther, kSymGraphic, kSymButton, kSymMovieClip, kSymText, kSymAction, kSymSound,
  kSymFont, kSymBitmap, kSymShapeTweening, kSymQuicktime, kSymImported, kSymEditableText,
  kSymEmbeddedVideo, kSymbolTypeCount
};

// Makes an empty tag object of a row's class, owned by `parent`.
using TagMaker = Tag* (*)(BaseObj* parent);

struct TagKind {
  TagCode Code;
  const char* Name;  // nullptr past the table
  SymbolType Symbol;
  TagFiling Filing;
  TagMaker Make;
  // False for codes the model has no name for: NewTag leaves such a tag's code
  // 0 and reading the record sets it.
  bool Named;
};

// The row of `code`; codes past the table share one row of a raw frame tag.
const TagKind& KindOf(TagCode code);
inline TagFiling FilingOf(TagCode code) { return KindOf(code).Filing; }

}  // namespace quintra
