// The toolkit's windows on the Win32 backend under Wine, on an X display of the test's own with
// a compositing manager (tests/ui/composited_display): the launch page's animation driven by
// its control timer through the real loop, and the failure dialog run modally over its owner
// with input through the real message queue (xdotool).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "test_window.h"
#include "tq_common/string_helper.h"
#include "ui/backend/win32_backend.h"
#include "ui/controls/button.h"
#include "win32_display.h"

namespace ui_test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kScript = ui::kWmUser + 11;
// Where the pointer waits while nothing is clicked: off the windows (Xvfb draws it into the
// screen the tests read).
constexpr ui::Point kPointerAside{1010, 750};

// Posts quits when ten seconds pass before the guard goes, one a second (the first may end a
// run nested in the modal one): a modal run whose ending never comes fails its test instead of
// holding it until ctest's time-out.
class QuitGuard {
 public:
  QuitGuard() : thread_([this](std::stop_token stop) { Watch(stop); }) {}
  bool Fired() const { return fired_; }

 private:
  void Watch(std::stop_token stop) {
    std::mutex lock;
    std::unique_lock held(lock);
    std::condition_variable_any stopped;
    auto wait = 10s;
    while (!stopped.wait_for(held, stop, wait, [&] { return stop.stop_requested(); })) {
      fired_ = true;
      ui::Toolkit::Get().PostQuit();
      wait = 1s;
    }
  }

  std::atomic<bool> fired_{false};
  std::jthread thread_;
};

class Win32WindowTest : public Win32Display {
 protected:
  void SetUp() override {
    Win32Display::SetUp();
    if (IsSkipped()) return;
    auto backend = ui::Win32Backend::Open();
    ASSERT_NE(backend, nullptr);
    ui::Toolkit::UseBackend(std::move(backend));
    uses_win32_ = true;
    xdotool(wstring_format(L"mousemove %d %d", kPointerAside.x, kPointerAside.y));
    ASSERT_TRUE(RunUntil(Pump, [] { return pointer_position() == kPointerAside; }));
  }
  void TearDown() override {
    if (uses_win32_) ui::Toolkit::UseBackend(std::make_unique<ui::HeadlessBackend>());
  }

  // A little of the toolkit's loop: timers fire, windows paint.
  static void Run() { ui::Toolkit::Get().RunFor(10ms); }
  // The system's messages alone: the toolkit's timers wait.
  static void Pump() {
    ui::Backend& backend = ui::Toolkit::Get().GetBackend();
    backend.DispatchEvents();
    backend.Wait(backend.Now() + 20ms);
  }

  // What the screen must show of `window`: its canvas over the compositor's ground (read off
  // the windows, at the screen's corner).
  std::vector<std::uint32_t> Expected(const ui::WindowBase& window) const {
    const std::uint32_t ground = screen_->PixelAt({2, 2}).value_or(0);
    const ui::Canvas& canvas = window.GetCanvas();
    std::vector<std::uint32_t> expected;
    for (int y = 0; y < canvas.GetSize().cy; ++y)
      for (int x = 0; x < canvas.GetSize().cx; ++x) expected.push_back(over(canvas.Row(y)[x], ground));
    return expected;
  }
  bool ScreenShowsAll(const ui::Rect& rect, const std::vector<std::uint32_t>& expected) const {
    const auto shown = screen_->Pixels(rect);
    return shown && AlikeEverywhere(*shown, expected);
  }
  static bool AlikeEverywhere(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!about(a[i], b[i])) return false;
    return true;
  }

  bool uses_win32_ = false;
};

// The frame the strip shows: its source's left edge over the frame width.
int frame_index(const FrameImageUI& frame) {
  return std::stoi(text_between(frame.GetBkImage(), L"source='", L",")) / 360;
}

// The control timer moves the strip on through the real loop, in real time; each frame reaches
// the screen, and the screen changes from one frame to the next.
TEST_F(Win32WindowTest, TheLaunchAnimationPlaysOnTheScreen) {
  TestWindow window;
  ASSERT_TRUE(window.Create(nullptr, L"launch"));
  FrameImageUI* frame = window.ShowLaunchPage();
  window.GetNativeWindow()->Move({100, 100});
  window.ShowWindow();
  const ui::Rect rect = window.GetWindowRect();

  const auto started = std::chrono::steady_clock::now();
  frame->Play(true);
  std::vector<std::vector<std::uint32_t>> pictures;
  int index = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(RunUntil(Run, [&] { return frame_index(*frame) > index; })) << "after frame " << index;
    index = frame_index(*frame);
    // The loop paints the frame in the round its timer fired; while the screen catches up, no
    // timer fires.
    pictures.push_back(Expected(window));
    EXPECT_TRUE(RunUntil(Pump, [&] { return ScreenShowsAll(rect, pictures.back()); })) << "frame " << index;
  }
  EXPECT_FALSE(AlikeEverywhere(pictures[0], pictures[1]));
  EXPECT_FALSE(AlikeEverywhere(pictures[1], pictures[2]));
  // Frame n comes with the timer's (n + 1)th tick, each at least its interval after the last.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 40ms * (index + 1));
}

// How the user ends the failure dialog, the pointer over its retry button: xdotool's action
// and the dialog's result.
struct Ending {
  const char* name;
  const wchar_t* action;
  int result;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class Win32ModalTest : public Win32WindowTest, public ::testing::WithParamInterface<Ending> {};

// What the test saw while the dialog ran.
struct ModalRun {
  bool owner_enabled = true;
  bool shown_above_owner = false;
  bool hovered = false;
  bool dialog_active_after_owner_click = false;
  bool owner_enabled_when_destroyed = false;
};

// The failure dialog over its owner, as the launcher runs it: above the owner and in front,
// the owner disabled by the system (a click on it does not activate it), ended by the user
// through the real message queue; the owner enabled again before the dialog goes, and active
// after it.
TEST_P(Win32ModalTest, TheFailureDialogRunsModallyOverItsOwner) {
  TestWindow owner;
  ASSERT_TRUE(owner.Create(nullptr, L"owner"));
  owner.GetNativeWindow()->Move({100, 100});
  owner.ShowWindow();
  TestWindow dialog(dialog_hooks());
  ASSERT_TRUE(dialog.Create(&owner, L"failed"));
  dialog.CenterWindow();
  dialog.on_click = [&](const std::wstring& name) { dialog.Close(name == L"retry_btn" ? 1 : 0); };
  const ui::NativeWindow& owner_native = *owner.GetNativeWindow();
  const ui::Rect rect = dialog.GetWindowRect();
  const auto* retry_button = dialog.Find<ui::Button>(L"retry_btn");

  ModalRun run;
  dialog.on_message = [&](std::uint32_t message) {
    if (message == ui::kWmDestroy) run.owner_enabled_when_destroyed = is_enabled(owner_native);
    if (message != kScript) return;
    // Inside the modal run. The dialog's ground shows where both windows lie.
    run.owner_enabled = is_enabled(owner_native);
    run.shown_above_owner = ScreenShows(Run, {rect.left + 5, rect.top + 5}, 0x263040);
    // A click on the owner, then the pointer onto retry: once retry is hot, the click on the
    // owner has been handled (one queue holds both windows' input, in order).
    const ui::Point retry = dialog.CentreOf(L"retry_btn");
    xdotool_on(L"owner", wstring_format(L"mousemove --window %%1 60 300 click --window 0 1 mousemove %d %d",
                                        rect.left + retry.x, rect.top + retry.y));
    run.hovered = RunUntil(Run, [&] { return retry_button->IsHot(); });
    run.dialog_active_after_owner_click = is_active(*dialog.GetNativeWindow());
    run.shown_above_owner = run.shown_above_owner && ScreenShows(Run, {rect.left + 5, rect.top + 5}, 0x263040);
    xdotool_on(L"failed", GetParam().action);
  };
  dialog.PostMessage(kScript);
  const QuitGuard guard;
  EXPECT_EQ(dialog.ShowModal(), GetParam().result);
  EXPECT_FALSE(guard.Fired()) << "the dialog's ending never came";

  EXPECT_FALSE(run.owner_enabled);
  EXPECT_TRUE(run.shown_above_owner);
  EXPECT_TRUE(run.hovered);
  EXPECT_TRUE(run.dialog_active_after_owner_click);
  EXPECT_TRUE(owner.clicks.empty());
  EXPECT_TRUE(run.owner_enabled_when_destroyed);
  EXPECT_FALSE(dialog.IsWindow());
  EXPECT_TRUE(is_enabled(owner_native));
  EXPECT_TRUE(is_active(owner_native));
}

const Ending kEndings[] = {{"Retry", L"click --window 0 1", 1}, {"AltF4", L"key --window 0 alt+F4", ui::kResultClosed}};
std::string ending_name(const ::testing::TestParamInfo<Ending>& ending) { return ending.param.name; }
INSTANTIATE_TEST_SUITE_P(Endings, Win32ModalTest, ::testing::ValuesIn(kEndings), ending_name);

}  // namespace
}  // namespace ui_test
