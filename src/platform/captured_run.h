#pragma once
// Runs a program with its standard output and standard error captured, as the launcher runs
// the hardware query program, and gives back what it wrote if it ended in time.
//
// `command_line` is a Windows command line: the program, a blank, its arguments. On POSIX it
// is split with the Windows rules (command_line.h) into the child's argument vector, and the
// child is started without a shell, with this process's environment, in a session of its own
// and with one pipe as its standard output and standard error. A bare program name (no
// separator of either kind) is found as the Windows loader finds it: in the running
// executable's directory first, then along PATH; a name with a separator is taken as it
// stands. The child starts in `working_dir` (empty: this process's own).
//
// The call waits at most `limit` for the child to end. Only a child that ended in time
// contributes: the bytes then waiting in the pipe, at most out.size(), read in one go (a
// child that writes more than the pipe holds cannot end in time). A child still running is
// left running with its pipe closed (a further write fails, as on Windows), and it is reaped
// when it ends, so it never lingers as a zombie. `show_window` has no meaning on POSIX,
// where a child opens no console window.
//
// Returns the number of bytes written to `out`; 0 as well when the program cannot be found
// or started. Safe to call from any thread.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

size_t run_and_capture(std::span<char> out, std::wstring_view command_line, std::wstring_view working_dir,
                       bool show_window, std::chrono::milliseconds limit);

// The file a program name stands for: a name with a separator as it stands; a bare name as
// `own_dir`/name when that exists (and own_dir is not empty), else the first PATH entry
// holding it as an executable; nullopt when there is none.
std::optional<std::filesystem::path> find_program(std::wstring_view name, const std::filesystem::path& own_dir);

}  // namespace platform
