#include "ui/document/swf_window.h"

#include <QFile>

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

SwfWindow::SwfWindow(QWidget* parent) : QWidget(parent), selection_(MakeObj<ExtractionSelection>(nullptr)) {}

SwfWindow::~SwfWindow() = default;

}  // namespace quintra
