#pragma once
// Conversions between the system clock and Windows FILETIME values (100 ns ticks since
// 1601-01-01 UTC), for the file calls of this backend.
#include <windows.h>

#include <chrono>
#include <cstdint>

namespace platform {

// Ticks between 1601-01-01 and the Unix epoch.
inline constexpr std::int64_t kUnixEpochTicks = 116444736000000000;

inline std::int64_t unix_nanoseconds(std::int64_t ticks) { return (ticks - kUnixEpochTicks) * 100; }

inline FILETIME file_time(std::chrono::system_clock::time_point time) {
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count() / 100 +
                     kUnixEpochTicks;
  const auto value = static_cast<std::uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

}  // namespace platform
