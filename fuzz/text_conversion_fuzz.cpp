// The text conversions: any bytes convert in every code page without harm, and valid UTF-8
// goes to UTF-16LE and back to the same bytes; any wide text survives UTF-8 and back once
// invalid characters have become U+FFFD.
#include <string>

#include "fuzz_support.h"
#include "platform/code_page.h"
#include "tq_common/string_helper.h"

namespace {

using platform::CodePage;

// Whether `text` is valid UTF-8 (RFC 3629: shortest forms, no surrogates, nothing above
// U+10FFFF), decided here on its own so that the converter is not its own judge.
bool is_valid_utf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ansi_is_cp936 = [] {
    platform::set_ansi_code_page("CP936");  // a multi-byte ANSI code page, as on the users' systems
    return true;
  }();
  (void)ansi_is_cp936;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // Anything in, in every direction.
  for (const CodePage page : {CodePage::Ansi, CodePage::Utf8, CodePage::Utf16Le}) {
    const std::wstring wide = platform::to_wide(page, bytes);
    fuzz::check(bytes.empty() == wide.empty(), "only empty input converts to empty text");
    for (const wchar_t c : wide)
      fuzz::check(c >= 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF), "wide text holds scalar values only");
    platform::from_wide(page, wide);
  }
  ansi_to_utf8(bytes);
  wide_to_utf8_via_ansi(utf8_to_wide(bytes));

  // UTF-8 -> UTF-16LE -> UTF-8 for valid input.
  const std::wstring wide = platform::to_wide(CodePage::Utf8, bytes);
  const std::string utf16 = platform::from_wide(CodePage::Utf16Le, wide);
  fuzz::check(platform::to_wide(CodePage::Utf16Le, utf16) == wide, "UTF-16LE reads back what it wrote");
  if (is_valid_utf8(bytes))
    fuzz::check(platform::from_wide(CodePage::Utf8, platform::to_wide(CodePage::Utf16Le, utf16)) == bytes,
                "valid UTF-8 survives UTF-16LE and back");
  fuzz::check(utf8_to_wide(wide_to_utf8(wide)) == wide, "wide text survives UTF-8 and back");
  return 0;
}
