#include "swf/swf_version.h"

namespace quintra {

// Stands in until the Flash object exists.
uint8_t FlashSwfVersion(const BaseObj*) { return 5; }

}  // namespace quintra
