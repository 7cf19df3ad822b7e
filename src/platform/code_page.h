#pragma once
// Conversions between narrow text in a code page and wide text, with the semantics of the
// system conversion routines called without flags: a character the target cannot represent
// becomes the target's default character ("?" for the ANSI code page, U+FFFD for UTF-8) and
// an invalid input sequence becomes U+FFFD. They never throw and never fail on content;
// an empty result means empty input or a conversion the system cannot set up at all.
//
// UTF-8 and UTF-16LE (also UTF-8 as the ANSI code page) hold only Unicode scalar values: a
// surrogate or a value above U+10FFFF is invalid input, each of its bytes (UTF-8) or units
// (UTF-16LE) one U+FFFD, and as a wide character it is one the target cannot represent.
//
// Wide text is std::wstring: UTF-32 on POSIX, UTF-16 on Windows.
#include <string>
#include <string_view>

namespace platform {

enum class CodePage {
  Ansi,  // the system's active code page (GetACP on Windows, the locale's codeset on POSIX)
  Utf8,
  Utf16Le,  // as Windows stores "Unicode" text files, without the byte-order mark
};

std::wstring to_wide(CodePage page, std::string_view text);
std::string from_wide(CodePage page, std::wstring_view text);

// The ANSI code page's name as the converter knows it ("UTF-8", "CP936", ...).
std::string ansi_code_page();

// Test seam: makes `name` the ANSI code page for the whole process; an empty name returns to
// the system's own. Not meant to be switched while other threads convert.
void set_ansi_code_page(std::string name);

}  // namespace platform
