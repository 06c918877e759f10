/*
 * Thin wrappers over Qt that put text on the clipboard, read the palette's button colour, and hand
 * a path or address to the system's associated program.
 */
#include "platform/desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QPalette>
#include <QUrl>

namespace quintra {

void CopyTextToClipboard(const std::string& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
}

QColor ButtonFaceColor() { return QApplication::palette().color(QPalette::Button); }

bool OpenWithSystem(const std::string& pathOrUrl) {
  QString s = QString::fromStdString(pathOrUrl);
  // A colon in a string that does not start with '/' is read as a scheme, as in "mailto:a";
  // anything else becomes a local file URL.
  QUrl url = s.contains(':') && !s.startsWith('/') ? QUrl(s) : QUrl::fromLocalFile(s);
  return QDesktopServices::openUrl(url);
}

}  // namespace quintra
