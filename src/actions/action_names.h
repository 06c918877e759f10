// Long names and p-code mnemonics of the action codes, and the names of
// well-known double constants. The p-code line of an action is built by the
// p-code listing (decompiler/listing/pcode.h).
#pragma once

#include <cstdint>
#include <string>

namespace quintra {

// "?" for a code the table does not know.
std::string ActionName(uint16_t code);
// "Action_" + long name instead while DEBUGACT2 is on; "?" for unknown codes.
std::string PcodeMnemonic(uint16_t code);
// Name of the constant whose 8 bytes equal those of `value` ("Math.PI"), else "".
std::string FindConstantName(double value);

// Decimal text of an integer, through the one number printer.
std::string IntText(int64_t n);

}  // namespace quintra
