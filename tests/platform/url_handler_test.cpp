/*
 * Checks that registering a URL scheme writes a desktop entry that starts the given executable and
 * asks xdg-mime to make it the default. Each test works in a DesktopSandbox, calls
 * install_url_handler, then reads the entry file and the recorded xdg-mime calls. The Exec line is
 * run as well as read, because its quoting matters by its effect.
 */
#include "platform/url_handler.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/code_page.h"
#include "support/desktop_entry.h"
#include "support/desktop_sandbox.h"

namespace {

using platform::install_url_handler;
using test_support::DesktopSandbox;
using test_support::key_of;
using test_support::run_exec;

constexpr std::string_view kEntry = "data/applications/vexa-launcher-vodoradarove.desktop";

TEST(UrlHandler, TheExecLineStartsTheExecutableWithTheUrlWhateverItsPath) {
  // The paths mix characters special to the shell, to desktop entry strings and to Exec field
  // codes, so each layer of escaping has to be undone in turn; a literal %u in a path must not
  // become the URL.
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
    // Comparing the whole argument list catches a path split at a blank as well as a missing or
    // repeated URL.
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
  // The scheme becomes part of a file name, so a/../../x could lead outside the applications
  // directory. A scheme cannot begin with a digit, and the executable needs an absolute path.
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
    // Refusal has to come before the file system is touched: not even the parent directory may
    // appear.
    EXPECT_FALSE(std::filesystem::exists(sandbox.dir().path() / "data"));
    EXPECT_TRUE(sandbox.xdg_mime_calls().empty());
  }
}

}  // namespace
