/*
 * Catches whatever escapes event dispatch in the application object, closes the busy sessions the
 * failed handler left open, and reports the error through a replaceable reporter or a message box.
 * A flag guards against nested reports: an error raised while one report is showing goes only to
 * stderr and the error log. The count of caught errors and the reporter are process-wide.
 */
#include "platform/error_guard.h"

#include <QMessageBox>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <new>

#include "platform/messages.h"
#include "runtime/errors.h"

namespace quintra {

namespace {

// Built on first use, so it exists whenever SetErrorReporter or a report first reaches it.
std::function<void(const std::string&)>& Reporter() {
  static std::function<void(const std::string&)> reporter;
  return reporter;
}

int caught = 0;
bool reporting = false;

// Busy sessions the failed handler opened and never closed would leave the
// hourglass and a stale caption behind.
void CloseSessionsAbove(int32_t sessions) {
  while (SessionNo > sessions && SessionNo > 0) EndBusy();
}

void RepaintAll() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) w->update();
}

}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void GuardedApplication::SetErrorReporter(std::function<void(const std::string&)> reporter) {
  Reporter() = std::move(reporter);
}

int GuardedApplication::CaughtErrors() { return caught; }

void ReportEscapedError(const std::string& what) {
  ++caught;
  std::fprintf(stderr, "Quintra: error in an event handler: %s\n", what.c_str());
  // Set while a report runs. An error raised meanwhile comes here nested and is appended to the
  // log, unless it equals the log's last line.
  if (reporting) {
    // Shown with the error being shown now, once.
    std::string line = TidyMessage(what) + ". [Critical Error]";
    if (ErrorLog.empty() || ErrorLog.back() != line) ErrorLog.push_back(line);
    return;
  }
  reporting = true;
  try {
    if (Reporter())
      Reporter()(what);
    else
      ShowMessage(nullptr, kAppTitle, what, QMessageBox::Critical);
  } catch (...) {
    std::fprintf(stderr, "Quintra: the error report itself failed\n");
  }
  reporting = false;
  RepaintAll();
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  // Taken before dispatch so that only sessions opened during this event are closed afterwards.
  int32_t sessions = SessionNo;
  try {
    return QApplication::notify(receiver, event);
  } catch (const OutOfMemoryError& e) {
    // Its critical error was logged where memory ran out.
    CloseSessionsAbove(sessions);
    ReportEscapedError(e.what());
  } catch (const std::bad_alloc&) {
    CloseSessionsAbove(sessions);
    try {
      OutOfMemory("GuardedApplication.notify:out of memory");
    } catch (const OutOfMemoryError& e) {
      ReportEscapedError(e.what());
    }
  } catch (const std::exception& e) {
    CloseSessionsAbove(sessions);
    ReportEscapedError(e.what());
  } catch (...) {
    CloseSessionsAbove(sessions);
    ReportEscapedError("Unknown error");
  }
  // Every caught case ends here: the event counts as unhandled and the program goes on.
  return false;
}

}  // namespace quintra
