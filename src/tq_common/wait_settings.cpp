/*
 * Keeps one settings object, built with its defaults on first use and without a lock, which
 * set_wait_settings overwrites as a whole.
 */
#include "tq_common/wait_settings.h"

#include <thread>

namespace {

WaitSettings& current() {
  static WaitSettings settings;
  return settings;
}

}  // namespace

const WaitSettings& wait_settings() { return current(); }

void set_wait_settings(const WaitSettings& settings) { current() = settings; }

void pause_for(std::chrono::milliseconds duration) {
  if (current().sleep) {
    current().sleep(duration);
  } else {
    std::this_thread::sleep_for(duration);
  }
}
