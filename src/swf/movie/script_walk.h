// Visits every ActionScript block of a movie that the model holds: frame
// scripts of the main timeline, the frame scripts inside sprites, and InitClip
// scripts. Sprites are still kept as raw bodies, so their DoAction records are
// read into scratch tags for the visit.
#pragma once

#include <functional>
#include <string>

#include "actions/act_script.h"

namespace quintra {

class Flash;

// `where` names the script's place, e.g. "frame 3, DoAction 1",
// "sprite 12 frame 2, DoAction 1", "InitClip of sprite 12".
using ScriptVisitor = std::function<void(const std::string& where, ActScript& script)>;

void ForEachScript(Flash& flash, const ScriptVisitor& visit);

}  // namespace quintra
