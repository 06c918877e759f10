/*
 * Opens a file for binary reading; errno is cleared first so only this fopen's ENOMEM becomes
 * std::bad_alloc.
 */
#include "runtime/file_open.h"

#include <cerrno>
#include <new>

namespace quintra {

std::FILE* OpenToRead(const char* name) {
  errno = 0;
  std::FILE* f = std::fopen(name, "rb");
  if (!f && errno == ENOMEM) throw std::bad_alloc();
  return f;
}

}  // namespace quintra
