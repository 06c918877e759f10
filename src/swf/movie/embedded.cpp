#include "swf/movie/embedded.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "runtime/appdir.h"
#include "runtime/atomic_file.h"
#include "runtime/file_open.h"
#include "runtime/hooks.h"

namespace fs = std::filesystem;

namespace quintra {

namespace {

constexpr size_t kBlockSize = 32000;
constexpr size_t kHeaderSize = 8;
constexpr char kCaption[] = "QTR SWF Extraction Module";

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The search whose chooser is up, for the chooser's preview button.
EmbeddedSearch* choosing = nullptr;

bool IsSwfHeader(const uint8_t* p) {
  if ((p[0] != 'F' && p[0] != 'C') || p[1] != 'W' || p[2] != 'S') return false;
  uint8_t version = p[3];
  if (version < 3 || version > 6) return false;
  // Compression came with version 6.
  if (p[0] == 'C' && version != 6) return false;
  return (p[4] | p[5] | p[6] | p[7]) != 0;
}

uint32_t LengthAt(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Reads until `count` bytes are in or the file gives nothing more; a read that
// returns nothing ends the loop, so a device that keeps returning short reads
// cannot make the caller spin.
size_t ReadUpTo(std::FILE* f, uint8_t* dest, size_t count) {
  size_t total = 0;
  while (total < count) {
    size_t got = std::fread(dest + total, 1, count - total, f);
    if (got == 0) break;
    total += got;
  }
  return total;
}

// Appends every header found in the file. Consecutive blocks share their
// last and first 8 bytes, so a header across a block border is seen once.
// A header needs at least one byte after it, as a movie cannot be empty.
bool ScanForHeaders(std::FILE* f, std::vector<SwfCandidate>& found) {
  std::vector<uint8_t> block(kBlockSize);
  size_t have = 0;
  int64_t blockOffset = 0;
  for (;;) {
    have += ReadUpTo(f, block.data() + have, kBlockSize - have);
    if (std::ferror(f)) return false;
    for (size_t i = 0; i + kHeaderSize < have; ++i) {
      if (!IsSwfHeader(&block[i])) continue;
      SwfCandidate c;
      c.Version = block[i + 3];
      c.Offset = blockOffset + static_cast<int64_t>(i);
      c.Length = LengthAt(&block[i + 4]);
      found.push_back(c);
    }
    if (have < kBlockSize) return true;
    std::memmove(block.data(), block.data() + have - kHeaderSize, kHeaderSize);
    blockOffset += static_cast<int64_t>(have - kHeaderSize);
    have = kHeaderSize;
  }
}

// Copies the candidate's bytes, as many as its header claims but never past
// the end of the file. Nothing is left under the target's name when anything fails.
bool CopyCandidate(const std::string& from, const SwfCandidate& c, const std::string& to) {
  std::error_code ec;
  uintmax_t size = fs::file_size(from, ec);
  if (ec || c.Offset < 0 || static_cast<uintmax_t>(c.Offset) >= size) return false;
  uintmax_t count = std::min<uintmax_t>(c.Length, size - static_cast<uintmax_t>(c.Offset));

  FilePtr in(OpenToRead(from.c_str()));
  if (!in || fseeko(in.get(), static_cast<off_t>(c.Offset), SEEK_SET) != 0) return false;
  std::vector<uint8_t> chunk(kBlockSize);
  return WriteFileReplacing(to, [&](const PieceSink& put) {
           while (count > 0) {
             size_t n = static_cast<size_t>(std::min<uintmax_t>(count, kBlockSize));
             if (ReadUpTo(in.get(), chunk.data(), n) != n || !put(chunk.data(), n)) return false;
             count -= n;
           }
           return true;
         }) == WriteResult::Ok;
}

// Puts the cursor back and deletes the temporary files however the search ends.
class SearchScope {
 public:
  explicit SearchScope(EmbeddedSearch& search) : search_(search), cursor_(Hooks().GetCursor()) {
    Hooks().SetCursor(Cursor::Hourglass);
  }
  ~SearchScope() {
    if (choosing == &search_) choosing = nullptr;
    try {
      Hooks().SetCursor(cursor_);
    } catch (...) {
      // Out of memory putting the cursor back: the files go all the same.
    }
    FreeSwfCandidates(search_);
  }
  SearchScope(const SearchScope&) = delete;
  SearchScope& operator=(const SearchScope&) = delete;

 private:
  EmbeddedSearch& search_;
  Cursor cursor_;
};

int Choose(EmbeddedSearch& search) {
  int count = CountSwfCandidates(search);
  if (count == 1) return 0;
  std::vector<EmbeddedCandidate> rows;
  rows.reserve(search.Candidates.size());
  for (const SwfCandidate& c : search.Candidates) {
    EmbeddedCandidate row;
    row.No = static_cast<int>(rows.size()) + 1;
    row.Version = c.Version;
    row.Length = c.Length;
    row.Offset = c.Offset;
    rows.push_back(row);
  }
  Hooks().SetCursor(Cursor::Arrow);
  choosing = &search;
  int choice = Hooks().ChooseEmbedded(rows);
  choosing = nullptr;
  if (choice == -1) return kEmbeddedCancelled;
  if (choice < 0 || choice >= count) return kEmbeddedError;
  return choice;
}

}  // namespace

EmbeddedSearch::~EmbeddedSearch() { FreeSwfCandidates(*this); }

std::string AppDirFile(const std::string& fileName) {
  std::string dir = AppDir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + fileName;
}

std::string SwfCandidatePath(int index) { return AppDirFile("tmp_" + std::to_string(index) + ".swf"); }

namespace {
// The extracted files whose movies are open.
std::set<std::string>& ClaimedExtracts() {
  static std::set<std::string> claimed;
  return claimed;
}
}  // namespace

std::string ExtractedSwfPath(int number) {
  return AppDirFile(number <= 1 ? std::string("extracted.swf") : "extracted_" + std::to_string(number) + ".swf");
}

void ReleaseExtractedSwf(const std::string& path) { ClaimedExtracts().erase(path); }

int CountSwfCandidates(const EmbeddedSearch& search) { return static_cast<int>(search.Candidates.size()); }

int WriteSwfCandidate(EmbeddedSearch& search, int index) {
  if (index < 0 || index >= CountSwfCandidates(search)) return -1;
  search.Written.resize(search.Candidates.size());
  std::string& path = search.Written[static_cast<size_t>(index)];
  if (!path.empty()) return 0;
  // Noted before the copy: a partly written file is deleted with the others.
  path = SwfCandidatePath(index);
  return CopyCandidate(search.FileName, search.Candidates[index], path) ? 0 : -1;
}

void FreeSwfCandidates(EmbeddedSearch& search) {
  // Runs while a search is taken down, also out of memory: the C library's
  // remove takes the kept path as it is, where a filesystem path is a copy.
  for (const std::string& path : search.Written)
    if (!path.empty()) std::remove(path.c_str());
  search.Written.clear();
  search.Candidates.clear();
}

bool PreviewEmbeddedSwf(int index) {
  if (!choosing || WriteSwfCandidate(*choosing, index) != 0) return false;
  Hooks().OpenWithSystem(SwfCandidatePath(index));
  return true;
}

std::string ChoosingFileName() { return choosing ? choosing->FileName : std::string(); }

int FindEmbeddedSwf(EmbeddedSearch& search, const std::string& name) {
  SearchScope scope(search);
  FreeSwfCandidates(search);
  search.FileName = name;

  std::error_code ec;
  if (!fs::is_regular_file(name, ec)) return kEmbeddedError;
  {
    FilePtr f(OpenToRead(name.c_str()));
    if (!f || fs::file_size(name, ec) < kHeaderSize || ec) return kEmbeddedError;
    if (!ScanForHeaders(f.get(), search.Candidates)) return kEmbeddedError;
  }
  if (search.Candidates.empty()) {
    Hooks().SetCursor(Cursor::Arrow);
    Hooks().Message(kCaption, "Could not find any SWF file!");
    return kEmbeddedNone;
  }

  int choice = Choose(search);
  if (choice < 0) return choice;

  if (WriteSwfCandidate(search, choice) != 0) return kEmbeddedError;
  const std::string chosen = search.Written[static_cast<size_t>(choice)];
  if (!fs::exists(chosen, ec)) Hooks().Message(kCaption, "filenf");
  // A file an open movie came from stays its own; one left from before is
  // asked about.
  int number = 1;
  while (ClaimedExtracts().count(ExtractedSwfPath(number))) ++number;
  std::string extracted = ExtractedSwfPath(number);
  if (fs::exists(extracted, ec)) {
    if (!Hooks().AskYesNo(kCaption, "Previously extracted SWF will be deleted.\rContinue?")) return kEmbeddedKeptOld;
    fs::remove(extracted, ec);
  }
  fs::rename(chosen, extracted, ec);
  if (ec) return kEmbeddedError;
  search.Written[static_cast<size_t>(choice)].clear();
  search.Chosen = choice;
  search.Found = CountSwfCandidates(search);
  search.Extracted = extracted;
  ClaimedExtracts().insert(extracted);
  return kEmbeddedFound;
}

}  // namespace quintra
