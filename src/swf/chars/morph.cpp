/*
 * Reads and writes morph shape characters: the ID, the start and end bounds, a 32-bit offset to
 * the end edges, the morph fill and line styles, then the start and end edge shapes. Each gradient
 * record, fill and line style pairs a start value with an end value, and export writes them in the
 * same field order that import reads them. Fill classes are picked from the type byte by NewMFS. A
 * bitmap fill resolves its bitmap in the dictionary when read, is relinked by ResolveReferences
 * and is written back through RefChrID. Export writes the offset as zero and patches it once the
 * start edges' length is known.
 */
#include "swf/chars/morph.h"

#include "runtime/errors.h"
#include "swf/chars/raw_chr.h"
#include "swf/core/matrix.h"

namespace quintra {

namespace {

const ListTraits kMorphGradRecListTraits{"MorphGradRecList", kMorphGradRecList, 16, 16, 0x1FFFFFFF, true, 4};
const ListTraits kMorphFillStyleListTraits{"MorphFillStyleList", kMorphFillStyleList, 16, 16, 0x1FFFFFFF, true, 4};
const ListTraits kMorphLineStyleListTraits{"MorphLineStyleList", kMorphLineStyleList, 16, 16, 0x1FFFFFFF, true, 4};

// Checked before a list is written: a gradient count goes out in one byte, so 255 records at most,
// and style counts are checked against 32767.
constexpr int32_t kMostStyles = 32767;
constexpr int32_t kMostGradRecs = 255;

}  // namespace

// ---- Gradient records ----

void MorphGradRec::Init() {
  BaseObj::Init();
  ObjID = kMorphGradRec;
  StartColor = NewSwfColor(this, true);
  EndColor = NewSwfColor(this, true);
}

void MorphGradRec::Clear() {
  StartRatio = EndRatio = 0;
  StartColor->Clear();
  EndColor->Clear();
}

void MorphGradRec::Done() {
  FreeObj(StartColor, this);
  FreeObj(EndColor, this);
  BaseObj::Done();
}

// Ratio and colour alternate as start ratio, start colour, end ratio, end colour, and ExportTo
// keeps that order; swapping any two would shift every later field.
void MorphGradRec::ImportFrom(SwfStream& s) {
  StartRatio = s.ReadByte();
  StartColor->ImportFrom(s);
  EndRatio = s.ReadByte();
  EndColor->ImportFrom(s);
}

void MorphGradRec::ExportTo(SwfStream& s) const {
  s.WriteByte(StartRatio);
  StartColor->ExportTo(s);
  s.WriteByte(EndRatio);
  EndColor->ExportTo(s);
}

MorphGradRecList::MorphGradRecList() : ObjList(kMorphGradRecListTraits) {}

void MorphGradRecList::ImportFrom(SwfStream& s) {
  // Cleared first, so a second import replaces the records instead of appending; the count is one
  // byte, so 0 to 255 records are read.
  Clear();
  const int32_t count = s.ReadByte();
  ReadListItems(
      s, *this, count, [this] { return NewObj<MorphGradRec>(this); },
      [&s](BaseObj* item) { static_cast<MorphGradRec*>(item)->ImportFrom(s); },
      "MorphGradRecList.ImportFrom:error importing Gradient Record");
}

void MorphGradRecList::ExportTo(SwfStream& s) {
  // Checked against 255 before the count is cast to one byte, where a count of 300 would wrap to
  // 44 while 300 records followed.
  LimitListForExport(*this, kMostGradRecs, "MorphGradRecList.ExportTo:Count>255");
  s.WriteByte(static_cast<uint8_t>(Count));
  for (int32_t i = 1; i <= Count; ++i) GetItem(i)->ExportTo(s);
}

// ---- Fill styles ----

void MorphFillStyle::Init() {
  BaseObj::Init();
  ObjID = kMorphFillStyle;
}

void MorphFillStyle::ImportFrom(SwfStream& s, CharacterDict* dict) {
  Clear();
  // The type byte is kept as read, so ExportTo writes back 0x12 rather than 0x10, or 0x41 or 0x42
  // rather than 0x40, although NewMFS gives one class to each group; the subclass then reads the
  // body.
  FillType = s.ReadByte();
  ImportBodyFrom(s, dict);
}

void MorphFillStyle::ExportTo(SwfStream& s) {
  s.WriteByte(FillType);
  ExportBodyTo(s);
}

void MFSSolid::Init() {
  MorphFillStyle::Init();
  // This is the type a fill made in code is written with; an import overwrites it with the byte
  // read.
  FillType = 0x00;
  StartColor = NewSwfColor(this, true);
  EndColor = NewSwfColor(this, true);
}

void MFSSolid::Clear() {
  StartColor->Clear();
  EndColor->Clear();
}

void MFSSolid::Done() {
  FreeObj(StartColor, this);
  FreeObj(EndColor, this);
  MorphFillStyle::Done();
}

void MFSSolid::ImportBodyFrom(SwfStream& s, CharacterDict*) {
  StartColor->ImportFrom(s);
  EndColor->ImportFrom(s);
}

void MFSSolid::ExportBodyTo(SwfStream& s) {
  StartColor->ExportTo(s);
  EndColor->ExportTo(s);
}

void MFSGradient::Init() {
  MorphFillStyle::Init();
  FillType = 0x10;
  StartMatrix = NewObj<SwfMatrix>(this);
  EndMatrix = NewObj<SwfMatrix>(this);
  Gradient = NewObj<MorphGradRecList>(this);
}

void MFSGradient::Clear() {
  StartMatrix->Clear();
  EndMatrix->Clear();
  Gradient->Clear();
}

void MFSGradient::Done() {
  FreeObj(StartMatrix, this);
  FreeObj(EndMatrix, this);
  FreeObj(Gradient, this);
  MorphFillStyle::Done();
}

void MFSGradient::ImportBodyFrom(SwfStream& s, CharacterDict*) {
  StartMatrix->ImportFrom(s);
  EndMatrix->ImportFrom(s);
  Gradient->ImportFrom(s);
}

void MFSGradient::ExportBodyTo(SwfStream& s) {
  StartMatrix->ExportTo(s);
  EndMatrix->ExportTo(s);
  Gradient->ExportTo(s);
}

void MFSBitmap::Init() {
  MorphFillStyle::Init();
  FillType = 0x40;
  StartMatrix = NewObj<SwfMatrix>(this);
  EndMatrix = NewObj<SwfMatrix>(this);
}

void MFSBitmap::Clear() {
  BitmapID = kNoChrID;
  Bitmap = nullptr;
  DictRef = nullptr;
  StartMatrix->Clear();
  EndMatrix->Clear();
}

void MFSBitmap::Done() {
  FreeObj(StartMatrix, this);
  FreeObj(EndMatrix, this);
  MorphFillStyle::Done();
}

void MFSBitmap::ImportBodyFrom(SwfStream& s, CharacterDict* dict) {
  // The bitmap is looked up at once. If the dictionary does not hold it yet, Bitmap stays null and
  // ResolveReferences links it later from the BitmapID and DictRef kept here.
  BitmapID = s.ReadWord();
  DictRef = dict;
  Bitmap = ResolveChr(dict, BitmapID);
  StartMatrix->ImportFrom(s);
  EndMatrix->ImportFrom(s);
}

void MFSBitmap::ExportBodyTo(SwfStream& s) {
  // Writes the bitmap's current ID in DictRef, so a renumbered bitmap is followed; when the bitmap
  // is not found there, the kept BitmapID is written with a warning.
  s.WriteWord(RefChrID(DictRef, Bitmap, BitmapID, "MFSBitmap.ExportBodyTo:recovering BmpID"));
  StartMatrix->ExportTo(s);
  EndMatrix->ExportTo(s);
}

void MFSBitmap::ExportDependenciesTo(SwfStream& s) {
  // Asks the dictionary to write the bitmap's tag, and does nothing when there is no dictionary or
  // the bitmap was never found.
  if (DictRef && Bitmap) DictRef->ExportVirtualTagTo(Bitmap, s);
}

// Only a fill whose bitmap is still null is linked; a fill that already has its bitmap keeps it.
void MFSBitmap::ResolveReferences() { RelinkChr(DictRef, Bitmap, BitmapID); }

MorphFillStyle* NewMFS(uint8_t type, BaseObj* owner) {
  switch (type) {
    case 0x00:
      return NewObj<MFSSolid>(owner);
    case 0x10:
    case 0x12:
      return NewObj<MFSGradient>(owner);
    case 0x40:
    case 0x41:
    case 0x42:
      return NewObj<MFSBitmap>(owner);
    default:
      return nullptr;
  }
}

MorphFillStyleList::MorphFillStyleList() : ObjList(kMorphFillStyleListTraits) {}

void MorphFillStyleList::ImportFrom(SwfStream& s, CharacterDict* dict) {
  Clear();
  const int32_t count = ReadStyleCount(s);
  ReadListItems(
      s, *this, count,
      [this, &s]() -> BaseObj* {
        // Each item's class comes from NewMFS for its type byte, and the dictionary is passed on
        // so that bitmap fills can resolve their bitmaps.
        return MakeFillForType<MorphFillStyle>(s, "MorphFillStyleList",
                                               [this](uint8_t type) { return NewMFS(type, this); });
      },
      [&s, dict](BaseObj* item) { static_cast<MorphFillStyle*>(item)->ImportFrom(s, dict); },
      "MorphFillStyleList.ImportFrom:error importing style");
}

void MorphFillStyleList::ExportTo(SwfStream& s) {
  LimitListForExport(*this, kMostStyles, "MorphFillStyleList.ExportTo:Count>32767");
  WriteStyleCount(s, Count);
  for (int32_t i = 1; i <= Count; ++i) GetItem(i)->ExportTo(s);
}

void MorphFillStyleList::ExportDependenciesTo(SwfStream& s) {
  for (int32_t i = 1; i <= Count; ++i) GetItem(i)->ExportDependenciesTo(s);
}

void MorphFillStyleList::ResolveReferences() {
  for (int32_t i = 1; i <= Count; ++i) GetItem(i)->ResolveReferences();
}

// ---- Line styles ----

void MorphLineStyle::Init() {
  BaseObj::Init();
  ObjID = kMorphLineStyle;
  StartColor = NewSwfColor(this, true);
  EndColor = NewSwfColor(this, true);
}

void MorphLineStyle::Clear() {
  StartWidth = EndWidth = 0;
  StartColor->Clear();
  EndColor->Clear();
}

void MorphLineStyle::Done() {
  FreeObj(StartColor, this);
  FreeObj(EndColor, this);
  BaseObj::Done();
}

void MorphLineStyle::ImportFrom(SwfStream& s) {
  // Both widths come before both colours, unlike the interleaved gradient record, and ExportTo
  // keeps this order.
  StartWidth = s.ReadWord();
  EndWidth = s.ReadWord();
  StartColor->ImportFrom(s);
  EndColor->ImportFrom(s);
}

void MorphLineStyle::ExportTo(SwfStream& s) const {
  s.WriteWord(StartWidth);
  s.WriteWord(EndWidth);
  StartColor->ExportTo(s);
  EndColor->ExportTo(s);
}

MorphLineStyleList::MorphLineStyleList() : ObjList(kMorphLineStyleListTraits) {}

void MorphLineStyleList::ImportFrom(SwfStream& s) {
  Clear();
  const int32_t count = ReadStyleCount(s);
  ReadListItems(
      s, *this, count, [this] { return NewObj<MorphLineStyle>(this); },
      [&s](BaseObj* item) { static_cast<MorphLineStyle*>(item)->ImportFrom(s); },
      "MorphLineStyleList.ImportFrom:Error importing style");
}

void MorphLineStyleList::ExportTo(SwfStream& s) {
  LimitListForExport(*this, kMostStyles, "MorphLineStyleList.ExportTo:Count>32767");
  WriteStyleCount(s, Count);
  for (int32_t i = 1; i <= Count; ++i) GetItem(i)->ExportTo(s);
}

// ---- DefineMorphShape ----

void DefineMorphShapeTag::Init() {
  Tag::Init();
  Code = TagCode::DefineMorphShape;
  StartBounds = NewObj<SwfRect>(this);
  EndBounds = NewObj<SwfRect>(this);
  MorphFillStyles = NewObj<MorphFillStyleList>(this);
  MorphLineStyles = NewObj<MorphLineStyleList>(this);
  StartEdges = NewShapeX(this, true);
  EndEdges = NewShapeX(this, true);
}

void DefineMorphShapeTag::Clear() {
  Tag::Clear();
  StartBounds->Clear();
  EndBounds->Clear();
  MorphFillStyles->Clear();
  MorphLineStyles->Clear();
  StartEdges->Clear();
  EndEdges->Clear();
}

void DefineMorphShapeTag::Done() {
  FreeObj(StartBounds, this);
  FreeObj(EndBounds, this);
  FreeObj(MorphFillStyles, this);
  FreeObj(MorphLineStyles, this);
  FreeObj(StartEdges, this);
  FreeObj(EndEdges, this);
  Tag::Done();
}

void DefineMorphShapeTag::ImportBodyFrom(SwfStream& s, int32_t) {
  ChrID = s.ReadWord();
  StartBounds->ImportFrom(s);
  EndBounds->ImportFrom(s);
  const uint32_t offset = s.ReadLong();
  // The offset counts from just after its own four bytes and is added in 64 bits, so a huge offset
  // cannot overflow. Example: position 34 after the field plus offset 46 puts the end edges at 80.
  const int64_t endEdges = static_cast<int64_t>(s.Position) + offset;
  MorphFillStyles->ImportFrom(s, DictRef);
  MorphLineStyles->ImportFrom(s);
  // Both edge shapes are read against these counts, so their style indices are checked against
  // this tag's lists.
  const StyleCounts counts{MorphFillStyles->Count, MorphLineStyles->Count};
  // Accepts an end anywhere from here up to one past the last readable byte, which is the tag's
  // end.
  if (endEdges >= s.Position && endEdges <= static_cast<int64_t>(s.ReadEnd()) + 1) {
    // The start edges end where the offset puts the end edges, with or
    // without their end record.
    {
      // The view stops the start edges at the end edges' offset, so start edges that have no end
      // record cannot run into the end edges.
      StreamView view(s, endEdges - s.Position);
      StartEdges->ImportWithinFrom(s, DictRef, counts);
    }
    // Jumps to the end edges and passes over anything the start edges left unread before them.
    s.SetPosition(static_cast<int32_t>(endEdges));
  } else {
    // An offset that points nowhere in the tag: the end edges follow the start edges.
    StartEdges->ImportFrom(s, DictRef, counts);
  }
  EndEdges->ImportFrom(s, DictRef, counts);
}

void DefineMorphShapeTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(ChrID);
  StartBounds->ExportTo(s);
  EndBounds->ExportTo(s);
  // The offset is not known until the start edges are written, so a zero goes in here and is
  // patched afterwards.
  const int32_t offsetPos = s.Position;
  s.WriteLong(0);
  MorphFillStyles->ExportTo(s);
  MorphLineStyles->ExportTo(s);
  // Index widths start at 0, and ShapeX::ExportTo raises them to fit the indices its records
  // write.
  StartEdges->ExportTo(s, 0, 0);
  const int32_t endEdges = s.Position;
  s.SetPosition(offsetPos);
  // Counts the bytes after the offset field, matching ImportBodyFrom: offsetPos 30 with start
  // edges ending at 80 gives 46.
  s.WriteLong(static_cast<uint32_t>(endEdges - offsetPos - 4));
  s.SetPosition(endEdges);
  EndEdges->ExportTo(s, 0, 0);
}

void DefineMorphShapeTag::ExportDependenciesTo(SwfStream& s) {
  // Line styles hold only widths and colours, so only the fills and the edge records can refer to
  // other characters.
  MorphFillStyles->ExportDependenciesTo(s);
  StartEdges->ExportDependenciesTo(s);
  EndEdges->ExportDependenciesTo(s);
}

void DefineMorphShapeTag::ResolveReferences() {
  MorphFillStyles->ResolveReferences();
  StartEdges->ResolveReferences();
  EndEdges->ResolveReferences();
}

void DefineMorphShapeTag::GetBounds(SwfRect& rect) {
  rect.Assign(*StartBounds);
  rect.Union(*EndBounds);
}

}  // namespace quintra
