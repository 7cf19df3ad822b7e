#pragma once
// A backend without a display. Its windows exist only as the canvases the toolkit paints (the
// same pixels a person would see on X11); tests drive them through HeadlessWindow: they inject
// mouse input and close requests, and read the window's place and state. The monitors and the
// DPI are the test's.
//
// Time is virtual by default: a Wait with a deadline moves the clock to the deadline at once,
// so running the loop for ten seconds of timers takes no real time. A Wait without a deadline
// blocks for real until a Wake (a post from another thread). In real time (benchmarks) Wait
// sleeps until the deadline or a Wake, as a real backend does.
#include <condition_variable>
#include <mutex>

#include "ui/backend/backend.h"

namespace ui {

class HeadlessWindow : public NativeWindow {
 public:
  HeadlessWindow(const NativeWindowOptions& options, NativeWindowClient& client);

  void SetSize(Size size) override { rect_ = Rect::FromSize({rect_.left, rect_.top}, size); }
  void Move(Point top_left) override { rect_ = Rect::FromSize(top_left, rect_.GetSize()); }
  Rect GetScreenRect() const override { return rect_; }
  void Show(bool show) override { shown_ = show; }
  bool IsShown() const override { return shown_; }
  void Activate() override { active_ = true; }
  void Minimize() override { minimized_ = true; }
  void SetResizable(bool resizable) override { resizable_ = resizable; }
  // Recorded only: the test's input reaches the client either way.
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool SetIcon(const std::wstring& ico_path) override {
    icon_path_ = ico_path;
    return true;
  }
  // The canvas is all there is to show: nothing to copy.
  void Present(const Canvas&, const Rect&) override {}

  // Test input, delivered at once. Points are in the window's client area.
  void Inject(const MouseInput& input) { client_.OnNativeMouse(input); }
  void MoveMouse(Point pt);
  // Moves the pointer to `pt`, presses and releases the left button there.
  void Click(Point pt);
  void RequestClose() { client_.OnNativeCloseRequest(); }
  // A notice of the system about the window's display (kWmDisplayChange, kWmDpiChanged).
  void NotifyDisplay(std::uint32_t message, WParam wparam, LParam lparam) {
    client_.OnNativeDisplayNotice(message, wparam, lparam);
  }

  const NativeWindowOptions& Options() const { return options_; }
  bool IsActive() const { return active_; }
  bool IsMinimized() const { return minimized_; }
  bool IsResizable() const { return resizable_; }
  bool IsEnabled() const { return enabled_; }
  // The path of the icon last set; empty before. Nothing reads the file.
  const std::wstring& IconPath() const { return icon_path_; }

 private:
  MouseInput At(MouseInput::Kind kind, Point pt) const;

  NativeWindowOptions options_;
  NativeWindowClient& client_;
  Rect rect_;
  bool shown_ = false;
  bool active_ = false;
  bool minimized_ = false;
  bool resizable_ = true;
  bool enabled_ = true;
  std::wstring icon_path_;
};

class HeadlessBackend : public Backend {
 public:
  enum class Clock { kVirtual, kReal };

  // `monitors` in screen pixels, the primary one first (not empty).
  explicit HeadlessBackend(Clock clock = Clock::kVirtual, std::vector<Rect> monitors = {{0, 0, 1920, 1080}},
                           int dpi = 96);

  // From now on one monitor of `screen`'s size shows the screen, at `dpi`.
  void SetScreen(Size screen, int dpi) {
    monitors_ = {Rect::FromSize({}, screen)};
    dpi_ = dpi;
  }

  std::unique_ptr<NativeWindow> CreateNativeWindow(const NativeWindowOptions& options,
                                                   NativeWindowClient& client) override;
  std::vector<Rect> Monitors() const override { return monitors_; }
  int ScreenDpi() const override { return dpi_; }
  TimePoint Now() const override;
  void DispatchEvents() override {}
  void Wait(std::optional<TimePoint> deadline) override;
  void Wake() override;

 private:
  const Clock clock_;
  std::vector<Rect> monitors_;
  int dpi_;
  TimePoint virtual_now_;
  std::mutex lock_;
  std::condition_variable woken_signal_;
  bool woken_ = false;
};

}  // namespace ui
