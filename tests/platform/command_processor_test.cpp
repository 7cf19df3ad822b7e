#include "platform/command_processor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/code_page.h"

namespace {

// The command processor reads its command as text: outside quotes "&", "|", "<", ">", "(",
// ")" and "^" are its own, inside them only "%" (and "!" with delayed expansion) still is,
// and nothing escapes a quote. A path that quoting makes plain is quoted, always; any other is
// never put in a command.
TEST(CommandProcessor, TheFileToDeleteIsAlwaysQuotedAndAPathQuotingCannotMakePlainIsRefused) {
  const std::wstring head = L"cmd.exe /D /V:OFF /C ping -n 3 127.0.0.1 >NUL & del /F /Q ";
  struct Case {
    const wchar_t* path;
    bool taken;
  };
  const Case cases[] = {
      {L"C:\\Games\\L\\__update__.exe", true},
      {L"C:\\Rock&Roll\\__update__.exe", true},
      {L"C:\\Program Files (x86)\\Arcadia 游戏中心\\__update__.exe", true},
      {L"C:\\a^b|c<d>e\\__update__.exe", true},
      {L"C:\\Wow!Games!\\__update__.exe", true},
      {L"\\\\server\\share\\L\\__update__.exe", true},
      {L"C:\\100%\\__update__.exe", false},
      {L"C:\\%PATH%\\__update__.exe", false},
      {L"C:\\a\"b\\__update__.exe", false},
      {L"C:\\a\" & calc & \"\\__update__.exe", false},
      {L"C:\\*\\__update__.exe", false},
      {L"C:\\L\\__update__.ex?", false},
      {L"C:\\a\r\nb\\__update__.exe", false},
      {L"", false},
  };
  for (const Case& c : cases) {
    const std::optional<std::wstring> line = platform::delete_later_command_line(c.path);
    const std::optional<std::wstring> expected =
        c.taken ? std::optional(head + L"\"" + c.path + L"\"") : std::nullopt;
    EXPECT_EQ(line, expected) << platform::from_wide(platform::CodePage::Utf8, c.path);
  }
}

}  // namespace
