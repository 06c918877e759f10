/*
 * Keeps the error log, the ask-to-continue machinery and the stack of busy sessions shown in the
 * status and progress bars. Critical errors log their tidied message and throw. Warnings log and
 * ask once the log outgrows MaxError. AskContinue takes its answer from the all-answers flags,
 * then from KnownAnswers, then from the user through the hooks; it records the answer in
 * RecordedAnswers when that is set, logs it and throws on any No. Each StartBusy pushes a caption
 * and a progress value that EndBusy pops.
 */
#include "runtime/errors.h"

#include <algorithm>
#include <new>

#include "runtime/hooks.h"

namespace quintra {

std::vector<std::string> ErrorLog;
int32_t MaxError = 100;
bool YesToAll = false;
bool NoToAll = false;
AnswerBook* RecordedAnswers = nullptr;
const AnswerBook* KnownAnswers = nullptr;

void AnswerBook::Note(const std::string& tidied, bool goOn) {
  auto [at, added] = goOn_.emplace(tidied, goOn);
  // A message noted twice keeps Yes if any answer to it was Yes, so a later No never overrides an
  // earlier Yes.
  if (!added && goOn) at->second = true;
}

void AnswerBook::Take(const AnswerBook& other) {
  for (const auto& [tidied, goOn] : other.goOn_) Note(tidied, goOn);
}

std::optional<bool> AnswerBook::Find(const std::string& tidied) const {
  auto at = goOn_.find(tidied);
  if (at == goOn_.end()) return std::nullopt;
  return at->second;
}

namespace {

// The question asked for a tidied message.
std::string QuestionOf(const std::string& msg) { return msg + ".\rDo you want to continue?"; }

// The question on one line, as the log keeps it.
std::string QuestionLine(const std::string& msg) {
  std::string line = QuestionOf(msg);
  std::replace(line.begin(), line.end(), '\r', ' ');
  return line;
}

}  // namespace

std::vector<std::string> AnswerBook::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(goOn_.size());
  // Each recorded message becomes one log-style question line ending in [Yes] or [No].
  for (const auto& [msg, goOn] : goOn_) lines.push_back(QuestionLine(msg) + (goOn ? " [Yes]" : " [No]"));
  return lines;
}

std::string TidyMessage(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // A space goes after each colon not already followed by a space or the end, so "BitStream:End
    // of data" becomes "BitStream: End of data".
    if (text[i] == ':' && i + 1 < text.size() && text[i + 1] != ' ') out += ' ';
  }
  return out;
}

namespace {

std::string LogCritical(const std::string& message) {
  std::string msg = TidyMessage(message);
  ErrorLog.push_back(msg + ". [Critical Error]");
  return msg;
}

}  // namespace

void CriticalError(const std::string& message) { throw MyException(LogCritical(message)); }

void DataEndedError(const std::string& message) { throw EndOfDataError(LogCritical(message)); }

void OutOfMemory(const std::string& message) {
  // Called inside a handler for an OutOfMemoryError, this rethrows that exception unchanged
  // instead of logging again. Any other exception in hand is ignored, and a new one is thrown.
  if (std::exception_ptr handled = std::current_exception()) {
    try {
      std::rethrow_exception(handled);
    } catch (const OutOfMemoryError&) {
      throw;
    } catch (...) {
    }
  }
  throw OutOfMemoryError(LogCritical(message));
}

bool IsDamage(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::bad_alloc&) {
    // Out of memory and non-standard exceptions count as no damage; any other std::exception
    // counts as damage.
    return false;
  } catch (const std::exception&) {
    return true;
  } catch (...) {
    return false;
  }
}

void Warning(const std::string& message) {
  ErrorLog.push_back(TidyMessage(message) + ". [Warning]");
  // Once the log passes MaxError lines, the user is asked and the threshold rises by 100, so the
  // question comes again only after 100 more lines. A No throws before MaxError rises.
  if (static_cast<int64_t>(ErrorLog.size()) > MaxError) {
    AskContinue("Warning:ErrorCount>MaxError");
    MaxError += 100;
  }
}

void AskContinue(const std::string& message) {
  std::string msg = TidyMessage(message);
  const std::string question = QuestionOf(msg);
  Answer answer;
  if (YesToAll) {
    answer = Answer::Yes;
  } else if (NoToAll) {
    answer = Answer::No;
  } else if (std::optional<bool> known = KnownAnswers ? KnownAnswers->Find(msg) : std::nullopt) {
    answer = *known ? Answer::Yes : Answer::No;
  } else {
    ModalScope modal;
    try {
      answer = Hooks().Ask(question);
    } catch (const std::bad_alloc&) {
      throw;  // no answer, and no No either
    } catch (...) {
      // A hook that fails in any other way counts as a closed dialog, which ends in the No branch
      // below.
      answer = Answer::Closed;
    }
  }
  // Only Yes and YesToAll are recorded as going on; NoToAll and a closed dialog are recorded as
  // No.
  if (RecordedAnswers) RecordedAnswers->Note(msg, answer == Answer::Yes || answer == Answer::YesToAll);
  const std::string line = QuestionLine(msg);
  switch (answer) {
    case Answer::Yes:
      ErrorLog.push_back(line + " [Yes]");
      return;
    case Answer::YesToAll:
      ErrorLog.push_back(line + " [YesToAll]");
      YesToAll = true;
      return;
    case Answer::NoToAll:
      ErrorLog.push_back(line + " [NoToAll]");
      NoToAll = true;
      throw MyException(msg);
    // No, Closed and any other answer log [No] and throw.
    default:
      ErrorLog.push_back(line + " [No]");
      throw MyException(msg);
  }
}

void DebugWarning(const std::string& message) { Hooks().Message("Debug Warning", TidyMessage(message)); }

void ClearErrorLog() {
  ErrorLog.clear();
  // The all-answers flags and MaxError are reset along with the log; the answer books stay as they
  // are.
  YesToAll = false;
  NoToAll = false;
  MaxError = 100;
}

int ErrorCount() { return static_cast<int>(ErrorLog.size()); }

// ---- Status manager ----

int32_t SessionNo = 0;

namespace {
std::vector<std::string> captions;
std::vector<int> progress;
bool statusBar = false;
bool progressBar = false;
// The session the bars show while a BusyLead lives (1-based); 0: the innermost.
int32_t leadSession = 0;

// A lead session counts only while sessions inside it are open. Otherwise, and with no lead, the
// innermost session is shown.
int32_t ShownSession() { return leadSession > 0 && leadSession < SessionNo ? leadSession : SessionNo; }

// A caption that already trails off ("Saving Swf Data...") gets no second
// ellipsis.
std::string Trailing(const std::string& caption) {
  const bool trails = caption.size() >= 3 && caption.compare(caption.size() - 3, 3, "...") == 0;
  return trails ? caption : caption + "...";
}
}  // namespace

void StartBusy(const std::string& caption) {
  // With more than 100 sessions open, the user is asked before another opens.
  if (SessionNo > 100) AskContinue("StartBusy:SessionNo>100");
  ++SessionNo;
  captions.push_back(Trailing(caption));
  progress.push_back(0);
  UpdateStatus();
}

void EndBusy() {
  // An EndBusy with no open session only warns.
  if (SessionNo <= 0) {
    DebugWarning("EndBusy:Session=0");
    return;
  }
  captions.pop_back();
  progress.pop_back();
  --SessionNo;
  UpdateStatus();
}

void SetProgress(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (SessionNo > 0) progress.back() = percent;
  // The progress is stored for the innermost session, but the bar moves only when that session is
  // the one shown.
  if (ShownSession() != SessionNo) return;
  if (progressBar && Hooks().ProgressPosition() != percent) {
    Hooks().SetProgressPosition(percent);
    Hooks().RepaintBars();
  }
}

void SetStatusBar(bool registered) {
  statusBar = registered;
  if (registered && !Hooks().SetStatusText("")) {
    statusBar = false;
    DebugWarning("Error with StatusBar.Panels[0].Text");
  }
}

void SetProgressBar(bool registered) { progressBar = registered; }

void UpdateStatus() {
  UserHooks& hooks = Hooks();
  if (SessionNo <= 0) {
    if (statusBar) hooks.SetStatusText("Ready.");
    if (progressBar) hooks.SetProgressPosition(0);
    hooks.SetCursor(Cursor::Arrow);
  } else {
    // captions and progress are indexed by session number minus one, so session 1, the outermost,
    // is index 0.
    const size_t shown = static_cast<size_t>(ShownSession() - 1);
    if (statusBar && hooks.StatusText() != captions[shown]) hooks.SetStatusText(captions[shown]);
    if (progressBar && hooks.ProgressPosition() != progress[shown]) hooks.SetProgressPosition(progress[shown]);
    hooks.SetCursor(Cursor::Hourglass);
  }
  if (statusBar || progressBar) hooks.RepaintBars();
}

void SetBusyCaption(const std::string& caption) {
  if (SessionNo <= 0) return;
  captions.back() = Trailing(caption);
  UpdateStatus();
}

// The bars stay on the session open when the lead is made, and the previous lead comes back on
// destruction, so leads nest.
BusyLead::BusyLead() : saved_(leadSession) { leadSession = SessionNo; }

BusyLead::~BusyLead() { leadSession = saved_; }

std::string BusyCaption() { return captions.empty() ? std::string() : captions.back(); }

int BusyProgress() { return progress.empty() ? 0 : progress.back(); }

// At program end, open sessions are dropped with a warning and the cursor is set back to the
// arrow.
void FinalizeStatus() {
  captions.clear();
  progress.clear();
  if (SessionNo > 0) {
    Hooks().SetCursor(Cursor::Arrow);
    DebugWarning("StatusManager.Finalization:SessionNo>0");
  }
  SessionNo = 0;
}

}  // namespace quintra
