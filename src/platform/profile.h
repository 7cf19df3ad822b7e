#pragma once
// INI profile files with the semantics of the Windows profile functions
// (GetPrivateProfileString/Int, WritePrivateProfileString):
// - section and key names compare without regard to ASCII case; blanks around names and
//   values are trimmed, and one pair of matching surrounding quotes ("" or '') is removed;
// - a missing file, section or key gives the default; a key present with an empty value gives
//   an empty text, not the default;
// - a file with a UTF-8 or UTF-16LE byte-order mark is read in that form, any other file in
//   the ANSI code page, even when its bytes happen to be valid UTF-8; a rewrite keeps the
//   file's encoding (a new file is written in the ANSI code page);
// - writes keep every other line of the file byte for byte (even bytes that do not decode),
//   create the file, section and key as needed, and replace the file atomically (temporary
//   sibling + rename), so a crash never leaves a torn file. Line breaks in written names and
//   values are dropped: a value can never add a line.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The value, cut to buffer_size - 1 characters (nothing when buffer_size is 0), or the
// default (cut the same way) when the key is missing.
std::wstring read_profile_string(std::wstring_view file, std::wstring_view section, std::wstring_view key,
                                 std::wstring_view default_value, size_t buffer_size = 32768);

// Every key of the section with its value as read_profile_string gives it (uncut), in the
// order of the file; a key that appears twice counts once, with its first value. Empty when
// the file or the section is missing.
std::vector<std::pair<std::wstring, std::wstring>> read_profile_section(std::wstring_view file,
                                                                        std::wstring_view section);

// The value's leading decimal number (an optional sign, then digits; 0 when there are none),
// or the default when the key is missing. A number beyond the range of int is clamped to
// INT_MIN or INT_MAX.
int read_profile_int(std::wstring_view file, std::wstring_view section, std::wstring_view key,
                     int default_value);

// Sets the key's value, creating what is missing. False (with the last error set) when the
// file cannot be read or replaced.
bool write_profile_string(std::wstring_view file, std::wstring_view section, std::wstring_view key,
                          std::wstring_view value);

// Removes the key, or the whole section with its keys. Removing what is not there succeeds.
bool delete_profile_key(std::wstring_view file, std::wstring_view section, std::wstring_view key);
bool delete_profile_section(std::wstring_view file, std::wstring_view section);

}  // namespace platform
