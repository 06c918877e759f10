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

bool SymbolTicked(uint16_t tagCode, const SymbolBoxes& ticked) {
  const int box = SymbolBoxOf(GetTagSymbolType(static_cast<TagCode>(tagCode)));
  return box < 0 || ticked[static_cast<size_t>(box)];
}

std::string FolderOfField(const std::string& field) {
  if (field.empty() || field.back() == '/' || field.back() == '\\') return field;
  return field + '/';
}

FolderCheck PrepareExtractFolder(const std::string& field, std::string& folder) {
  folder = FolderOfField(field);
  if (folder.empty()) return FolderCheck::Invalid;
  std::error_code ec;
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
  if (count == 0) return layers ? "No layer extracted" : "No symbol extracted";
  if (count == 1) return layers ? "1 layer extracted" : "1 symbol extracted";
  return std::to_string(count) + (layers ? " Layers extracted" : " symbols extracted");
}

uint8_t SymbolBuildMode(uint16_t tagCode) {
  return ChrFactsOf(TagCode{tagCode}).Form == SymbolForm::TakenApart ? kSymbolSpecial : kSymbolShown;
}

void SaveSymbolFile(Tag* tag, const std::string& fileName, uint8_t mode) {
  SaveTagAsSwf(tag, fileName, false, kScriptsKeep, mode);
}

ExtractResult ExtractSymbols(Flash* flash, const std::string& folder, const SymbolBoxes& ticked,
                             const SymbolSaver& save) {
  ExtractResult result;
  if (!flash || !flash->DictObj || !save) return result;
  Dict* dict = flash->DictObj;
  const int32_t n = dict->ChrList->Count;
  try {
    // One build per symbol with nothing edited between them: each clears
    // only the export marks of the one before.
    Dict::MarkLog log(*dict, true);
    for (int32_t i = 1; i <= n; ++i) {
      Tag* tag = dict->ChrTag(i);
      if (tag && SymbolTicked(static_cast<uint16_t>(tag->Code), ticked)) {
        save(tag, folder + SymbolFileName(tag), SymbolBuildMode(static_cast<uint16_t>(tag->Code)));
        ++result.Count;
      }
      SetProgress(static_cast<int>(int64_t{i} * 100 / n));
    }
  } catch (const MyException&) {
    result.Ended = true;
  }
  return result;
}

ExtractResult ExtractLayers(Flash* flash, const ttimelineinfo* model, const std::string& folder, bool onlyVisible,
                            bool enableActions, bool disableMasking) {
  ExtractResult result;
  if (!flash || !model) return result;
  const uint8_t scriptMode = enableActions ? kScriptsKeep : kScriptsEmpty;
  const int32_t n = model->LayerCount();
  try {
    for (int32_t i = 1; i <= n; ++i) {
      const ttlLayer* layer = model->LayerAt(i);
      if (!onlyVisible || layer->Visible == 1) {
        const tVisibleDepths depths{static_cast<uint16_t>(layer->Depth)};
        SaveFramesAsSwf(flash, 1, model->FrameCount, &depths, folder + LayerFileName(i, layer->Depth), scriptMode,
                        disableMasking, false, false);
        ++result.Count;
      }
      SetProgress(static_cast<int>(int64_t{i} * 100 / n));
    }
  } catch (const MyException&) {
    result.Ended = true;
  }
  return result;
}

}  // namespace quintra
