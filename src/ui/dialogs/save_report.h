// The document window's "Save Swf Data as Text": asks for the file and writes
// the report of the whole movie.
#pragma once

#include <string>

class QWidget;

namespace quintra {

struct FileDialog;
struct ReportInput;

// Runs the window's text save dialog titled "Save Swf Data"; its initial
// folder then follows the chosen file. It starts in `folder` (the movie's)
// when no folder was used before and proposes `stem` + ".txt". Cancel does
// nothing; otherwise the report is written and the error log is shown. A
// file that cannot be written raises std::runtime_error.
void RunSaveSwfDataAsText(QWidget* parent, const ReportInput& in, FileDialog& dialog, const std::string& folder,
                          const std::string& stem);

}  // namespace quintra
