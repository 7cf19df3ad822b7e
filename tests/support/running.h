#pragma once
// Whether a process runs, by the system's process list: a POSIX child that ended but was not
// yet reaped is not in it (whether it was reaped: platform::can_terminate_process).
#include <algorithm>

#include "platform/process.h"

namespace test_support {

inline bool is_running(platform::ProcessId pid) {
  const auto snapshot = platform::process_snapshot();
  return snapshot && std::ranges::any_of(*snapshot, [&](const auto& entry) { return entry.pid == pid; });
}

}  // namespace test_support
