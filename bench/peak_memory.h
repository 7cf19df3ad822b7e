#pragma once
// The peak resident memory of this program image, in KiB: VmHWM of /proc/self/status.
// (getrusage's ru_maxrss is no use here: it survives exec, so a child started from a large
// parent reports the parent's peak.)
#include <fstream>
#include <string>

inline long peak_memory_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}
