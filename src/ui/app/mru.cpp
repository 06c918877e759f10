#include "ui/app/mru.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <filesystem>
#include <system_error>

#include "platform/ini_file.h"
#include "platform/path_ellipsis.h"
#include "platform/settings.h"

namespace quintra {

namespace {
constexpr size_t kMaxStoredName = 254;
// Menu items of the list carry this tag and above: separators the tag
// itself, entry i the tag + i.
constexpr int kMenuTag = 177;
}  // namespace

void RecentFiles::Init(const std::string& iniPath, QMenu* menu, int insertPos, Callback onClick) {
  iniPath_ = iniPath;
  menu_ = menu;
  insertPos_ = insertPos;
  onClick_ = std::move(onClick);
  entries_.clear();
  IniFile ini(iniPath_);
  for (int i = 1; i <= kMaxRecentFiles; ++i) {
    std::string name;
    try {
      name = ini.ReadString(kSectionMru, std::to_string(i), "", kMaxStoredName);
    } catch (const IniReadError&) {
      break;
    }
    std::error_code ec;
    if (!name.empty() && std::filesystem::exists(name, ec)) entries_.push_back(name);
  }
  BuildMenu();
}

void RecentFiles::Add(const std::string& fileName) {
  // A copy: the name may be one of the entries this rearranges.
  const std::string name = fileName;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i] == name) {
      entries_.erase(entries_.begin() + i);
      break;
    }
  ClearMenu();
  entries_.insert(entries_.begin(), name);
  if (entries_.size() > kMaxRecentFiles) entries_.resize(kMaxRecentFiles);
  BuildMenu();
}

bool RecentFiles::Exit() {
  ClearMenu();
  IniFile ini(iniPath_);
  // The list is written whatever the file's read-only attribute says.
  std::error_code ec;
  bool restore = ini.ReadOnly();
  if (restore)
    std::filesystem::permissions(iniPath_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                 ec);
  bool ok = true;
  for (int i = 1; i <= kMaxRecentFiles; ++i) {
    if (i <= static_cast<int>(entries_.size()))
      ok = ini.WriteString(kSectionMru, std::to_string(i), entries_[i - 1]) && ok;
    else
      ok = ini.DeleteKey(kSectionMru, std::to_string(i)) && ok;
  }
  if (restore)
    std::filesystem::permissions(iniPath_, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove, ec);
  return ok;
}

std::vector<QAction*> RecentFiles::MenuItems() const {
  std::vector<QAction*> items;
  if (!menu_) return items;
  for (QAction* a : menu_->actions())
    if (a->data().toInt() >= kMenuTag) items.push_back(a);
  return items;
}

void RecentFiles::Click(int i) {
  if (!onClick_ || i < 1 || i > static_cast<int>(entries_.size())) return;
  // A copy: opening the file rearranges the entries.
  const std::string name = entries_[i - 1];
  onClick_(name);
}

void RecentFiles::BuildMenu() {
  if (!menu_ || entries_.empty()) return;
  auto insertAt = [this](int pos, QAction* action) {
    QList<QAction*> actions = menu_->actions();
    menu_->insertAction(pos < actions.size() ? actions[pos] : nullptr, action);
    items_.push_back(action);
  };
  for (int k = 0; k < 2; ++k) {
    auto* separator = new QAction(menu_);
    separator->setSeparator(true);
    separator->setData(kMenuTag);
    insertAt(insertPos_, separator);
  }
  QFontMetrics metrics(menu_->font());
  for (int i = 1; i <= static_cast<int>(entries_.size()); ++i) {
    std::string shown = ShortenPath(entries_[i - 1], kRecentMenuWidth, Ellipsis::Path, metrics);
    // A '&' in a file name is no access key.
    QString caption = QString("&%1 ").arg(i) + QString::fromStdString(shown).replace("&", "&&");
    auto* item = new QAction(caption, menu_);
    item->setData(kMenuTag + i);
    QObject::connect(item, &QAction::triggered, menu_, [this, i] {
      // The click may rebuild the menu, so the item is not touched after it.
      Click(i);
    });
    insertAt(insertPos_ + i, item);
  }
}

void RecentFiles::ClearMenu() {
  if (!menu_) {
    items_.clear();
    return;
  }
  for (QAction* a : MenuItems()) {
    menu_->removeAction(a);
    a->deleteLater();
  }
  items_.clear();
}

}  // namespace quintra
