// The bounds of a character may lead back to the same character (a sprite
// that places itself, a button whose state is the button). While one object's
// bounds are being computed a second request for them is refused, and so is
// nesting beyond a fixed depth; the caller then gives one pixel square.
#pragma once

#include <cstdint>

namespace quintra {

class BoundsGuard {
 public:
  explicit BoundsGuard(const void* object);
  ~BoundsGuard();
  BoundsGuard(const BoundsGuard&) = delete;
  BoundsGuard& operator=(const BoundsGuard&) = delete;
  // False when `object` is already being measured or the nesting is too deep.
  bool Entered() const { return entered_; }

 private:
  const void* object_;
  bool entered_;
};

}  // namespace quintra
