#pragma once
// The backend on an X11 display, through plain Xlib (whose headers stay inside the .cpp: their
// global names clash with everyone's).
//
// Windows have no decorations of the window manager (the layouts draw their own), show their
// canvas by copying it to the window in one step, and are per-pixel transparent through a
// 32-bit visual when a compositing manager runs; otherwise they are opaque, with transparent
// pixels drawn over a dark ground. The window manager's close button or Alt+F4 arrive as close
// requests. The DPI is the display's Xft.dpi (96 without it).
//
// Wait sleeps in poll() on the display connection and an eventfd that Wake writes, with the
// deadline as the time-out.
#include <memory>
#include <string>

#include "ui/backend/backend.h"

namespace ui {

class X11Backend : public Backend {
 public:
  // Connects to the display (an empty name means $DISPLAY); null when that fails.
  static std::unique_ptr<X11Backend> Open(const std::string& display_name);
  ~X11Backend() override;

  std::unique_ptr<NativeWindow> CreateNativeWindow(const NativeWindowOptions& options,
                                                   NativeWindowClient& client) override;
  Size ScreenSize() const override;
  int ScreenDpi() const override;
  TimePoint Now() const override { return std::chrono::steady_clock::now(); }
  void DispatchEvents() override;
  void Wait(std::optional<TimePoint> deadline) override;
  void Wake() override;

  // Writes what the display shows of the window (one of this backend's) as a PNG.
  bool CaptureWindow(const NativeWindow& window, const std::wstring& png_path);
  // How many requests the connection has sent to the display so far (for diagnostics).
  unsigned long RequestsSent() const;

  struct State;

 private:
  explicit X11Backend(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace ui
