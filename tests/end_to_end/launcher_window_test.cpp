// The launcher's windows on an X server of the test's own, found and clicked with xdotool as a
// person would, and captured.
#include <filesystem>
#include <string>

#include "launcher_window.h"
#include "support/eventually.h"
#include "window_capture.h"

namespace end_to_end {
namespace {

using harness::request_close;

TEST_F(LauncherWindow, AFailedDecisionWithoutCoreClientShowsTheFailureDialogAndCancelStartsNothing) {
  Serve(R"({"upgrade": {"status": 500, "body": ""}})");  // result 5, after one retry
  const pid_t launcher = StartLauncher();
  const std::string dialog = FailureDialog();
  ASSERT_FALSE(dialog.empty());
  // The branding step records the brand's display name as the tray name when the service names
  // none, so that is the title even without any channel configuration beforehand. (The window
  // stays hidden, and Wine makes no X window for it.)
  if (!install_.UnderWine()) {
    EXPECT_EQ(Xdotool({"getwindowname", UpdateWindow()}), "Arcadia游戏中心\n");
  }

  Xdotool({"mousemove", "--window", dialog, "92", "135", "click", "1"});  // the cancel button
  EXPECT_EQ(WaitForExit(launcher), 0);
  EXPECT_TRUE(Starts().empty());
  EXPECT_EQ(LogLinesWith("[ERROR]").size(), 2u);  // the failed version query, and the failed start
  EXPECT_EQ(LogLinesWith("] scene[1002]code[2]").size(), 1u);
}

TEST_F(LauncherWindow, ADisplayThatAnswersOnlyOnceTheWindowIsDueStillShowsIt) {
  const std::string number = harness::unused_display_number();
  display_ = ":" + number;  // the launcher is given a display no server holds yet
  Serve(R"({"upgrade": {"status": 500, "body": ""}})");  // the failure dialog, as above
  const pid_t launcher = StartLauncher();
  // The failed start of the core client is reported just before the window is made.
  ASSERT_TRUE(test_support::eventually([&] { return LogLinesWith("] scene[1002]code[2]").size() == 1; }));
  const harness::Xvfb late(number);
  ASSERT_TRUE(late.Started());

  const std::string dialog = FailureDialog();
  ASSERT_FALSE(dialog.empty());
  Xdotool({"mousemove", "--window", dialog, "92", "135", "click", "1"});  // the cancel button
  EXPECT_EQ(WaitForExit(launcher), 0);
  EXPECT_TRUE(LogLinesWith("no display").empty());
}

TEST_F(LauncherWindow, RetryInTheFailureDialogRunsTheUpdateAgainAndCompletes) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\n");
  dir_.write("inst/bin/a.txt", "old");
  const std::vector<File> files = {{"bin\\a.txt", "new text"}, kFullPackage};
  Release(files, R"({"/files/bin/a.txt": {"status": 500}})");
  const pid_t launcher = StartLauncher();
  const std::string dialog = FailureDialog();
  ASSERT_FALSE(dialog.empty());

  EXPECT_TRUE(KeepSnapshot(dialog, "e2e_failed_dialog.png", {328, 180}));

  Release(files);                                                          // the file is served again
  Xdotool({"mousemove", "--window", dialog, "236", "135", "click", "1"});  // the retry button
  EXPECT_EQ(WaitForExit(launcher), 0);
  EXPECT_EQ(dir_.read("inst/bin/a.txt"), "new text");
  // The core client records its start once it runs, maybe after the launcher has ended.
  EXPECT_TRUE(test_support::eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }));
}

TEST_F(LauncherWindow, ClosingTheWindowDuringADownloadEndsAtOnceAndTheNextStartCompletes) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\n");
  dir_.write("inst/bin/a.txt", "old");
  const std::string big(4 << 20, 'x');
  const std::vector<File> files = {{"bin\\a.txt", "new text"}, {"big.dat", big}, kFullPackage};
  Release(files, R"({"/files/big.dat": {"stall_after": 100000, "stall_ms": 30000}})");
  const pid_t launcher = StartLauncher();
  const std::string window = UpdateWindow();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(test_support::eventually([&] { return std::filesystem::exists(Install("update/big.dat.part")); }));
  // The update page at 96 DPI.
  EXPECT_NE(Xdotool({"getwindowgeometry", window}).find("Geometry: 730x500"), std::string::npos);
  EXPECT_TRUE(KeepSnapshot(window, "e2e_update_window.png", {730, 500}));

  ASSERT_TRUE(request_close(display_, std::stoul(window)));  // as the window manager asks
  EXPECT_EQ(WaitForExit(launcher), 0);
  EXPECT_FALSE(std::filesystem::exists(Install("big.dat")));  // nothing half installed
  EXPECT_EQ(dir_.read("inst/bin/a.txt"), "old");
  EXPECT_TRUE(Starts().empty());

  Release(files);
  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_TRUE(dir_.read("inst/big.dat") == big);
  EXPECT_EQ(dir_.read("inst/bin/a.txt"), "new text");
  // The core client records its start once it runs, maybe after the launcher has ended.
  EXPECT_TRUE(test_support::eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }));
}

}  // namespace
}  // namespace end_to_end
