/*
 * Defines the global MainHost, which starts null.
 */
#include "ui/document/document_host.h"

namespace quintra {

DocumentHost* MainHost = nullptr;

}  // namespace quintra
