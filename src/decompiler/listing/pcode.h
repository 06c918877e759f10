// The p-code listing: a script as it is stored, one line per action.
#pragma once

#include <string>

#include "actions/act_script.h"
#include "decompiler/text/mytext.h"

namespace quintra {

// Mnemonic and operands; "@n" names the 1-based index of a linked action in the
// action's script. "!!!ERROR!!!" for nil, "!!ERROR!" when building it fails.
std::string PcodeLine(Act* act);

// The same for a log message: an unknown action shows its first 128 bytes of
// data, and a line longer than 1,000 characters ends with "..." there.
std::string PcodeLineForLog(Act* act);

// Lines: a blank, "@i" on every branch target (on every action, in grey for
// the others, with DEBUGACT2), a tab and the action's p-code line.
void WritePCode(ActScript& script, MyText& text);

}  // namespace quintra
