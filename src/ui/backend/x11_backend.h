#pragma once
// The backend on an X11 display, through plain Xlib, whose headers stay inside the backend's
// own files (their global names clash with everyone's): this header names none of them.
//
// The backend owns the connection to the display (x11_connection.h) and makes windows on it
// (x11_window.h: undecorated, per-pixel transparent when a compositing manager runs). The
// monitors are the active ones RandR 1.5 tells (those `xrandr --setmonitor` defines among
// them), the one it flags primary first, else in its order; a display without RandR 1.5, or
// without monitors, has the whole screen as its one monitor. The DPI is the display's Xft.dpi
// (96 without it).
//
// Wait sleeps in poll() on the display connection and an eventfd that Wake writes, with the
// deadline as the time-out.
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/unique_fd.h"
#include "ui/backend/backend.h"

namespace ui {

class X11Connection;

class X11Backend : public Backend {
 public:
  // Connects to the display (an empty name means $DISPLAY); null when that fails.
  static std::unique_ptr<X11Backend> Open(const std::string& display_name);
  ~X11Backend() override;

  std::unique_ptr<NativeWindow> CreateNativeWindow(const NativeWindowOptions& options,
                                                   NativeWindowClient& client) override;
  std::vector<Rect> Monitors() const override;
  int ScreenDpi() const override;
  TimePoint Now() const override { return std::chrono::steady_clock::now(); }
  void DispatchEvents() override;
  void Wait(std::optional<TimePoint> deadline) override;
  void Wake() override;

  // Writes what the display shows of the window (one of this backend's) as a PNG.
  bool CaptureWindow(const NativeWindow& window, const std::wstring& png_path);
  // How many requests the connection has sent to the display so far (for diagnostics).
  unsigned long RequestsSent() const;

 private:
  explicit X11Backend(std::unique_ptr<X11Connection> connection);

  std::unique_ptr<X11Connection> connection_;
  platform::UniqueFd wake_;
  bool tells_monitors_;
};

}  // namespace ui
