#pragma once
// Starting a program with its command line given whole, for the Windows backend's callers
// whose child reads its line by rules of its own (the command processor) rather than as an
// argument vector joined by the usual rules.
#include <windows.h>

#include <optional>
#include <string>

#include "platform/process.h"

namespace platform::win32 {

// CreateProcessW of `application` (when empty, the program the line names, looked up as the
// system does) with `line` as its command line, in `working_dir` unless that is empty, with
// this process's environment and `flags` added to the creation flags. The child's id, or
// nothing with the last error set.
std::optional<ProcessId> start_with_command_line(const std::wstring& application, std::wstring line,
                                                 const std::wstring& working_dir, DWORD flags);

}  // namespace platform::win32
