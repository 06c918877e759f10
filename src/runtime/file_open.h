// Opening a file to read it. The C library makes room for the stream it
// opens: when that room is refused the open fails with ENOMEM, which is
// running out of memory and not a file that cannot be read.
#pragma once

#include <cstdio>

namespace quintra {

// std::fopen(name, "rb"), nil when the file cannot be opened; raises
// std::bad_alloc when the open failed for want of memory.
std::FILE* OpenToRead(const char* name);

}  // namespace quintra
