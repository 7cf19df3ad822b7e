#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

using platform::CodePage;

namespace {

class CodePageTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::set_ansi_code_page(""); }
};

TEST_F(CodePageTest, Utf8RoundTripKeepsEveryPlane) {
  const std::wstring text = L"Arcadia游戏中心 \U0001F600 é";
  const std::string utf8 = platform::from_wide(CodePage::Utf8, text);
  EXPECT_EQ(utf8, "Arcadia\xE6\xB8\xB8\xE6\x88\x8F\xE4\xB8\xAD\xE5\xBF\x83 \xF0\x9F\x98\x80 \xC3\xA9");
  EXPECT_EQ(platform::to_wide(CodePage::Utf8, utf8), text);
}

TEST_F(CodePageTest, InvalidInputBecomesReplacementCharacters) {
  // A stray continuation byte, an overlong form and a sequence cut off at the end.
  EXPECT_EQ(platform::to_wide(CodePage::Utf8, "a\x80z"), L"a\uFFFDz");
  EXPECT_EQ(platform::to_wide(CodePage::Utf8, "\xC0\xAF!"), L"\uFFFD\uFFFD!");
  EXPECT_EQ(platform::to_wide(CodePage::Utf8, "ok\xE6\xB8"), L"ok\uFFFD\uFFFD");
}

TEST_F(CodePageTest, AnsiFollowsTheSeam) {
  platform::set_ansi_code_page("CP936");
  EXPECT_EQ(platform::ansi_code_page(), "CP936");
  EXPECT_EQ(platform::from_wide(CodePage::Ansi, L"游戏"), "\xD3\xCE\xCF\xB7");
  EXPECT_EQ(platform::to_wide(CodePage::Ansi, "\xD3\xCE\xCF\xB7"), L"游戏");
  platform::set_ansi_code_page("");
  EXPECT_EQ(platform::from_wide(CodePage::Ansi, L"游戏"), "\xE6\xB8\xB8\xE6\x88\x8F");
}

TEST_F(CodePageTest, UnrepresentableCharactersBecomeTheDefaultCharacter) {
  platform::set_ansi_code_page("CP936");
  EXPECT_EQ(platform::from_wide(CodePage::Ansi, L"a\u00C5b\U0001F600c"), "a?b?c");
  // A lone surrogate has no UTF-8 form at all.
  EXPECT_EQ(platform::from_wide(CodePage::Utf8, std::wstring(L"x") + wchar_t(0xD800)), "x\xEF\xBF\xBD");
}

// Unicode text holds no surrogates and nothing above U+10FFFF: in UTF-8 bytes such values are
// invalid input, byte by byte, and as wide characters they have no form. The same holds when
// UTF-8 is the ANSI code page, whose default character stands in for them on the way out.
TEST_F(CodePageTest, Utf8HoldsOnlyUnicodeScalarValues) {
  const std::pair<std::string, std::wstring> decoded[] = {
      {"a\xF8\x88\x80\x80\x80z", L"a" + std::wstring(5, 0xFFFD) + L"z"},      // 5-byte form
      {"a\xFC\x84\x80\x80\x80\x80z", L"a" + std::wstring(6, 0xFFFD) + L"z"},  // 6-byte form
      {"a\xF4\x90\x80\x80z", L"a" + std::wstring(4, 0xFFFD) + L"z"},          // U+110000
      {"a\xED\xA0\x80z", L"a" + std::wstring(3, 0xFFFD) + L"z"},              // U+D800
      {"\xF4\x8F\xBF\xBF\xEE\x80\x80", L"\U0010FFFF\uE000"},                  // the edges that are fine
  };
  for (const char* ansi : {"CP936", "UTF-8"}) {
    platform::set_ansi_code_page(ansi);
    for (const auto& [bytes, wide] : decoded) EXPECT_EQ(platform::to_wide(CodePage::Utf8, bytes), wide) << bytes;
  }
  platform::set_ansi_code_page("UTF-8");
  for (const auto& [bytes, wide] : decoded) EXPECT_EQ(platform::to_wide(CodePage::Ansi, bytes), wide) << bytes;

  for (const wchar_t bad : {wchar_t(0x110000), wchar_t(0x7FFFFFFF), wchar_t(-1), wchar_t(0xDFFF)}) {
    const std::wstring text = std::wstring(L"a") + bad + L"z";
    EXPECT_EQ(platform::from_wide(CodePage::Utf8, text), "a\xEF\xBF\xBDz") << unsigned(bad);
    EXPECT_EQ(platform::from_wide(CodePage::Ansi, text), "a?z") << unsigned(bad);
  }
  EXPECT_EQ(platform::from_wide(CodePage::Ansi, L"\U0010FFFF"), "\xF4\x8F\xBF\xBF");
}

std::string utf16le(std::initializer_list<char16_t> units) {
  std::string out;
  for (const char16_t unit : units) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  }
  return out;
}

// One bad unit is one replacement character: what follows keeps its alignment.
TEST_F(CodePageTest, Utf16LeStepsByWholeUnits) {
  const std::pair<std::string, std::wstring> decoded[] = {
      {utf16le({u'a', 0xD800, u'b', u'c'}), L"a\uFFFD" L"bc"},
      {utf16le({0xDC00, u'b'}), L"\uFFFD" L"b"},
      {utf16le({u'a', 0xD83D}), L"a\uFFFD"},
      {utf16le({0xD800, 0xD83D, 0xDE00, u'x'}), L"\uFFFD\U0001F600x"},
      {utf16le({u'a'}) + "b", L"a\uFFFD"},  // an odd last byte
  };
  for (const auto& [bytes, wide] : decoded) EXPECT_EQ(platform::to_wide(CodePage::Utf16Le, bytes), wide);
  EXPECT_EQ(platform::from_wide(CodePage::Utf16Le, L"a\U0001F600"), utf16le({u'a', 0xD83D, 0xDE00}));
  for (const wchar_t bad : {wchar_t(0xD800), wchar_t(0x110000)})
    EXPECT_EQ(platform::from_wide(CodePage::Utf16Le, std::wstring(1, bad) + L"z"), utf16le({0xFFFD, u'z'}));
}

TEST_F(CodePageTest, EmptyTextAndUnknownCodePageGiveEmpty) {
  EXPECT_EQ(platform::to_wide(CodePage::Utf8, ""), L"");
  EXPECT_EQ(platform::from_wide(CodePage::Utf8, L""), "");
  platform::set_ansi_code_page("NO-SUCH-CODE-PAGE");
  EXPECT_EQ(platform::to_wide(CodePage::Ansi, "abc"), L"");
}

}  // namespace
