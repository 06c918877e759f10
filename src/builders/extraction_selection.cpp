/*
 * Builds the caption text of an ExtractionSelection from its symbol, frame range and layer depths,
 * and copies, clears and compares selections field by field. Details joins the symbol, frames and
 * layers parts with single spaces, leaving out any part that is empty, and Description puts the
 * name in front of that.
 */
#include "builders/extraction_selection.h"

namespace quintra {

namespace {

// Layer lists are cut once they pass this many characters.
constexpr size_t kShortLayersLength = 100;

// An empty part is skipped, and a space goes only between two non-empty parts: "a" then "" gives
// "a", and "a" then "b" gives "a b".
void AppendPart(std::string& text, const std::string& part) {
  if (part.empty()) return;
  if (!text.empty()) text += ' ';
  text += part;
}

}  // namespace

void CopyVisibleDepths(tVisibleDepths& target, const tVisibleDepths& source) { target = source; }

// Every field gets back the value a new selection starts with, so a cleared selection and a new
// one are equal under Equals.
void ExtractionSelection::Clear() {
  Name.clear();
  SymbolID = -1;
  SymbolName.clear();
  FrameBase = 1;
  FromFrame = -1;
  ToFrame = -1;
  Depths.clear();
  AllLayers = false;
  Special = false;
  SpecialForm = false;
}

void ExtractionSelection::Assign(const ExtractionSelection& source) {
  if (&source == this) return;
  Name = source.Name;
  SymbolID = source.SymbolID;
  SymbolName = source.SymbolName;
  FrameBase = source.FrameBase;
  FromFrame = source.FromFrame;
  ToFrame = source.ToFrame;
  CopyVisibleDepths(Depths, source.Depths);
  AllLayers = source.AllLayers;
  Special = source.Special;
  SpecialForm = source.SpecialForm;
}

// While SymbolID is -1 (the main movie), any leftover SymbolName is not shown.
std::string ExtractionSelection::SymbolText() const { return SymbolID != -1 ? SymbolName : std::string(); }

std::string ExtractionSelection::FramesText() const {
  // No range gives no frames part. For example, 3..3 gives "Frame 3" and 2..7 gives
  // "Frames(2..7)".
  if (FromFrame == -1) return {};
  if (FromFrame == ToFrame) return "Frame " + std::to_string(FromFrame);
  return "Frames(" + std::to_string(FromFrame) + ".." + std::to_string(ToFrame) + ")";
}

std::string ExtractionSelection::LayersText(bool shortText) const {
  // With every layer selected, or no depths listed, the layers part is left out.
  if (AllLayers || Depths.empty()) return {};
  if (Depths.size() == 1) return "Layer " + std::to_string(Depths[0]);
  std::string text = "Layers(";
  for (size_t i = 0; i < Depths.size(); ++i) {
    text += std::to_string(Depths[i]);
    if (i + 1 < Depths.size()) text += ',';
    // The length is checked after each depth and its comma are added, so the text can pass 100
    // characters by one entry before "..." and the closing bracket end it.
    if (shortText && text.size() > kShortLayersLength) {
      text += "...";
      break;
    }
  }
  return text + ")";
}

std::string ExtractionSelection::Details(bool shortText) const {
  std::string text;
  AppendPart(text, SymbolText());
  AppendPart(text, FramesText());
  AppendPart(text, LayersText(shortText));
  return text;
}

std::string ExtractionSelection::Description(bool shortText) const {
  std::string text = Name;
  AppendPart(text, Details(shortText));
  return text;
}

// Depths are compared in order, so the same depths listed in another order make the selections
// unequal.
bool ExtractionSelection::Equals(const ExtractionSelection& other) const {
  return Name == other.Name && SymbolID == other.SymbolID && SymbolName == other.SymbolName &&
         FrameBase == other.FrameBase && FromFrame == other.FromFrame && ToFrame == other.ToFrame &&
         AllLayers == other.AllLayers && Special == other.Special && SpecialForm == other.SpecialForm &&
         Depths == other.Depths;
}

}  // namespace quintra
