/*
 * Checks conversions between wide, UTF-8 and ANSI text, printf-style formatting, ASCII case
 * mapping, text searches and random strings against exact results. The tests share one piece of
 * state, the ANSI code page, which the conversion test switches before it converts and the
 * fixture's TearDown sets again after each test. The formatting error test also watches
 * allocations, because a slow failure would return the same empty string as a quick one.
 */
#include "tq_common/string_helper.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "largest_allocation.h"
#include "platform/code_page.h"

namespace {

class StringHelper : public ::testing::Test {
 protected:
  // gtest runs this even when a test ends early on a failure, so CP936 does not leak into the
  // tests that follow.
  void TearDown() override { platform::set_ansi_code_page(""); }
};

TEST_F(StringHelper, ConversionsMeetInUtf16AndTheAnsiCodePage) {
  // This has to come before the ANSI conversions, which depend on it. The same four characters
  // take 8 bytes in CP936 and 12 in UTF-8, so mixing up the two encodings cannot go unnoticed.
  platform::set_ansi_code_page("CP936");
  const std::string gbk = "\xD3\xCE\xCF\xB7\xD6\xD0\xD0\xC4";  // 游戏中心
  const std::string utf8 = "\xE6\xB8\xB8\xE6\x88\x8F\xE4\xB8\xAD\xE5\xBF\x83";
  EXPECT_EQ(ansi_to_wide(gbk), L"游戏中心");
  EXPECT_EQ(wide_to_ansi(L"游戏中心"), gbk);
  EXPECT_EQ(utf8_to_wide(utf8), L"游戏中心");
  EXPECT_EQ(wide_to_utf8(L"游戏中心"), utf8);
  EXPECT_EQ(ansi_to_utf8(gbk), utf8);
  EXPECT_EQ(wide_to_utf8_via_ansi(L"游戏中心"), utf8);
  // A character outside the ANSI code page survives only the direct conversion.
  EXPECT_EQ(wide_to_utf8(L"\u00C5"), "\xC3\x85");
  EXPECT_EQ(wide_to_utf8_via_ansi(L"a\u00C5"), "a?");
  EXPECT_EQ(ansi_to_utf8(""), "");
  EXPECT_EQ(wide_to_utf8_via_ansi(L""), "");
}

TEST_F(StringHelper, FormatsTextOfAnyLength) {
  EXPECT_EQ(string_format("%s-%04d-%.2f", "log", 7, 1.5), "log-0007-1.50");
  // The result has 100002 characters, far past a typical first buffer, so the formatter has to
  // measure or grow and still keep both brackets.
  const std::string big(100000, 'x');
  EXPECT_EQ(string_format("[%s]", big.c_str()), "[" + big + "]");
  EXPECT_EQ(string_format("%s", ""), "");
  EXPECT_EQ(wstring_format(L"%ls=%d", L"游戏", 42), L"游戏=42");
  const std::wstring wide_big(5000, L'中');
  EXPECT_EQ(wstring_format(L"<%ls>", wide_big.c_str()), L"<" + wide_big + L">");
}

// A narrow %s argument that does not decode in the C locale is an encoding error, which no
// larger buffer can mend: it must fail at once instead of growing its room to the limit.
TEST_F(StringHelper, WideFormatFailsAtOnceOnAFormattingError) {
  if (wchar_t c = 0; std::mbtowc(&c, "\xE9", 1) != -1) GTEST_SKIP() << "this C library decodes every byte";
  // It must exist before the formatting call so that it sees that call's allocations.
  const test_support::LargestAllocation largest;
  EXPECT_EQ(wstring_format(L"<%s>", "caf\xE9"), L"");
  EXPECT_LT(largest.bytes(), 64u * 1024);
  // The same format with a decodable argument works, so the empty result above comes from the byte
  // \xE9 and not from the format.
  EXPECT_EQ(wstring_format(L"<%s>", "cafe"), L"<cafe>");
}

TEST_F(StringHelper, CaseMappingTouchesAsciiLettersOnly) {
  const std::string utf8 = "Ab\xC3\xA9\xC3\x89z-9";  // "AbéÉz-9"
  EXPECT_EQ(to_upper(utf8), "AB\xC3\xA9\xC3\x89Z-9");
  EXPECT_EQ(to_lower(utf8), "ab\xC3\xA9\xC3\x89z-9");
  // The explicit length 3 keeps the embedded NUL in the string; mapping that stopped there would
  // leave b in lower case.
  EXPECT_EQ(to_upper(std::string("a\0b", 3)), std::string("A\0B", 3));
}

TEST_F(StringHelper, TextBetweenMarkers) {
  struct Case {
    const wchar_t* text;
    const wchar_t* start;
    std::optional<std::wstring_view> end;
    const wchar_t* expected;
  };
  // The end marker is sought after the start marker. In a.b.c the start matches at index 1 and the
  // end at 3, leaving b; in the last case the dot lies before log and does not count. nullopt
  // takes the rest of the text, whereas an end marker that is given but not found yields nothing.
  const Case cases[] = {
      {L"vxlauncher_log20240115.txt", L"log", L".", L"20240115"},
      {L"vxlauncher_log20240115.txt", L"log", std::nullopt, L"20240115.txt"},
      {L"a.b.c", L".", L".", L"b"},
      {L"no marker", L"log", L".", L""},
      {L"log without end", L"log", L".", L""},
      {L"end.before log", L"log", L".", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(text_between(c.text, c.start, c.end), c.expected) << c.text;
}

TEST_F(StringHelper, FindNthFromEnd) {
  // The backslashes stand at indexes 2 and 4, so the first from the end is 4, the second 2, and a
  // third does not exist.
  EXPECT_EQ(find_nth_from_end(L"C:\\a\\b", L'\\', 1), 4);
  EXPECT_EQ(find_nth_from_end(L"C:\\a\\b", L'\\', 2), 2);
  EXPECT_EQ(find_nth_from_end(L"C:\\a\\b", L'\\', 3), -1);
  EXPECT_EQ(find_nth_from_end(L"ab\\", L'\\', 1), 2);
  EXPECT_EQ(find_nth_from_end(L"a\\b\\c", L'\\', 1, 3), 1);  // only the first 3 characters
  EXPECT_EQ(find_nth_from_end(L"a\\b", L'\\', 1, 0), -1);
  EXPECT_EQ(find_nth_from_end(nullptr, L'\\', 1), -1);
  EXPECT_EQ(find_nth_from_end(L"a\\b", L'\\', 0), -1);
}

TEST_F(StringHelper, RandomStringDrawsFromTheAlphabetAndRepeatsWithinASecond) {
  const std::wstring a = random_string(64);
  ASSERT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find_first_not_of(L"abcdefghijklmnopqrstuvwxyz0123456789"), std::wstring::npos);
  const std::wstring b = random_string(64);
  // The generator is reseeded with the current second; a second boundary may fall between.
  if (a != b) {
    // If a boundary did fall between a and b, the next one is a second away, so this pair should
    // share a seed.
    EXPECT_EQ(random_string(64), random_string(64));
  }
  EXPECT_EQ(random_string(0), L"");
}

}  // namespace
