// The only way the model and the decompiler reach the user. The user interface
// installs its own implementation; tests and tools use HeadlessHooks.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace quintra {

enum class Answer { Yes, No, NoToAll, YesToAll, Closed };

enum class Cursor { Arrow, Hourglass };

// One movie found inside another file, as offered to the user.
struct EmbeddedCandidate {
  int No = 0;          // 1-based
  int Version = 0;
  uint32_t Length = 0;  // from the header
  int64_t Offset = 0;   // byte offset in the searched file
};

class UserHooks {
 public:
  virtual ~UserHooks() = default;

  // Modal question with Yes, No, No to all and Yes to all.
  virtual Answer Ask(const std::string& question) = 0;
  // Modal question with Yes and No under its own caption; true for Yes
  // (closing the box is No).
  virtual bool AskYesNo(const std::string& caption, const std::string& question) = 0;
  // Plain modal message box with an OK button.
  virtual void Message(const std::string& caption, const std::string& text) = 0;
  // Lets the user pick one of several embedded movies; returns the 0-based
  // index of the chosen one, or -1 when the choice was cancelled.
  virtual int ChooseEmbedded(const std::vector<EmbeddedCandidate>& candidates) = 0;
  // Hands a file to the program the system associates with it (a movie
  // player for a candidate previewed from the chooser); does not wait.
  virtual void OpenWithSystem(const std::string& path) = 0;

  virtual Cursor GetCursor() = 0;
  virtual void SetCursor(Cursor c) = 0;

  // The deferred view-update timer.
  virtual bool TimerEnabled() = 0;
  virtual void SetTimerEnabled(bool on) = 0;

  // Status bar: first panel text. Returns false when the bar has no panel.
  virtual bool SetStatusText(const std::string& text) = 0;
  virtual std::string StatusText() = 0;
  // Progress bar, range 0..100.
  virtual void SetProgressPosition(int percent) = 0;
  virtual int ProgressPosition() = 0;
  // Repaints both bars at once: the caller keeps working without a message loop.
  virtual void RepaintBars() = 0;
};

// Answers from a script, then from a fixed policy, and records every call as a
// line of text ("Ask: ...", "Message: caption|text", "Status: ...", ...).
class HeadlessHooks : public UserHooks {
 public:
  Answer DefaultAnswer = Answer::Yes;
  std::deque<Answer> ScriptedAnswers;
  int DefaultChoice = 0;  // index chosen among embedded movies, -1 cancels
  std::deque<int> ScriptedChoices;
  bool HasStatusPanel = true;
  bool Record = true;
  std::vector<std::string> Calls;

  Answer Ask(const std::string& question) override;
  // Takes the next scripted answer too: Yes and Yes to all are Yes.
  bool AskYesNo(const std::string& caption, const std::string& question) override;
  void Message(const std::string& caption, const std::string& text) override;
  int ChooseEmbedded(const std::vector<EmbeddedCandidate>& candidates) override;
  void OpenWithSystem(const std::string& path) override;
  Cursor GetCursor() override { return cursor_; }
  void SetCursor(Cursor c) override;
  bool TimerEnabled() override { return timer_; }
  void SetTimerEnabled(bool on) override;
  bool SetStatusText(const std::string& text) override;
  std::string StatusText() override { return status_; }
  void SetProgressPosition(int percent) override;
  int ProgressPosition() override { return progress_; }
  void RepaintBars() override {}

  // Number of recorded calls that start with `prefix`.
  int CountCalls(const std::string& prefix) const;

 private:
  Answer NextAnswer();
  void Note(const std::string& line);
  Cursor cursor_ = Cursor::Arrow;
  bool timer_ = false;
  std::string status_;
  int progress_ = 0;
};

// While a question, a message or a chooser is up: the deferred-update timer
// off and the arrow cursor. Both come back as they were when the scope ends,
// also when the box is left by an exception.
class ModalScope {
 public:
  ModalScope();
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  bool timer_;
  Cursor cursor_;
};

// The hooks in force; never null (a quiet HeadlessHooks answering Yes until
// something else is installed).
UserHooks& Hooks();
// Installs `hooks` (null restores the built-in headless one); returns the old.
UserHooks* SetHooks(UserHooks* hooks);

}  // namespace quintra
