/*
 * Reads and writes the style lists of shapes: line styles, gradient records and fill styles. Each
 * list has a count prefix, and its items are read through ReadListItems with a factory for the
 * item and a reader for its fields. The type byte of a fill style picks FSSolid, FSGradient or
 * FSBitmap through NewFillStyle, and each fill writes that byte before its own body. A bitmap fill
 * keeps the bitmap's ID, its linked tag and the dictionary, so it can relink, export its
 * dependency and recover the ID. Export asks before trimming a list past the format's limit, and
 * WritesQuietly predicts whether it will ask.
 */
#include "swf/chars/styles.h"

#include <string>

#include "runtime/errors.h"
#include "swf/chars/raw_chr.h"
#include "swf/core/matrix.h"
#include "swf/core/tag.h"

namespace quintra {

namespace {

const ListTraits kLineStyleXListTraits{"LineStyleXList", kLineStyleXList, 16, 16, 0x1FFFFFFF, true, 4};
const ListTraits kGradRecXListTraits{"GradRecXList", kGradRecXList, 16, 16, 0x1FFFFFFF, true, 4};
const ListTraits kFillStyleXListTraits{"FillStyleXList", kFillStyleXList, 64, 16, 0x1FFFFFFF, true, 4};

// The largest count the fill and line lists are written with; LimitListForExport and WritesQuietly
// both check against it.
constexpr int32_t kMostStyles = 32767;
// A gradient's count is a single byte with no escape.
constexpr int32_t kMostGradRecs = 255;

}  // namespace

// ---- List helpers ----

uint16_t ReadStyleCount(SwfStream& s) {
  // A count byte of 255 is an escape: the real count follows as a word. For example, bytes 3 give
  // 3, and bytes 255 then 300 give 300.
  uint16_t count = s.ReadByte();
  if (count == 255) count = s.ReadWord();
  return count;
}

void WriteStyleCount(SwfStream& s, int32_t count) {
  // Exactly 255 must also use the escape, because a lone 255 byte would be read as the escape: 254
  // is written as one byte, but 255 becomes 0xFF followed by the word 255.
  if (count < 255) {
    s.WriteByte(static_cast<uint8_t>(count));
  } else {
    s.WriteByte(255);
    s.WriteWord(static_cast<uint16_t>(count));
  }
}

void LimitListForExport(ObjList& list, int32_t most, const char* question) {
  // Lists within the limit are left untouched; longer ones are cut to their first `most` items
  // after the question.
  if (list.Count <= most) return;
  AskContinue(question);
  list.SetCapacity(most);
}

// ---- Line styles ----

void LineStyleX::Init() {
  BaseObj::Init();
  ObjID = kLineStyleX;
  Color = NewSwfColor(this, HasAlpha);
}

void LineStyleX::Clear() {
  Width = 1;
  Color->Clear();
}

void LineStyleX::Done() {
  FreeObj(Color, this);
  BaseObj::Done();
}

void LineStyleX::ImportFrom(SwfStream& s) {
  Width = s.ReadWord();
  Color->ImportFrom(s);
}

void LineStyleX::ExportTo(SwfStream& s) const {
  s.WriteWord(Width);
  Color->ExportTo(s);
}

LineStyleXList::LineStyleXList(bool hasAlpha) : ObjList(kLineStyleXListTraits), HasAlpha(hasAlpha) {}

void LineStyleXList::ImportFrom(SwfStream& s) {
  Clear();
  const int32_t count = ReadStyleCount(s);
  ReadListItems(
      s, *this, count, [this] { return NewLineStyle(this, HasAlpha); },
      [&s](BaseObj* item) { static_cast<LineStyleX*>(item)->ImportFrom(s); },
      "LineStyleXList.ImportFrom:Error importing style");
}

void LineStyleXList::ExportTo(SwfStream& s) {
  // The list is trimmed before the count is written, so the count matches the items that follow.
  LimitListForExport(*this, kMostStyles, "LineStyleXList.ExportTo:Count>32767");
  WriteStyleCount(s, Count);
  for (int32_t i = 1; i <= Count; ++i) GetItem(i)->ExportTo(s);
}

// This mirrors the only question ExportTo can ask.
bool LineStyleXList::WritesQuietly() const { return Count <= kMostStyles; }

LineStyleX* NewLineStyle(BaseObj* owner, bool hasAlpha) { return NewObj<LineStyleX>(owner, hasAlpha); }

LineStyleXList* NewLineStyleList(BaseObj* owner, bool hasAlpha) { return NewObj<LineStyleXList>(owner, hasAlpha); }

// ---- Gradient records ----

void GradRecX::Init() {
  BaseObj::Init();
  ObjID = kGradRecX;
  Color = NewSwfColor(this, HasAlpha);
}

void GradRecX::Clear() {
  Ratio = 0;
  Color->Clear();
}

void GradRecX::Done() {
  FreeObj(Color, this);
  BaseObj::Done();
}

void GradRecX::ImportFrom(SwfStream& s) {
  Ratio = s.ReadByte();
  Color->ImportFrom(s);
}

void GradRecX::ExportTo(SwfStream& s) const {
  s.WriteByte(Ratio);
  Color->ExportTo(s);
}

GradRecXList::GradRecXList(bool hasAlpha) : ObjList(kGradRecXListTraits), HasAlpha(hasAlpha) {}

void GradRecXList::ImportFrom(SwfStream& s) {
  Clear();
  const int32_t count = s.ReadByte();
  ReadListItems(
      s, *this, count, [this] { return NewGradRec(this, HasAlpha); },
      [&s](BaseObj* item) { static_cast<GradRecX*>(item)->ImportFrom(s); },
      "GradRecXList.ImportFrom:error importing Gradient Record");
}

void GradRecXList::ExportTo(SwfStream& s) {
  LimitListForExport(*this, kMostGradRecs, "GradRecXList.ExportTo:Count>255");
  // After trimming, Count is at most 255, so the cast loses nothing.
  s.WriteByte(static_cast<uint8_t>(Count));
  for (int32_t i = 1; i <= Count; ++i) GetItem(i)->ExportTo(s);
}

GradRecX* NewGradRec(BaseObj* owner, bool hasAlpha) { return NewObj<GradRecX>(owner, hasAlpha); }

GradRecXList* NewGradRecList(BaseObj* owner, bool hasAlpha) { return NewObj<GradRecXList>(owner, hasAlpha); }

// ---- Fill styles ----

void FillStyle::Init() {
  BaseObj::Init();
  ObjID = kFillStyle;
}

void FillStyle::ImportFrom(SwfStream& s, CharacterDict* dict) {
  Clear();
  // The type byte read here replaces the default that Init set. A variant such as 0x12 or 0x41
  // therefore keeps its own value in the shared class and is written back as read.
  FillType = s.ReadByte();
  ImportBodyFrom(s, dict);
}

void FillStyle::ExportTo(SwfStream& s) {
  s.WriteByte(FillType);
  ExportBodyTo(s);
}

void FSSolid::Init() {
  FillStyle::Init();
  FillType = 0x00;
  Color = NewSwfColor(this, HasAlpha);
}

void FSSolid::Clear() { Color->Clear(); }

void FSSolid::Done() {
  FreeObj(Color, this);
  FillStyle::Done();
}

void FSSolid::ImportBodyFrom(SwfStream& s, CharacterDict*) { Color->ImportFrom(s); }

void FSSolid::ExportBodyTo(SwfStream& s) { Color->ExportTo(s); }

void FSGradient::Init() {
  FillStyle::Init();
  FillType = 0x10;
  Matrix = NewObj<SwfMatrix>(this);
  Gradient = NewGradRecList(this, HasAlpha);
}

void FSGradient::Clear() {
  Matrix->Clear();
  Gradient->Clear();
}

void FSGradient::Done() {
  FreeObj(Matrix, this);
  FreeObj(Gradient, this);
  FillStyle::Done();
}

void FSGradient::ImportBodyFrom(SwfStream& s, CharacterDict*) {
  Matrix->ImportFrom(s);
  Gradient->ImportFrom(s);
}

void FSGradient::ExportBodyTo(SwfStream& s) {
  Matrix->ExportTo(s);
  Gradient->ExportTo(s);
}

void FSBitmap::Init() {
  FillStyle::Init();
  FillType = 0x40;
  Matrix = NewObj<SwfMatrix>(this);
}

void FSBitmap::Clear() {
  BitmapID = kNoChrID;
  Bitmap = nullptr;
  DictRef = nullptr;
  Matrix->Clear();
}

void FSBitmap::Done() {
  FreeObj(Matrix, this);
  FillStyle::Done();
}

void FSBitmap::ImportBodyFrom(SwfStream& s, CharacterDict* dict) {
  BitmapID = s.ReadWord();
  // The dictionary is stored so that export, relinking and dependency export later all use the
  // same dictionary that resolved the ID.
  DictRef = dict;
  Bitmap = ResolveChr(dict, BitmapID);
  Matrix->ImportFrom(s);
}

void FSBitmap::ExportBodyTo(SwfStream& s) {
  // RefChrID gives the ID to write from the linked tag and the ID as read; the message is reported
  // when the ID has to be recovered.
  s.WriteWord(RefChrID(DictRef, Bitmap, BitmapID, "FSBitmap.ExportBodyTo:recovering BmpID"));
  Matrix->ExportTo(s);
}

void FSBitmap::ExportDependenciesTo(SwfStream& s) {
  if (DictRef && Bitmap) DictRef->ExportVirtualTagTo(Bitmap, s);
}

void FSBitmap::ResolveReferences() { RelinkChr(DictRef, Bitmap, BitmapID); }

// This is quiet exactly when RefChrIDRecovers reports that no recovery will be needed on export.
bool FSBitmap::WritesQuietly() const { return !RefChrIDRecovers(DictRef, Bitmap, BitmapID); }

FillStyle* NewFillStyle(uint8_t type, BaseObj* owner, bool hasAlpha) {
  // Types 0x10/0x12 share FSGradient and 0x40–0x42 share FSBitmap; any other type yields nullptr.
  switch (type) {
    case 0x00:
      return NewObj<FSSolid>(owner, hasAlpha);
    case 0x10:
    case 0x12:
      return NewObj<FSGradient>(owner, hasAlpha);
    case 0x40:
    case 0x41:
    case 0x42:
      return NewObj<FSBitmap>(owner, hasAlpha);
    default:
      return nullptr;
  }
}

FillStyleXList::FillStyleXList(bool hasAlpha) : ObjList(kFillStyleXListTraits), HasAlpha(hasAlpha) {}

void FillStyleXList::ImportFrom(SwfStream& s, CharacterDict* dict) {
  Clear();
  const int32_t count = ReadStyleCount(s);
  ReadListItems(
      s, *this, count,
      [this, &s]() -> BaseObj* {
        // The factory chooses the item's class from the type byte through NewFillStyle, using the
        // list's alpha flag.
        return MakeFillForType<FillStyle>(s, "FillStyleXList",
                                          [this](uint8_t type) { return NewFillStyle(type, this, HasAlpha); });
      },
      [&s, dict](BaseObj* item) { static_cast<FillStyle*>(item)->ImportFrom(s, dict); },
      "FillStyleXList.ImportFrom:error importing style");
}

void FillStyleXList::ExportTo(SwfStream& s) {
  LimitListForExport(*this, kMostStyles, "FillStyleXList.ExportTo:Count>32767");
  WriteStyleCount(s, Count);
  for (int32_t i = 1; i <= Count; ++i) GetItem(i)->ExportTo(s);
}

void FillStyleXList::ExportDependenciesTo(SwfStream& s) {
  for (int32_t i = 1; i <= Count; ++i) GetItem(i)->ExportDependenciesTo(s);
}

void FillStyleXList::ResolveReferences() {
  // Items is zero-based while GetItem is one-based; both loops visit the same elements.
  for (int32_t i = 0; i < Count; ++i) static_cast<FillStyle*>(Items[i])->ResolveReferences();
}

// (A gradient read from a file holds no more records than a file can.)
bool FillStyleXList::WritesQuietly() const {
  // The count is checked first, since ExportTo would ask before trimming.
  if (Count > kMostStyles) return false;
  for (int32_t i = 0; i < Count; ++i)
    if (!static_cast<const FillStyle*>(Items[i])->WritesQuietly()) return false;
  return true;
}

FillStyleXList* NewFillStyleList(BaseObj* owner, bool hasAlpha) { return NewObj<FillStyleXList>(owner, hasAlpha); }

}  // namespace quintra
