/*
 * Marks objects whose bounds are being computed in one process-wide set: a guard enters only while
 * fewer than 256 are marked and its object is not yet among them, and removes only an object it
 * entered.
 */
#include "swf/core/bounds_guard.h"

#include <unordered_set>

namespace quintra {

namespace {

constexpr int32_t kMaxBoundsDepth = 256;

std::unordered_set<const void*>& Busy() {
  static std::unordered_set<const void*> busy;
  return busy;
}

}  // namespace

BoundsGuard::BoundsGuard(const void* object) : object_(object) {
  auto& busy = Busy();
  entered_ = static_cast<int32_t>(busy.size()) < kMaxBoundsDepth && busy.insert(object).second;
}

BoundsGuard::~BoundsGuard() {
  if (entered_) Busy().erase(object_);
}

}  // namespace quintra
