// Saving a movie twice: what a loaded movie writes, read back and written
// again, must be the very same bytes, and a movie whose load logged no
// critical error must save. Shared by the probe and the fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/bitstream.h"
#include "runtime/errors.h"
#include "runtime/switch_scope.h"
#include "swf/movie/flash.h"

namespace quintra {

// True when no line of the error log from `from` on is a critical error.
inline bool NoCriticalErrorSince(size_t from) {
  for (size_t i = from; i < ErrorLog.size(); ++i)
    if (ErrorLog[i].find("[Critical Error]") != std::string::npos) return false;
  return true;
}

struct ResaveResult {
  bool Saved = false;       // the first save ended without an error
  bool Same = false;        // the second save wrote the first one's bytes
  size_t FirstDifference = 0;
  std::vector<uint8_t> First, Second;
};

inline std::vector<uint8_t> StreamBytes(const SwfStream& s) {
  return s.Size > 0 ? std::vector<uint8_t>(s.Data, s.Data + s.Size) : std::vector<uint8_t>();
}

// Warnings a load may log before it is asked whether to go on, as after
// ClearErrorLog.
constexpr int64_t kFreshLogAllowance = 100;

// Saves `flash` into memory, reads that back into a new movie and saves it
// again.
inline ResaveResult Resave(Flash& flash) {
  ResaveResult r;
  auto first = MakeObj<SwfStream>(nullptr);
  try {
    flash.ExportTo(*first);
  } catch (const MyException&) {
    return r;
  }
  r.Saved = true;
  r.First = StreamBytes(*first);
  auto again = MakeObj<Flash>(nullptr);
  first->SetPosition(1);
  // Read and saved as a load of its own would be: the lines the first load
  // logged do not bring the question about the log's length sooner, which a
  // No would answer by ending this load early.
  SwitchScope fresh(MaxError, static_cast<int64_t>(ErrorLog.size()) + kFreshLogAllowance);
  try {
    again->ImportFrom(*first, false, 0);
  } catch (const MyException&) {
  }
  auto second = MakeObj<SwfStream>(nullptr);
  try {
    again->ExportTo(*second);
  } catch (const MyException&) {
  }
  r.Second = StreamBytes(*second);
  r.Same = r.First == r.Second;
  if (!r.Same) {
    const size_t n = r.First.size() < r.Second.size() ? r.First.size() : r.Second.size();
    while (r.FirstDifference < n && r.First[r.FirstDifference] == r.Second[r.FirstDifference]) ++r.FirstDifference;
  }
  return r;
}

}  // namespace quintra
