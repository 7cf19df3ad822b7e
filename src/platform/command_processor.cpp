#include "platform/command_processor.h"

#include <algorithm>

namespace platform {
namespace {

bool is_unquotable(wchar_t c) { return c == L'%' || c == L'"' || c == L'*' || c == L'?' || c < 0x20; }

}  // namespace

std::optional<std::wstring> delete_later_command_line(std::wstring_view path) {
  if (path.empty() || std::ranges::any_of(path, is_unquotable)) return std::nullopt;
  // /D: no AutoRun command from the registry; /V:OFF: "!" stays plain whatever the registry
  // says. The command opens with no quote, so /C keeps every quote where it stands. ping is
  // the one wait every Windows has that needs no console.
  return L"cmd.exe /D /V:OFF /C ping -n 3 127.0.0.1 >NUL & del /F /Q \"" + std::wstring(path) + L"\"";
}

}  // namespace platform
