// The launcher's windows and the display they are on: a display that goes away while a window
// is up.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "launcher_window.h"
#include "support/eventually.h"

namespace end_to_end {
namespace {

// A window of the launcher that is up when its display goes away.
struct ShownWindow {
  const char* name;
  std::string faults;  // the service's fault table for the release files
  bool failure_dialog;  // the failure dialog is open over the update window
};

void PrintTo(const ShownWindow& shown, std::ostream* out) { *out << shown.name; }

class DisplayLost : public LauncherWindow, public ::testing::WithParamInterface<ShownWindow> {};

// The X server dies (as it does when the session ends) under the launcher's window: the process
// ends as every end of it does, through its quit with exit code 0, and nothing is half installed.
TEST_P(DisplayLost, TheLauncherEndsWithZero) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\n");
  dir_.write("inst/bin/a.txt", "old");
  Release({{"bin\\a.txt", "new text"}, {"big.dat", std::string(4 << 20, 'x')}, kFullPackage}, GetParam().faults);
  const pid_t launcher = StartLauncher();
  if (GetParam().failure_dialog) {
    ASSERT_FALSE(FailureDialog().empty());
  } else {
    ASSERT_FALSE(UpdateWindow().empty());
    ASSERT_TRUE(test_support::eventually([&] { return std::filesystem::exists(Install("update/big.dat.part")); }));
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
        ShownWindow{"UpdateWindowDuringADownload", R"({"/files/big.dat": {"stall_after": 100000, "stall_ms": 30000}})",
                    false},
        ShownWindow{"FailureDialog", R"({"/files/big.dat": {"status": 500}})", true}),
    [](const ::testing::TestParamInfo<ShownWindow>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace end_to_end
