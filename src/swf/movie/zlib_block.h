// Whole-buffer zlib: inflating a compressed movie's body and deflating it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace quintra {

// A block from malloc (what BitStream::AdoptBuffer takes over).
struct MallocBlock {
  uint8_t* Data = nullptr;
  size_t Length = 0;
  MallocBlock() = default;
  ~MallocBlock();
  MallocBlock(const MallocBlock&) = delete;
  MallocBlock& operator=(const MallocBlock&) = delete;
  uint8_t* Release();
};

// Inflates the zlib stream in `data`. `estimate` is the expected inflated size:
// a hint for the first allocation, not a limit; the block grows as the stream
// needs and stops at its end (bytes after it are ignored). False when the
// stream is damaged or cut short; `out` then holds what was inflated before.
// Raises std::bad_alloc when memory runs out, zlib's own room included.
bool InflateBlock(const uint8_t* data, size_t size, size_t estimate, MallocBlock& out);

// Told what was inflated so far after each step of at most kInflateStep bytes;
// returns the length to keep once that is all the caller needs, 0 to go on.
using InflateEnough = std::function<size_t(const uint8_t* data, size_t length)>;
constexpr size_t kInflateStep = size_t{1} << 20;

// As above, but stops as soon as `enough` says so (true: nothing went wrong
// in what was inflated), so data the caller never reads costs nothing.
bool InflateBlock(const uint8_t* data, size_t size, size_t estimate, MallocBlock& out, const InflateEnough& enough);
// Raises std::runtime_error("Compression error!") on failure, std::bad_alloc
// when memory runs out.
std::vector<uint8_t> DeflateBlock(const uint8_t* data, size_t size, bool maxLevel);

}  // namespace quintra
