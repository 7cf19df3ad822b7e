/*
 * Tells the running program's own path and its arguments, both taken from the system as UTF-16.
 */
#include "platform/module.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/code_page.h"

namespace platform {

std::wstring module_path() {
  // Long paths exceed MAX_PATH: grow the buffer until the name fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A truncated name returns the full buffer size, so only a smaller count is complete. Sizes go
    // 260, 520 and so on up to 33280, then give up.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

// Splits the system's UTF-16 command line afresh, so the narrow arguments passed in are ignored.
std::vector<std::string> program_arguments(int, char**) {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> utf8;
  for (int i = 0; args != nullptr && i < count; ++i) utf8.push_back(from_wide(CodePage::Utf8, args[i]));
  LocalFree(args);
  return utf8;
}

}  // namespace platform
