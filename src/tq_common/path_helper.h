#pragma once
// Paths of the running program and parts of paths. Both separators are accepted: "\" is
// looked for first, then "/", as paths from Windows and from the system meet here.
#include <string>
#include <string_view>

// Full path of the running executable (the only module this process has); empty when the
// system cannot tell.
std::wstring get_module_path();
// Its directory, without a trailing separator.
std::wstring get_module_dir();

// Everything up to and including the last "\" (else the last "/"); empty with neither.
std::wstring get_parent_path(std::wstring_view path);
// Everything after the last "\" (else the last "/"); empty with neither.
std::wstring get_file_name(std::wstring_view path);
std::string get_file_name(std::string_view path);
// The file name cut before its first ".".
std::wstring get_file_title(std::wstring_view path);

// The characters Windows reserves in file names: ":" opens an NTFS stream or names a device,
// the others are wildcards and redirections. Names from outside holding one are refused on
// every system, so that a name means the same file everywhere.
inline constexpr std::wstring_view kReservedNameCharacters = L":*?\"<>|";

// `dir` and `name` joined with the system's separator.
std::wstring join_path(std::wstring_view dir, std::wstring_view name);
