// Long names and p-code mnemonics of the action codes, the one-line p-code text
// of an action, and the names of well-known double constants.
#pragma once

#include <cstdint>
#include <string>

namespace quintra {

class Act;

// "?" for a code the table does not know.
std::string ActionName(uint16_t code);
// "Action_" + long name instead while DEBUGACT2 is on; "?" for unknown codes.
std::string PcodeMnemonic(uint16_t code);
// Mnemonic and operands; "@n" names the 1-based index of a linked action in the
// action's script. "!!!ERROR!!!" for nil, "!!ERROR!" when building it fails.
std::string PcodeLine(Act* act);

// Name of the constant whose 8 bytes equal those of `value` ("Math.PI"), else "".
std::string FindConstantName(double value);

// Decimal text of an integer, through the one number printer.
std::string IntText(int64_t n);

}  // namespace quintra
