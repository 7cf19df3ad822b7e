#include "platform/code_page.h"

#include <windows.h>

#include <algorithm>
#include <charconv>
#include <climits>

namespace platform {
namespace {

// 0: the system's own (GetACP).
UINT& ansi_override() {
  static UINT page = 0;
  return page;
}

UINT ansi_page() { return ansi_override() != 0 ? ansi_override() : GetACP(); }

UINT page_number(CodePage page) { return page == CodePage::Utf8 ? CP_UTF8 : ansi_page(); }

bool is_high_surrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-16 with every unpaired surrogate made U+FFFD, so that it never reaches a file or a
// converter as half a character.
std::wstring paired(std::wstring_view text) {
  std::wstring out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    if (is_high_surrogate(out[i]) && i + 1 < out.size() && is_low_surrogate(out[i + 1])) {
      ++i;
    } else if (is_high_surrogate(out[i]) || is_low_surrogate(out[i])) {
      out[i] = 0xFFFD;
    }
  }
  return out;
}

// UTF-8 and UTF-16 hold no unpaired surrogate; the ANSI pages show it as their default
// character, as the system does for any character they lack.
std::string encode(UINT page, std::wstring_view text) {
  const std::wstring clean = paired(text);
  const int length = static_cast<int>(std::min<size_t>(clean.size(), INT_MAX));
  const int size = WideCharToMultiByte(page, 0, clean.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(page, 0, clean.data(), length, out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring decode_strictly(UINT page, std::string_view text) {
  const int length = static_cast<int>(std::min<size_t>(text.size(), INT_MAX));
  const int size = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (size <= 0) return {};
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), length, out.data(), size);
  return out;
}

// Without flags the system shows an invalid byte of a double-byte page as the page's default
// character; as UTF-8 does, each such byte becomes U+FFFD here, character by character, which
// is only needed once the whole text failed to convert.
std::wstring decode(UINT page, std::string_view text) {
  if (page == CP_UTF8) {
    const int length = static_cast<int>(std::min<size_t>(text.size(), INT_MAX));
    const int size = MultiByteToWideChar(page, 0, text.data(), length, nullptr, 0);
    std::wstring out(static_cast<size_t>(std::max(size, 0)), L'\0');
    if (size > 0) MultiByteToWideChar(page, 0, text.data(), length, out.data(), size);
    return out;
  }
  if (auto whole = decode_strictly(page, text); !whole.empty()) return whole;
  if (CPINFO info{}; !GetCPInfo(page, &info)) return {};
  std::wstring out;
  while (!text.empty()) {
    const size_t width = IsDBCSLeadByteEx(page, static_cast<BYTE>(text[0])) && text.size() > 1 ? 2 : 1;
    const std::wstring character = decode_strictly(page, text.substr(0, width));
    out += character.empty() ? std::wstring(1, L'\xFFFD') : character;
    text.remove_prefix(character.empty() ? 1 : width);
  }
  return out;
}

}  // namespace

std::string ansi_code_page() {
  const UINT page = ansi_page();
  return page == CP_UTF8 ? "UTF-8" : "CP" + std::to_string(page);
}

void set_ansi_code_page(std::string name) {
  // "UTF-8", or "CP" and the page's number, as ansi_code_page names them.
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  UINT page = 0;
  if (name == "UTF-8" || name == "UTF8") {
    page = CP_UTF8;
  } else if (name.starts_with("CP")) {
    std::from_chars(name.data() + 2, name.data() + name.size(), page);
  }
  ansi_override() = page;
}

std::wstring to_wide(CodePage page, std::string_view text) {
  if (text.empty()) return {};
  if (page != CodePage::Utf16Le) return decode(page_number(page), text);
  std::wstring units(text.size() / 2, L'\0');
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[2 * i]) |
                                    static_cast<unsigned char>(text[2 * i + 1]) << 8);
  if (text.size() % 2 != 0) units += L'\xFFFD';
  return paired(units);
}

std::string from_wide(CodePage page, std::wstring_view text) {
  if (text.empty()) return {};
  if (page != CodePage::Utf16Le) return encode(page_number(page), text);
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (const wchar_t c : paired(text)) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>((c >> 8) & 0xFF);
  }
  return bytes;
}

}  // namespace platform
