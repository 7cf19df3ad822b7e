#pragma once
// Text conversions and small text operations. None of them logs or throws: a failure gives
// an empty result.
#include <charconv>
#include <cstdarg>
#include <optional>
#include <string>
#include <string_view>

#include "tq_common/printf_format.h"

// Conversions between UTF-8, the ANSI code page and wide text. Characters the target cannot
// hold become its default character, invalid input the replacement character.
std::wstring ansi_to_wide(std::string_view text);
std::string wide_to_ansi(std::wstring_view text);
std::wstring utf8_to_wide(std::string_view text);
std::string wide_to_utf8(std::wstring_view text);
std::string ansi_to_utf8(std::string_view text);
// UTF-8 of the text after a round trip through the ANSI code page: characters outside it
// come out as its default character.
std::string wide_to_utf8_via_ansi(std::wstring_view text);

// printf-style composition of any length; empty when the format cannot be applied.
// Wide formats take wide strings as %ls (the portable spelling).
std::string string_format(const char* format, ...) VEXA_PRINTF(1, 2);
std::wstring wstring_format(const wchar_t* format, ...);
// The same over an argument list (left untouched, so the caller may use it again).
std::string vstring_format(const char* format, va_list args) VEXA_PRINTF(1, 0);
std::wstring vwstring_format(const wchar_t* format, va_list args);

// The whole text as a decimal integer: digits after an optional "-", nothing around them (no
// blanks, no "+", no letters as in "12kb"); nothing when it is not or does not fit.
template <typename Integer>
std::optional<Integer> strict_decimal(std::string_view text) {
  Integer value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Copies with ASCII letters mapped; every other byte, UTF-8 included, stays as it is.
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

// Wide text compared with ASCII letters folded and every other character as it is (the
// comparison the system makes for names and digests in its default locale).
bool equals_ignoring_case(std::wstring_view a, std::wstring_view b);

// The text after the first `start` up to the first `end` after it (to the end of the text
// when `end` is nullopt); empty when a marker is not found.
std::wstring text_between(std::wstring_view text, std::wstring_view start,
                          std::optional<std::wstring_view> end);

// Position of the n-th (1 = last) occurrence of `c` counted from the end of the first
// `length` characters (the whole zero-terminated text when length is -1); -1 when there is
// none, for a null text, a length of 0 or an n below 1.
int find_nth_from_end(const wchar_t* text, wchar_t c, int n, int length = -1);

// `count` characters drawn from [a-z0-9] with the C runtime generator, reseeded with the
// current second at every call (two calls in the same second give the same text).
std::wstring random_string(int count);
