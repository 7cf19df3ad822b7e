/*
 * Checks list names, turns them into local paths and compares files with their listed digests.
 * Whether an item carries a SHA-256 decides both what item_file_digests reads and what
 * is_item_file compares, so digests must be judged against the item they were read for.
 */
#include "launcher_core/update_item.h"

#include <algorithm>

#include "platform/file_system.h"
#include "tq_common/path_helper.h"
#include "tq_common/string_helper.h"

namespace {

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

bool is_safe_item_name(std::wstring_view name) {
  // A ":" also stands for every drive prefix.
  if (name.empty() || is_separator(name.front()) || name.find_first_of(kReservedNameCharacters) != name.npos)
    return false;
  // Takes one component per turn: "a\..\b" fails at its second, while "a\" leaves an empty last
  // one and fails there. Empty or "." components further forward pass.
  for (std::wstring_view rest = name;;) {
    const size_t cut = rest.find_first_of(L"\\/");
    const std::wstring_view component = rest.substr(0, cut);
    if (component == L"..") return false;
    if (cut == rest.npos) return !component.empty() && component != L".";
    rest.remove_prefix(cut + 1);
  }
}

std::int64_t add_sizes(std::int64_t total, std::int64_t size) {
  // Subtracting from the maximum cannot overflow while `total` is 0 or more; testing the sum
  // itself could.
  return size > INT64_MAX - total ? INT64_MAX : total + size;
}

std::wstring item_path(std::wstring_view dir, std::wstring_view name) {
  std::wstring native(name);
  std::replace(native.begin(), native.end(), L'\\', platform::kPathSeparator);
  return join_path(dir, native);
}

std::optional<FileDigests> item_file_digests(const UpdateItem& item, const std::wstring& path) {
  if (!item.sha256.empty()) return file_digests(path);
  std::wstring md5 = file_md5(path);
  if (md5.empty()) return std::nullopt;
  return FileDigests{std::move(md5), {}};
}

bool is_item_file(const UpdateItem& item, const FileDigests& digests) {
  return equals_ignoring_case(digests.md5, item.md5) && (item.sha256.empty() || digests.sha256 == item.sha256);
}
