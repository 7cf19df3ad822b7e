/*
 * Breaks a system clock time point into local calendar fields and milliseconds; a failed
 * localtime_r gives a default result.
 */
#include "platform/local_time.h"

#include <time.h>

namespace platform {

LocalTime local_time() { return local_time(std::chrono::system_clock::now()); }

LocalTime local_time(std::chrono::system_clock::time_point when) {
  const auto since_epoch = when.time_since_epoch();
  // Rounding down keeps the milliseconds within 0 to 999 before 1970: -1 ms becomes second -1 plus
  // 999 ms.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
  const auto whole = static_cast<time_t>(seconds.count());
  tm parts{};
  if (localtime_r(&whole, &parts) == nullptr) return {};
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch - seconds).count())};
}

}  // namespace platform
