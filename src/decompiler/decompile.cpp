#include "decompiler/decompile.h"

#include "decompiler/decode/decoder.h"
#include "decompiler/expr/exp.h"
#include "decompiler/flash4.h"
#include "decompiler/pcode.h"
#include "decompiler/print/printer.h"
#include "runtime/errors.h"
#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/display/clip_actions.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_tags.h"

namespace quintra {

namespace {

// The versions written in the Flash 4 wording; 0 (unknown) and later ones
// are ActionScript.
bool IsFlash4Version(int v) { return v >= 1 && v <= 4; }

void WriteScript(ActScript& script, MyText& text, int v, bool raised, bool pcode) {
  if (pcode) {
    WritePCode(script, text);
  } else if (IsFlash4Version(v)) {
    Decompile4(script, text);
  } else {
    ExpPtr root(Exp::New());
    DecodeActSrc(&script, root.get());
    EKExpStr5(root.get(), &text, raised);
  }
}

void Colorize(MyText& text, int v, bool pcode) {
  BusyGuard busy("Colorizing");
  // The Flash 4 wording is coloured by bracket depth in the view itself.
  if (!IsFlash4Version(v) || pcode) text.ApplyColors();
}

void DecompileFrame(Frame& frame, TextOutput* output, bool colorize, uint8_t version, bool pcode) {
  for (int32_t i = 1; i <= frame.Count; ++i) {
    auto* action = dynamic_cast<DoActionTag*>(frame.TagAt(i));
    if (!action) continue;
    DecompileTo(action->Script, output, colorize, version, pcode);
    if (i < frame.Count) output->AddLine("");
  }
}

// The event handlers of a placement: a head line with the events, the script,
// a closing brace; the initialize event alone holds component parameters.
// Returns the number of records.
int32_t DecompileClipActions(const ClipActionList* list, TextOutput* output, bool colorize, uint8_t version,
                             bool pcode) {
  if (!list) return 0;
  if (list->Count == 0) {
    output->AddLine("/* no clip actions */");
    return 0;
  }
  for (int32_t i = 1; i <= list->Count; ++i) {
    const ClipActionRecord* record = list->GetRecord(i);
    if (record->EventFlags == kClipEventInitialize) {
      output->AddLine("Start Component Parameters");
      DecompileTo(record->Script, output, colorize, version, pcode);
      output->AddLine("End Component Parameters");
      continue;
    }
    const uint16_t key = (record->EventFlags & kClipEventKeyPress) ? record->KeyCode : 0;
    std::string keyword;
    const std::string events = ClipEventsToText(record->EventFlags, key, keyword);
    output->AddLine(keyword + " (" + events + ") {");
    DecompileTo(record->Script, output, colorize, version, pcode);
    output->AddLine("}");
  }
  return list->Count;
}

}  // namespace

void DecompileTo(ActScript* script, TextOutput* output, bool colorize, uint8_t version, bool pcode) {
  if (!script || !output) {
    Warning("DecompileTo:invalid parameters");
    return;
  }
  int v = script->GetSwfVersion();
  const bool raised = version > v;
  if (raised) v = version;
  ObjPtr<MyText> text(MyText::Create(nullptr, output, colorize));
  try {
    WriteScript(*script, *text, v, raised, pcode);
  } catch (...) {
    if (colorize && output->IsRichText()) Colorize(*text, v, pcode);
    throw;
  }
  if (colorize && output->IsRichText()) Colorize(*text, v, pcode);
}

void DecompileObjTo(BaseObj* object, TextOutput* output, bool colorize, uint8_t version, Dict* dict, bool pcode) {
  (void)dict;  // finds a placed instance's character
  if (!object || !output) return;
  switch (object->ObjID) {
    case kTag:
      // Buttons and sprites are framed once their tags are read into objects
      // of their own; other tags hold no scripts.
      if (auto* place = dynamic_cast<PlaceObject2Tag*>(object))
        DecompileClipActions(place->Flags & kPlaceHasClipActions ? place->ClipActions : nullptr, output, colorize,
                             version, pcode);
      break;
    case kLayer: {
      // The placed character's own scripts follow once buttons and sprites
      // are objects of their own.
      auto* layer = static_cast<Layer*>(object);
      if (DecompileClipActions(layer->ClipActions, output, colorize, version, pcode) > 0) output->AddLine("");
      break;
    }
    case kFrame: DecompileFrame(*static_cast<Frame*>(object), output, colorize, version, pcode); break;
    default: output->AddLine("unexpected ObjectID"); break;
  }
}

}  // namespace quintra
