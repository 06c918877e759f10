// The model's hooks on the desktop: questions and messages in boxes, the
// chooser among embedded movies, the cursor, the main window's deferred-update
// timer, and the status panel and progress bar of the main window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include "runtime/hooks.h"


namespace quintra {

class QtHooks : public UserHooks {
 public:
  // The window that owns the boxes (the main window), the deferred-update
  // timer and the bars; each may be null, or vanish, and is then left out.
  void SetOwner(QWidget* owner) { owner_ = owner; }
  void SetTimer(QTimer* timer) { timer_ = timer; }
  void SetStatusPanel(QLabel* panel) { status_ = panel; }
  void SetProgressBar(QProgressBar* bar) { progress_ = bar; }
  // Shows the chooser; the user interface puts its dialog here.
  using Chooser = std::function<int(QWidget* owner, const std::vector<EmbeddedCandidate>&)>;
  void SetChooser(Chooser chooser) { chooser_ = std::move(chooser); }

  Answer Ask(const std::string& question) override;
  bool AskYesNo(const std::string& caption, const std::string& question) override;
  void Message(const std::string& caption, const std::string& text) override;
  int ChooseEmbedded(const std::vector<EmbeddedCandidate>& candidates) override;
  void OpenWithSystem(const std::string& path) override;
  Cursor GetCursor() override;
  void SetCursor(Cursor c) override;
  bool TimerEnabled() override;
  void SetTimerEnabled(bool on) override;
  bool SetStatusText(const std::string& text) override;
  std::string StatusText() override;
  void SetProgressPosition(int percent) override;
  int ProgressPosition() override;
  void RepaintBars() override;

 private:
  QPointer<QWidget> owner_;
  QPointer<QTimer> timer_;
  QPointer<QLabel> status_;
  QPointer<QProgressBar> progress_;
  Chooser chooser_;
  QString paintedStatus_;
  bool progressDirty_ = false;
  QElapsedTimer painted_;
  static constexpr qint64 kBarPaintGapMs = 40;
};

// Runs `work` each time the event loop is about to wait for events: the
// idle-time updates such as enabling commands.
class IdleWork {
 public:
  explicit IdleWork(std::function<void()> work);
  ~IdleWork();
  IdleWork(const IdleWork&) = delete;
  IdleWork& operator=(const IdleWork&) = delete;

 private:
  QMetaObject::Connection connection_;
};

}  // namespace quintra
