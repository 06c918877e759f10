/*
 * Saves a movie's symbols or its timeline layers as separate SWF files in one folder, one file per
 * item. ExtractSymbols and ExtractLayers each hand RunBatch two callbacks: one says whether an
 * item gives a file, the other writes it. RunBatch counts the files, captions and shows progress,
 * and stops when asked or when a save throws. A folder that PrepareExtractFolder accepts always
 * ends with a separator, so file names are simply appended to it.
 */
#include "document/extract_batch.h"

#include <filesystem>
#include <system_error>

#include "builders/frame_range.h"
#include "builders/symbol_movie.h"
#include "document/timeline_model.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "swf/core/tag.h"
#include "swf/core/tag_codes.h"
#include "swf/core/tag_names.h"
#include "swf/core/tag_table.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"

namespace quintra {

namespace fs = std::filesystem;

// Types without a tick box, such as other and action, give -1, and so does a value past the last
// type.
int SymbolBoxOf(uint16_t symbolType) {
  if (symbolType >= kSymbolTypeCount) return -1;
  switch (static_cast<SymbolType>(symbolType)) {
    case kSymMovieClip: case kSymQuicktime: return kBoxMovieClips;
    case kSymButton: return kBoxButtons;
    case kSymGraphic: case kSymShapeTweening: return kBoxGraphics;
    case kSymText: case kSymEditableText: return kBoxTexts;
    case kSymBitmap: return kBoxBitmaps;
    case kSymSound: return kBoxSounds;
    case kSymFont: return kBoxFonts;
    case kSymImported: return kBoxImported;
    case kSymEmbeddedVideo: return kBoxVideo;
    case kSymOther: case kSymAction: case kSymbolTypeCount: return -1;
  }
  return -1;
}

// A symbol whose type has no box always passes; the boxes filter only the types that have one.
bool SymbolTicked(uint16_t tagCode, const SymbolBoxes& ticked) {
  const int box = SymbolBoxOf(GetTagSymbolType(static_cast<TagCode>(tagCode)));
  return box < 0 || ticked[static_cast<size_t>(box)];
}

std::string FolderOfField(const std::string& field) {
  // An empty field stays empty and is then reported Invalid. "out" becomes "out/", and a trailing
  // backslash is kept as it is.
  if (field.empty() || field.back() == '/' || field.back() == '\\') return field;
  return field + '/';
}

FolderCheck PrepareExtractFolder(const std::string& field, std::string& folder) {
  folder = FolderOfField(field);
  if (folder.empty()) return FolderCheck::Invalid;
  std::error_code ec;
  // The error_code form throws nothing and accepts a folder that already exists. A path that
  // exists as a file fails the is_directory check.
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) return FolderCheck::CannotCreate;
  return FolderCheck::Ok;
}

std::string FolderCheckMessage(FolderCheck check, const std::string& folder) {
  switch (check) {
    case FolderCheck::Invalid: return "Invalid folder name\r" + folder;
    case FolderCheck::CannotCreate: return "Could not create folder \r" + folder;
    case FolderCheck::Ok: break;
  }
  return {};
}

std::string SymbolFileName(const Tag* tag) {
  return "Symbol" + ZeroPadInt(tag->ChrID, 5) + "_" + GetTagSymbolTypeName(tag->Code) + ".swf";
}

std::string LayerFileName(int32_t layer, int32_t depth) {
  return "Layer" + ZeroPadInt(layer, 5) + "_" + ZeroPadInt(depth, 5) + ".swf";
}

std::string ExtractCountText(int32_t count, bool layers) {
  // For example, 0 layers gives "No layer extracted" and 7 layers gives "7 Layers extracted".
  if (count == 0) return layers ? "No layer extracted" : "No symbol extracted";
  if (count == 1) return layers ? "1 layer extracted" : "1 symbol extracted";
  return std::to_string(count) + (layers ? " Layers extracted" : " symbols extracted");
}

uint8_t SymbolBuildMode(uint16_t tagCode) {
  // A taken-apart symbol is built in the special mode; every other symbol is built as shown.
  return ChrFactsOf(TagCode{tagCode}).Form == SymbolForm::TakenApart ? kSymbolSpecial : kSymbolShown;
}

void SaveSymbolFile(Tag* tag, const std::string& fileName, uint8_t mode) {
  SaveTagAsSwf(tag, fileName, false, kScriptsKeep, mode);
}

namespace {

// The batch's loop over `items` items, under its own busy caption, which
// counts the files as they are written ("File 3 of 40"); the saves' own
// sessions do not take the bars from it. `wanted` says whether an item
// gives a file, `write` writes it. After each item but the last, `stop` may
// end the batch (the user asked).
ExtractResult RunBatch(const std::string& caption, int32_t items, const std::function<bool(int32_t)>& wanted,
                       const std::function<void(int32_t)>& write, const BatchStop& stop) {
  ExtractResult result;
  BusyGuard busy(caption);
  BusyLead lead;
  int32_t files = 0;
  // The files are counted first so that the caption can give the total. wanted is called again in
  // the second loop, so it must give the same answer both times.
  for (int32_t i = 1; i <= items; ++i) files += wanted(i) ? 1 : 0;
  try {
    for (int32_t i = 1; i <= items; ++i) {
      if (wanted(i)) {
        // The count alone: the status panel holds no more, and the dialog
        // says what is written.
        SetBusyCaption("File " + std::to_string(result.Count + 1) + " of " + std::to_string(files));
        write(i);
        ++result.Count;
      }
      // Progress counts items, not files, and is worked out in 64 bits: item 3 of 40 gives 7. With
      // no items the loop never runs, so nothing divides by zero.
      SetProgress(static_cast<int>(int64_t{i} * 100 / items));
      // stop is not asked after the last item, so a finished batch never reports Stopped, and an
      // empty stop never stops it.
      if (i < items && stop && stop()) {
        result.Stopped = true;
        break;
      }
    }
  } catch (const MyException&) {
    result.Ended = true;
  }
  return result;
}

}  // namespace

ExtractResult ExtractSymbols(Flash* flash, const std::string& folder, const SymbolBoxes& ticked,
                             const SymbolSaver& save, const BatchStop& stop) {
  // A missing movie, dictionary or saver gives an empty result with a count of 0.
  if (!flash || !flash->DictObj || !save) return {};
  Dict* dict = flash->DictObj;
  // One build per symbol with nothing edited between them: each clears
  // only the export marks of the one before.
  Dict::MarkLog log(*dict, true);
  // Items are numbered from 1 to the ChrList's count, and a number with no tag gives no file.
  auto wanted = [&](int32_t i) {
    Tag* tag = dict->ChrTag(i);
    return tag && SymbolTicked(static_cast<uint16_t>(tag->Code), ticked);
  };
  auto write = [&](int32_t i) {
    Tag* tag = dict->ChrTag(i);
    save(tag, folder + SymbolFileName(tag), SymbolBuildMode(static_cast<uint16_t>(tag->Code)));
  };
  return RunBatch("Extracting symbols", dict->ChrList->Count, wanted, write, stop);
}

ExtractResult ExtractLayers(Flash* flash, const ttimelineinfo* model, const std::string& folder, bool onlyVisible,
                            bool enableActions, bool disableMasking, const BatchStop& stop) {
  if (!flash || !model) return {};
  const uint8_t scriptMode = enableActions ? kScriptsKeep : kScriptsEmpty;
  // Only a Visible value of exactly 1 counts as visible.
  auto wanted = [&](int32_t i) { return !onlyVisible || model->LayerAt(i)->Visible == 1; };
  auto write = [&](int32_t i) {
    const ttlLayer* layer = model->LayerAt(i);
    // Only this layer's depth is shown, over frames 1 to FrameCount, so each file holds one layer
    // across the whole timeline.
    const tVisibleDepths depths{static_cast<uint16_t>(layer->Depth)};
    SaveFramesAsSwf(flash, 1, model->FrameCount, &depths, folder + LayerFileName(i, layer->Depth), scriptMode,
                    disableMasking, false, false);
  };
  return RunBatch("Extracting layers", model->LayerCount(), wanted, write, stop);
}

}  // namespace quintra
