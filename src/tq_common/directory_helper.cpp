/*
 * Collects the wide paths found under a directory, and removes a directory with its contents.
 * list_files parses the extension list once, then hands the recursive or the flat standard
 * iterator to one shared template that filters the entries and remembers where it stood.
 * Exceptions end in a plain false.
 */
#include "tq_common/directory_helper.h"

#include <filesystem>
#include <set>

#include "platform/file_system.h"

namespace fs = std::filesystem;

namespace {

// L".txt,,.log" gives ".txt" and ".log"; once no comma is left, substr(0, npos) takes the whole
// rest. A null list gives an empty set, which walk reads as no filter.
std::set<std::wstring> split_extensions(const wchar_t* list) {
  std::set<std::wstring> set;
  if (list == nullptr) return set;
  std::wstring_view rest(list);
  while (!rest.empty()) {
    const size_t comma = rest.find(L',');
    const std::wstring_view piece = rest.substr(0, comma);
    if (!piece.empty()) set.emplace(piece);
    rest = comma == rest.npos ? std::wstring_view() : rest.substr(comma + 1);
  }
  return set;
}

// "a.tar.gz" gives ".gz", and ".profile" gives ".profile", where std::filesystem's own extension()
// would give nothing.
std::wstring extension_of(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  return dot == name.npos ? std::wstring() : name.substr(dot);
}

// Appends what `list_files` takes; on a failure, the error and the path the walk stopped at
// (the folder it could not open) are left in `failed_at`.
template <typename Iterator>
std::error_code walk(const fs::path& dir, std::vector<std::wstring>& out, const std::set<std::wstring>& wanted,
                     bool regular_only, fs::path& failed_at) {
  std::error_code error;
  failed_at = dir;
  for (Iterator it(dir, error); !error && it != Iterator(); it.increment(error)) {
    const fs::directory_entry& entry = *it;
    // Recorded before the step, because the recursive iterator opens this entry's folder only in
    // increment.
    failed_at = entry.path();
    // The skipped entry still passes through increment, so a recursive walk descends into folders
    // it does not list.
    if (regular_only && entry.is_directory()) continue;
    const std::wstring path = platform::wide_path(entry.path());
    if (wanted.empty() || wanted.contains(extension_of(platform::wide_path(entry.path().filename()))))
      out.push_back(path);
  }
  return error;
}

}  // namespace

bool list_files(std::wstring_view dir, std::vector<std::wstring>& out, bool recursive,
                const wchar_t* extensions, bool regular_only, std::wstring* unreadable) {
  try {
    const fs::path root = platform::native_path(dir);
    if (!fs::exists(root)) return true;
    const std::set<std::wstring> wanted = split_extensions(extensions);
    fs::path failed_at;
    const std::error_code error =
        recursive ? walk<fs::recursive_directory_iterator>(root, out, wanted, regular_only, failed_at)
                  : walk<fs::directory_iterator>(root, out, wanted, regular_only, failed_at);
    if (!error) return true;
    if (unreadable != nullptr) *unreadable = platform::wide_path(failed_at);
    platform::set_last_error(error.value());
    return false;
  } catch (...) {
    return false;
  }
}

bool clear_directory(std::wstring_view path, bool keep_removed) {
  try {
    const fs::path target = platform::native_path(path);
    // symlink_status does not follow a link, so a dangling one counts as present and is removed.
    if (!fs::exists(fs::symlink_status(target))) return true;
    fs::remove_all(target);
    if (!keep_removed) fs::create_directory(target);
    return true;
  } catch (...) {
    return false;
  }
}
