#include "platform/file_system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "platform/command_processor.h"
#include "platform/win32/file_time.h"
#include "platform/win32/process_start.h"
#include "platform/win32/temporary_file_name.h"
#include "platform/win32/unique_handle.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

std::wstring text(std::wstring_view path) { return std::wstring(path); }

bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

bool fail(const std::error_code& ec) { return fail(static_cast<DWORD>(ec.value())); }

std::optional<WIN32_FILE_ATTRIBUTE_DATA> attributes(std::wstring_view path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(text(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return data;
}

bool is_directory(const WIN32_FILE_ATTRIBUTE_DATA& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Moves `from` over `to`. A running program's file cannot be replaced in place, but it can be
// renamed: it is moved aside to a temporary sibling (swept once no process uses it) first. A
// folder at `to` is never moved aside: the move fails as the system failed it.
bool move_into_place(const std::wstring& from, const std::wstring& to) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD refused = GetLastError();
  const auto target = attributes(to);
  if (refused != ERROR_ACCESS_DENIED || !target || is_directory(*target)) return fail(refused);
  const std::wstring aside = win32::temporary_sibling(to);
  if (!MoveFileExW(to.c_str(), aside.c_str(), 0)) return false;
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(aside.c_str());
    return true;
  }
  const DWORD error = GetLastError();
  MoveFileExW(aside.c_str(), to.c_str(), 0);
  return fail(error);
}

UniqueHandle open_for_attributes(std::wstring_view path, DWORD access) {
  // Backup semantics let directories open too, so they can be told apart rather than fail.
  return UniqueHandle(CreateFileW(text(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::int64_t ticks(LARGE_INTEGER value) { return value.QuadPart; }

// The system directory; empty when it cannot be told.
std::wstring system_directory() {
  wchar_t dir[MAX_PATH];
  const UINT length = GetSystemDirectoryW(dir, MAX_PATH);
  return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(dir, length);
}

}  // namespace

fs::path native_path(std::wstring_view path) { return fs::path(text(path)); }

std::wstring wide_path(const fs::path& path) { return path.native(); }

int last_error() { return static_cast<int>(GetLastError()); }

void set_last_error(int code) { SetLastError(static_cast<DWORD>(code)); }

std::FILE* open_file(std::wstring_view path, const char* mode) {
  // Modes are ASCII letters.
  return _wfopen(text(path).c_str(), std::wstring(mode, mode + std::strlen(mode)).c_str());
}

void set_binary_mode(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

bool append_to_file(std::wstring_view path, std::string_view bytes) {
  // Append-only access: every write lands at the file's end, whoever else appends.
  const UniqueHandle file(CreateFileW(text(path).c_str(), FILE_APPEND_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file.valid() && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

bool file_exists(std::wstring_view path) { return attributes(path).has_value(); }

bool is_directory(std::wstring_view path) {
  const auto data = attributes(path);
  return data && is_directory(*data);
}

bool is_regular_file(std::wstring_view path) {
  // The attributes are those of the name itself: a link is not followed.
  const auto data = attributes(path);
  constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  return data && (data->dwFileAttributes & kNotAFile) == 0;
}

bool create_directories(std::wstring_view path) {
  if (is_directory(path)) return true;
  const fs::path native = native_path(path);
  const fs::path parent = native.parent_path();
  if (!parent.empty() && parent != native && !create_directories(parent.native())) return false;
  if (!CreateDirectoryW(native.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  return is_directory(path) || fail(ERROR_DIRECTORY);
}

bool delete_file(std::wstring_view path) {
  // Windows itself refuses to delete a running image (and a directory) here.
  return DeleteFileW(text(path).c_str()) != 0;
}

bool copy_file(std::wstring_view from, std::wstring_view to, bool replace) {
  if (!replace && file_exists(to)) return fail(ERROR_FILE_EXISTS);
  const std::wstring target = text(to);
  const std::wstring temp = win32::temporary_sibling(target);
  if (!CopyFileW(text(from).c_str(), temp.c_str(), FALSE)) return false;
  // The copy keeps the write permission the replaced file had.
  const auto replaced = attributes(to);
  if (replaced && !is_directory(*replaced) && (replaced->dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0)
    SetFileAttributesW(temp.c_str(), GetFileAttributesW(temp.c_str()) & ~DWORD{FILE_ATTRIBUTE_READONLY});
  if (move_into_place(temp, target)) return true;
  const DWORD error = GetLastError();
  DeleteFileW(temp.c_str());
  return fail(error);
}

size_t remove_stale_temporaries(std::wstring_view dir) {
  size_t removed = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(native_path(dir), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && !it->is_symlink(ec) && win32::is_stale_temporary(it->path().filename().native()))
      removed += DeleteFileW(it->path().c_str()) ? 1u : 0u;
  }
  return removed;
}

void delete_file_when_free(std::wstring_view path) {
  const std::wstring file = text(path);
  if (const auto line = delete_later_command_line(file)) {
    // The command processor outlives us and deletes the file once this process has let it go;
    // it is a console program, so it runs without a window. The system's own, in the system
    // directory, which it searches first for the programs its command names: never a program
    // of such a name found beside ours.
    const std::wstring system = system_directory();
    if (!system.empty()) win32::start_with_command_line(system + L"\\cmd.exe", *line, system, CREATE_NO_WINDOW);
    return;
  }
  // A path that cannot go into a command needs no process at all: the file is renamed aside
  // under a temporary name of this process, which frees its own name at once, and the next
  // sweep of stale temporaries deletes it once this process has ended, as it does the running
  // programs move_into_place set aside.
  MoveFileExW(file.c_str(), win32::temporary_sibling(file).c_str(), 0);
}

bool rename_file(std::wstring_view from, std::wstring_view to) {
  return MoveFileExW(text(from).c_str(), text(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::optional<std::uint64_t> file_size(std::wstring_view path) {
  const auto data = attributes(path);
  if (!data) return std::nullopt;
  if (is_directory(*data)) {
    SetLastError(ERROR_DIRECTORY);
    return std::nullopt;
  }
  return (static_cast<std::uint64_t>(data->nFileSizeHigh) << 32) | data->nFileSizeLow;
}

std::optional<FileStat> file_stat(std::wstring_view path) {
  const UniqueHandle file = open_for_attributes(path, FILE_READ_ATTRIBUTES);
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &info) ||
      !GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof basic))
    return std::nullopt;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    SetLastError(ERROR_DIRECTORY);
    return std::nullopt;
  }
  return FileStat{(static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                  unix_nanoseconds(ticks(basic.LastWriteTime)), unix_nanoseconds(ticks(basic.ChangeTime)),
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// The C library maps the read-only attribute to and from the write bits, as the header says.
std::optional<unsigned> file_permissions(std::wstring_view path) {
  std::error_code ec;
  const fs::file_status status = fs::status(native_path(path), ec);
  if (ec || !fs::exists(status)) {
    ec ? fail(ec) : fail(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  return static_cast<unsigned>(status.permissions()) & 07777u;
}

bool set_file_permissions(std::wstring_view path, unsigned mode) {
  std::error_code ec;
  fs::permissions(native_path(path), static_cast<fs::perms>(mode & 07777u), ec);
  return !ec || fail(ec);
}

unsigned file_creation_mask() { return 0; }

bool set_file_modified_time(std::wstring_view path, std::chrono::system_clock::time_point modified) {
  const UniqueHandle file = open_for_attributes(path, FILE_WRITE_ATTRIBUTES);
  const FILETIME time = file_time(modified);
  return file.valid() && SetFileTime(file.get(), nullptr, &time, &time) != 0;
}

}  // namespace platform
