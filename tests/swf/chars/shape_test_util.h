// Fixture bytes and value dumps for the shape and morph tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/bitstream.h"
#include "support/test_support.h"
#include "swf/chars/morph.h"
#include "swf/chars/shape.h"
#include "swf/core/matrix.h"

namespace quintra::test {

// A rectangle as the writer lays it out.
inline std::vector<uint8_t> RectBytes(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) {
  // The bytes come from SwfRect's own ExportTo, so they use whatever field width the writer picks
  // for these four values; tests compare against this result instead of hand-built bits.
  auto s = MakeObj<SwfStream>(nullptr);
  auto r = MakeObj<SwfRect>(nullptr);
  r->Xmin = xmin;
  r->Ymin = ymin;
  r->Xmax = xmax;
  r->Ymax = ymax;
  r->ExportTo(*s);
  return BytesOf(*s);
}

inline std::string DumpColor(const SwfColor& c) {
  return std::to_string(c.R) + "." + std::to_string(c.G) + "." + std::to_string(c.B) +
         (c.HasAlpha ? "." + std::to_string(c.A) : "");
}

inline std::string DumpRect(const SwfRect& r) {
  return std::to_string(r.Xmin) + " " + std::to_string(r.Ymin) + " " + std::to_string(r.Xmax) + " " +
         std::to_string(r.Ymax);
}

inline std::string DumpFills(const FillStyleXList& fills) {
  std::string out;
  // Style lists are indexed from 1 through Count, like every list walked in these dumps.
  for (int32_t i = 1; i <= fills.Count; ++i) {
    const FillStyle* f = fills.GetItem(i);
    out += "fill " + std::to_string(f->FillType);
    // The fill's kind is found by dynamic_cast on its concrete class; a fill that is neither
    // solid, gradient nor bitmap gets only its type number on its line.
    if (auto* solid = dynamic_cast<const FSSolid*>(f)) {
      out += " solid " + DumpColor(*solid->Color);
    } else if (auto* grad = dynamic_cast<const FSGradient*>(f)) {
      out += " gradient " + grad->Matrix->Describe();
      // Each gradient stop is appended after the matrix description as ratio:colour, separated by
      // spaces.
      for (int32_t g = 1; g <= grad->Gradient->Count; ++g)
        out += " " + std::to_string(grad->Gradient->GetItem(g)->Ratio) + ":" +
               DumpColor(*grad->Gradient->GetItem(g)->Color);
    } else if (auto* bmp = dynamic_cast<const FSBitmap*>(f)) {
      out += " bitmap " + std::to_string(bmp->BitmapID) + " " + bmp->Matrix->Describe();
    }
    out += "\n";
  }
  return out;
}

inline std::string DumpLines(const LineStyleXList& lines) {
  std::string out;
  // One line per style: the width, then the colour as DumpColor writes it.
  for (int32_t i = 1; i <= lines.Count; ++i)
    out += "linestyle " + std::to_string(lines.GetItem(i)->Width) + " " + DumpColor(*lines.GetItem(i)->Color) + "\n";
  return out;
}

// One line per record with every value it holds.
inline std::string DumpRecords(const ObjList& records) {
  std::string out;
  for (int32_t i = 1; i <= records.Count; ++i) {
    // Records are told apart by ObjID and then static_cast, so the cast is only as sound as the
    // ObjID each record reports.
    const BaseObj* r = records.GetObj(i);
    switch (r->ObjID) {
      case kStyleChangeRec: {
        auto* c = static_cast<const StyleChangeRec*>(r);
        // Flags are printed as the plain decimal sum of the bits: in the new-styles test, fill0
        // (2) plus new styles (16) prints as "flags=18".
        out += "style flags=" + std::to_string(c->Flags);
        if (c->Flags & StyleChangeRec::kMoveTo)
          out += " move=" + std::to_string(c->MoveDeltaX) + "," + std::to_string(c->MoveDeltaY);
        if (c->Flags & StyleChangeRec::kFillStyle0) out += " fill0=" + std::to_string(c->FillStyle0);
        if (c->Flags & StyleChangeRec::kFillStyle1) out += " fill1=" + std::to_string(c->FillStyle1);
        if (c->Flags & StyleChangeRec::kLineStyle) out += " line=" + std::to_string(c->LineStyle);
        if (c->Flags & StyleChangeRec::kNewStyles)
          out += " new=" + std::to_string(c->FillStyles->Count) + "/" + std::to_string(c->LineStyles->Count);
        // When the new lists hold entries, their styles follow on lines of their own, so one style
        // change can span several lines and its text already ends in a newline.
        if (c->Flags & StyleChangeRec::kNewStyles && (c->FillStyles->Count || c->LineStyles->Count))
          out += "\n" + DumpFills(*c->FillStyles) + DumpLines(*c->LineStyles);
        break;
      }
      case kStraightEdgeRec: {
        auto* e = static_cast<const StraightEdgeRec*>(r);
        // GeneralLine is tested before VertLine, so a general line prints both deltas even if
        // VertLine is also set; otherwise only the delta on the edge's own axis is printed.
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
        // An unexpected record kind prints "?" instead of stopping, so a test string that compares
        // unequal shows where it happened.
        out += "?";
    }
    // The newline is added only when the record's text lacks one; a style change with new styles
    // already ends in the newline of its last style line.
    if (out.back() != '\n') out += "\n";
  }
  return out;
}

// Every value of a shape tag or morph shape tag.
inline std::string DumpShapeTag(const DefineShapeTag& tag) {
  // The tag's code is printed through CodeWord, then the shape-level fill and line styles, then
  // every record of the shape.
  return "shape " + std::to_string(CodeWord(tag.Code)) + " id " + std::to_string(tag.ChrID) + " bounds " +
         DumpRect(*tag.Bounds) + "\n" + DumpFills(*tag.Shape->FillStyles) + DumpLines(*tag.Shape->LineStyles) +
         DumpRecords(*tag.Shape);
}

inline std::string DumpMorphTag(const DefineMorphShapeTag& tag) {
  std::string out = "morph id " + std::to_string(tag.ChrID) + " bounds " + DumpRect(*tag.StartBounds) + " / " +
                    DumpRect(*tag.EndBounds) + "\n";
  // Each morph fill pairs a start and an end value, printed start first; gradient stops appear as
  // startRatio:colour/endRatio:colour.
  for (int32_t i = 1; i <= tag.MorphFillStyles->Count; ++i) {
    const MorphFillStyle* f = tag.MorphFillStyles->GetItem(i);
    out += "fill " + std::to_string(f->FillType);
    if (auto* solid = dynamic_cast<const MFSSolid*>(f)) {
      out += " solid " + DumpColor(*solid->StartColor) + " " + DumpColor(*solid->EndColor);
    } else if (auto* grad = dynamic_cast<const MFSGradient*>(f)) {
      out += " gradient " + grad->StartMatrix->Describe() + " / " + grad->EndMatrix->Describe();
      for (int32_t g = 1; g <= grad->Gradient->Count; ++g) {
        const MorphGradRec* r = grad->Gradient->GetItem(g);
        out += " " + std::to_string(r->StartRatio) + ":" + DumpColor(*r->StartColor) + "/" +
               std::to_string(r->EndRatio) + ":" + DumpColor(*r->EndColor);
      }
    } else if (auto* bmp = dynamic_cast<const MFSBitmap*>(f)) {
      out += " bitmap " + std::to_string(bmp->BitmapID) + " " + bmp->StartMatrix->Describe() + " / " +
             bmp->EndMatrix->Describe();
    }
    out += "\n";
  }
  for (int32_t i = 1; i <= tag.MorphLineStyles->Count; ++i) {
    const MorphLineStyle* l = tag.MorphLineStyles->GetItem(i);
    out += "linestyle " + std::to_string(l->StartWidth) + "/" + std::to_string(l->EndWidth) + " " +
           DumpColor(*l->StartColor) + "/" + DumpColor(*l->EndColor) + "\n";
  }
  // The two edge lists are dumped under "start" and "end" headings, so a difference shows which of
  // the two shapes it lies in.
  return out + "start\n" + DumpRecords(*tag.StartEdges) + "end\n" + DumpRecords(*tag.EndEdges);
}

}  // namespace quintra::test
