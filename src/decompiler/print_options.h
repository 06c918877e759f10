// How the decompiler is asked to write scripts: one value that the script
// pane, the saved script text, the text report and the probe hand down to
// every script they decompile.
#pragma once

#include <cstdint>

namespace quintra {

struct PrintOptions {
  bool pcode = false;     // a p-code listing instead of source
  bool colorize = false;  // colours a rich-text output
  // Scripts are read at this SWF version when their own is lower; 0 leaves
  // each script its own. The version read at chooses between the Flash 4
  // wording (1 to 4) and ActionScript.
  uint8_t version = 0;
};

}  // namespace quintra
