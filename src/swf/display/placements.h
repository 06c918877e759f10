// The four display-list tags: PlaceObject, PlaceObject2, RemoveObject and
// RemoveObject2. The character a placement names is its own field; the tag's
// `ChrID` stays 0xFFFF, so the tag stays in its frame.
#pragma once

#include <cstdint>
#include <string>

#include "swf/core/matrix.h"
#include "swf/core/tag.h"
#include "swf/display/clip_actions.h"

namespace quintra {

// PlaceObject2's flag byte, also kept per layer.
enum PlaceFlag : uint8_t {
  kPlaceMove = 1,
  kPlaceHasCharacter = 2,
  kPlaceHasMatrix = 4,
  kPlaceHasCXForm = 8,
  kPlaceHasRatio = 16,
  kPlaceHasName = 32,
  kPlaceHasClipDepth = 64,
  kPlaceHasClipActions = 128,
};

// What the display-list tags share: the character they name (as read, and its
// defining tag) and the depth.
class DisplayTag : public Tag {
 public:
  uint16_t PlacedID = kNoChrID;
  Tag* PlacedChr = nullptr;
  uint16_t Depth = 0;

  void Init() override;
  void Clear() override;
  void ResolveReferences() override;
  // The tag's values in words; two tags that mean the same describe alike
  // whatever widths their records were written with.
  virtual std::string DescribeValues() const = 0;

 protected:
  explicit DisplayTag(TagCode code) : ownCode_(code) {}
  void TakeCharacter(uint16_t id);
  // The ID the written file gives the character; the stored one, with the
  // warning "<who>:recovering ChrID", when the dictionary lost it.
  uint16_t ExportID(const char* who);
  // The character's bounds, transformed when `matrix` is given; one pixel
  // square when the dictionary does not hold the character.
  void PlacedBounds(SwfRect& rect, const SwfMatrix* matrix);

 private:
  TagCode ownCode_;
};

class PlaceObjectTag : public DisplayTag {
 public:
  SwfMatrix* Matrix = nullptr;  // owned
  bool HasCXForm = false;
  CXForm* CXFormObj = nullptr;  // owned, without alpha

  PlaceObjectTag() : DisplayTag(TagCode::PlaceObject) {}
  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
  void GetBounds(SwfRect& rect) override;
  std::string DescribeValues() const override;
};

class PlaceObject2Tag : public DisplayTag {
 public:
  static constexpr uint8_t kHasCharacter = kPlaceHasCharacter;

  uint8_t Flags = 0;
  std::string Name;
  SwfMatrix* Matrix = nullptr;  // owned
  CXForm* CXFormObj = nullptr;  // owned, with alpha
  uint16_t Ratio = 0;
  uint16_t ClipDepth = 0;
  ClipActionList* ClipActions = nullptr;  // owned

  PlaceObject2Tag() : DisplayTag(TagCode::PlaceObject2) {}
  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
  // A placed video stream's frames up to the one the placement shows.
  void ExportFollowersTo(SwfStream& s) override;
  void GetBounds(SwfRect& rect) override;
  std::string DescribeValues() const override;
};

class RemoveObjectTag : public DisplayTag {
 public:
  RemoveObjectTag() : DisplayTag(TagCode::RemoveObject) {}
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
  std::string DescribeValues() const override;
};

class RemoveObject2Tag : public DisplayTag {
 public:
  RemoveObject2Tag() : DisplayTag(TagCode::RemoveObject2) {}
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  std::string DescribeValues() const override;
};

// Writes the PlaceObject2 fields that follow the flag byte and depth: the
// character ID (when `flags` has it), matrix, colour transform, ratio, name,
// clip depth, clip actions.
void ExportPlaceFields(SwfStream& s, uint8_t flags, uint16_t id, SwfMatrix& matrix, CXForm& cxform,
                       uint16_t ratio, uint16_t clipDepth, const std::string& name, ClipActionList* clipActions);

}  // namespace quintra
