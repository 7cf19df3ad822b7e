#pragma once
// Processes of the system: a snapshot of who runs, facts about one process, starting and
// terminating. Failing calls leave the system's error as the last error.
//
// On Windows: Toolhelp snapshots, CreateProcessW with the arguments joined by the Windows rules,
// TerminateProcess, and another process's command line from NtQueryInformationProcess class 60
// or, where that class is missing (before Windows 8.1, Wine), from its process environment
// block (ProcessBasicInformation, then the block's process parameters).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using ProcessId = std::uint32_t;

struct ProcessEntry {
  ProcessId pid = 0;
  std::wstring exe_name;  // file name of the process image, without directory
};

// Every process whose image can be read, in the system's order (ascending ids on POSIX).
// A process whose image file was replaced or deleted still reports its file name.
std::optional<std::vector<ProcessEntry>> process_snapshot();

ProcessId current_process_id();
std::optional<ProcessId> parent_process_id(ProcessId pid);
// The full path of the process image.
std::optional<std::wstring> process_image_path(ProcessId pid);
// The command line the process was started with, in Windows form: on POSIX the argument
// vector joined with the Windows quoting rules, so splitting it gives the vector back.
std::optional<std::wstring> process_command_line(ProcessId pid);

// Starts `application` (or, when it is empty, the program named by args[0], looked up on the
// search path) with exactly `args` as its argument vector, in `working_dir` unless that is
// empty, with this process's environment and no descriptors beyond the standard three. The
// child runs in a session of its own so it outlives this process, and it is reaped when it
// ends, so it never lingers as a zombie. Never through a shell.
std::optional<ProcessId> start_process(const std::wstring& application, const std::vector<std::wstring>& args,
                                       const std::wstring& working_dir);

// Enables or disables this process's right to reach other users' processes (the debug
// privilege on Windows). POSIX has no such switch: what root may do it always may, so the
// call has nothing to change and succeeds.
bool adjust_debug_privilege(bool enable);

// True when the process exists and this process may terminate it.
bool can_terminate_process(ProcessId pid);
// Ends the process at once, as TerminateProcess does (SIGKILL on POSIX).
bool terminate_process(ProcessId pid);

// Ends this process at once with `code`: no destructor, no exit handler, no stream flush runs.
[[noreturn]] void exit_current_process(int code);

}  // namespace platform
