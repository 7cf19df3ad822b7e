/*
 * Ties one X window to its client: Handle turns X events into client calls, and Present puts the
 * client's canvas on the window. The constructor picks the visual first, because the colormap, the
 * window and the way pixels are copied all depend on it, and registers the window last, once it
 * has an id. Pictures are taken only while the window is shown; Show waits for the server to map
 * it and then asks the client for the first one. An opaque window gets the canvas blended over a
 * ground colour in frame_, a transparent one gets the canvas itself.
 */
#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "tq_common/string_helper.h"
#include "ui/render/cairo_handles.h"
#include "ui/render/icon_file.h"
#include "ui/render/pixel_ops.h"

// Xlib last: its macros (None, Bool, Status, ...) must not reach the headers above.
#include "ui/backend/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>

namespace ui {
namespace {

// Bits per pixel of the display's images of `depth`; 0 when it has none.
int bits_per_pixel(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  // Depth and storage size differ: pixels of depth 24 commonly take 32 bits each, so the display's
  // format list is consulted.
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  XFree(formats);
  return bits;
}

}  // namespace

X11Window::X11Window(X11Connection& connection, const NativeWindowOptions& options, NativeWindowClient& client)
    : connection_(connection),
      display_(connection.Get()),
      client_(client),
      top_level_(options.owner == nullptr),
      size_(options.size) {
  ChooseVisual(options.transparent);
  // A window whose visual differs from its parent's needs a colormap made for that visual and a
  // border pixel of its own; without both the server refuses to create it.
  colormap_ = XCreateColormap(display_, DefaultRootWindow(display_), visual_, AllocNone);
  XSetWindowAttributes attributes{};
  attributes.colormap = colormap_;
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;  // no flash of a server-drawn ground before our pixels
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          LeaveWindowMask | StructureNotifyMask;
  // X refuses a width or height of 0, so at least 1 is asked for, while size_ keeps the size the
  // caller gave.
  xid_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(std::max(1, size_.cx)),
                       static_cast<unsigned>(std::max(1, size_.cy)), 0, depth_, InputOutput, visual_,
                       CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
  gc_ = XCreateGC(display_, xid_, 0, nullptr);
  SetProperties(options);
  connection_.Add(*this);
}

void X11Window::ChooseVisual(bool transparent) {
  const int screen = DefaultScreen(display_);
  XVisualInfo info{};
  // A compositing manager owns the selection named after its screen, _NET_WM_CM_S0 for screen 0.
  // Without an owner nobody would blend the alpha, so the window takes the default visual and is
  // opaque.
  const std::string cm_selection = "_NET_WM_CM_S" + std::to_string(screen);
  has_alpha_ = transparent && XGetSelectionOwner(display_, connection_.Intern(cm_selection.c_str())) != None &&
               XMatchVisualInfo(display_, screen, 32, TrueColor, &info) != 0;
  visual_ = has_alpha_ ? info.visual : DefaultVisual(display_, screen);
  depth_ = has_alpha_ ? 32 : DefaultDepth(display_, screen);
  // True when a pixel is a 32-bit word with red, green and blue in the canvas's places. A 16-bit
  // display with a red mask of 0xF800 fails this, and Copy then goes through cairo.
  direct_ = visual_->red_mask == 0xFF0000 && visual_->green_mask == 0xFF00 && visual_->blue_mask == 0xFF &&
            bits_per_pixel(display_, depth_) == 32;
}

X11Window::~X11Window() {
  // Done before the lost check, so that the connection never keeps a pointer to a window that is
  // gone.
  connection_.Remove(*this);
  // Freeing the window's server side on a lost connection would call Xlib on the dead display;
  // the process ends at once after a loss anyway.
  if (connection_.Lost()) return;
  XFreeGC(display_, gc_);
  XDestroyWindow(display_, xid_);
  XFreeColormap(display_, colormap_);
  // The requests above may only sit in Xlib's buffer; the flush makes the window disappear now and
  // not at some later request.
  XFlush(display_);
}

void X11Window::SetProperties(const NativeWindowOptions& options) {
  // Not const, since XClassHint takes pointers to mutable characters. One string serves as both
  // instance and class name.
  std::string class_name = wide_to_utf8(options.class_name);
  XClassHint class_hint{class_name.data(), class_name.data()};
  XSetClassHint(display_, xid_, &class_hint);
  const std::string title = wide_to_utf8(options.title);
  XStoreName(display_, xid_, title.c_str());
  // Window managers that follow the newer convention take the title from this property, whose type
  // says it is UTF-8.
  XChangeProperty(display_, xid_, connection_.Intern("_NET_WM_NAME"), connection_.Intern("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  // Signing up for this protocol makes the window manager send a message, which Handle receives,
  // when the user closes the window. Without it the manager may cut the whole connection.
  Atom delete_window = connection_.Intern("WM_DELETE_WINDOW");
  XSetWMProtocols(display_, xid_, &delete_window, 1);
  // Motif hints: flags = decorations, decorations = none; the layout draws the frame.
  const long motif_hints[5] = {2, 0, 0, 0, 0};
  const Atom motif = connection_.Intern("_MOTIF_WM_HINTS");
  XChangeProperty(display_, xid_, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(motif_hints), 5);
  // The cast gives null without an owner, or for one that is not an X11Window, and no hint is set.
  if (const auto* owner = dynamic_cast<const X11Window*>(options.owner)) XSetTransientForHint(display_, xid_, owner->xid_);
}

void X11Window::Move(Point top_left) {
  if (connection_.Lost()) return;
  XMoveWindow(display_, xid_, top_left.x, top_left.y);
}

void X11Window::Minimize() {
  if (connection_.Lost()) return;
  XIconifyWindow(display_, xid_, DefaultScreen(display_));
}

void X11Window::SetSize(Size size) {
  // Recorded even on a lost connection, because GetScreenRect still reports it then.
  size_ = size;
  if (connection_.Lost()) return;
  XResizeWindow(display_, xid_, static_cast<unsigned>(std::max(1, size.cx)), static_cast<unsigned>(std::max(1, size.cy)));
  // A fixed-size window's hints contain the size itself, so they are written again: going from 300
  // by 200 to 400 by 200 makes 400 by 200 both minimum and maximum.
  SetResizable(resizable_);
}

void X11Window::SetResizable(bool resizable) {
  resizable_ = resizable;
  if (connection_.Lost()) return;
  // With no flags set the hints name no limits, and writing them lifts those set earlier.
  XSizeHints hints{};
  if (!resizable) {
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = size_.cx;
    hints.min_height = hints.max_height = size_.cy;
  }
  XSetWMNormalHints(display_, xid_, &hints);
}

bool X11Window::SetIcon(const std::wstring& ico_path) {
  Canvas icon;
  if (connection_.Lost() || !load_icon_file(ico_path, icon)) return false;
  // _NET_WM_ICON: width, height, then straight (not premultiplied) ARGB pixels row by row, each
  // in a long, as Xlib hands format-32 properties over.
  const Size size = icon.GetSize();
  // A 32 by 32 icon makes 2 + 1024 = 1026 items.
  std::vector<unsigned long> data{static_cast<unsigned long>(size.cx), static_cast<unsigned long>(size.cy)};
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) data.push_back(icon.PixelAt({x, y}));
  }
  XChangeProperty(display_, xid_, connection_.Intern("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  return true;
}

Rect X11Window::GetScreenRect() const {
  if (connection_.Lost()) return Rect::FromSize({}, size_);
  int x = 0, y = 0;
  ::Window child = 0;
  // The window manager may move the window at will, so the position is asked of the server each
  // time: the window's own origin, translated to root coordinates. The size comes from size_.
  XTranslateCoordinates(display_, xid_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return Rect::FromSize({x, y}, size_);
}

void X11Window::Show(bool show) {
  if (connection_.Lost()) return;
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
  AwaitMap();
  // Set before the client is told, because a Present made during that call would otherwise return
  // without drawing.
  shown_ = true;
  client_.OnNativeExpose();
}

// So that what follows (focus, a click from a test) meets a viewable window.
void X11Window::AwaitMap() {
  // XIfEvent blocks until the predicate matches and removes only that event; the others stay
  // queued in order for DispatchEvents. The notification comes only because the constructor
  // selected StructureNotifyMask.
  XEvent event;
  XIfEvent(
      display_, &event,
      [](Display*, XEvent* e, XPointer id) -> Bool {
        // The lambda must convert to a plain function pointer and so captures nothing; the window
        // id reaches it through the pointer argument.
        return e->type == MapNotify && e->xmap.window == *reinterpret_cast<::Window*>(id);
      },
      reinterpret_cast<XPointer>(&xid_));
}

void X11Window::Activate() {
  if (connection_.Lost()) return;
  XRaiseWindow(display_, xid_);
  // The server answers a focus request for a window that is not viewable with an error, hence the
  // test.
  if (shown_) XSetInputFocus(display_, xid_, RevertToParent, CurrentTime);
  XFlush(display_);
}

const Canvas& X11Window::OverGround(const Canvas& canvas, const Rect& rect) {
  // The frame is kept between calls, and only the pixels inside the rectangle are rebuilt; a new
  // canvas size is what makes it resize.
  if (frame_.GetSize() != canvas.GetSize()) frame_.Resize(canvas.GetSize());
  // Clipped to the canvas, so that the row pointers below stay inside both images.
  const Rect area = rect.Intersect(Rect::FromSize({}, canvas.GetSize()));
  constexpr std::uint32_t kGround = 0xFF171C26;
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* to = frame_.Row(y) + area.left;
    // The ground is laid afresh each time: blending over the previous picture would let it show
    // through translucent pixels.
    std::fill_n(to, area.Width(), kGround);
    blend_row(to, canvas.Row(y) + area.left, area.Width(), 255);
  }
  return frame_;
}

void X11Window::Present(const Canvas& canvas, const Rect& rect) {
  if (!shown_ || canvas.IsEmpty() || connection_.Lost()) return;
  // The picture is finished in memory and copied in one step: drawing the ground on the
  // window first would show it alone for a moment, a flicker at the animation's frame rate.
  Copy(has_alpha_ ? canvas : OverGround(canvas, rect), rect);
  XFlush(display_);
}

void X11Window::Copy(const Canvas& picture, const Rect& rect) {
  const Size size = picture.GetSize();
  // Both only read the words; neither API takes a pointer to constant pixels.
  auto* words = const_cast<std::uint32_t*>(picture.Row(0));
  if (!direct_) {
    // Other pixel layouts (a 16-bit display) need cairo's conversion.
    const CairoSurfacePtr window(cairo_xlib_surface_create(display_, xid_, visual_, size.cx, size.cy));
    const CairoSurfacePtr image(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(words), CAIRO_FORMAT_ARGB32, size.cx, size.cy, size.cx * 4));
    CairoPtr cr(cairo_create(window.get()));
    cairo_rectangle(cr.get(), rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cr.get());
    // SOURCE replaces the window's pixels, alpha included, where the default operator would blend
    // over what is already there.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr.get(), image.get(), 0, 0);
    cairo_paint(cr.get());
    cr.reset();
    cairo_surface_flush(window.get());
    return;
  }
  // The image borrows the picture's words without copying them. Rows have no padding: a width of
  // 100 gives a stride of 400 bytes.
  XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, reinterpret_cast<char*>(words),
                               static_cast<unsigned>(size.cx), static_cast<unsigned>(size.cy), 32, size.cx * 4);
  if (image == nullptr) return;
  // The words are in the machine's order; Xlib swaps them for the server.
  image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  // The picture has the window's size, so source and target offsets are the same: a rectangle at
  // (10, 20) is read there and lands there.
  XPutImage(display_, xid_, gc_, image, rect.left, rect.top, rect.left, rect.top, static_cast<unsigned>(rect.Width()),
            static_cast<unsigned>(rect.Height()));
  // XDestroyImage frees the data along with the image, so the borrowed pointer is cleared first.
  image->data = nullptr;  // the canvas's
  XDestroyImage(image);
}

void X11Window::Mouse(MouseInput::Kind kind, int x, int y, int x_root, int y_root, int wheel) {
  client_.OnNativeMouse({kind, {x, y}, {x_root, y_root}, wheel});
}

void X11Window::Handle(const XEvent& event) {
  switch (event.type) {
    case Expose:
      // The count tells how many expose events still follow. Three uncovered strips arrive with 2,
      // 1 and 0, and the client is told once, at the last.
      if (event.xexpose.count == 0) client_.OnNativeExpose();
      break;
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& b = event.xbutton;
      const bool press = event.type == ButtonPress;
      if (b.button == Button1) Mouse(press ? MouseInput::Kind::kLeftDown : MouseInput::Kind::kLeftUp, b.x, b.y, b.x_root, b.y_root);
      // X reports the wheel as buttons 4 and 5, with a press and a release for each notch.
      // Counting only presses gives one step a notch: 1 for button 4, -1 for button 5.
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
      // The message's first data word holds the protocol's atom. The request only goes to the
      // client, which decides what follows.
      if (static_cast<Atom>(event.xclient.data.l[0]) == connection_.Intern("WM_DELETE_WINDOW")) RequestClose();
      break;
    default:
      break;
  }
}

}  // namespace ui
