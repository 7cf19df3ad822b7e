#pragma once
// Strict UTF-8 and UTF-16LE conversions of wide text (UTF-32 here). The Unicode forms hold
// only scalar values: no surrogates and nothing above U+10FFFF.
// - Decoding turns each byte (UTF-8) or each unit (UTF-16LE) that does not begin a
//   well-formed sequence into U+FFFD and goes on with the next one, so one bad spot never
//   shifts the text after it. An odd last byte of UTF-16LE is one more U+FFFD.
// - Encoding writes every wide character that is no scalar value as `replacement`
//   (UTF-8) or as U+FFFD (UTF-16LE).
#include <string>
#include <string_view>

namespace platform {

std::wstring decode_utf8(std::string_view bytes);
std::string encode_utf8(std::wstring_view text, char32_t replacement);

std::wstring decode_utf16le(std::string_view bytes);
std::string encode_utf16le(std::wstring_view text);

}  // namespace platform
