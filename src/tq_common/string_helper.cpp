#include "tq_common/string_helper.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

std::string string_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, format, args);
  }
  va_end(args);
  return text;
}

std::wstring wstring_format(const wchar_t* format, ...) {
  // vswprintf cannot measure, so the room grows until the text fits; -1 with room to spare
  // means the format itself failed.
  std::vector<wchar_t> room(256);
  for (;;) {
    va_list args;
    va_start(args, format);
    const int length = std::vswprintf(room.data(), room.size(), format, args);
    va_end(args);
    if (length >= 0) return std::wstring(room.data(), static_cast<size_t>(length));
    if (room.size() >= (size_t{1} << 26)) return {};
    room.resize(room.size() * 4);
  }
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
