// Whether another instance of the program is running: a lock file in the
// settings folder that the first instance holds until it ends. A lock left
// behind by an instance that crashed is recognised by its dead process and
// taken over, so it never keeps the next start from running.
#pragma once

#include <memory>
#include <string>

class QLockFile;

namespace quintra {

constexpr char kInstanceLockName[] = "qtr30.lock";

class InstanceLock {
 public:
  InstanceLock();
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when another live instance holds the lock of `folder`. Any other
  // failure (a folder that cannot be written) counts as no other instance.
  bool OtherInstanceRunning(const std::string& folder);
  bool Holding() const;

 private:
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace quintra
