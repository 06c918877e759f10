/*
 * Builds a modal folder browser on Qt's file-system model and a tree view, with captions picked
 * from "id=text" lists by language. The constructor fixes the language id once from the system
 * locale, and each caption setter stores a list and picks its line for that id. Execute wires up
 * selection, the New folder button and background loading through lambdas that capture its locals.
 * It starts at Folder when that is a directory and writes the chosen path back to Folder on OK.
 */
#include "platform/folder_browse.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/modal.h"

namespace quintra {

namespace fs = std::filesystem;

namespace {

// Language ids in the order the lists keep them, with the caption pair each has.
struct CaptionPair {
  const char* Id;
  const char* NewFolder;
  const char* Label;
};
// "Default" comes first in both generated lists, so CaptionForLanguage falls back to it when the
// system's id has no line.
constexpr CaptionPair kCaptions[] = {
    {"Default", "New folder", "Current folder:"},
    {"0009", "New folder", "Current folder:"},
    {"0406", "Ny mappe", "Valgt mappe:"},
    {"0407", "Neuer Ordner", "Ausgewählter Ordner:"},
    {"0409", "New folder", "Current folder:"},
    {"040C", "Nouveau Dossier", "Dossier Courant:"},
    {"0410", "Nuova Cartella", "Cartella selezionata:"},
    {"0413", "Nieuwe map", "Huidige map:"},
    {"0415", "Nowy folder", "Bieżący folder"},
    {"0416", "Nova Pasta", "Pasta Atual:"},
    {"0807", "Neuer Ordner", "Ausgewählter Ordner:"},
    {"0809", "New folder", "Current folder:"},
    {"080C", "Nouveau Dossier", "Dossier Courant:"},
    {"0810", "Nuova Cartella", "Cartella selezionata:"},
    {"0C07", "Neuer Ordner", "Ausgewählter Ordner:"},
    {"0C09", "New folder", "Current folder:"},
    {"0C0C", "Nouveau Dossier", "Dossier Courant:"},
    {"1007", "Neuer Ordner", "Ausgewählter Ordner:"},
    {"1009", "New folder", "Current folder:"},
    {"100C", "Nouveau Dossier", "Dossier Courant:"},
    {"1407", "Neuer Ordner", "Ausgewählter Ordner:"},
    {"1409", "New folder", "Current folder:"},
    {"140C", "Nouveau Dossier", "Dossier Courant:"},
    {"1809", "New folder", "Current folder:"},
    {"180C", "Nouveau Dossier", "Dossier Courant:"},
    {"1C09", "New folder", "Current folder:"},
    {"2009", "New folder", "Current folder:"},
    {"2809", "New folder", "Current folder:"},
    {"2C09", "New folder", "Current folder:"},
};

std::vector<std::string> ListOf(bool label) {
  std::vector<std::string> lines;
  // Produces "id=text" lines, the same form as lists a caller passes to the setters.
  for (const CaptionPair& c : kCaptions) lines.push_back(std::string(c.Id) + "=" + (label ? c.Label : c.NewFolder));
  return lines;
}

QString CaptionText(const std::string& text) { return QString::fromStdString(text); }

bool IsSep(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string CaptionForLanguage(const std::vector<std::string>& lines, const std::string& langId) {
  auto valueOf = [](const std::string& line) {
    const size_t eq = line.find('=');
    return eq == std::string::npos ? line : line.substr(eq + 1);
  };
  auto keyIs = [](const std::string& line, const std::string& key) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    const std::string k = line.substr(0, eq);
    // Keys must have equal length and compare case-insensitively, so "040c" matches "040C".
    return k.size() == key.size() && std::equal(k.begin(), k.end(), key.begin(), [](char a, char b) {
             return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
  };
  if (lines.empty()) return {};
  for (const std::string& line : lines)
    if (keyIs(line, langId)) return valueOf(line);
  for (const std::string& line : lines)
    if (keyIs(line, "Default")) return valueOf(line);
  // When neither the language nor "Default" has a line, the first line is used, whole if it has no
  // '='.
  return valueOf(lines.front());
}

const std::vector<std::string>& DefaultNewFolderCaptions() {
  static const std::vector<std::string> lines = ListOf(false);
  return lines;
}

const std::vector<std::string>& DefaultLabelCaptions() {
  static const std::vector<std::string> lines = ListOf(true);
  return lines;
}

std::string SystemLanguageId() {
  // Primary language ids of the languages the caption lists know, in the
  // country where each is first spoken (sub-language 1).
  unsigned primary = 0x09;
  // Any other language keeps 0x09, whose table lines carry the English captions.
  switch (QLocale::system().language()) {
    case QLocale::Danish: primary = 0x06; break;
    case QLocale::German: primary = 0x07; break;
    case QLocale::French: primary = 0x0C; break;
    case QLocale::Italian: primary = 0x10; break;
    case QLocale::Dutch: primary = 0x13; break;
    case QLocale::Polish: primary = 0x15; break;
    case QLocale::Portuguese: primary = 0x16; break;
    default: break;
  }
  char buf[8];
  // German gives 0x0400 | 0x07 = 0x0407, printed as "0407"; "%04X" matches the table's upper-case
  // keys.
  std::snprintf(buf, sizeof buf, "%04X", 0x0400 | primary);
  return buf;
}

std::string ShortenPath(const std::string& path, int maxLength, char sep) {
  // A negative maxLength counts as 0, so the result is empty.
  const size_t n = static_cast<size_t>(std::max(maxLength, 0));
  // Counting starts at index 2, so the leading "//" of a network path does not count toward the
  // two separators needed.
  const size_t laterSeps = path.size() > 2 ? static_cast<size_t>(std::count(path.begin() + 2, path.end(), sep)) : 0;
  if (path.size() <= n || maxLength < 6 || path.find(sep) == std::string::npos || laterSeps < 2)
    return path.substr(0, n);

  std::string rest = path;
  std::string result;
  const std::string twoSeps(2, sep);
  if (rest.compare(0, 2, twoSeps) == 0) {
    result = twoSeps;
    rest.erase(0, 2);
  }
  // The head runs through the first separator: "/" for "/home/..." or "//server/" for
  // "//server/share/...".
  size_t cut = rest.find(sep);
  if (cut != std::string::npos) {
    result += rest.substr(0, cut + 1);
    rest.erase(0, cut + 1);
  }
  result += "...";
  while (result.size() + rest.size() + 1 > n && (cut = rest.find(sep)) != std::string::npos) rest.erase(0, cut + 1);
  const std::string whole = result + sep + rest;
  // When even the last part does not fit, the result is cut and ends in "..."; n is at least 6
  // here.
  if (whole.size() > n) return whole.substr(0, n - 3) + "...";
  return whole;
}

FolderBrowseDialog::FolderBrowseDialog() : langId_(SystemLanguageId()) {
  // langId_ is already set from the initialiser list, which both setters need to pick their
  // captions.
  SetLabelCaptions(DefaultLabelCaptions());
  SetNewFolderCaptions(DefaultNewFolderCaptions());
}

void FolderBrowseDialog::SetLabelCaptions(const std::vector<std::string>& lines) {
  labelCaptions_ = lines;
  labelCaption_ = CaptionForLanguage(lines, langId_);
}

void FolderBrowseDialog::SetNewFolderCaptions(const std::vector<std::string>& lines) {
  newFolderCaptions_ = lines;
  newFolderCaption_ = CaptionForLanguage(lines, langId_);
}

std::string FolderBrowseDialog::MakeNewFolder(const std::string& selected, const std::string& name) {
  std::string path;
  // A name starting with either separator is taken as the whole path. Otherwise it is joined with
  // '/' unless selected already ends in one: "/tmp" and "new" give "/tmp/new".
  if (!name.empty() && IsSep(name.front())) path = name;
  else path = selected + (selected.empty() || IsSep(selected.back()) ? "" : "/") + name;
  std::error_code ec;
  // Success is judged by a directory existing afterwards, so a folder that was already there also
  // counts.
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec) ? path : std::string();
}

bool FolderBrowseDialog::Execute(QWidget* parent) {
  QDialog dialog(parent);
  // The window title is the label caption with its colons removed.
  dialog.setWindowTitle(CaptionText(labelCaption_).remove(':'));
  dialog.resize(420, 440);

  // Model and widgets are parented to the stack dialog, which deletes them when Execute returns.
  auto* fsModel = new QFileSystemModel(&dialog);
  fsModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  fsModel->setRootPath(QDir::rootPath());
  auto* tree = new QTreeView(&dialog);
  tree->setModel(fsModel);
  for (int c = 1; c < fsModel->columnCount(); ++c) tree->hideColumn(c);
  tree->header()->hide();
  tree->setRootIndex(fsModel->index(QDir::rootPath()));

  auto* label = new QLabel(CaptionText(labelCaption_), &dialog);
  auto* status = new QLabel(&dialog);
  status->setVisible(Flags & ShowPath);
  auto* newFolder = new QPushButton(CaptionText(newFolderCaption_), &dialog);
  newFolder->setVisible(NewFolderVisible);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(label);
  layout->addWidget(status);
  layout->addWidget(tree, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(newFolder);
  bottom->addStretch(1);
  bottom->addWidget(buttons);
  layout->addLayout(bottom);

  std::string selected;
  // An invalid index gives an empty selection. OK is then enabled only when OnlyFileSystem is
  // unset, and New folder is disabled.
  auto selectionChanged = [&](const QModelIndex& index) {
    selected = index.isValid() ? fsModel->filePath(index).toStdString() : std::string();
    const bool isFolder = !selected.empty();
    status->setText(QString::fromStdString(ShortenPath(selected, 50)));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(isFolder || !(Flags & OnlyFileSystem));
    newFolder->setEnabled(isFolder && NewFolderEnabled);
    if (OnSelectionChanged) OnSelectionChanged(selected);
  };
  // Making the index current fires currentChanged, which runs selectionChanged.
  auto select = [&](const std::string& path) {
    const QModelIndex index = fsModel->index(QString::fromStdString(path));
    if (!index.isValid()) return false;
    tree->setCurrentIndex(index);
    tree->scrollTo(index);
    return true;
  };
  // The model reads folders in the background: keep the selection in view
  // as they arrive.
  QObject::connect(fsModel, &QFileSystemModel::directoryLoaded, &dialog, [tree] {
    if (tree->currentIndex().isValid()) tree->scrollTo(tree->currentIndex(), QAbstractItemView::PositionAtCenter);
  });
  QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, &dialog,
                   [&](const QModelIndex& current) { selectionChanged(current); });
  // These lambdas capture Execute's locals by reference and run only during ExecModal, while those
  // locals still exist.
  QObject::connect(newFolder, &QPushButton::clicked, &dialog, [&] {
    bool ok = false;
    const QString name = QInputDialog::getText(&dialog, CaptionText(newFolderCaption_), QString(),
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok || name.isEmpty()) return;
    const std::string made = MakeNewFolder(selected, name.toStdString());
    if (made.empty()) throw std::runtime_error("Could not create folder " + name.toStdString());
    // Folder names the new folder at once, even if the dialog is later cancelled.
    Folder = made;
    // The browser goes on with the new folder selected.
    select(made);
  });

  std::error_code ec;
  if (!Folder.empty() && fs::is_directory(Folder, ec)) select(Folder);
  // Called directly so the status, buttons and callback get their state even when select did not
  // change the current item.
  selectionChanged(tree->currentIndex());
  if (OnInitialized) OnInitialized();

  // On cancel, or OK with nothing selected, Folder stays as it was or as New folder set it.
  if (ExecModal(dialog) != QDialog::Accepted || selected.empty()) return false;
  Folder = selected;
  return true;
}

}  // namespace quintra
