// libFuzzer target for the movie loader: every input is loaded as a file
// (inflating, embedded-movie search and import) and what was read is written
// back into memory, read back and written again: the two saves must be the
// same bytes, and a load that logged no critical error must save (either
// fault aborts, so the fuzzer keeps the input). Every character is described
// as the probe's chars listing does, every script is listed as p-code and
// decompiled as the probe's as command does (the text, written as the decode
// lets statements go, must be the one the whole tree prints), and the display list is
// replayed through every frame. Questions are answered Yes so that reading
// goes as far as it can, or No, so that reading stops where damage starts and
// drops what it was reading: No for inputs of odd length, or for every input
// with QUINTRA_FUZZ_ANSWER=no (yes: Yes for every one). Inputs whose length is
// a multiple of 3 are also read as the innermost body of a nest of sprites
// deeper than the reader goes (their save, read back, must write the same
// bytes), and those whose length is a multiple of 5 are loaded again with one
// allocation refused: the load must then end with its out-of-memory error and
// keep nothing, or read what it read without the refusal.
//
// Build and run (clang only; the first three lines are one command):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
//     -DQUINTRA_FUZZ=ON -DQUINTRA_SANITIZE=ON -DQUINTRA_TESTS=ON
//     -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
//   cmake --build build/fuzz --target quintra-fuzz-load
//   mkdir -p /tmp/fz/seeds /tmp/fz/corpus /tmp/fz/artifacts
//   find ../shared/corpus -name '*.swf' -exec cp --backup=numbered -t /tmp/fz/seeds {} +
//   build/fuzz/tools/quintra-fuzz-load -fork=4 -ignore_crashes=1 -ignore_timeouts=1
//     -max_len=49152 -timeout=10 -rss_limit_mb=2048 -max_total_time=900
//     -artifact_prefix=/tmp/fz/artifacts/ /tmp/fz/corpus /tmp/fz/seeds
// The first folder collects new inputs, the later ones are only read; copies
// of the movies keep their folder out of the fuzzer's reach. A saved input
// is replayed with: build/fuzz/tools/quintra-fuzz-load FILE
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/appdir.h"
#include "runtime/errors.h"
#include "runtime/hooks.h"
#include "runtime/options.h"
#include "decompiler/decompile.h"
#include "decompiler/listing/pcode.h"
#include "decompiler/text/mytext.h"
#include "swf/chars/char_line.h"
#include "swf/movie/sprite.h"
#include "swf/core/record_header.h"
#include "swf/core/tag.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_walk.h"
#include "decompile_walk.h"
#include "refused_allocation.h"
#include "resave_check.h"
#include "streamed_text_check.h"

using namespace quintra;

namespace {

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// The input as the innermost body of sprites nested `levels` deep, each
// record in the long form, in a movie of one frame.
std::vector<uint8_t> NestedMovie(const uint8_t* data, size_t size, int levels) {
  auto body = MakeObj<SwfStream>(nullptr);
  body->WriteWord(1);
  body->WriteWord(1);
  body->WriteBytes(data, static_cast<int32_t>(size));
  for (int level = 2; level <= levels; ++level) {
    auto outer = MakeObj<SwfStream>(nullptr);
    outer->WriteWord(static_cast<uint16_t>(level));
    outer->WriteWord(1);
    WriteRecordHeader(*outer, TagCode::DefineSprite, static_cast<uint32_t>(body->Size), true);
    outer->WriteBytes(body->Data, body->Size);
    WriteRecordHeader(*outer, TagCode::ShowFrame, 0);
    WriteRecordHeader(*outer, TagCode::End, 0);
    body = std::move(outer);
  }
  auto movie = MakeObj<SwfStream>(nullptr);
  auto header = MakeObj<SwfHeader>(nullptr);
  header->Version = 6;
  header->FrameCount = 1;
  header->ExportTo(*movie);
  WriteRecordHeader(*movie, TagCode::DefineSprite, static_cast<uint32_t>(body->Size), true);
  movie->WriteBytes(body->Data, body->Size);
  WriteRecordHeader(*movie, TagCode::ShowFrame, 0);
  WriteRecordHeader(*movie, TagCode::End, 0);
  header->PatchLength(*movie);
  return StreamBytes(*movie);
}

// Loads `bytes` as a movie; false when the load ended with an error. With
// `refuse`, the load's allocation of that number fails; `made` takes the
// number of allocations the load made.
bool LoadMovie(Flash& flash, const std::vector<uint8_t>& bytes, int64_t refuse = 0, int64_t* made = nullptr) {
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  s->SetPosition(1);
  const int64_t before = heap::allocations;
  try {
    std::optional<heap::RefuseScope> refusing;
    if (refuse > 0) refusing.emplace(refuse);
    flash.ImportFrom(*s, false, 0);
  } catch (const OutOfMemoryError&) {
    throw;
  } catch (const MyException&) {
    if (made) *made = heap::allocations - before;
    return false;
  }
  if (made) *made = heap::allocations - before;
  return true;
}

// Sprites nested deeper than the reader goes are kept as they came: the
// save, read back, writes the same bytes.
void CheckDeepNest(const uint8_t* data, size_t size) {
  ClearErrorLog();
  ObjPtr<Flash> flash = MakeObj<Flash>(nullptr);
  LoadMovie(*flash, NestedMovie(data, size, kMaxSpriteNesting + 1 + (size > 0 ? data[0] % 4 : 0)));
  const ResaveResult saved = Resave(*flash);
  if (saved.Saved && !saved.Same) Fault("a deep nest of sprites saves differently the second time");
}

// One allocation of the load refused: the load ends with its out-of-memory
// error and keeps nothing, or it reads what it read without the refusal.
void CheckMemoryRefused(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  ClearErrorLog();
  ObjPtr<Flash> whole = MakeObj<Flash>(nullptr);
  int64_t made = 0;
  const bool read = LoadMovie(*whole, bytes, 0, &made);
  if (made <= 0) return;
  auto first = MakeObj<SwfStream>(nullptr);
  try {
    whole->ExportTo(*first);
  } catch (const MyException&) {
    return;
  }
  uint64_t hash = 1469598103934665603ull;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
  ClearErrorLog();
  ObjPtr<Flash> flash = MakeObj<Flash>(nullptr);
  bool outOfMemory = false;
  bool readAgain = false;
  try {
    readAgain = LoadMovie(*flash, bytes, 1 + static_cast<int64_t>(hash % static_cast<uint64_t>(made)));
  } catch (const OutOfMemoryError&) {
    outOfMemory = true;
  }
  if (outOfMemory) {
    if (flash->DictObj->ChrList->Count || flash->DictObj->SpeList->Count || flash->MovieObj->Count)
      Fault("a load that ran out of memory kept part of the movie");
    return;
  }
  if (readAgain != read) Fault("running out of memory changed how a load ended");
  auto second = MakeObj<SwfStream>(nullptr);
  try {
    flash->ExportTo(*second);
  } catch (const MyException&) {
    Fault("running out of memory while loading was taken for damage: the movie read does not save");
  }
  if (StreamBytes(*first) != StreamBytes(*second))
    Fault("running out of memory while loading was taken for damage: the movie read is not the whole movie");
}

struct Setup {
  HeadlessHooks hooks;
  std::string dir;
  std::string input;
  Setup() {
    hooks.Record = false;
    hooks.DefaultAnswer = Answer::Yes;
    SetHooks(&hooks);
    SetDefaultOptions();
    dir = (std::filesystem::temp_directory_path() / ("quintra-fuzz-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    SetAppDir(dir);
    input = dir + "/input.bin";
  }
  ~Setup() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  if (std::FILE* f = std::fopen(setup.input.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  static const char* answer = std::getenv("QUINTRA_FUZZ_ANSWER");
  if (answer && std::string(answer) == "no")
    setup.hooks.DefaultAnswer = Answer::No;
  else if (answer && std::string(answer) == "yes")
    setup.hooks.DefaultAnswer = Answer::Yes;
  else
    setup.hooks.DefaultAnswer = size % 2 ? Answer::No : Answer::Yes;
  if (size % 3 == 0) CheckDeepNest(data, size);
  if (size % 5 == 0) CheckMemoryRefused(data, size);
  ClearErrorLog();
  ObjPtr<Flash> flash = MakeObj<Flash>(nullptr);
  std::string name = setup.input;
  bool failed = false;
  bool ended = false;
  try {
    flash->LoadFromFile(name, failed);
  } catch (const MyException&) {
    ended = true;
  }
  if (!failed) {
    const bool clean = !ended && NoCriticalErrorSince(0);
    const ResaveResult saved = Resave(*flash);
    if (clean && !saved.Saved) {
      std::fprintf(stderr, "a movie that loaded without a critical error was not saved\n");
      std::abort();
    }
    if (saved.Saved && !saved.Same) {
      std::fprintf(stderr, "the second save differs from the first at byte %zu\n", saved.FirstDifference);
      std::abort();
    }
    // Each character also in the outline form the symbol builder draws with,
    // and measured with its used characters collected as the probe's chars
    // listing does.
    Dict& dict = *flash->DictObj;
    for (int32_t i = 1; i <= dict.ChrList->Count; ++i) {
      try {
        CharLine(*dict.ChrTag(i));
      } catch (const MyException&) {
      }
      ObjPtr<SwfStream> outline = MakeObj<SwfStream>(nullptr);
      try {
        dict.ChrTag(i)->ExportOutlineTo(*outline, 1, 5);
      } catch (const MyException&) {
      }
    }
    StringListOutput text;
    ObjPtr<MyText> sink(MyText::Create(nullptr, &text, false));
    ForEachScript(*flash, [&](const std::string&, ActScript& script) {
      try {
        WritePCode(script, *sink);
      } catch (const MyException&) {
      }
    });
    // Every object holding scripts decompiled as the probe's as command
    // does, so damaged scripts reach the decompiler too.
    ForEachDecompilable(*flash, [&](const std::string&, BaseObj* object) {
      StringListOutput out;
      try {
        DecompileObjTo(object, &out, {}, flash->DictObj);
      } catch (const MyException&) {
      }
    });
    ForEachScript(*flash, [&](const std::string& where, ActScript& script) {
      if (StreamedTextIsWholeTreeText(script)) return;
      std::fprintf(stderr, "%s: the text written as statements go differs from the whole tree's\n", where.c_str());
      std::abort();
    });
    Movie& movie = *flash->MovieObj;
    ObjPtr<SwfRect> bounds = MakeObj<SwfRect>(nullptr);
    ObjPtr<SwfStream> layers = MakeObj<SwfStream>(nullptr);
    try {
      for (int32_t f = 1; f <= movie.Count; ++f) {
        movie.GotoFrame(f, flash->DictObj);
        movie.Layers->GetBounds(*bounds, flash->DictObj);
      }
      flash->DictObj->ResetExportMarks();
      ExportLayersTo(*movie.Layers, *layers, false, true, flash->DictObj);
    } catch (const MyException&) {
    }
  }
  std::error_code ec;
  std::filesystem::remove(setup.dir + "/extracted.swf", ec);
  return 0;
}
