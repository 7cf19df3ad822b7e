// The launcher's windows on an X server of the test's own, found and clicked with xdotool as a
// person would, and captured.
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "launcher_run.h"
#include "support/eventually.h"
#include "support/xvfb.h"

// Xlib last: its macros clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace end_to_end {
namespace {

// Captures what the X server shows of a window (24-bit TrueColor, as Xvfb runs here) as a PNG;
// its size, or 0 x 0 when it could not be captured.
std::pair<int, int> capture_window(const std::string& display_name, unsigned long window,
                                   const std::filesystem::path& png) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return {0, 0};
  XWindowAttributes attributes{};
  XImage* image = XGetWindowAttributes(display, window, &attributes) != 0
                      ? XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)
                      : nullptr;
  std::pair<int, int> size{0, 0};
  if (image != nullptr) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image->width, image->height);
    unsigned char* rows = cairo_image_surface_get_data(surface);
    for (int y = 0; y < image->height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(rows + y * cairo_image_surface_get_stride(surface));
      for (int x = 0; x < image->width; ++x) row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y));
    }
    cairo_surface_mark_dirty(surface);
    if (cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS) size = {image->width, image->height};
    cairo_surface_destroy(surface);
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return size;
}

// Asks the window to close as a window manager does (WM_DELETE_WINDOW).
bool request_close(const std::string& display_name, unsigned long window) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
  XCloseDisplay(display);
  return sent;
}

class LauncherWindow : public LauncherRun {
 protected:
  void SetUp() override {
    if (!xvfb_.Started()) GTEST_SKIP() << "Xvfb is not installed: no X server for the window test";
    LauncherRun::SetUp();
    display_ = xvfb_.Display();
    // The launcher falls back to no window when it cannot reach the display: let the server
    // answer a client first.
    ASSERT_TRUE(test_support::eventually([&] { return !Xdotool({"getdisplaygeometry"}).empty(); }));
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
  // The id of the first window that xdotool's search `criteria` find, waiting up to half a
  // minute for one; empty when none came.
  std::string WindowFound(const std::vector<std::string>& criteria) const {
    std::vector<std::string> search = {"search"};
    search.insert(search.end(), criteria.begin(), criteria.end());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      const std::string ids = Xdotool(search);
      if (!ids.empty() || std::chrono::steady_clock::now() > deadline) return ids.substr(0, ids.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  std::string FailureDialog() const { return WindowFound({"--name", "^update_failed_wnd$"}); }
  std::string UpdateWindow() const { return WindowFound({"--class", "^VEXA_UPDATE_WND$"}); }

  test_support::Xvfb xvfb_;
};

TEST_F(LauncherWindow, AFailedDecisionWithoutCoreClientShowsTheFailureDialogAndCancelStartsNothing) {
  Serve(R"({"upgrade": {"status": 500, "body": ""}})");  // result 5, after one retry
  const pid_t launcher = StartLauncher();
  const std::string dialog = FailureDialog();
  ASSERT_FALSE(dialog.empty());
  // The branding step records the brand's display name as the tray name when the service names
  // none, so that is the title even without any channel configuration beforehand.
  EXPECT_EQ(Xdotool({"getwindowname", UpdateWindow()}), "Arcadia游戏中心\n");

  Xdotool({"mousemove", "--window", dialog, "92", "135", "click", "1"});  // the cancel button
  EXPECT_EQ(WaitForExit(launcher), 0);
  EXPECT_TRUE(Starts().empty());
  EXPECT_EQ(LogLinesWith("[ERROR]").size(), 2u);  // the failed version query, and the failed start
  EXPECT_EQ(LogLinesWith("] scene[1002]code[2]").size(), 1u);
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

  // A person sees the dialog; the test keeps what it showed (in VEXA_UI_SNAPSHOT_DIR when set).
  const char* keep = std::getenv("VEXA_UI_SNAPSHOT_DIR");
  const std::filesystem::path shot =
      (keep != nullptr ? keep : dir_.path()) / std::filesystem::path("e2e_failed_dialog.png");
  EXPECT_EQ(capture_window(display_, std::stoul(dialog), shot), std::make_pair(328, 180));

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
