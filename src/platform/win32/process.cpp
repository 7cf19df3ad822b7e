/*
 * Lists, inspects, starts and ends processes. Lookups by id open a handle with just the rights
 * that call needs and release it on return. Listing and parent lookup share one snapshot walk,
 * while command lines come from a direct query first and from the target's memory second. Both
 * ways of starting a process end in start_with_command_line.
 */
#include "platform/process.h"

#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/command_line.h"
#include "platform/win32/process_start.h"
#include "platform/win32/unique_handle.h"

namespace platform {
namespace {

UniqueHandle open_process(ProcessId pid, DWORD access) { return UniqueHandle(OpenProcess(access, FALSE, pid)); }

// The visitor returns false to stop early. The result only says whether the snapshot could be
// taken, not whether the visitor found anything.
template <typename Visit>
bool for_each_process(const Visit& visit) {
  const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.valid()) return false;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the structure's size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
    if (!visit(entry)) break;
  return true;
}

using QueryInformation = LONG(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

// Looked up once and kept. It may be null, so process_command_line checks it before either helper
// calls through it.
QueryInformation query_information() {
  static const auto query = reinterpret_cast<QueryInformation>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  return query;
}

// Class 60 (ProcessCommandLineInformation, Windows 8.1 and later) gives the line directly.
std::optional<std::wstring> command_line_by_query(HANDLE process) {
  constexpr auto kCommandLineInformation = static_cast<PROCESSINFOCLASS>(60);
  ULONG size = 0;
  // This call is only for the size, so its status is ignored. Where the class is unknown size
  // stays 0, and the check below sends the caller to the fall-back.
  query_information()(process, kCommandLineInformation, nullptr, 0, &size);
  if (size < sizeof(UNICODE_STRING) || size > 1u << 20) return std::nullopt;
  std::vector<std::byte> buffer(size);
  // A negative NTSTATUS is a failure.
  if (query_information()(process, kCommandLineInformation, buffer.data(), size, &size) < 0) return std::nullopt;
  const auto* line = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
  // Length counts bytes without a terminator: 10 bytes are 5 characters. Buffer points into the
  // local buffer, so the text is copied out before that goes.
  return std::wstring(line->Buffer, line->Length / sizeof(wchar_t));
}

// Copies one whole structure out of another process; a partial read counts as failure. Value must
// be a plain type that can be filled byte by byte.
template <typename Value>
bool read_memory(HANDLE process, const void* address, Value& value) {
  SIZE_T got = 0;
  return ReadProcessMemory(process, address, &value, sizeof value, &got) && got == sizeof value;
}

// The documented fall-back where class 60 is missing (older Windows, Wine): the line as the
// process environment block's parameters hold it.
std::optional<std::wstring> command_line_from_peb(HANDLE process) {
  // Each step yields the address for the next: basic information, environment block, parameters.
  // These addresses belong to the target process and must go through ReadProcessMemory, never be
  // dereferenced here.
  PROCESS_BASIC_INFORMATION basic{};
  PEB peb{};
  RTL_USER_PROCESS_PARAMETERS parameters{};
  if (query_information()(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) < 0 ||
      !read_memory(process, basic.PebBaseAddress, peb) || !read_memory(process, peb.ProcessParameters, parameters))
    return std::nullopt;
  // Until a new process has initialised itself its parameters are not normalised: their
  // texts are offsets from the block's start (the Flags word, after the two lengths, tells).
  ULONG flags = 0;
  std::memcpy(&flags, parameters.Reserved1 + 2 * sizeof(ULONG), sizeof flags);
  constexpr ULONG kNormalized = 1;
  // Either an address in the target or an offset: offset 0x200 in a block at 0x10000 becomes
  // 0x10200.
  const auto* text = reinterpret_cast<const std::byte*>(parameters.CommandLine.Buffer);
  if ((flags & kNormalized) == 0)
    text = reinterpret_cast<const std::byte*>(peb.ProcessParameters) + reinterpret_cast<std::uintptr_t>(text);
  std::wstring line(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
  SIZE_T got = 0;
  // An empty command line needs no read and is returned as an empty string, which differs from
  // nullopt for failure.
  if (!line.empty() && (!ReadProcessMemory(process, text, line.data(), line.size() * sizeof(wchar_t), &got) ||
                        got != line.size() * sizeof(wchar_t)))
    return std::nullopt;
  return line;
}

}  // namespace

std::optional<std::vector<ProcessEntry>> process_snapshot() {
  std::vector<ProcessEntry> entries;
  const bool taken = for_each_process([&](const PROCESSENTRY32W& entry) {
    entries.push_back({entry.th32ProcessID, entry.szExeFile});
    return true;
  });
  if (!taken) return std::nullopt;
  return entries;
}

ProcessId current_process_id() { return GetCurrentProcessId(); }

// The visitor stops at the first match. The parent may have ended already and its id may since
// have passed to another process.
std::optional<ProcessId> parent_process_id(ProcessId pid) {
  std::optional<ProcessId> parent;
  for_each_process([&](const PROCESSENTRY32W& entry) {
    if (entry.th32ProcessID == pid) parent = entry.th32ParentProcessID;
    return !parent;
  });
  if (!parent) SetLastError(ERROR_INVALID_PARAMETER);
  return parent;
}

std::optional<std::wstring> process_image_path(ProcessId pid) {
  const UniqueHandle process = open_process(pid, PROCESS_QUERY_LIMITED_INFORMATION);
  if (!process.valid()) return std::nullopt;
  std::wstring path(32768, L'\0');
  // Goes in as the buffer's capacity and comes back as the path's length without the terminator,
  // to which the string is then cut.
  DWORD size = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &size)) return std::nullopt;
  path.resize(size);
  return path;
}

std::optional<std::wstring> process_command_line(ProcessId pid) {
  // The memory right serves only the fall-back but is requested up front, so a process that denies
  // it yields nothing even where the direct query would do.
  const UniqueHandle process = open_process(pid, PROCESS_QUERY_INFORMATION | PROCESS_VM_READ);
  if (!process.valid() || query_information() == nullptr) return std::nullopt;
  if (auto line = command_line_by_query(process.get())) return line;
  return command_line_from_peb(process.get());
}

// The line is taken by value because CreateProcessW may write into the buffer it is given. With an
// empty application the system takes the program from the line's first word; an empty working_dir
// means the caller's own.
std::optional<ProcessId> win32::start_with_command_line(const std::wstring& application, std::wstring line,
                                                        const std::wstring& working_dir, DWORD flags) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(application.empty() ? nullptr : application.c_str(), line.data(), nullptr, nullptr, FALSE,
                      CREATE_UNICODE_ENVIRONMENT | flags, nullptr, working_dir.empty() ? nullptr : working_dir.c_str(),
                      &startup, &started))
    return std::nullopt;
  // Closing the handles does not end the child. It only gives up our hold on it, so after it exits
  // its id can be reused.
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return started.dwProcessId;
}

// Non-empty args must start with the program's own name, since application is not put in front of
// them.
std::optional<ProcessId> start_process(const std::wstring& application, const std::vector<std::wstring>& args,
                                       const std::wstring& working_dir) {
  // The child splits this line back into `args`; without any, it sees its own name.
  return win32::start_with_command_line(
      application, join_command_line(args.empty() ? std::vector<std::wstring>{application} : args), working_dir, 0);
}

bool adjust_debug_privilege(bool enable) {
  HANDLE token_handle = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token_handle)) return false;
  const UniqueHandle token(token_handle);
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  // Zero disables the privilege but leaves it in the token, so it can be enabled again later.
  privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
  if (!LookupPrivilegeValueW(nullptr, SE_DEBUG_NAME, &privileges.Privileges[0].Luid)) return false;
  // Succeeds even when the token lacks the privilege; only the last error tells.
  return AdjustTokenPrivileges(token.get(), FALSE, &privileges, sizeof privileges, nullptr, nullptr) &&
         GetLastError() == ERROR_SUCCESS;
}

bool can_terminate_process(ProcessId pid) {
  const UniqueHandle process = open_process(pid, PROCESS_TERMINATE | SYNCHRONIZE);
  // A process that has ended can still be opened while someone holds a handle to it. A zero wait
  // that times out shows it is still running; the wait needs the SYNCHRONIZE right.
  return process.valid() && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// The target gets exit code 1. Termination is only started here, so the process may still exist
// briefly after this returns true.
bool terminate_process(ProcessId pid) {
  const UniqueHandle process = open_process(pid, PROCESS_TERMINATE);
  return process.valid() && TerminateProcess(process.get(), 1);
}

// Ends at once: no static destructors or atexit handlers run, and C streams are not flushed, so
// callers must flush first what they want kept.
void exit_current_process(int code) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  ExitProcess(static_cast<UINT>(code));  // not reached
}

}  // namespace platform
