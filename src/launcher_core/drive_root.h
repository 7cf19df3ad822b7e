#pragma once
// The root of the drive that holds a directory: "C:\" for C:\Games\L on Windows, "/" on POSIX.
// The engine removes stray files there, so tests point it at a temp dir through the seam.
#include <optional>
#include <string>
#include <string_view>

// The root of `dir` ("C:\" or "/"); empty for a relative path.
std::wstring drive_root_of(std::wstring_view dir);

// True when `dir` is that root itself (or has none): the executable lies in a drive root.
bool is_drive_root(std::wstring_view dir);

// Test seam: every later drive_root_of returns `root`; nullopt returns to the system's root.
void set_drive_root(std::optional<std::wstring> root);
