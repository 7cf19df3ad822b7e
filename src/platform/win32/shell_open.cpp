#include "platform/shell_open.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/code_page.h"

namespace platform {

bool shell_open(std::string_view address) {
  const std::wstring wide = to_wide(CodePage::Ansi, address);
  // Values above 32 mean success; the rest are old error codes, the last error says more.
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace platform
