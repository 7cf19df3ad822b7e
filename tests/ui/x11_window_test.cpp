// A real window on an X server of its own (Xvfb), clicked with xdotool and captured.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "support/temp_dir.h"
#include "test_window.h"
#include "ui/backend/x11_backend.h"
#include "ui/controls/tab_layout.h"
#include "ui/render/png_decoder.h"
#include "x_server.h"

namespace ui_test {
namespace {

using namespace std::chrono_literals;
using harness::spawn_program;
using harness::Xvfb;

int run_to_end(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the X server shows of a window, captured as a PNG.
class Shot {
 public:
  explicit Shot(std::string_view png) : png_(ui::decode_png(png)) {}
  ui::Size GetSize() const { return png_.GetSize(); }
  // 0xRRGGBB.
  std::uint32_t PixelAt(ui::Point p) const { return png_.PixelAt(p) & 0xFFFFFFu; }

 private:
  ui::Canvas png_;
};

// Every test gets an X server of its own and the toolkit on it; the display goes before its
// server.
class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb_.Started()) GTEST_SKIP() << "Xvfb is not installed: no X server for the window test";
    auto opened = ui::X11Backend::Open(xvfb_.Display());
    ASSERT_NE(opened, nullptr);
    x11_ = opened.get();
    ui::Toolkit::UseBackend(std::move(opened));
  }
  void TearDown() override {
    if (x11_ != nullptr) ui::Toolkit::UseBackend(std::make_unique<ui::HeadlessBackend>());
  }

  // Captures the window as `name` (kept in VEXA_UI_SNAPSHOT_DIR when that is set).
  Shot Capture(const TestWindow& window, const char* name) {
    const std::wstring path = dir_.wide(name);
    EXPECT_TRUE(x11_->CaptureWindow(*window.GetNativeWindow(), path));
    if (const char* keep = std::getenv("VEXA_UI_SNAPSHOT_DIR"))
      std::filesystem::copy_file(platform::native_path(path), std::filesystem::path(keep) / name,
                                 std::filesystem::copy_options::overwrite_existing);
    return Shot(dir_.read(name));
  }

  Xvfb xvfb_;
  ui::X11Backend* x11_ = nullptr;
  test_support::TempDir dir_;
};

TEST_F(X11Test, ClickedButtonReachesTheWindowAndTheCaptureShowsIt) {
  TestWindow dialog(dialog_hooks());
  ASSERT_TRUE(dialog.Create(nullptr, L"update_failed_wnd"));
  dialog.CenterWindow();
  dialog.ShowWindow();
  dialog.on_click = [](const std::wstring&) { ui::Toolkit::Get().Quit(1); };
  const ui::Rect screen = dialog.GetWindowRect();
  EXPECT_EQ(screen, (ui::Rect{348, 294, 676, 474}));
  const ui::Point button = dialog.CentreOf(L"retry_btn");
  const pid_t xdotool = spawn_program({"xdotool", "mousemove", std::to_string(screen.left + button.x),
                                       std::to_string(screen.top + button.y), "click", "1"},
                                      {"DISPLAY=" + xvfb_.Display()});
  ASSERT_NE(xdotool, 0) << "xdotool is not installed";
  ASSERT_EQ(run_to_end(xdotool), 0);
  // The click is queued at the server by now; the loop ends when it reaches the button.
  EXPECT_EQ(ui::Toolkit::Get().RunFor(10s), 1);
  EXPECT_EQ(dialog.clicks, std::vector<std::wstring>{L"retry_btn"});

  dialog.PaintPending();
  const Shot shot = Capture(dialog, "x11_failed_dialog.png");
  EXPECT_EQ(shot.GetSize(), (ui::Size{328, 180}));
  // What the screen shows is what the window drew: its ground, and the hovered button.
  EXPECT_EQ(shot.PixelAt({5, 5}), 0x263040u);
  EXPECT_EQ(shot.PixelAt({button.x - 48, button.y - 9}),
            dialog.GetCanvas().PixelAt({button.x - 48, button.y - 9}) & 0xFFFFFFu);
}

// Ends the process with a message (and the X server, which would outlive it) when a step
// blocks longer than it may: a hang must fail the suite, not stall it.
class Watchdog {
 public:
  Watchdog(const char* what, Xvfb& xvfb)
      : thread_([this, what, &xvfb] {
          std::unique_lock lock(lock_);
          if (!done_signal_.wait_for(lock, 20s, [this] { return done_; })) {
            std::fprintf(stderr, "Watchdog: %s blocked\n", what);
            xvfb.Stop();
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(lock_);
      done_ = true;
    }
    done_signal_.notify_one();
    thread_.join();
  }

 private:
  std::mutex lock_;
  std::condition_variable done_signal_;
  bool done_ = false;
  std::thread thread_;
};

TEST_F(X11Test, ShowingAShownWindowAgainReturns) {
  TestWindow window;
  ASSERT_TRUE(window.Create(nullptr, L"update"));
  Watchdog watchdog("showing a window twice", xvfb_);
  // The failure dialog's retry shows the update window again while it is shown.
  window.ShowWindow();
  window.ShowWindow();
  EXPECT_TRUE(window.GetNativeWindow()->IsShown());
  window.ShowWindow(false);
  EXPECT_FALSE(window.GetNativeWindow()->IsShown());
  window.ShowWindow();
  EXPECT_TRUE(window.GetNativeWindow()->IsShown());
}

TEST_F(X11Test, APresentChangesTheWindowInOneRequest) {
  // The launch page without a compositor: an opaque window, its transparent corners drawn
  // over a ground. Ground and canvas must reach the window together, or it flickers.
  TestWindow window;
  ASSERT_TRUE(window.Create(nullptr, L"update"));
  window.Find<ui::TabLayout>(L"MainTab")->SelectItem(1);
  window.ResizeClient(180, 180);
  window.ShowWindow();
  ui::Toolkit::Get().RunFor(0ms);
  for (int frame = 0; frame < 3; ++frame) {
    window.GetPaintManager().Invalidate({0, 0, 180, 180});
    const unsigned long before = x11_->RequestsSent();
    window.PaintPending();
    EXPECT_EQ(x11_->RequestsSent() - before, 1u) << "frame " << frame;
  }
  const Shot shot = Capture(window, "x11_launch_page.png");
  // The badge's opaque centre as drawn; the transparent corner shows the ground.
  EXPECT_EQ(shot.PixelAt({90, 40}), window.GetCanvas().PixelAt({90, 40}) & 0xFFFFFFu);
  EXPECT_EQ(shot.PixelAt({1, 1}), 0x171C26u);
}

}  // namespace
}  // namespace ui_test
