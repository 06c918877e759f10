// Tag records: the base every tag type derives from, the raw-body tag, the
// small tags of the movie itself (background colour, frame label, protection,
// debugger, and the exported and imported names, read in swf/chars/assets.cpp),
// and NewTag, which makes a tag object of the class the tag table names for
// its code.
//
// Naming: the references to the owning dictionary and frame are the members
// `DictRef` and `FrameRef`. A member named `Dict` would change what the
// dictionary's type name means inside every tag class body, so each derived
// tag would have to spell the type as `quintra::Dict`.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/baseobj.h"
#include "runtime/bitstream.h"
#include "runtime/lists.h"
#include "swf/core/char_dict.h"
#include "swf/core/char_visitor.h"
#include "swf/core/records.h"
#include "swf/core/switches.h"
#include "swf/core/tag_codes.h"

namespace quintra {

class Frame;

constexpr uint16_t kNoChrID = 0xFFFF;

// The small fields sit together, before and after the references, so that a
// tag takes no padding between them and a derived tag's first small fields
// fill the room at its end: a long timeline holds very many tags.
class Tag : public BaseObj {
 public:
  TagCode Code = TagCode::End;
  bool LongHeader = false;   // read with the long record form; written back long
  bool Exported = false;      // export mark of the running whole export
  uint16_t ChrID = kNoChrID;
  Tag* Chr = nullptr;        // the tag defining this character
  CharacterDict* DictRef = nullptr;  // dictionary of the movie the tag was read into
  Tag* RelatedChr = nullptr;  // character a special tag belongs to
  WordList* UsedChrIDs = nullptr;
  Frame* FrameRef = nullptr;  // frame in which the tag was read
  int32_t BodyLength = -1;   // cache, -1 unknown
  // 1-based place in a dictionary's character list where that dictionary's
  // index last met the tag: a lookup checks the list holds the tag there
  // before it hashes the pointer. 0 before any.
  int32_t ListedAt = 0;
  bool Enabled = true;       // 0: writes nothing of itself
  bool OnTimeline = false;    // library row builder's mark

  void Init() override;
  void Clear() override;
  void Done() override;

  // `length` never exceeds the bytes the stream holds for this body; reads are
  // bounded to it.
  virtual void ImportBodyFrom(SwfStream& s, int32_t length);
  virtual void ExportBodyTo(SwfStream& s);
  virtual void ExportDependenciesTo(SwfStream& s);
  virtual void ExportFollowersTo(SwfStream& s);
  virtual void GetBounds(SwfRect& rect);
  virtual void ExportOutlineBodyTo(SwfStream& s, uint16_t newId, int32_t recordLimit);
  // Links the references that found no character when the tag was read: once
  // the whole movie is read, a character defined after its first use is there.
  virtual void ResolveReferences() {}
  // Whether writing the tag, once what it depends on is written, puts out its
  // own record and nothing after it, and logs and asks nothing.
  virtual bool WritesItselfAloneQuietly() const { return false; }
  // A character calls the visitor's Visit for its class and says true; any
  // other tag is no character, calls nothing and says false.
  virtual bool Accept(CharacterVisitor&) { return false; }

  // Reads one whole record. Afterwards, also when it raises, the stream stands
  // after the record header and never before it.
  void ImportFrom(SwfStream& s, CharacterDict* dict);
  void ExportTo(SwfStream& s);
  void ExportWithDependenciesTo(SwfStream& s);
  void ExportOutlineTo(SwfStream& s, uint16_t newId, int32_t recordLimit);
  int32_t GetBodyLength();
  int32_t GetHeaderSize();
  std::string Describe();
  // The IDs of the other characters the tag needs, into UsedChrIDs. It saves
  // the tag into a scratch movie and reads that back, so it is defined with
  // the movie, in swf/movie/tag_interim.cpp.
  void CollectUsedChrIDs();
  // The same with a scratch stream the caller keeps for a run of characters.
  void CollectUsedChrIDs(SwfStream& scratch);

 protected:
  // Writes the record header for a body of `size` bytes.
  void ExportHeaderTo(SwfStream& s, int32_t size) const;
};

// The base of every character class: `Self` is the class itself and `Base`
// the one it extends. It gives the class its Accept, which visits it as
// `Self`, so a new character kind names itself here and has a Visit of its
// own in CharacterVisitor, and nothing more.
template <class Self, class Base = Tag>
class CharacterTag : public Base {
 public:
  using VisitedAs = Self;
  using Base::Base;

  bool Accept(CharacterVisitor& visitor) override {
    visitor.Visit(static_cast<Self&>(*this));
    return true;
  }
};

// Any tag kept as its raw body bytes, written back unchanged.
class GenericTag : public Tag {
 public:
  SwfStream* Body = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class SetBkgColorTag : public Tag {
 public:
  SwfColor* Color = nullptr;  // RGB, white after Clear

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
};

class FrameLabelTag : public Tag {
 public:
  std::string Name;
  bool HasAnchorByte = false;
  uint8_t AnchorByte = 0;

  void Init() override;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  bool IsNamedAnchor() const { return HasAnchorByte && AnchorByte == 1; }
};

class ProtectTag : public GenericTag {
 public:
  void Init() override;
};

class EnableDebuggerTag : public GenericTag {
 public:
  void Init() override;
};

// One exported asset; the frame reader splits multi-asset records.
class ExportAssetsTag : public Tag {
 public:
  std::string Name;
  uint16_t ExportedID = kNoChrID;  // as read; RelatedChr is its defining tag
  uint16_t Count = 0;              // asset count as read

  void Init() override;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
};

// One imported asset; the imported character's ID is the tag's `ChrID`.
class ImportAssetsTag : public CharacterTag<ImportAssetsTag> {
 public:
  std::string URL;
  std::string Name;
  uint16_t Count = 0;  // asset count as read

  void Init() override;
  void Clear() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void GetBounds(SwfRect& rect) override;
};

// The only maker of tag objects from a tag code: the class of the code's row
// in the tag table; the object is owned by `parent` (the frame or timeline
// being read).
Tag* NewTag(TagCode code, BaseObj* parent);

}  // namespace quintra
