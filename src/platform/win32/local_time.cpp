/*
 * Gives the current or a given moment as local calendar parts, both by way of SYSTEMTIME and
 * parts.
 */
#include "platform/local_time.h"

#include <windows.h>

#include "platform/win32/file_time.h"

namespace platform {
namespace {

LocalTime parts(const SYSTEMTIME& time) {
  return {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, time.wMilliseconds};
}

}  // namespace

LocalTime local_time() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return parts(now);
}

LocalTime local_time(std::chrono::system_clock::time_point when) {
  const FILETIME utc = file_time(when);
  SYSTEMTIME utc_parts{};
  SYSTEMTIME local{};
  // The null zone means the system's current one. A failed conversion gives a value-initialised
  // LocalTime instead of an error.
  if (!FileTimeToSystemTime(&utc, &utc_parts) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc_parts, &local))
    return {};
  return parts(local);
}

}  // namespace platform
