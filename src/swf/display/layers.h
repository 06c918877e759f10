// The display list: what is on the stage after a frame, one Layer per placed
// instance, with marks that say what the last frame changed. A Movie rebuilds
// it by replaying its frames' tags through LayerList::ApplyTag.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/bitstream.h"
#include "runtime/lists.h"
#include "runtime/obj_arena.h"
#include "swf/core/matrix.h"
#include "swf/core/tag.h"
#include "swf/core/tag_table.h"
#include "swf/display/clip_actions.h"
#include "swf/display/placements.h"

namespace quintra {

class CharacterDict;

// Change marks of a layer, reset at the start of every replayed frame.
enum LayerMark : uint16_t {
  kMarkPlaced = 1,         // placed or replaced in this frame
  kMarkMatrix = 2,
  kMarkCXForm = 4,
  kMarkRatio = 8,          // morph ratio of a morph shape
  kMarkClipDepth = 16,
  kMarkClipActions = 64,
  kMarkActionButton = 128,  // the character is a button with actions
};

// Sound flags of the current frame.
enum FrameSound : uint16_t {
  kFrameSoundStart = 0x100,
  kFrameSoundStreamHead = 0x200,
  kFrameSoundStreamBlock = 0x400,
};

// The texts of the property list for one layer; each empty unless it applies.
struct LayerPropertyTexts {
  std::string X, Y;
  std::string Scale, ScaleX, ScaleY;
  std::string Rotation, SkewH, SkewV;
  std::string Tween, VideoFrame;
  std::string ClipDepth;
  std::string RedMult, GreenMult, BlueMult, AlphaMult;
  std::string RedAdd, GreenAdd, BlueAdd, AlphaAdd;
};

class Layer : public BaseObj {
 public:
  uint8_t PlaceFlags = 0;
  uint16_t ChrID = kNoChrID;  // as placed
  Tag* Chr = nullptr;
  std::string Name;
  uint16_t Depth = 0;
  SwfMatrix* Matrix = nullptr;  // owned
  CXForm* CXFormObj = nullptr;  // owned, with alpha
  uint16_t Ratio = 0;
  uint16_t ClipDepth = 0;
  ClipActionList* ClipActions = nullptr;  // of the placing tag, not owned
  Tag* PlacingTag = nullptr;  // placed or last replaced the character
  bool Touched = false;       // a tag of the current frame placed, moved or replaced it
  uint16_t Marks = 0;
  bool ClipDepthSet = false;  // the current frame gave a clip depth

  void Init() override;
  void Clear() override;
  void Done() override;
  void Assign(const Layer& other);
  Layer* Clone(BaseObj* parent) const;

  bool Has(uint8_t flag) const { return (PlaceFlags & flag) != 0; }
  Tag* GetChrTag(CharacterDict* dict) const;
  void GetBounds(SwfRect& rect, CharacterDict* dict) const;
  // What the placement's ratio means for its character; none without a ratio.
  RatioUse GetRatioKind(CharacterDict* dict) const;
  uint16_t GetChrKind(CharacterDict* dict) const;
  // Writes the layer as one PlaceObject2 tag, its character before it.
  void ExportAsPo2Tag(SwfStream& s, bool disableMasking, CharacterDict* dict);

  std::string GetMatrixText() const;
  std::string GetCXFormText() const;
  std::string GetSummaryText(CharacterDict* dict) const;
  LayerPropertyTexts GetPropertyTexts(CharacterDict* dict) const;
  // The layer's values on one line (for comparisons and tools).
  std::string DescribeValues() const;
};

class LayerList : public ObjList {
 public:
  bool Restarted = true, Changed = false, Emptied = true;
  PtrList* DoActions = nullptr;  // the current frame's DoAction tags
  PtrList* Labels = nullptr;     // its FrameLabel tags that are no named anchors
  PtrList* Anchors = nullptr;    // its named anchors
  uint16_t SoundFlags = 0;
  WordList* SoundIDs = nullptr;  // sounds started in the current frame

  void Init() override;
  // Keeps the layers it takes out for the placements that follow (FreeSpare).
  void Clear() override;
  void Done() override;
  // Frees the layers the clears kept: the list is not filled again soon.
  void FreeSpare();

  Layer* LayerAt(int32_t n) const { return Get<Layer>(n); }
  void ApplyTag(Tag* tag, CharacterDict* dict);
  void ClearFrameLists();
  void ResetChangeMarks();
  // In the state Clear leaves: clearing again would change nothing.
  bool IsCleared() const;
  // The depth of each placement and removal applied since the change marks
  // were last reset (a depth may come twice): after a frame is replayed only
  // the layers at these depths can differ from the frame before.
  const std::vector<uint16_t>& FrameDepths() const { return frameDepths_; }
  // 1-based position of the first layer at `depth`; 0 when none.
  int32_t IndexOfDepth(uint16_t depth);
  // The first layer at `depth` showing `chr`, else IndexOfDepth.
  int32_t IndexOfDepthChr(uint16_t depth, const Tag* chr);
  // The layers at `depth`, in list order.
  const std::vector<Layer*>& LayersAtDepth(uint16_t depth);
  // `id`: the ID the character was found by (any ID gives the same answer).
  static bool IsActionButton(CharacterDict* dict, Tag* chr, uint16_t id);
  void GetBounds(SwfRect& rect, CharacterDict* dict) const;
  std::string GetLabelText() const;
  // 1 changed, 2 not empty, 4 restarted, 8 the frame has a DoAction.
  uint8_t GetFrameFlags() const;

  // Edits from outside keep the depth index honest.
  void DeleteObj(int32_t no) override;
  void ItemsDropped(int32_t count) override;
  void AddObj(BaseObj* obj) override;
  void InsertObj(BaseObj* obj, int32_t no) override;
  BaseObj* TakeObj(int32_t no) override;
  void SetObj(int32_t no, BaseObj* obj) override;

 private:
  // Layers at each depth in list order, by depth up to the deepest placed;
  // rebuilt after edits from outside. A clear empties the vectors of the
  // depths in use and keeps their room: a replay of a long timeline clears
  // the list and fills the same depths again.
  std::vector<std::vector<Layer*>> byDepth_;
  bool indexValid_ = true;
  // Layers whose marks the current frame set; when not exact every layer is
  // reset.
  std::vector<Layer*> touched_;
  bool touchedExact_ = true;
  std::vector<uint16_t> frameDepths_;
  // The layers the last clear took out, owned here: a replay of a long
  // timeline clears the list and fills it again, and the next placements
  // take these instead of making new ones.
  std::vector<Layer*> spare_;
  // The layers of a list that has made many come from an arena of its own,
  // which hands a freed layer's room to the next one: a big movie's replay
  // makes and its close frees a layer per placement, each a trip through the
  // heap otherwise. A small list (a sprite's, a clip's) keeps to the heap.
  std::unique_ptr<ObjArena> arena_;
  int32_t made_ = 0;  // layers made from the heap so far

  // A layer as a new one is, spare or made.
  ObjPtr<Layer> NewLayer();
  void SyncIndex();
  void Invalidate();
  // Empties the depth index; the list's layers say which depths were in use
  // while it is valid.
  void ClearIndex();
  void IndexLayer(Layer* layer);
  Layer* FirstAtDepth(uint16_t depth);
  void Append(Layer* layer);
  void Remove(Layer* layer);
  void Touch(Layer* layer);
  // After a placement: a list emptied in this frame that now holds one layer
  // starts again.
  void ListFlagStep();
  void ApplyPlace(PlaceObjectTag& tag, CharacterDict* dict);
  void ApplyPlace2(PlaceObject2Tag& tag, CharacterDict* dict);
  void Fill2(Layer& layer, PlaceObject2Tag& tag, CharacterDict* dict, bool moving);
  void Place2(Layer& layer, PlaceObject2Tag& tag, CharacterDict* dict);
};

}  // namespace quintra
