/*
 * Checks how folder paths are derived from HOME and the XDG variables. Each table row holds one
 * environment and the four paths expected from it; the loop applies the environment first and then
 * asks for the folders. Where a variable is unset, empty or relative, the path falls back to a
 * default, mostly below HOME.
 */
#include "platform/special_folders.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/file_system.h"
#include "support/scoped_env.h"

namespace {

using platform::special_folder_path;
using platform::SpecialFolder;
using Value = std::optional<std::string>;  // nothing = unset

TEST(SpecialFolders, FollowTheXdgVariables) {
  // Without an absolute HOME a default below it becomes an empty path, yet an absolute variable
  // still counts. In share:/s the relative entry is skipped and /s is used.
  const struct {
    const char* what;
    Value home, data_home, config_home, desktop, data_dirs;
    std::wstring local_appdata, appdata, desktop_dir, common_desktop;
  } cases[] = {
      {"variables set", "/h", "/x/data", "/x/config/", "/x/Desk", "/x/share/:/usr/share",
       L"/x/data", L"/x/config", L"/x/Desk", L"/x/share/applications"},
      {"variables unset", "/h/", {}, {}, {}, {},
       L"/h/.local/share", L"/h/.config", L"/h/Desktop", L"/usr/local/share/applications"},
      {"variables empty", "/h", "", "", "", "",
       L"/h/.local/share", L"/h/.config", L"/h/Desktop", L"/usr/local/share/applications"},
      {"relative paths ignored", "/h", "data", "config", "Desk", "share:/s",
       L"/h/.local/share", L"/h/.config", L"/h/Desktop", L"/s/applications"},
      {"no home", {}, {}, "/c", {}, "share",
       L"", L"/c", L"", L"/usr/local/share/applications"},
      {"relative home", "h", {}, {}, {}, {}, L"", L"", L"", L"/usr/local/share/applications"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ScopedEnv env;
    // All five are applied in each row, unset ones included, so the caller's own environment
    // cannot affect the result.
    env.set("HOME", c.home);
    env.set("XDG_DATA_HOME", c.data_home);
    env.set("XDG_CONFIG_HOME", c.config_home);
    env.set("XDG_DESKTOP_DIR", c.desktop);
    env.set("XDG_DATA_DIRS", c.data_dirs);
    EXPECT_EQ(special_folder_path(SpecialFolder::LocalAppData), c.local_appdata);
    EXPECT_EQ(special_folder_path(SpecialFolder::AppData), c.appdata);
    EXPECT_EQ(special_folder_path(SpecialFolder::Desktop), c.desktop_dir);
    EXPECT_EQ(special_folder_path(SpecialFolder::CommonDesktop), c.common_desktop);
    EXPECT_FALSE(platform::file_exists(L"/x")) << "a folder was created";
  }
}

}  // namespace
