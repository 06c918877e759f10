// Error log with its four reporting levels, and the busy-status manager.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quintra {

// Ends an operation; carries the tidied message.
class MyException : public std::runtime_error {
 public:
  explicit MyException(const std::string& msg) : std::runtime_error(msg) {}
};

// Error manager state.
extern std::vector<std::string> ErrorLog;
extern int32_t MaxError;
extern bool YesToAll;
extern bool NoToAll;

// The answers one movie's load gave, by question (the tidied message):
// whether the user chose to go on. Views, builders and batches that read the
// same movie's data again find the answer here instead of asking the same
// question again.
class AnswerBook {
 public:
  // A question answered Yes once stays Yes: the data the movie kept went on.
  void Note(const std::string& tidied, bool goOn);
  std::optional<bool> Find(const std::string& tidied) const;
  // Notes every answer of `other`.
  void Take(const AnswerBook& other);
  bool Empty() const { return goOn_.empty(); }
  // The log line each answer leaves when it is taken again.
  std::vector<std::string> Lines() const;
  void Clear() { goOn_.clear(); }

 private:
  std::map<std::string, bool> goOn_;
};

// Each set for one operation by a SwitchScope. Every question answered goes
// into RecordedAnswers (a load); a question found in KnownAnswers (a later
// read of the same movie) takes the answer found there without asking. Its
// line is logged as ever.
extern AnswerBook* RecordedAnswers;
extern const AnswerBook* KnownAnswers;

// A read that ran past the end of the data or of the record it belongs to:
// nothing after it in the same bytes can be read either.
class EndOfDataError : public MyException {
 public:
  using MyException::MyException;
};

// Running out of memory is no damage of the data: it ends the operation with
// a critical error of its own, and nothing of it goes on as if it had worked.
// It is a std::bad_alloc, which no handler of damage (MyException) takes, so
// that only the handlers that end an operation see it.
class OutOfMemoryError : public std::bad_alloc {
 public:
  explicit OutOfMemoryError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

std::string TidyMessage(const std::string& text);
// Logs `message` as a critical error and raises OutOfMemoryError; called
// while an OutOfMemoryError is handled, raises that one again, already logged.
[[noreturn]] void OutOfMemory(const std::string& message);
// True when `e` is an error of the data, which a reader may go on past; false
// for running out of memory and for what is no std::exception.
bool IsDamage(const std::exception_ptr& e);
[[noreturn]] void CriticalError(const std::string& message);
// The critical error of a read past the end, raised as EndOfDataError.
[[noreturn]] void DataEndedError(const std::string& message);
void Warning(const std::string& message);
// Returns when the answer is to go on; raises MyException otherwise.
void AskContinue(const std::string& message);
void DebugWarning(const std::string& message);
void ClearErrorLog();
int ErrorCount();

// Status manager.
extern int32_t SessionNo;
void StartBusy(const std::string& caption);
void EndBusy();
void SetProgress(int percent);
// Registering bars: the user interface calls these once its bars exist.
void SetStatusBar(bool registered);
void SetProgressBar(bool registered);
void UpdateStatus();
// Gives the innermost session a new caption ("..." is added as StartBusy
// adds it).
void SetBusyCaption(const std::string& caption);
// Innermost caption ("" when idle) and progress, for tests and the UI.
std::string BusyCaption();
int BusyProgress();
// Program end: complains about sessions still open.
void FinalizeStatus();

// Opens a busy session for the lifetime of the guard, closing it also when an
// exception leaves the scope.
class BusyGuard {
 public:
  explicit BusyGuard(const std::string& caption) { StartBusy(caption); }
  ~BusyGuard() { EndBusy(); }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
};

// While one lives, the bars show the session that was innermost when it was
// made, not the sessions opened inside it: a batch writes a file in a few
// milliseconds, each in a session of its own, and what the user can read is
// the batch's own count.
class BusyLead {
 public:
  BusyLead();
  ~BusyLead();
  BusyLead(const BusyLead&) = delete;
  BusyLead& operator=(const BusyLead&) = delete;

 private:
  int32_t saved_;
};

}  // namespace quintra
