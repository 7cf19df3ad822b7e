#pragma once
// Directory walks and removal. Neither logs nor throws.
#include <string>
#include <string_view>
#include <vector>

// Appends to `out` the full paths of the entries under `dir` (its whole tree when
// `recursive`), in the order the file system gives them, skipping directories when
// `regular_only`. With an extension list (comma-separated, each with its dot, such as
// L".txt,.log"; empty pieces dropped) only names whose extension — from the last dot, dot
// included — matches one exactly, case included, are taken. A missing `dir` adds nothing and
// succeeds; an error during the walk keeps what was appended and returns false, with the
// system's error as the last error and, when `unreadable` is given, the path that could not be
// read stored there.
bool list_files(std::wstring_view dir, std::vector<std::wstring>& out, bool recursive,
                const wchar_t* extensions, bool regular_only, std::wstring* unreadable = nullptr);

// Removes `path` and everything below it, then creates the directory again, empty, unless
// `keep_removed`. A missing path is left alone (nothing is created) and succeeds.
bool clear_directory(std::wstring_view path, bool keep_removed);
