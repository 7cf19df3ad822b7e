#pragma once
// Finding, starting and stopping processes by exe name (the file name of a process image, such
// as arcadelounge.exe). Names compare without regard to ASCII case. Nothing here keeps state
// or throws: failures come back as false, an empty text or -1.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace process_helper {

using platform::ProcessId;

struct ProcessInformation {
  ProcessId process_id = 0;
};

// True if a running process has exactly this exe name.
bool process_is_exist(std::wstring_view exe_name);

// Appends, in snapshot order, the ids of the processes with exactly this exe name whose
// parent is `parent_id` (any parent when 0); true if anything was appended.
bool get_process_ids(std::wstring_view exe_name, std::vector<ProcessId>& ids, ProcessId parent_id = 0);

// The first process of that name (in snapshot order) whose parent is not of that name: the
// main process of a program that runs several. Always true; `root` is left alone when no
// process of that name runs.
bool find_root_process(std::wstring_view exe_name, ProcessId& root);

// The parent's id, or -1 when it cannot be read.
std::int64_t get_parent_process_id(ProcessId pid);

// The command line the process was started with, or empty.
std::wstring get_process_command_line(ProcessId pid);

// The full path of the process image, or empty.
std::wstring get_process_path(ProcessId pid);

// Starts a program with the meaning of CreateProcess: the child's arguments are
// `command_line` split by the Windows rules (so a bare payload is its first argument), or just
// `application` when the command line is empty; without `application` the first argument
// names the program. An empty `working_dir` keeps ours. The child outlives this process.
// True when the program was started (its image loaded): a child that has already ended again
// counts as started, as it did start. A failed start leaves the system's error as the last
// error.
bool create_process(const std::wstring& application, const std::wstring& command_line,
                    const std::wstring& working_dir, ProcessInformation& info);

// Terminates every process whose exe name begins with `exe_name_prefix`, except this one.
// True when done (also for an empty prefix); false if no snapshot could be taken.
bool terminate_process(std::wstring_view exe_name_prefix);

// Terminates the process; true if it could be reached for termination, or the id is 0.
bool terminate_process(ProcessId pid);

}  // namespace process_helper
