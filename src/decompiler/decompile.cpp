#include "decompiler/decompile.h"

#include <new>

#include "decompiler/decode/decoder.h"
#include "decompiler/expr/exp.h"
#include "decompiler/flash4.h"
#include "decompiler/listing/pcode.h"
#include "decompiler/print/printer.h"
#include "runtime/errors.h"
#include "runtime/obj_arena.h"
#include "runtime/switch_scope.h"
#include "runtime/text.h"
#include "swf/chars/button.h"
#include "swf/movie/sprite.h"
#include "swf/core/tag.h"
#include "swf/core/tag_names.h"
#include "swf/display/clip_actions.h"
#include "swf/display/layers.h"
#include "swf/display/placements.h"
#include "swf/movie/dict.h"
#include "swf/movie/frame.h"
#include "swf/movie/script_tags.h"
#include "swf/movie/script_walk.h"

namespace quintra {

namespace {

// The one place that chooses the form a script is written in from the one
// asked for: ActionScript asked of a script read (`v`, its own version raised
// to the one asked for) at 1 to 4 gives the Flash 4 wording, at 0 (unknown)
// and later ones ActionScript.
PrintForm FormOf(const PrintOptions& options, int v) {
  switch (options.form) {
    case PrintForm::Pcode: return PrintForm::Pcode;
    case PrintForm::Flash4: return PrintForm::Flash4;
    case PrintForm::ActionScript: return v >= 1 && v <= 4 ? PrintForm::Flash4 : PrintForm::ActionScript;
  }
  return PrintForm::ActionScript;  // a number past the forms
}

void WriteScript(ActScript& script, MyText& text, PrintForm form, bool raised, uint8_t version) {
  switch (form) {
    case PrintForm::Pcode: WritePCode(script, text); break;
    case PrintForm::Flash4: Decompile4(script, text); break;
    case PrintForm::ActionScript: {
      // The nodes of a decode, its trial copies above all, are made and freed
      // by the hundred thousand: from an arena of its own each is a pointer
      // bump and a count, the room of a freed one is taken again, and the
      // blocks go back once the tree is freed.
      ObjArena arena(ObjArena::kReuseFreedRoom);
      SwitchScope useArena(CurrentObjArena, &arena);
      ExpPtr root(Exp::New());
      // Statements are written as the decode lets them go, and freed: the
      // tree of a long script is never whole.
      StatementWriter writer(root.get(), text, raised, version);
      struct Sink final : StatementSink {
        explicit Sink(StatementWriter& w) : writer(w) {}
        void Take(int32_t count) override { writer.Take(count); }
        StatementWriter& writer;
      } sink(writer);
      DecodeActSrc(&script, root.get(), &sink);
      writer.Finish();
      break;
    }
  }
}

// `start` is the length the output's text had before the script was written.
void Colorize(MyText& text, TextOutput& output, PrintForm form, int32_t start) {
  BusyGuard busy("Colorizing");
  switch (form) {
    case PrintForm::Pcode:
    case PrintForm::ActionScript: text.ApplyColors(); break;
    case PrintForm::Flash4:
      // The Flash 4 writer gives no colour runs; its brackets are coloured
      // in the output.
      text.Flush();
      ColorizeBrackets(output, start, output.TextLength());
      break;
  }
}

// A button script is ActionScript, framed with braces, when either its own
// version or the one asked for is above 4.
bool BracesFor(ActScript* script, uint8_t version) {
  return version > 4 || (script && script->GetSwfVersion() > 4);
}

void DecompileButton(DefineButtonTag& button, TextOutput* output, const PrintOptions& options) {
  const bool braces = BracesFor(button.Script, options.version);
  output->AddLine(braces ? "on (release) {" : "on (release)");
  DecompileTo(button.Script, output, options);
  output->AddLine(braces ? "}" : "End On");
}

// A button's conditions as the form asked for names them: the listing gives
// the state transitions, the source forms the events.
std::string ButtonEvents(uint32_t condition, bool braces, PrintForm asked) {
  switch (asked) {
    case PrintForm::Pcode: return ButtonCondToTransitions(condition, braces);
    case PrintForm::ActionScript:
    case PrintForm::Flash4: return ButtonCondToEvents(condition, braces);
  }
  return ButtonCondToEvents(condition, braces);  // a number past the forms
}

void DecompileButton2(DefineButton2Tag& button, TextOutput* output, const PrintOptions& options) {
  const ASWCList* conditions = button.Conditions;
  if (!conditions) return;
  for (int32_t i = 1; i <= conditions->Count; ++i) {
    const ASWC* record = conditions->GetItem(i);
    const bool braces = BracesFor(record->Script, options.version);
    const std::string events = ButtonEvents(record->Condition, braces, options.form);
    output->AddLine("on (" + events + ")" + (braces ? " {" : ""));
    DecompileTo(record->Script, output, options);
    output->AddLine(braces ? "}" : "End On");
  }
}

// The InitClip blocks of a sprite, numbered over every InitClip of its
// dictionary. Writes `header` before the first block; true when a block was
// written.
bool DecompileInitClips(DefineSpriteTag& sprite, const char* header, TextOutput* output,
                        const PrintOptions& options) {
  Dict* dict = Dict::Of(sprite.DictRef);
  if (!dict || !sprite.HasInitClip()) return false;
  const Tag* self = sprite.Chr ? sprite.Chr : &sprite;
  // The walk ends after the sprite's last InitClip.
  size_t left = dict->RelatedTags(TagCode::DoInitAction, self).size();
  bool written = false;
  int32_t number = 0;
  for (int32_t i = 1; i <= dict->SpeList->Count && left > 0; ++i) {
    auto* init = dynamic_cast<InitClipTag*>(dict->SpeTag(i));
    if (!init) continue;
    ++number;
    if (init->RelatedChr != self) continue;
    --left;
    if (!written && header) output->AddLine(header);
    written = true;
    output->AddLine(IndentStr(1) + "#initclip " + std::to_string(number));
    DecompileTo(init->Script, output, options);
    output->AddLine(IndentStr(1) + "#endinitclip");
  }
  return written;
}

// The sprite whose first frame `frame` is; nil for any other frame.
DefineSpriteTag* SpriteOfFirstFrame(const Frame& frame) {
  auto* movie = dynamic_cast<Movie*>(frame.Parent);
  if (!movie || movie->Count < 1 || movie->FrameAt(1) != &frame) return nullptr;
  return dynamic_cast<DefineSpriteTag*>(movie->Parent);
}

void DecompileFrame(Frame& frame, TextOutput* output, const PrintOptions& options) {
  if (DefineSpriteTag* sprite = SpriteOfFirstFrame(frame)) DecompileInitClips(*sprite, nullptr, output, options);
  for (int32_t i = 1; i <= frame.Count; ++i) {
    auto* action = dynamic_cast<DoActionTag*>(frame.TagAt(i));
    if (!action) continue;
    DecompileTo(action->Script, output, options);
    if (i < frame.Count) output->AddLine("");
  }
}

void DecompileSprite(DefineSpriteTag& sprite, TextOutput* output, const PrintOptions& options) {
  bool headed = DecompileInitClips(sprite, "[ Frame 1 ]", output, options);
  const Movie* movie = sprite.Frames;
  if (!movie) return;
  for (int32_t n = 1; n <= movie->Count; ++n) {
    const Frame* frame = movie->FrameAt(n);
    bool frameHeaded = n == 1 && headed;
    for (int32_t i = 1; i <= frame->Count; ++i) {
      auto* action = dynamic_cast<DoActionTag*>(frame->TagAt(i));
      if (!action) continue;
      if (!frameHeaded) output->AddLine("[ Frame " + std::to_string(n) + " ]");
      frameHeaded = true;
      DecompileTo(action->Script, output, options);
      if (n < movie->Count) output->AddLine("");
    }
  }
}

// The scripts a character carries itself: a button's or a sprite's.
class CharacterScripts final : public ScriptCarrierVisitor {
 public:
  CharacterScripts(TextOutput* output, const PrintOptions& options) : output_(output), options_(options) {}

  bool Carried = false;

  void Visit(DefineButtonTag& button) override {
    DecompileButton(button, output_, options_);
    Carried = true;
  }
  void Visit(DefineButton2Tag& button) override {
    DecompileButton2(button, output_, options_);
    Carried = true;
  }
  void Visit(DefineSpriteTag& sprite) override {
    DecompileSprite(sprite, output_, options_);
    Carried = true;
  }

 private:
  TextOutput* output_;
  const PrintOptions options_;
};

// True when the tag is a character that carries scripts.
bool DecompileCharacter(Tag* tag, TextOutput* output, const PrintOptions& options) {
  if (!tag) return false;
  CharacterScripts scripts(output, options);
  tag->Accept(scripts);
  return scripts.Carried;
}

// The event handlers of a placement: a head line with the events, the script,
// a closing brace; the initialize event alone holds component parameters.
// Returns the number of records.
int32_t DecompileClipActions(const ClipActionList* list, TextOutput* output, const PrintOptions& options) {
  if (!list) return 0;
  if (list->Count == 0) {
    output->AddLine("/* no clip actions */");
    return 0;
  }
  for (int32_t i = 1; i <= list->Count; ++i) {
    const ClipActionRecord* record = list->GetRecord(i);
    if (record->EventFlags == kClipEventInitialize) {
      output->AddLine("Start Component Parameters");
      DecompileTo(record->Script, output, options);
      output->AddLine("End Component Parameters");
      continue;
    }
    const uint16_t key = (record->EventFlags & kClipEventKeyPress) ? record->KeyCode : 0;
    std::string keyword;
    const std::string events = ClipEventsToText(record->EventFlags, key, keyword);
    output->AddLine(keyword + " (" + events + ") {");
    DecompileTo(record->Script, output, options);
    output->AddLine("}");
  }
  return list->Count;
}

}  // namespace

void DecompileTo(ActScript* script, TextOutput* output, const PrintOptions& options) {
  if (!script || !output) {
    Warning("DecompileTo:invalid parameters");
    return;
  }
  int v = script->GetSwfVersion();
  const bool raised = options.version > v;
  if (raised) v = options.version;
  const PrintForm form = FormOf(options, v);
  try {
    ObjPtr<MyText> text(MyText::Create(nullptr, output, options.colorize));
    const bool colors = options.colorize && output->IsRichText();
    const int32_t start = colors ? output->TextLength() : 0;
    try {
      WriteScript(*script, *text, form, raised, static_cast<uint8_t>(v));
    } catch (...) {
      if (colors) Colorize(*text, *output, form, start);
      throw;
    }
    if (colors) Colorize(*text, *output, form, start);
  } catch (const std::bad_alloc&) {
    // The tree is gone by now, and with it the room the failure wanted.
    OutOfMemory("DecompileTo:out of memory");
  }
}

void DecompileObjTo(BaseObj* object, TextOutput* output, const PrintOptions& options, Dict* dict) {
  if (!object || !output) return;
  switch (object->ObjID) {
    case kTag:
      if (auto* place = dynamic_cast<PlaceObject2Tag*>(object))
        DecompileClipActions(place->Flags & kPlaceHasClipActions ? place->ClipActions : nullptr, output, options);
      else
        DecompileCharacter(static_cast<Tag*>(object), output, options);
      break;
    case kLayer: {
      auto* layer = static_cast<Layer*>(object);
      if (DecompileClipActions(layer->ClipActions, output, options) > 0) output->AddLine("");
      if (dict) DecompileCharacter(layer->GetChrTag(dict), output, options);
      break;
    }
    case kFrame: DecompileFrame(*static_cast<Frame*>(object), output, options); break;
    default: output->AddLine("unexpected ObjectID"); break;
  }
}

}  // namespace quintra
