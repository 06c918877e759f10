// The corpus the benchmarks measure on: its folder from QUINTRA_CORPUS, else
// the default beside the repository.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace quintra::bench {

// The largest movie below the corpus folder; empty when there is none.
inline std::string LargestCorpusMovie() {
  const char* env = std::getenv("QUINTRA_CORPUS");
  const std::filesystem::path dir = env && *env ? env : QUINTRA_DEFAULT_CORPUS;
  std::string best;
  std::uintmax_t bestSize = 0;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".swf") continue;
    // A file that cannot be sized is passed over; the walk goes on.
    std::error_code sizeError;
    const auto size = it->file_size(sizeError);
    if (!sizeError && size > bestSize) {
      bestSize = size;
      best = it->path().string();
    }
  }
  return best;
}

}  // namespace quintra::bench
