// One allocation refused on purpose, as a process limit refuses one: the
// program that includes this header (in one source file only) replaces the
// global operator new with one that counts its calls and fails the one asked
// for, so that a test or the fuzz target can run out of memory anywhere.
// Opening a file counts as one allocation too: the C library makes the
// stream's room, and refused it fails the open with ENOMEM.
#pragma once

#include <dlfcn.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace quintra::heap {

// Allocations made so far, and the one to refuse (none when -1).
inline int64_t allocations = 0;
inline int64_t refused = -1;
// When set, only the allocations the program's own code asks for are counted
// and refused: its code lies in the executable, the libraries' code (Qt's,
// which is not made to survive a failed allocation inside it) elsewhere.
inline bool ownCodeOnly = false;

extern "C" char __executable_start;
extern "C" char etext;

// True when the allocation asked for by code at `caller` is the one refused.
inline bool Refuses(const void* caller) {
  const bool counted = !ownCodeOnly || (caller >= &__executable_start && caller < &etext);
  return counted && ++allocations == refused;
}

inline void* Take(size_t n, const void* caller) {
  if (Refuses(caller)) return nullptr;
  return std::malloc(n ? n : 1);
}

// Refuses the `at`-th allocation from now on, for the lifetime of the scope.
class RefuseScope {
 public:
  explicit RefuseScope(int64_t at) { refused = allocations + at; }
  ~RefuseScope() { refused = -1; }
  RefuseScope(const RefuseScope&) = delete;
  RefuseScope& operator=(const RefuseScope&) = delete;
};

}  // namespace quintra::heap

void* operator new(size_t n) {
  if (void* p = quintra::heap::Take(n, __builtin_return_address(0))) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) {
  if (void* p = quintra::heap::Take(n, __builtin_return_address(0))) return p;
  throw std::bad_alloc();
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  return quintra::heap::Take(n, __builtin_return_address(0));
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  return quintra::heap::Take(n, __builtin_return_address(0));
}
// The blocks handed out come from malloc, whatever the compiler infers from
// seeing them returned by operator new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

extern "C" std::FILE* fopen(const char* name, const char* mode) {
  if (quintra::heap::Refuses(__builtin_return_address(0))) {
    errno = ENOMEM;
    return nullptr;
  }
  using Open = std::FILE* (*)(const char*, const char*);
  static const Open open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "fopen"));
  return open(name, mode);
}
