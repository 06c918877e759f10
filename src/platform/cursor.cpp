#include "platform/cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace quintra {

namespace {
// The override cursor this module set; others' overrides are left alone.
bool hourglass = false;
}  // namespace

Cursor AppCursor() { return hourglass ? Cursor::Hourglass : Cursor::Arrow; }

void SetAppCursor(Cursor c) {
  bool want = c == Cursor::Hourglass;
  if (want == hourglass) return;
  hourglass = want;
  if (!qGuiApp) return;
  if (want)
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  else
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace quintra
