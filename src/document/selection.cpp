#include "document/selection.h"

#include "swf/movie/sprite.h"
#include "swf/display/layers.h"
#include "swf/movie/flash.h"
#include "swf/movie/frame.h"

namespace quintra {

namespace {

// A row may name a frame its timeline does not have (a sprite holding only
// an InitClip has a row for frame 1): no frame then, never an error.
Frame* FrameWithin(Movie* movie, int32_t frame) {
  return movie && frame >= 1 && frame <= movie->Count ? movie->FrameAt(frame) : nullptr;
}

// Frame `frame` of the timeline of `owner` (nil: the main movie's).
void TakeFrame(RowSelection& s, Flash* flash, Tag* owner, int32_t frame) {
  if (!owner) {
    s.FrameOwner = flash;
    s.FrameObj = FrameWithin(flash->MovieObj, frame);
    return;
  }
  s.FrameOwner = owner;
  auto* sprite = dynamic_cast<DefineSpriteTag*>(owner);
  s.FrameObj = sprite ? FrameWithin(sprite->Frames, frame) : nullptr;
}

void FromScriptRow(RowSelection& s, Flash* flash, ScriptItem* r) {
  s.SelectedRow = r;
  if (r->Kind == kScriptButton) {
    s.PreviewKind = kPreviewTag;
    s.TagObj = r->Button;
    s.ScriptObject = s.SaveObject = r->Button;
    return;
  }
  TakeFrame(s, flash, r->Owner, r->Frame);
  s.SaveObject = s.FrameObj;
  s.ScriptObject = r->Kind == kScriptClip && r->Chr ? static_cast<BaseObj*>(r->PlaceTag) : s.FrameObj;
  // Compilers put whole classes in the InitClip of a sprite without frames:
  // the sprite itself then carries the script.
  auto* sprite = dynamic_cast<DefineSpriteTag*>(r->Owner);
  if (!s.ScriptObject && sprite && r->Frame == 1 && sprite->HasInitClip()) s.ScriptObject = sprite;
}

}  // namespace

RowSelection SelectionFromRow(Sheet sheet, BaseObj* row, Flash* flash) {
  RowSelection s;
  switch (sheet) {
    case Sheet::Frames: {
      s.PreviewKind = kPreviewFrame;
      s.FrameOwner = flash;
      if (auto* r = dynamic_cast<FrameItem*>(row)) {
        TakeFrame(s, flash, nullptr, r->FrameNo);
        s.SelectedRow = r;
      }
      s.ScriptObject = s.SaveObject = s.FrameObj;
      break;
    }
    case Sheet::Layers:
      s.PreviewKind = kPreviewLayer;
      if (auto* r = dynamic_cast<LayerItem*>(row)) {
        s.LayerObj = r->LayerCopy;
        s.RowFrame = r->Frame;
        s.RowDepth = r->Depth;
        s.SelectedRow = r;
      }
      s.ScriptObject = s.SaveObject = s.LayerObj;
      break;
    case Sheet::Library:
      s.PreviewKind = kPreviewTag;
      if (auto* r = dynamic_cast<LibraryItem*>(row)) {
        s.TagObj = r->Tag;
        s.SelectedRow = r;
      }
      s.ScriptObject = s.SaveObject = s.TagObj;
      break;
    case Sheet::InstanceNames:
    case Sheet::FrameLabels:
      s.PreviewKind = kPreviewFrame;
      if (auto* r = dynamic_cast<InstanceNameItem*>(row)) {
        TakeFrame(s, flash, r->Owner, r->Frame);
        s.SelectedRow = r;
      } else if (auto* l = dynamic_cast<FrameLabelItem*>(row)) {
        TakeFrame(s, flash, l->Owner, l->Frame);
        s.SelectedRow = l;
      }
      s.SaveObject = s.FrameObj;
      break;
    case Sheet::ActionScripts:
      s.PreviewKind = kPreviewFrame;
      if (auto* r = dynamic_cast<ScriptItem*>(row)) FromScriptRow(s, flash, r);
      break;
    case Sheet::SpecialTags:
      s.PreviewKind = kPreviewTag;
      if (auto* r = dynamic_cast<SpecialTagItem*>(row)) {
        s.TagObj = r->Tag;
        s.SelectedRow = r;
      }
      s.SaveObject = s.TagObj;
      break;
    case Sheet::Timeline:  // a cell range, not a row: the window takes it from the timeline pane
      break;
  }
  return s;
}

Tag* TagOfRow(BaseObj* row) {
  if (auto* lib = dynamic_cast<LibraryItem*>(row)) return lib->Tag;
  if (auto* spe = dynamic_cast<SpecialTagItem*>(row)) return spe->Tag;
  return nullptr;
}

}  // namespace quintra
