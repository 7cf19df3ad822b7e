// The launcher's windows and the display they are on: a screen shown by two monitors, a display
// that goes away while a window is up, and one that never answers.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "launcher_window.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "support/eventually.h"
#include "window_capture.h"

namespace end_to_end {
namespace {

// The service's fault that holds the large file's download, and with it the update window.
const std::string kHeldDownload = R"({"/files/big.dat": {"stall_after": 100000, "stall_ms": 30000}})";

class LauncherDisplay : public LauncherWindow {
 protected:
  // An installation with the core client, and a release of two files, the large one with the
  // service's `faults`.
  void ReleaseAnUpdate(const std::string& faults) {
    InstallStub("arcadelounge.exe");
    dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\n");
    dir_.write("inst/bin/a.txt", "old");
    Release({{"bin\\a.txt", "new text"}, {"big.dat", std::string(4 << 20, 'x')}, kFullPackage}, faults);
  }
  // True once the worker writes the large file: the window is up by then.
  bool DownloadRuns() const {
    return test_support::eventually([&] { return std::filesystem::exists(Install("update/big.dat.part")); });
  }
};

// The launcher on a 3840 x 1080 screen that two 1920 x 1080 monitors show side by side, the
// left one primary, as RandR tells them.
class LauncherOnTwoMonitors : public LauncherDisplay {
 protected:
  void SetUp() override {
    LauncherDisplay::SetUp();
    if (IsSkipped()) return;
    xvfb_.Stop();  // the launcher's display is this one
    wide_ = std::make_unique<harness::Xvfb>(harness::XvfbOptions{.screen = "3840x1080x24"});
    ASSERT_TRUE(wide_->SetMonitors({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}));
    display_ = wide_->Display();
  }

  std::unique_ptr<harness::Xvfb> wide_;
};

// The window's DPI is bounded by the primary monitor (not by the whole screen, which would allow
// 192), and the window is centred on the monitor it is on, not across the seam.
TEST_F(LauncherOnTwoMonitors, TheUpdateWindowIsScaledForAndCentredOnOneMonitor) {
  ReleaseAnUpdate(kHeldDownload);
  const pid_t launcher = StartLauncher();
  const std::string window = UpdateWindow();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(DownloadRuns());  // the window is placed before the download starts

  EXPECT_EQ(LogLinesWith("max_dpi = 120").size(), 1u);
  const std::string geometry = Xdotool({"getwindowgeometry", window});
  EXPECT_NE(geometry.find("Position: 595,290 "), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Geometry: 730x500"), std::string::npos) << geometry;
  ASSERT_TRUE(harness::request_close(display_, std::stoul(window)));
  EXPECT_EQ(WaitForExit(launcher), 0);
}

// The launcher given a display that never answers (a session that never came up): no server
// listens on that local socket, nor ever will.
class LauncherWithoutDisplay : public LauncherDisplay {
 protected:
  void SetUp() override {
    LauncherDisplay::SetUp();
    xvfb_.Stop();
    display_ = "unix:32767";
    // The whole wait for it would only slow the test.
    platform::write_profile_string(platform::wide_path(Install("client.ini")), L"General", L"DisplayWaitMs", L"200");
  }
};

// Once the wait for the display is over the windows go without one, where nobody can answer
// the failure dialog: it ends at once as dismissed, and the launcher ends as its cancel does,
// with 0. It held the single-instance name for ever, so each later start quit with "quit 1".
TEST_F(LauncherWithoutDisplay, AFailureDialogNobodyCanAnswerEndsAsDismissed) {
  ReleaseAnUpdate(R"({"/files/big.dat": {"status": 500}})");
  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(LogLinesWith("no display: the modal window update_failed_wnd is dismissed").size(), 1u);

  display_.clear();  // the next start without any display: it does not wait for one
  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_TRUE(LogLinesWith("quit 1").empty());
  EXPECT_EQ(LogLinesWith("is dismissed").size(), 2u);
  EXPECT_TRUE(Starts().empty());
}

// A window of the launcher that is up when its display goes away.
struct ShownWindow {
  const char* name;
  std::string faults;  // the service's fault table for the release files
  bool failure_dialog;  // the failure dialog is open over the update window
};

void PrintTo(const ShownWindow& shown, std::ostream* out) { *out << shown.name; }

class DisplayLost : public LauncherDisplay, public ::testing::WithParamInterface<ShownWindow> {};

// The X server dies (as it does when the session ends) under the launcher's window: the process
// ends as every end of it does, through its quit with exit code 0, and nothing is half installed.
TEST_P(DisplayLost, TheLauncherEndsWithZero) {
  ReleaseAnUpdate(GetParam().faults);
  const pid_t launcher = StartLauncher();
  if (GetParam().failure_dialog) {
    ASSERT_FALSE(FailureDialog().empty());
  } else {
    ASSERT_FALSE(UpdateWindow().empty());
    ASSERT_TRUE(DownloadRuns());
  }

  xvfb_.Stop();
  EXPECT_EQ(WaitForExit(launcher), 0);
  EXPECT_EQ(LogLinesWith("the X display is lost").size(), 1u);
  EXPECT_EQ(dir_.read("inst/bin/a.txt"), "old");
  EXPECT_TRUE(Starts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DisplayLost,
    ::testing::Values(
        ShownWindow{"UpdateWindowDuringADownload", kHeldDownload, false},
        ShownWindow{"FailureDialog", R"({"/files/big.dat": {"status": 500}})", true}),
    [](const ::testing::TestParamInfo<ShownWindow>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace end_to_end
