/*
 * Asks for a file with the Save Swf Data dialog, writes the movie's text report to it, and then
 * shows the error log.
 */
#include "ui/dialogs/save_report.h"

#include "document/text_report.h"
#include "platform/file_dialogs.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "ui/dialogs/error_form.h"

namespace quintra {

void RunSaveSwfDataAsText(QWidget* parent, const ReportInput& in, FileDialog& dialog, const std::string& folder,
                          const std::string& stem) {
  dialog.Title = "Save Swf Data";
  if (!dialog.ExecuteOffering(parent, folder, stem, ".txt")) return;
  // The folder is kept before writing, so the next save starts there even if this one fails.
  dialog.InitialDir = ExtractDirOrDot(dialog.FileName);
  try {
    WriteSwfDataAsText(dialog.FileName, in);
  } catch (const MyException&) {
    // What was logged is shown below.
  }
  // Shown whether the write succeeded or raised MyException.
  ShowErrorLog();
}

}  // namespace quintra
