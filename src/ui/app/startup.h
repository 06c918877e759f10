// Program start in its order: the start-up initialisations, the application,
// the main window (which may end a second instance), the error log window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/switch_scope.h"

namespace quintra {

class PreviewWindowHost;
class TMainForm;

// The main window and the error log window of one run.
class Program {
 public:
  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Creates both windows; false when this instance is to end. The files are
  // opened once the main window is first shown.
  bool Start(const std::vector<std::string>& files);
  // Shows the main window.
  void Show();
  TMainForm* Main() const { return main_.get(); }

 private:
  // Sizes shown with the user's decimal separator while the program runs.
  SwitchScope<char> decimal_;
  std::unique_ptr<PreviewWindowHost> preview_;
  std::unique_ptr<TMainForm> main_;
};

// What main() runs: the whole program until the main window closes.
int RunQuintra(int argc, char** argv);

}  // namespace quintra
