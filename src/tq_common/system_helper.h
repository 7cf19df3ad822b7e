#pragma once
// The user's special folders and the version resources of executable files. Neither logs nor
// throws: what cannot be determined gives an empty string.
#include <cstdint>
#include <string>
#include <string_view>

// The special folders, without a trailing separator and never created here.
std::wstring get_local_appdata_dir();
std::wstring get_desktop_dir();
std::wstring get_common_desktop_dir();

// Whether `name` names a file of its own inside a folder: not empty, not "." or "..", and
// without a path separator ("/" or "\"), a control character or a character Windows reserves
// (kReservedNameCharacters: an NTFS stream, a device, a wildcard).
bool is_plain_file_name(std::wstring_view name);

// The file of the shortcut that shows as `name` in `folder`: the folder, a separator and the
// platform's file name for it ("<name>.lnk" on Windows, "vexa-launcher-shortcut-<name>.desktop"
// on POSIX; see platform/shortcut.h).
std::wstring shortcut_path(std::wstring_view folder, std::wstring_view name);

// Creates (or replaces) the shortcut shortcut_path(`folder`, `name`), starting `target`. Null
// arguments take their defaults: the name is the target's file name without its extension,
// the working directory the target's directory; without arguments, description or icon the
// shortcut has none. `hot_key` 0 is none.
// False with nothing written when the folder is null or empty, when the name would not name a
// file of its own in the folder (empty, ".", "..", a path separator or a control character),
// when the formatted path does not fit in 260 characters (the system's path limit, its
// terminator included), or when the file cannot be written.
bool create_shortcut(std::wstring_view target, const wchar_t* folder, const wchar_t* name, const wchar_t* arguments,
                     const wchar_t* working_dir, const wchar_t* description, std::uint16_t hot_key, int show_command,
                     const wchar_t* icon);

// The fixed file version of the file's version resource as four dot-separated decimal numbers
// ("3.0.0.1848"); the path is in the ANSI code page. Empty when the file has no version.
std::string get_file_version(std::string_view path);

// The ProductVersion text of the file's version resource, in the translation the resource
// declares first; empty when the file has no version resource or no such text.
std::wstring get_product_version(std::wstring_view path);
