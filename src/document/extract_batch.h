// The batch extractions without their dialogs: every library symbol of the
// ticked types, or every timeline layer, saved as a movie of its own into one
// folder, with the folder check, the file names and the count message.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace quintra {

class Flash;
class Tag;
class ttimelineinfo;

// The nine symbol-type boxes of the symbols dialog, in their order.
enum SymbolBox : int {
  kBoxMovieClips, kBoxButtons, kBoxGraphics, kBoxTexts, kBoxBitmaps, kBoxSounds, kBoxFonts, kBoxImported,
  kBoxVideo, kSymbolBoxCount
};
using SymbolBoxes = std::array<bool, kSymbolBoxCount>;

// The box that selects a symbol type; -1 for the types saved always (Other,
// Action) and for unknown ones.
int SymbolBoxOf(uint16_t symbolType);
// Whether a character with this tag code is saved with the boxes ticked.
bool SymbolTicked(uint16_t tagCode, const SymbolBoxes& ticked);

enum class FolderCheck { Ok, Invalid, CannotCreate };
// The folder field as the folder files go to, ending with a separator (added
// when the field has none). Empty stays empty.
std::string FolderOfField(const std::string& field);
// Makes the folder with every missing parent; `folder` is FolderOfField.
FolderCheck PrepareExtractFolder(const std::string& field, std::string& folder);
// The message for a failed check: "Invalid folder name" or "Could not create
// folder ", a carriage return, then the folder.
std::string FolderCheckMessage(FolderCheck check, const std::string& folder);

// "Symbol00012_MovieClip.swf" and "Layer00003_00012.swf".
std::string SymbolFileName(const Tag* tag);
std::string LayerFileName(int32_t layer, int32_t depth);
// "No symbol extracted", "1 symbol extracted", "n symbols extracted" (and
// the layer forms).
std::string ExtractCountText(int32_t count, bool layers);

// Build mode of a symbol in the batch: the special form for the symbols taken
// apart (buttons and sprites), the plain form for the rest (which build
// alike in both forms, but for a shape, whose special form is its outline).
uint8_t SymbolBuildMode(uint16_t tagCode);

// Writes one symbol's movie.
using SymbolSaver = std::function<void(Tag* tag, const std::string& fileName, uint8_t mode)>;
// The batch's own saver: the symbol builder with every script kept, asking
// before it replaces a file.
void SaveSymbolFile(Tag* tag, const std::string& fileName, uint8_t mode);

struct ExtractResult {
  int32_t Count = 0;        // files written
  bool Ended = false;       // a MyException ended the loop
  bool Stopped = false;     // the user stopped it
};

// Asked between two files; true stops the batch there.
using BatchStop = std::function<bool()>;

// Every dictionary character whose type is ticked (or has no box) into
// `folder`, under the busy caption "Extracting symbols", then the count of
// the files ("File 3 of 40"), progress 0..100. Errors are in the error log
// afterwards.
ExtractResult ExtractSymbols(Flash* flash, const std::string& folder, const SymbolBoxes& ticked,
                             const SymbolSaver& save, const BatchStop& stop = nullptr);
// Every layer of `model` in its order (only the visible ones when asked)
// over all frames of the main movie, each restricted to its one depth, under
// the busy caption "Extracting layers".
ExtractResult ExtractLayers(Flash* flash, const ttimelineinfo* model, const std::string& folder, bool onlyVisible,
                            bool enableActions, bool disableMasking, const BatchStop& stop = nullptr);

}  // namespace quintra
