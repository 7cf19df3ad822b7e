#pragma once
// The base of the toolkit's windows. A window supplies hooks; the base builds the window from
// its layout, runs it, and calls the hooks at their moments:
//
//   GetWindowClassName      the window's class name (X11: its WM_CLASS)
//   GetSkinFile             the layout's entry in the skin archive, such as "layout/x.xml"
//   GetResourceType         where the archive is: kResourceZipFile (GetSkinFolder +
//                           GetZIPFileName) or kResourceZipResource (the zip linked into the
//                           executable as resource "ZIPRES" GetResourceID)
//   GetDefaultResourceType  asked only when the layout cannot be built: another resource type
//                           to build it from once more, or kResourceNone (the default)
//   CreateControl           the layout builder's callback for tags it does not know
//   InitWindow              after the layout is built and the native window exists
//   Notify / OnClick        control notifications; the default Notify passes "click" to OnClick
//   OnClose                 a close request (Close, the window manager, Alt+F4); the default
//                           destroys the window with the request's result
//   HandleCustomMessage     every message the base does not handle itself
//   OnFinalMessage          last, after the window is destroyed (the object may delete itself)
//
// When the layout cannot be built from either source, the toolkit's load-failure message
// ends the process (load_failure.h).
//
// Messages: SendMessage handles a message now, on the window's thread; PostMessage queues it
// from any thread. The base handles kWmClose (OnClose) and kWmSysCommand with kScMinimize;
// kWmDestroy is sent through HandleCustomMessage while the window is destroyed, and so are the
// system's notices about the window's display (kWmDisplayChange, kWmDpiChanged).
//
// Sizes are device pixels; the layout's are scaled with the paint manager's DPI, and a DPI
// change resizes the window by the same factor. A caption area in the layout lets the user
// drag the window by it (except over buttons and scroll bars). ShowModal shows the window,
// keeps the input away from its owner, and runs a nested loop until the window is destroyed.
// The owner is disabled at the system's level too where the system has it (Win32: clicks on
// it do not activate it), and enabled again before the modal window is destroyed, so that the
// system activates the owner next.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/backend/backend.h"
#include "ui/core/paint_manager.h"
#include "ui/layout/control_factory.h"
#include "ui/resource/skin_source.h"
#include "ui/window/messages.h"

namespace ui {

class WindowBase : public PaintManagerHost, public NativeWindowClient, public ControlCreator {
 public:
  WindowBase();
  virtual ~WindowBase();
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;

  // Builds the layout, creates the native window (hidden) and runs InitWindow. `owner`, if
  // any, is the window a dialog belongs to. Of `style` only kStyleThickFrame matters (without
  // it the window cannot be resized); extended styles mean nothing to these backends. False
  // when the layout could not be built and the load-failure handler returned.
  bool Create(WindowBase* owner, std::wstring_view title, std::uint32_t style = 0, std::uint32_t ex_style = 0);
  bool IsWindow() const { return native_ != nullptr; }
  void ShowWindow(bool show = true, bool take_focus = true);
  void BringToForeground();
  // Centres the window over its owner, or without one in its monitor's work area.
  void CenterWindow();
  // Held to the size of the window's monitor.
  void ResizeClient(int cx, int cy);
  Size GetClientSize() const { return manager_.GetClientSize(); }
  Rect GetWindowRect() const;
  void ModifyStyle(std::uint32_t remove, std::uint32_t add);
  // The window's icon, for the system's task lists and title bar, read from the .ico file at
  // `ico_path` by the system's icon loader; false, the icon unchanged, when it cannot be read.
  bool SetIcon(const std::wstring& ico_path);
  std::uint32_t GetStyle() const { return style_; }

  // Shows the window modally and returns its result: the one Close or DestroyWindow gave,
  // kResultClosed when the user closed it, or when a quit ended the run first (the window
  // is then destroyed). Where nobody sees the windows (the toolkit's fall-back without a
  // display) nobody could ever answer: the window is destroyed at once, as if the user had
  // closed it, with a warning in the log, and the result is kResultClosed.
  int ShowModal();
  // Asks the window to close with `result` (a posted kWmClose: the current handler finishes
  // first).
  void Close(int result = 1);
  // Destroys the native window now: kWmDestroy, then OnFinalMessage.
  void DestroyWindow(int result = kResultClosed);

  LResult SendMessage(std::uint32_t message, WParam wparam = 0, LParam lparam = 0);
  // Any thread. Ignored when the window does not exist.
  void PostMessage(std::uint32_t message, WParam wparam = 0, LParam lparam = 0);

  PaintManager& GetPaintManager() { return manager_; }
  NativeWindow* GetNativeWindow() const { return native_.get(); }
  // The pixels the window shows, as of its last paint.
  const Canvas& GetCanvas() const { return canvas_; }
  // Draws what changed since the last paint and shows it.
  void PaintPending();

 protected:
  virtual std::wstring GetWindowClassName() const = 0;
  virtual std::wstring GetSkinFile() = 0;
  virtual int GetResourceType() const { return kResourceZipResource; }
  virtual int GetResourceID() const { return 0; }
  virtual std::wstring GetSkinFolder() { return {}; }
  virtual std::wstring GetZIPFileName() const { return {}; }
  virtual int GetDefaultResourceType() { return kResourceNone; }
  std::unique_ptr<Control> CreateControl(std::wstring_view) override { return nullptr; }
  virtual void InitWindow() {}
  virtual void Notify(const Notification& notification);
  virtual void OnClick(const Notification&) {}
  virtual void OnClose(int result) { DestroyWindow(result); }
  virtual LResult HandleMessage(std::uint32_t message, WParam wparam, LParam lparam);
  virtual LResult HandleCustomMessage(std::uint32_t message, WParam wparam, LParam lparam, bool& handled);
  virtual void OnFinalMessage() {}

 private:
  int DismissUnseen();
  // The owner's native window, enabled or disabled at the system's level during a modal run.
  void EnableOwnerWindow(bool enabled);
  std::unique_ptr<Control> LoadLayout();
  std::unique_ptr<Control> BuildFrom(int resource_type);
  // The monitor that holds the window's centre; the primary one when none does, or before the
  // native window exists.
  Rect GetMonitor() const;
  bool InCaption(const MouseInput& input) const;
  void DragTo(Point screen);

  // PaintManagerHost
  void OnNotify(const Notification& notification) override { Notify(notification); }
  void OnScaleChanged(int old_percent, int new_percent) override;
  TimePoint Now() const override;
  // NativeWindowClient
  void OnNativeMouse(const MouseInput& input) override;
  void OnNativeCloseRequest() override { SendMessage(kWmClose, static_cast<WParam>(kResultClosed)); }
  void OnNativeExpose() override;
  void OnNativeDisplayNotice(std::uint32_t message, WParam wparam, LParam lparam) override {
    SendMessage(message, wparam, lparam);
  }

  PaintManager manager_;
  Canvas canvas_;
  std::unique_ptr<NativeWindow> native_;
  Size layout_size_;  // the client size in layout pixels, kept exact across DPI changes
  WindowBase* owner_ = nullptr;
  std::atomic<int> id_{0};
  std::uint32_t style_ = 0;
  int modal_result_ = kResultClosed;
  bool modal_ = false;
  bool input_enabled_ = true;
  bool dragging_ = false;
  Point drag_start_screen_;
  Point drag_start_window_;
};

}  // namespace ui
