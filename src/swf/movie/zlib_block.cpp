#include "swf/movie/zlib_block.h"

#include <zlib.h>

#include <cstdlib>
#include <new>
#include <stdexcept>

#include "runtime/baseobj.h"

namespace quintra {

namespace {

// A stream's size is a signed 32-bit count; the 8 header bytes come on top.
constexpr size_t kMaxInflated = 0x7FFFFFFFu - 16;
// Deflate cannot pack more than about 1032 bytes into one, so no estimate
// beyond that is believed for the first allocation.
constexpr size_t kMaxDeflateRatio = 1032;

// zlib's room comes from the program's allocator, as every other room does,
// so that running out of it is found the same way.
voidpf TakeRoom(voidpf, uInt items, uInt size) {
  return ::operator new(static_cast<size_t>(items) * size, std::nothrow);
}
void GiveRoom(voidpf, voidpf room) { ::operator delete(room); }

// zlib's answer when it found no room: running out of memory, no damage.
void NoRoomIsOutOfMemory(int rc) {
  if (rc == Z_MEM_ERROR) throw std::bad_alloc();
}

}  // namespace

MallocBlock::~MallocBlock() { std::free(Data); }

uint8_t* MallocBlock::Release() {
  uint8_t* d = Data;
  Data = nullptr;
  Length = 0;
  return d;
}

bool InflateBlock(const uint8_t* data, size_t size, size_t estimate, MallocBlock& out) {
  return InflateBlock(data, size, estimate, out, InflateEnough());
}

bool InflateBlock(const uint8_t* data, size_t size, size_t estimate, MallocBlock& out, const InflateEnough& enough) {
  std::free(out.Data);
  out.Data = nullptr;
  out.Length = 0;

  z_stream z{};
  z.zalloc = TakeRoom;
  z.zfree = GiveRoom;
  if (const int rc = inflateInit(&z); rc != Z_OK) {
    NoRoomIsOutOfMemory(rc);
    return false;
  }
  struct End {
    z_stream& z;
    ~End() { inflateEnd(&z); }
  } end{z};

  size_t capacity = estimate;
  const size_t believable =
      size > (kMaxInflated - 1024) / kMaxDeflateRatio ? kMaxInflated : size * kMaxDeflateRatio + 1024;
  if (capacity > believable) capacity = believable;
  if (capacity < 256) capacity = 256;

  void* block = nullptr;
  SafeReallocMem(block, capacity, static_cast<int64_t>(capacity));
  out.Data = static_cast<uint8_t*>(block);

  z.next_in = const_cast<Bytef*>(data);
  size_t inLeft = size;
  for (;;) {
    if (out.Length == capacity) {
      if (capacity >= kMaxInflated) return false;
      size_t grown = capacity < kMaxInflated / 2 ? capacity * 2 : kMaxInflated;
      block = out.Data;
      SafeReallocMem(block, grown, static_cast<int64_t>(grown));
      out.Data = static_cast<uint8_t*>(block);
      capacity = grown;
    }
    // zlib counts in 32 bits; feed it in slices.
    const uInt inSlice = static_cast<uInt>(inLeft < 0x40000000u ? inLeft : 0x40000000u);
    const size_t room = capacity - out.Length;
    const size_t slice = enough ? kInflateStep : 0x40000000u;
    const uInt outSlice = static_cast<uInt>(room < slice ? room : slice);
    z.avail_in = inSlice;
    z.next_out = out.Data + out.Length;
    z.avail_out = outSlice;
    const int rc = inflate(&z, Z_NO_FLUSH);
    NoRoomIsOutOfMemory(rc);
    inLeft -= inSlice - z.avail_in;
    out.Length += outSlice - z.avail_out;
    if (enough && (rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR)) {
      if (const size_t keep = enough(out.Data, out.Length)) {
        if (keep < out.Length) out.Length = keep;
        return true;
      }
    }
    if (rc == Z_STREAM_END) return true;
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR && z.avail_out == 0) continue;  // needs more room
    return false;                                         // damaged, or the input ended before the stream did
  }
}

std::vector<uint8_t> DeflateBlock(const uint8_t* data, size_t size, bool maxLevel) {
  // What compress2 does, with zlib's room taken as above.
  z_stream z{};
  z.zalloc = TakeRoom;
  z.zfree = GiveRoom;
  int rc = deflateInit(&z, maxLevel ? Z_BEST_COMPRESSION : Z_DEFAULT_COMPRESSION);
  NoRoomIsOutOfMemory(rc);
  if (rc != Z_OK) throw std::runtime_error("Compression error!");
  struct End {
    z_stream& z;
    ~End() { deflateEnd(&z); }
  } end{z};
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(size)));
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  rc = deflate(&z, Z_FINISH);
  NoRoomIsOutOfMemory(rc);
  if (rc != Z_STREAM_END) throw std::runtime_error("Compression error!");
  out.resize(z.total_out);
  return out;
}

}  // namespace quintra
