// Reading and writing one DefineShape3 of many edges; both should grow
// linearly with the number of edges.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "swf/chars/shape.h"

using namespace quintra;

namespace {

// A shape of `edges` edges after one style change: straight and curved edges
// in turn, of varied widths, and every 1000th straight edge too long for one
// edge record (it is written as several).
ObjPtr<DefineShapeTag> SyntheticShape(int64_t edges) {
  ObjPtr<DefineShapeTag> tag(NewShapeTag(TagCode::DefineShape3, nullptr));
  tag->ChrID = 1;
  ShapeWithStyle& shape = *tag->Shape;
  shape.FillStyles->AddObj(NewFillStyle(0x00, shape.FillStyles, true));
  shape.LineStyles->AddObj(NewLineStyle(shape.LineStyles, true));
  auto* change = NewObj<StyleChangeRec>(&shape, true);
  change->Flags = StyleChangeRec::kMoveTo | StyleChangeRec::kFillStyle0 | StyleChangeRec::kLineStyle;
  change->MoveDeltaX = -1000;
  change->FillStyle0 = 1;
  change->LineStyle = 1;
  shape.AddObj(change);
  for (int64_t i = 0; i < edges; ++i) {
    const auto v = static_cast<int32_t>((i * 37) % 5000 - 2500);
    if (i % 2 == 0) {
      auto* e = NewObj<StraightEdgeRec>(&shape);
      e->DeltaX = i % 2000 == 0 ? 100000 : v;
      e->DeltaY = -v / 2;
      shape.AddObj(e);
    } else {
      auto* e = NewObj<CurvedEdgeRec>(&shape);
      e->ControlDeltaX = v;
      e->ControlDeltaY = v / 3;
      e->AnchorDeltaX = -v / 5;
      e->AnchorDeltaY = 17;
      shape.AddObj(e);
    }
  }
  return tag;
}

ObjPtr<SwfStream> BodyOf(Tag& tag) {
  auto s = MakeObj<SwfStream>(nullptr);
  tag.ExportBodyTo(*s);
  s->SetPosition(1);
  return s;
}

}  // namespace

static void BM_ShapeRead(benchmark::State& state) {
  auto body = BodyOf(*SyntheticShape(state.range(0)));
  int32_t records = 0;
  for (auto _ : state) {
    body->SetPosition(1);
    ObjPtr<DefineShapeTag> tag(NewShapeTag(TagCode::DefineShape3, nullptr));
    tag->ImportBodyFrom(*body, body->Size);
    records = tag->Shape->Count;
    benchmark::DoNotOptimize(records);
  }
  state.SetComplexityN(records);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body->Size));
}

static void BM_ShapeWrite(benchmark::State& state) {
  auto tag = SyntheticShape(state.range(0));
  for (auto _ : state) {
    auto out = MakeObj<SwfStream>(nullptr);
    tag->ExportBodyTo(*out);
    benchmark::DoNotOptimize(out->Size);
  }
  state.SetComplexityN(tag->Shape->Count);
}

BENCHMARK(BM_ShapeRead)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ShapeWrite)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
