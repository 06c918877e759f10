#include "platform/app_title.h"

namespace quintra {

// In a file of its own: the text report and the probe take the title without
// the message boxes, and so without Qt.
const char* const kAppTitle = "Quintra 3.0";

}  // namespace quintra
