#include "ui/backend/win32_window.h"

#include <windowsx.h>

#include <algorithm>
#include <string>

#include "tq_common/log/file_logger.h"
#include "tq_common/string_helper.h"

namespace ui {
namespace {

static_assert(kWmDisplayChange == WM_DISPLAYCHANGE && kWmDpiChanged == WM_DPICHANGED);

// Popups: the layouts draw their own frame. The system menu brings Alt+F4 and the task bar's
// menu; the minimise box lets the task bar minimise the window.
constexpr DWORD kStyle = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kResizableStyle = WS_THICKFRAME | WS_MAXIMIZEBOX;

// The window class `name` of this program, registered by the first window of that class.
bool register_class(const std::wstring& name, WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = name.c_str();
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The icon of the .ico file at `path` at the size of the system metrics given; null when the
// file cannot be read as an icon.
HICON load_icon(const std::wstring& path, int width_metric, int height_metric) {
  return static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, GetSystemMetrics(width_metric),
                                       GetSystemMetrics(height_metric), LR_LOADFROMFILE));
}

POINT point_of(LPARAM lparam) { return {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

}  // namespace

Win32Window::Win32Window(const NativeWindowOptions& options, NativeWindowClient& client)
    : client_(client), transparent_(options.transparent), top_level_(options.owner == nullptr) {
  const std::string name = wide_to_utf8(options.class_name);
  if (!register_class(options.class_name, &Procedure)) {
    LOG_WRITE(log_level::kWarn, "window class %s cannot be registered (error %lu)", name.c_str(), GetLastError());
    return;
  }
  const auto* owner = dynamic_cast<const Win32Window*>(options.owner);
  // hwnd_ is set by the first message the new window gets (WM_NCCREATE).
  CreateWindowExW(WS_EX_LAYERED, options.class_name.c_str(), options.title.c_str(), kStyle, 0, 0,
                  std::max(1, options.size.cx), std::max(1, options.size.cy), owner != nullptr ? owner->hwnd_ : nullptr,
                  nullptr, GetModuleHandleW(nullptr), this);
  if (hwnd_ == nullptr)
    LOG_WRITE(log_level::kWarn, "a window of class %s cannot be made (error %lu)", name.c_str(), GetLastError());
}

Win32Window::~Win32Window() {
  if (hwnd_ == nullptr) return;
  // The messages of the window's end are no longer its client's.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

LRESULT CALLBACK Win32Window::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* created = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    created->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  // The client may destroy the window while it handles a message: nothing of it is touched
  // after Handle returns.
  if (auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
    if (const std::optional<LRESULT> result = window->Handle(message, wparam, lparam)) return *result;
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

std::optional<LRESULT> Win32Window::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCCALCSIZE:
      return 0;  // no frame: the client area is the whole window, resizable or not
    case WM_PAINT:
      Paint();
      return 0;
    case WM_CLOSE:
      client_.OnNativeCloseRequest();
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // The process may be ended as soon as this returns: the windows close now, as on a lost
      // X display. A dialog goes with its owner.
      if (wparam != FALSE && top_level_) client_.OnNativeCloseRequest();
      return 0;
    case WM_DISPLAYCHANGE:
    case WM_DPICHANGED:
      client_.OnNativeDisplayNotice(message, wparam, lparam);
      return 0;
    case WM_NCDESTROY:
      hwnd_ = nullptr;  // destroyed by the system, with its owner
      return std::nullopt;
    default:
      return HandleMouse(message, wparam, lparam);
  }
}

std::optional<LRESULT> Win32Window::HandleMouse(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOUSEMOVE:
      if (!tracking_leave_) TrackLeave();
      Mouse(MouseInput::Kind::kMove, point_of(lparam));
      return 0;
    case WM_LBUTTONDOWN:
      // Until the button is released the window gets the mouse wherever it is: a drag by
      // the caption outruns the window.
      SetCapture(hwnd_);
      Mouse(MouseInput::Kind::kLeftDown, point_of(lparam));
      return 0;
    case WM_LBUTTONUP:
      Release(point_of(lparam));
      return 0;
    case WM_MOUSEWHEEL:
      Wheel(GET_WHEEL_DELTA_WPARAM(wparam), point_of(lparam));
      return 0;
    case WM_MOUSELEAVE: {
      tracking_leave_ = false;
      POINT pt{};
      GetCursorPos(&pt);
      ScreenToClient(hwnd_, &pt);
      Mouse(MouseInput::Kind::kLeave, pt);
      return 0;
    }
    default:
      return std::nullopt;
  }
}

void Win32Window::Release(POINT pt) {
  ReleaseCapture();
  RECT client{};
  GetClientRect(hwnd_, &client);
  if (PtInRect(&client, pt) == FALSE) LeftOnRelease();
  Mouse(MouseInput::Kind::kLeftUp, pt);
}

// `screen` is on the screen, unlike the other mouse messages' points.
void Win32Window::Wheel(int delta, POINT screen) {
  ScreenToClient(hwnd_, &screen);
  wheel_rest_ += delta;
  const int notches = wheel_rest_ / WHEEL_DELTA;  // fine-grained wheels send parts of a notch
  wheel_rest_ -= notches * WHEEL_DELTA;
  if (notches != 0) Mouse(MouseInput::Kind::kWheel, screen, notches);
}

// WM_MOUSELEAVE comes once the mouse is off the window.
void Win32Window::TrackLeave() {
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
  tracking_leave_ = TrackMouseEvent(&track) != FALSE;
}

// Released off the window, the mouse has left it. The system held that back during the capture
// and does not always tell it after (Wine never does): the window tells it itself, once, after
// the release.
void Win32Window::LeftOnRelease() {
  TRACKMOUSEEVENT cancel{sizeof cancel, TME_CANCEL | TME_LEAVE, hwnd_, 0};
  TrackMouseEvent(&cancel);
  tracking_leave_ = false;
  PostMessageW(hwnd_, WM_MOUSELEAVE, 0, 0);
}

void Win32Window::Mouse(MouseInput::Kind kind, POINT client, int wheel) {
  POINT screen = client;
  ClientToScreen(hwnd_, &screen);
  client_.OnNativeMouse({kind, {client.x, client.y}, {screen.x, screen.y}, wheel});
}

// A layered window keeps its picture; should the system still ask, it is shown again.
void Win32Window::Paint() {
  PAINTSTRUCT paint;
  BeginPaint(hwnd_, &paint);
  EndPaint(hwnd_, &paint);
  client_.OnNativeExpose();
}

void Win32Window::SetSize(Size size) {
  if (hwnd_ == nullptr) return;
  SetWindowPos(hwnd_, nullptr, 0, 0, std::max(1, size.cx), std::max(1, size.cy),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::Move(Point top_left) {
  if (hwnd_ == nullptr) return;
  SetWindowPos(hwnd_, nullptr, top_left.x, top_left.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Rect Win32Window::GetScreenRect() const {
  RECT rect{};
  if (hwnd_ != nullptr) GetWindowRect(hwnd_, &rect);
  return {rect.left, rect.top, rect.right, rect.bottom};
}

void Win32Window::Show(bool show) {
  if (hwnd_ != nullptr) ShowWindow(hwnd_, show ? SW_SHOWNA : SW_HIDE);
}

bool Win32Window::IsShown() const { return hwnd_ != nullptr && IsWindowVisible(hwnd_) != FALSE; }

void Win32Window::Activate() {
  if (!IsShown()) return;
  SetForegroundWindow(hwnd_);
  SetFocus(hwnd_);
}

void Win32Window::Minimize() {
  if (hwnd_ != nullptr) ShowWindow(hwnd_, SW_MINIMIZE);
}

void Win32Window::SetResizable(bool resizable) {
  if (hwnd_ == nullptr) return;
  const auto style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE));
  SetWindowLongW(hwnd_, GWL_STYLE, static_cast<LONG>(resizable ? style | kResizableStyle : style & ~kResizableStyle));
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::SetEnabled(bool enabled) {
  if (hwnd_ != nullptr) EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

bool Win32Window::SetIcon(const std::wstring& ico_path) {
  if (hwnd_ == nullptr) return false;
  UniqueIcon big(load_icon(ico_path, SM_CXICON, SM_CYICON));
  UniqueIcon small_icon(load_icon(ico_path, SM_CXSMICON, SM_CYSMICON));
  if (!big || !small_icon) return false;
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon.get()));
  // The icons set before are destroyed only now that the window no longer shows them.
  big_icon_ = std::move(big);
  small_icon_ = std::move(small_icon);
  return true;
}

void Win32Window::Present(const Canvas& canvas, const Rect& rect) {
  if (hwnd_ == nullptr) return;
  const Rect copied = bitmap_.CopyFrom(canvas, rect, !transparent_);
  if (copied.IsEmpty()) return;
  // The whole picture is shown again; the system takes only the changed part from the bitmap.
  const Size bitmap_size = bitmap_.GetSize();
  SIZE size{bitmap_size.cx, bitmap_size.cy};
  POINT source{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  RECT dirty{copied.left, copied.top, copied.right, copied.bottom};
  UPDATELAYEREDWINDOWINFO info{};
  info.cbSize = sizeof info;
  info.psize = &size;
  info.hdcSrc = bitmap_.Dc();
  info.pptSrc = &source;
  info.pblend = &blend;
  info.dwFlags = transparent_ ? ULW_ALPHA : ULW_OPAQUE;
  info.prcDirty = &dirty;
  UpdateLayeredWindowIndirect(hwnd_, &info);
}

}  // namespace ui
