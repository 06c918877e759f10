#include "ui/app/startup.h"

#include <QLocale>
#include <cstdio>
#include <new>

#include "platform/error_guard.h"
#include "platform/messages.h"
#include "platform/qt_hooks.h"
#include "runtime/appdir.h"
#include "runtime/baseobj.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "ui/app/main_form.h"
#include "ui/dialogs/error_form.h"
#include "ui/preview/preview_form.h"

namespace quintra {

namespace {
char UserDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode()) : '.';
}

// Shows the critical error of running out of memory at start: the one
// raised, or one of its own for a plain std::bad_alloc.
void OutOfMemoryBox() {
  try {
    OutOfMemory("RunQuintra:out of memory");
  } catch (const OutOfMemoryError& e) {
    ShowMessage(nullptr, kAppTitle, e.what(), QMessageBox::Critical);
  }
}

}  // namespace

Program::Program() : decimal_(DecimalSeparator, UserDecimalSeparator()), preview_(std::make_unique<PreviewWindowHost>()) {}

Program::~Program() {
  // The preview window belongs to the program, not to the main window; it
  // goes first, keeping its place. The error log window goes with the main
  // window that owns it.
  FreePreviewForm();
  main_.reset();
}

bool Program::Start(const std::vector<std::string>& files) {
  ClearErrorLog();
  try {
    main_ = std::make_unique<TMainForm>();
    main_->SetPreviewHost(preview_.get());
    if (!main_->Create()) {
      main_.reset();
      return false;
    }
    main_->SetCommandLine(files);
    ErrorForm = new ErrorLogForm(main_.get());
  } catch (const std::bad_alloc&) {
    // The error log window goes with the main window that owns it.
    main_.reset();
    OutOfMemory("Program.Start:out of memory");
  }
  return true;
}

void Program::Show() {
  if (main_) main_->show();
}

namespace {

int Run(int argc, char** argv) {
  GuardedApplication app(argc, argv);
  QApplication::setApplicationName("Quintra");
  QApplication::setApplicationVersion("3.0");
  GuardedApplication::SetErrorReporter(ShowEscapedError);
  InitAppDir(argc > 0 ? argv[0] : nullptr);
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
  int result = 0;
  try {
    Program program;
    if (!program.Start(files)) return 0;
    program.Show();
    result = QApplication::exec();
  } catch (const std::bad_alloc&) {
    // There is no main window to go on with: the critical error shows in a
    // box of its own, and the program ends.
    OutOfMemoryBox();
    return 1;
  }
  // Program end: the main window is gone, so the last complaints (busy
  // sessions left open, objects never freed) come in boxes of their own.
  QtHooks hooks;
  UserHooks* old = SetHooks(&hooks);
  FinalizeStatus();
  CheckLeaks();
  SetHooks(old == &hooks ? nullptr : old);
  return result;
}

}  // namespace

int RunQuintra(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Before the application could show anything, or as it ended.
    std::fputs("Quintra: out of memory\n", stderr);
    return 1;
  }
}

}  // namespace quintra
