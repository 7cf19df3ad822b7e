/*
 * Adds up user and system time of the whole process, in seconds: 1 s and 500000 µs count as 1.5.
 */
#include "platform/cpu_time.h"

#include <sys/resource.h>

namespace platform {

std::chrono::duration<double> process_cpu_time() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return std::chrono::duration<double>(seconds(usage.ru_utime) + seconds(usage.ru_stime));
}

}  // namespace platform
