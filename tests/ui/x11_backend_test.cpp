// The X11 backend's display on X servers of the test's own (Xvfb): the monitors that show the
// screen, and what happens to the windows and the process when the display goes away.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "monitor_cases.h"
#include "test_window.h"
#include "ui/backend/x11_backend.h"
#include "x_server.h"

namespace ui_test {
namespace {

using harness::Xvfb;
using harness::XvfbOptions;

// A screen two 1920 x 1080 monitors side by side can show.
const XvfbOptions kWideScreen{.screen = "3840x1080x24"};

// The toolkit on a server of the test's own. The display goes before its server: a display
// lost under the toolkit would end the test's process.
class X11Screen : public ::testing::Test {
 protected:
  void TearDown() override { ui::Toolkit::UseBackend(std::make_unique<ui::HeadlessBackend>()); }
  // The toolkit's backend on a server of `options`, with `monitors` defined on it when there
  // are any; null when no server could start.
  ui::Backend* UseDisplay(const XvfbOptions& options, const std::vector<ui::Rect>& monitors = {}) {
    xvfb_ = std::make_unique<Xvfb>(options);
    if (!xvfb_->Started()) return nullptr;
    EXPECT_TRUE(monitors.empty() || xvfb_->SetMonitors(monitors));
    ui::Toolkit::UseBackend(ui::X11Backend::Open(xvfb_->Display()));
    return &ui::Toolkit::Get().GetBackend();
  }

  std::unique_ptr<Xvfb> xvfb_;
};

class X11Monitors : public X11Screen, public ::testing::WithParamInterface<MonitorCase> {};

// The monitors as RandR tells them (here defined by the test, as `xrandr --setmonitor` does).
TEST_P(X11Monitors, AWindowWithoutOwnerIsCentredOnItsMonitor) {
  const ui::Backend* backend = UseDisplay(kWideScreen, GetParam().monitors);
  if (backend == nullptr) GTEST_SKIP() << "Xvfb is not installed: no X server for the window test";
  EXPECT_EQ(backend->PrimaryMonitor(), GetParam().monitors.front());
  EXPECT_EQ(centre_update_window_from(GetParam().window_at), GetParam().centred_at);
}

INSTANTIATE_TEST_SUITE_P(Screens, X11Monitors, ::testing::ValuesIn(kMonitorCases), monitor_case_name);

// Without RandR the whole screen is the one monitor, and windows are centred on it.
TEST_F(X11Screen, WithoutRandrTheWholeScreenIsTheMonitor) {
  const ui::Backend* backend = UseDisplay({.screen = kWideScreen.screen, .extra_args = {"-extension", "RANDR"}});
  if (backend == nullptr) GTEST_SKIP() << "Xvfb is not installed: no X server for the window test";
  EXPECT_EQ(backend->Monitors(), std::vector<ui::Rect>{kLeft.Union(kRight)});
  EXPECT_EQ(centre_update_window_from({2000, 100}), (ui::Point{(3840 - 730) / 2, 290}));
}

// An update window with its failure dialog open, as the launcher shows them, on `xvfb`; the
// server is killed while the dialog waits. Reports on standard error what reached the windows.
void lose_the_display_under_a_modal_dialog(Xvfb& xvfb) {
  ui::Toolkit::UseBackend(ui::X11Backend::Open(xvfb.Display()));
  TestWindow window;
  TestWindow dialog(dialog_hooks());
  if (!window.Create(nullptr, L"update") || !dialog.Create(&window, L"update_failed_wnd")) return;
  window.ShowWindow();
  window.on_message = [&](std::uint32_t message) {
    if (message == ui::kWmDestroy)
      std::fprintf(stderr, "update window closed, dialog %s\n", dialog.IsWindow() ? "open" : "gone");
  };
  xvfb.Stop();
  dialog.ShowModal();
  std::fprintf(stderr, "the dialog's run returned\n");
}

// The process ends as every end of it does: the top-level window's close request, then exit
// code 0 at once. Xlib's own handler ended it with 1 and left the windows to static
// destructors (a double free under the failure dialog); a Present on the dead connection
// could crash it too.
TEST(X11Display, ALostDisplayClosesTheTopLevelWindowAndEndsTheProcessWithZero) {
  Xvfb xvfb;
  if (!xvfb.Started()) GTEST_SKIP() << "Xvfb is not installed: no X server for the window test";
  EXPECT_EXIT(lose_the_display_under_a_modal_dialog(xvfb), ::testing::ExitedWithCode(0),
              "^update window closed, dialog open\n$");
}

}  // namespace
}  // namespace ui_test
