/*
 * Replays a frame's display tags onto a list of layers and describes or re-exports each layer.
 * ApplyTag sends placements, moves and removals to the layers and collects scripts, labels,
 * anchors and sound starts into the frame lists, setting Changed, Restarted and Emptied along the
 * way. Layers are found by depth through byDepth_, an index rebuilt lazily whenever a base-list
 * change invalidates it. Cleared layers go to spare_ for NewLayer to reuse, and once 256 fresh
 * layers have been made, new ones come from an arena. ResetChangeMarks must run between frames so
 * each frame's marks start from zero.
 */
#include "swf/display/layers.h"

#include <new>

#include <algorithm>
#include <cmath>

#include "runtime/errors.h"
#include "runtime/numtext.h"
#include "runtime/switch_scope.h"
#include "swf/chars/script_carriers.h"
#include "swf/chars/sound.h"
#include "swf/chars/video.h"
#include "swf/core/bounds_guard.h"
#include "swf/core/record_header.h"

namespace quintra {

namespace {

// std::nearbyint under the default rounding mode sends halves to the even neighbour, so 2.5 gives
// 2 and 3.5 gives 4.
int64_t RoundEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

std::string Num(int64_t v) { return std::to_string(v); }

// `id` is the ID the character was found by (any ID gives the same answer).
Tag* DefiningTag(CharacterDict* dict, Tag* chr, uint16_t id) {
  // Without a dictionary the character itself is taken as its defining tag.
  if (!chr) return nullptr;
  return dict ? dict->FindChrTag(chr, id) : chr;
}

// The code of the character's defining tag; End for none.
TagCode CodeOf(CharacterDict* dict, Tag* chr, uint16_t id) {
  Tag* t = DefiningTag(dict, chr, id);
  return t ? t->Code : TagCode::End;
}

}  // namespace

// ---- Layer ----

void Layer::Init() {
  BaseObj::Init();
  ObjID = kLayer;
  Matrix = NewObj<SwfMatrix>(this);
  CXFormObj = NewCXForm(this, true);
}

void Layer::Clear() {
  PlaceFlags = 0;
  ChrID = kNoChrID;
  Chr = nullptr;
  Name.clear();
  Depth = 0;
  Matrix->Clear();
  CXFormObj->Clear();
  Ratio = 0;
  ClipDepth = 0;
  ClipActions = nullptr;
  PlacingTag = nullptr;
  Touched = false;
  Marks = 0;
  ClipDepthSet = false;
}

void Layer::Done() {
  FreeObj(Matrix, this);
  FreeObj(CXFormObj, this);
  BaseObj::Done();
}

void Layer::Assign(const Layer& other) {
  PlaceFlags = other.PlaceFlags;
  ChrID = other.ChrID;
  Chr = other.Chr;
  Name = other.Name;
  Depth = other.Depth;
  Matrix->Assign(*other.Matrix);
  CXFormObj->Assign(*other.CXFormObj, true);
  Ratio = other.Ratio;
  ClipDepth = other.ClipDepth;
  ClipActions = other.ClipActions;
  PlacingTag = other.PlacingTag;
  Touched = other.Touched;
  Marks = other.Marks;
  ClipDepthSet = other.ClipDepthSet;
}

Layer* Layer::Clone(BaseObj* parent) const {
  auto* copy = NewObj<Layer>(parent);
  copy->Assign(*this);
  return copy;
}

Tag* Layer::GetChrTag(CharacterDict* dict) const {
  // A layer that places no character has no tag, even when Chr is still set.
  if (!Has(kPlaceHasCharacter) || !dict) return nullptr;
  return dict->FindChrTag(Chr, ChrID);
}

void Layer::GetBounds(SwfRect& rect, CharacterDict* dict) const {
  Tag* t = dict ? dict->FindChrTag(Chr, ChrID) : nullptr;
  BoundsGuard guard(t);
  // A missing tag or a guard that refuses entry gives a one-pixel rect instead of the character's
  // bounds.
  if (!t || !guard.Entered()) {
    rect.SetOnePixel();
    return;
  }
  t->GetBounds(rect);
  // The matrix is applied only when the placement carries one; otherwise the character's own
  // bounds are used.
  if (Has(kPlaceHasMatrix)) Matrix->FindMinTransformedRect(rect);
}

RatioUse Layer::GetRatioKind(CharacterDict* dict) const {
  if (!Has(kPlaceHasRatio)) return kRatioNone;
  return ChrFactsOf(CodeOf(dict, Chr, ChrID)).Ratio;
}

uint16_t Layer::GetChrKind(CharacterDict* dict) const { return ChrFactsOf(CodeOf(dict, Chr, ChrID)).Cell; }

void Layer::ExportAsPo2Tag(SwfStream& s, bool disableMasking, CharacterDict* dict) {
  // The character's tag is written first, so a reader meets the definition before this placement
  // uses it.
  if (Has(kPlaceHasCharacter) && dict && Chr) dict->ExportVirtualTagTo(Chr, s);
  // The move flag is dropped, so the layer is always written as a fresh placement at its depth.
  uint8_t flags = static_cast<uint8_t>(PlaceFlags & ~kPlaceMove);
  // Without the clip-depth flag, the placement fields below leave the mask depth out.
  if (disableMasking) flags = static_cast<uint8_t>(flags & ~kPlaceHasClipDepth);
  uint16_t id = kNoChrID;
  if (flags & kPlaceHasCharacter) {
    id = dict && Chr ? dict->GetChrID(Chr) : kNoChrID;
    // If the dictionary cannot give the character an ID, the stored ChrID is written instead and a
    // warning is raised.
    if (id == kNoChrID && ChrID != kNoChrID) {
      Warning("Layer.ExportAsPo2Tag:recovering ChrID " + Num(ChrID));
      id = ChrID;
    }
  }
  // The body is built in its own stream so that its size is known before the record header is
  // written.
  auto body = MakeObj<SwfStream>(nullptr);
  body->WriteByte(flags);
  body->WriteWord(Depth);
  ExportPlaceFields(*body, flags, id, *Matrix, *CXFormObj, Ratio, ClipDepth, Name, ClipActions);
  WriteRecordHeader(s, TagCode::PlaceObject2, static_cast<uint32_t>(body->Size));
  s.WriteBytes(body->Data, body->Size);
  // A video stream's frames up to the one the layer shows follow it.
  if (auto* video = dynamic_cast<DefineVideoStreamTag*>(DefiningTag(dict, Chr, ChrID))) {
    // Ratio counts frames from 0 and the video counts from 1, so ratio 4 exports frames up to
    // frame 5.
    video->SetCurrentFrame(Has(kPlaceHasRatio) ? Ratio + 1 : 1);
    video->ExportFramesTo(s);
  }
}

std::string Layer::GetMatrixText() const { return Has(kPlaceHasMatrix) ? " " + Matrix->TranslationToText() : ""; }

std::string Layer::GetCXFormText() const { return Has(kPlaceHasCXForm) ? " " + CXFormObj->ToText() : ""; }

std::string Layer::GetSummaryText(CharacterDict* dict) const {
  std::string out;
  if (Has(kPlaceHasMatrix)) out += Matrix->ToText() + " ";
  switch (GetRatioKind(dict)) {
    // 655.35 maps ratios 0..65535 onto 0..100 percent; ratio 32768 gives 50.0007, shown as "T%50".
    case kRatioTween: out += "T%" + Num(RoundEven(Ratio / 655.35)) + " "; break;
    case kRatioVideoFrame: out += "F" + Num(Ratio + 1) + " "; break;
    case kRatioNone: break;
  }
  if (Has(kPlaceHasClipDepth)) {
    // The mask covers depths Depth+1 through ClipDepth-1: depth 3 with clip depth 7 shows "M4..6",
    // and with clip depth 5 just "M4".
    out += "M" + Num(Depth + 1);
    if (Depth + 1 != ClipDepth - 1) out += ".." + Num(ClipDepth - 1);
  }
  return out;
}

LayerPropertyTexts Layer::GetPropertyTexts(CharacterDict* dict) const {
  LayerPropertyTexts t;
  if (Has(kPlaceHasMatrix)) {
    t.X = SwfMatrix::TwipsToPixelText(Matrix->TranslateX);
    t.Y = SwfMatrix::TwipsToPixelText(Matrix->TranslateY);
  }
  const auto [xs, ys, sh, sv] = Matrix->Summarize();
  // Equal scales are shown as one Scale, and 100 (unscaled) is left out.
  if (xs == ys) {
    if (xs != 100) t.Scale = Num(xs);
  } else {
    if (xs != 100) t.ScaleX = Num(xs);
    if (ys != 100) t.ScaleY = Num(ys);
  }
  // Equal skews are a plain rotation.
  if (sh == sv) {
    if (sv != 0) t.Rotation = Num(sv);
  } else {
    if (sh != 0) t.SkewH = Num(sh);
    if (sv != 0) t.SkewV = Num(sv);
  }
  switch (GetRatioKind(dict)) {
    case kRatioTween: t.Tween = Num(RoundEven(Ratio / 655.35)); break;
    case kRatioVideoFrame: t.VideoFrame = Num(Ratio + 1); break;
    case kRatioNone: break;
  }
  // "-1" stands for no mask.
  t.ClipDepth = Has(kPlaceHasClipDepth) ? Num(ClipDepth) : "-1";
  if (Has(kPlaceHasCXForm)) {
    const CXForm& c = *CXFormObj;
    // 256 is the identity multiplier and 2.56 is one percent, so 128 shows "50" and 256 shows
    // nothing.
    auto mult = [](int32_t v) { return v == 256 ? std::string() : Num(RoundEven(v / 2.56)); };
    auto add = [](int32_t v) { return v == 0 ? std::string() : Num(v); };
    t.RedMult = mult(c.RedMult);
    t.GreenMult = mult(c.GreenMult);
    t.BlueMult = mult(c.BlueMult);
    t.RedAdd = add(c.RedAdd);
    t.GreenAdd = add(c.GreenAdd);
    t.BlueAdd = add(c.BlueAdd);
    if (c.HasAlpha) {
      t.AlphaMult = mult(c.AlphaMult);
      t.AlphaAdd = add(c.AlphaAdd);
    }
  }
  return t;
}

std::string Layer::DescribeValues() const {
  std::string out = "depth " + Num(Depth) + " flags " + Num(PlaceFlags) + " id " + Num(ChrID);
  if (Has(kPlaceHasMatrix)) out += " matrix " + Matrix->Describe();
  if (Has(kPlaceHasCXForm)) out += " cx " + CXFormObj->Describe();
  if (Has(kPlaceHasRatio)) out += " ratio " + Num(Ratio);
  if (Has(kPlaceHasClipDepth)) out += " clipdepth " + Num(ClipDepth);
  if (Has(kPlaceHasName)) out += " name \"" + Name + "\"";
  return out;
}

// ---- LayerList ----

void LayerList::Init() {
  ObjList::Init();
  ObjID = kLayerList;
  DoActions = NewObj<PtrList>(this);
  Labels = NewObj<PtrList>(this);
  Anchors = NewObj<PtrList>(this);
  for (PtrList* l : {DoActions, Labels, Anchors}) l->SetDelta(16);
  SoundIDs = NewObj<WordList>(this);
}

void LayerList::Clear() {
  // The index is cleared while the layers are still listed, so only the depth slots in use are
  // emptied.
  ClearIndex();
  // Clear also runs while the list is freed, where nothing may fail: with no
  // room to note them for reuse, the layers are freed instead.
  try {
    spare_.reserve(spare_.size() + static_cast<size_t>(Count));
  } catch (const std::bad_alloc&) {
    // If reserving fails, the base Clear frees every layer and Count drops to 0, so the loop below
    // takes none.
    ObjList::Clear();
  }
  while (Count > 0) {
    // The base TakeObj is used so that no Invalidate runs for each layer; the layers are
    // re-parented to this list and kept as spares.
    BaseObj* obj = ObjList::TakeObj(Count);
    if (!obj) continue;
    obj->Parent = this;
    spare_.push_back(static_cast<Layer*>(obj));
  }
  // The room for the items stays too, for the same reason.
  touched_.clear();
  touchedExact_ = true;
  frameDepths_.clear();
  ClearFrameLists();
  Restarted = true;
  Emptied = true;
  Changed = false;
  SoundFlags = 0;
  SoundIDs->Clear();
}

bool LayerList::IsCleared() const {
  // True exactly when every field holds the value Clear leaves.
  return Count == 0 && indexValid_ && touched_.empty() && touchedExact_ && frameDepths_.empty() && DoActions->Count == 0 &&
         Labels->Count == 0 && Anchors->Count == 0 && Restarted && Emptied && !Changed && SoundFlags == 0 &&
         SoundIDs->Count == 0;
}

void LayerList::Done() {
  FreeSpare();
  FreeObj(DoActions, this);
  FreeObj(Labels, this);
  FreeObj(Anchors, this);
  FreeObj(SoundIDs, this);
  ObjList::Done();
}

void LayerList::FreeSpare() {
  for (Layer* layer : spare_) FreeObj(layer, this);
  spare_.clear();
  spare_.shrink_to_fit();
  // The arena goes only when no layer is listed, because listed layers made after the switch live
  // in it.
  if (Count == 0) {
    ObjList::Clear();
    byDepth_.clear();
    byDepth_.shrink_to_fit();
    indexValid_ = true;
    // No layer of the list is left: its arena's room goes back with it.
    arena_.reset();
    made_ = 0;
  }
}

ObjPtr<Layer> LayerList::NewLayer() {
  if (spare_.empty()) {
    constexpr int32_t kLayersBeforeArena = 256;
    // made_ counts only layers made before the arena exists; the 257th fresh layer is the first
    // one made in the arena.
    if (!arena_ && ++made_ > kLayersBeforeArena) arena_ = std::make_unique<ObjArena>(ObjArena::kReuseFreedRoom);
    if (!arena_) return MakeObj<Layer>(this);
    // The arena is the current one only while this MakeObj runs.
    SwitchScope useArena(CurrentObjArena, arena_.get());
    return MakeObj<Layer>(this);
  }
  ObjPtr<Layer> layer(spare_.back());
  spare_.pop_back();
  layer->Clear();
  // A layer reused from spare_ is cleared here, since Clear keeps whatever alpha flag the old
  // layer had.
  layer->CXFormObj->HasAlpha = true;  // as made; a placement may have taken another
  return layer;
}

void LayerList::ClearFrameLists() {
  DoActions->Clear();
  Labels->Clear();
  Anchors->Clear();
}

void LayerList::ResetChangeMarks() {
  Restarted = false;
  Changed = false;
  Emptied = false;
  SoundFlags = 0;
  if (SoundIDs->Count) SoundIDs->Clear();
  auto reset = [](Layer* l) {
    l->Touched = false;
    l->Marks = 0;
    l->ClipDepthSet = false;
  };
  // touched_ lists exactly the marked layers unless the list was invalidated; in that case every
  // layer is reset.
  if (touchedExact_) {
    for (Layer* l : touched_) reset(l);
  } else {
    for (int32_t i = 1; i <= Count; ++i) reset(LayerAt(i));
  }
  touched_.clear();
  touchedExact_ = true;
  frameDepths_.clear();
}

void LayerList::Invalidate() {
  // After a base-list change, touched_ may name layers that are no longer listed, so it is dropped
  // and the next reset sweeps all layers.
  indexValid_ = false;
  touchedExact_ = false;
  touched_.clear();
}

void LayerList::ClearIndex() {
  if (indexValid_) {
    for (int32_t i = 1; i <= Count; ++i) {
      const Layer* l = LayerAt(i);
      // Slots are emptied but kept, so later IndexLayer calls reuse their room.
      if (l && l->Depth < byDepth_.size()) byDepth_[l->Depth].clear();
    }
  } else {
    for (auto& v : byDepth_) v.clear();
  }
  indexValid_ = true;
}

void LayerList::IndexLayer(Layer* layer) {
  // Each depth slot keeps layers in append order, so FirstAtDepth returns the earliest one still
  // listed at that depth.
  if (layer->Depth >= byDepth_.size()) byDepth_.resize(static_cast<size_t>(layer->Depth) + 1);
  byDepth_[layer->Depth].push_back(layer);
}

void LayerList::SyncIndex() {
  if (indexValid_) return;
  ClearIndex();
  for (int32_t i = 1; i <= Count; ++i) IndexLayer(LayerAt(i));
}

Layer* LayerList::FirstAtDepth(uint16_t depth) {
  const std::vector<Layer*>& at = LayersAtDepth(depth);
  return at.empty() ? nullptr : at.front();
}

int32_t LayerList::IndexOfDepth(uint16_t depth) {
  Layer* l = FirstAtDepth(depth);
  return l ? IndexOf(l) : 0;
}

// Returns the layer at this depth that shows chr, otherwise the first layer at the depth, and 0
// when the depth is empty.
int32_t LayerList::IndexOfDepthChr(uint16_t depth, const Tag* chr) {
  const std::vector<Layer*>& at = LayersAtDepth(depth);
  for (Layer* l : at)
    if (l->Chr == chr) return IndexOf(l);
  return at.empty() ? 0 : IndexOf(at.front());
}

const std::vector<Layer*>& LayerList::LayersAtDepth(uint16_t depth) {
  static const std::vector<Layer*> kNone;
  SyncIndex();
  return depth < byDepth_.size() ? byDepth_[depth] : kNone;
}

void LayerList::Append(Layer* layer) {
  // The index is brought up to date before adding, so IndexLayer only has to extend it; the base
  // AddObj skips this class's Invalidate.
  SyncIndex();
  ObjList::AddObj(layer);
  IndexLayer(layer);
}

void LayerList::Remove(Layer* layer) {
  // The layer must be listed and indexed at its current depth, since erase is given whatever find
  // returns.
  SyncIndex();
  if (layer->Depth < byDepth_.size()) {
    auto& v = byDepth_[layer->Depth];
    v.erase(std::find(v.begin(), v.end(), layer));
  }
  touched_.erase(std::remove(touched_.begin(), touched_.end(), layer), touched_.end());
  ObjList::DeleteObj(IndexOf(layer));
}

void LayerList::Touch(Layer* layer) {
  if (!layer->Touched) touched_.push_back(layer);
  layer->Touched = true;
}

void LayerList::ListFlagStep() {
  // A list that was emptied and now holds exactly one layer has started over, which counts as a
  // restart.
  if (Emptied && Count == 1) Restarted = true;
  Changed = true;
}

bool LayerList::IsActionButton(CharacterDict* dict, Tag* chr, uint16_t id) {
  return IsButtonWithActions(DefiningTag(dict, chr, id));
}

void LayerList::ApplyPlace(PlaceObjectTag& tag, CharacterDict* dict) {
  auto layer = NewLayer();
  layer->Depth = tag.Depth;
  // A PlaceObject always carries a character and a matrix.
  layer->PlaceFlags = kPlaceHasCharacter | kPlaceHasMatrix;
  layer->ChrID = tag.PlacedID;
  layer->Chr = tag.PlacedChr;
  layer->Matrix->Assign(*tag.Matrix);
  layer->Marks = kMarkPlaced | kMarkMatrix;
  if (tag.HasCXForm) {
    layer->PlaceFlags |= kPlaceHasCXForm;
    layer->CXFormObj->Assign(*tag.CXFormObj, false);
    layer->Marks |= kMarkCXForm;
  }
  if (IsActionButton(dict, layer->Chr, layer->ChrID)) layer->Marks |= kMarkActionButton;
  layer->PlacingTag = &tag;
  // Ownership passes to the list through Append.
  Layer* placed = layer.release();
  Append(placed);
  Touch(placed);
  ListFlagStep();
}

// Takes the fields the tag gives; a new placement takes the alpha flag of
// the tag's colour transform, a move keeps the layer's.
void LayerList::Fill2(Layer& layer, PlaceObject2Tag& tag, CharacterDict* dict, bool moving) {
  const uint8_t f = tag.Flags;
  // Flags are ORed in, so fields set by earlier tags stay flagged on a moved layer.
  layer.PlaceFlags |= f;
  if (f & kPlaceHasMatrix) {
    layer.Matrix->Assign(*tag.Matrix);
    layer.Marks |= kMarkMatrix;
  }
  if (f & kPlaceHasCXForm) {
    layer.CXFormObj->Assign(*tag.CXFormObj, !moving);
    layer.Marks |= kMarkCXForm;
  }
  if (f & kPlaceHasRatio) {
    layer.Ratio = tag.Ratio;
    // Only a tween ratio is marked; a video frame ratio is recorded without a mark.
    if (layer.GetRatioKind(dict) == kRatioTween) layer.Marks |= kMarkRatio;
  }
  if (f & kPlaceHasClipDepth) {
    layer.ClipDepth = tag.ClipDepth;
    layer.ClipDepthSet = true;
    layer.Marks |= kMarkClipDepth;
  }
  if (f & kPlaceHasName) layer.Name = tag.Name;
  if (f & kPlaceHasClipActions) {
    if (moving) Warning("LayerList.ApplyTag:PO2_Move and HasMCActs");
    layer.ClipActions = tag.ClipActions;
    layer.Marks |= kMarkClipActions;
  }
}

// A placement or replacement: the tag's character, every field it gives, the
// marks of a new placement.
void LayerList::Place2(Layer& layer, PlaceObject2Tag& tag, CharacterDict* dict) {
  layer.ChrID = tag.PlacedID;
  layer.Chr = tag.PlacedChr;
  layer.Marks = kMarkPlaced;
  if (IsActionButton(dict, layer.Chr, layer.ChrID)) layer.Marks |= kMarkActionButton;
  Fill2(layer, tag, dict, false);
  layer.PlacingTag = &tag;
  Touch(&layer);
}

void LayerList::ApplyPlace2(PlaceObject2Tag& tag, CharacterDict* dict) {
  // Character alone places a new layer, move alone changes the layer at the depth, and both
  // replace that layer's character; a tag with neither flag does nothing.
  switch (tag.Flags & (kPlaceMove | kPlaceHasCharacter)) {
    case kPlaceHasCharacter: {
      auto layer = NewLayer();
      layer->Depth = tag.Depth;
      Layer* placed = layer.release();
      Append(placed);
      Place2(*placed, tag, dict);
      ListFlagStep();
      break;
    }
    case kPlaceMove: {
      Changed = true;
      Layer* layer = FirstAtDepth(tag.Depth);
      if (!layer) break;
      // Marks are reset so that only the fields this move gives are marked.
      layer->Marks = 0;
      Fill2(*layer, tag, dict, true);
      Touch(layer);
      break;
    }
    case kPlaceMove | kPlaceHasCharacter: {
      if (Layer* layer = FirstAtDepth(tag.Depth)) Place2(*layer, tag, dict);
      // ListFlagStep still runs when no layer was at the depth to replace.
      ListFlagStep();
      break;
    }
    default:
      break;
  }
}

void LayerList::ApplyTag(Tag* tag, CharacterDict* dict) {
  if (!tag) return;
  // The depths a placement or removal touches are noted for FrameDepths; any
  // other tag of these roles changes no layer.
  switch (FrameRoleOf(tag->Code)) {
    case FrameRole::Place:
      if (auto* place = dynamic_cast<PlaceObjectTag*>(tag)) {
        frameDepths_.push_back(place->Depth);
        ApplyPlace(*place, dict);
      } else if (auto* place2 = dynamic_cast<PlaceObject2Tag*>(tag)) {
        frameDepths_.push_back(place2->Depth);
        ApplyPlace2(*place2, dict);
      }
      break;
    case FrameRole::Remove: {
      auto* remove = dynamic_cast<DisplayTag*>(tag);
      if (!remove) break;
      frameDepths_.push_back(remove->Depth);
      // RemoveObject names its character, so it prefers the layer showing that character; other
      // removals take the first layer at the depth.
      const int32_t at = tag->Code == TagCode::RemoveObject ? IndexOfDepthChr(remove->Depth, remove->PlacedChr) : IndexOfDepth(remove->Depth);
      if (at > 0) {
        Remove(LayerAt(at));
        // Removing the last layer marks the list as emptied; a later placement then counts as a
        // restart.
        if (Count == 0) Emptied = true;
      }
      Changed = true;
      break;
    }
    case FrameRole::Script:
      DoActions->AddItem(tag);
      Changed = true;
      break;
    case FrameRole::Label: {
      auto* label = dynamic_cast<FrameLabelTag*>(tag);
      if (label && label->IsNamedAnchor())
        Anchors->AddItem(tag);
      else
        Labels->AddItem(tag);
      Changed = true;
      break;
    }
    case FrameRole::SoundStart:
      SoundFlags |= kFrameSoundStart;
      if (auto* start = dynamic_cast<StartSoundTag*>(tag)) SoundIDs->AddItem(start->SoundID);
      Changed = true;
      break;
    case FrameRole::SoundStreamHead:
      SoundFlags |= kFrameSoundStreamHead;
      Changed = true;
      break;
    case FrameRole::SoundStreamBlock:
      SoundFlags |= kFrameSoundStreamBlock;
      Changed = true;
      break;
    case FrameRole::None:
      break;
  }
}

void LayerList::GetBounds(SwfRect& rect, CharacterDict* dict) const {
  if (Count == 0) {
    rect.SetOnePixel();
    return;
  }
  auto one = MakeObj<SwfRect>(nullptr);
  for (int32_t i = 1; i <= Count; ++i) {
    LayerAt(i)->GetBounds(*one, dict);
    // The first layer's bounds start the union, so an empty rect never widens it.
    if (i == 1)
      rect.Assign(*one);
    else
      rect.Union(*one);
  }
}

std::string LayerList::GetLabelText() const {
  auto names = [](const PtrList& list) {
    std::string out;
    for (int32_t i = 1; i <= list.Count; ++i) {
      if (i > 1) out += ", ";
      out += static_cast<FrameLabelTag*>(list.GetItem(i))->Name;
    }
    return out;
  };
  std::string out = names(*Labels);
  if (Anchors->Count > 0) {
    if (!out.empty()) out += " ";
    out += names(*Anchors);
  }
  return out;
}

uint8_t LayerList::GetFrameFlags() const {
  uint8_t f = 0;
  // Bit 1 means changed, 2 means layers present, 4 means restarted, 8 means frame scripts.
  if (Changed) f |= 1;
  if (Count > 0) f |= 2;
  if (Restarted) f |= 4;
  if (DoActions->Count > 0) f |= 8;
  return f;
}

void LayerList::DeleteObj(int32_t no) {
  // Every change made through the base-list interface invalidates the depth index and touched_.
  ObjList::DeleteObj(no);
  Invalidate();
}

void LayerList::ItemsDropped(int32_t) { Invalidate(); }

void LayerList::AddObj(BaseObj* obj) {
  ObjList::AddObj(obj);
  Invalidate();
}

void LayerList::InsertObj(BaseObj* obj, int32_t no) {
  ObjList::InsertObj(obj, no);
  Invalidate();
}

BaseObj* LayerList::TakeObj(int32_t no) {
  BaseObj* obj = ObjList::TakeObj(no);
  Invalidate();
  return obj;
}

void LayerList::SetObj(int32_t no, BaseObj* obj) {
  ObjList::SetObj(no, obj);
  Invalidate();
}

}  // namespace quintra
