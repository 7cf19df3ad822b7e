// Updates run by the Windows launcher under Wine: in its window, through its update copy when
// the update replaces the launcher itself, and the window's failure dialog and close.
#include <filesystem>
#include <string>

#include "launcher_wine.h"
#include "support/eventually.h"
#include "window_capture.h"

namespace end_to_end {
namespace {

using test_support::eventually;

using LauncherUpdateUnderWine = LauncherUnderWine;

// The failure dialog's buttons, where a person clicks them (the dialog at 96 DPI).
const std::vector<std::string> kCancel = {"92", "135"};
const std::vector<std::string> kRetry = {"236", "135"};

TEST_F(LauncherUpdateUnderWine, AnUpdateRunsInTheWindowThenStartsTheCoreClient) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\n");  // installed: a regular update
  dir_.write("inst/bin/a.txt", "old");
  Release({{"bin\\a.txt", "new text"}, {"数据\\b.dat", std::string(100000, 'b')}, kFullPackage});

  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(file_bytes(Install("bin/a.txt")), "new text");
  EXPECT_TRUE(file_bytes(Install("数据/b.dat")) == std::string(100000, 'b'));
  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }, kWholeChain));
  EXPECT_NE(LaunchPayload(StartsOf("arcadelounge.exe")[0]), "");
  EXPECT_EQ(LogLinesWith("] max_dpi = ").size(), 1u);  // the window opened
}

// The copy deletes itself through cmd.exe once it has ended.
TEST_F(LauncherUpdateUnderWine, AnUpdateOfTheLauncherRunsInItsCopyAndEndsInTheRenewedLauncher) {
  ASSERT_TRUE(std::filesystem::exists(NEXT_LAUNCHER_EXE)) << NEXT_LAUNCHER_EXE;
  InstallStub("arcadelounge.exe");
  dir_.write("inst/bin/a.txt", "old");
  const std::string renewed = file_bytes(NEXT_LAUNCHER_EXE);  // the Windows launcher, one build number on
  Release({{"bin\\a.txt", "new text"}, {"arcadeloungelauncher.exe", renewed}, kFullPackage});

  EXPECT_EQ(RunLauncher(), 0);  // the first launcher hands over and ends
  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }, kWholeChain));
  EXPECT_TRUE(eventually([&] { return !std::filesystem::exists(Install("__update__.exe")); }, kWholeChain));
  EXPECT_TRUE(file_bytes(Install("arcadeloungelauncher.exe")) == renewed);
  EXPECT_EQ(file_bytes(Install("bin/a.txt")), "new text");
  EXPECT_EQ(Requests("/kd-version/version/upgrade"), 2u);  // the first and the renewed launcher
  // The renewed launcher is the one that handed over to the core client.
  EXPECT_NE(LaunchPayload(StartsOf("arcadelounge.exe")[0]).find("\"version\":1849}"), std::string::npos);
  EXPECT_TRUE(eventually([&] { return RunningFromInstall().empty(); }, kWholeChain));  // every program has ended
}

// Result 5: the version query fails, and without a core client to start the dialog offers
// cancel, which ends the launcher with nothing started.
TEST_F(LauncherUpdateUnderWine, AFailedDecisionShowsTheFailureDialogAndCancelStartsNothing) {
  Serve(R"({"upgrade": {"status": 500, "body": ""}})");
  const pid_t launcher = StartLauncher();
  const std::string dialog = FailureDialog();
  ASSERT_FALSE(dialog.empty());

  Xdotool({"mousemove", "--window", dialog, kCancel[0], kCancel[1], "click", "1"});
  EXPECT_EQ(WaitForExit(launcher), 0);
  EXPECT_TRUE(Starts().empty());
  EXPECT_EQ(LogLinesWith("] scene[1002]code[2]").size(), 1u);
}

TEST_F(LauncherUpdateUnderWine, RetryInTheFailureDialogRunsTheUpdateAgainAndCompletes) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\n");
  dir_.write("inst/bin/a.txt", "old");
  const std::vector<File> files = {{"bin\\a.txt", "new text"}, kFullPackage};
  Release(files, R"({"/files/bin/a.txt": {"status": 500}})");
  const pid_t launcher = StartLauncher();
  const std::string dialog = FailureDialog();
  ASSERT_FALSE(dialog.empty());

  Release(files);  // the file is served again
  Xdotool({"mousemove", "--window", dialog, kRetry[0], kRetry[1], "click", "1"});
  EXPECT_EQ(WaitForExit(launcher), 0);
  EXPECT_EQ(dir_.read("inst/bin/a.txt"), "new text");
  EXPECT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }, kWholeChain));
}

TEST_F(LauncherUpdateUnderWine, ClosingTheWindowDuringAStalledDownloadEndsAtOnceAndTheNextStartCompletes) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\n");
  dir_.write("inst/bin/a.txt", "old");
  const std::string big(4 << 20, 'x');
  const std::vector<File> files = {{"bin\\a.txt", "new text"}, {"big.dat", big}, kFullPackage};
  Release(files, R"({"/files/big.dat": {"stall_after": 100000, "stall_ms": 60000}})");
  const pid_t launcher = StartLauncher();
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(Install("update/big.dat.part")); }, kWholeChain));
  const std::vector<std::string> windows = ShownWindowsOf(launcher);
  ASSERT_EQ(windows.size(), 1u);

  ASSERT_TRUE(harness::request_close(display_, std::stoul(windows[0])));  // as the window manager asks
  EXPECT_EQ(WaitForExit(launcher), 0);
  EXPECT_FALSE(std::filesystem::exists(Install("big.dat")));  // nothing half installed
  EXPECT_EQ(dir_.read("inst/bin/a.txt"), "old");
  EXPECT_TRUE(Starts().empty());

  Release(files);
  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_TRUE(dir_.read("inst/big.dat") == big);
  EXPECT_EQ(dir_.read("inst/bin/a.txt"), "new text");
  EXPECT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }, kWholeChain));
}

}  // namespace
}  // namespace end_to_end
