// What a document window shows, or what a built movie was made from: the
// source, the symbol or main movie, a frame range and a set of layer depths.
// Its description is the window caption; two equal selections mean a window
// that already shows the same thing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/baseobj.h"

namespace quintra {

// Layer depths a view or a built movie covers.
using tVisibleDepths = std::vector<uint16_t>;

// The target takes the source's length and values.
void CopyVisibleDepths(tVisibleDepths& target, const tVisibleDepths& source);

class ExtractionSelection : public BaseObj {
 public:
  std::string Name;         // the source file, or a "Special View " caption
  int32_t SymbolID = -1;    // character shown; -1 for the main movie
  std::string SymbolName;   // caption of that symbol
  int32_t FrameBase = 1;    // the source's number of the first frame shown
  int32_t FromFrame = -1;   // -1: no range
  int32_t ToFrame = -1;
  tVisibleDepths Depths;
  bool AllLayers = false;   // every layer (the depth list is then not shown)
  bool Special = false;     // one symbol shown in the special form
  bool SpecialForm = false; // built in the special form

  void Clear() override;

  void Assign(const ExtractionSelection& source);
  std::string SymbolText() const;
  std::string FramesText() const;
  // `shortText` cuts a long depth list after about 100 characters with "...".
  std::string LayersText(bool shortText) const;
  std::string Description(bool shortText) const;
  // The description without the source's name.
  std::string Details(bool shortText) const;
  const std::string& GetName() const { return Name; }
  bool Equals(const ExtractionSelection& other) const;
};

}  // namespace quintra
