#pragma once
// The X display of a Win32 window test under Wine, as tests/ui/composited_display starts it for
// each test: the screen a person sees (compositing included), read from Xvfb's screen file;
// xdotool on Wine's X windows; the system's facts about a window; and a loop run until what
// the test waits for shows. Tests that find no such display skip (Win32Display).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/backend/backend.h"
#include "ui/geometry.h"
#include "ui/render/canvas.h"

namespace ui_test {

// A Unix path as Wine's Z: drive names it.
std::wstring dos_path(const std::string& unix_path);

// The X screen as a person sees it, compositing included: Xvfb's screen file (XWD: a header of
// big-endian 32-bit fields, a colour map, then the rows of 32-bit pixels, least significant
// byte first).
class XScreen {
 public:
  explicit XScreen(std::wstring path) : path_(std::move(path)) {}

  // The colour 0xRRGGBB at `pt`; none when the file cannot be read.
  std::optional<std::uint32_t> PixelAt(ui::Point pt) const;
  // The colours 0xRRGGBB of `rect` (on the screen), row after row; none when the file cannot
  // be read.
  std::optional<std::vector<std::uint32_t>> Pixels(const ui::Rect& rect) const;

 private:
  std::wstring path_;
};

// A premultiplied 0xAARRGGBB pixel over an opaque 0xRRGGBB ground, as a compositor blends it.
std::uint32_t over(std::uint32_t pixel, std::uint32_t ground);

// Colours equal within one step per channel (compositors round their own way).
bool about(std::optional<std::uint32_t> shown, std::uint32_t expected);

// A canvas of `size` whose columns are `columns` (premultiplied), from left to right in equal
// strips.
ui::Canvas striped(ui::Size size, const std::vector<std::uint32_t>& columns);

// Starts xdotool with `arguments` on the display. Wine starts a Unix program itself but gives
// no handle to wait for: the tests wait for what it does.
void xdotool(const std::wstring& arguments);
// xdotool `actions` on the X window of the window titled `title`, once Wine has mapped it.
// Presses name `--window 0`: through XTEST, as a person's; by default xdotool would send them
// to the window found as synthetic events. The server takes one client's requests in order:
// a press comes where the pointer was moved before it (`mousemove --sync` would wait for ever
// when the pointer is there already).
void xdotool_on(const std::wstring& title, const std::wstring& actions);

// The system's facts about a window of the Win32 backend, for tests that cannot include
// <windows.h> (its macros rename the toolkit's SendMessage and PostMessage).
bool is_enabled(const ui::NativeWindow& window);
// The foreground window, and its thread's active one.
bool is_active(const ui::NativeWindow& window);
// Where the system has the mouse pointer, in screen pixels.
ui::Point pointer_position();

class Win32Display : public ::testing::Test {
 protected:
  void SetUp() override;

  // Runs `step` (a little of a loop) until `condition` holds; false when ten seconds pass
  // without it. What the screen shows comes from other processes: a step must not wait long.
  template <typename Step, typename Condition>
  static bool RunUntil(Step step, Condition condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      step();
    }
    return true;
  }
  template <typename Step>
  bool ScreenShows(Step step, ui::Point pt, std::uint32_t colour) const {
    return RunUntil(step, [&] { return about(screen_->PixelAt(pt), colour & 0xFFFFFF); });
  }
  template <typename Step>
  bool ScreenDoesNotShow(Step step, ui::Point pt, std::uint32_t colour) const {
    return RunUntil(step, [&] { return !about(screen_->PixelAt(pt), colour & 0xFFFFFF); });
  }

  std::unique_ptr<XScreen> screen_;
};

}  // namespace ui_test
