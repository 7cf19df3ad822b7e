#pragma once
// The value forms of freedesktop desktop entries that more than one writer needs.
#include <string>
#include <string_view>

namespace platform {

// A value of type string: backslashes and line breaks escaped, and a leading blank too, which
// readers would otherwise drop.
std::string desktop_entry_value(std::string_view text);

// One argument of an Exec line, before the string escapes of the whole value. An argument with
// a reserved character is quoted, and within the quotes '"', '`', '$' and '\' take a backslash;
// others stay bare, which even the simple Exec reader of xdg-open's generic fallback
// understands. A '%' is doubled either way, as every literal percent sign of an Exec line must be.
std::string desktop_exec_argument(std::string_view arg);

// Whether the text can stand in a value of type string at all: control characters other than
// tab and line breaks cannot, not even escaped.
bool is_desktop_entry_text(std::string_view text);

// Whether the [Desktop Entry] group of an entry's text holds `line` as one of its lines, as it
// stands (a key and its value).
bool desktop_entry_has_line(std::string_view entry, std::string_view line);

}  // namespace platform
