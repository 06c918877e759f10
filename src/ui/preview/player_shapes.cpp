// Shape records into paths: the builder that joins edges by fill style, and
// the walks over shape, glyph and morph-shape records that feed it.
#include "ui/preview/player_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "runtime/lists.h"
#include "swf/chars/morph.h"
#include "swf/chars/raw_chr.h"
#include "swf/chars/shape.h"
#include "swf/chars/styles.h"

namespace quintra {

namespace {

QTransform Lerp(const QTransform& a, const QTransform& b, double t) {
  auto l = [t](double x, double y) { return x + (y - x) * t; };
  return QTransform(l(a.m11(), b.m11()), l(a.m12(), b.m12()), l(a.m21(), b.m21()), l(a.m22(), b.m22()),
                    l(a.dx(), b.dx()), l(a.dy(), b.dy()));
}

QColor Lerp(const QColor& a, const QColor& b, double t) {
  auto l = [t](int x, int y) { return std::clamp(static_cast<int>(std::lround(x + (y - x) * t)), 0, 255); };
  return QColor(l(a.red(), b.red()), l(a.green(), b.green()), l(a.blue(), b.blue()), l(a.alpha(), b.alpha()));
}

// Gradient records as brush stops. Ratios that do not rise are moved to
// one step after the record before them, and records pushed past the end
// are dropped: the earlier record of a tie wins.
QGradientStops RisingStops(const std::vector<std::pair<double, QColor>>& records) {
  QGradientStops stops;
  double last = -1;
  for (const auto& [ratio, color] : records) {
    const double at = std::max(ratio, last + 1);
    if (at > 255) break;
    stops.append({at / 255.0, color});
    last = at;
  }
  return stops;
}

QGradientStops StopsOf(const GradRecXList* list) {
  std::vector<std::pair<double, QColor>> records;
  for (int32_t i = 1; list && i <= list->Count; ++i) {
    const GradRecX* g = list->GetItem(i);
    records.emplace_back(g->Ratio, ToQt(g->Color));
  }
  return RisingStops(records);
}

Paint PaintOf(const FillStyle* fill) {
  Paint p;
  if (auto* solid = dynamic_cast<const FSSolid*>(fill)) {
    p.Kind = Paint::kSolid;
    p.Color = ToQt(solid->Color);
  } else if (auto* grad = dynamic_cast<const FSGradient*>(fill)) {
    p.Kind = (fill->FillType & 0xF0) == 0x10 && fill->FillType != 0x10 ? Paint::kRadial : Paint::kLinear;
    p.Stops = StopsOf(grad->Gradient);
    if (grad->Matrix) p.Matrix = ToQt(*grad->Matrix);
  } else if (auto* bmp = dynamic_cast<const FSBitmap*>(fill)) {
    p.Kind = Paint::kBitmap;
    p.Bitmap = bmp->Bitmap ? bmp->Bitmap : ResolveChr(bmp->DictRef, bmp->BitmapID);
    if (bmp->Matrix) p.Matrix = ToQt(*bmp->Matrix);
    p.Clipped = (fill->FillType & 1) != 0;
    p.Smooth = (fill->FillType & 2) == 0;
  }
  return p;
}

// Gathers the edges of a shape by style and joins each fill's edges into
// closed outlines: an edge runs forward for the fill on its right side
// (fill style 1) and backward for the one on its left (fill style 0).
class PathBuilder {
 public:
  void NewGroup(std::vector<Paint> fills, std::vector<LinePaint> lines) {
    Flush();
    group_ = StyleGroup{};
    group_.Fills = std::move(fills);
    group_.Lines = std::move(lines);
    fillEdges_.assign(group_.Fills.size(), {});
    lineEdges_.assign(group_.Lines.size(), {});
    fill0_ = fill1_ = line_ = 0;
    open_ = true;
  }
  void SetFill0(uint32_t n) { fill0_ = n; }
  void SetFill1(uint32_t n) { fill1_ = n; }
  void SetLine(uint32_t n) { line_ = n; }
  void MoveTo(QPointF p) { at_ = p; }
  void LineTo(QPointF p) { Add(Edge{at_, at_, p, false}); }
  void CurveTo(QPointF c, QPointF p) { Add(Edge{at_, c, p, true}); }
  QPointF At() const { return at_; }

  ShapeDrawing Finish() {
    Flush();
    return std::move(drawing_);
  }

 private:
  struct Edge {
    QPointF From, Ctrl, To;
    bool Curve;
    Edge Reversed() const { return Edge{To, Ctrl, From, Curve}; }
  };

  void Add(const Edge& e) {
    at_ = e.To;
    if (!open_) return;
    if (fill0_ >= 1 && fill0_ <= fillEdges_.size()) fillEdges_[fill0_ - 1].push_back(e.Reversed());
    if (fill1_ >= 1 && fill1_ <= fillEdges_.size()) fillEdges_[fill1_ - 1].push_back(e);
    if (line_ >= 1 && line_ <= lineEdges_.size()) lineEdges_[line_ - 1].push_back(e);
  }

  static void Append(QPainterPath& path, const Edge& e) {
    if (e.Curve)
      path.quadTo(e.Ctrl, e.To);
    else
      path.lineTo(e.To);
  }

  static uint64_t Key(QPointF p) {
    const auto x = static_cast<int64_t>(std::llround(p.x() * 8));
    const auto y = static_cast<int64_t>(std::llround(p.y() * 8));
    return (static_cast<uint64_t>(x) << 32) ^ static_cast<uint64_t>(y & 0xFFFFFFFF);
  }

  // The edges meeting at one point: those that start there and those that
  // end there, each list read from `Next*` on (what comes before is used).
  struct EdgeEnds {
    std::vector<size_t> Starting, Ending;
    size_t NextStarting = 0, NextEnding = 0;
  };

  static size_t FirstUnused(const std::vector<size_t>& list, size_t& next, const std::vector<bool>& used) {
    while (next < list.size() && used[list[next]]) ++next;
    return next < list.size() ? list[next] : SIZE_MAX;
  }

  // Joins one fill's edges into closed outlines for the odd-even rule, which
  // counts the edges a ray crosses whatever their direction. Writers draw an
  // outline in runs that need not follow one another head to tail (two runs
  // from one corner to the opposite one, the fill set once for both), so
  // where no edge goes on forward, one that ends there is taken backward.
  // Only an outline that is open in the file stays open and is closed
  // straight.
  static QPainterPath JoinFill(const std::vector<Edge>& edges) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    std::unordered_map<uint64_t, EdgeEnds> ends;
    ends.reserve(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
      ends[Key(edges[i].From)].Starting.push_back(i);
      ends[Key(edges[i].To)].Ending.push_back(i);
    }
    std::vector<bool> used(edges.size(), false);
    for (size_t first = 0; first < edges.size(); ++first) {
      if (used[first]) continue;
      used[first] = true;
      const uint64_t home = Key(edges[first].From);
      path.moveTo(edges[first].From);
      Append(path, edges[first]);
      uint64_t end = Key(edges[first].To);
      while (end != home) {
        EdgeEnds& here = ends[end];
        if (const size_t next = FirstUnused(here.Starting, here.NextStarting, used); next != SIZE_MAX) {
          used[next] = true;
          Append(path, edges[next]);
          end = Key(edges[next].To);
        } else if (const size_t back = FirstUnused(here.Ending, here.NextEnding, used); back != SIZE_MAX) {
          used[back] = true;
          Append(path, edges[back].Reversed());
          end = Key(edges[back].From);
        } else {
          break;
        }
      }
      path.closeSubpath();
    }
    return path;
  }

  static QPainterPath JoinLine(const std::vector<Edge>& edges) {
    QPainterPath path;
    bool first = true;
    QPointF at;
    for (const Edge& e : edges) {
      if (first || e.From != at) path.moveTo(e.From);
      first = false;
      Append(path, e);
      at = e.To;
    }
    return path;
  }

  void Flush() {
    if (!open_) return;
    for (const auto& edges : fillEdges_) group_.FillPaths.push_back(JoinFill(edges));
    for (const auto& edges : lineEdges_) group_.LinePaths.push_back(JoinLine(edges));
    drawing_.Groups.push_back(std::move(group_));
    group_ = StyleGroup{};
    open_ = false;
  }

  ShapeDrawing drawing_;
  StyleGroup group_;
  std::vector<std::vector<Edge>> fillEdges_, lineEdges_;
  uint32_t fill0_ = 0, fill1_ = 0, line_ = 0;
  QPointF at_;
  bool open_ = false;
};

void StylesOf(const FillStyleXList* fills, const LineStyleXList* lines, std::vector<Paint>& outFills,
              std::vector<LinePaint>& outLines) {
  for (int32_t i = 1; fills && i <= fills->Count; ++i) outFills.push_back(PaintOf(fills->GetItem(i)));
  for (int32_t i = 1; lines && i <= lines->Count; ++i) {
    const LineStyleX* l = lines->GetItem(i);
    outLines.push_back(LinePaint{static_cast<double>(l->Width), ToQt(l->Color)});
  }
}

// Walks shape records into `b`; with `glyph` every fill index means fill 1.
void WalkRecords(const ObjList& records, PathBuilder& b, bool glyph) {
  for (int32_t i = 1; i <= records.Count; ++i) {
    const BaseObj* r = records.GetObj(i);
    if (auto* sc = dynamic_cast<const StyleChangeRec*>(r)) {
      if ((sc->Flags & StyleChangeRec::kNewStyles) && !glyph) {
        std::vector<Paint> fills;
        std::vector<LinePaint> lines;
        StylesOf(sc->FillStyles, sc->LineStyles, fills, lines);
        b.NewGroup(std::move(fills), std::move(lines));
      }
      if (sc->Flags & StyleChangeRec::kMoveTo) b.MoveTo(QPointF(sc->MoveDeltaX, sc->MoveDeltaY));
      if (sc->Flags & StyleChangeRec::kFillStyle0) b.SetFill0(glyph ? std::min<uint32_t>(sc->FillStyle0, 1) : sc->FillStyle0);
      if (sc->Flags & StyleChangeRec::kFillStyle1) b.SetFill1(glyph ? std::min<uint32_t>(sc->FillStyle1, 1) : sc->FillStyle1);
      if (sc->Flags & StyleChangeRec::kLineStyle) b.SetLine(glyph ? 0 : sc->LineStyle);
    } else if (auto* se = dynamic_cast<const StraightEdgeRec*>(r)) {
      double dx = se->DeltaX, dy = se->DeltaY;
      if (!se->GeneralLine) (se->VertLine ? dx : dy) = 0;
      b.LineTo(b.At() + QPointF(dx, dy));
    } else if (auto* ce = dynamic_cast<const CurvedEdgeRec*>(r)) {
      const QPointF c = b.At() + QPointF(ce->ControlDeltaX, ce->ControlDeltaY);
      b.CurveTo(c, c + QPointF(ce->AnchorDeltaX, ce->AnchorDeltaY));
    }
  }
}

}  // namespace

ShapeDrawing ConvertShape(const DefineShapeTag& tag) {
  PathBuilder b;
  if (!tag.Shape) return b.Finish();
  std::vector<Paint> fills;
  std::vector<LinePaint> lines;
  StylesOf(tag.Shape->FillStyles, tag.Shape->LineStyles, fills, lines);
  b.NewGroup(std::move(fills), std::move(lines));
  WalkRecords(*tag.Shape, b, false);
  return b.Finish();
}

QPainterPath ConvertGlyph(const ShapeX& glyph) {
  PathBuilder b;
  b.NewGroup({Paint{}}, {});
  WalkRecords(glyph, b, true);
  ShapeDrawing d = b.Finish();
  return d.Groups.empty() || d.Groups[0].FillPaths.empty() ? QPainterPath() : d.Groups[0].FillPaths[0];
}

// A morph shape between its two forms at `t` (0 the start, 1 the end): the
// end edges pair with the start edges one by one, a straight edge facing a
// curve bending at its middle.
ShapeDrawing ConvertMorph(const DefineMorphShapeTag& tag, double t) {
  PathBuilder b;
  std::vector<Paint> fills;
  std::vector<LinePaint> lines;
  for (int32_t i = 1; tag.MorphFillStyles && i <= tag.MorphFillStyles->Count; ++i) {
    const MorphFillStyle* f = tag.MorphFillStyles->GetItem(i);
    Paint p;
    if (auto* solid = dynamic_cast<const MFSSolid*>(f)) {
      p.Kind = Paint::kSolid;
      p.Color = Lerp(ToQt(solid->StartColor), ToQt(solid->EndColor), t);
    } else if (auto* grad = dynamic_cast<const MFSGradient*>(f)) {
      p.Kind = f->FillType == 0x12 || f->FillType == 0x13 ? Paint::kRadial : Paint::kLinear;
      std::vector<std::pair<double, QColor>> records;
      for (int32_t g = 1; grad->Gradient && g <= grad->Gradient->Count; ++g) {
        const MorphGradRec* r = grad->Gradient->GetItem(g);
        records.emplace_back(std::round(r->StartRatio + (r->EndRatio - r->StartRatio) * t),
                             Lerp(ToQt(r->StartColor), ToQt(r->EndColor), t));
      }
      p.Stops = RisingStops(records);
      if (grad->StartMatrix && grad->EndMatrix) p.Matrix = Lerp(ToQt(*grad->StartMatrix), ToQt(*grad->EndMatrix), t);
    } else if (auto* bmp = dynamic_cast<const MFSBitmap*>(f)) {
      p.Kind = Paint::kBitmap;
      p.Bitmap = bmp->Bitmap ? bmp->Bitmap : ResolveChr(bmp->DictRef, bmp->BitmapID);
      if (bmp->StartMatrix && bmp->EndMatrix) p.Matrix = Lerp(ToQt(*bmp->StartMatrix), ToQt(*bmp->EndMatrix), t);
      p.Clipped = (f->FillType & 1) != 0;
      p.Smooth = (f->FillType & 2) == 0;
    }
    fills.push_back(p);
  }
  for (int32_t i = 1; tag.MorphLineStyles && i <= tag.MorphLineStyles->Count; ++i) {
    const MorphLineStyle* l = tag.MorphLineStyles->GetItem(i);
    lines.push_back(LinePaint{l->StartWidth + (l->EndWidth - l->StartWidth) * t,
                              Lerp(ToQt(l->StartColor), ToQt(l->EndColor), t)});
  }
  b.NewGroup(std::move(fills), std::move(lines));
  if (!tag.StartEdges) return b.Finish();
  const ShapeX& start = *tag.StartEdges;
  const ShapeX* end = tag.EndEdges;
  int32_t e = 1;
  QPointF s0, e0;  // pen positions in the two forms
  auto mix = [t](QPointF a, QPointF z) { return a + (z - a) * t; };
  // Moves of the end form up to its next edge.
  auto endMoves = [&] {
    while (end && e <= end->Count) {
      auto* sc = dynamic_cast<const StyleChangeRec*>(end->GetObj(e));
      if (!sc) break;
      if (sc->Flags & StyleChangeRec::kMoveTo) e0 = QPointF(sc->MoveDeltaX, sc->MoveDeltaY);
      ++e;
    }
  };
  for (int32_t i = 1; i <= start.Count; ++i) {
    const BaseObj* r = start.GetObj(i);
    if (auto* sc = dynamic_cast<const StyleChangeRec*>(r)) {
      if (sc->Flags & StyleChangeRec::kMoveTo) {
        s0 = QPointF(sc->MoveDeltaX, sc->MoveDeltaY);
        endMoves();
        b.MoveTo(mix(s0, e0));
      }
      if (sc->Flags & StyleChangeRec::kFillStyle0) b.SetFill0(sc->FillStyle0);
      if (sc->Flags & StyleChangeRec::kFillStyle1) b.SetFill1(sc->FillStyle1);
      if (sc->Flags & StyleChangeRec::kLineStyle) b.SetLine(sc->LineStyle);
      continue;
    }
    // One edge of each form as a control point and an anchor.
    auto edgeOf = [](const BaseObj* rec, QPointF at, QPointF& ctrl, QPointF& to) {
      if (auto* se = dynamic_cast<const StraightEdgeRec*>(rec)) {
        double dx = se->DeltaX, dy = se->DeltaY;
        if (!se->GeneralLine) (se->VertLine ? dx : dy) = 0;
        to = at + QPointF(dx, dy);
        ctrl = (at + to) / 2;
        return true;
      }
      if (auto* ce = dynamic_cast<const CurvedEdgeRec*>(rec)) {
        ctrl = at + QPointF(ce->ControlDeltaX, ce->ControlDeltaY);
        to = ctrl + QPointF(ce->AnchorDeltaX, ce->AnchorDeltaY);
        return true;
      }
      return false;
    };
    QPointF sc1, st, ec, et;
    if (!edgeOf(r, s0, sc1, st)) continue;
    endMoves();
    if (!end || e > end->Count || !edgeOf(end->GetObj(e), e0, ec, et)) {
      ec = sc1;
      et = st;
    } else {
      ++e;
    }
    const bool curve = dynamic_cast<const CurvedEdgeRec*>(r) ||
                       (end && e - 1 >= 1 && e - 1 <= end->Count && dynamic_cast<const CurvedEdgeRec*>(end->GetObj(e - 1)));
    if (curve)
      b.CurveTo(mix(sc1, ec), mix(st, et));
    else
      b.LineTo(mix(st, et));
    s0 = st;
    e0 = et;
  }
  return b.Finish();
}

}  // namespace quintra
