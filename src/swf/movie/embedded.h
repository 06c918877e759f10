// Finding movies inside other files (projectors, archives, documents) and
// extracting the one the user picks to "extracted.swf" in the program folder
// ("extracted_2.swf" and on while movies extracted before are still open).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quintra {

// A byte sequence that looks like a movie header.
struct SwfCandidate {
  uint8_t Version = 0;
  int64_t Offset = 0;   // of the signature in the searched file
  uint32_t Length = 0;  // the header's file-length field as found
};

// One search: the file searched and what was found in it, in file order.
// A candidate's temporary file ("tmp_" + index + ".swf" in the program folder)
// is written only when it is needed: when it is chosen or previewed.
class EmbeddedSearch {
 public:
  std::string FileName;
  std::vector<SwfCandidate> Candidates;
  // Per candidate: its temporary file's path once it is written, else empty;
  // kept so that deleting the files makes no room.
  std::vector<std::string> Written;
  // Once a movie was chosen: its index (from 0) among the Found, and the file it went to,
  // which stays claimed until ReleaseExtractedSwf.
  int Chosen = -1, Found = 0;
  std::string Extracted;

  EmbeddedSearch() = default;
  ~EmbeddedSearch();
  EmbeddedSearch(const EmbeddedSearch&) = delete;
  EmbeddedSearch& operator=(const EmbeddedSearch&) = delete;
};

// Result codes of FindEmbeddedSwf.
constexpr int kEmbeddedFound = 0;        // the chosen movie is in search.Extracted
constexpr int kEmbeddedError = -1;       // the caller tells the user
constexpr int kEmbeddedNone = -2;        // "Could not find any SWF file!" was shown
constexpr int kEmbeddedKeptOld = -3;     // the user kept a movie extracted earlier
constexpr int kEmbeddedCancelled = -4;   // the chooser was cancelled

// Scans `name` for movie headers, lets the user choose one when there are
// several, and leaves it in the first ExtractedSwfPath that no movie still
// open claims, claiming it. Temporary files are gone when it returns.
int FindEmbeddedSwf(EmbeddedSearch& search, const std::string& name);

int CountSwfCandidates(const EmbeddedSearch& search);
// Copies candidate `index` (0-based) into its temporary file, once; 0 on
// success, -1 when the file could not be read or written.
int WriteSwfCandidate(EmbeddedSearch& search, int index);
// Deletes the temporary files written so far and empties the list.
void FreeSwfCandidates(EmbeddedSearch& search);

// While the chooser is up: writes the candidate's temporary file when not yet
// written and opens it with the system's program for movies. False when no
// search is choosing, the index is out of range or the file cannot be written.
bool PreviewEmbeddedSwf(int index);
// While the chooser is up: the name of the file being searched; else empty.
std::string ChoosingFileName();

// A file in the program folder (AppDir).
std::string AppDirFile(const std::string& fileName);
std::string SwfCandidatePath(int index);
// "extracted.swf" for 1, "extracted_" + number + ".swf" after it.
std::string ExtractedSwfPath(int number = 1);
// The movie extracted to `path` is closed: the name may be taken again.
void ReleaseExtractedSwf(const std::string& path);

}  // namespace quintra
