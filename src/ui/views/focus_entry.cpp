#include "ui/views/focus_entry.h"

#include <QApplication>

namespace quintra {

FocusEntry::FocusEntry(QWidget* form) : QObject(form), form_(form) {
  // The signal comes after the focus-in event, so a control asking on its
  // focus-in still finds the one that had the focus before it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && (now == form_ || form_->isAncestorOf(now))) last_ = now;
  });
}

}  // namespace quintra
