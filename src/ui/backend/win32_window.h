#pragma once
// One window of the Win32 backend: a popup of the window class named by the options' class
// name (registered on first use), layered, showing the canvas through UpdateLayeredWindow, with
// per-pixel alpha when the options ask for transparency and opaque otherwise. The layouts draw
// their own frame: the whole window is client area. Only the backend's own files and its tests
// include this header (it brings in <windows.h>).
//
// The window reports to its client, on the loop's thread, as the system delivers the messages:
// mouse input in device pixels (the left button captures the mouse until it is released, as
// X11's implicit grab does; the wheel in whole notches; a leave when the mouse leaves the
// window), close requests (WM_CLOSE: the system menu, Alt+F4, the task bar; and the end of the
// session for a window without an owner), exposes, and WM_DISPLAYCHANGE and WM_DPICHANGED as
// display notices. A window with an owner is the owner's owned popup: the system keeps it above
// its owner and out of the task bar. A disabled window (EnableWindow) gets no input, and a
// click on it does not activate it: the modal dialog over it stays in front. Sizes and places
// are screen pixels (the process is DPI aware).
//
// A window the system refuses to make (a class that cannot be registered) is logged and does
// nothing; so is one the system destroyed with its owner.
#include <windows.h>

#include <memory>
#include <optional>
#include <type_traits>

#include "ui/backend/backend.h"
#include "ui/backend/win32_bitmap.h"

namespace ui {

class Win32Window : public NativeWindow {
 public:
  Win32Window(const NativeWindowOptions& options, NativeWindowClient& client);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  void SetSize(Size size) override;
  void Move(Point top_left) override;
  Rect GetScreenRect() const override;
  void Show(bool show) override;
  bool IsShown() const override;
  void Activate() override;
  void Minimize() override;
  void SetResizable(bool resizable) override;
  void SetEnabled(bool enabled) override;
  bool SetIcon(const std::wstring& ico_path) override;
  void Present(const Canvas& canvas, const Rect& rect) override;

  HWND Handle() const { return hwnd_; }

 private:
  struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
  };
  using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  // The window's answer to `message`; none leaves it to the system's default.
  std::optional<LRESULT> Handle(UINT message, WPARAM wparam, LPARAM lparam);
  std::optional<LRESULT> HandleMouse(UINT message, WPARAM wparam, LPARAM lparam);
  // The left button released at `pt`: the capture ends.
  void Release(POINT pt);
  void Wheel(int delta, POINT screen);
  void TrackLeave();
  void LeftOnRelease();
  void Mouse(MouseInput::Kind kind, POINT client, int wheel = 0);
  void Paint();

  NativeWindowClient& client_;
  HWND hwnd_ = nullptr;
  const bool transparent_;
  const bool top_level_;
  bool tracking_leave_ = false;
  int wheel_rest_ = 0;  // wheel movement short of a whole notch
  Win32Bitmap bitmap_;
  UniqueIcon big_icon_;
  UniqueIcon small_icon_;
};

}  // namespace ui
