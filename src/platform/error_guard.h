// The application object: every event goes through it, so an error that
// escapes an event handler is caught here, reported once, and the program
// goes on with the busy state and the windows put straight.
#pragma once

#include <functional>
#include <string>

#include <QApplication>

namespace quintra {

class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // Shows an escaped error to the user. The default shows a message box; the
  // program puts its error log there. Not called again while it runs: errors
  // meanwhile are only logged.
  static void SetErrorReporter(std::function<void(const std::string&)> reporter);
  // Number of errors caught since the start (for tests).
  static int CaughtErrors();
};

// Reports an error that escaped an event handler; what GuardedApplication
// runs after catching one (also usable by other loops).
void ReportEscapedError(const std::string& what);

}  // namespace quintra
