#include "platform/url_handler.h"

#include <windows.h>

#include <algorithm>

namespace platform {
namespace {

bool is_ascii_letter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool is_scheme(std::wstring_view scheme) {
  return !scheme.empty() && is_ascii_letter(scheme.front()) && std::ranges::all_of(scheme, [](wchar_t c) {
    return is_ascii_letter(c) || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
  });
}

bool is_absolute(std::wstring_view path) {
  const bool drive = path.size() >= 3 && is_ascii_letter(path[0]) && path[1] == L':' &&
                     (path[2] == L'\\' || path[2] == L'/');
  return drive || path.starts_with(L"\\\\");
}

bool has_control_character(std::wstring_view text) {
  return std::ranges::any_of(text, [](wchar_t c) { return c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r'; });
}

}  // namespace

// The class-root registration the caller makes is the whole handler on Windows: nothing more
// to write, only the same checks as elsewhere so callers see one behaviour.
bool install_url_handler(std::wstring_view scheme, std::wstring_view /*description*/, std::wstring_view executable) {
  if (is_scheme(scheme) && is_absolute(executable) && !has_control_character(executable)) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

}  // namespace platform
