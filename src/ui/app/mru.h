// The recent-files list: up to four file names, the most recent first, kept
// in [MRUFileList] of the settings file and shown in the File menu between
// two separators.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace quintra {

constexpr int kMaxRecentFiles = 4;
constexpr int kRecentMenuWidth = 250;  // pixels an entry may take

class RecentFiles {
 public:
  using Callback = std::function<void(const std::string&)>;

  // MRUinit: reads the list (names whose file is gone are dropped) and puts
  // it into `menu` at `insertPos`.
  void Init(const std::string& iniPath, QMenu* menu, int insertPos, Callback onClick);
  // MRUadd: `name` becomes entry 1 (an equal entry moves up; case counts).
  void Add(const std::string& name);
  // MRUexit: takes the entries out of the menu and writes the list, also
  // into a read-only settings file.
  bool Exit();

  const std::vector<std::string>& Entries() const { return entries_; }
  // The menu items the list made (separators and entries), in menu order.
  std::vector<QAction*> MenuItems() const;
  // Runs the callback for entry `i` (1-based), as a click on it does.
  void Click(int i);

 private:
  void BuildMenu();
  void ClearMenu();

  std::string iniPath_;
  QMenu* menu_ = nullptr;
  int insertPos_ = 0;
  Callback onClick_;
  std::vector<std::string> entries_;
  std::vector<QAction*> items_;  // separators and entries the list added
};

}  // namespace quintra
