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
  if (dialog.InitialDir.empty()) dialog.InitialDir = folder;
  dialog.ProposedName = stem.empty() ? std::string() : stem + ".txt";
  const bool chosen = dialog.Execute(parent);
  // The script text's save shares the dialog and proposes no name.
  dialog.ProposedName.clear();
  if (!chosen) return;
  dialog.InitialDir = ExtractDirOrDot(dialog.FileName);
  try {
    WriteSwfDataAsText(dialog.FileName, in);
  } catch (const MyException&) {
    // What was logged is shown below.
  }
  ShowErrorLog();
}

}  // namespace quintra
