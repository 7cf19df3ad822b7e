/*
 * Registers a URL scheme inside a DesktopSandbox and reads back what was left behind: class root
 * values, a desktop entry and the recorded xdg-mime calls. The tests pin one rule from both sides:
 * the command key decides whether anything is written, and a call that finds it still returns
 * true. The sandbox is created before the first write in each test.
 */
#include "tq_common/registry_helper.h"

#include <gtest/gtest.h>

#include "platform/class_root.h"
#include "support/desktop_sandbox.h"

namespace {

using platform::class_root_value;
using test_support::DesktopSandbox;

constexpr std::string_view kEntry = "data/applications/vexa-launcher-vodoradarove.desktop";
constexpr const wchar_t* kCommand = L"vodoradarove\\Shell\\Open\\Command";

TEST(RegistryHelper, RegistersTheSchemeAndItsDesktopHandler) {
  DesktopSandbox sandbox;
  EXPECT_TRUE(register_url_protocol(L"vodoradarove", L"/opt/a b/arcadeloungelauncher.exe"));
  EXPECT_EQ(class_root_value(L"vodoradarove", nullptr), L"URL:vodoradarove protocol");
  EXPECT_EQ(class_root_value(L"vodoradarove", L"URL Protocol"), L"");
  // The path is quoted so that "/opt/a b/..." stays one argument in spite of its blank. The class
  // root command takes the URL as "%1", the desktop entry as %u.
  EXPECT_EQ(class_root_value(kCommand, nullptr), L"\"/opt/a b/arcadeloungelauncher.exe\" \"%1\"");
  EXPECT_EQ(class_root_value(L"vodoradarove\\DefaultIcon", nullptr), L"arcadeloungelauncher.exe");
  EXPECT_NE(sandbox.dir().read(kEntry).find("\nExec=\"/opt/a b/arcadeloungelauncher.exe\" %u\n"), std::string::npos);
  EXPECT_EQ(sandbox.xdg_mime_calls().size(), 1u);
}

TEST(RegistryHelper, ASecondRegistrationWritesNothing) {
  DesktopSandbox sandbox;
  ASSERT_TRUE(register_url_protocol(L"vodoradarove", L"/opt/first/launcher"));
  const std::string entry = sandbox.dir().read(kEntry);
  EXPECT_TRUE(register_url_protocol(L"vodoradarove", L"/opt/second/other"));
  // Path, icon and desktop entry still belong to the first registration, and the xdg-mime count
  // stays at one.
  EXPECT_EQ(class_root_value(kCommand, nullptr), L"\"/opt/first/launcher\" \"%1\"");
  EXPECT_EQ(class_root_value(L"vodoradarove\\DefaultIcon", nullptr), L"launcher");
  EXPECT_EQ(sandbox.dir().read(kEntry), entry);
  EXPECT_EQ(sandbox.xdg_mime_calls().size(), 1u);
}

TEST(RegistryHelper, AnExistingCommandKeyPreventsEveryWrite) {
  DesktopSandbox sandbox;
  // Creates the key with only a named value and no default. The key's existence alone has to stop
  // the registration, even though the scheme is spelled with other capitals below.
  write_class_root_value(kCommand, L"Other", L"kept");
  EXPECT_TRUE(register_url_protocol(L"VodoRadarove", L"/opt/a/launcher"));
  EXPECT_EQ(class_root_value(L"vodoradarove", nullptr), std::nullopt);
  EXPECT_EQ(class_root_value(L"vodoradarove", L"URL Protocol"), std::nullopt);
  EXPECT_EQ(class_root_value(kCommand, nullptr), std::nullopt);
  EXPECT_FALSE(platform::class_root_key_exists(L"vodoradarove\\DefaultIcon"));
  EXPECT_FALSE(std::filesystem::exists(sandbox.dir().path() / "data"));
  EXPECT_TRUE(sandbox.xdg_mime_calls().empty());
}

}  // namespace
