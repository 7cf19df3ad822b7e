#pragma once
// The waits the launcher fixes, in one place. Production keeps the defaults; tests shorten them
// through set_wait_settings so that nothing sleeps for real, or let them pass through a function
// of their own to see how many waits of what length a step makes.
#include <chrono>
#include <functional>

struct WaitSettings {
  std::chrono::milliseconds retry_pause{3000};         // before the second attempt of a request
  std::chrono::seconds request_limit{5};               // whole-transfer limit of small requests
  std::chrono::milliseconds final_launch_delay{1000};  // after the update, before the next program
  std::chrono::milliseconds client_exit_poll{1000};    // between checks for clients still running
  int client_exit_polls = 10;                          // checks before the update goes on anyway
  std::chrono::milliseconds hardware_query_limit{1000};
  std::chrono::milliseconds report_spacing{100};  // between two queued reports
  // How long a display that is named but does not answer yet (a session still starting, a busy
  // server) is tried again before the windows go without one.
  std::chrono::milliseconds display_wait{5000};
  // How long before a cached digest was written its file must have last changed for the cache
  // to vouch for it (digest_cache.h): on file systems whose times count whole seconds, and on
  // those that keep finer times. Tests that look again at once set both to 0.
  std::chrono::milliseconds digest_cache_margin{2000};
  std::chrono::milliseconds digest_cache_fine_margin{100};
  // How pause_for lets a wait pass: empty for a real sleep. A test that sets it must make it
  // safe for every thread that waits.
  std::function<void(std::chrono::milliseconds)> sleep;
};

const WaitSettings& wait_settings();

// Test seam: every later wait_settings() returns `settings`. Set it before the threads that
// read it start.
void set_wait_settings(const WaitSettings& settings);

// Lets `duration` pass on the calling thread: a sleep, or the settings' `sleep` when set.
void pause_for(std::chrono::milliseconds duration);
