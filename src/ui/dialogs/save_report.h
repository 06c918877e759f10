// The document window's "Save Swf Data as Text": asks for the file and writes
// the report of the whole movie.
#pragma once

#include <string>

class QWidget;

namespace quintra {

struct ReportInput;

// Asks with the title "Save Swf Data" (a text file, asking before replacing
// one), starting in `folder`, which then becomes the chosen file's folder.
// Cancel does nothing; otherwise the report is written and the error log is
// shown. A file that cannot be written raises std::runtime_error.
void RunSaveSwfDataAsText(QWidget* parent, const ReportInput& in, std::string& folder);

}  // namespace quintra
