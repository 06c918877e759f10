// Reading and writing a DefineFont2 of growing glyph counts, up to the 65,535
// a font can hold (the cost should grow linearly).
#include <benchmark/benchmark.h>

#include "runtime/errors.h"
#include "swf/chars/font.h"
#include "swf/core/record_header.h"
#include "swf/core/tag.h"

using namespace quintra;

namespace {

// A DefineFont2 record with wide offsets and codes and a layout: every glyph
// one straight edge, its advance and bounds, and one kerning pair per glyph.
ObjPtr<SwfStream> FontRecord(int32_t glyphs) {
  auto body = MakeObj<SwfStream>(nullptr);
  body->WriteWord(1);
  body->WriteByte(DefineFont2Tag::kHasLayout | DefineFont2Tag::kWideOffsets | DefineFont2Tag::kWideCodes);
  body->WriteByte(0);
  body->WriteByte(4);
  body->WriteBytes("Test", 4);
  body->WriteWord(static_cast<uint16_t>(glyphs));
  constexpr uint32_t kGlyphSize = 3;  // UB4 fill bits, UB4 line bits, one edge, end record
  uint32_t offset = static_cast<uint32_t>(glyphs + 1) * 4;
  for (int32_t i = 0; i <= glyphs; ++i, offset += kGlyphSize) body->WriteLong(offset);
  for (int32_t i = 0; i < glyphs; ++i) {
    body->WriteNBits(1, 4);
    body->WriteNBits(0, 4);
    body->WriteNBits(3, 2);  // straight edge, 2-bit deltas
    body->WriteNBits(0, 4);
    body->WriteNBits(1, 1);
    body->WriteNBits(1, 2);
    body->WriteNBits(3, 2);
    body->WriteNBits(0, 6);
    body->AlignByte();
  }
  for (int32_t i = 0; i < glyphs; ++i) body->WriteWord(static_cast<uint16_t>(i));
  body->WriteWord(900);
  body->WriteWord(200);
  body->WriteWord(0);
  for (int32_t i = 0; i < glyphs; ++i) body->WriteWord(500);
  auto rect = MakeObj<SwfRect>(nullptr);
  rect->Xmin = -100;
  rect->Xmax = 400;
  rect->Ymin = -900;
  rect->Ymax = 200;
  for (int32_t i = 0; i < glyphs; ++i) rect->ExportTo(*body);
  body->WriteWord(static_cast<uint16_t>(glyphs));
  for (int32_t i = 0; i < glyphs; ++i) {
    body->WriteWord(static_cast<uint16_t>(i));
    body->WriteWord(static_cast<uint16_t>(i + 1));
    body->WriteWord(static_cast<uint16_t>(-20));
  }
  auto record = MakeObj<SwfStream>(nullptr);
  WriteRecordHeader(*record, TagCode::DefineFont2, static_cast<uint32_t>(body->Size), true);
  record->WriteBytes(body->Data, body->Size);
  return record;
}

ObjPtr<Tag> ReadFont(SwfStream& record) {
  record.SetPosition(1);
  ObjPtr<Tag> font(NewTag(TagCode::DefineFont2, nullptr));
  font->ImportFrom(record, nullptr);
  return font;
}

}  // namespace

static void BM_ReadFont2(benchmark::State& state) {
  auto record = FontRecord(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    ClearErrorLog();
    auto font = ReadFont(*record);
    benchmark::DoNotOptimize(font.get());
  }
  // A well-formed font reads without a log entry; anything else is no measure.
  if (ErrorCount() != 0) state.SkipWithError(ErrorLog.front().c_str());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadFont2)->Arg(4096)->Arg(16384)->Arg(65535)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

static void BM_WriteFont2(benchmark::State& state) {
  auto record = FontRecord(static_cast<int32_t>(state.range(0)));
  auto font = ReadFont(*record);
  for (auto _ : state) {
    auto out = MakeObj<SwfStream>(nullptr);
    font->ExportTo(*out);
    benchmark::DoNotOptimize(out->Data);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteFont2)->Arg(4096)->Arg(16384)->Arg(65535)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
