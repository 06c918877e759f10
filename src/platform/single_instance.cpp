#include "platform/single_instance.h"

#include <QLockFile>

namespace quintra {

InstanceLock::InstanceLock() = default;
InstanceLock::~InstanceLock() = default;

bool InstanceLock::OtherInstanceRunning(const std::string& folder) {
  lock_ = std::make_unique<QLockFile>(QString::fromStdString(folder + "/" + kInstanceLockName));
  // Age says nothing about a lock held by a running instance; only a lock
  // whose process is gone is stale.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) return false;
  bool other = lock_->error() == QLockFile::LockFailedError;
  lock_.reset();
  return other;
}

bool InstanceLock::Holding() const { return lock_ && lock_->isLocked(); }

}  // namespace quintra
