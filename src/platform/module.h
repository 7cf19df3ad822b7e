#pragma once
// The running executable.
#include <string>
#include <vector>

namespace platform {

// Full path of the running executable; empty if the system cannot tell.
std::wstring module_path();

// The running program's arguments in UTF-8, its name first, from main's argc and argv: on
// POSIX those as they stand; on Windows the wide command line as the system splits it, since
// main's argv is in the ANSI code page, which cannot hold every name.
std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace platform
