#include "platform/captured_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/code_page.h"
#include "platform/command_line.h"
#include "platform/file_system.h"
#include "platform/module.h"
#include "platform/posix/child_spawn.h"
#include "platform/posix/unique_fd.h"

namespace platform {
namespace {

bool is_executable_file(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

// True when the child ended within `limit`; it is reaped then. EINTR restarts the wait
// with what is left of the limit.
bool ended_within(pid_t pid, std::chrono::milliseconds limit) {
  // Through the system call: this C library declares pidfd_open without C linkage.
  UniqueFd pidfd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  if (!pidfd.valid()) return false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pollfd watch{pidfd.get(), POLLIN, 0};
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int ready = poll(&watch, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    if (ready > 0) return waitpid(pid, nullptr, WNOHANG) == pid;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// What waits in the pipe, in one read of at most out.size() bytes.
size_t read_waiting(int fd, std::span<char> out) {
  int waiting = 0;
  if (ioctl(fd, FIONREAD, &waiting) != 0 || waiting <= 0) return 0;
  const size_t want = std::min(out.size(), static_cast<size_t>(waiting));
  const ssize_t got = read(fd, out.data(), want);
  return got > 0 ? static_cast<size_t>(got) : 0;
}

}  // namespace

std::optional<std::filesystem::path> find_program(std::wstring_view name, const std::filesystem::path& own_dir) {
  if (name.empty()) return std::nullopt;
  const std::filesystem::path program = native_path(name);
  if (name.find_first_of(L"\\/") != std::wstring_view::npos) return program;
  if (!own_dir.empty() && is_executable_file(own_dir / program)) return own_dir / program;
  const char* path = std::getenv("PATH");
  for (std::string_view rest = path != nullptr ? path : ""; !rest.empty();) {
    const size_t colon = std::min(rest.find(':'), rest.size());
    // An empty entry is the current directory, as execvp takes it.
    const std::filesystem::path dir(rest.substr(0, colon).empty() ? "." : rest.substr(0, colon));
    if (is_executable_file(dir / program)) return dir / program;
    rest.remove_prefix(std::min(colon + 1, rest.size()));
  }
  return std::nullopt;
}

size_t run_and_capture(std::span<char> out, std::wstring_view command_line, std::wstring_view working_dir,
                       bool /*show_window*/, std::chrono::milliseconds limit) {
  // The splitter reads an empty line as this very program; here it names no program at all.
  if (command_line.empty()) return 0;
  const std::vector<std::wstring> args = split_command_line(command_line);
  const auto program = find_program(args.empty() ? L"" : args[0], native_path(module_path()).parent_path());
  if (!program) return 0;
  ChildSpawn spawn;
  // Absolute, because the child resolves a relative path after it changed its directory.
  spawn.program = std::filesystem::absolute(*program).native();
  for (const auto& arg : args) spawn.args.push_back(from_wide(CodePage::Utf8, arg));
  spawn.working_dir = native_path(working_dir).native();

  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return 0;
  UniqueFd read_end(ends[0]);
  UniqueFd write_end(ends[1]);
  spawn.output_fd = write_end.get();
  const auto pid = spawn_child(spawn);
  write_end.reset();  // the child holds the only write end now
  if (!pid) return 0;
  if (!ended_within(*pid, limit)) {
    reap_when_done(*pid);
    return 0;
  }
  return read_waiting(read_end.get(), out);
}

}  // namespace platform
