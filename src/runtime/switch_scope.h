// A process-wide switch set for one operation: the scope sets it and puts the
// former value back when it ends, whether the operation returns or raises.
// Every switch of the model is set this way, so that a No in the middle of a
// save or a build never leaves it standing.
#pragma once

namespace quintra {

template <class T>
class SwitchScope {
 public:
  template <class V>
  SwitchScope(T& target, V value) : target_(target), saved_(target) {
    target_ = static_cast<T>(value);
  }
  ~SwitchScope() { target_ = saved_; }
  SwitchScope(const SwitchScope&) = delete;
  SwitchScope& operator=(const SwitchScope&) = delete;

  // The value the switch had before the scope set it.
  const T& Saved() const { return saved_; }

 private:
  T& target_;
  T saved_;
};

template <class T, class V>
SwitchScope(T&, V) -> SwitchScope<T>;

}  // namespace quintra
