/*
 * Builds temporary names that carry the writer's process id, and takes such names apart again to
 * see whether that process still runs. Both directions rely on the same form: kMark, the id, a
 * dash and a random number, in decimal.
 */
#include "platform/win32/temporary_file_name.h"

#include <windows.h>

#include <charconv>
#include <random>

#include "platform/code_page.h"
#include "platform/win32/unique_handle.h"

namespace platform::win32 {
namespace {

constexpr std::wstring_view kMark = L".vexatmp-";

bool all_digits(std::wstring_view text) {
  return !text.empty() && text.find_first_not_of(L"0123456789") == std::wstring_view::npos;
}

// A process that cannot be opened for lack of rights still runs.
bool runs(DWORD pid) {
  const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
  if (!process.valid()) return GetLastError() == ERROR_ACCESS_DENIED;
  // A process handle is signalled once the process has ended, so a zero wait that times out means
  // it still runs.
  return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

}  // namespace

std::wstring temporary_sibling(std::wstring_view target) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  return std::wstring(target) + std::wstring(kMark) + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(random() % 1000000000u);
}

bool is_stale_temporary(std::wstring_view file_name) {
  // The last mark counts, as the target's own name may hold one too.
  const size_t mark = file_name.rfind(kMark);
  if (mark == std::wstring_view::npos || mark == 0) return false;
  const std::wstring_view rest = file_name.substr(mark + kMark.size());
  const size_t dash = rest.find(L'-');
  if (dash == std::wstring_view::npos || !all_digits(rest.substr(0, dash)) || !all_digits(rest.substr(dash + 1)))
    return false;
  const std::string digits = from_wide(CodePage::Utf8, rest.substr(0, dash));
  DWORD pid = 0;
  // An id too large for a DWORD, such as 4294967296, is an error here, so the name is not reported
  // as stale.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  return error == std::errc() && end == digits.data() + digits.size() && pid > 0 && !runs(pid);
}

}  // namespace platform::win32
