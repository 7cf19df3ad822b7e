/*
 * A stop is remembered in a flag as well as signalled, so waits begun after Stop return false at
 * once until Reset.
 */
#include "stop_signal.h"

namespace update_server {

bool StopSignal::WaitFor(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  return !changed_.wait_for(lock, duration, [this] { return stopped_; });
}

void StopSignal::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

void StopSignal::Reset() {
  const std::lock_guard lock(mutex_);
  stopped_ = false;
}

}  // namespace update_server
