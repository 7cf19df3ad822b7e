/*
 * Converts between wide text and UTF-8 or UTF-16LE, one character at a time, without ever failing.
 * Decoders try to read a whole sequence at the current place; if that doesn't work they emit
 * U+FFFD and move on by the smallest step. Encoders check each character with is_scalar before
 * splitting it into bytes or units. The low-level helpers do no checks of their own, so their
 * callers must stay within bounds and range.
 */
#include "platform/posix/unicode_forms.h"

#include <algorithm>

namespace platform {
namespace {

// Decoders store a whole code point in one wchar_t, which a 16-bit type could not hold.
static_assert(sizeof(wchar_t) == 4, "wide text is UTF-32 here");

constexpr char32_t kReplacement = 0xFFFD;

// wchar_t is signed here: a negative character becomes a value far above U+10FFFF.
char32_t code_of(wchar_t c) { return static_cast<char32_t>(c); }

bool is_scalar(char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }
bool is_high_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

unsigned byte_at(std::string_view bytes, size_t at) { return static_cast<unsigned char>(bytes[at]); }

struct Sequence {
  char32_t code;
  size_t length;  // 0 when no well-formed sequence starts here
};

Sequence utf8_sequence(std::string_view bytes, size_t at) {
  const unsigned lead = byte_at(bytes, at);
  if (lead < 0x80) return {lead, 1};
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  // A sequence cut off by the end of the input is malformed, and this check also keeps the loop
  // below within bounds.
  if (length == 0 || lead > 0xF4 || at + length > bytes.size()) return {0, 0};
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  // For E2 82 AC the code grows from 0x2 to 0x82 to 0x20AC.
  char32_t code = lead & (0xFFu >> (length + 1));
  for (size_t i = 1; i < length; ++i) {
    if ((byte_at(bytes, at + i) & 0xC0) != 0x80) return {0, 0};
    code = (code << 6) | (byte_at(bytes, at + i) & 0x3F);
  }
  // The shortest form only: an overlong one could smuggle a character past a byte check.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 80 decodes to 0, below the 0x80 that two bytes must reach, and ED A0 80 to the surrogate
  // D800; both are refused.
  return code < kSmallest[length] || !is_scalar(code) ? Sequence{0, 0} : Sequence{code, length};
}

void append_utf8(std::string& out, char32_t c) {
  const auto byte = [&](char32_t bits) { out += static_cast<char>(bits); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | c >> 6);
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | c >> 12);
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | c >> 18);
    byte(0x80 | (c >> 12 & 0x3F));
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

char32_t unit_at(std::string_view bytes, size_t at) { return byte_at(bytes, at) | byte_at(bytes, at + 1) << 8; }

void append_unit(std::string& out, char32_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

}  // namespace

std::wstring decode_utf8(std::string_view bytes) {
  std::wstring text;
  // Each character uses up at least one byte, so this is enough for the whole text.
  text.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    const auto [code, length] = utf8_sequence(bytes, at);
    text += static_cast<wchar_t>(length == 0 ? kReplacement : code);
    // A bad sequence costs one byte only: E2 82 41 gives U+FFFD twice and then "A".
    at += std::max<size_t>(length, 1);
  }
  return text;
}

std::string encode_utf8(std::wstring_view text, char32_t replacement) {
  std::string bytes;
  bytes.reserve(text.size());
  // The replacement is not checked itself, so it must be a scalar value for the output to be valid
  // UTF-8.
  for (const wchar_t c : text) append_utf8(bytes, is_scalar(code_of(c)) ? code_of(c) : replacement);
  return bytes;
}

std::wstring decode_utf16le(std::string_view bytes) {
  std::wstring text;
  const size_t units = bytes.size() / 2;
  text.reserve(units + bytes.size() % 2);
  for (size_t i = 0; i < units; ++i) {
    const char32_t unit = unit_at(bytes, 2 * i);
    // Zero is no low surrogate, so a high one at the very end stays unpaired and is replaced.
    const char32_t next = i + 1 < units ? unit_at(bytes, 2 * i + 2) : 0;
    if (is_high_surrogate(unit) && is_low_surrogate(next)) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
      ++i;
    } else {
      text += static_cast<wchar_t>(is_scalar(unit) ? unit : kReplacement);
    }
  }
  if (bytes.size() % 2 != 0) text += static_cast<wchar_t>(kReplacement);
  return text;
}

std::string encode_utf16le(std::wstring_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (const wchar_t c : text) {
    const char32_t code = is_scalar(code_of(c)) ? code_of(c) : kReplacement;
    if (code < 0x10000) {
      append_unit(bytes, code);
    } else {
      // The reverse of decoding: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D and lower
      // ten bits 0x200 give D83D DE00.
      append_unit(bytes, 0xD800 + ((code - 0x10000) >> 10));
      append_unit(bytes, 0xDC00 + ((code - 0x10000) & 0x3FF));
    }
  }
  return bytes;
}

}  // namespace platform
