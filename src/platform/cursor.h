// The application-wide mouse cursor: the arrow or the hourglass.
#pragma once

#include "runtime/hooks.h"

namespace quintra {

Cursor AppCursor();
void SetAppCursor(Cursor c);

// The hourglass for its lifetime, then the cursor it found.
class HourglassScope {
 public:
  HourglassScope() : old_(AppCursor()) { SetAppCursor(Cursor::Hourglass); }
  ~HourglassScope() { SetAppCursor(old_); }
  HourglassScope(const HourglassScope&) = delete;
  HourglassScope& operator=(const HourglassScope&) = delete;

 private:
  Cursor old_;
};

}  // namespace quintra
