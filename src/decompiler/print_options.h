// How the decompiler is asked to write scripts: one value that the script
// pane, the saved script text, the text report and the probe hand down to
// every script they decompile. A document window makes its own in one place,
// ViewSelection::Print (document/view_selection.h).
#pragma once

#include <cstdint>

namespace quintra {

// The forms a script is written in. Every place that treats the forms apart
// switches over all of them, with no default, so that a new form stops the
// build wherever it must be handled.
enum class PrintForm : uint8_t {
  ActionScript,  // source; a script read at versions 1 to 4 comes out in the Flash 4 wording
  Flash4,        // the statement wording of the Flash 4 tool, whatever the version
  Pcode,         // a listing, one line per action
};

struct PrintOptions {
  PrintForm form = PrintForm::ActionScript;  // the form asked for
  bool colorize = false;                     // colours a rich-text output
  // Scripts are read at this SWF version when their own is lower; 0 leaves
  // each script its own. The version read at chooses between the Flash 4
  // wording (1 to 4) and ActionScript when ActionScript is asked for.
  uint8_t version = 0;
};

}  // namespace quintra
