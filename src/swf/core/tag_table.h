// The one table of tag codes: for every code its name as the views show it,
// its symbol type, where the frame reader files it, which class makes it, and
// the facts the rest of the program asks about a code: a character's timeline
// kind, what a placement's ratio means for it, the form of its symbol movie and
// whether its size is shown; a frame tag's role in its frame; which tags the
// special tags' sheet lists. NewTag, the frame reader, the linking of special
// tags to their characters, the tag names and those who ask the facts read it.
//
// A new character kind touches: its code's name in tag_codes.h, its row in
// swf/movie/tag_table.cpp (its facts are the row's columns, each of them
// given), its class, which overrides Tag::Accept (and GetBounds when the row
// gives it an extent), and a Visit for that class in CharacterVisitor
// (char_visitor.h). The build then stops at every visitor until it says what
// to do with the new class (among them the scripts it carries, which place it
// as an action button and which the script walk visits); a character row
// whose class does not accept visitors as itself, or whose bounds disagree
// with the row's extent, does not compile. A new symbol type or frame role
// stops the build (-Werror=switch) at each switch over them, a symbol type
// also at the count of its names (SymbolTypeNames) and at the picture of its
// icon.
#pragma once

#include <cstdint>
#include <type_traits>

#include "swf/core/tag_codes.h"

namespace quintra {

class BaseObj;
class SwfRect;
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

// Character kinds of the timeline cells, already shifted into the high byte.
enum LayerChrKind : uint16_t {
  kKindNone = 0,
  kKindShape = 1 << 8,
  kKindButton = 2 << 8,
  kKindText = 3 << 8,
  kKindEditText = 4 << 8,
  kKindSprite = 5 << 8,
  kKindMorph = 6 << 8,
  kKindImported = 7 << 8,
  kKindMedia = 8 << 8,  // bitmaps, fonts, sounds and movies
};

// What the ratio of a placement means for the character placed.
enum RatioUse : uint8_t {
  kRatioNone,        // nothing the views show
  kRatioTween,       // how far a morph shape is between its start and end forms
  kRatioVideoFrame,  // the video frame shown, from 0
};

// How a symbol's movie is built when it is opened or saved on its own. The
// special form (a window opened from the selection's special command) differs
// from the plain one only for a taken-apart symbol and for a shape's outline.
enum class SymbolForm : uint8_t {
  None,        // no character
  Plain,       // placed, or played, alike in both forms; its window is the symbol's
  TakenApart,  // a button's states or a sprite's own timeline, one frame each; saved and extracted so
  OwnView,     // a view of its own, not the symbol: a shape's outline, a font's glyphs, a bitmap, a morph's tween
};

// The character facts of a row; none for other tags. A character's row gives
// every fact (there is no constructor that leaves one out), so a new fact is
// given for each kind and a new kind gives each fact.
struct ChrFacts {
  LayerChrKind Cell = kKindNone;
  RatioUse Ratio = kRatioNone;
  SymbolForm Form = SymbolForm::None;
  bool SizeShown = false;  // the property list gives its width and height
  bool HasExtent = false;  // it has bounds of its own, which the chars line gives (a sound has none)

  constexpr ChrFacts() = default;
  constexpr ChrFacts(LayerChrKind cell, RatioUse ratio, SymbolForm form, bool sizeShown, bool hasExtent)
      : Cell(cell), Ratio(ratio), Form(form), SizeShown(sizeShown), HasExtent(hasExtent) {}
};

// True when `T`, or a class between it and Tag, works out the bounds:
// Tag::GetBounds gives one pixel, a stand-in for a character without an
// extent. A character row whose facts give an extent refuses a class without
// bounds of its own, and one without an extent a class that has them.
template <class T>
concept GivesBounds = !std::is_same_v<decltype(&T::GetBounds), void (Tag::*)(SwfRect&)>;

// What a frame tag does in its frame when the display list is replayed.
enum class FrameRole : uint8_t {
  None,
  Place,             // places, moves or replaces a character at a depth
  Remove,            // empties a depth
  Script,            // a frame script
  Label,             // a frame label or named anchor
  SoundStart,        // starts an event sound
  SoundStreamHead,   // announces a sound stream
  SoundStreamBlock,  // one block of a sound stream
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
  ChrFacts Chr;
  FrameRole Role;
  bool OnSpecialSheet;  // listed among the special tags
};

// The row of `code`; codes past the table share one row of a raw frame tag.
// The rows name every tag class, so they are in swf/movie/tag_table.cpp:
// core uses no other sub-folder of swf.
const TagKind& KindOf(TagCode code);
inline TagFiling FilingOf(TagCode code) { return KindOf(code).Filing; }
inline const ChrFacts& ChrFactsOf(TagCode code) { return KindOf(code).Chr; }
inline FrameRole FrameRoleOf(TagCode code) { return KindOf(code).Role; }

}  // namespace quintra
