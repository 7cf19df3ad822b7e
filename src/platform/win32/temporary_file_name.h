#pragma once
// The names of the temporary siblings our writers (AtomicFile, copy_file) replace a target
// through: "<target>.vexatmp-<writer's process id>-<random>". A writer killed before its rename
// leaves one behind; the process id tells such a leftover from a write still under way.
#include <string>
#include <string_view>

namespace platform::win32 {

// A fresh temporary name beside `target`.
std::wstring temporary_sibling(std::wstring_view target);

// True for a file name of that form whose writer no longer runs.
bool is_stale_temporary(std::wstring_view file_name);

}  // namespace platform::win32
