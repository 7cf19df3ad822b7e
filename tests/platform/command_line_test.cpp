#include "platform/command_line.h"

#include <gtest/gtest.h>

#include "platform/module.h"

namespace {

using Args = std::vector<std::wstring>;

struct SplitCase {
  const wchar_t* line;
  Args args;
};

// The documented examples, each behind a program name, then the program-name and quote rules.
const SplitCase kSplitCases[] = {
    {LR"(p "a b c" d e)", {L"p", L"a b c", L"d", L"e"}},
    {LR"(p "ab\"c" "\\" d)", {L"p", L"ab\"c", L"\\", L"d"}},
    {LR"(p a\\\b d"e f"g h)", {L"p", L"a\\\\\\b", L"de fg", L"h"}},
    {LR"(p a\\\"b c d)", {L"p", L"a\\\"b", L"c", L"d"}},
    {LR"(p a\\\\"b c" d e)", {L"p", L"a\\\\b c", L"d", L"e"}},
    {LR"("C:\Program Files\a\"b c)", {L"C:\\Program Files\\a\\", L"b", L"c"}},
    {LR"("a b"c d)", {L"a b", L"c", L"d"}},
    {LR"(C:\x\launcher.exe --data=ABC)", {L"C:\\x\\launcher.exe", L"--data=ABC"}},
    {L" a b", {L"", L"a", L"b"}},
    {L"p\t a \t ", {L"p", L"a"}},
    {LR"(p "" "")", {L"p", L"", L""}},
    // "" inside quotes is a literal quote that also ends the quoted part, as the system's
    // splitter does (the later C runtime keeps the part open instead).
    {LR"(p "a""b" c)", {L"p", L"a\"b c"}},
    {LR"(p a"b"" c d)", {L"p", L"ab\"", L"c", L"d"}},
    {LR"(p "a""b c")", {L"p", L"a\"b", L"c"}},
    {LR"(p """")", {L"p", L"\""}},
    {LR"(p "unterminated arg)", {L"p", L"unterminated arg"}},
    {LR"(p trailing\)", {L"p", L"trailing\\"}},
};

TEST(CommandLine, SplitsLikeTheSystem) {
  for (const auto& c : kSplitCases) EXPECT_EQ(platform::split_command_line(c.line), c.args) << c.line;
}

TEST(CommandLine, EmptyLineNamesTheRunningExecutable) {
  const Args args = platform::split_command_line(L"");
  ASSERT_EQ(args.size(), 1u);
  EXPECT_EQ(args[0], platform::module_path());
  EXPECT_FALSE(args[0].empty());
}

TEST(CommandLine, JoinSplitsBackToTheSameVector) {
  const Args vectors[] = {
      {L"prog", L"plain"},
      {L"C:\\Program Files\\launcher.exe", L"with space", L"", L"tab\there"},
      {L"p", L"quote\"inside", L"ends\\", L"ends in space \\", L"\\\\\"", L"\"\""},
      {L"", L"--data=0A1B", L"游戏 中心"},
  };
  for (const auto& args : vectors) {
    const std::wstring line = platform::join_command_line(args);
    EXPECT_EQ(platform::split_command_line(line), args) << line;
  }
  EXPECT_EQ(platform::join_command_line({L"a\"b c", L"x"}), L"\"ab c\" x");
}

// A program name that opens with no quote is read literally up to the first blank, quotes and
// all; such a name must come back whole, or a split line would not survive a join.
TEST(CommandLine, SplitLinesSurviveAJoin) {
  for (const wchar_t* line : {LR"(a"b" c)", LR"(C:\o"neil\launcher.exe --data=1)", LR"(p" "x)", LR"("a b"c d)"}) {
    const Args args = platform::split_command_line(line);
    EXPECT_EQ(platform::split_command_line(platform::join_command_line(args)), args) << line;
  }
  EXPECT_EQ(platform::join_command_line({L"a\"b\"", L"c"}), L"a\"b\" c");
}

}  // namespace
