// Movies the benchmarks load, list and decompile: corpus files as the loader
// takes them, and synthetic ones written byte by byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "actions/actions.h"
#include "decompiler/text/mytext.h"
#include "runtime/errors.h"
#include "swf/core/tag_codes.h"
#include "swf/movie/flash.h"
#include "swf/movie/zlib_block.h"

namespace quintra::bench {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// A movie as the loader takes it: the whole file when uncompressed, else the
// inflated bytes after the eight-byte signature.
struct LoadableMovie {
  Bytes Data;
  bool Unpacked = false;
  // Set from the signature's fourth byte only when the file was inflated; an uncompressed file
  // keeps 0 here and its version stays inside Data.
  uint8_t Version = 0;
  std::string Name;
};

// Reads the whole file, so a missing file gives empty Data. A "CWS" file whose stored length is 8
// or less, or that fails to inflate, falls through and is kept raw with Unpacked false.
inline LoadableMovie FromFile(const std::string& path) {
  LoadableMovie m;
  m.Name = fs::path(path).filename().string();
  std::ifstream in(path, std::ios::binary);
  Bytes raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (raw.size() >= 8 && raw[0] == 'C' && raw[1] == 'W' && raw[2] == 'S') {
    // The stored length is little-endian; bytes 10 27 00 00 give 10000. The top byte is widened to
    // uint32_t before its shift of 24.
    const uint32_t length = raw[4] | (raw[5] << 8) | (raw[6] << 16) | (static_cast<uint32_t>(raw[7]) << 24);
    MallocBlock inflated;
    // The stored length counts the eight header bytes, so 10000 asks for 9992 inflated bytes; the
    // check length > 8 keeps length - 8 from wrapping.
    if (length > 8 && InflateBlock(raw.data() + 8, raw.size() - 8, length - 8, inflated)) {
      m.Data.assign(inflated.Data, inflated.Data + inflated.Length);
      m.Unpacked = true;
      m.Version = raw[3];
      return m;
    }
  }
  m.Data = std::move(raw);
  return m;
}

// ---- loading ----

inline ObjPtr<SwfStream> StreamOf(const LoadableMovie& m) {
  auto s = MakeObj<SwfStream>(nullptr);
  s->WriteBytes(m.Data.data(), static_cast<int32_t>(m.Data.size()));
  return s;
}

inline ObjPtr<Flash> Load(const LoadableMovie& m, SwfStream& s) {
  // Clears the log first, so afterwards it holds only this load's messages.
  ClearErrorLog();
  auto flash = MakeObj<Flash>(nullptr);
  s.SetPosition(1);
  try {
    // A load that throws still returns the movie as far as it was read.
    flash->ImportFrom(s, m.Unpacked, m.Version);
  } catch (const MyException&) {
  }
  return flash;
}

// Takes the listing's lines and keeps only their count and length.
class CountingOutput : public TextOutput {
 public:
  void AddLine(const std::string& line) override {
    ++Lines;
    // Counts one extra character per line for its line break.
    Length += static_cast<int32_t>(line.size()) + 1;
    // Lines & 4095 is zero on each multiple of 4096, so Sample runs once per 4096 lines.
    if (Sample && (Lines & 4095) == 0) Sample();
  }
  bool IsRichText() const override { return false; }
  int32_t TextLength() const override { return Length; }
  int64_t Lines = 0;
  int32_t Length = 0;
  void (*Sample)() = nullptr;
};

// ---- the corpus ----

inline std::string CorpusDir() {
  const char* env = std::getenv("QUINTRA_CORPUS");
  // A set but empty variable counts as unset.
  return env && *env ? env : QUINTRA_DEFAULT_CORPUS;
}

inline std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  std::error_code ec;
  // The error_code form ends the walk on a missing or unreadable folder instead of throwing, which
  // can leave the list empty.
  for (auto it = fs::recursive_directory_iterator(CorpusDir(), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".swf") files.push_back(it->path().string());
  // Sorting makes the order independent of the directory walk.
  std::sort(files.begin(), files.end());
  return files;
}

// ---- synthetic movies ----

class Writer {
 public:
  Bytes B;
  void Byte(uint32_t v) { B.push_back(static_cast<uint8_t>(v)); }
  void Word(uint32_t v) {
    Byte(v);
    Byte(v >> 8);
  }
  // The code fills the upper ten bits and the length the lower six. A length of 0x3F or more takes
  // the long form: the marker 0x3F, then a 32-bit length as two words. A length of exactly 0x3F is
  // long form, since 0x3F is the marker.
  void Tag(TagCode code, size_t length) {
    const uint32_t c = static_cast<uint32_t>(code) << 6;
    if (length < 0x3F) {
      Word(c | static_cast<uint32_t>(length));
    } else {
      Word(c | 0x3F);
      Word(static_cast<uint32_t>(length));
      Word(static_cast<uint32_t>(length >> 16));
    }
  }
  void Add(const Bytes& more) { B.insert(B.end(), more.begin(), more.end()); }
};

// Signature, an empty frame rectangle, 12 fps and the frame count; the file
// length is patched in by Finish.
inline Writer MovieStart(uint16_t frames) {
  Writer w;
  w.Add({'F', 'W', 'S', 6, 0, 0, 0, 0, 0x00});
  // Frame rate as 8.8 fixed point, low byte first: 12.0.
  w.Word(0x0C00);
  w.Word(frames);
  return w;
}

inline LoadableMovie Finish(Writer& w, const char* name) {
  w.Tag(TagCode::End, 0);
  const uint32_t size = static_cast<uint32_t>(w.B.size());
  // Writes the total size, End tag included, into bytes 4 to 7, low byte first.
  for (int k = 0; k < 4; ++k) w.B[4 + k] = static_cast<uint8_t>(size >> (8 * k));
  LoadableMovie m;
  m.Data = std::move(w.B);
  m.Name = name;
  return m;
}

// x = x + 1; if (!(y < 3)) { play(); } and so on, `actions` actions in all.
inline Bytes ScriptOfActions(int32_t actions) {
  Writer w;
  auto push = [&w](const std::string& s) {
    w.Byte(kActPush);
    w.Word(static_cast<uint32_t>(s.size() + 2));
    w.Byte(kPushString);
    w.B.insert(w.B.end(), s.begin(), s.end());
    w.Byte(0);
  };
  int32_t n = 0;
  // Each block is 12 actions; with 1,000,000 that is 83,333 blocks (999,996), then three Stops and
  // End.
  while (n + 12 <= actions) {
    push("x");
    push("x");
    w.Byte(kActGetVariable);
    // A push of length 5: the integer type byte and a 4-byte 1.
    w.Add({kActPush, 5, 0, kPushInteger, 1, 0, 0, 0});
    w.Byte(kActAdd2);
    w.Byte(kActSetVariable);
    push("y");
    w.Byte(kActGetVariable);
    push("3");
    w.Byte(kActLess2);
    // An If with a 2-byte offset of 1 skips the one-byte Play.
    w.Add({kActIf, 2, 0, 1, 0});
    w.Byte(kActPlay);
    n += 12;
  }
  // End counts as the last action, so the total is exactly `actions` for any count of at least
  // one.
  for (; n < actions - 1; ++n) w.Byte(kActStop);
  w.Byte(kActEnd);
  return w.B;
}

inline const LoadableMovie& MillionActionMovie() {
  // Built on first use and shared by every later caller.
  static const LoadableMovie m = [] {
    Writer w = MovieStart(1);
    const Bytes script = ScriptOfActions(1000000);
    w.Tag(TagCode::DoAction, script.size());
    w.Add(script);
    w.Tag(TagCode::ShowFrame, 0);
    return Finish(w, "1,000,000 actions");
  }();
  return m;
}

}  // namespace quintra::bench
