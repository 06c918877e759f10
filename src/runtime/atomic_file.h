// Every file the model writes is written into a new file beside its name and
// then renamed over it, so that a failed or cut-off write leaves any earlier
// file whole and never a truncated one under the real name.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

namespace quintra {

enum class WriteResult { Ok, CreateFailed, WriteFailed };

struct FilePiece {
  const void* Data;
  size_t Length;
};

// Hands one piece of the file to the writer; false when writing it failed.
using PieceSink = std::function<bool(const void* data, size_t length)>;
// Produces the file's bytes through `put`; returns false to give the file up.
using FileProducer = std::function<bool(const PieceSink& put)>;

WriteResult WriteFileReplacing(const std::string& path, const FileProducer& produce);
WriteResult WriteFileReplacing(const std::string& path, std::initializer_list<FilePiece> pieces);

}  // namespace quintra
