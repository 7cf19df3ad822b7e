#pragma once
// The launcher's end-to-end runs with the Windows build (i686) under 32-bit Wine: each test has
// a Wine prefix of its own with the installation inside it ("C:\Program Files (x86)\ArcadeLounge"),
// an X server of its own with a compositing manager (without one Wine shows per-pixel alpha as
// opaque pixels), and the local update service natively in the test process on 127.0.0.1. The
// launcher's named mutex, process snapshot, command-line reading and clean-up through cmd.exe
// are Wine's real Win32 calls here. Wine's exit code alone proves nothing (a Wine without
// 32-bit support prints nothing and exits 0): the tests look at the records and the log too.
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher_window.h"
#include "x_server.h"

namespace end_to_end {

class LauncherUnderWine : public LauncherWindow {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(LAUNCHER_EXE)) << LAUNCHER_EXE << ": build the windows-x86 preset first";
    LauncherWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    compositor_ = harness::spawn_program({"xcompmgr"}, {"DISPLAY=" + display_});
    ASSERT_NE(compositor_, 0) << "xcompmgr is not installed";
  }

  void TearDown() override {
    LauncherWindow::TearDown();
    if (compositor_ == 0) return;
    ::kill(compositor_, SIGTERM);
    ::waitpid(compositor_, nullptr, 0);
  }

  // The launcher's top-level windows that Wine has shown, the first found first: Wine names
  // an X window after the window's title and marks it with the Unix id of its process.
  std::vector<std::string> ShownWindowsOf(pid_t launcher) const {
    const std::string ids = Xdotool({"search", "--onlyvisible", "--pid", std::to_string(launcher)});
    std::vector<std::string> windows;
    for (size_t start = 0, end; (end = ids.find('\n', start)) != std::string::npos; start = end + 1)
      windows.push_back(ids.substr(start, end - start));
    return windows;
  }

  pid_t compositor_ = 0;
};

}  // namespace end_to_end
