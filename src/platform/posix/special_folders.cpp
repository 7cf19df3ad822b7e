/*
 * Maps each special folder to a path taken from XDG variables, with fixed defaults below the home
 * directory or the system's data directory. Values that are unset, empty or relative are passed
 * over in favour of the next choice. An empty result means that neither the variable nor HOME gave
 * an absolute path. The folders are not created or checked for existence here.
 */
#include "platform/special_folders.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/code_page.h"

namespace platform {
namespace {

// XDG ignores relative paths in its variables: they would depend on the working directory.
std::string_view absolute(std::string_view path) { return path.starts_with('/') ? path : std::string_view(); }

// An unset variable reads like an empty one. The view points into the environment, so it must be
// used before the variable changes.
std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The root "/" keeps its only slash.
std::string without_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  return std::string(path);
}

// `dir` and `name` joined by one slash.
std::string joined(std::string_view dir, std::string_view name) {
  while (dir.ends_with('/')) dir.remove_suffix(1);
  return std::string(dir) + "/" + std::string(name);
}

// $`name`, else `below_home` under the home directory; empty without either.
std::string home_folder(const char* name, std::string_view below_home) {
  if (const auto value = absolute(variable(name)); !value.empty()) return without_trailing_slashes(value);
  const auto home = absolute(variable("HOME"));
  // With HOME=/ the result is "/.config", not "//.config", since joined strips the slash first.
  return home.empty() ? std::string() : joined(home, below_home);
}

std::string common_desktop() {
  // The first absolute entry wins: "data:/opt/share:/usr/share" gives "/opt/share/applications".
  for (std::string_view dirs = variable("XDG_DATA_DIRS"); !dirs.empty();) {
    const size_t end = std::min(dirs.find(':'), dirs.size());
    if (const auto dir = absolute(dirs.substr(0, end)); !dir.empty()) return joined(dir, "applications");
    // The min keeps the step over the colon from running past the end after the last entry.
    dirs.remove_prefix(std::min(end + 1, dirs.size()));
  }
  return "/usr/local/share/applications";
}

std::string folder(SpecialFolder which) {
  switch (which) {
    case SpecialFolder::LocalAppData: return home_folder("XDG_DATA_HOME", ".local/share");
    case SpecialFolder::AppData: return home_folder("XDG_CONFIG_HOME", ".config");
    case SpecialFolder::Desktop: return home_folder("XDG_DESKTOP_DIR", "Desktop");
    case SpecialFolder::CommonDesktop: return common_desktop();
  }
  return {};
}

}  // namespace

std::wstring special_folder_path(SpecialFolder which) { return to_wide(CodePage::Utf8, folder(which)); }

}  // namespace platform
