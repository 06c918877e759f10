/*
 * Implements the headless hooks, the switch between installed hooks, and the modal scope.
 * HeadlessHooks takes answers and embedded-movie choices from the front of its scripted queues,
 * falls back to its defaults once they run out, and records each call as a text line when Record
 * is set. Hooks() uses the installed pointer or, when none is installed, a built-in HeadlessHooks
 * that records nothing. ModalScope saves the timer and cursor of whichever hooks are current,
 * switches them to off and arrow, and puts them back when it is destroyed.
 */
#include "runtime/hooks.h"

namespace quintra {

namespace {
// The names used in recorded lines; "?" only for a value outside the enum.
const char* AnswerName(Answer a) {
  switch (a) {
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::NoToAll: return "NoToAll";
    case Answer::YesToAll: return "YesToAll";
    case Answer::Closed: return "Closed";
  }
  return "?";
}
}  // namespace

// With Record off (the built-in hooks), nothing is kept, so Calls cannot grow for the whole run.
void HeadlessHooks::Note(const std::string& line) {
  if (Record) Calls.push_back(line);
}

// Each call consumes one scripted answer; once the queue is empty, every call returns
// DefaultAnswer.
Answer HeadlessHooks::NextAnswer() {
  Answer a = DefaultAnswer;
  if (!ScriptedAnswers.empty()) {
    a = ScriptedAnswers.front();
    ScriptedAnswers.pop_front();
  }
  return a;
}

Answer HeadlessHooks::Ask(const std::string& question) {
  const Answer a = NextAnswer();
  Note("Ask: " + question + " -> " + AnswerName(a));
  return a;
}

bool HeadlessHooks::AskYesNo(const std::string& caption, const std::string& question) {
  const Answer a = NextAnswer();
  // No, NoToAll and Closed all count as No here.
  const bool yes = a == Answer::Yes || a == Answer::YesToAll;
  Note("AskYesNo: " + caption + "|" + question + " -> " + (yes ? "Yes" : "No"));
  return yes;
}

void HeadlessHooks::Message(const std::string& caption, const std::string& text) {
  Note("Message: " + caption + "|" + text);
}

int HeadlessHooks::ChooseEmbedded(const std::vector<EmbeddedCandidate>& candidates) {
  int choice = DefaultChoice;
  if (!ScriptedChoices.empty()) {
    choice = ScriptedChoices.front();
    ScriptedChoices.pop_front();
  }
  // A choice past the last candidate becomes -1, a cancel: with 2 candidates, a scripted 5 returns
  // -1.
  if (choice >= static_cast<int>(candidates.size())) choice = -1;
  Note("Choose: " + std::to_string(candidates.size()) + " -> " + std::to_string(choice));
  return choice;
}

void HeadlessHooks::OpenWithSystem(const std::string& path) { Note("Open: " + path); }

void HeadlessHooks::SetCursor(Cursor c) {
  // Only a change is recorded: setting Hourglass twice leaves one line, while the value is stored
  // either way.
  if (c != cursor_) Note(c == Cursor::Hourglass ? "Cursor: Hourglass" : "Cursor: Arrow");
  cursor_ = c;
}

void HeadlessHooks::SetTimerEnabled(bool on) {
  timer_ = on;
  // Unlike the cursor, every call is recorded, even one that leaves the timer unchanged.
  Note(on ? "Timer: on" : "Timer: off");
}

bool HeadlessHooks::SetStatusText(const std::string& text) {
  // Without a panel, the text is neither stored nor recorded.
  if (!HasStatusPanel) return false;
  status_ = text;
  Note("Status: " + text);
  return true;
}

void HeadlessHooks::SetProgressPosition(int percent) {
  progress_ = percent;
  Note("Progress: " + std::to_string(percent));
}

int HeadlessHooks::CountCalls(const std::string& prefix) const {
  int n = 0;
  for (const auto& c : Calls)
    if (c.compare(0, prefix.size(), prefix) == 0) ++n;
  return n;
}

namespace {
HeadlessHooks& BuiltIn() {
  // Built once, on first use, with recording off.
  static HeadlessHooks hooks = [] {
    HeadlessHooks h;
    h.Record = false;
    return h;
  }();
  return hooks;
}
UserHooks* current = nullptr;
}  // namespace

UserHooks& Hooks() { return current ? *current : BuiltIn(); }

UserHooks* SetHooks(UserHooks* hooks) {
  // Never returns null: with nothing installed it returns the built-in hooks, which can later be
  // handed back to SetHooks.
  UserHooks* old = current ? current : &BuiltIn();
  current = hooks;
  return old;
}

ModalScope::ModalScope() {
  UserHooks& hooks = Hooks();
  // Each value is read before it is overridden, so the destructor restores what was there before
  // the box.
  timer_ = hooks.TimerEnabled();
  hooks.SetTimerEnabled(false);
  cursor_ = hooks.GetCursor();
  hooks.SetCursor(Cursor::Arrow);
}

ModalScope::~ModalScope() {
  // Also left by an exception (running out of memory among them): putting
  // the cursor and timer back must not raise a second one.
  try {
    UserHooks& hooks = Hooks();
    hooks.SetCursor(cursor_);
    hooks.SetTimerEnabled(timer_);
  } catch (...) {
  }
}

}  // namespace quintra
