// DefineMorphShape: a shape between a start and an end form. Its styles hold
// both a start and an end value; every colour carries alpha; its edges are
// two style-less shapes.
#pragma once

#include <cstdint>

#include "runtime/baseobj.h"
#include "runtime/bitstream.h"
#include "runtime/lists.h"
#include "swf/chars/shape.h"
#include "swf/core/records.h"
#include "swf/core/tag.h"

namespace quintra {

class CharacterDict;
class SwfMatrix;

// One stop of a morph gradient, with a ratio and colour for the start form and another pair for
// the end form; it owns both colours, made in Init and freed in Done.
class MorphGradRec : public BaseObj {
 public:
  uint8_t StartRatio = 0;
  SwfColor* StartColor = nullptr;
  uint8_t EndRatio = 0;
  SwfColor* EndColor = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
};

// Holds MorphGradRec items numbered from 1; the file stores its count in a single byte.
class MorphGradRecList : public ObjList {
 public:
  MorphGradRecList();
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);
  MorphGradRec* GetItem(int32_t no) const { return Get<MorphGradRec>(no); }
};

// A morph fill whose ImportFrom reads the type byte before the subclass reads the body; only the
// bitmap fill overrides the dependency and reference steps, which do nothing here.
class MorphFillStyle : public BaseObj {
 public:
  uint8_t FillType = 0;  // as read

  void Init() override;
  void ImportFrom(SwfStream& s, CharacterDict* dict);
  void ExportTo(SwfStream& s);
  virtual void ImportBodyFrom(SwfStream& s, CharacterDict* dict) = 0;
  virtual void ExportBodyTo(SwfStream& s) = 0;
  virtual void ExportDependenciesTo(SwfStream&) {}
  virtual void ResolveReferences() {}
};

class MFSSolid : public MorphFillStyle {
 public:
  SwfColor* StartColor = nullptr;
  SwfColor* EndColor = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, CharacterDict* dict) override;
  void ExportBodyTo(SwfStream& s) override;
};

class MFSGradient : public MorphFillStyle {
 public:
  SwfMatrix* StartMatrix = nullptr;
  SwfMatrix* EndMatrix = nullptr;
  MorphGradRecList* Gradient = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, CharacterDict* dict) override;
  void ExportBodyTo(SwfStream& s) override;
};

class MFSBitmap : public MorphFillStyle {
 public:
  // Kept so that the reference can still be written, or relinked later, when the bitmap is not in
  // DictRef.
  uint16_t BitmapID = 0xFFFF;  // as read
  Tag* Bitmap = nullptr;       // its defining tag in `DictRef`
  // The dictionary the fill was read against; it is used for lookups, and Done does not free it.
  CharacterDict* DictRef = nullptr;
  SwfMatrix* StartMatrix = nullptr;
  SwfMatrix* EndMatrix = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, CharacterDict* dict) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
  void ResolveReferences() override;
};

// The morph fill for a type byte, or none for a type no fill has.
MorphFillStyle* NewMFS(uint8_t type, BaseObj* owner);

// Fills numbered from 1, each of the class NewMFS picks for its type byte.
class MorphFillStyleList : public ObjList {
 public:
  MorphFillStyleList();
  void ImportFrom(SwfStream& s, CharacterDict* dict);
  void ExportTo(SwfStream& s);
  void ExportDependenciesTo(SwfStream& s);
  void ResolveReferences();
  MorphFillStyle* GetItem(int32_t no) const { return Get<MorphFillStyle>(no); }
};

// The start and end widths and colours of one morph line; the line style owns its colours.
class MorphLineStyle : public BaseObj {
 public:
  uint16_t StartWidth = 0, EndWidth = 0;
  SwfColor* StartColor = nullptr;
  SwfColor* EndColor = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
};

class MorphLineStyleList : public ObjList {
 public:
  MorphLineStyleList();
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);
  MorphLineStyle* GetItem(int32_t no) const { return Get<MorphLineStyle>(no); }
};

// The morph character: both style lists serve both edge shapes, and the tag owns all six members,
// made in Init and freed in Done.
class DefineMorphShapeTag : public CharacterTag<DefineMorphShapeTag> {
 public:
  SwfRect* StartBounds = nullptr;
  SwfRect* EndBounds = nullptr;
  MorphFillStyleList* MorphFillStyles = nullptr;
  MorphLineStyleList* MorphLineStyles = nullptr;
  // Read and written with the tag's style lists, having none of their own; the end edges begin at
  // the offset the body stores.
  ShapeX* StartEdges = nullptr;
  ShapeX* EndEdges = nullptr;

  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, int32_t length) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
  void ResolveReferences() override;
  // Covers both the start and the end form.
  void GetBounds(SwfRect& rect) override;
};

}  // namespace quintra
