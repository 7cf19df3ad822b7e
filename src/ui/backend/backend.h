#pragma once
// What the toolkit needs from a window system. A backend makes native windows that show a
// window's canvas and report mouse input and close requests to their client, tells the
// monitors that show the screen and the DPI, keeps the time, and lets the message loop sleep
// until something happens: native input, a Wake from any thread, or a deadline.
//
// Three backends exist: X11 and Win32 (real windows of the system) and headless (windows exist
// only as their canvases; tests inject input and time is virtual). Only Wake may be called from a
// thread other than the loop's.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/mouse_input.h"
#include "ui/core/timer_queue.h"
#include "ui/geometry.h"
#include "ui/render/canvas.h"
#include "ui/window/messages.h"

namespace ui {

class NativeWindow;

struct NativeWindowOptions {
  std::wstring class_name;
  std::wstring title;
  Size size;  // client size in device pixels
  bool transparent = false;
  const NativeWindow* owner = nullptr;  // a dialog's owner window
};

// The receiver of a native window's reports: the toolkit's window.
class NativeWindowClient {
 public:
  virtual void OnNativeMouse(const MouseInput& input) = 0;
  virtual void OnNativeCloseRequest() = 0;
  // The system lost the window's pixels; the client presents its canvas again.
  virtual void OnNativeExpose() = 0;
  // A notice of the system about the window's display: kWmDisplayChange or kWmDpiChanged
  // (window_base's messages), with the system's parameters.
  virtual void OnNativeDisplayNotice(std::uint32_t message, WParam wparam, LParam lparam) = 0;

 protected:
  ~NativeWindowClient() = default;
};

// A window of the system, created hidden, gone when destroyed.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual void SetSize(Size size) = 0;
  virtual void Move(Point top_left) = 0;
  virtual Rect GetScreenRect() const = 0;
  virtual void Show(bool show) = 0;
  virtual bool IsShown() const = 0;
  // Raises the window and gives it the keyboard focus.
  virtual void Activate() = 0;
  virtual void Minimize() = 0;
  virtual void SetResizable(bool resizable) = 0;
  // Whether the system lets the window take input: a disabled window (the owner of a running
  // modal dialog) gets no mouse or keyboard input and is not activated by a click; the system
  // keeps its dialog in front. Where the system has no such state the call does nothing, and
  // the toolkit's own blocking (WindowBase::ShowModal) is all there is.
  virtual void SetEnabled(bool enabled) = 0;
  // The picture the system shows for the window (task lists, title bar), read from the .ico
  // file at `ico_path` by the system's icon loader (see icon_file.h for the X11 one); false,
  // the icon unchanged, when the file cannot be read as an icon.
  virtual bool SetIcon(const std::wstring& ico_path) = 0;
  // Copies `rect` of the canvas (the window's size) to the screen.
  virtual void Present(const Canvas& canvas, const Rect& rect) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::unique_ptr<NativeWindow> CreateNativeWindow(const NativeWindowOptions& options,
                                                           NativeWindowClient& client) = 0;
  // The monitors that show the screen, in screen pixels, the primary one first; never empty
  // (the whole screen where the system tells no monitors).
  virtual std::vector<Rect> Monitors() const = 0;
  // The part of `monitor` (one of Monitors()) that windows may use, without the task bar and
  // the like; the whole monitor where the system keeps no such part.
  virtual Rect WorkArea(const Rect& monitor) const { return monitor; }
  virtual int ScreenDpi() const = 0;
  virtual TimePoint Now() const = 0;
  // Delivers the native input that arrived to the windows' clients.
  virtual void DispatchEvents() = 0;
  // Returns when native input arrived, Wake was called, or the deadline passed (no deadline:
  // no time limit). A Wake that came before the call counts.
  virtual void Wait(std::optional<TimePoint> deadline) = 0;
  // Any thread: ends the current or next Wait.
  virtual void Wake() = 0;

  Rect PrimaryMonitor() const { return Monitors().front(); }
  // The first monitor that holds `pt`; the primary one when none does.
  Rect MonitorAt(Point pt) const {
    const std::vector<Rect> monitors = Monitors();
    const auto found = std::find_if(monitors.begin(), monitors.end(), [&](const Rect& m) { return m.Contains(pt); });
    return found != monitors.end() ? *found : monitors.front();
  }
};

}  // namespace ui
