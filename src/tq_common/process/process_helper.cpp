/*
 * Looks up, starts and stops processes through the platform layer. Lookups by name work on a
 * snapshot of the process list taken for that call, while lookups by id ask the platform directly.
 * The list may change after the snapshot, so an id found there can belong to a process that has
 * since ended.
 */
#include "tq_common/process/process_helper.h"

#include <algorithm>

#include "platform/command_line.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/string_helper.h"

namespace process_helper {
namespace {

bool starts_ignoring_case(std::wstring_view text, std::wstring_view prefix) {
  // The size test comes first, so a name shorter than the prefix never matches; "arcade" matches
  // "ArcadeLounge.exe".
  return text.size() >= prefix.size() && equals_ignoring_case(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool process_is_exist(std::wstring_view exe_name) {
  const auto snapshot = platform::process_snapshot();
  if (!snapshot) {
    LOG_WRITE(log_level::kInfo, "process_is_exist error");
    return false;
  }
  return std::ranges::any_of(*snapshot,
                             [&](const auto& entry) { return equals_ignoring_case(entry.exe_name, exe_name); });
}

bool get_process_ids(std::wstring_view exe_name, std::vector<ProcessId>& ids, ProcessId parent_id) {
  const auto snapshot = platform::process_snapshot();
  if (!snapshot) return false;
  const size_t before = ids.size();
  for (const auto& entry : *snapshot) {
    if (!equals_ignoring_case(entry.exe_name, exe_name)) continue;
    // With parent 0 the parent lookup is skipped; otherwise an entry whose parent cannot be read
    // is left out.
    if (parent_id == 0 || platform::parent_process_id(entry.pid) == parent_id) ids.push_back(entry.pid);
  }
  // The caller's vector is not cleared, so only growth shows a match.
  return ids.size() > before;
}

bool find_root_process(std::wstring_view exe_name, ProcessId& root) {
  std::vector<ProcessId> ids;
  get_process_ids(exe_name, ids, 0);
  for (ProcessId pid : ids) {
    const std::int64_t parent = get_parent_process_id(pid);
    // With ids 10, 20 and 30, where 10 started the other two, only the parent of 10 is missing
    // from the list, so 10 is the root. An unreadable parent comes back as -1, which is no listed
    // id, so that process counts as a root too.
    if (std::ranges::find(ids, parent) == ids.end()) {
      root = pid;
      break;
    }
  }
  return true;
}

std::int64_t get_parent_process_id(ProcessId pid) {
  const auto parent = platform::parent_process_id(pid);
  return parent ? static_cast<std::int64_t>(*parent) : -1;
}

std::wstring get_process_command_line(ProcessId pid) {
  return platform::process_command_line(pid).value_or(std::wstring());
}

std::wstring get_process_path(ProcessId pid) { return platform::process_image_path(pid).value_or(std::wstring()); }

bool create_process(const std::wstring& application, const std::wstring& command_line,
                    const std::wstring& working_dir, ProcessInformation& info) {
  info = {};
  // A non-empty command line supplies the whole argument list; the application is not put in front
  // of it.
  const std::vector<std::wstring> args =
      command_line.empty() ? std::vector<std::wstring>{application} : platform::split_command_line(command_line);
  const auto pid = platform::start_process(application, args, working_dir);
  if (!pid) return false;
  info.process_id = *pid;
  return true;
}

bool terminate_process(std::wstring_view exe_name_prefix) {
  // Every name begins with an empty prefix, so without this return the loop would go after all
  // other processes.
  if (exe_name_prefix.empty()) return true;
  const auto snapshot = platform::process_snapshot();
  if (!snapshot) return false;
  const ProcessId self = platform::current_process_id();
  for (const auto& entry : *snapshot) {
    if (entry.pid == self || !starts_ignoring_case(entry.exe_name, exe_name_prefix)) continue;
    // A process that cannot be reached is skipped, and the result is still true.
    if (!platform::can_terminate_process(entry.pid)) continue;
    LOG_WRITE(log_level::kDebug, "terminate_process = %s", wide_to_utf8(exe_name_prefix).c_str());
    platform::terminate_process(entry.pid);
  }
  return true;
}

bool terminate_process(ProcessId pid) {
  if (pid == 0) return true;
  if (!platform::can_terminate_process(pid)) return false;
  // The path is read while the process still runs, as it may not be available afterwards.
  LOG_WRITE(log_level::kDebug, "terminate_process_by_id = %s", wide_to_utf8(get_process_path(pid)).c_str());
  platform::terminate_process(pid);
  return true;
}

}  // namespace process_helper
