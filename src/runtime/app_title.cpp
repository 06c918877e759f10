#include "runtime/app_title.h"

namespace quintra {

// Below the message boxes that show it: the probe writes it as the text
// report's first line and links no Qt.
const char* const kAppTitle = "Quintra 3.0";

}  // namespace quintra
