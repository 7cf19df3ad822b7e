#pragma once
// The rules a name must meet before the release builder publishes it, in an update list or as
// a zip entry. Names here are relative, UTF-8 bytes as the file system gave them, with "/"
// between folders.
//
// The launcher drops a list name that is absolute, has a drive prefix ("C:") or a "." / ".."
// component, and an installation on Windows cannot hold a name with a control character or
// one of < > : " | ? * (a list or an archive naming one would fail at every update). A "\" in
// a name would become a folder separator; bytes that are not UTF-8 would be read as another
// name. So each of these is refused, with the reason in words. Two names that differ only in
// letter case are one file on Windows: the launcher compares names with ASCII letters folded,
// and so does case_collision.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace release {

// Why `name` cannot be published, or nullopt when it can.
std::optional<std::string> name_problem(std::string_view name);

// The positions of the first two names (in the given order) that are equal with ASCII letters
// folded.
std::optional<std::pair<size_t, size_t>> case_collision(const std::vector<std::string>& names);

// The path as UTF-8 bytes: as the file system gave them on Linux, converted from UTF-16 on
// Windows.
std::string utf8_name(const std::filesystem::path& path);

// `bytes` fit for a message: each byte that is not part of valid UTF-8, and each control
// character, written as \xNN.
std::string printable(std::string_view bytes);

}  // namespace release
