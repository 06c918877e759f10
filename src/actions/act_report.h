// Warnings and questions raised while byte code is read. The first pass of the
// control-flow reader reads every action once more than the second; it runs
// quiet so that the user hears of each problem once, from the second pass.
#pragma once

#include <cstddef>
#include <string>

namespace quintra {

// A warning, dropped while a quiet read is under way.
void ActWarning(const std::string& message);
// A question; while a quiet read is under way it is taken as answered Yes
// without asking or logging, so the quiet pass reads what the loud one will.
void ActAsk(const std::string& message);
// The question as a Boolean: true for Yes, false for No (whose exception is
// swallowed, as a No ends only the script concerned).
bool ActAskYes(const std::string& message);

// How many warnings and questions quiet reads have dropped so far: a read that
// leaves it unchanged (and the error log too) would have been silent when loud.
size_t QuietActDropped();

// Makes the reads in its lifetime quiet; on leaving it also drops the log
// lines (critical errors of the stream) those reads left behind.
class QuietActReading {
 public:
  QuietActReading();
  ~QuietActReading();
  QuietActReading(const QuietActReading&) = delete;
  QuietActReading& operator=(const QuietActReading&) = delete;

 private:
  size_t logSize_;
};

}  // namespace quintra
