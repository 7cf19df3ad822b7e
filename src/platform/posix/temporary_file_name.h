#pragma once
// The names of the temporary siblings our writers (AtomicFile, copy_file) replace a target
// through: "<target>.vexatmp-<writer's process id>-<random>". A writer killed before its rename
// leaves one behind; the process id tells such a leftover from a write still under way.
#include <string>
#include <string_view>

namespace platform::posix {

// A fresh temporary name beside `target`.
std::string temporary_sibling(const std::string& target);

// True for a file name of that form whose writer no longer runs.
bool is_stale_temporary(std::string_view file_name);

}  // namespace platform::posix
