// Visits every ActionScript block that a movie holds: the frame and clip-event
// scripts of the main timeline and of every sprite, the scripts of buttons, and
// InitClip scripts.
#pragma once

#include <functional>
#include <string>

#include "actions/act_script.h"

namespace quintra {

class Flash;

// `where` names the script's place, e.g. "frame 3, DoAction 1",
// "sprite 12 frame 2, DoAction 1", "button 7 on (release)",
// "clip depth 4 frame 1 onClipEvent (load)", "InitClip of sprite 12".
using ScriptVisitor = std::function<void(const std::string& where, ActScript& script)>;

void ForEachScript(Flash& flash, const ScriptVisitor& visit);

}  // namespace quintra
