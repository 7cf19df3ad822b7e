#pragma once
// The local wall-clock time, in the parts GetLocalTime gives.
#include <chrono>

namespace platform {

struct LocalTime {
  int year = 0;    // four digits
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..60
  int millisecond = 0;
};

// Now, in the system's time zone.
LocalTime local_time();
// `when` in the system's time zone; all zero when the system cannot convert it.
LocalTime local_time(std::chrono::system_clock::time_point when);

}  // namespace platform
