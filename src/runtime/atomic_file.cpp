/*
 * Replaces a file by writing its bytes into a new temporary file beside it, syncing that to disk
 * and renaming it over the target, so the target name never holds a partial file. The producer
 * overload feeds bytes through a sink that refuses every piece after the first failed one, and the
 * piece-list overload wraps its pieces as such a producer. Any failure or exception removes the
 * temporary file.
 */
#include "runtime/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace quintra {

namespace {

// This loops because write may take fewer bytes than asked. An EINTR retries, and any other zero
// or negative count ends with false.
bool WriteAll(int fd, const void* data, size_t length) {
  const auto* at = static_cast<const uint8_t*>(data);
  while (length > 0) {
    const ssize_t n = ::write(fd, at, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

WriteResult WriteFileReplacing(const std::string& path, const FileProducer& produce) {
  // Through a link the file it names is replaced, not the link.
  std::error_code ec;
  std::string name = path;
  if (std::filesystem::is_symlink(path, ec)) {
    const auto target = std::filesystem::weakly_canonical(path, ec);
    if (!ec) name = target.string();
  }
  struct stat old {};
  const bool existed = ::stat(name.c_str(), &old) == 0;
  std::string tmp;
  int fd = -1;
  // This tries names like movie.swf.~4242-0, then -1 and so on. O_EXCL makes a taken name fail
  // with EEXIST, which moves on to the next number; any other error stops at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = name + ".~" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return WriteResult::CreateFailed;
  if (existed) ::fchmod(fd, old.st_mode & 07777);
  bool ok = true;
  try {
    // Once a piece fails, ok stays false and the sink refuses the rest, so the result is false
    // when the producer or any write failed.
    ok = produce([&](const void* data, size_t length) { return ok && (ok = WriteAll(fd, data, length)); }) && ok;
  } catch (...) {
    ::close(fd);
    ::unlink(tmp.c_str());
    throw;
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), name.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    return WriteResult::WriteFailed;
  }
  return WriteResult::Ok;
}

WriteResult WriteFileReplacing(const std::string& path, std::initializer_list<FilePiece> pieces) {
  const std::vector<FilePiece> all(pieces);
  return WriteFileReplacing(path, [&all](const PieceSink& put) {
    for (const FilePiece& p : all)
      if (!put(p.Data, p.Length)) return false;
    return true;
  });
}

}  // namespace quintra
