// Starts of the launcher that end before any window: no update, another launcher running, the
// core client running.
#include <filesystem>

#include "launcher_run.h"
#include "platform/named_mutex.h"
#include "support/eventually.h"
#include "support/scoped_env.h"
#include "tq_common/clock.h"
#include "vexa_launcher/payload.h"

namespace end_to_end {
namespace {

using test_support::eventually;

// Relies on the answer SetUp serves, which announces no update; the payload's version 1848 comes
// from there.
TEST_F(LauncherRun, WithoutAnUpdateTheCoreClientStartsWithTheLaunchPayload) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/__update__.exe", "left over from an earlier update");
  EXPECT_EQ(RunLauncher(), 0);

  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }));
  // The text is compared whole, including key order and the final newline. The flag is computed
  // again from the present local time and must match the one the launcher made moments earlier.
  EXPECT_EQ(LaunchPayload(StartsOf("arcadelounge.exe")[0]), R"({"base_channel":"arcadelounge","flag":")" +
                                                                launch_flag(local_now()) +
                                                                R"(","version":1848})"
                                                                "\n");
  EXPECT_FALSE(std::filesystem::exists(Install("__update__.exe")));
  EXPECT_EQ(Requests("/kd-version/version/upgrade"), 1u);
  EXPECT_TRUE(LogLinesWith("max_dpi = ").empty());  // no window
}

TEST_F(LauncherRun, AnotherLauncherRunningEndsTheStartAtOnce) {
  InstallStub("arcadelounge.exe");
  // This test process holds the launcher's single-instance name, as a running launcher would.
  test_support::ScopedEnv env;
  // Set before the name is created, so that this process uses the run folder inside the test's own
  // directory.
  env.set("XDG_RUNTIME_DIR", (dir_.path() / "run").string());
  ASSERT_EQ(platform::create_named_mutex(L"{6EB5A626-9339-4577-8B61-78735E23A9F4}"),
            platform::NamedMutexResult::Created);

  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(LogLinesWith("[ERROR]").size(), 1u);
  EXPECT_EQ(LogLinesWith("] quit 1").size(), 1u);
  EXPECT_TRUE(Starts().empty());
  EXPECT_EQ(Requests("/kd-version/version/upgrade"), 0u);
}

TEST_F(LauncherRun, ARunningCoreClientIsStartedOnceMoreWithoutAnyQuery) {
  InstallStub("arcadelounge.exe");
  ASSERT_NE(StartStub("arcadelounge.exe", {"--data=ours"}), 0u);

  EXPECT_EQ(RunLauncher(), 0);
  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 2; }));
  EXPECT_NE(LaunchPayload(StartsOf("arcadelounge.exe")[1]), "");
  EXPECT_EQ(LogLinesWith("] main exe is running").size(), 1u);
  EXPECT_EQ(Requests("/kd-version/version/upgrade"), 0u);
}

}  // namespace
}  // namespace end_to_end
