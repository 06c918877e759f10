/*
 * Builds a window's caption from its extraction selection and finds the folder and file stem where
 * file-writing commands start; SwfWindow itself owns only the selection.
 */
#include "ui/document/swf_window.h"

#include <filesystem>
#include <system_error>

#include <QFile>

#include "swf/movie/flash.h"

#include "ui/views/model_text.h"

namespace quintra {

QString SelectionCaption(const ExtractionSelection& selection, int swfVersion) {
  // A special view's name is the symbol's caption, not a file name.
  QString caption = selection.Special ? ModelText(selection.Name, swfVersion)
                                      : QFile::decodeName(QByteArray::fromStdString(selection.Name));
  const std::string details = selection.Details(true);
  if (!details.empty()) caption += (caption.isEmpty() ? "" : " ") + ModelText(details, swfVersion);
  if (selection.SpecialForm && !selection.Special) caption += " (Special)";
  return caption;
}

// Uses the file the movie was extracted from when there is one; special views, empty names or
// paths that are not regular files give empty fields, e.g. /a/b/movie.swf gives /a/b and movie.
MovieFilePlace SwfWindow::FilePlace() {
  std::string file = Selection().Name;
  if (const Flash* flash = Movie(); flash && !flash->ExtractedFrom.empty()) file = flash->ExtractedFrom;
  std::error_code ec;
  if (Selection().Special || file.empty() || !std::filesystem::is_regular_file(file, ec)) return {};
  const std::filesystem::path path(file);
  return {path.parent_path().string(), path.stem().string()};
}

SwfWindow::SwfWindow(QWidget* parent) : QWidget(parent), selection_(MakeObj<ExtractionSelection>(nullptr)) {}

SwfWindow::~SwfWindow() = default;

}  // namespace quintra
