// libFuzzer target for the movie loader: every input is loaded as a file
// (inflating, embedded-movie search and import) and what was read is written
// back into memory, read back and written again: the two saves must be the
// same bytes, and a load that logged no critical error must save (either
// fault aborts, so the fuzzer keeps the input). Every character is described
// as the probe's chars listing does, every script is listed as p-code and
// decompiled as the probe's as command does (the text, written as the decode
// lets statements go, must be the one the whole tree prints), and the display list is
// replayed through every frame. Questions are answered Yes so that reading
// goes as far as it can.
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
#include <string>

#include "runtime/appdir.h"
#include "runtime/errors.h"
#include "runtime/hooks.h"
#include "runtime/options.h"
#include "decompiler/decompile.h"
#include "decompiler/listing/pcode.h"
#include "decompiler/text/mytext.h"
#include "swf/chars/char_line.h"
#include "swf/core/tag.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_walk.h"
#include "decompile_walk.h"
#include "resave_check.h"
#include "streamed_text_check.h"

using namespace quintra;

namespace {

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
      movie.Layers->ExportTo(*layers, false, true, flash->DictObj);
    } catch (const MyException&) {
    }
  }
  std::error_code ec;
  std::filesystem::remove(setup.dir + "/extracted.swf", ec);
  return 0;
}
