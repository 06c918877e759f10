/*
 * Picks the program folder: the executable's own folder when it can be written to, else a quintra
 * folder under the XDG config folder, created if needed. SetAppDir stores it without trailing
 * slashes.
 */
#include "runtime/appdir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace quintra {

std::string AppDir;

void SetAppDir(const std::string& dir) {
  // Trailing slashes go but a lone "/" stays, so "/opt/q//" becomes "/opt/q".
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  AppDir = d;
}

namespace {

fs::path ExecutableFolder(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // When /proc/self/exe cannot be read, argv0 made absolute stands in.
  if (ec && argv0 && *argv0) exe = fs::absolute(argv0, ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path();
}

bool Writable(const fs::path& dir) { return !dir.empty() && ::access(dir.c_str(), W_OK) == 0; }

fs::path ConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  fs::path base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home && *home ? home : "/tmp") / ".config";
  }
  return base / "quintra";
}

}  // namespace

void InitAppDir(const char* argv0) {
  fs::path dir = ExecutableFolder(argv0);
  if (!Writable(dir)) {
    dir = ConfigFolder();
    std::error_code ec;
    fs::create_directories(dir, ec);
  }
  SetAppDir(dir.string());
}

}  // namespace quintra
