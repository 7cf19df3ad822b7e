#pragma once
// One window of the X11 backend. Only the backend's own files include this header (it brings
// in Xlib through x11_connection.h, after everything else).
//
// The window has no decorations of the window manager (the layouts draw their own), shows its
// canvas by copying its words to the window in one step, and is per-pixel transparent through a
// 32-bit visual when a compositing manager runs; otherwise it is opaque, with transparent
// pixels drawn over a dark ground. The window manager's close button or Alt+F4 arrive as close
// requests. A window with an owner is the owner's transient (a dialog).
//
// The window registers itself with its connection while it exists, so that the backend can
// hand it the events meant for it. Once the connection is lost the window's operations and its
// destructor leave the display alone (GetScreenRect then tells only the size).
#include "ui/backend/backend.h"

// Xlib last: its macros must not reach the headers above.
#include "ui/backend/x11_connection.h"

namespace ui {

class X11Window : public NativeWindow {
 public:
  X11Window(X11Connection& connection, const NativeWindowOptions& options, NativeWindowClient& client);
  ~X11Window() override;

  void SetSize(Size size) override;
  void Move(Point top_left) override;
  Rect GetScreenRect() const override;
  void Show(bool show) override;
  bool IsShown() const override { return shown_; }
  void Activate() override;
  void Minimize() override;
  void SetResizable(bool resizable) override;
  // X has no disabled windows, and a window manager may still activate the owner of a
  // dialog: the toolkit keeps the input away from it (WindowBase::ShowModal).
  void SetEnabled(bool) override {}
  bool SetIcon(const std::wstring& ico_path) override;
  void Present(const Canvas& canvas, const Rect& rect) override;

  // Hands one event of this window to its client.
  void Handle(const XEvent& event);
  // Asks the client to close, as the window manager's close button does.
  void RequestClose() { client_.OnNativeCloseRequest(); }
  // Not a dialog: the window has no owner.
  bool IsTopLevel() const { return top_level_; }
  ::Window Xid() const { return xid_; }

 private:
  // The visual and depth of a window `transparent` asks for, and how its pixels are laid out.
  void ChooseVisual(bool transparent);
  void SetProperties(const NativeWindowOptions& options);
  // Waits until the server has mapped the window.
  void AwaitMap();
  // The canvas's `rect` drawn over the ground colour, in the frame image.
  const Canvas& OverGround(const Canvas& canvas, const Rect& rect);
  // Copies `rect` of a picture the window's size to the window.
  void Copy(const Canvas& picture, const Rect& rect);
  void Mouse(MouseInput::Kind kind, int x, int y, int x_root, int y_root, int wheel = 0);

  X11Connection& connection_;
  Display* display_;
  NativeWindowClient& client_;
  ::Window xid_ = 0;
  Colormap colormap_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  GC gc_ = nullptr;
  bool direct_ = false;  // the window's pixels are laid out as the canvas's words: one request copies them
  bool has_alpha_ = false;
  bool shown_ = false;
  bool resizable_ = true;
  bool top_level_ = true;
  Size size_;
  Canvas frame_;  // an opaque window's next picture: the canvas over the ground
};

}  // namespace ui
