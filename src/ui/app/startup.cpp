#include "ui/app/startup.h"

#include <QLocale>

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
  main_ = std::make_unique<TMainForm>();
  main_->SetPreviewHost(preview_.get());
  if (!main_->Create()) {
    main_.reset();
    return false;
  }
  main_->SetCommandLine(files);
  ErrorForm = new ErrorLogForm(main_.get());
  return true;
}

void Program::Show() {
  if (main_) main_->show();
}

int RunQuintra(int argc, char** argv) {
  GuardedApplication app(argc, argv);
  QApplication::setApplicationName("Quintra");
  QApplication::setApplicationVersion("3.0");
  GuardedApplication::SetErrorReporter(ShowEscapedError);
  InitAppDir(argc > 0 ? argv[0] : nullptr);
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
  int result = 0;
  {
    Program program;
    if (!program.Start(files)) return 0;
    program.Show();
    result = QApplication::exec();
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

}  // namespace quintra
