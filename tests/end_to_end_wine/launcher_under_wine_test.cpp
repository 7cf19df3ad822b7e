// What only the Windows build under Wine shows: the harness's Wine mode with the stand-ins
// alone, and the single-instance lock held by another launcher (Wine's named mutex lives in the
// prefix's Wine server, out of this Linux test process's reach).
#include <sys/wait.h>

#include <filesystem>

#include "launcher_run.h"
#include "support/eventually.h"

namespace end_to_end {
namespace {

using test_support::eventually;

using LauncherUnderWine = LauncherRun;

// The stand-ins run as Windows programs in the test's prefix, get the installation's
// environment with Windows paths, are listed as running from the installation, and the user's
// desktop is the test's own folder.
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

// The first launcher holds its named mutex while its window waits on a stalled download.
TEST_F(LauncherUnderWine, ASecondStartWhileTheFirstRunsQuitsAtOnce) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\n");
  dir_.write("inst/bin/a.txt", "old");  // an installation with files: the single files
  Release({{"bin\\a.txt", "new text"}, {"big.dat", std::string(4 << 20, 'x')}, kFullPackage},
          R"({"/files/big.dat": {"stall_after": 100000, "stall_ms": 60000}})");
  const pid_t first = StartLauncher();
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(Install("update/big.dat.part")); }, kWholeChain));

  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(LogLinesWith("] quit 1").size(), 1u);
  EXPECT_EQ(Requests("/kd-version/version/upgrade"), 1u);  // the first launcher's only
  EXPECT_TRUE(Starts().empty());
  EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0);  // the first one still runs
}

}  // namespace
}  // namespace end_to_end
