#pragma once
// File primitives over wide paths. Each failing call leaves the system's error code as the
// last error (errno on POSIX, GetLastError on Windows), so callers can log it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

#ifdef _WIN32
inline constexpr wchar_t kPathSeparator = L'\\';
#else
inline constexpr wchar_t kPathSeparator = L'/';
#endif

// A wide path in the form the system's file calls take, and back.
std::filesystem::path native_path(std::wstring_view path);
std::wstring wide_path(const std::filesystem::path& path);

int last_error();
void set_last_error(int code);

bool file_exists(std::wstring_view path);  // a file or a directory
bool is_directory(std::wstring_view path);
// Creates the directory and its missing parents; true when it exists afterwards.
bool create_directories(std::wstring_view path);
// Deletes a file (never a directory); false when it was not there.
bool delete_file(std::wstring_view path);
// Copies through a temporary sibling that is renamed into place, so the target is never
// torn and a running executable can be replaced. Without `replace`, an existing target fails.
bool copy_file(std::wstring_view from, std::wstring_view to, bool replace);
// Renames, replacing an existing target file.
bool rename_file(std::wstring_view from, std::wstring_view to);
std::optional<std::uint64_t> file_size(std::wstring_view path);

}  // namespace platform
