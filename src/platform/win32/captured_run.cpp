/*
 * Runs a command line with its standard output and error joined in one pipe, waits for it to end,
 * and copies what it left there into the caller's buffer. run_and_capture takes the program's name
 * from the first argument, lets find_program turn it into a path, and collects the output through
 * read_waiting. Its result is a byte count, and 0 stands equally for no output, no such program, a
 * failed start and a run past the limit.
 */
#include "platform/captured_run.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/command_line.h"
#include "platform/file_system.h"
#include "platform/module.h"
#include "platform/win32/unique_handle.h"

namespace platform {
namespace {

bool is_file(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// What waits in the pipe, in one read of at most out.size() bytes.
size_t read_waiting(HANDLE pipe, std::span<char> out) {
  DWORD waiting = 0;
  // ReadFile on an empty pipe would block while a write end is open, so the peek decides whether
  // to read at all.
  if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) return 0;
  const DWORD want = static_cast<DWORD>(std::min<size_t>({out.size(), size_t{waiting}, size_t{MAXDWORD}}));
  DWORD got = 0;
  return ReadFile(pipe, out.data(), want, &got, nullptr) ? got : 0;
}

}  // namespace

std::optional<std::filesystem::path> find_program(std::wstring_view name, const std::filesystem::path& own_dir) {
  if (name.empty()) return std::nullopt;
  const std::filesystem::path program = native_path(name);
  // A name with a separator is taken as a path and returned without a check that the file exists.
  if (name.find_first_of(L"\\/") != std::wstring_view::npos) return program;
  if (!own_dir.empty() && is_file(own_dir / program)) return own_dir / program;
  const wchar_t* path = _wgetenv(L"PATH");
  for (std::wstring_view rest = path != nullptr ? path : L""; !rest.empty();) {
    // The last entry has no semicolon after it, so end falls back to the length. With C:\a;;C:\b
    // the passes see C:\a, an empty entry that is skipped, and C:\b.
    const size_t end = std::min(rest.find(L';'), rest.size());
    if (end > 0 && is_file(std::filesystem::path(rest.substr(0, end)) / program))
      return std::filesystem::path(rest.substr(0, end)) / program;
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return std::nullopt;
}

size_t run_and_capture(std::span<char> out, std::wstring_view command_line, std::wstring_view working_dir,
                       bool show_window, std::chrono::milliseconds limit) {
  if (command_line.empty()) return 0;
  const std::vector<std::wstring> args = split_command_line(command_line);
  const auto program = find_program(args.empty() ? L"" : args[0], native_path(module_path()).parent_path());
  if (!program) return 0;
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_handle = nullptr;
  HANDLE write_handle = nullptr;
  if (!CreatePipe(&read_handle, &write_handle, &inheritable, 0)) return 0;
  const UniqueHandle read_end(read_handle);
  UniqueHandle write_end(write_handle);
  // Only the write end goes to the child.
  SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = show_window ? SW_SHOWNORMAL : SW_HIDE;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = write_end.get();
  startup.hStdError = write_end.get();
  // CreateProcessW may write into the command-line buffer, so it gets a copy of its own.
  std::wstring line(command_line);
  const std::wstring dir(working_dir);
  const std::wstring application = std::filesystem::absolute(*program).native();
  PROCESS_INFORMATION started{};
  const bool created = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE,
                                      show_window ? 0 : CREATE_NO_WINDOW, nullptr, dir.empty() ? nullptr : dir.c_str(),
                                      &startup, &started);
  write_end.reset();  // the child holds the only write end now
  if (!created) return 0;
  const UniqueHandle process(started.hProcess);
  CloseHandle(started.hThread);
  // INFINITE is the largest DWORD, so the cap one below it keeps a huge limit finite; a negative
  // limit becomes 0.
  const auto wait = static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0, INFINITE - 1));
  if (WaitForSingleObject(process.get(), wait) != WAIT_OBJECT_0) return 0;
  return read_waiting(read_end.get(), out);
}

}  // namespace platform
