#include "platform/url_handler.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/code_page.h"
#include "support/desktop_sandbox.h"

namespace {

using platform::install_url_handler;
using test_support::DesktopSandbox;

constexpr std::string_view kEntry = "data/applications/vexa-launcher-vodoradarove.desktop";

std::optional<std::string> key_of(const std::string& entry, std::string_view key) {
  const std::string prefix = "\n" + std::string(key) + "=";
  const size_t at = entry.find(prefix);
  if (at == std::string::npos) return std::nullopt;
  const size_t begin = at + prefix.size();
  return entry.substr(begin, entry.find('\n', begin) - begin);
}

// What a desktop does with an Exec value, by the Desktop Entry rules, independent of the code
// under test: undo the string escapes; split at blanks outside quotes, where reserved characters
// may not stand, and inside which '"', '`', '$' and '\' must take a backslash; then expand the
// field codes (%% a percent sign, %u the URL). Nothing when the value breaks a rule.
std::optional<std::vector<std::string>> run_exec(std::string_view value, const std::string& url) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    const char c = value[++i];
    text += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
  }
  constexpr std::string_view kReserved = "\t\n\"'\\><~|&;$*?#()`";
  constexpr std::string_view kEscaped = "\"`$\\";
  std::vector<std::string> args;
  std::optional<std::string> arg;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!quoted && c == ' ') {
      if (arg) args.push_back(*arg);
      arg.reset();
      continue;
    }
    if (!arg) arg.emplace();
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted && c == '\\') {
      if (i + 1 == text.size() || kEscaped.find(text[i + 1]) == std::string_view::npos) return std::nullopt;
      *arg += text[++i];
    } else if (kEscaped.find(c) != std::string_view::npos || (!quoted && kReserved.find(c) != std::string_view::npos)) {
      return std::nullopt;
    } else {
      *arg += c;
    }
  }
  if (quoted) return std::nullopt;
  if (arg) args.push_back(*arg);
  for (auto& expanded : args) {
    std::string out;
    for (size_t i = 0; i < expanded.size(); ++i) {
      if (expanded[i] != '%') {
        out += expanded[i];
      } else if (i + 1 < expanded.size() && (expanded[i + 1] == '%' || expanded[i + 1] == 'u')) {
        out += expanded[++i] == 'u' ? url : "%";
      } else {
        return std::nullopt;
      }
    }
    expanded = out;
  }
  return args;
}

TEST(UrlHandler, TheExecLineStartsTheExecutableWithTheUrlWhateverItsPath) {
  const char* paths[] = {
      "/opt/Arcadia游戏中心/arcadeloungelauncher.exe",
      "/opt/Arcadia 游戏中心/arcadeloungelauncher.exe",
      "/tmp/it's \"quoted\"/launcher",
      "/tmp/back\\slash\\\\/$HOME/`id`/100%/%u %%/launcher",
      "/tmp/line\nbreak\ttab\rreturn/ x",
      "/tmp/;|&<>~*?#()/launcher",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    DesktopSandbox sandbox;
    ASSERT_TRUE(install_url_handler(L"vodoradarove", L"URL:vodoradarove protocol",
                                    platform::to_wide(platform::CodePage::Utf8, path)));
    const auto exec = key_of(sandbox.dir().read(kEntry), "Exec");
    ASSERT_TRUE(exec);
    EXPECT_EQ(run_exec(*exec, "vodoradarove://x?a=1"), (std::vector<std::string>{path, "vodoradarove://x?a=1"}))
        << *exec;
  }
}

TEST(UrlHandler, DeclaresTheSchemeAndAsksForItAsDefault) {
  DesktopSandbox sandbox;
  ASSERT_TRUE(install_url_handler(L"vodoradarove", L"URL:vodoradarove protocol", L"/opt/a/launcher"));
  const std::string entry = sandbox.dir().read(kEntry);
  EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n"));
  EXPECT_EQ(key_of(entry, "Type"), "Application");
  EXPECT_EQ(key_of(entry, "Name"), "URL:vodoradarove protocol");
  EXPECT_EQ(key_of(entry, "MimeType"), "x-scheme-handler/vodoradarove;");
  // A path that needs no quotes gets none: xdg-open's generic fallback cannot read quoted ones.
  EXPECT_EQ(key_of(entry, "Exec"), "/opt/a/launcher %u");
  EXPECT_EQ(sandbox.xdg_mime_calls(),
            std::vector<std::string>{"default vexa-launcher-vodoradarove.desktop x-scheme-handler/vodoradarove"});
}

TEST(UrlHandler, WithoutXdgMimeTheEntryIsStillWritten) {
  DesktopSandbox sandbox(false);
  EXPECT_TRUE(install_url_handler(L"vodoradarove", L"d", L"/opt/a/launcher"));
  EXPECT_TRUE(key_of(sandbox.dir().read(kEntry), "Exec"));
  EXPECT_TRUE(sandbox.xdg_mime_calls().empty());
}

TEST(UrlHandler, RefusesWhatAnEntryCannotCarry) {
  const struct {
    const wchar_t* scheme;
    const wchar_t* path;
  } cases[] = {
      {L"", L"/opt/a"}, {L"1abc", L"/opt/a"}, {L"a/../../x", L"/opt/a"}, {L"a b", L"/opt/a"},  // schemes
      {L"abc", L"/opt/\x01"}, {L"abc", L"launcher"}, {L"abc", L""},                             // paths
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::from_wide(platform::CodePage::Utf8, std::wstring(c.scheme) + L" " + c.path));
    DesktopSandbox sandbox;
    EXPECT_FALSE(install_url_handler(c.scheme, L"d", c.path));
    EXPECT_FALSE(std::filesystem::exists(sandbox.dir().path() / "data"));
    EXPECT_TRUE(sandbox.xdg_mime_calls().empty());
  }
}

}  // namespace
