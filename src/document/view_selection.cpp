/*
 * Holds the selection that a document window's views follow, and resets it in two tiers. Init sets
 * the window-lifetime fields once. Clear resets only the per-selection fields, leaving those the
 * header marks as kept. Done frees the owned layer. ShownLines removes log lines already shown for
 * an owner, so reread data does not repeat them.
 */
#include "document/view_selection.h"

#include <algorithm>
#include <cstdlib>

#include "swf/core/records.h"
#include "swf/display/layers.h"
#include "swf/movie/dict.h"
#include "swf/movie/flash.h"

namespace quintra {

void ViewSelection::Init() {
  BaseObj::Init();
  ObjID = kNone;
  MovieObj = nullptr;
  PcodeMode = 0;
  ScriptView = nullptr;
  ShowUnmodifiedLayers = 0;
  Colorize = 1;
  Timeline = nullptr;
  FrameBase = 1;
}

void ViewSelection::Clear() {
  UpdateMask = 0;
  PreviewKind = 0;
  FrameObj = nullptr;
  BGColor = "000000";
  PreviewActions = 1;
  FromFrame = ToFrame = 1;
  DisableMasking = 0;
  Depths.clear();
  LayerObj = nullptr;
  TagObj = nullptr;
  FrameOwner = nullptr;
  ScriptObject = nullptr;
  // Frees any layer held from the last selection.
  SetOwnedLayer(nullptr);
  SaveObject = nullptr;
  RowFrame = RowDepth = -1;
  SelectedRow = nullptr;
  MinVersion = 1;
  AllLayers = 0;
  KeepActions = 1;
  AnchorFrame = AnchorLayer = 0;
  TimelineSelKind = 0;
  Shown.Clear();
}

void ShownLines::Filter(std::vector<std::string>& log, size_t from, const void* owner) {
  // Only what was shown before goes: a line logged twice now (a question
  // asked at two reallocations in a row) was answered twice.
  size_t kept = from;
  // Compacts in place, so `from`, lines before it and the order of the kept lines are preserved.
  // For example, with "a" already seen, the lines "a", "b", "b" become "b", "b". Lines are noted
  // only after the loop, so repeats within one call all stay.
  for (size_t i = from; i < log.size(); ++i) {
    if (seen_.contains({owner, log[i]})) continue;
    if (kept != i) log[kept] = std::move(log[i]);
    ++kept;
  }
  log.resize(std::min(kept, log.size()));
  for (size_t i = from; i < log.size(); ++i) seen_.emplace(owner, log[i]);
}

void ShownLines::Note(const std::vector<std::string>& log, const void* owner) {
  for (const std::string& line : log) seen_.emplace(owner, line);
}

void ViewSelection::Done() {
  SetOwnedLayer(nullptr);
  Depths.clear();
  Depths.shrink_to_fit();
  BaseObj::Done();
}

void ViewSelection::SetOwnedLayer(Layer* layer) {
  if (OwnedLayer) FreeObj(OwnedLayer, this);
  OwnedLayer = layer;
  if (layer) layer->Parent = this;
}

uint8_t ViewSelection::DecompileVersion() const {
  uint8_t version = 0;
  if (MovieObj && MovieObj->DictObj && MovieObj->DictObj->Header) version = MovieObj->DictObj->Header->Version;
  // A missing header counts as 0, so the result is at least MinVersion.
  return version > MinVersion ? version : MinVersion;
}

PrintOptions ViewSelection::Print() const {
  return {.form = PcodeMode != 0 ? PrintForm::Pcode : PrintForm::ActionScript,
          .colorize = Colorize != 0,
          .version = DecompileVersion()};
}

uint32_t ViewSelection::BGColorValue() const {
  // Only exactly six characters, all consumed by strtoul as hex, count. For example, "FF8000"
  // gives 0xFF8000, while "FF80" or "FF80zz" give black.
  if (BGColor.size() != 6) return 0;
  char* end = nullptr;
  unsigned long v = std::strtoul(BGColor.c_str(), &end, 16);
  return end && *end == '\0' ? static_cast<uint32_t>(v) : 0;
}

void ViewSelection::UpdateInfo() {
  if (InfoUpdater) InfoUpdater(*this);
}

void ApplyRowSelection(const RowSelection& s, ViewSelection& v) {
  v.PreviewKind = s.PreviewKind;
  v.FrameOwner = s.FrameOwner;
  v.FrameObj = s.FrameObj;
  v.LayerObj = s.LayerObj;
  v.TagObj = s.TagObj;
  v.RowFrame = s.RowFrame;
  v.RowDepth = s.RowDepth;
  v.SelectedRow = s.SelectedRow;
  v.ScriptObject = s.ScriptObject;
  v.SaveObject = s.SaveObject;
}

}  // namespace quintra
