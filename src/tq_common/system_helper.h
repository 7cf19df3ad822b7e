#pragma once
// The user's special folders and the version resources of executable files. Neither logs nor
// throws: what cannot be determined gives an empty string.
#include <string>
#include <string_view>

// The special folders, without a trailing separator and never created here.
std::wstring get_local_appdata_dir();
std::wstring get_desktop_dir();
std::wstring get_common_desktop_dir();

// The fixed file version of the file's version resource as four dot-separated decimal numbers
// ("3.0.0.1848"); the path is in the ANSI code page. Empty when the file has no version.
std::string get_file_version(std::string_view path);

// The ProductVersion text of the file's version resource, in the translation the resource
// declares first; empty when the file has no version resource or no such text.
std::wstring get_product_version(std::wstring_view path);
