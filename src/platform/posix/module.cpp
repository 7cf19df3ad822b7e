#include "platform/module.h"

#include <unistd.h>

#include <climits>

#include "platform/code_page.h"

namespace platform {

std::wstring module_path() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<size_t>(n));
  // A replaced or deleted executable is still the one running: keep its name.
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return to_wide(CodePage::Utf8, path);
}

std::vector<std::string> program_arguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace platform
