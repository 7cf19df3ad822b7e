#pragma once
// Lets the waits of the local service (stalls) end early when it stops, so stopping never
// waits for a stall to run out. Any thread may wait; Stop wakes every waiter at once.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace update_server {

class StopSignal {
 public:
  StopSignal() = default;
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  // Waits for `duration` unless the signal is or becomes set; true when it was not set.
  bool WaitFor(std::chrono::milliseconds duration);
  void Stop();
  // Clears the signal for the next start.
  void Reset();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopped_ = false;
};

}  // namespace update_server
