// Breaking and placing lines, with a measurement of our own so that every width is exact: a
// character below U+0100 is 10 pixels wide, any other 20 (as CJK characters are about twice
// as wide as Latin ones). Lines are 20 pixels high.
#include "ui/render/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ui;

constexpr int kLineHeight = 20;

int fake_width(std::wstring_view text) {
  int width = 0;
  for (const wchar_t c : text) {
    // A surrogate pair (Windows) is one character of 20 pixels: 10 for each half.
    if (c >= 0xD800 && c < 0xE000) {
      width += 10;
    } else {
      width += c < 0x100 ? 10 : 20;
    }
  }
  return width;
}

std::vector<std::wstring> lines_of(std::wstring_view text, int width, bool wrap, int height = 1000) {
  const TextLayout layout(text, {0, 0, width, height}, TextStyle{HAlign::kLeft, VAlign::kTop, wrap}, kLineHeight,
                          fake_width);
  std::vector<std::wstring> lines;
  for (const TextLayout::Line& line : layout.Lines()) lines.emplace_back(line.text);
  return lines;
}

using Lines = std::vector<std::wstring>;

TEST(TextLayout, BreaksLinesWhereTheyMay) {
  const struct {
    const wchar_t* text;
    int width;
    Lines expected;
  } cases[] = {
      {L"hello world", 200, {L"hello world"}},
      // After spaces, which hang past the line's end.
      {L"hello world", 80, {L"hello", L"world"}},
      {L"aaa bbb ccc", 75, {L"aaa bbb", L"ccc"}},
      {L"aaa   bbb", 50, {L"aaa", L"bbb"}},
      {L"  indented text", 110, {L"  indented", L"text"}},
      // A word wider than the line breaks between characters, the rest goes on as usual.
      {L"abcdefghij", 35, {L"abc", L"def", L"ghi", L"j"}},
      {L"abcdefgh ij", 50, {L"abcde", L"fgh", L"ij"}},
      {L"abc", 1, {L"a", L"b", L"c"}},
      // On either side of CJK characters...
      {L"本次更新内容", 50, {L"本次", L"更新", L"内容"}},
      {L"新增abc好友", 80, {L"新增abc", L"好友"}},
      {L"hello world", 30, {L"hel", L"lo", L"wor", L"ld"}},
      // ...but never before a closing mark or after an opening one.
      {L"一二，三四", 50, {L"一", L"二，", L"三四"}},
      {L"正在更新中...100.0%", 130, {L"正在更新", L"中...100.0%"}},
      {L"一（二）三", 70, {L"一", L"（二）", L"三"}},
      // A character beyond the basic plane is one character on every system.
      {L"\U00020000\U00020001", 30, {L"\U00020000", L"\U00020001"}},
      // Line ends of every kind, and the empty lines they make.
      {L"a\nb\r\nc\rd", 200, {L"a", L"b", L"c", L"d"}},
      {L"a\n", 200, {L"a", L""}},
      {L"\n\n", 200, {L"", L"", L""}},
      {L"hello world\nhello", 80, {L"hello", L"world", L"hello"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lines_of(c.text, c.width, true), c.expected) << testing::PrintToString(std::wstring(c.text)) << " at " << c.width;
}

TEST(TextLayout, UnwrappedTextBreaksOnlyAtLineEnds) {
  EXPECT_EQ(lines_of(L"hello world", 30, false), Lines{L"hello world"});
  EXPECT_EQ(lines_of(L"hello\r\nworld", 30, false), (Lines{L"hello", L"world"}));
  EXPECT_TRUE(lines_of(L"", 30, false).empty());
}

TEST(TextLayout, AWrappedTextInABoxLessThanTwoLinesHighStaysOneLine) {
  EXPECT_EQ(lines_of(L"hello world", 80, true, 2 * kLineHeight - 1), Lines{L"hello world"});
  EXPECT_EQ(lines_of(L"hello world", 80, true, 2 * kLineHeight), (Lines{L"hello", L"world"}));
}

TEST(TextLayout, EachLineIsAlignedOnItsOwnAndTheLinesTogether) {
  // "hello" is 50 pixels wide, "hi" 20, in a box 81 wide and 100 high.
  const Rect box{10, 100, 91, 200};
  const struct {
    HAlign h;
    VAlign v;
    Point first, second;
  } cases[] = {
      {HAlign::kLeft, VAlign::kTop, {10, 100}, {10, 120}},
      // A centre between two pixels goes right.
      {HAlign::kCenter, VAlign::kCenter, {26, 130}, {41, 150}},
      {HAlign::kRight, VAlign::kBottom, {41, 160}, {71, 180}},
  };
  for (const auto& c : cases) {
    const TextLayout layout(L"hello\nhi", box, TextStyle{c.h, c.v, true}, kLineHeight, fake_width);
    ASSERT_EQ(layout.Lines().size(), 2u);
    EXPECT_EQ(layout.Lines()[0].origin, c.first) << static_cast<int>(c.h);
    EXPECT_EQ(layout.Lines()[1].origin, c.second) << static_cast<int>(c.h);
  }
}

TEST(TextLayout, HeightCountsTheWrappedLines) {
  EXPECT_EQ(TextLayout::Height(L"hello world", 80, kLineHeight, fake_width), 2 * kLineHeight);
  EXPECT_EQ(TextLayout::Height(L"hello world", 0, kLineHeight, fake_width), 10 * kLineHeight);
  EXPECT_EQ(TextLayout::Height(L"", 80, kLineHeight, fake_width), 0);
}

}  // namespace
