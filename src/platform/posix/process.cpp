/*
 * Lists, inspects, starts and ends processes by way of /proc, signals and spawn_child. The queries
 * read a link or a file under /proc/<pid>, so a process that exits in between simply gives nullopt
 * or is left out of the snapshot. Paths and arguments are UTF-8 on the system side and wide text
 * towards the caller. Functions that send signals first pass the id through to_pid, which keeps
 * out values kill would take for a group.
 */
#include "platform/process.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/code_page.h"
#include "platform/command_line.h"
#include "platform/file_system.h"
#include "platform/posix/child_spawn.h"

namespace platform {
namespace {

std::string proc_path(ProcessId pid, const char* leaf) { return "/proc/" + std::to_string(pid) + "/" + leaf; }

// The link target comes without a terminating zero, so the string is built from the returned
// length. The kernel adds " (deleted)" when the executable's file was removed or replaced, and
// that suffix is cut off.
std::optional<std::string> read_link(const std::string& path) {
  char buffer[PATH_MAX];
  const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
  if (n <= 0) return std::nullopt;
  std::string target(buffer, static_cast<size_t>(n));
  constexpr std::string_view kDeleted = " (deleted)";
  if (target.ends_with(kDeleted)) target.resize(target.size() - kDeleted.size());
  return target;
}

std::optional<std::string> read_proc_file(ProcessId pid, const char* leaf) {
  std::ifstream in(proc_path(pid, leaf), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The whole text must be a nonzero decimal number in range: "42" passes, while "self", "42a" and
// "0" do not. This picks the process directories out of /proc.
std::optional<ProcessId> parse_pid(std::string_view text) {
  ProcessId pid = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), pid);
  if (ec != std::errc() || end != text.data() + text.size() || pid == 0) return std::nullopt;
  return pid;
}

// Ids beyond pid_t's range would turn into process groups (kill(-1) reaches every process).
std::optional<pid_t> to_pid(ProcessId pid) {
  if (pid == 0 || pid > static_cast<ProcessId>(INT_MAX)) return std::nullopt;
  return static_cast<pid_t>(pid);
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

std::optional<std::vector<ProcessEntry>> process_snapshot() {
  std::unique_ptr<DIR, DirCloser> proc(opendir("/proc"));
  if (!proc) return std::nullopt;
  std::vector<ProcessEntry> entries;
  while (const dirent* entry = readdir(proc.get())) {
    const auto pid = parse_pid(entry->d_name);
    if (!pid) continue;
    // Kernel threads have no image, and others' processes may be closed to us: skip both.
    if (const auto image = read_link(proc_path(*pid, "exe"))) {
      const size_t slash = image->rfind('/');
      // Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole text is kept.
      entries.push_back({*pid, to_wide(CodePage::Utf8, image->substr(slash + 1))});
    }
  }
  return entries;
}

ProcessId current_process_id() { return static_cast<ProcessId>(getpid()); }

std::optional<ProcessId> parent_process_id(ProcessId pid) {
  const auto stat = read_proc_file(pid, "stat");
  // "pid (comm) state ppid ...": comm may hold blanks and parentheses, so start after the last ')'.
  const size_t close = stat ? stat->rfind(')') : std::string::npos;
  // Three characters lie between the parenthesis and the parent id: in "42 (a) b) S 7 ..." the
  // last ')' is followed by " S ", so the id starts at close + 4.
  if (close == std::string::npos || close + 4 >= stat->size()) return std::nullopt;
  const std::string_view rest = std::string_view(*stat).substr(close + 4);
  ProcessId parent = 0;
  // Parsing stops at the blank after the number. A parent of 0 is a valid answer, as for process
  // 1.
  if (std::from_chars(rest.data(), rest.data() + rest.size(), parent).ec != std::errc()) return std::nullopt;
  return parent;
}

std::optional<std::wstring> process_image_path(ProcessId pid) {
  const auto image = read_link(proc_path(pid, "exe"));
  if (!image) return std::nullopt;
  return to_wide(CodePage::Utf8, *image);
}

std::optional<std::wstring> process_command_line(ProcessId pid) {
  const auto raw = read_proc_file(pid, "cmdline");
  if (!raw) return std::nullopt;
  std::vector<std::wstring> args;
  // Each argument ends with a zero byte: "a\0\0b\0" gives "a", an empty argument and "b". The min
  // covers a last argument without its zero, and the final zero adds no extra argument.
  for (size_t at = 0; at < raw->size();) {
    const size_t end = std::min(raw->find('\0', at), raw->size());
    args.push_back(to_wide(CodePage::Utf8, std::string_view(*raw).substr(at, end - at)));
    at = end + 1;
  }
  return join_command_line(args);
}

std::optional<ProcessId> start_process(const std::wstring& application, const std::vector<std::wstring>& args,
                                       const std::wstring& working_dir) {
  ChildSpawn spawn;
  for (const auto& arg : args) spawn.args.push_back(from_wide(CodePage::Utf8, arg));
  // An empty application means that args[0] names the program and the search path finds it;
  // otherwise the given path is used as it is.
  spawn.search_path = application.empty();
  spawn.program = spawn.search_path ? (spawn.args.empty() ? std::string() : spawn.args[0])
                                    : native_path(application).native();
  spawn.working_dir = native_path(working_dir).native();
  const auto pid = spawn_child(spawn);
  if (!pid) return std::nullopt;
  // A finished child stays a zombie until its parent waits for it, so the id is handed over for
  // reaping here.
  reap_when_done(*pid);
  return static_cast<ProcessId>(*pid);
}

// Nothing is switched here; the call reports success for either value.
bool adjust_debug_privilege(bool /*enable*/) { return true; }

bool can_terminate_process(ProcessId pid) {
  const auto target = to_pid(pid);
  // Signal 0 delivers nothing and only checks that the process exists and may be signalled.
  return target && kill(*target, 0) == 0;
}

bool terminate_process(ProcessId pid) {
  const auto target = to_pid(pid);
  return target && kill(*target, SIGKILL) == 0;
}

// _Exit skips destructors of static objects and atexit handlers, so unwritten stream buffers are
// lost.
void exit_current_process(int code) { std::_Exit(code); }

}  // namespace platform
