#pragma once
// File primitives over wide paths. Each failing call leaves the system's error code as the
// last error (errno on POSIX, GetLastError on Windows), so callers can log it.
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

#ifdef _WIN32
inline constexpr wchar_t kPathSeparator = L'\\';
inline constexpr std::wstring_view kExecutableSuffix = L".exe";
#else
inline constexpr wchar_t kPathSeparator = L'/';
inline constexpr std::wstring_view kExecutableSuffix = L"";
#endif

// Whether `c` separates the parts of a path here: Windows takes "/" as well as "\\", where
// POSIX file names may hold a backslash.
constexpr bool is_path_separator(wchar_t c) { return c == kPathSeparator || c == L'/'; }

// A wide path in the form the system's file calls take, and back.
std::filesystem::path native_path(std::wstring_view path);
std::wstring wide_path(const std::filesystem::path& path);

int last_error();
void set_last_error(int code);

// fopen over a wide path (Windows file names are UTF-16, not narrow text); the caller owns the
// stream. Null when it cannot be opened.
std::FILE* open_file(std::wstring_view path, const char* mode);
// Makes an open stream (standard output, say) pass bytes as they stand: Windows' C library
// otherwise writes each "\n" as "\r\n". Nothing to do on POSIX.
void set_binary_mode(std::FILE* stream);
// Appends `bytes` to the file, creating it, in one write at its end: what several processes
// append at once never interleaves. False when it cannot be opened or written whole.
bool append_to_file(std::wstring_view path, std::string_view bytes);

bool file_exists(std::wstring_view path);  // a file or a directory
bool is_directory(std::wstring_view path);
// True for a regular file itself, as the path names it: a link to one (or, on Windows, any
// other reparse point), a directory or a device is none.
bool is_regular_file(std::wstring_view path);
// Creates the directory and its missing parents; true when it exists afterwards.
bool create_directories(std::wstring_view path);
// Deletes a file (never a directory); false when it was not there. The running executable's
// own file is never deleted (ETXTBSY on POSIX), as Windows refuses to delete a running image.
bool delete_file(std::wstring_view path);
// Copies through a temporary sibling that is renamed into place, so the target is never
// torn and a running executable can be replaced. Without `replace`, an existing target fails.
// The copy has the source's permission bits plus those the replaced file had, so a program
// replaced by a downloaded file (which carries no execute bit) can still be run.
bool copy_file(std::wstring_view from, std::wstring_view to, bool replace);
// Deletes the file once no process uses it any more, without waiting for that: the update
// copy of the launcher asks for its own file this way just before it ends. On POSIX a running
// file can be unlinked at once; the deletion is still handed to a detached `rm -f --`, started
// with an argument vector (never a shell). Windows hands it to the system's command processor,
// hidden, with the path always quoted (command_processor.h); a path that cannot be quoted for
// it is renamed aside instead, under a temporary name of this process that
// remove_stale_temporaries deletes once the process has ended.
void delete_file_when_free(std::wstring_view path);
// Removes, below `dir`, the temporary files that writers of ours (AtomicFile, copy_file) left when
// they were killed before their rename, never those of a write still under way; the number
// removed. Links are not followed.
size_t remove_stale_temporaries(std::wstring_view dir);
// Renames, replacing an existing target file.
bool rename_file(std::wstring_view from, std::wstring_view to);
std::optional<std::uint64_t> file_size(std::wstring_view path);

// What tells one version of a file from another without reading it. Writing the file changes
// its modification time, and any change to it at all (contents, attributes, a time set by
// hand) changes its change time, which no program can set; replacing the file by another one
// changes its inode. Times are nanoseconds since the Unix epoch, as fine as the file system
// keeps them (POSIX st_mtim / st_ctim / st_ino; on Windows LastWriteTime, ChangeTime and the
// file index).
struct FileStat {
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileStat&) const = default;
};
// The stat of a regular file (links followed); nothing for a missing path or anything that is
// no regular file.
std::optional<FileStat> file_stat(std::wstring_view path);

// The permission bits of a file, in POSIX form (0755, ...); Windows keeps only the owner's
// write bit, as the read-only attribute.
std::optional<unsigned> file_permissions(std::wstring_view path);
bool set_file_permissions(std::wstring_view path, unsigned mode);
// The process's file-mode creation mask (umask) in POSIX form: the permission bits a file
// created now is not given unless they are set on it afterwards. Read without changing it;
// 022 (no write for group or others) when it cannot be read. Windows has none: 0.
unsigned file_creation_mask();
// Sets the file's last-modified (and last-access) time.
bool set_file_modified_time(std::wstring_view path, std::chrono::system_clock::time_point modified);

}  // namespace platform
