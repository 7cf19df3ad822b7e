// The window base on the headless backend: DPI scaling, messages from other threads, modal
// runs, close requests, the resource fallback, caption dragging and the button states.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "monitor_cases.h"
#include "support/temp_dir.h"
#include "test_window.h"
#include "ui/controls/button.h"
#include "ui/render/image_cache.h"
#include "ui/resource/skin_source.h"
#include "ui/window/load_failure.h"
#include "zip_writer.h"

namespace ui_test {
namespace {

using namespace std::chrono_literals;

// Messages posted with this id let a test act from inside a running loop: `Run` and `ShowModal`
// hold their caller until they end, so the step is queued first and carried out by the window's
// `on_message` once the loop delivers it. The thread test also uses the 99 ids that follow it, to
// tell its messages apart.
constexpr std::uint32_t kMessage = ui::kWmUser + 7;

const Hooks kDialogHooks = dialog_hooks();

// A new window is made for each DPI, so no size carries over from the case before. The layout is
// 730 x 500 at 96 DPI; at 144 the scale is 150 %, which gives 1095 x 750. The client area, the
// window's rectangle and the canvas must all agree, since these windows have no frame that would
// add to the size.
TEST_F(HeadlessTest, WindowScalesWithTheDpi) {
  const struct {
    int dpi;
    ui::Size size;
  } cases[] = {{96, {730, 500}}, {144, {1095, 750}}, {192, {1460, 1000}}};
  for (const auto& c : cases) {
    TestWindow window;
    ASSERT_TRUE(window.Create(nullptr, L"update"));
    window.GetPaintManager().SetDPI(c.dpi);
    window.ShowWindow();
    EXPECT_EQ(window.GetClientSize(), c.size) << c.dpi;
    EXPECT_EQ(window.GetWindowRect().GetSize(), c.size) << c.dpi;
    EXPECT_EQ(window.GetCanvas().GetSize(), c.size) << c.dpi;
    // The layout scales with it: the update page's bar sits at (68, 392) at 100 %.
    const ui::Rect bar = window.GetPaintManager().FindControl(L"dl_progress")->GetPos();
    const int scale = window.GetPaintManager().GetScale();
    EXPECT_EQ(bar.left, 68 * scale / 100) << c.dpi;
    // At 150 %, 593 * 150 / 100 is cut to 889 in whole numbers, while the bar is expected to be
    // 890 wide: its edges at 68 and 661 scale to 102 and 991.5, and the right one counts as 992.
    // At 100 % and 200 % the products are whole and need no correction.
    EXPECT_EQ(bar.Width(), 593 * scale / 100 + (c.dpi == 144 ? 1 : 0)) << c.dpi;
  }
}

// Between the limits the scale is the DPI over 96: 120 gives 125 and 168 gives 175. Outside them
// it stops: 72 would be 75 and is held to 100, 288 would be 300 and is held to 200.
TEST_F(HeadlessTest, DpiIsHeldBetween100And200Percent) {
  TestWindow window;
  ASSERT_TRUE(window.Create(nullptr, L"update"));
  const struct {
    int dpi;
    int scale;
  } cases[] = {{72, 100}, {96, 100}, {120, 125}, {168, 175}, {192, 200}, {288, 200}};
  for (const auto& c : cases) {
    window.GetPaintManager().SetDPI(c.dpi);
    EXPECT_EQ(window.GetPaintManager().GetScale(), c.scale) << c.dpi;
  }
  // One window went through all the cases, so it still has the last one's 200 %: twice 730 x 500.
  EXPECT_EQ(window.GetClientSize(), (ui::Size{1460, 1000}));
}

TEST_F(HeadlessTest, MessagesPostedFromAnotherThreadReachTheWindowInOrder) {
  TestWindow window;
  ASSERT_TRUE(window.Create(nullptr, L"update"));
  window.on_message = [&](std::uint32_t message) {
    // The last id posted ends the run. Had a message been overtaken or lost, the recorded list
    // would differ from the expected one.
    if (message == kMessage + 99) toolkit().Quit(5);
  };
  // Declared after the window, the thread is joined before the window is destroyed, so it cannot
  // post to one that is gone.
  std::jthread worker([&] {
    for (std::uint32_t i = 0; i < 100; ++i) window.PostMessage(kMessage + i);
  });
  EXPECT_EQ(toolkit().Run(), 5);
  std::vector<std::uint32_t> expected;
  for (std::uint32_t i = 0; i < 100; ++i) expected.push_back(kMessage + i);
  EXPECT_EQ(window.messages, expected);
}

// The notices are handed to the window directly, with no loop running, and must be recorded by the
// time the calls return. Only their ids and order are checked here, not their parameters.
TEST_F(HeadlessTest, DisplayNoticesAndTheIconPathReachTheirPlaces) {
  TestWindow window;
  ASSERT_TRUE(window.Create(nullptr, L"update"));
  window.Headless().NotifyDisplay(ui::kWmDpiChanged, 0x00900090, 0);
  window.Headless().NotifyDisplay(ui::kWmDisplayChange, 32, 0x04380780);
  EXPECT_EQ(window.messages, (std::vector<std::uint32_t>{ui::kWmDpiChanged, ui::kWmDisplayChange}));
  // The headless window keeps the path; the system's loader (X11, Win32) reads the file.
  EXPECT_TRUE(window.SetIcon(L"/res/logo.ico"));
  EXPECT_EQ(window.Headless().IconPath(), L"/res/logo.ico");
}

// The worker may post before `Run` starts or while it waits; the quit must count either way, so
// this also covers a quit that comes early.
TEST_F(HeadlessTest, PostedQuitEndsTheRunWithItsCode) {
  std::jthread worker([&] { toolkit().PostQuit(3); });
  EXPECT_EQ(toolkit().Run(), 3);
}

// The click travels the whole way: the posted message runs `on_message` in the modal loop, the
// click there reaches `on_click`, and `Close` hands its argument to `ShowModal` as the result.
// Afterwards the window is gone, its final call has come exactly once and no nested run is left.
TEST_F(HeadlessTest, ModalDialogReturnsTheResultOfItsButton) {
  const struct {
    const wchar_t* button;
    int result;
  } cases[] = {{L"retry_btn", 1}, {L"cancel_btn", 0}};
  for (const auto& c : cases) {
    TestWindow owner;
    ASSERT_TRUE(owner.Create(nullptr, L"update"));
    TestWindow dialog(kDialogHooks);
    ASSERT_TRUE(dialog.Create(&owner, L"update_failed_wnd"));
    dialog.on_click = [&](const std::wstring& name) { dialog.Close(name == L"retry_btn" ? 1 : 0); };
    // Clicked from inside the modal run, as a person would.
    dialog.on_message = [&](std::uint32_t message) {
      if (message == kMessage) dialog.Headless().Click(dialog.CentreOf(c.button));
    };
    dialog.PostMessage(kMessage);
    dialog.CenterWindow();
    EXPECT_EQ(dialog.ShowModal(), c.result) << c.button;
    EXPECT_FALSE(dialog.IsWindow());
    EXPECT_EQ(dialog.final_calls, 1);
    EXPECT_EQ(toolkit().RunDepth(), 0);
  }
}

TEST_F(HeadlessTest, ClosingTheDialogThroughTheSystemIsNeitherRetryNorCancel) {
  TestWindow dialog(kDialogHooks);
  ASSERT_TRUE(dialog.Create(nullptr, L"update_failed_wnd"));
  dialog.on_message = [&](std::uint32_t message) {
    if (message == kMessage) dialog.Headless().RequestClose();
  };
  dialog.PostMessage(kMessage);
  EXPECT_EQ(dialog.ShowModal(), ui::kResultClosed);
  EXPECT_EQ(dialog.messages.back(), ui::kWmDestroy);
}

TEST_F(HeadlessTest, OwnerTakesNoInputWhileItsDialogRuns) {
  // The owner takes the dialog's layout too, so that it has a `retry_btn` to be clicked.
  TestWindow owner(kDialogHooks);
  ASSERT_TRUE(owner.Create(nullptr, L"owner"));
  owner.ShowWindow();
  TestWindow dialog(kDialogHooks);
  ASSERT_TRUE(dialog.Create(&owner, L"dialog"));
  dialog.on_message = [&](std::uint32_t) {
    owner.Headless().Click(owner.CentreOf(L"retry_btn"));
    dialog.Close(7);
  };
  dialog.PostMessage(kMessage);
  EXPECT_EQ(dialog.ShowModal(), 7);
  EXPECT_TRUE(owner.clicks.empty());
  // The same click counts once the dialog is gone. This shows that the point does hit the button,
  // so the empty list above comes from the modal run and not from a miss.
  owner.Headless().Click(owner.CentreOf(L"retry_btn"));
  EXPECT_EQ(owner.clicks, std::vector<std::wstring>{L"retry_btn"});
}

// The system's part of the modality (Win32 disables the owner): the owner is disabled while
// its dialog runs and enabled again before the dialog goes, however the run ends.
TEST_F(HeadlessTest, OwnerIsDisabledWhileItsDialogRunsAndEnabledBeforeItGoes) {
  // A quit carries its own code, 3, but the dialog did not choose it: `ShowModal` must report
  // `kResultClosed` instead.
  const struct {
    const char* ending;
    std::function<void(TestWindow&)> end;
    int result;
  } cases[] = {{"closed", [](TestWindow& dialog) { dialog.Close(7); }, 7},
               {"quit", [](TestWindow&) { ui::Toolkit::Get().Quit(3); }, ui::kResultClosed}};
  for (const auto& c : cases) {
    TestWindow owner;
    ASSERT_TRUE(owner.Create(nullptr, L"owner"));
    owner.ShowWindow();
    TestWindow dialog(kDialogHooks);
    ASSERT_TRUE(dialog.Create(&owner, L"dialog"));
    std::vector<bool> owner_enabled;  // while the dialog ran, then as it was destroyed
    dialog.on_message = [&](std::uint32_t message) {
      // Expected to run twice: for the posted message, with the owner disabled, and for the
      // dialog's destruction, with the owner enabled again. A further message would lengthen the
      // list and fail the comparison.
      owner_enabled.push_back(owner.Headless().IsEnabled());
      if (message == kMessage) c.end(dialog);
    };
    dialog.PostMessage(kMessage);
    EXPECT_EQ(dialog.ShowModal(), c.result) << c.ending;
    EXPECT_EQ(owner_enabled, (std::vector<bool>{false, true})) << c.ending;
    EXPECT_TRUE(owner.Headless().IsEnabled()) << c.ending;
  }
}

TEST_F(HeadlessTest, BrokenSkinPackageFallsBackToTheDefaultResourceType) {
  test_support::TempDir dir;
  // The package is a readable zip, but it lacks the layout the window asks for. `MainTab` can
  // therefore only come from the fallback, as the package's single file is an empty window.
  write_zip(dir.path() / "skinex.zip", {{"layout/Other.xml", "<Window/>"}});
  TestWindow window({L"layout/MainWnd.xml", ui::kResourceZipFile, 129, dir.wide(), L"skinex.zip", ui::kResourceZipResource});
  ASSERT_TRUE(window.Create(nullptr, L"update"));
  EXPECT_EQ(window.default_type_calls, 1);
  EXPECT_EQ(window.init_calls, 1);
  EXPECT_NE(window.GetPaintManager().FindControl(L"MainTab"), nullptr);
}

TEST_F(HeadlessTest, LayoutThatCannotBeBuiltAnywhereIsTheToolkitsLoadFailure) {
  test_support::TempDir dir;
  write_zip(dir.path() / "skinex.zip", {{"layout/FailedDlg.xml", "<Window><Broken"}});
  std::vector<std::wstring> failures;
  // Takes the place of the default handling, which ends the process (see the death test below).
  ui::set_load_failure_handler([&](const std::wstring& file) { failures.push_back(file); });
  TestWindow dialog({L"layout/FailedDlg.xml", ui::kResourceZipFile, 129, dir.wide(), L"skinex.zip"});
  EXPECT_FALSE(dialog.Create(nullptr, L"update_failed_wnd"));
  // The handler refers to the local `failures`, so it must be taken out before the test returns.
  ui::set_load_failure_handler({});
  EXPECT_EQ(dialog.default_type_calls, 1);
  EXPECT_EQ(dialog.init_calls, 0);
  EXPECT_FALSE(dialog.IsWindow());
  EXPECT_EQ(failures, std::vector<std::wstring>{L"layout/FailedDlg.xml"});
}

// The statement runs in a child process, so its exit leaves the other tests alone; the last
// argument is matched against the child's standard error. GoogleTest runs suites whose names end
// in `DeathTest` ahead of the others.
TEST(LoadFailureDeathTest, DefaultMessageEndsTheProcessWithExitCodeZero) {
  EXPECT_EXIT(ui::report_load_failure(L"layout/x.xml"), testing::ExitedWithCode(0), "layout/x.xml");
}

TEST_F(HeadlessTest, DraggingTheCaptionMovesTheWindow) {
  TestWindow window;
  ASSERT_TRUE(window.Create(nullptr, L"update"));
  window.ShowWindow();
  window.PaintPending();
  ui::HeadlessWindow& native = window.Headless();
  native.Move({100, 100});
  // Each input gives the point in the window, then on the screen: (200, 40) in a window at (100,
  // 100) is (300, 140). The pointer then goes 50 right and 20 up, so the window ends at (150, 80),
  // and the point in the window stays the same because the window follows.
  native.Inject({ui::MouseInput::Kind::kLeftDown, {200, 40}, {300, 140}});
  native.Inject({ui::MouseInput::Kind::kMove, {200, 40}, {350, 120}});
  native.Inject({ui::MouseInput::Kind::kLeftUp, {200, 40}, {350, 120}});
  EXPECT_EQ(window.GetWindowRect().left, 150);
  EXPECT_EQ(window.GetWindowRect().top, 80);
  // Below the caption nothing moves.
  native.Inject({ui::MouseInput::Kind::kLeftDown, {200, 200}, {350, 280}});
  // The pointer goes 100 to the right; had this been a drag, the left edge would be at 250.
  native.Inject({ui::MouseInput::Kind::kMove, {200, 200}, {450, 380}});
  EXPECT_EQ(window.GetWindowRect().left, 150);
}

TEST_F(HeadlessTest, MinimiseMessageAndStyleReachTheNativeWindow) {
  TestWindow window;
  ASSERT_TRUE(window.Create(nullptr, L"update", ui::kStyleThickFrame | ui::kStyleMaximizeBox));
  EXPECT_TRUE(window.Headless().IsResizable());
  // The first argument names the style bits to take away, the second those to add.
  window.ModifyStyle(ui::kStyleMaximizeBox | ui::kStyleThickFrame, 0);
  EXPECT_FALSE(window.Headless().IsResizable());
  window.PostMessage(ui::kWmSysCommand, ui::kScMinimize);
  // The message is only queued until the loop runs.
  toolkit().RunFor(1ms);
  EXPECT_TRUE(window.Headless().IsMinimized());
}

// Hovering shows the second 42-pixel slice of the button's image, pressing the third.
TEST_F(HeadlessTest, ButtonShowsItsStateSlices) {
  TestWindow dialog(kDialogHooks);
  ASSERT_TRUE(dialog.Create(nullptr, L"update_failed_wnd"));
  dialog.ShowWindow();
  const auto archive = ui::open_skin_archive({ui::kResourceZipResource, {}, {}, L"ZIPRES", 129});
  ui::ImageCache images;
  images.SetArchive(std::make_shared<const ui::SkinArchive>(*archive));
  const ui::Canvas* image = images.Get(L"framework/retry_btn.png");
  ASSERT_NE(image, nullptr);
  const ui::Point probe{20, 12};  // inside the button's opaque face
  // The slices lie one below the other, so the probe reads rows 12, 54 and 96 of the image.
  auto image_pixel = [&](int slice) { return image->PixelAt({probe.x, slice * 42 + probe.y}); };
  const ui::Rect button = dialog.GetPaintManager().FindControl(L"retry_btn")->GetPos();
  // Paints first: the canvas keeps the old state until the pending paint is done.
  auto shown = [&] {
    dialog.PaintPending();
    return dialog.GetCanvas().PixelAt({button.left + probe.x, button.top + probe.y});
  };
  // With an opaque pixel nothing of the dialog's ground mixes in, so the canvas can be compared
  // with the image exactly.
  ASSERT_EQ(image_pixel(0) >> 24, 0xFFu);
  EXPECT_EQ(shown(), image_pixel(0));
  dialog.Headless().MoveMouse({button.left + 5, button.top + 5});
  EXPECT_EQ(shown(), image_pixel(1));
  dialog.Headless().Inject({ui::MouseInput::Kind::kLeftDown, {button.left + 5, button.top + 5}, {}});
  EXPECT_EQ(shown(), image_pixel(2));
  // Held down and moved off, the button looks normal and a release there is no click.
  dialog.Headless().MoveMouse({1, 1});
  EXPECT_EQ(shown(), image_pixel(0));
  dialog.Headless().Inject({ui::MouseInput::Kind::kLeftUp, {1, 1}, {}});
  EXPECT_TRUE(dialog.clicks.empty());
}

class HeadlessMonitors : public ::testing::TestWithParam<MonitorCase> {
 protected:
  void SetUp() override {
    ui::Toolkit::UseBackend(
        std::make_unique<ui::HeadlessBackend>(ui::HeadlessBackend::Clock::kVirtual, GetParam().monitors));
  }
};

// The X11 backend's tests run the same cases through the same helper, so both backends must place
// the window alike.
TEST_P(HeadlessMonitors, AWindowWithoutOwnerIsCentredOnItsMonitor) {
  EXPECT_EQ(centre_update_window_from(GetParam().window_at), GetParam().centred_at);
}

INSTANTIATE_TEST_SUITE_P(Screens, HeadlessMonitors, ::testing::ValuesIn(kMonitorCases), monitor_case_name);

// A layout's size is downloaded input: the window is held to the monitor it is on, whichever is
// the larger.
TEST(HeadlessMonitorSize, AWindowIsHeldToTheSizeOfItsMonitor) {
  ui::Toolkit::UseBackend(
      std::make_unique<ui::HeadlessBackend>(ui::HeadlessBackend::Clock::kVirtual, std::vector{kSmallLeft, kWideRight}));
  const struct {
    ui::Point at;
    ui::Size held_to;
  } cases[] = {{{0, 0}, kSmallLeft.GetSize()}, {{1500, 0}, kWideRight.GetSize()}};
  for (const auto& c : cases) {
    TestWindow window;
    ASSERT_TRUE(window.Create(nullptr, L"update"));
    // The move comes before the resize, since the window's place decides which monitor limits it.
    window.GetNativeWindow()->Move(c.at);
    window.ResizeClient(5000, 5000);
    EXPECT_EQ(window.GetClientSize(), c.held_to) << c.at.x;
  }
}

}  // namespace
}  // namespace ui_test
