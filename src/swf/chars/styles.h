// Line and fill styles of shapes: the style lists, the three kinds of fill
// and the gradient records. Each object carries the alpha flag of the shape
// tag that owns it (RGBA colours in DefineShape3, RGB otherwise).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "runtime/baseobj.h"
#include "runtime/bitstream.h"
#include "runtime/errors.h"
#include "runtime/lists.h"
#include "swf/core/records.h"

namespace quintra {

class CharacterDict;
class SwfMatrix;
class Tag;

// Reads the count of a style list: a byte, or 255 followed by a word.
uint16_t ReadStyleCount(SwfStream& s);
// Writes a style count in the same form.
void WriteStyleCount(SwfStream& s, int32_t count);
// Asks before a list of more than `most` items is written and then cuts it.
void LimitListForExport(ObjList& list, int32_t most, const char* question);

class LineStyleX : public BaseObj {
 public:
  bool HasAlpha = false;
  uint16_t Width = 1;  // twips
  SwfColor* Color = nullptr;

  explicit LineStyleX(bool hasAlpha) : HasAlpha(hasAlpha) {}
  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
};

class LineStyleXList : public ObjList {
 public:
  bool HasAlpha = false;

  explicit LineStyleXList(bool hasAlpha);
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);
  // Whether writing the list logs nothing and asks nothing.
  bool WritesQuietly() const;
  LineStyleX* GetItem(int32_t no) const { return Get<LineStyleX>(no); }
};

LineStyleX* NewLineStyle(BaseObj* owner, bool hasAlpha);
LineStyleXList* NewLineStyleList(BaseObj* owner, bool hasAlpha);

class GradRecX : public BaseObj {
 public:
  bool HasAlpha = false;
  uint8_t Ratio = 0;
  SwfColor* Color = nullptr;

  explicit GradRecX(bool hasAlpha) : HasAlpha(hasAlpha) {}
  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s) const;
};

class GradRecXList : public ObjList {
 public:
  bool HasAlpha = false;

  explicit GradRecXList(bool hasAlpha);
  void ImportFrom(SwfStream& s);
  void ExportTo(SwfStream& s);
  GradRecX* GetItem(int32_t no) const { return Get<GradRecX>(no); }
};

GradRecX* NewGradRec(BaseObj* owner, bool hasAlpha);
GradRecXList* NewGradRecList(BaseObj* owner, bool hasAlpha);

// One fill; FillType keeps the type byte as read, also an unusual one that
// was read as its nearest kind.
class FillStyle : public BaseObj {
 public:
  bool HasAlpha = false;
  uint8_t FillType = 0;

  void Init() override;
  void ImportFrom(SwfStream& s, CharacterDict* dict);
  void ExportTo(SwfStream& s);
  virtual void ImportBodyFrom(SwfStream& s, CharacterDict* dict) = 0;
  virtual void ExportBodyTo(SwfStream& s) = 0;
  virtual void ExportDependenciesTo(SwfStream&) {}
  virtual void ResolveReferences() {}
  // Whether writing the fill logs nothing.
  virtual bool WritesQuietly() const { return true; }

 protected:
  explicit FillStyle(bool hasAlpha) : HasAlpha(hasAlpha) {}
};

class FSSolid : public FillStyle {
 public:
  SwfColor* Color = nullptr;

  explicit FSSolid(bool hasAlpha) : FillStyle(hasAlpha) {}
  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, CharacterDict* dict) override;
  void ExportBodyTo(SwfStream& s) override;
};

class FSGradient : public FillStyle {
 public:
  SwfMatrix* Matrix = nullptr;  // maps the gradient square into the shape
  GradRecXList* Gradient = nullptr;

  explicit FSGradient(bool hasAlpha) : FillStyle(hasAlpha) {}
  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, CharacterDict* dict) override;
  void ExportBodyTo(SwfStream& s) override;
};

class FSBitmap : public FillStyle {
 public:
  uint16_t BitmapID = 0xFFFF;  // as read
  Tag* Bitmap = nullptr;       // its defining tag in `DictRef`
  CharacterDict* DictRef = nullptr;
  SwfMatrix* Matrix = nullptr;

  explicit FSBitmap(bool hasAlpha) : FillStyle(hasAlpha) {}
  void Init() override;
  void Clear() override;
  void Done() override;
  void ImportBodyFrom(SwfStream& s, CharacterDict* dict) override;
  void ExportBodyTo(SwfStream& s) override;
  void ExportDependenciesTo(SwfStream& s) override;
  void ResolveReferences() override;
  bool WritesQuietly() const override;
};

// The fill for a type byte, or none for a type no fill has.
FillStyle* NewFillStyle(uint8_t type, BaseObj* owner, bool hasAlpha);

class FillStyleXList : public ObjList {
 public:
  bool HasAlpha = false;

  explicit FillStyleXList(bool hasAlpha);
  void ImportFrom(SwfStream& s, CharacterDict* dict);
  void ExportTo(SwfStream& s);
  void ExportDependenciesTo(SwfStream& s);
  void ResolveReferences();
  // Whether writing the list logs nothing and asks nothing.
  bool WritesQuietly() const;
  FillStyle* GetItem(int32_t no) const { return Get<FillStyle>(no); }
};

FillStyleXList* NewFillStyleList(BaseObj* owner, bool hasAlpha);

// The fill for the type byte ahead, made by `make` (none for a type no fill
// has): an unknown type asks `list`'s question and is tried again with its
// low four bits cleared; what is still unknown then is a critical error.
template <class Fill, class Make>
Fill* MakeFillForType(SwfStream& s, const char* list, Make&& make) {
  const uint8_t type = s.ExamineByte();
  Fill* fill = make(type);
  if (fill) return fill;
  AskContinue(std::string(list) + ".ImportFrom:unknown type");
  fill = make(static_cast<uint8_t>(type & 0xF0));
  if (!fill) CriticalError(std::string(list) + ".ImportFrom:totally unknown type");
  return fill;
}

// Reads `count` list items one by one, each in a guarded block: `make`
// makes the item (its questions come outside the block), `read` reads it. An
// item that cannot be read is freed and `question` asked; Yes drops it and
// goes on from where reading stopped, unless nothing is left to read or the
// data ended inside the item: whatever the count says, the list ends there.
// (A template, so that the style lists of every shape call the two directly.)
template <class Make, class Read>
void ReadListItems(SwfStream& s, ObjList& list, int32_t count, Make&& make, Read&& read, const char* question) {
  // Room for the items the count announces, as far as the data can hold them
  // (an item takes a byte at least), taken once: grown item by item, the list
  // would keep room it never fills, and most lists hold one or two.
  const int32_t room = std::min(count, s.Remaining());
  if (room > list.Capacity) list.SetCapacity(room);
  for (int32_t i = 0; i < count; ++i) {
    ObjPtr<BaseObj> item(make());
    try {
      read(item.get());
    } catch (const MyException& e) {
      item.reset();
      AskContinue(question);
      // A damaged count cannot make the rest of the list a run of questions.
      if (dynamic_cast<const EndOfDataError*>(&e) || s.Remaining() == 0) return;
      continue;
    }
    list.AddObj(std::move(item));
  }
}

}  // namespace quintra
