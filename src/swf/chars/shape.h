// Shapes: the shape records (style change, straight edge, curved edge), the
// style-less SHAPE of glyphs and morph edges (ShapeX) and the SHAPEWITHSTYLE
// of the shape tags, and the DefineShape tags themselves.
#pragma once

#include <cstdint>

#include "runtime/baseobj.h"
#include "runtime/bitstream.h"
#include "runtime/lists.h"
#include "swf/chars/styles.h"
#include "swf/core/records.h"
#include "swf/core/switches.h"
#include "swf/core/tag.h"
#include "swf/core/tag_codes.h"

namespace quintra {

class CharacterDict;

// Edge deltas are written in at most this many bits each; larger deltas are
// written as several edges.
constexpr int kMostEdgeBits = 17;

class ShapeRec : public BaseObj {
 public:
  // `fillBits` and `lineBits` are the index widths in force; a record with new
  // styles changes them for the records after it.
  virtual void ImportFrom(SwfStream& s, CharacterDict* dict, int& fillBits, int& lineBits) = 0;
  virtual void ExportTo(SwfStream& s, int& fillBits, int& lineBits) = 0;
  virtual void ExportDependenciesTo(SwfStream&) {}
  virtual void ResolveReferences() {}
  // Raises the widths so that the record's style indices fit.
  virtual void CalcStyleBits(int&, int&) {}
};

class StyleChangeRec : public ShapeRec {
 public:
  enum : uint8_t { kMoveTo = 1, kFillStyle0 = 2, kFillStyle1 = 4, kLineStyle = 8, kNewStyles = 16 };

  bool HasAlpha = false;
  uint8_t Flags = 0;
  int32_t MoveDeltaX = 0, MoveDeltaY = 0;  // twips
  uint32_t FillStyle0 = 0, FillStyle1 = 0, LineStyle = 0;  // 1-based, 0 none
  FillStyleXList* FillStyles = nullptr;
  LineStyleXList* LineStyles = nullptr;
  // Index widths for the styles this record brings, raised so that the
  // indices of the records using them fit; set by the shape before writing.
  int NewFillBits = 0, NewLineBits = 0;

  explicit StyleChangeRec(bool hasAlpha) : HasAlpha(hasAlpha) {}
  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportFrom(SwfStream& s, CharacterDict* dict, int& fillBits, int& lineBits) override;
  void ExportTo(SwfStream& s, int& fillBits, int& lineBits) override;
  void ExportDependenciesTo(SwfStream& s) override;
  void ResolveReferences() override;
  void CalcStyleBits(int& fillBits, int& lineBits) override;
};

class StraightEdgeRec : public ShapeRec {
 public:
  bool GeneralLine = true;
  bool VertLine = false;
  int32_t DeltaX = 0, DeltaY = 0;

  void Init() override;
  void Clear() override;
  void ImportFrom(SwfStream& s, CharacterDict* dict, int& fillBits, int& lineBits) override;
  void ExportTo(SwfStream& s, int& fillBits, int& lineBits) override;
};

class CurvedEdgeRec : public ShapeRec {
 public:
  int32_t ControlDeltaX = 0, ControlDeltaY = 0, AnchorDeltaX = 0, AnchorDeltaY = 0;

  void Init() override;
  void Clear() override;
  void ImportFrom(SwfStream& s, CharacterDict* dict, int& fillBits, int& lineBits) override;
  void ExportTo(SwfStream& s, int& fillBits, int& lineBits) override;
};

// The record type the first six bits of a record announce.
ShapeRec* NewShapeRec(uint8_t sixBits, BaseObj* owner, bool hasAlpha);

// Style counts a shape's indices are checked against while reading; -1 when
// the shape has no styles of its own to check against (glyphs).
struct StyleCounts {
  int32_t Fills = -1;
  int32_t Lines = -1;
};

// The records of a SHAPE, without style lists of its own.
class ShapeX : public ObjList {
 public:
  bool HasAlpha = false;

  explicit ShapeX(bool hasAlpha);
  // `counts`: the styles the indices refer to (a morph shape's lists).
  void ImportFrom(SwfStream& s, CharacterDict* dict, StyleCounts counts = {});
  // The same for a shape whose bytes are all that is left to read (a glyph
  // located by its font's offsets, a morph's start edges): one that ends
  // without an end record, or without any byte, ends there quietly.
  void ImportWithinFrom(SwfStream& s, CharacterDict* dict, StyleCounts counts = {});
  // The widths are raised so that every index fits.
  void ExportTo(SwfStream& s, int fillBits, int lineBits);
  void ExportDependenciesTo(SwfStream& s);
  void ResolveReferences();
  ShapeRec* GetItem(int32_t no) const { return Get<ShapeRec>(no); }
};

// The records of a SHAPEWITHSTYLE and its style lists.
class ShapeWithStyle : public ObjList {
 public:
  bool HasAlpha = false;
  FillStyleXList* FillStyles = nullptr;
  LineStyleXList* LineStyles = nullptr;

  explicit ShapeWithStyle(bool hasAlpha);
  void Init() override;
  void Clear() override;
  void Done() override;
  using ObjList::AddObj;
  void AddObj(BaseObj* obj) override;
  void InsertObj(BaseObj* obj, int32_t no) override;
  void SetObj(int32_t no, BaseObj* obj) override;
  void ImportFrom(SwfStream& s, CharacterDict* dict);
  void ExportTo(SwfStream& s);
  // Every edge as a black hairline without fill, and only the first
  // `recordLimit` records.
  void ExportOutlineTo(SwfStream& s, int32_t recordLimit);
  void ExportDependenciesTo(SwfStream& s);
  void ResolveReferences();
  // Whether writing the shape logs nothing and asks nothing: its style lists,
  // and those records bring, name no missing bitmap and fit a file.
  bool WritesQuietly() const;
  ShapeRec* GetItem(int32_t no) const { return Get<ShapeRec>(no); }

 private:
  // Whether a record may bring styles of its own, with fills to resolve: false
  // only while the records are those ImportFrom read and none of them brings
  // any, so that resolving a shape of edges after loading touches no record.
  bool recordStyles_ = true;
};

ShapeX* NewShapeX(BaseObj* owner, bool hasAlpha);
ShapeWithStyle* NewShapeWithStyle(BaseObj* owner, bool hasAlpha);

// DefineShape, DefineShape2 and DefineShape3 (RGBA colours).
class DefineShapeTag : public CharacterTag<DefineShapeTag> {
 public:
  bool HasAlpha = false;
  SwfRect* Bounds = nullptr;
  ShapeWithStyle* Shape = nullptr;

  DefineShapeTag(TagCode code, bool hasAlpha) : HasAlpha(hasAlpha), ownCode_(code) {}
  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
  void ResolveReferences() override;
  void GetBounds(SwfRect& rect) override;
  void ExportOutlineBodyTo(SwfStream& s, uint16_t newId, int32_t recordLimit) override;
  bool WritesItselfAloneQuietly() const override;

 private:
  TagCode ownCode_;
};

// A shape tag for one of the three shape codes; the alpha flag follows the code.
DefineShapeTag* NewShapeTag(TagCode code, BaseObj* owner);

}  // namespace quintra
