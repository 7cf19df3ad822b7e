// The Win32 backend under Wine on an X display of the test's own with a compositing manager
// (tests/ui/composited_display starts both for each test): windows shown, moved and closed the
// way the system does it, input through the real message queue (xdotool on Wine's X11 windows),
// per-pixel alpha as the screen shows it, the screen's facts, and the loop's sleep.
#include "ui/backend/win32_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "ui/backend/win32_window.h"
#include "win32_display.h"

namespace {

using namespace std::chrono_literals;
using ui_test::Win32Display;
using ui_test::about;
using ui_test::over;
using ui_test::striped;
using ui_test::xdotool_on;
using Kind = ui::MouseInput::Kind;

// What a window told its client.
class RecordingClient : public ui::NativeWindowClient {
 public:
  virtual ~RecordingClient() = default;
  void OnNativeMouse(const ui::MouseInput& input) override { mouse.push_back(input); }
  void OnNativeCloseRequest() override {
    ++close_requests;
    if (on_close) on_close();
  }
  void OnNativeExpose() override {}
  void OnNativeDisplayNotice(std::uint32_t message, ui::WParam wparam, ui::LParam lparam) override {
    notices.push_back({message, wparam, lparam});
  }

  bool Got(Kind kind) const {
    return std::any_of(mouse.begin(), mouse.end(), [&](const ui::MouseInput& input) { return input.kind == kind; });
  }
  const ui::MouseInput* Last(Kind kind) const {
    const auto found =
        std::find_if(mouse.rbegin(), mouse.rend(), [&](const ui::MouseInput& input) { return input.kind == kind; });
    return found != mouse.rend() ? &*found : nullptr;
  }

  // The mouse input so far, for failure messages: "move 30,20 down 30,20 ...".
  std::string Told() const {
    static const char* const kNames[] = {"move", "down", "up", "wheel", "leave"};
    std::string told;
    for (const ui::MouseInput& input : mouse)
      told += std::string(kNames[static_cast<int>(input.kind)]) + " " + std::to_string(input.pt.x) + "," +
              std::to_string(input.pt.y) + " ";
    return told;
  }

  struct Notice {
    std::uint32_t message;
    ui::WParam wparam;
    ui::LParam lparam;
    bool operator==(const Notice&) const = default;
  };
  std::function<void()> on_close;
  std::vector<ui::MouseInput> mouse;
  int close_requests = 0;
  std::vector<Notice> notices;
};

constexpr std::uint32_t kGreen = 0xFF00C000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// A window of the test with what it shows and what it was told.
struct TestWindow {
  RecordingClient client;
  ui::Canvas canvas;
  std::unique_ptr<ui::Win32Window> native;

  HWND Handle() const { return native->Handle(); }
};

struct WindowLook {
  std::wstring title;
  ui::Rect rect;
  std::uint32_t colour = kGreen;
  bool transparent = true;
  const TestWindow* owner = nullptr;
};

class Win32BackendTest : public Win32Display {
 protected:
  void SetUp() override {
    Win32Display::SetUp();
    if (IsSkipped()) return;
    backend_ = ui::Win32Backend::Open();
    ASSERT_NE(backend_, nullptr);
  }

  // A window of `look`, its canvas presented, not yet shown.
  std::unique_ptr<TestWindow> Make(const WindowLook& look) {
    auto window = std::make_unique<TestWindow>();
    window->canvas = striped(look.rect.GetSize(), {look.colour});
    const ui::NativeWindowOptions options{L"Win32BackendTest", look.title, look.rect.GetSize(), look.transparent,
                                          look.owner != nullptr ? look.owner->native.get() : nullptr};
    window->native = std::make_unique<ui::Win32Window>(options, window->client);
    window->native->Move({look.rect.left, look.rect.top});
    window->native->Present(window->canvas, ui::Rect::FromSize({}, look.rect.GetSize()));
    return window;
  }

  std::unique_ptr<TestWindow> Show(const WindowLook& look) {
    auto window = Make(look);
    window->native->Show(true);
    return window;
  }

  // A little of the backend's loop.
  void Step() {
    backend_->DispatchEvents();
    backend_->Wait(backend_->Now() + 20ms);
  }
  template <typename Condition>
  bool RunUntil(Condition condition) {
    return Win32Display::RunUntil([this] { Step(); }, condition);
  }
  bool ScreenShows(ui::Point pt, std::uint32_t colour) {
    return Win32Display::ScreenShows([this] { Step(); }, pt, colour);
  }
  bool ScreenDoesNotShow(ui::Point pt, std::uint32_t colour) {
    return Win32Display::ScreenDoesNotShow([this] { Step(); }, pt, colour);
  }

  std::unique_ptr<ui::Win32Backend> backend_;
};

TEST_F(Win32BackendTest, AWindowIsShownHiddenAndShownAgain) {
  auto window = Make({L"shown", {300, 200, 400, 280}});
  const ui::Point inside{350, 240};
  ASSERT_TRUE(ScreenDoesNotShow(inside, kGreen));
  EXPECT_FALSE(window->native->IsShown());

  window->native->Show(true);
  EXPECT_TRUE(window->native->IsShown());
  EXPECT_TRUE(ScreenShows(inside, kGreen));

  window->native->Show(false);
  EXPECT_FALSE(window->native->IsShown());
  EXPECT_TRUE(ScreenDoesNotShow(inside, kGreen));

  // The layered window keeps its picture while hidden.
  window->native->Show(true);
  EXPECT_TRUE(window->native->IsShown());
  EXPECT_TRUE(ScreenShows(inside, kGreen));
}

TEST_F(Win32BackendTest, AWindowMovesAndResizesInScreenPixels) {
  auto window = Show({L"moved", {100, 100, 200, 180}});
  ASSERT_TRUE(ScreenShows({150, 140}, kGreen));

  window->native->Move({400, 300});
  EXPECT_EQ(window->native->GetScreenRect(), (ui::Rect{400, 300, 500, 380}));
  EXPECT_TRUE(ScreenShows({450, 340}, kGreen));
  EXPECT_TRUE(ScreenDoesNotShow({150, 140}, kGreen));

  // A larger canvas makes the window its size; the new part is shown too.
  window->native->SetSize({160, 120});
  window->canvas = striped({160, 120}, {kBlue});
  window->native->Present(window->canvas, {0, 0, 160, 120});
  EXPECT_EQ(window->native->GetScreenRect(), (ui::Rect{400, 300, 560, 420}));
  EXPECT_TRUE(ScreenShows({555, 415}, kBlue));
}

// A changed part of the canvas reaches the screen alone; the rest stays as presented.
TEST_F(Win32BackendTest, APresentCopiesTheChangedPart) {
  auto window = Show({L"changed", {200, 200, 300, 300}});
  ASSERT_TRUE(ScreenShows({250, 250}, kGreen));
  window->canvas = striped({100, 100}, {kBlue});
  window->native->Present(window->canvas, {0, 0, 50, 100});
  EXPECT_TRUE(ScreenShows({225, 250}, kBlue));
  EXPECT_TRUE(ScreenShows({275, 250}, kGreen));
}

// Wine composites the canvas's premultiplied pixels over what lies below only on a display
// with a compositing manager; a window that asked for no transparency shows them opaque.
TEST_F(Win32BackendTest, PerPixelAlphaIsBlendedWithWhatLiesBelow) {
  const std::vector<std::uint32_t> columns = {kBlue, 0x80800000, 0x00000000, 0x80808080};
  for (const bool transparent : {true, false}) {
    SCOPED_TRACE(transparent ? "transparent" : "opaque");
    auto window = Make({L"alpha", {200, 200, 400, 260}, 0, transparent});
    window->canvas = striped({200, 60}, columns);
    window->native->Present(window->canvas, {0, 0, 200, 60});
    window->native->Show(true);
    // The fully transparent strip shows the ground (the compositor's, not black).
    std::uint32_t ground = 0;
    const auto as_expected = [&] {
      const auto shown_ground = screen_->PixelAt({325, 230});
      ground = shown_ground.value_or(0);
      if (transparent && ground == 0) return false;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::uint32_t expected = transparent ? over(columns[i], ground) : columns[i] & 0xFFFFFF;
        if (!about(screen_->PixelAt({225 + 50 * static_cast<int>(i), 230}), expected)) return false;
      }
      return true;
    };
    EXPECT_TRUE(RunUntil(as_expected)) << std::hex << "ground " << ground << ", half red shown as "
                                       << screen_->PixelAt({275, 230}).value_or(0);
  }
}

TEST_F(Win32BackendTest, AClickReachesTheClientThroughTheMessageQueue) {
  auto window = Show({L"clicked", {200, 150, 300, 230}});
  xdotool_on(L"clicked", L"mousemove --window %1 30 20 click --window 0 1");
  ASSERT_TRUE(RunUntil([&] { return window->client.Got(Kind::kLeftUp); })) << window->client.Told();
  const ui::MouseInput* down = window->client.Last(Kind::kLeftDown);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->pt, (ui::Point{30, 20}));
  EXPECT_EQ(down->screen, (ui::Point{230, 170}));
  EXPECT_EQ(window->client.Last(Kind::kLeftUp)->pt, (ui::Point{30, 20}));
  EXPECT_EQ(window->client.Last(Kind::kMove)->pt, (ui::Point{30, 20}));
}

// The pressed button keeps the mouse for the window, as X11's implicit grab does: a drag by
// the caption that outruns the window goes on. Once released outside, the mouse has left.
TEST_F(Win32BackendTest, APressedButtonKeepsTheMouseUntilReleased) {
  auto window = Show({L"dragged", {200, 150, 300, 230}});
  xdotool_on(L"dragged", L"mousemove --window %1 50 40 mousedown --window 0 1 mousemove 450 190 mouseup --window 0 1");
  ASSERT_TRUE(RunUntil([&] { return window->client.Got(Kind::kLeftUp) && window->client.Got(Kind::kLeave); }))
      << window->client.Told();
  EXPECT_EQ(window->client.Last(Kind::kLeftUp)->pt, (ui::Point{250, 40}));
  EXPECT_EQ(window->client.Last(Kind::kMove)->screen, (ui::Point{450, 190}));
}

TEST_F(Win32BackendTest, TheMouseLeavingTheWindowIsReported) {
  auto window = Show({L"left", {200, 150, 300, 230}});
  xdotool_on(L"left", L"mousemove --window %1 30 20 mousemove 600 500");
  EXPECT_TRUE(RunUntil([&] { return window->client.Got(Kind::kLeave); })) << window->client.Told();
}

TEST_F(Win32BackendTest, TheWheelCountsWholeNotches) {
  auto window = Show({L"wheeled", {200, 150, 300, 230}});
  window->native->Activate();
  // The wheel goes to the focus window; Wine makes a button 4 (up) press a notch up.
  xdotool_on(L"wheeled", L"mousemove --window %1 10 10 click --window 0 4 click --window 0 5 click --window 0 5");
  ASSERT_TRUE(RunUntil([&] {
    return std::count_if(window->client.mouse.begin(), window->client.mouse.end(),
                         [](const ui::MouseInput& input) { return input.kind == Kind::kWheel; }) == 3;
  }));
  std::vector<int> notches;
  for (const ui::MouseInput& input : window->client.mouse)
    if (input.kind == Kind::kWheel) notches.push_back(input.wheel);
  EXPECT_EQ(notches, (std::vector<int>{1, -1, -1}));
  EXPECT_EQ(window->client.Last(Kind::kWheel)->pt, (ui::Point{10, 10}));
}

// Closing is the client's to decide: the window only asks.
TEST_F(Win32BackendTest, WmCloseAndAltF4AskTheClientToClose) {
  auto window = Show({L"closed", {200, 150, 300, 230}});
  PostMessageW(window->Handle(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(RunUntil([&] { return window->client.close_requests == 1; }));
  EXPECT_TRUE(window->native->IsShown());

  window->native->Activate();
  xdotool_on(L"closed", L"mousemove --window %1 10 10 key --window 0 alt+F4");
  EXPECT_TRUE(RunUntil([&] { return window->client.close_requests == 2; }));
  EXPECT_TRUE(window->native->IsShown());
}

// The client may destroy the window while the window reports to it, as a toolkit window closes.
TEST_F(Win32BackendTest, AClientMayDestroyTheWindowInAReport) {
  auto window = Show({L"destroyed", {200, 150, 300, 230}});
  const HWND hwnd = window->Handle();
  window->client.on_close = [&] { window->native.reset(); };
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  ASSERT_TRUE(RunUntil([&] { return window->native == nullptr; }));
  EXPECT_FALSE(IsWindow(hwnd));
}

// The system destroys a dialog with its owner; the dialog's window is then left alone.
TEST_F(Win32BackendTest, ADialogDestroyedWithItsOwnerIsLeftAlone) {
  auto owner = Show({L"gone_owner", {100, 100, 300, 250}});
  auto dialog = Show({L"gone_dialog", {150, 130, 250, 200}, kBlue, true, owner.get()});
  const HWND hwnd = dialog->Handle();
  owner->native.reset();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(dialog->Handle(), nullptr);
  EXPECT_FALSE(dialog->native->IsShown());
  dialog->native->Move({10, 10});
  dialog->native->Present(dialog->canvas, {0, 0, 100, 70});
  EXPECT_EQ(dialog->native->GetScreenRect(), ui::Rect{});
}

// The session's end closes the windows at once (the process may end when the message is
// answered), as a lost X display does: a window without an owner asks its client, a dialog
// goes with its owner.
TEST_F(Win32BackendTest, TheEndOfTheSessionClosesTheWindowsWithoutAnOwner) {
  auto owner = Show({L"session", {100, 100, 300, 250}});
  auto dialog = Show({L"session_dialog", {150, 130, 250, 200}, kBlue, true, owner.get()});
  for (const auto* window : {owner.get(), dialog.get()})
    EXPECT_EQ(SendMessageW(window->Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
  // An end that another program cancelled is no end. (lParam 0: the system shuts down.)
  SendMessageW(owner->Handle(), WM_ENDSESSION, FALSE, 0);
  EXPECT_EQ(owner->client.close_requests, 0);

  for (const auto* window : {owner.get(), dialog.get()}) SendMessageW(window->Handle(), WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(owner->client.close_requests, 1);
  EXPECT_EQ(dialog->client.close_requests, 0);
}

TEST_F(Win32BackendTest, DisplayAndDpiNoticesReachTheClient) {
  auto window = Show({L"notices", {100, 100, 200, 200}});
  RECT suggested{100, 100, 250, 250};
  SendMessageW(window->Handle(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  SendMessageW(window->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  const std::vector<RecordingClient::Notice> expected = {
      {ui::kWmDisplayChange, 32, MAKELPARAM(1024, 768)},
      {ui::kWmDpiChanged, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)}};
  EXPECT_EQ(window->client.notices, expected);
}

// The system keeps a dialog above its owner, even when the owner is clicked (an owner that is
// enabled, as it is while the dialog runs without a modal loop, takes the click).
TEST_F(Win32BackendTest, ADialogStaysAboveItsOwner) {
  auto owner = Show({L"owner", {100, 100, 300, 250}, kBlue});
  auto dialog = Show({L"dialog", {150, 130, 250, 200}, kGreen, true, owner.get()});
  dialog->native->Activate();
  EXPECT_EQ(GetWindow(dialog->Handle(), GW_OWNER), owner->Handle());
  ASSERT_TRUE(ScreenShows({200, 160}, kGreen));

  xdotool_on(L"owner", L"mousemove --window %1 10 10 click --window 0 1");
  ASSERT_TRUE(RunUntil([&] { return owner->client.Got(Kind::kLeftUp); }));
  EXPECT_EQ(GetForegroundWindow(), owner->Handle());
  EXPECT_TRUE(ScreenShows({200, 160}, kGreen));
}

// A disabled owner (that of a modal dialog) takes no input, and a click on it leaves the dialog
// in front; enabled again, it takes the next click.
TEST_F(Win32BackendTest, ADisabledOwnerTakesNoInputAndLeavesItsDialogInFront) {
  auto owner = Show({L"disabled_owner", {100, 100, 300, 250}, kBlue});
  auto dialog = Show({L"enabled_dialog", {150, 130, 250, 200}, kGreen, true, owner.get()});
  owner->native->SetEnabled(false);
  dialog->native->Activate();
  EXPECT_FALSE(IsWindowEnabled(owner->Handle()));

  // A click on the owner, then the pointer onto the dialog: once the dialog has the move, the
  // click has been handled (one queue holds both windows' input, in order).
  xdotool_on(L"disabled_owner", L"mousemove --window %1 10 10 click --window 0 1 mousemove 200 160");
  ASSERT_TRUE(RunUntil([&] { return dialog->client.Got(Kind::kMove); }));
  EXPECT_TRUE(owner->client.mouse.empty()) << owner->client.Told();
  EXPECT_EQ(GetForegroundWindow(), dialog->Handle());

  owner->native->SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
  xdotool_on(L"disabled_owner", L"mousemove --window %1 10 10 click --window 0 1");
  ASSERT_TRUE(RunUntil([&] { return owner->client.Got(Kind::kLeftUp); }));
  EXPECT_EQ(GetForegroundWindow(), owner->Handle());
}

TEST_F(Win32BackendTest, MinimiseAndTheResizableFrame) {
  auto window = Show({L"framed", {100, 100, 200, 180}});
  const auto style = [&] { return static_cast<DWORD>(GetWindowLongW(window->Handle(), GWL_STYLE)); };
  window->native->SetResizable(true);
  EXPECT_EQ(style() & (WS_THICKFRAME | WS_MAXIMIZEBOX), DWORD{WS_THICKFRAME | WS_MAXIMIZEBOX});
  // The layout draws the frame: the whole window stays client area.
  RECT client{};
  GetClientRect(window->Handle(), &client);
  EXPECT_EQ((ui::Size{client.right, client.bottom}), (ui::Size{100, 80}));
  window->native->SetResizable(false);
  EXPECT_EQ(style() & (WS_THICKFRAME | WS_MAXIMIZEBOX), DWORD{0});

  window->native->Minimize();
  EXPECT_TRUE(IsIconic(window->Handle()));
}

// An .ico file of one 32 x 32 picture of 32-bit pixels.
std::string ico_file() {
  std::string bytes;
  const auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  };
  const std::uint32_t pixels = 32 * 32 * 4, mask = 32 * 4, image = 40 + pixels + mask;
  put(0, 2), put(1, 2), put(1, 2);                           // reserved, type icon, one entry
  put(32, 1), put(32, 1), put(0, 1), put(0, 1);              // width, height, colours, reserved
  put(1, 2), put(32, 2), put(image, 4), put(6 + 16, 4);      // planes, bits, bytes, offset
  put(40, 4), put(32, 4), put(64, 4), put(1, 2), put(32, 2);  // bitmap header: size, 32 x (2 x 32)
  put(0, 4), put(pixels, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
  for (std::uint32_t i = 0; i < 32 * 32; ++i) put(0xFF2080E0, 4);
  bytes.append(mask, '\0');
  return bytes;
}

TEST_F(Win32BackendTest, TheIconComesFromAnIcoFileOnly) {
  auto window = Make({L"icon", {100, 100, 200, 180}});
  const auto icon = [&](WPARAM which) { return SendMessageW(window->Handle(), WM_GETICON, which, 0); };
  test_support::TempDir dir;
  ASSERT_TRUE(window->native->SetIcon(dir.write("logo.ico", ico_file())));
  const LRESULT big = icon(ICON_BIG), small_icon = icon(ICON_SMALL);
  EXPECT_NE(big, 0);
  EXPECT_NE(small_icon, 0);

  // A picture of another format named .ico, and no file at all: no icon, the old one stays.
  for (const std::wstring& path : {dir.write("png.ico", "\x89PNG\r\n\x1a\n"), dir.wide("missing.ico")}) {
    EXPECT_FALSE(window->native->SetIcon(path));
    EXPECT_EQ(icon(ICON_BIG), big);
    EXPECT_EQ(icon(ICON_SMALL), small_icon);
  }
}

// Wine takes the monitor from the X screen and its work area from _NET_WORKAREA, which
// composited_display sets as a 40-pixel task bar would.
TEST_F(Win32BackendTest, TheMonitorItsWorkAreaAndTheDpi) {
  const std::vector<ui::Rect> monitors = backend_->Monitors();
  EXPECT_EQ(monitors, std::vector<ui::Rect>{(ui::Rect{0, 0, 1024, 768})});
  EXPECT_EQ(backend_->WorkArea(monitors.front()), (ui::Rect{0, 0, 1024, 728}));
  EXPECT_EQ(backend_->ScreenDpi(), 96);
}

// The loop's sleep ends at its deadline, or before it (long before) on a Wake or on input.
TEST_F(Win32BackendTest, WaitEndsOnItsDeadlineAWakeOrInput) {
  backend_->DispatchEvents();
  const auto deadline = backend_->Now() + 30ms;
  backend_->Wait(deadline);
  EXPECT_GE(backend_->Now(), deadline);

  const auto wait_ends_early = [&] {
    const auto limit = backend_->Now() + 20s;
    backend_->Wait(limit);
    return backend_->Now() < limit;
  };
  // A Wake that came before the Wait counts; one from another thread ends it.
  backend_->Wake();
  EXPECT_TRUE(wait_ends_early());
  {
    std::jthread waker([&] { backend_->Wake(); });
    EXPECT_TRUE(wait_ends_early());
  }
  // Input in the queue, even input the thread has seen already.
  auto window = Make({L"waited", {100, 100, 200, 180}});
  backend_->DispatchEvents();
  PostMessageW(window->Handle(), WM_USER, 0, 0);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE));
  EXPECT_TRUE(wait_ends_early());
}

}  // namespace
