// The X11 backend's display on X servers of the test's own (Xvfb): what happens to the windows
// and the process when the display goes away.
#include <gtest/gtest.h>

#include <cstdio>

#include "test_window.h"
#include "ui/backend/x11_backend.h"
#include "x_server.h"

namespace ui_test {
namespace {

using harness::Xvfb;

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
