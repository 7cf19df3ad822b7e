// Starts of the Windows launcher under Wine that end before any window, and the stand-ins it
// starts there.
#include <filesystem>

#include "launcher_wine.h"
#include "support/eventually.h"
#include "tq_common/clock.h"
#include "vexa_launcher/payload.h"

namespace end_to_end {
namespace {

using test_support::eventually;

// The harness's Wine mode on its own: the stand-ins run as Windows programs in the test's
// prefix, get the installation's environment with Windows paths, are listed as running from
// the installation, and the user's desktop is the test's own folder.
TEST_F(LauncherUnderWine, TheStandInsRunAsWindowsProgramsInTheTestsPrefix) {
  InstallStub("arcadelounge.exe");
  const std::uint32_t stub = StartStub("arcadelounge.exe", {"--data=数据"});
  ASSERT_NE(stub, 0u);
  const Json::Value start = StartsOf("arcadelounge.exe").at(0);
  EXPECT_EQ(start["argv"][0].asString(), "C:\\Program Files (x86)\\ArcadeLounge\\arcadelounge.exe");
  EXPECT_EQ(start["argv"][1].asString(), "--data=数据");
  EXPECT_EQ(RunningFromInstall(), std::vector<std::uint32_t>{stub});

  const std::string record = install_.ProgramPath(dir_.path() / "wmic.tsv");
  EXPECT_EQ(WaitForExit(install_.StartProgram("wmic.exe", {"cpu", "get", "Name"}, {"VEXA_WMIC_RECORD=" + record})), 0);
  EXPECT_NE(dir_.read("wmic.tsv").find("\tcpu\tget\tName"), std::string::npos) << dir_.read("wmic.tsv");

  for (const auto& user : std::filesystem::directory_iterator(dir_.path() / "wine/drive_c/users")) {
    if (user.path().filename() == "Public") continue;
    EXPECT_EQ(std::filesystem::read_symlink(user.path() / "Desktop"), install_.Desktop());
  }
}

TEST_F(LauncherUnderWine, WithoutAnUpdateTheCoreClientStartsOnceWithTheLaunchPayload) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/__update__.exe", "left over from an earlier update");
  EXPECT_EQ(RunLauncher(), 0);

  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }));
  EXPECT_EQ(LaunchPayload(StartsOf("arcadelounge.exe")[0]), R"({"base_channel":"arcadelounge","flag":")" +
                                                                launch_flag(local_now()) +
                                                                R"(","version":1848})"
                                                                "\n");
  EXPECT_FALSE(std::filesystem::exists(Install("__update__.exe")));
  EXPECT_EQ(Requests("/kd-version/version/upgrade"), 1u);
  EXPECT_EQ(LogLinesWith("] quit").size(), 0u);
}

// The first launcher holds its named mutex while its window waits on a stalled download.
TEST_F(LauncherUnderWine, ASecondStartWhileTheFirstRunsQuitsAtOnce) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\n");
  Release({{"big.dat", std::string(1 << 20, 'x')}, kFullPackage},
          R"({"/files/big.dat": {"stall_after": 1000, "stall_ms": 60000}})");
  const pid_t first = StartLauncher();
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(Install("update/big.dat.part")); }, kWholeChain));

  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(LogLinesWith("] quit 1").size(), 1u);
  EXPECT_EQ(Requests("/kd-version/version/upgrade"), 1u);  // the first launcher's only
  EXPECT_TRUE(Starts().empty());
  EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0);  // the first one still runs
}

// The launcher finds the core client in the system's process snapshot.
TEST_F(LauncherUnderWine, ARunningCoreClientIsStartedOnceMoreWithoutAnyQuery) {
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
