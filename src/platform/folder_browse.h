// The folder browser of the extraction dialogs: a tree of the file system
// with a "New folder" button and the selected folder shown as a short path
// above the tree. Captions come in lists by language, "0407=Neuer Ordner",
// and the one of the system's language is shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace quintra {

// Line of `lines` for language `langId` (four upper-case hex digits), else
// the "Default" line, else the first line; empty for no lines. Only the text
// after the '=' is returned.
std::string CaptionForLanguage(const std::vector<std::string>& lines, const std::string& langId);
// The lists the browser starts with.
const std::vector<std::string>& DefaultNewFolderCaptions();
const std::vector<std::string>& DefaultLabelCaptions();
// The system's language as four upper-case hex digits ("0407" for German).
std::string SystemLanguageId();

// `path` cut to at most `maxLength` characters: the first part, "...", and as
// many of the last parts as fit; a path that fits, a length below 6, or a
// path with fewer than two separators after its start is cut at the end.
// `sep` is the separator the path uses.
std::string ShortenPath(const std::string& path, int maxLength, char sep = '/');

class FolderBrowseDialog {
 public:
  enum Flag : unsigned { OnlyFileSystem = 0x1, ShowPath = 0x4 };

  std::string Folder;           // shown first, and the one chosen
  unsigned Flags = ShowPath;
  bool NewFolderVisible = true;
  bool NewFolderEnabled = true;
  std::function<void()> OnInitialized;
  std::function<void(const std::string& path)> OnSelectionChanged;

  FolderBrowseDialog();
  const std::string& Version() const { return version_; }
  // Assigning picks the caption for the system's language again.
  void SetLabelCaptions(const std::vector<std::string>& lines);
  void SetNewFolderCaptions(const std::vector<std::string>& lines);
  const std::string& NewFolderCaption() const { return newFolderCaption_; }

  // Shows the browser modally; true and Folder set when a folder was chosen.
  bool Execute(QWidget* parent);

  // Makes the folder `name` (absolute when it starts with a separator, else
  // inside `selected`) with its missing parents; its path, or empty when it
  // does not exist afterwards.
  static std::string MakeNewFolder(const std::string& selected, const std::string& name);

 private:
  std::string langId_;
  std::vector<std::string> labelCaptions_, newFolderCaptions_;
  std::string labelCaption_, newFolderCaption_;
  std::string version_ = "4.00.00.00";
};

}  // namespace quintra
