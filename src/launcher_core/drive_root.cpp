/*
 * Takes a directory's drive root from the path text, unless a process-wide override is set, and
 * tells whether a directory is that root by comparing both in one spelling.
 */
#include "launcher_core/drive_root.h"

#include <filesystem>
#include <utility>

#include "platform/file_system.h"

namespace {

std::optional<std::wstring>& root_override() {
  static std::optional<std::wstring> root;
  return root;
}

// The directory in one spelling: normalised, with exactly one trailing separator.
std::filesystem::path as_directory(std::wstring_view dir) {
  // Appending an empty component adds a separator only where none is present, so "C:\Games" and
  // "C:\Games\" compare equal.
  return (platform::native_path(dir) / "").lexically_normal();
}

}  // namespace

std::wstring drive_root_of(std::wstring_view dir) {
  if (root_override()) return *root_override();
  return platform::wide_path(platform::native_path(dir).root_path());
}

bool is_drive_root(std::wstring_view dir) {
  const std::wstring root = drive_root_of(dir);
  return root.empty() || as_directory(dir) == as_directory(root);
}

void set_drive_root(std::optional<std::wstring> root) { root_override() = std::move(root); }
