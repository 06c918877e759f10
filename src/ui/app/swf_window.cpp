/*
 * Builds the document-window base, giving each window its own selection object.
 */
#include "ui/app/swf_window.h"

namespace quintra {

SwfWindow::SwfWindow(QWidget* parent) : QWidget(parent), selection_(MakeObj<ExtractionSelection>(nullptr)) {}

SwfWindow::~SwfWindow() = default;

}  // namespace quintra
