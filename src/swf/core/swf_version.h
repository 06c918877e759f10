#pragma once

#include <cstdint>

#include "runtime/baseobj.h"

namespace quintra {

// Version byte of the header of `flash` (an object of kind kFlash).
uint8_t FlashSwfVersion(const BaseObj* flash);

}  // namespace quintra
