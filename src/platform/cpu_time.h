#pragma once
// The processor time the running process has used so far, in user and kernel mode together
// (benchmarks compare it with the wall-clock time of a stretch of work).
#include <chrono>

namespace platform {

std::chrono::duration<double> process_cpu_time();

}  // namespace platform
