#pragma once
// The running executable.
#include <string>

namespace platform {

// Full path of the running executable; empty if the system cannot tell.
std::wstring module_path();

}  // namespace platform
