// The files the preview keeps in the program folder: the selection written as
// a movie, the blank movie shown when there is nothing to preview, and the
// dummy movie that preview movies import their imported assets from. The two
// built-in movies are written here from code (movie_data_writer.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quintra {

constexpr char kPreviewMovieFile[] = "qtr30tmp.tmp";
constexpr char kPreviewClearFile[] = "qtr30clr.tmp";
constexpr char kPreviewDummyFile[] = "qtrdummy.tmp";

// AppDir + "/" + name.
std::string PreviewFilePath(const char* name);

// Version 4, 550 x 400 pixels, 12 frames a second, one white frame: a
// background colour and a white rectangle over the whole stage at depth 1.
std::vector<uint8_t> BlankMovieData();
// Version 5, 550 x 400 pixels, 12 frames a second, background 00CCFF: a
// placeholder shape (1) and an empty one-frame sprite (2), both exported as
// "qtr_dummy", so that any imported asset of a preview movie resolves here.
std::vector<uint8_t> DummyMovieData();

// Writes the blank and the dummy movie into the program folder, each only
// when no file of its name is there; an existing file is never rewritten.
// A file that cannot be written is left out quietly.
void WritePreviewFilesWhenMissing();

// The stage of a movie file in whole pixels, read from its first bytes;
// 240 x 160 when the file is missing, too short, compressed or no movie.
struct StageSize {
  int32_t Width = 240;
  int32_t Height = 160;
};
StageSize ReadMovieSize(const std::string& file);

}  // namespace quintra
