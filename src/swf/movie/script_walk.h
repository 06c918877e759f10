// The scripts a movie holds: a visit of every ActionScript block (the frame and
// clip-event scripts of the main timeline and of every sprite, the scripts of
// buttons, and InitClip scripts), and the kinds of script a character carries.
// What each character class carries is said by a ScriptCarrierVisitor
// (swf/chars/script_carriers.h), so a new class stops the build here until it
// says whether it carries scripts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "actions/act_script.h"
#include "swf/chars/script_carriers.h"

namespace quintra {

class Flash;
class Tag;

// `where` names the script's place, e.g. "frame 3, DoAction 1",
// "sprite 12 frame 2, DoAction 1", "button 7 on (release)",
// "clip depth 4 frame 1 onClipEvent (load)", "InitClip of sprite 12".
using ScriptVisitor = std::function<void(const std::string& where, ActScript& script)>;

void ForEachScript(Flash& flash, const ScriptVisitor& visit);

// Script flags of a character: the sprite has frame scripts or an InitClip,
// it places objects with clip actions, a button with actions.
enum ScriptFlag : uint8_t { kScriptsFrame = 1, kScriptsClip = 2, kScriptsButton = 4 };
constexpr uint8_t kScriptsAny = kScriptsFrame | kScriptsClip | kScriptsButton;

// The flags of `chr` among those `asked`, 0 for none: a sprite's timeline is
// read only when a sprite's flags are asked.
uint8_t CharacterScriptFlags(Tag* chr, uint8_t asked = kScriptsAny);

}  // namespace quintra
