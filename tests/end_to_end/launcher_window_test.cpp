// The launcher's windows on an X server of the test's own, found and clicked with xdotool as a
// person would, and captured.
#include <filesystem>
#include <string>
#include <thread>

#include "launcher_run.h"
#include "support/xvfb.h"

namespace end_to_end {
namespace {

class LauncherWindow : public LauncherRun {
 protected:
  void SetUp() override {
    if (!xvfb_.Started()) GTEST_SKIP() << "Xvfb is not installed: no X server for the window test";
    LauncherRun::SetUp();
    display_ = xvfb_.Display();
  }

  // Runs xdotool on the test's display; its standard output.
  std::string Xdotool(const std::vector<std::string>& args) const {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = test_support::spawn(command, {"DISPLAY=" + display_}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    if (pid != 0) ::waitpid(pid, nullptr, 0);
    return out;
  }
  // The id of the first window named `name`, waiting up to half a minute for one; empty when
  // none came.
  std::string WindowNamed(const std::string& name) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      const std::string ids = Xdotool({"search", "--name", "^" + name + "$"});
      if (!ids.empty() || std::chrono::steady_clock::now() > deadline) return ids.substr(0, ids.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  test_support::Xvfb xvfb_;
};

TEST_F(LauncherWindow, AFailedDecisionWithoutCoreClientShowsTheFailureDialogAndCancelStartsNothing) {
  Serve(R"({"upgrade": {"body": "the version service is down"}})");
  const pid_t launcher = StartLauncher();
  const std::string dialog = WindowNamed("update_failed_wnd");
  ASSERT_FALSE(dialog.empty());
  const std::string ids = Xdotool({"search", "--class", "^VEXA_UPDATE_WND$"});
  // The branding step records the brand's display name as the tray name when the service names
  // none, so that is the title even without any channel configuration beforehand.
  EXPECT_EQ(Xdotool({"getwindowname", ids.substr(0, ids.find('\n'))}), "Arcadia游戏中心\n");

  Xdotool({"mousemove", "--window", dialog, "92", "135", "click", "1"});  // the cancel button
  EXPECT_EQ(WaitForExit(launcher), 0);
  EXPECT_TRUE(Starts().empty());
  EXPECT_EQ(LogLinesWith("[ERROR]").size(), 2u);  // the reply that is no JSON, and the failed start
  EXPECT_EQ(LogLinesWith("] scene[1002]code[2]").size(), 1u);
}

}  // namespace
}  // namespace end_to_end
