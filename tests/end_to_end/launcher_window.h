#pragma once
// A launcher run on an X server of the test's own (Xvfb), its windows found and clicked with
// xdotool as a person would.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "launcher_run.h"
#include "support/eventually.h"
#include "window_capture.h"
#include "x_server.h"

namespace end_to_end {

class LauncherWindow : public LauncherRun {
 protected:
  void SetUp() override {
    if (!xvfb_.Started()) GTEST_SKIP() << "Xvfb is not installed: no X server for the window test";
    display_ = xvfb_.Display();
    // The launcher falls back to no window when it cannot reach the display: let the server
    // answer a client first.
    ASSERT_TRUE(test_support::eventually([&] { return !Xdotool({"getdisplaygeometry"}).empty(); }));
    LauncherRun::SetUp();
  }

  // Runs xdotool on the test's display; its standard output.
  std::string Xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    return harness::run_program(command, {"DISPLAY=" + display_});
  }
  // The id of the first window that xdotool's search `criteria` find and that is not named
  // `other_than`, waiting up to half a minute for one; empty when none came.
  std::string WindowFound(const std::vector<std::string>& criteria, const std::string& other_than = {}) const {
    std::vector<std::string> search = {"search"};
    search.insert(search.end(), criteria.begin(), criteria.end());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      const std::string ids = Xdotool(search);
      for (size_t start = 0, end; (end = ids.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string id = ids.substr(start, end - start);
        if (other_than.empty() || Xdotool({"getwindowname", id}) != other_than + "\n") return id;
      }
      if (std::chrono::steady_clock::now() > deadline) return {};
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // The dialog once it is shown: a click on a window that exists but is not mapped yet is lost.
  std::string FailureDialog() const { return WindowFound(kFailureDialog); }
  // The update window whether shown or not (the launch decision may keep it hidden). Wine makes
  // an X window only for a window it shows, and names its class after the program: there it is
  // the launcher's shown window that is not the dialog.
  std::string UpdateWindow() const {
    if (!install_.UnderWine()) return WindowFound({"--class", "^VEXA_UPDATE_WND$"});
    return WindowFound({"--onlyvisible", "--class", "^arcadeloungelauncher\\.exe$"}, "update_failed_wnd");
  }

  // A person sees the window; the test keeps what it showed as `name` (in VEXA_UI_SNAPSHOT_DIR
  // when set, else in the test's folder). True once a capture of `size` was written: a window is
  // found as soon as it exists and can be captured once it is shown.
  bool KeepSnapshot(const std::string& window, const std::string& name, std::pair<int, int> size) const {
    const char* keep = std::getenv("VEXA_UI_SNAPSHOT_DIR");
    const std::filesystem::path shot = (keep != nullptr ? keep : dir_.path()) / std::filesystem::path(name);
    return test_support::eventually([&] { return harness::capture_window(display_, std::stoul(window), shot) == size; });
  }

  inline static const std::vector<std::string> kFailureDialog = {"--onlyvisible", "--name", "^update_failed_wnd$"};

  harness::Xvfb xvfb_;
};

}  // namespace end_to_end
