#pragma once
// Windows command lines: one text that the started program splits into its arguments.
//
// split_command_line follows CommandLineToArgvW exactly:
// - element 0, the program name, runs to the next blank, or, when it opens with a quote, to
//   the closing quote; it knows no escapes. A line that opens with a blank has an empty name;
// - the other elements are split at blanks (space, tab) outside quotes; 2n backslashes before
//   a quote give n backslashes and the quote toggles quoting; 2n+1 give n backslashes and a
//   literal quote; backslashes elsewhere are literal; "" inside a quoted part gives a literal
//   quote and ends the quoted part; blanks at the end are ignored;
// - an empty line gives the path of the running executable as the only element.
//
// join_command_line is the inverse: its result splits back to the same vector. A quote cannot
// stand in a quoted program name, so an element 0 that needs quoting (it is empty, opens with
// a quote or holds a blank) loses its quotes; any other is written as it is, quotes and all.
// So a line that was split joins into one that splits to the same elements.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::wstring> split_command_line(std::wstring_view line);
std::wstring join_command_line(const std::vector<std::wstring>& args);

}  // namespace platform
