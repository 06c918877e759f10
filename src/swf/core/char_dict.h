// What a tag asks of the dictionary of the movie it was read into: the
// characters by ID, the writing of what it uses before itself and of what
// follows it, and the little it must know of the movie around it. The
// characters (swf/chars) and the display list (swf/display) reach the
// dictionary only through this; the dictionary (Dict, swf/movie/dict.h) is
// its one implementation.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/bitstream.h"
#include "swf/core/records.h"
#include "swf/core/tag_codes.h"

namespace quintra {

class DefineVideoStreamTag;
class Frame;
class Tag;

class CharacterDict {
 public:
  // The movie's header, owned by the dictionary; a field rather than a call,
  // as a placement reads the version for each of the many read.
  SwfHeader* Header = nullptr;

  // The character of `id`; nil when there is none.
  virtual Tag* GetChr(uint16_t id) = 0;
  // The ID of the character `chr`; kNoChrID when the dictionary lacks it.
  virtual uint16_t GetChrID(const Tag* chr) = 0;
  // The dictionary's tag of the character `chr`; nil when it lacks it. A
  // placement or a layer knows the ID its character was found by and passes
  // it, so that the ID's slot is read without hashing the pointer; any ID
  // gives the same answer.
  virtual Tag* FindChrTag(const Tag* chr) = 0;
  virtual Tag* FindChrTag(const Tag* chr, uint16_t id) = 0;

  // The writing of a movie: what a tag needs is written before it, once per
  // export. Called while a tag's dependencies or followers are gathered,
  // each is noted and done once the gathering ends.
  // `chr` with its dependencies and followers, unless written already.
  virtual void ExportVirtualTagTo(Tag* chr, SwfStream& s) = 0;
  // The first special tag of `code`; `warn` asks for a line when none is there.
  virtual void ExportSpecialTagTo(TagCode code, SwfStream& s, bool warn) = 0;
  // The special tags of `code` that belong to `chr`, after it or before it.
  virtual void ExportRelatedTagTo(TagCode code, Tag* chr, SwfStream& s) = 0;
  virtual void ExportRelatedPreTagTo(TagCode code, Tag* chr, SwfStream& s, bool warn) = 0;
  // What an export name needs before it: its character, without the
  // character's other names.
  virtual void ExportNamedChrTo(Tag* chr, SwfStream& s) = 0;

  // The video streams among the characters, in list order.
  virtual const std::vector<DefineVideoStreamTag*>& VideoStreamTags() = 0;
  // The character shown at `depth` in the timeline that holds `frame` once
  // that timeline has reached it (the timeline is replayed up to it); nil
  // when none is, or `frame` is in no timeline.
  virtual Tag* ShownAtDepth(Frame* frame, uint16_t depth) = 0;

 protected:
  ~CharacterDict() = default;
};

}  // namespace quintra
