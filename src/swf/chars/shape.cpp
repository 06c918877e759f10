#include "swf/chars/shape.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string>

#include "runtime/errors.h"
#include "swf/core/switches.h"

namespace quintra {

namespace {

const ListTraits kShapeXTraits{"ShapeX", kShapeX, 64, 16, 0x1FFFFFFF, true, 4};
const ListTraits kShapeWithStyleTraits{"ShapeWithStyle", kShapeWithStyle, 256, 16, 0x1FFFFFFF, true, 4};

// The largest magnitude an edge delta takes in its widest field.
constexpr int64_t kMostEdgeDelta = (int64_t{1} << (kMostEdgeBits - 1)) - 1;
// A move-to's 5-bit width allows 31 bits, and the width of a value is taken
// one bit wider than two's complement needs.
constexpr int32_t kMostMoveDelta = (1 << 30) - 1;
// Index widths are written in 4 bits.
constexpr uint32_t kMostStyleIndex = 0x7FFF;
constexpr int kMostStyleBits = 15;

bool FitsEdge(int64_t v) { return v >= -kMostEdgeDelta && v <= kMostEdgeDelta; }

int EdgeBits(int32_t a, int32_t b, int32_t c, int32_t d) {
  return std::max<int>(2, CalcMinBits4(a, b, c, d, true));
}

void WriteStraight(SwfStream& s, bool general, bool vertical, int32_t dx, int32_t dy) {
  const int n = general ? EdgeBits(dx, dy, 0, 0) : EdgeBits(vertical ? dy : dx, 0, 0, 0);
  s.WriteNBits(3, 2);
  s.WriteNBits(static_cast<uint32_t>(n - 2), 4);
  s.WriteBit(general);
  if (general) {
    s.WriteNBits(static_cast<uint32_t>(dx), n);
    s.WriteNBits(static_cast<uint32_t>(dy), n);
  } else {
    s.WriteBit(vertical);
    s.WriteNBits(static_cast<uint32_t>(vertical ? dy : dx), n);
  }
}

void WriteCurve(SwfStream& s, int32_t cx, int32_t cy, int32_t ax, int32_t ay) {
  const int n = EdgeBits(cx, cy, ax, ay);
  s.WriteNBits(2, 2);
  s.WriteNBits(static_cast<uint32_t>(n - 2), 4);
  for (int32_t v : {cx, cy, ax, ay}) s.WriteNBits(static_cast<uint32_t>(v), n);
}

// A curve whose deltas do not fit is halved at its middle until every piece
// fits; the pieces end exactly where the whole curve ends. Each halving about
// halves every delta, so 64-bit deltas need fewer than 40 levels.
void WriteCurvePieces(SwfStream& s, int64_t cx, int64_t cy, int64_t ax, int64_t ay, int depth) {
  if (depth > 40) CriticalError("CurvedEdgeRec.ExportTo:curve too wide");
  if (FitsEdge(cx) && FitsEdge(cy) && FitsEdge(ax) && FitsEdge(ay)) {
    WriteCurve(s, static_cast<int32_t>(cx), static_cast<int32_t>(cy), static_cast<int32_t>(ax),
               static_cast<int32_t>(ay));
    return;
  }
  // Absolute points from the start: control (cx, cy), end (px, py).
  const int64_t px = cx + ax, py = cy + ay;
  const int64_t lx = cx / 2, ly = cy / 2;                // first half's control
  const int64_t rx = (cx + px) / 2, ry = (cy + py) / 2;  // second half's control
  const int64_t mx = (lx + rx) / 2, my = (ly + ry) / 2;  // where the halves meet
  WriteCurvePieces(s, lx, ly, mx - lx, my - ly, depth + 1);
  WriteCurvePieces(s, rx - mx, ry - my, px - rx, py - ry, depth + 1);
}

bool IsStyleChange(const BaseObj* rec) { return rec->ObjID == kStyleChangeRec; }

void RaiseBits(int& bits, uint32_t index) {
  if (index > kMostStyleIndex) return;  // written as none, see WriteIndex
  bits = std::max<int>(bits, CalcMinBits(static_cast<int32_t>(index), false));
}

void WriteIndex(SwfStream& s, uint32_t index, int bits) {
  if (index > kMostStyleIndex || CalcMinBits(static_cast<int32_t>(index), false) > bits) {
    Warning("StyleChangeRec.ExportTo:style index out of range");
    index = 0;
  }
  s.WriteNBits(index, bits);
}

int ReadBits4(SwfStream& s) { return static_cast<int>(s.ReadUBits(4)); }

// Bits left before the end of the data or view.
int64_t BitsLeft(const SwfStream& s) {
  const int used = s.BitMask ? 7 - std::countr_zero(s.BitMask) : 0;
  return static_cast<int64_t>(s.Remaining()) * 8 - used;
}

// The record loop of both shape kinds; true when a record read brings styles.
// With `endsWithData` the records end where the bytes left to read end, with
// or without an end record.
bool ReadRecords(ObjList& list, SwfStream& s, CharacterDict* dict, bool hasAlpha, StyleCounts counts, const char* owner,
                 bool endsWithData = false) {
  bool styles = false;
  if (endsWithData && s.Remaining() == 0) return styles;
  int fillBits = ReadBits4(s);
  int lineBits = ReadBits4(s);
  for (;;) {
    if (endsWithData && BitsLeft(s) < 6) {
      s.SetPosition(s.ReadEnd() + 1);
      return styles;
    }
    const uint8_t six = static_cast<uint8_t>(s.ExamineNBits(6));
    if (six == 0) {
      s.ReadUBits(6);
      s.AlignByte();
      return styles;
    }
    ObjPtr<ShapeRec> made(NewShapeRec(six, &list, hasAlpha));
    try {
      made->ImportFrom(s, dict, fillBits, lineBits);
    } catch (const MyException&) {
      made.reset();
      AskContinue(std::string(owner) + ".ImportFrom:error importing shape record");
      continue;
    }
    ShapeRec* rec = list.AddObj(std::move(made));
    if (!IsStyleChange(rec)) continue;
    auto* change = static_cast<StyleChangeRec*>(rec);
    if (change->Flags & StyleChangeRec::kNewStyles) {
      counts = {change->FillStyles->Count, change->LineStyles->Count};
      styles = true;
    }
    const auto past = [](uint32_t index, int32_t count) {
      return count >= 0 && index > static_cast<uint32_t>(count);
    };
    if (((change->Flags & StyleChangeRec::kFillStyle0) && past(change->FillStyle0, counts.Fills)) ||
        ((change->Flags & StyleChangeRec::kFillStyle1) && past(change->FillStyle1, counts.Fills)) ||
        ((change->Flags & StyleChangeRec::kLineStyle) && past(change->LineStyle, counts.Lines)))
      Warning(std::string(owner) + ".ImportFrom:style index out of range");
  }
}

// Raises the index widths of the shape's start and of each record bringing
// new styles so that the indices written in them fit.
void PrepareStyleBits(const ObjList& list, int& fillBits, int& lineBits) {
  int* fill = &fillBits;
  int* line = &lineBits;
  for (int32_t i = 1; i <= list.Count; ++i) {
    auto* rec = list.Get<ShapeRec>(i);
    rec->CalcStyleBits(*fill, *line);
    if (!IsStyleChange(rec)) continue;
    auto* change = static_cast<StyleChangeRec*>(rec);
    if (!(change->Flags & StyleChangeRec::kNewStyles)) continue;
    change->NewFillBits = CalcMinBits(std::min<int32_t>(change->FillStyles->Count, kMostStyleIndex), false);
    change->NewLineBits = CalcMinBits(std::min<int32_t>(change->LineStyles->Count, kMostStyleIndex), false);
    fill = &change->NewFillBits;
    line = &change->NewLineBits;
  }
}

void WriteRecords(const ObjList& list, SwfStream& s, int fillBits, int lineBits, int32_t limit) {
  const int32_t n = std::min(limit, list.Count);
  for (int32_t i = 1; i <= n; ++i) list.Get<ShapeRec>(i)->ExportTo(s, fillBits, lineBits);
  s.WriteNBits(0, 6);
  s.AlignByte();
}

void RecordDependencies(const ObjList& list, SwfStream& s) {
  for (int32_t i = list.Count; i >= 1; --i) list.Get<ShapeRec>(i)->ExportDependenciesTo(s);
}

// Only a record bringing new styles has references (its fills) to resolve;
// the edges, by far the most records, are passed over without a call.
void ResolveRecordReferences(const ObjList& list) {
  for (int32_t i = 0; i < list.Count; ++i) {
    auto* rec = static_cast<ShapeRec*>(list.Items[i]);
    if (IsStyleChange(rec)) rec->ResolveReferences();
  }
}

// The one style of an outline: a black hairline.
void WriteHairlineStyles(SwfStream& s, bool hasAlpha) {
  s.WriteByte(0);  // no fills
  s.WriteByte(1);
  s.WriteWord(1);
  for (int i = 0; i < 3; ++i) s.WriteByte(0);
  if (hasAlpha) s.WriteByte(255);
}

}  // namespace

// ---- Style change ----

void StyleChangeRec::Init() {
  ShapeRec::Init();
  ObjID = kStyleChangeRec;
  FillStyles = NewFillStyleList(this, HasAlpha);
  LineStyles = NewLineStyleList(this, HasAlpha);
}

void StyleChangeRec::Clear() {
  Flags = 0;
  MoveDeltaX = MoveDeltaY = 0;
  FillStyle0 = FillStyle1 = LineStyle = 0;
  FillStyles->Clear();
  LineStyles->Clear();
}

void StyleChangeRec::Done() {
  FreeObj(FillStyles, this);
  FreeObj(LineStyles, this);
  ShapeRec::Done();
}

void StyleChangeRec::ImportFrom(SwfStream& s, CharacterDict* dict, int& fillBits, int& lineBits) {
  Clear();
  if (s.ReadBit()) Warning("StyleChangeRec.ImportFrom:unexpected value");
  Flags = static_cast<uint8_t>(s.ReadUBits(5));
  if (Flags & kMoveTo) {
    const int n = static_cast<int>(s.ReadUBits(5));
    MoveDeltaX = s.ReadSBits(n);
    MoveDeltaY = s.ReadSBits(n);
  }
  if (Flags & kFillStyle0) FillStyle0 = s.ReadUBits(fillBits);
  if (Flags & kFillStyle1) FillStyle1 = s.ReadUBits(fillBits);
  if (Flags & kLineStyle) LineStyle = s.ReadUBits(lineBits);
  if (Flags & kNewStyles) {
    s.AlignByte();
    FillStyles->ImportFrom(s, dict);
    LineStyles->ImportFrom(s);
    fillBits = ReadBits4(s);
    lineBits = ReadBits4(s);
  }
}

void StyleChangeRec::ExportTo(SwfStream& s, int& fillBits, int& lineBits) {
  const bool outline = ShapeOutlineMode;
  const uint8_t flags = static_cast<uint8_t>(outline ? Flags | kLineStyle : Flags);
  s.WriteBit(false);
  s.WriteNBits(flags, 5);
  if (flags & kMoveTo) {
    // The move is absolute and cannot be split: a position beyond the widest
    // field is clamped, and kept so, so that the file reads back as the shape is.
    const int32_t x = std::clamp(MoveDeltaX, -kMostMoveDelta, kMostMoveDelta);
    const int32_t y = std::clamp(MoveDeltaY, -kMostMoveDelta, kMostMoveDelta);
    if (x != MoveDeltaX || y != MoveDeltaY) {
      MoveDeltaX = x;
      MoveDeltaY = y;
      Warning("StyleChangeRec.ExportTo:value out of range, clamped");
    }
    const int n = CalcMinBits2(x, y, true);
    s.WriteNBits(static_cast<uint32_t>(n), 5);
    s.WriteNBits(static_cast<uint32_t>(x), n);
    s.WriteNBits(static_cast<uint32_t>(y), n);
  }
  if (flags & kFillStyle0) WriteIndex(s, outline ? 0 : FillStyle0, fillBits);
  if (flags & kFillStyle1) WriteIndex(s, outline ? 0 : FillStyle1, fillBits);
  if (flags & kLineStyle) WriteIndex(s, outline ? 1 : LineStyle, lineBits);
  if (!(flags & kNewStyles)) return;
  s.AlignByte();
  if (outline) {
    WriteHairlineStyles(s, HasAlpha);
    fillBits = 0;
    lineBits = 1;
  } else {
    FillStyles->ExportTo(s);
    LineStyles->ExportTo(s);
    fillBits = std::max<int>(NewFillBits, CalcMinBits(FillStyles->Count, false));
    lineBits = std::max<int>(NewLineBits, CalcMinBits(LineStyles->Count, false));
  }
  s.WriteNBits(static_cast<uint32_t>(fillBits), 4);
  s.WriteNBits(static_cast<uint32_t>(lineBits), 4);
}

void StyleChangeRec::ExportDependenciesTo(SwfStream& s) {
  if (Flags & kNewStyles) FillStyles->ExportDependenciesTo(s);
}

void StyleChangeRec::ResolveReferences() {
  if (Flags & kNewStyles) FillStyles->ResolveReferences();
}

void StyleChangeRec::CalcStyleBits(int& fillBits, int& lineBits) {
  if (Flags & kFillStyle0) RaiseBits(fillBits, FillStyle0);
  if (Flags & kFillStyle1) RaiseBits(fillBits, FillStyle1);
  if (Flags & kLineStyle) RaiseBits(lineBits, LineStyle);
}

// ---- Edges ----

void StraightEdgeRec::Init() {
  ShapeRec::Init();
  ObjID = kStraightEdgeRec;
}

void StraightEdgeRec::Clear() {
  GeneralLine = 1;
  VertLine = 0;
  DeltaX = DeltaY = 0;
}

void StraightEdgeRec::ImportFrom(SwfStream& s, CharacterDict*, int&, int&) {
  if (s.ReadUBits(2) != 3) Warning("StraightEdgeRec.ImportFrom:unexpected value");
  const int n = static_cast<int>(s.ReadUBits(4)) + 2;
  GeneralLine = s.ReadBit();
  if (GeneralLine) {
    DeltaX = s.ReadSBits(n);
    DeltaY = s.ReadSBits(n);
    return;
  }
  VertLine = s.ReadBit();
  if (VertLine)
    DeltaY = s.ReadSBits(n);
  else
    DeltaX = s.ReadSBits(n);
}

void StraightEdgeRec::ExportTo(SwfStream& s, int&, int&) {
  const bool general = GeneralLine != 0;
  const bool vertical = !general && VertLine;
  const int64_t dx = vertical ? 0 : DeltaX;
  const int64_t dy = general || vertical ? DeltaY : 0;
  const int64_t most = std::max(std::abs(dx), std::abs(dy));
  // A long edge (a wide bitmap's border) becomes several edges along the same
  // line: never a width the 4-bit field would wrap.
  const int64_t pieces = most <= kMostEdgeDelta ? 1 : (most + kMostEdgeDelta - 1) / kMostEdgeDelta;
  for (int64_t i = 1; i <= pieces; ++i) {
    const auto x = static_cast<int32_t>(dx * i / pieces - dx * (i - 1) / pieces);
    const auto y = static_cast<int32_t>(dy * i / pieces - dy * (i - 1) / pieces);
    WriteStraight(s, general, vertical, x, y);
  }
}

void CurvedEdgeRec::Init() {
  ShapeRec::Init();
  ObjID = kCurvedEdgeRec;
}

void CurvedEdgeRec::Clear() { ControlDeltaX = ControlDeltaY = AnchorDeltaX = AnchorDeltaY = 0; }

void CurvedEdgeRec::ImportFrom(SwfStream& s, CharacterDict*, int&, int&) {
  if (s.ReadUBits(2) != 2) Warning("CurvedEdgeRec.ImportFrom:unexpected value");
  const int n = static_cast<int>(s.ReadUBits(4)) + 2;
  ControlDeltaX = s.ReadSBits(n);
  ControlDeltaY = s.ReadSBits(n);
  AnchorDeltaX = s.ReadSBits(n);
  AnchorDeltaY = s.ReadSBits(n);
}

void CurvedEdgeRec::ExportTo(SwfStream& s, int&, int&) {
  WriteCurvePieces(s, ControlDeltaX, ControlDeltaY, AnchorDeltaX, AnchorDeltaY, 0);
}

ShapeRec* NewShapeRec(uint8_t sixBits, BaseObj* owner, bool hasAlpha) {
  if (!(sixBits & 32)) return NewObj<StyleChangeRec>(owner, hasAlpha);
  if (sixBits & 16) return NewObj<StraightEdgeRec>(owner);
  return NewObj<CurvedEdgeRec>(owner);
}

// ---- ShapeX ----

ShapeX::ShapeX(bool hasAlpha) : ObjList(kShapeXTraits), HasAlpha(hasAlpha) {}

void ShapeX::ImportFrom(SwfStream& s, CharacterDict* dict, StyleCounts counts) {
  Clear();
  ReadRecords(*this, s, dict, HasAlpha, counts, "ShapeX");
}

void ShapeX::ImportWithinFrom(SwfStream& s, CharacterDict* dict, StyleCounts counts) {
  Clear();
  ReadRecords(*this, s, dict, HasAlpha, counts, "ShapeX", true);
}

void ShapeX::ExportTo(SwfStream& s, int fillBits, int lineBits) {
  fillBits = std::clamp(fillBits, 0, kMostStyleBits);
  lineBits = std::clamp(lineBits, 0, kMostStyleBits);
  PrepareStyleBits(*this, fillBits, lineBits);
  s.WriteNBits(static_cast<uint32_t>(fillBits), 4);
  s.WriteNBits(static_cast<uint32_t>(lineBits), 4);
  WriteRecords(*this, s, fillBits, lineBits, Count);
}

void ShapeX::ExportDependenciesTo(SwfStream& s) { RecordDependencies(*this, s); }

void ShapeX::ResolveReferences() { ResolveRecordReferences(*this); }

ShapeX* NewShapeX(BaseObj* owner, bool hasAlpha) { return NewObj<ShapeX>(owner, hasAlpha); }

// ---- ShapeWithStyle ----

ShapeWithStyle::ShapeWithStyle(bool hasAlpha) : ObjList(kShapeWithStyleTraits), HasAlpha(hasAlpha) {}

void ShapeWithStyle::Init() {
  ObjList::Init();
  FillStyles = NewFillStyleList(this, HasAlpha);
  LineStyles = NewLineStyleList(this, HasAlpha);
}

void ShapeWithStyle::Clear() {
  ObjList::Clear();
  FillStyles->Clear();
  LineStyles->Clear();
}

void ShapeWithStyle::Done() {
  FreeObj(FillStyles, this);
  FreeObj(LineStyles, this);
  ObjList::Done();
}

void ShapeWithStyle::AddObj(BaseObj* obj) {
  recordStyles_ = true;
  ObjList::AddObj(obj);
}

void ShapeWithStyle::InsertObj(BaseObj* obj, int32_t no) {
  recordStyles_ = true;
  ObjList::InsertObj(obj, no);
}

void ShapeWithStyle::SetObj(int32_t no, BaseObj* obj) {
  recordStyles_ = true;
  ObjList::SetObj(no, obj);
}

void ShapeWithStyle::ImportFrom(SwfStream& s, CharacterDict* dict) {
  Clear();
  recordStyles_ = true;
  FillStyles->ImportFrom(s, dict);
  LineStyles->ImportFrom(s);
  // Set only once every record is read: a failure leaves the records looked at.
  recordStyles_ = ReadRecords(*this, s, dict, HasAlpha, {FillStyles->Count, LineStyles->Count}, "ShapeWithStyle");
  ShrinkToCount();
}

void ShapeWithStyle::ExportTo(SwfStream& s) {
  FillStyles->ExportTo(s);
  LineStyles->ExportTo(s);
  // Raised by the records too: an index past its list (a damaged file) is
  // written back as read rather than cut to the list's width.
  int fillBits = CalcMinBits(FillStyles->Count, false);
  int lineBits = CalcMinBits(LineStyles->Count, false);
  PrepareStyleBits(*this, fillBits, lineBits);
  s.WriteNBits(static_cast<uint32_t>(fillBits), 4);
  s.WriteNBits(static_cast<uint32_t>(lineBits), 4);
  WriteRecords(*this, s, fillBits, lineBits, Count);
}

void ShapeWithStyle::ExportOutlineTo(SwfStream& s, int32_t recordLimit) {
  WriteHairlineStyles(s, HasAlpha);
  s.WriteNBits(0, 4);
  s.WriteNBits(1, 4);
  SwitchScope outline(ShapeOutlineMode, true);
  WriteRecords(*this, s, 0, 1, recordLimit);
}

void ShapeWithStyle::ExportDependenciesTo(SwfStream& s) {
  RecordDependencies(*this, s);
  FillStyles->ExportDependenciesTo(s);
}

void ShapeWithStyle::ResolveReferences() {
  if (recordStyles_) ResolveRecordReferences(*this);
  FillStyles->ResolveReferences();
}

bool ShapeWithStyle::WritesQuietly() const {
  if (!FillStyles->WritesQuietly() || !LineStyles->WritesQuietly()) return false;
  if (!recordStyles_) return true;
  for (int32_t i = 0; i < Count; ++i) {
    const auto* rec = static_cast<const ShapeRec*>(Items[i]);
    if (!IsStyleChange(rec)) continue;
    const auto* change = static_cast<const StyleChangeRec*>(rec);
    if ((change->Flags & StyleChangeRec::kNewStyles) &&
        (!change->FillStyles->WritesQuietly() || !change->LineStyles->WritesQuietly()))
      return false;
  }
  return true;
}

ShapeWithStyle* NewShapeWithStyle(BaseObj* owner, bool hasAlpha) { return NewObj<ShapeWithStyle>(owner, hasAlpha); }

// ---- DefineShape tags ----

void DefineShapeTag::Init() {
  Tag::Init();
  Code = ownCode_;
  // A shape made by a builder is written with the long record header; one read
  // from a file takes the form it was read with.
  LongHeader = true;
  Bounds = NewObj<SwfRect>(this);
  Shape = NewShapeWithStyle(this, HasAlpha);
}

void DefineShapeTag::Clear() {
  Tag::Clear();
  Bounds->Clear();
  Shape->Clear();
}

void DefineShapeTag::Done() {
  FreeObj(Bounds, this);
  FreeObj(Shape, this);
  Tag::Done();
}

void DefineShapeTag::ImportBodyFrom(SwfStream& s, int32_t) {
  ChrID = s.ReadWord();
  Bounds->ImportFrom(s);
  Shape->ImportFrom(s, DictRef);
}

void DefineShapeTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(ChrID);
  Bounds->ExportTo(s);
  Shape->ExportTo(s);
}

void DefineShapeTag::ExportDependenciesTo(SwfStream& s) { Shape->ExportDependenciesTo(s); }

void DefineShapeTag::ResolveReferences() { Shape->ResolveReferences(); }

void DefineShapeTag::GetBounds(SwfRect& rect) { rect.Assign(*Bounds); }

// A shape writes nothing after its own record.
bool DefineShapeTag::WritesItselfAloneQuietly() const { return Shape->WritesQuietly(); }

void DefineShapeTag::ExportOutlineBodyTo(SwfStream& s, uint16_t newId, int32_t recordLimit) {
  s.WriteWord(newId);
  Bounds->ExportTo(s);
  Shape->ExportOutlineTo(s, recordLimit);
}

DefineShapeTag* NewShapeTag(TagCode code, BaseObj* owner) {
  return NewObj<DefineShapeTag>(owner, code, code == TagCode::DefineShape3);
}

}  // namespace quintra
