// Whether the focus that comes to a control enters it. A control is entered
// when its form gives it the focus in place of another of its controls (a
// click, Tab, a shortcut, the program moving the focus there); it is not
// entered when the focus only comes back to it because its form is active
// again (a box, a menu or another window closed, or the user came back from
// another document window). A list rebuilds the selection when it is
// entered; focus that only comes back must not, or a box that rebuilding
// shows would come back as soon as it is closed, for ever.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace quintra {

class FocusEntry : public QObject {
 public:
  // `form` holds the controls told apart.
  explicit FocusEntry(QWidget* form);

  // Asked on the control's focus-in, before the change is recorded.
  bool Enters(const QWidget* control) const { return control != last_; }

 private:
  QWidget* form_;
  // The control of the form that had the focus last.
  QPointer<QWidget> last_;
};

}  // namespace quintra
