#include "ui/render/text_layout.h"

#include <algorithm>
#include <cstdint>

namespace ui {
namespace {

constexpr std::wstring_view kSpaces = L" \t\u3000";

// Closing marks no line starts with, opening marks no line ends with.
constexpr std::u32string_view kClosers =
    U",.;:!?%)]}\u2025\u2026\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301B\u301E\u30FB"
    U"\uFF01\uFF05\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D";
constexpr std::u32string_view kOpeners = U"([{\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A\u301D\uFF08\uFF3B\uFF5B";

// What matters about a character for breaking lines.
struct Traits {
  bool space = false;
  bool cjk = false;  // a line may break on either side
  bool closer = false;
  bool opener = false;
};

bool is_cjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF) ||    // radicals
         (c >= 0x3000 && c <= 0x31FF) ||    // CJK punctuation, kana, bopomofo
         (c >= 0x3400 && c <= 0x4DBF) ||    // ideographs, extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||    // ideographs
         (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||    // compatibility forms
         (c >= 0xFF00 && c <= 0xFFEF) ||    // full-width and half-width forms
         (c >= 0x20000 && c <= 0x3FFFF);  // ideographs beyond the basic plane
}

Traits traits_of(char32_t c) {
  return {c == U' ' || c == U'\t' || c == 0x3000, is_cjk(c), kClosers.find(c) != kClosers.npos,
          kOpeners.find(c) != kOpeners.npos};
}

// Where the character at `at` ends: wide strings are UTF-16 on Windows, where a character
// beyond the basic plane is a pair of surrogates.
size_t char_end(std::wstring_view text, size_t at) {
  const auto unit = static_cast<std::uint32_t>(text[at]);
  if (unit >= 0xD800 && unit < 0xDC00 && at + 1 < text.size()) {
    const auto low = static_cast<std::uint32_t>(text[at + 1]);
    if (low >= 0xDC00 && low < 0xE000) return at + 2;
  }
  return at + 1;
}

char32_t code_point(std::wstring_view text, size_t at, size_t end) {
  const auto unit = static_cast<char32_t>(text[at]);
  if (end - at == 1) return unit;
  return 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(text[at + 1]) - 0xDC00);
}

bool may_break_between(const Traits& before, const Traits& after) {
  if (after.space) return false;
  if (before.space) return true;
  if (after.closer || before.opener) return false;
  return before.cjk || after.cjk;
}

// The places inside `paragraph` a line may break before, in order.
std::vector<size_t> break_opportunities(std::wstring_view paragraph) {
  std::vector<size_t> breaks;
  Traits before;
  for (size_t at = 0; at < paragraph.size();) {
    const size_t end = char_end(paragraph, at);
    const Traits traits = traits_of(code_point(paragraph, at, end));
    if (at > 0 && may_break_between(before, traits)) breaks.push_back(at);
    before = traits;
    at = end;
  }
  return breaks;
}

std::wstring_view trim_end(std::wstring_view text) {
  const size_t last = text.find_last_not_of(kSpaces);
  return text.substr(0, last == text.npos ? 0 : last + 1);
}

// The end of the longest run of whole characters from `start` up to `limit` that fits
// `width`; at least one character.
size_t character_break(std::wstring_view paragraph, size_t start, size_t limit, int width,
                       const TextLayout::Measure& measure) {
  std::vector<size_t> ends;
  for (size_t at = start; at < limit; at = ends.back()) ends.push_back(char_end(paragraph, at));
  const auto fits = [&](size_t end) { return measure(paragraph.substr(start, end - start)) <= width; };
  const auto past = std::partition_point(ends.begin() + 1, ends.end(), fits);
  return *(past - 1);
}

// Appends the lines of one paragraph wrapped at `width`.
void wrap(std::wstring_view paragraph, int width, const TextLayout::Measure& measure,
          std::vector<std::wstring_view>& lines) {
  const std::vector<size_t> breaks = break_opportunities(paragraph);
  size_t start = 0;
  do {
    const std::wstring_view rest = trim_end(paragraph.substr(start));
    if (measure(rest) <= width) {
      lines.push_back(rest);
      return;
    }
    const auto piece = [&](size_t end) { return trim_end(paragraph.substr(start, end - start)); };
    // Opportunities after the leading spaces only: a line of nothing but spaces helps nobody.
    const size_t ink = paragraph.find_first_not_of(kSpaces, start);
    const auto first = std::upper_bound(breaks.begin(), breaks.end(), ink);
    const auto past = std::partition_point(first, breaks.end(), [&](size_t end) { return measure(piece(end)) <= width; });
    size_t end = 0;
    if (past != first) {
      end = *(past - 1);
    } else {
      const size_t word_end = first != breaks.end() ? *first : paragraph.size();
      end = character_break(paragraph, start, start + piece(word_end).size(), width, measure);
    }
    lines.push_back(piece(end));
    // Spaces after a wrapped line hang past its end; none starts the next one.
    start = std::min(paragraph.find_first_not_of(kSpaces, end), paragraph.size());
  } while (start < paragraph.size());
}

// The lines of `text`, wrapped at `width` (at least 1) when `wrapped`.
std::vector<std::wstring_view> break_lines(std::wstring_view text, bool wrapped, int width,
                                           const TextLayout::Measure& measure) {
  std::vector<std::wstring_view> lines;
  for (size_t start = 0;;) {
    const size_t end = text.find_first_of(L"\r\n", start);
    const std::wstring_view paragraph = text.substr(start, end == text.npos ? text.npos : end - start);
    if (wrapped) {
      wrap(paragraph, std::max(width, 1), measure, lines);
    } else {
      lines.push_back(paragraph);
    }
    if (end == text.npos) return lines;
    start = end + (text.substr(end, 2) == L"\r\n" ? 2 : 1);
  }
}

int aligned_left(const Rect& box, HAlign align, std::wstring_view line, const TextLayout::Measure& measure) {
  if (align == HAlign::kLeft) return box.left;
  const int width = measure(line);
  // A centre between two pixels goes to the right one (as pango centres its lines).
  return align == HAlign::kCenter ? box.left + (box.Width() - width + 1) / 2 : box.right - width;
}

}  // namespace

TextLayout::TextLayout(std::wstring_view text, const Rect& box, const TextStyle& style, int line_height,
                       const Measure& measure) {
  if (text.empty()) return;
  std::vector<std::wstring_view> lines = break_lines(text, style.wrap, box.Width(), measure);
  if (style.wrap && lines.size() > 1 && box.Height() < 2 * line_height) lines = break_lines(text, false, 0, measure);
  const int height = static_cast<int>(lines.size()) * line_height;
  int top = box.top;
  if (style.v == VAlign::kCenter) top += (box.Height() - height) / 2;
  if (style.v == VAlign::kBottom) top = box.bottom - height;
  for (const std::wstring_view line : lines) {
    lines_.push_back({line, {aligned_left(box, style.h, line, measure), top}});
    top += line_height;
  }
}

int TextLayout::Height(std::wstring_view text, int width, int line_height, const Measure& measure) {
  if (text.empty()) return 0;
  return static_cast<int>(break_lines(text, true, width, measure).size()) * line_height;
}

}  // namespace ui
