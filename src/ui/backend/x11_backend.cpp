#include "ui/backend/x11_backend.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/file_system.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/string_helper.h"
#include "ui/render/cairo_handles.h"

// Xlib last: its macros (None, Bool, Status, ...) must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>

namespace ui {
namespace {

struct DisplayClose {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

struct FdClose {
  int fd = -1;
  explicit FdClose(int value) : fd(value) {}
  ~FdClose() {
    if (fd >= 0) ::close(fd);
  }
  FdClose(const FdClose&) = delete;
  FdClose& operator=(const FdClose&) = delete;
};

// A failing request (focus on a window that is not yet viewable, say) must not end the
// process, which is Xlib's default.
int log_x_error(Display*, XErrorEvent* error) {
  LOG_WRITE(log_level::kWarn, "X error %d on request %d", static_cast<int>(error->error_code),
            static_cast<int>(error->request_code));
  return 0;
}

// Bits per pixel of the display's images of `depth`; 0 when it has none.
int bits_per_pixel(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  XFree(formats);
  return bits;
}

}  // namespace

class X11Window;

struct X11Backend::State {
  explicit State(Display* opened) : display(opened), wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  Atom Intern(const char* name) const { return XInternAtom(display.get(), name, False); }

  std::unique_ptr<Display, DisplayClose> display;
  FdClose wake;
  std::map<::Window, X11Window*> windows;
};

class X11Window : public NativeWindow {
 public:
  X11Window(X11Backend::State& state, const NativeWindowOptions& options, NativeWindowClient& client);
  ~X11Window() override;

  void SetSize(Size size) override;
  void Move(Point top_left) override { XMoveWindow(display_, xid_, top_left.x, top_left.y); }
  Rect GetScreenRect() const override;
  void Show(bool show) override;
  bool IsShown() const override { return shown_; }
  void Activate() override;
  void Minimize() override { XIconifyWindow(display_, xid_, DefaultScreen(display_)); }
  void SetResizable(bool resizable) override;
  void SetIcon(const Canvas& icon) override;
  void Present(const Canvas& canvas, const Rect& rect) override;

  void Handle(const XEvent& event);
  ::Window Xid() const { return xid_; }

 private:
  void SetProperties(const NativeWindowOptions& options);
  // The canvas's `rect` drawn over the ground colour, in the frame image.
  cairo_surface_t* OverGround(const Canvas& canvas, const Rect& rect);
  // Copies `rect` of a picture the window's size to the window.
  void Copy(cairo_surface_t* picture, const Rect& rect);
  void Mouse(MouseInput::Kind kind, int x, int y, int x_root, int y_root, int wheel = 0);

  X11Backend::State& state_;
  Display* display_;
  NativeWindowClient& client_;
  ::Window xid_ = 0;
  Colormap colormap_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  GC gc_ = nullptr;
  bool direct_ = false;  // the window's pixels are laid out as cairo's: one request copies them
  bool has_alpha_ = false;
  bool shown_ = false;
  bool resizable_ = true;
  Size size_;
  CairoSurfacePtr surface_;
  CairoSurfacePtr frame_;  // an opaque window's next picture: the canvas over the ground
};

X11Window::X11Window(X11Backend::State& state, const NativeWindowOptions& options, NativeWindowClient& client)
    : state_(state), display_(state.display.get()), client_(client), size_(options.size) {
  const int screen = DefaultScreen(display_);
  const ::Window root = RootWindow(display_, screen);
  XVisualInfo info{};
  const std::string cm_selection = "_NET_WM_CM_S" + std::to_string(screen);
  has_alpha_ = options.transparent && XGetSelectionOwner(display_, state.Intern(cm_selection.c_str())) != None &&
               XMatchVisualInfo(display_, screen, 32, TrueColor, &info) != 0;
  Visual* visual = has_alpha_ ? info.visual : DefaultVisual(display_, screen);
  const int depth = has_alpha_ ? 32 : DefaultDepth(display_, screen);
  colormap_ = XCreateColormap(display_, root, visual, AllocNone);

  XSetWindowAttributes attributes{};
  attributes.colormap = colormap_;
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;  // no flash of a server-drawn ground before our pixels
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          LeaveWindowMask | StructureNotifyMask;
  xid_ = XCreateWindow(display_, root, 0, 0, static_cast<unsigned>(std::max(1, size_.cx)),
                       static_cast<unsigned>(std::max(1, size_.cy)), 0, depth, InputOutput, visual,
                       CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
  surface_.reset(cairo_xlib_surface_create(display_, xid_, visual, std::max(1, size_.cx), std::max(1, size_.cy)));
  visual_ = visual;
  depth_ = depth;
  gc_ = XCreateGC(display_, xid_, 0, nullptr);
  direct_ = visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF &&
            bits_per_pixel(display_, depth) == 32;
  SetProperties(options);
  state_.windows[xid_] = this;
}

X11Window::~X11Window() {
  state_.windows.erase(xid_);
  surface_.reset();
  XFreeGC(display_, gc_);
  XDestroyWindow(display_, xid_);
  XFreeColormap(display_, colormap_);
  XFlush(display_);
}

void X11Window::SetProperties(const NativeWindowOptions& options) {
  std::string class_name = wide_to_utf8(options.class_name);
  XClassHint class_hint{class_name.data(), class_name.data()};
  XSetClassHint(display_, xid_, &class_hint);
  const std::string title = wide_to_utf8(options.title);
  XStoreName(display_, xid_, title.c_str());
  XChangeProperty(display_, xid_, state_.Intern("_NET_WM_NAME"), state_.Intern("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  Atom delete_window = state_.Intern("WM_DELETE_WINDOW");
  XSetWMProtocols(display_, xid_, &delete_window, 1);
  // Motif hints: flags = decorations, decorations = none; the layout draws the frame.
  const long motif_hints[5] = {2, 0, 0, 0, 0};
  const Atom motif = state_.Intern("_MOTIF_WM_HINTS");
  XChangeProperty(display_, xid_, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(motif_hints), 5);
  if (const auto* owner = dynamic_cast<const X11Window*>(options.owner)) XSetTransientForHint(display_, xid_, owner->xid_);
}

void X11Window::SetSize(Size size) {
  size_ = size;
  XResizeWindow(display_, xid_, static_cast<unsigned>(std::max(1, size.cx)), static_cast<unsigned>(std::max(1, size.cy)));
  cairo_xlib_surface_set_size(surface_.get(), std::max(1, size.cx), std::max(1, size.cy));
  SetResizable(resizable_);
}

void X11Window::SetResizable(bool resizable) {
  resizable_ = resizable;
  XSizeHints hints{};
  if (!resizable) {
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = size_.cx;
    hints.min_height = hints.max_height = size_.cy;
  }
  XSetWMNormalHints(display_, xid_, &hints);
}

void X11Window::SetIcon(const Canvas& icon) {
  // _NET_WM_ICON: width, height, then straight (not premultiplied) ARGB pixels row by row, each
  // in a long, as Xlib hands format-32 properties over.
  const Size size = icon.GetSize();
  std::vector<unsigned long> data{static_cast<unsigned long>(size.cx), static_cast<unsigned long>(size.cy)};
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) data.push_back(icon.PixelAt({x, y}));
  }
  XChangeProperty(display_, xid_, state_.Intern("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
}

Rect X11Window::GetScreenRect() const {
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(display_, xid_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return Rect::FromSize({x, y}, size_);
}

void X11Window::Show(bool show) {
  if (!show) {
    XUnmapWindow(display_, xid_);
    shown_ = false;
    XFlush(display_);
    return;
  }
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, xid_, &attributes) != 0 && attributes.map_state != IsUnmapped) {
    // Mapped already: a second map would bring no notification to wait for.
    XRaiseWindow(display_, xid_);
    XFlush(display_);
    shown_ = true;
    return;
  }
  XMapRaised(display_, xid_);
  // Wait for the map so that what follows (focus, a click from a test) meets a viewable window.
  XEvent event;
  XIfEvent(
      display_, &event,
      [](Display*, XEvent* e, XPointer id) -> Bool {
        return e->type == MapNotify && e->xmap.window == *reinterpret_cast<::Window*>(id);
      },
      reinterpret_cast<XPointer>(&xid_));
  shown_ = true;
  client_.OnNativeExpose();
}

void X11Window::Activate() {
  XRaiseWindow(display_, xid_);
  if (shown_) XSetInputFocus(display_, xid_, RevertToParent, CurrentTime);
  XFlush(display_);
}

cairo_surface_t* X11Window::OverGround(const Canvas& canvas, const Rect& rect) {
  const Size size = canvas.GetSize();
  if (!frame_ || cairo_image_surface_get_width(frame_.get()) != size.cx ||
      cairo_image_surface_get_height(frame_.get()) != size.cy)
    frame_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy));
  CairoPtr cr(cairo_create(frame_.get()));
  cairo_rectangle(cr.get(), rect.left, rect.top, rect.Width(), rect.Height());
  cairo_clip(cr.get());
  cairo_set_source_rgb(cr.get(), 0x17 / 255.0, 0x1C / 255.0, 0x26 / 255.0);
  cairo_paint(cr.get());
  cairo_set_source_surface(cr.get(), canvas.Surface(), 0, 0);
  cairo_paint(cr.get());
  return frame_.get();
}

void X11Window::Present(const Canvas& canvas, const Rect& rect) {
  if (!shown_ || canvas.Surface() == nullptr) return;
  // The picture is finished in memory and copied in one step: drawing the ground on the
  // window first would show it alone for a moment, a flicker at the animation's frame rate.
  Copy(has_alpha_ ? canvas.Surface() : OverGround(canvas, rect), rect);
  XFlush(display_);
}

void X11Window::Copy(cairo_surface_t* picture, const Rect& rect) {
  cairo_surface_flush(picture);
  if (!direct_) {
    // Other pixel layouts (a 16-bit display) need cairo's conversion.
    CairoPtr cr(cairo_create(surface_.get()));
    cairo_rectangle(cr.get(), rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cr.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr.get(), picture, 0, 0);
    cairo_paint(cr.get());
    cr.reset();
    cairo_surface_flush(surface_.get());
    return;
  }
  XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                               reinterpret_cast<char*>(cairo_image_surface_get_data(picture)),
                               static_cast<unsigned>(cairo_image_surface_get_width(picture)),
                               static_cast<unsigned>(cairo_image_surface_get_height(picture)), 32,
                               cairo_image_surface_get_stride(picture));
  if (image == nullptr) return;
  // cairo's pixels are 32-bit words in the machine's order; Xlib swaps them for the server.
  image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  XPutImage(display_, xid_, gc_, image, rect.left, rect.top, rect.left, rect.top, static_cast<unsigned>(rect.Width()),
            static_cast<unsigned>(rect.Height()));
  image->data = nullptr;  // cairo's
  XDestroyImage(image);
}

void X11Window::Mouse(MouseInput::Kind kind, int x, int y, int x_root, int y_root, int wheel) {
  client_.OnNativeMouse({kind, {x, y}, {x_root, y_root}, wheel});
}

void X11Window::Handle(const XEvent& event) {
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) client_.OnNativeExpose();
      break;
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& b = event.xbutton;
      const bool press = event.type == ButtonPress;
      if (b.button == Button1) Mouse(press ? MouseInput::Kind::kLeftDown : MouseInput::Kind::kLeftUp, b.x, b.y, b.x_root, b.y_root);
      if (press && (b.button == Button4 || b.button == Button5))
        Mouse(MouseInput::Kind::kWheel, b.x, b.y, b.x_root, b.y_root, b.button == Button4 ? 1 : -1);
      break;
    }
    case MotionNotify:
      Mouse(MouseInput::Kind::kMove, event.xmotion.x, event.xmotion.y, event.xmotion.x_root, event.xmotion.y_root);
      break;
    case LeaveNotify:
      Mouse(MouseInput::Kind::kLeave, event.xcrossing.x, event.xcrossing.y, event.xcrossing.x_root, event.xcrossing.y_root);
      break;
    case ClientMessage:
      if (static_cast<Atom>(event.xclient.data.l[0]) == state_.Intern("WM_DELETE_WINDOW")) client_.OnNativeCloseRequest();
      break;
    default:
      break;
  }
}

std::unique_ptr<X11Backend> X11Backend::Open(const std::string& display_name) {
  Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
  if (display == nullptr) return nullptr;
  XSetErrorHandler(log_x_error);
  auto state = std::make_unique<State>(display);
  if (state->wake.fd < 0) return nullptr;
  return std::unique_ptr<X11Backend>(new X11Backend(std::move(state)));
}

X11Backend::X11Backend(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11Backend::~X11Backend() = default;

std::unique_ptr<NativeWindow> X11Backend::CreateNativeWindow(const NativeWindowOptions& options,
                                                             NativeWindowClient& client) {
  return std::make_unique<X11Window>(*state_, options, client);
}

Size X11Backend::ScreenSize() const {
  Display* display = state_->display.get();
  return {DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
}

int X11Backend::ScreenDpi() const {
  const char* resources = XResourceManagerString(state_->display.get());
  if (resources == nullptr) return 96;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  char* type = nullptr;
  XrmValue value{};
  int dpi = 96;
  if (XrmGetResource(database, "Xft.dpi", "String", &type, &value) != 0 && value.addr != nullptr)
    dpi = static_cast<int>(std::lround(std::atof(value.addr)));
  XrmDestroyDatabase(database);
  return dpi > 0 ? dpi : 96;
}

void X11Backend::DispatchEvents() {
  Display* display = state_->display.get();
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    const auto window = state_->windows.find(event.xany.window);
    if (window != state_->windows.end()) window->second->Handle(event);
  }
}

void X11Backend::Wait(std::optional<TimePoint> deadline) {
  Display* display = state_->display.get();
  XFlush(display);
  if (XPending(display) > 0) return;
  int timeout = -1;
  if (deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Now()).count();
    timeout = static_cast<int>(std::clamp<long long>(left, 0, 24 * 3600 * 1000));
  }
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {state_->wake.fd, POLLIN, 0}};
  ::poll(fds, 2, timeout);
  if ((fds[1].revents & POLLIN) != 0) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(state_->wake.fd, &count, sizeof count);
  }
}

void X11Backend::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t put = ::write(state_->wake.fd, &one, sizeof one);
}

unsigned long X11Backend::RequestsSent() const { return NextRequest(state_->display.get()) - 1; }

bool X11Backend::CaptureWindow(const NativeWindow& window, const std::wstring& png_path) {
  const auto* x11 = dynamic_cast<const X11Window*>(&window);
  if (x11 == nullptr) return false;
  Display* display = state_->display.get();
  const Size size = window.GetScreenRect().GetSize();
  XImage* image = XGetImage(display, x11->Xid(), 0, 0, static_cast<unsigned>(size.cx), static_cast<unsigned>(size.cy),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  CairoSurfacePtr shot(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy));
  unsigned char* data = cairo_image_surface_get_data(shot.get());
  const int stride = cairo_image_surface_get_stride(shot.get());
  for (int y = 0; y < size.cy; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < size.cx; ++x) row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
  }
  XDestroyImage(image);
  cairo_surface_mark_dirty(shot.get());
  return cairo_surface_write_to_png(shot.get(), platform::native_path(png_path).c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace ui
