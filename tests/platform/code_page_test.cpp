#include "platform/code_page.h"

#include <gtest/gtest.h>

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

TEST_F(CodePageTest, EmptyTextAndUnknownCodePageGiveEmpty) {
  EXPECT_EQ(platform::to_wide(CodePage::Utf8, ""), L"");
  EXPECT_EQ(platform::from_wide(CodePage::Utf8, L""), "");
  platform::set_ansi_code_page("NO-SUCH-CODE-PAGE");
  EXPECT_EQ(platform::to_wide(CodePage::Ansi, "abc"), L"");
}

}  // namespace
