#include "tq_common/string_helper.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <algorithm>
#include <cwchar>
#include <vector>

#include "platform/code_page.h"

using platform::CodePage;

std::wstring ansi_to_wide(std::string_view text) { return platform::to_wide(CodePage::Ansi, text); }
std::string wide_to_ansi(std::wstring_view text) { return platform::from_wide(CodePage::Ansi, text); }
std::wstring utf8_to_wide(std::string_view text) { return platform::to_wide(CodePage::Utf8, text); }
std::string wide_to_utf8(std::wstring_view text) { return platform::from_wide(CodePage::Utf8, text); }
std::string ansi_to_utf8(std::string_view text) { return wide_to_utf8(ansi_to_wide(text)); }
std::string wide_to_utf8_via_ansi(std::wstring_view text) { return ansi_to_utf8(wide_to_ansi(text)); }

// Most texts fit the stack buffer, which spares the measuring pass; longer ones are
// measured and formatted whole.
std::string vstring_format(const char* format, va_list args) {
  char buffer[1024];
  va_list first;
  va_copy(first, args);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, first);
  va_end(first);
  if (length <= 0) return {};
  if (static_cast<size_t>(length) < sizeof buffer) return std::string(buffer, static_cast<size_t>(length));
  std::string text(static_cast<size_t>(length), '\0');
  va_list second;
  va_copy(second, args);
  std::vsnprintf(text.data(), text.size() + 1, format, second);
  va_end(second);
  return text;
}

// vswprintf cannot measure, so the room grows until the text fits. It gives -1 both for a
// short buffer and for a real failure; only the failure sets errno (EILSEQ for an argument
// that does not convert, EINVAL, EOVERFLOW), and no larger room can mend that.
std::wstring vwstring_format(const wchar_t* format, va_list args) {
  std::vector<wchar_t> room(1024);
  for (;;) {
    va_list attempt;
    va_copy(attempt, args);
    errno = 0;
    const int length = std::vswprintf(room.data(), room.size(), format, attempt);
    va_end(attempt);
    if (length >= 0 && static_cast<size_t>(length) < room.size())
      return std::wstring(room.data(), static_cast<size_t>(length));
    // A text that does not fit gives -1 in ISO C; mingw's C99 functions give its length, as
    // snprintf does.
    const bool too_small = length >= 0 || errno == 0;
    if (!too_small || room.size() >= (size_t{1} << 26)) return {};
    room.resize(std::max(room.size() * 4, static_cast<size_t>(std::max(length, 0)) + 1));
  }
}

std::string string_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vstring_format(format, args);
  va_end(args);
  return text;
}

std::wstring wstring_format(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text = vwstring_format(format, args);
  va_end(args);
  return text;
}

namespace {

template <char From, char To>
std::string map_ascii_letters(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= From && c <= From + 25) c = static_cast<char>(c - From + To);
  return out;
}

}  // namespace

std::string to_lower(std::string_view text) { return map_ascii_letters<'A', 'a'>(text); }

bool equals_ignoring_case(std::wstring_view a, std::wstring_view b) {
  const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](wchar_t x, wchar_t y) { return fold(x) == fold(y); });
}
std::string to_upper(std::string_view text) { return map_ascii_letters<'a', 'A'>(text); }

std::wstring text_between(std::wstring_view text, std::wstring_view start,
                          std::optional<std::wstring_view> end) {
  const size_t found = text.find(start);
  if (found == std::wstring_view::npos) return {};
  const std::wstring_view rest = text.substr(found + start.size());
  if (!end) return std::wstring(rest);
  const size_t stop = rest.find(*end);
  return stop == std::wstring_view::npos ? std::wstring() : std::wstring(rest.substr(0, stop));
}

int find_nth_from_end(const wchar_t* text, wchar_t c, int n, int length) {
  if (text == nullptr || length == 0 || n < 1) return -1;
  if (length < 0) length = static_cast<int>(std::wcslen(text));
  for (int i = length - 1; i >= 0; --i)
    if (text[i] == c && --n == 0) return i;
  return -1;
}

std::wstring random_string(int count) {
  static constexpr wchar_t kAlphabet[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  std::wstring text;
  for (int i = 0; i < count; ++i) text += kAlphabet[std::rand() % 36];
  return text;
}
