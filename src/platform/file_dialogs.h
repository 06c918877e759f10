// The open and save dialogs of the main window: a title, a filter in the
// program's "description|pattern|..." form, and an initial folder that follows
// the user's last choice.
#pragma once

#include <string>

class QWidget;

namespace quintra {

struct FileDialog {
  std::string Title;
  std::string Filter;        // "Flash Movie (*.swf) |*.swf|All files|*.*"
  std::string DefaultExt;    // without the dot; save dialogs only
  std::string InitialDir;
  std::string FileName;      // the chosen file; empty until a choice was made
  std::string ProposedName;  // the name the dialog offers in InitialDir; none when empty
  bool Save = false;         // a save dialog asks before replacing a file

  // Runs the dialog modally; true and FileName set on OK.
  bool Execute(QWidget* parent);
  // Runs it offering `stem` + `ext` (nothing when the stem is empty), this
  // time only, in `folder` until a folder was used.
  bool ExecuteOffering(QWidget* parent, const std::string& folder, const std::string& stem, const std::string& ext);
};

// "Flash Movie (*.swf) |*.swf|All files|*.*" as Qt's ";;"-separated filter.
std::string QtFilterOf(const std::string& filter);

}  // namespace quintra
