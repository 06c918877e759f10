// The program folder: where extracted movies and their temporary copies go.
#pragma once

#include <string>

namespace quintra {

// Without a trailing separator. Empty until InitAppDir or SetAppDir runs.
extern std::string AppDir;

void SetAppDir(const std::string& dir);

// The folder of the running executable when it can be written to, else the
// user's configuration folder (~/.config/quintra, created when missing).
// `argv0` is used only when the executable's own path cannot be found.
void InitAppDir(const char* argv0 = nullptr);

}  // namespace quintra
