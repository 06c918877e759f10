// Bit-level fixture bytes and value dumps for the shape and morph tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/bitstream.h"
#include "support/test_support.h"
#include "swf/chars/shape.h"

namespace quintra::test {

// Bytes written field by field: bit fields most significant bit first,
// words little-endian, as a record lays them out.
class Bits {
 public:
  Bits() : s_(MakeObj<SwfStream>(nullptr)) {}
  Bits& U(uint32_t v, int n) {
    s_->WriteNBits(v, n);
    return *this;
  }
  Bits& S(int32_t v, int n) { return U(static_cast<uint32_t>(v), n); }
  Bits& Align() {
    s_->AlignByte();
    return *this;
  }
  Bits& B(uint8_t v) {
    s_->WriteByte(v);
    return *this;
  }
  Bits& W(uint16_t v) {
    s_->WriteWord(v);
    return *this;
  }
  Bits& Raw(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) s_->WriteByte(b);
    return *this;
  }
  std::vector<uint8_t> Get() const { return BytesOf(*s_); }

 private:
  ObjPtr<SwfStream> s_;
};

// One line per record with every value it holds.
inline std::string DumpRecords(const ObjList& records) {
  std::string out;
  for (int32_t i = 1; i <= records.Count; ++i) {
    const BaseObj* r = records.GetObj(i);
    switch (r->ObjID) {
      case kStyleChangeRec: {
        auto* c = static_cast<const StyleChangeRec*>(r);
        out += "style flags=" + std::to_string(c->Flags);
        if (c->Flags & StyleChangeRec::kMoveTo)
          out += " move=" + std::to_string(c->MoveDeltaX) + "," + std::to_string(c->MoveDeltaY);
        if (c->Flags & StyleChangeRec::kFillStyle0) out += " fill0=" + std::to_string(c->FillStyle0);
        if (c->Flags & StyleChangeRec::kFillStyle1) out += " fill1=" + std::to_string(c->FillStyle1);
        if (c->Flags & StyleChangeRec::kLineStyle) out += " line=" + std::to_string(c->LineStyle);
        if (c->Flags & StyleChangeRec::kNewStyles)
          out += " new=" + std::to_string(c->FillStyles->Count) + "/" + std::to_string(c->LineStyles->Count);
        break;
      }
      case kStraightEdgeRec: {
        auto* e = static_cast<const StraightEdgeRec*>(r);
        if (e->GeneralLine)
          out += "line " + std::to_string(e->DeltaX) + "," + std::to_string(e->DeltaY);
        else if (e->VertLine)
          out += "vline " + std::to_string(e->DeltaY);
        else
          out += "hline " + std::to_string(e->DeltaX);
        break;
      }
      case kCurvedEdgeRec: {
        auto* c = static_cast<const CurvedEdgeRec*>(r);
        out += "curve " + std::to_string(c->ControlDeltaX) + "," + std::to_string(c->ControlDeltaY) + " " +
               std::to_string(c->AnchorDeltaX) + "," + std::to_string(c->AnchorDeltaY);
        break;
      }
      default:
        out += "?";
    }
    out += "\n";
  }
  return out;
}

}  // namespace quintra::test
