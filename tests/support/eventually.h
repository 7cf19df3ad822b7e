#pragma once
// Waits for something another process or thread does, polling within a deadline, never a
// fixed pause: true as soon as `condition` holds, false when `limit` (ten seconds unless a test
// waits on a chain of programs) passes without it.
#include <chrono>
#include <thread>

namespace test_support {

template <typename Condition>
bool eventually(Condition&& condition, std::chrono::seconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace test_support
