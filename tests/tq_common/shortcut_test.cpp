// create_shortcut writes freedesktop desktop entries on POSIX: real files in a fresh temp dir,
// checked with the desktop's own reading rules and with desktop-file-validate.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "support/desktop_entry.h"
#include "support/temp_dir.h"
#include "tq_common/string_helper.h"
#include "tq_common/system_helper.h"

namespace {

namespace fs = std::filesystem;
using test_support::key_of;
using test_support::run_exec;

class CreateShortcutTest : public ::testing::Test {
 protected:
  std::wstring Folder() const { return dir_.wide("desktop"); }
  std::string Entry(std::string_view name) const { return dir_.read("desktop/" + std::string(name) + ".desktop"); }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    if (!fs::exists(dir_.path() / "desktop")) return names;
    for (const auto& entry : fs::directory_iterator(dir_.path() / "desktop")) names.push_back(entry.path().filename());
    return names;
  }

  test_support::TempDir dir_;
};

TEST_F(CreateShortcutTest, WritesAnExecutableEntryThatStartsTheTargetAndPassesTheValidator) {
  const std::string target = "/opt/Arcadia 游戏中心/it's \"$x\" 100%/arcadeloungelauncher.exe";
  const std::wstring icon = dir_.write("res/ab12c.ico", "icon");
  ASSERT_TRUE(create_shortcut(utf8_to_wide(target), Folder().c_str(), L"Arcadia游戏中心", L"--x \"a b\" c\\d",
                              nullptr, L"Arcadia游戏中心", 0, 1, icon.c_str()));
  const std::string entry = Entry("Arcadia游戏中心");
  EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n")) << entry;
  EXPECT_EQ(key_of(entry, "Type"), "Application");
  EXPECT_EQ(key_of(entry, "Name"), "Arcadia游戏中心");
  EXPECT_EQ(key_of(entry, "Comment"), "Arcadia游戏中心");
  EXPECT_EQ(key_of(entry, "Icon"), wide_to_utf8(icon));
  // The working directory defaults to the target's.
  EXPECT_EQ(key_of(entry, "Path"), "/opt/Arcadia 游戏中心/it's \"$x\" 100%");
  const auto exec = key_of(entry, "Exec");
  ASSERT_TRUE(exec);
  EXPECT_EQ(run_exec(*exec, ""), (std::vector<std::string>{target, "--x", "a b", "c\\d"})) << *exec;

  const fs::path file = dir_.path() / "desktop" / "Arcadia游戏中心.desktop";
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  const test_support::Validation validation = test_support::validate_desktop_entry(file);
  EXPECT_EQ(validation.exit_code, 0) << validation.output;
  EXPECT_EQ(validation.output.find("error"), std::string::npos) << validation.output;
}

TEST_F(CreateShortcutTest, NullArgumentsTakeTheirDefaultsAndAnOldEntryIsReplaced) {
  ASSERT_TRUE(create_shortcut(L"/opt/a.b/launcher.exe", Folder().c_str(), L"x", nullptr, L"/srv/work", L"first", 0,
                              1, nullptr));
  ASSERT_TRUE(create_shortcut(L"/opt/a.b/launcher.exe", Folder().c_str(), nullptr, nullptr, nullptr, nullptr, 0x0241,
                              7, nullptr));
  EXPECT_EQ(key_of(Entry("x"), "Path"), "/srv/work");
  // The name is the target's file name without its extension.
  const std::string entry = Entry("launcher");
  EXPECT_EQ(key_of(entry, "Name"), "launcher");
  EXPECT_EQ(key_of(entry, "Path"), "/opt/a.b");
  EXPECT_EQ(key_of(entry, "Exec"), "/opt/a.b/launcher.exe");
  EXPECT_FALSE(key_of(entry, "Icon"));
  EXPECT_FALSE(key_of(entry, "Comment"));

  ASSERT_TRUE(create_shortcut(L"/opt/b/other", Folder().c_str(), L"x", nullptr, nullptr, L"second", 0, 1, nullptr));
  EXPECT_EQ(key_of(Entry("x"), "Exec"), "/opt/b/other");
  EXPECT_EQ(key_of(Entry("x"), "Comment"), "second");
  EXPECT_EQ(Files().size(), 2u);  // no temporary file stays behind
}

TEST_F(CreateShortcutTest, ANameThatLeavesTheFolderOrAPathPastTheLimitWritesNothing) {
  const std::wstring folder = Folder();
  const std::vector<const wchar_t*> names = {L"",    L".",     L"..",    L"../x",  L"a/b",   L"a\\b",
                                             L"a\nb", L"a\x01" L"b", L"a:b", L"a*b",   L"a?b",   L"a\"b",
                                             L"a<b",  L"a>b",   L"a|b",   L"CON:"};
  for (const wchar_t* name : names) {
    EXPECT_FALSE(create_shortcut(L"/opt/a/l", folder.c_str(), name, nullptr, nullptr, nullptr, 0, 1, nullptr))
        << wide_to_utf8(name);
  }
  EXPECT_FALSE(create_shortcut(L"/opt/a/l", nullptr, L"x", nullptr, nullptr, nullptr, 0, 1, nullptr));
  EXPECT_FALSE(create_shortcut(L"/opt/a/l", L"", L"x", nullptr, nullptr, nullptr, 0, 1, nullptr));
  EXPECT_FALSE(create_shortcut(L"", folder.c_str(), L"x", nullptr, nullptr, nullptr, 0, 1, nullptr));
  EXPECT_FALSE(create_shortcut(L"/opt/a\x01/l", folder.c_str(), L"x", nullptr, nullptr, nullptr, 0, 1, nullptr));
  EXPECT_TRUE(Files().empty());

  // The formatted path, separator and extension included, may have 259 characters.
  const size_t room = 259 - folder.size() - 1 - std::wstring(L".desktop").size();
  const std::wstring fits(room, L'n');
  const std::wstring too_long(room + 1, L'n');
  EXPECT_FALSE(create_shortcut(L"/opt/a/l", folder.c_str(), too_long.c_str(), nullptr, nullptr, nullptr, 0, 1, nullptr));
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(create_shortcut(L"/opt/a/l", folder.c_str(), fits.c_str(), nullptr, nullptr, nullptr, 0, 1, nullptr));
  EXPECT_EQ(Files(), std::vector<std::string>{wide_to_utf8(fits) + ".desktop"});
}

}  // namespace
