/*
 * Turns layout attribute texts into numbers, rectangles, sizes and colours. Lists are split at
 * commas, each part goes through the ranged ToInt, and absent parts read as 0. Colours are parsed
 * separately and need an exact length.
 */
#include "ui/attribute_values.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

namespace ui::attr {
namespace {

// The comma-separated numbers of a text, as many as it has, each held to [min, max].
std::vector<int> numbers(std::wstring_view text, int min, int max) {
  std::vector<int> values;
  size_t start = 0;
  // The comparison includes the end so that a trailing comma still yields a last, empty part: "5,"
  // gives 5 and 0.
  while (start <= text.size()) {
    const size_t comma = text.find(L',', start);
    const size_t end = comma == text.npos ? text.size() : comma;
    values.push_back(ToInt(text.substr(start, end - start), min, max));
    if (comma == text.npos) break;
    start = comma + 1;
  }
  return values;
}

int nth(const std::vector<int>& values, size_t n) { return n < values.size() ? values[n] : 0; }

}  // namespace

int ToInt(std::wstring_view text) { return ToInt(text, INT_MIN, INT_MAX); }

int ToInt(std::wstring_view text, int min, int max) {
  // The C functions need a terminator, which a view into a longer text does not have at its end.
  const std::wstring copy(text);
  // wcstol itself saturates at the ends of long.
  return static_cast<int>(std::clamp<long>(std::wcstol(copy.c_str(), nullptr, 10), min, max));
}

double ToDouble(std::wstring_view text, double min, double max) {
  const std::wstring copy(text);
  const double value = std::wcstod(copy.c_str(), nullptr);
  // NaN compares false with both bounds, so clamp alone would let it through.
  return std::isnan(value) ? min : std::clamp(value, min, max);
}

bool ToBool(std::wstring_view text) { return text == L"true"; }

Rect ToRect(std::wstring_view text) {
  const auto v = numbers(text, -kMaxLength, kMaxLength);
  return {nth(v, 0), nth(v, 1), nth(v, 2), nth(v, 3)};
}

Size ToSize(std::wstring_view text) {
  const auto v = numbers(text, 0, kMaxLength);
  return {nth(v, 0), nth(v, 1)};
}

std::uint32_t ToColor(std::wstring_view text) {
  if (text.size() != 7 && text.size() != 9) return 0;
  if (text.front() != L'#') return 0;
  const std::wstring digits(text.substr(1));
  wchar_t* end = nullptr;
  const unsigned long value = std::wcstoul(digits.c_str(), &end, 16);
  if (end != digits.c_str() + digits.size()) return 0;
  const auto colour = static_cast<std::uint32_t>(value);
  // "#102030" becomes 0xFF102030, while "#80102030" keeps its own alpha of 0x80.
  return digits.size() == 6 ? 0xFF000000u | colour : colour;
}

}  // namespace ui::attr
