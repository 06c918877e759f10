/*
 * Runs Qt's open and save dialogs from a FileDialog record and turns the program's bar-separated
 * filter into Qt's ";;" form. ExecuteOffering sets the folder and proposed name for one run
 * through Execute, then clears the name again. InitialDir keeps whatever the caller or an earlier
 * ExecuteOffering set.
 */
#include "platform/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/modal.h"

namespace quintra {

namespace {
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}
}  // namespace

// Example: "Flash Movie (*.swf) |*.swf|All files|*.*" splits into four parts and yields "Flash
// Movie (*.swf);;All files (*)". A last part left without patterns is dropped.
std::string QtFilterOf(const std::string& filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::string out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string description = Trim(parts[i]);
    std::string patterns = Trim(parts[i + 1]);
    // "*.a;*.b" becomes "*.a *.b", since Qt separates patterns with blanks.
    for (char& c : patterns)
      if (c == ';') c = ' ';
    // "*.*" means every file, also those without a dot.
    if (patterns == "*.*") patterns = "*";
    if (!out.empty()) out += ";;";
    // Qt reads patterns from the parentheses, so they are appended when the description has none
    // or its parentheses lack these patterns.
    if (description.find('(') == std::string::npos) description += " (" + patterns + ")";
    else if (description.find(patterns) == std::string::npos) description += " (" + patterns + ")";
    out += description;
  }
  return out;
}

bool FileDialog::Execute(QWidget* parent) {
  QFileDialog dialog(parent, QString::fromStdString(Title), QString::fromStdString(InitialDir),
                     QString::fromStdString(QtFilterOf(Filter)));
  dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!DefaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(DefaultExt));
  if (!ProposedName.empty()) dialog.selectFile(QString::fromStdString(ProposedName));
  // On cancel or an empty selection, FileName keeps its previous value.
  if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FileName = dialog.selectedFiles().first().toStdString();
  return true;
}

bool FileDialog::ExecuteOffering(QWidget* parent, const std::string& folder, const std::string& stem,
                                 const std::string& ext) {
  if (InitialDir.empty()) InitialDir = folder;
  ProposedName = stem.empty() ? std::string() : stem + ext;
  const bool chosen = Execute(parent);
  // A dialog shared by several commands offers each one's name.
  ProposedName.clear();
  return chosen;
}

}  // namespace quintra
