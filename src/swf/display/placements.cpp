/*
 * Reads, writes and describes the four display-list tags. Each tag holds its character twice: the
 * ID as read (PlacedID) and the defining tag the dictionary gave for it (PlacedChr). On export the
 * ID is looked up again from that tag, so a renumbered character is written under its current ID.
 * PlaceObject2's flag byte decides which optional fields exist, read and written in one fixed
 * order. Before a placement is written, the dictionary writes the character it names
 * (ExportDependenciesTo); after a PlaceObject2 showing a video stream, the stream's frames follow.
 */
#include "swf/display/placements.h"

#include "swf/chars/raw_chr.h"
#include "runtime/errors.h"
#include "swf/chars/video.h"
#include "swf/core/bounds_guard.h"

namespace quintra {

namespace {

std::string Num(int64_t v) { return std::to_string(v); }

// False when the dictionary or its header is missing, so such a tag's clip actions take the pre-6
// form.
bool IsSwf6(const CharacterDict* dict) { return dict && dict->Header && dict->Header->Version >= 6; }

}  // namespace

// ---- DisplayTag ----

void DisplayTag::Init() {
  Tag::Init();
  // The code chosen by the subclass constructor is set after the base Init has run.
  Code = ownCode_;
}

void DisplayTag::Clear() {
  Tag::Clear();
  PlacedID = kNoChrID;
  PlacedChr = nullptr;
  Depth = 0;
}

void DisplayTag::TakeCharacter(uint16_t id) {
  PlacedID = id;
  // Without a dictionary only the ID is kept; PlacedChr stays null and export falls back to
  // PlacedID with a warning.
  PlacedChr = DictRef ? DictRef->GetChr(id) : nullptr;
}

void DisplayTag::ResolveReferences() {
  // Only a tag that named a character is relinked; a RemoveObject2 or a PlaceObject2 move keeps
  // kNoChrID and is skipped.
  if (PlacedID != kNoChrID) RelinkChr(DictRef, PlacedChr, PlacedID);
}

uint16_t DisplayTag::ExportID(const char* who) {
  uint16_t id = DictRef && PlacedChr ? DictRef->GetChrID(PlacedChr) : kNoChrID;
  if (id == kNoChrID && PlacedID != kNoChrID) {
    Warning(std::string(who) + ":recovering ChrID");
    id = PlacedID;
  }
  return id;
}

void DisplayTag::PlacedBounds(SwfRect& r, const SwfMatrix* matrix) {
  // Passing PlacedID lets the dictionary use its ID slot when the character still carries that ID.
  Tag* chrTag = DictRef && PlacedChr ? DictRef->FindChrTag(PlacedChr, PlacedID) : nullptr;
  BoundsGuard guard(chrTag);
  // An unknown character, or one the guard will not enter, gets a one-pixel rect instead of its
  // own bounds.
  if (!chrTag || !guard.Entered()) {
    r.SetOnePixel();
    return;
  }
  chrTag->GetBounds(r);
  if (matrix) matrix->FindMinTransformedRect(r);
}

// ---- PlaceObject ----

void PlaceObjectTag::Init() {
  DisplayTag::Init();
  Matrix = NewObj<SwfMatrix>(this);
  // false: PlaceObject's colour transform has no alpha.
  CXFormObj = NewCXForm(this, false);
}

void PlaceObjectTag::Clear() {
  DisplayTag::Clear();
  // The owned objects are emptied, not replaced, so Init's allocations last until Done.
  Matrix->Clear();
  HasCXForm = false;
  CXFormObj->Clear();
}

void PlaceObjectTag::Done() {
  FreeObj(Matrix, this);
  FreeObj(CXFormObj, this);
  DisplayTag::Done();
}

void PlaceObjectTag::ImportBodyFrom(SwfStream& s, int32_t) {
  TakeCharacter(s.ReadWord());
  Depth = s.ReadWord();
  Matrix->ImportFrom(s);
  // PlaceObject has no flag for the colour transform: it exists only when bytes remain after the
  // matrix, and HasCXForm makes export write it back only then.
  if (s.Remaining() > 0) {
    HasCXForm = true;
    CXFormObj->ImportFrom(s);
  }
}

void PlaceObjectTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(ExportID("PlaceObjectTag.ExportBodyTo"));
  s.WriteWord(Depth);
  Matrix->ExportTo(s);
  if (HasCXForm) CXFormObj->ExportTo(s);
}

void PlaceObjectTag::ExportDependenciesTo(SwfStream& s) {
  if (DictRef && PlacedChr) DictRef->ExportVirtualTagTo(PlacedChr, s);
}

void PlaceObjectTag::GetBounds(SwfRect& rect) { PlacedBounds(rect, Matrix); }

std::string PlaceObjectTag::DescribeValues() const {
  std::string out = "PlaceObject id " + Num(PlacedID) + " depth " + Num(Depth) + " matrix " + Matrix->Describe();
  if (HasCXForm) out += " cx " + CXFormObj->Describe();
  return out;
}

// ---- PlaceObject2 ----

void PlaceObject2Tag::Init() {
  DisplayTag::Init();
  Matrix = NewObj<SwfMatrix>(this);
  CXFormObj = NewCXForm(this, true);
  ClipActions = NewObj<ClipActionList>(this);
}

void PlaceObject2Tag::Clear() {
  DisplayTag::Clear();
  Flags = 0;
  Name.clear();
  Matrix->Clear();
  CXFormObj->Clear();
  Ratio = 0;
  ClipDepth = 0;
  ClipActions->Clear();
}

void PlaceObject2Tag::Done() {
  FreeObj(Matrix, this);
  FreeObj(CXFormObj, this);
  FreeObj(ClipActions, this);
  DisplayTag::Done();
}

void PlaceObject2Tag::ImportBodyFrom(SwfStream& s, int32_t length) {
  // Taken before the flag byte, so the clip actions get what is left of the body; with length 20
  // and 9 bytes read before them, they get 11.
  const int32_t start = s.Position;
  const bool swf6 = IsSwf6(DictRef);
  // Known before any field is read: a body cut short still writes its clip
  // actions in the form the movie's version reads back.
  ClipActions->IsSwf6 = swf6;
  Flags = s.ReadByte();
  Depth = s.ReadWord();
  if (Flags & kPlaceHasCharacter) TakeCharacter(s.ReadWord());
  if (Flags & kPlaceHasMatrix) Matrix->ImportFrom(s);
  if (Flags & kPlaceHasCXForm) CXFormObj->ImportFrom(s);
  if (Flags & kPlaceHasRatio) Ratio = s.ReadWord();
  // The name before the clip depth in every version: version 5 files are
  // written and played so too.
  if (Flags & kPlaceHasName) Name = s.ReadString();
  if (Flags & kPlaceHasClipDepth) ClipDepth = s.ReadWord();
  if (Flags & kPlaceHasClipActions) {
    ClipActions->ImportFrom(s, length - (s.Position - start));
  }
}

void ExportPlaceFields(SwfStream& s, uint8_t flags, uint16_t id, SwfMatrix& matrix, CXForm& cxform,
                       uint16_t ratio, uint16_t clipDepth, const std::string& name, ClipActionList* clipActions) {
  // Same field order as ImportBodyFrom; clip actions need both their flag and a list.
  if (flags & kPlaceHasCharacter) s.WriteWord(id);
  if (flags & kPlaceHasMatrix) matrix.ExportTo(s);
  if (flags & kPlaceHasCXForm) cxform.ExportTo(s);
  if (flags & kPlaceHasRatio) s.WriteWord(ratio);
  if (flags & kPlaceHasName) s.WriteString(name);
  if (flags & kPlaceHasClipDepth) s.WriteWord(clipDepth);
  if ((flags & kPlaceHasClipActions) && clipActions) clipActions->ExportTo(s);
}

void PlaceObject2Tag::ExportBodyTo(SwfStream& s) {
  s.WriteByte(Flags);
  s.WriteWord(Depth);
  // Without the character flag no ID is written, so PlacedID only fills the argument.
  const uint16_t id = Flags & kPlaceHasCharacter ? ExportID("PlaceObject2Tag.ExportBodyTo") : PlacedID;
  ExportPlaceFields(s, Flags, id, *Matrix, *CXFormObj, Ratio, ClipDepth, Name, ClipActions);
}

void PlaceObject2Tag::ExportDependenciesTo(SwfStream& s) {
  // A move names no character, so nothing is written before it.
  if ((Flags & kPlaceHasCharacter) && DictRef && PlacedChr) DictRef->ExportVirtualTagTo(PlacedChr, s);
}

void PlaceObject2Tag::ExportFollowersTo(SwfStream& s) {
  // Finding what a move shows replays its timeline: not for a movie without
  // video.
  if (!DictRef || SkipVideoFrames || DictRef->VideoStreamTags().empty()) return;
  Tag* chr = nullptr;
  if (Flags & kPlaceHasCharacter) {
    chr = PlacedChr;
  } else {
    // A move: the character shown at this depth once the frame is reached.
    chr = DictRef->ShownAtDepth(FrameRef, Depth);
  }
  // Only a DefineVideoStream character has frames written; any other stops here.
  auto* video = dynamic_cast<DefineVideoStreamTag*>(chr ? DictRef->FindChrTag(chr) : nullptr);
  if (!video) return;
  // Ratio 4 sets frame 5, since the stream's frames count from 1; without a ratio, frame 1.
  video->SetCurrentFrame(Flags & kPlaceHasRatio ? Ratio + 1 : 1);
  video->ExportFramesTo(s);
}

void PlaceObject2Tag::GetBounds(SwfRect& rect) {
  // A move has no character of its own to measure.
  if (!(Flags & kPlaceHasCharacter)) {
    rect.SetOnePixel();
    return;
  }
  // The matrix object always exists, so the flag alone decides whether it applies.
  PlacedBounds(rect, Flags & kPlaceHasMatrix ? Matrix : nullptr);
}

std::string PlaceObject2Tag::DescribeValues() const {
  std::string out = "PlaceObject2 flags " + Num(Flags) + " depth " + Num(Depth);
  // Only flagged fields appear, each in a fixed order.
  if (Flags & kPlaceHasCharacter) out += " id " + Num(PlacedID);
  if (Flags & kPlaceHasMatrix) out += " matrix " + Matrix->Describe();
  if (Flags & kPlaceHasCXForm) out += " cx " + CXFormObj->Describe();
  if (Flags & kPlaceHasRatio) out += " ratio " + Num(Ratio);
  if (Flags & kPlaceHasClipDepth) out += " clipdepth " + Num(ClipDepth);
  if (Flags & kPlaceHasName) out += " name \"" + Name + "\"";
  if (Flags & kPlaceHasClipActions) out += " " + ClipActions->Describe();
  return out;
}

// ---- RemoveObject ----

void RemoveObjectTag::ImportBodyFrom(SwfStream& s, int32_t) {
  // RemoveObject names the character as well as the depth; RemoveObject2 gives the depth only.
  TakeCharacter(s.ReadWord());
  Depth = s.ReadWord();
}

void RemoveObjectTag::ExportBodyTo(SwfStream& s) {
  s.WriteWord(ExportID("RemoveObjectTag.ExportBodyTo"));
  s.WriteWord(Depth);
}

void RemoveObjectTag::ExportDependenciesTo(SwfStream& s) {
  // The removed character is written before this tag, as for PlaceObject.
  if (DictRef && PlacedChr) DictRef->ExportVirtualTagTo(PlacedChr, s);
}

std::string RemoveObjectTag::DescribeValues() const {
  return "RemoveObject id " + Num(PlacedID) + " depth " + Num(Depth);
}

// ---- RemoveObject2 ----

void RemoveObject2Tag::ImportBodyFrom(SwfStream& s, int32_t) { Depth = s.ReadWord(); }

// The body is the depth alone, and no character is written before it.
void RemoveObject2Tag::ExportBodyTo(SwfStream& s) { s.WriteWord(Depth); }

std::string RemoveObject2Tag::DescribeValues() const { return "RemoveObject2 depth " + Num(Depth); }

}  // namespace quintra
