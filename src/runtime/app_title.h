// The application title, "Quintra 3.0": the main window's caption, the
// caption of message boxes and the first line of the text report.
#pragma once

namespace quintra {

extern const char* const kAppTitle;

}  // namespace quintra
