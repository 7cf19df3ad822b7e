/*
 * Adds up the kernel and user time of all the process's threads, in seconds; zero when the query
 * fails.
 */
#include "platform/cpu_time.h"

#include <windows.h>

namespace platform {

std::chrono::duration<double> process_cpu_time() {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return {};
  // FILETIME counts 100-nanosecond intervals.
  auto seconds = [](const FILETIME& t) {
    // The two halves form one 64-bit count: 25,000,000 intervals give 2.5 seconds.
    return static_cast<double>(ULARGE_INTEGER{{t.dwLowDateTime, t.dwHighDateTime}}.QuadPart) / 1e7;
  };
  return std::chrono::duration<double>(seconds(kernel) + seconds(user));
}

}  // namespace platform
