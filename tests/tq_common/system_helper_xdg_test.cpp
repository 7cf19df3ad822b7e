#include "tq_common/system_helper.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace {

// On Linux the shell's special folders are the XDG ones.
TEST(SystemHelper, SpecialFoldersAreTheXdgOnes) {
  test_support::ScopedEnv env;
  env.set("XDG_DATA_HOME", "/x/data");
  env.set("XDG_DESKTOP_DIR", "/x/Desktop");
  env.set("XDG_DATA_DIRS", "/x/share:/usr/share");
  EXPECT_EQ(get_local_appdata_dir(), L"/x/data");
  EXPECT_EQ(get_desktop_dir(), L"/x/Desktop");
  EXPECT_EQ(get_common_desktop_dir(), L"/x/share/applications");
}

}  // namespace
