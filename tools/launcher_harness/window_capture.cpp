/*
 * Finds, pictures and closes windows of other programs over X11. Each public call opens its own
 * connection and closes it on return; window ids are valid across the whole X server, so an id
 * found by one call can be passed to the next. A window may be gone by then, and failures come
 * back as an empty list, a size of 0 by 0 or false, not as exceptions.
 */
#include "window_capture.h"

#include <cstdint>
#include <memory>

#include "platform/file_system.h"
#include "ui/render/canvas.h"

// Xlib last: its macros clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace harness {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A window may vanish between finding and capturing it; Xlib's default handler would end the
// process for that, so errors make the calls fail instead.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// The error handler belongs to the whole process, not to this connection, and stays set after the
// connection closes. It covers failed requests, not the loss of the connection itself.
DisplayPtr open_display(const std::string& name) {
  XSetErrorHandler(ignore_error);
  return DisplayPtr(XOpenDisplay(name.c_str()));
}

// WM_CLASS holds an instance name and a class name; the class is the one compared, with case. A
// window without the property does not match. Xlib allocates both strings, so they are freed here
// after the comparison.
bool has_class(Display* display, Window window, const std::string& window_class) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return false;
  const bool same = hint.res_class != nullptr && window_class == hint.res_class;
  XFree(hint.res_name);
  XFree(hint.res_class);
  return same;
}

// IsViewable also requires every ancestor to be mapped, so a window inside a hidden parent does
// not count as shown.
bool is_shown(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Searches the whole tree, because a window manager usually puts a program's window inside a frame
// of its own, below the root's direct children. The search does not go below a match, so inner
// windows of the same class are not reported as further windows. A parent that has vanished adds
// nothing.
void collect(Display* display, Window parent, const std::string& window_class, std::vector<unsigned long>& found) {
  Window root = 0;
  Window up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) return;
  for (unsigned i = 0; i < count; ++i) {
    if (has_class(display, children[i], window_class) && is_shown(display, children[i]))
      found.push_back(children[i]);
    else
      collect(display, children[i], window_class, found);
  }
  if (children != nullptr) XFree(children);
}

// The picture as an opaque canvas, one pixel per X pixel.
bool write_png(XImage* image, const std::filesystem::path& png) {
  ui::Canvas canvas({image->width, image->height});
  // An empty canvas has no rows to write to, so the loop is skipped and SavePng decides the
  // result.
  for (int y = 0; y < image->height && !canvas.IsEmpty(); ++y) {
    std::uint32_t* row = canvas.Row(y);
    // The top byte is forced to opaque whatever the X pixel holds there: 0x00204060 becomes
    // 0xFF204060. The lower three bytes are taken over unchanged, which suits visuals that store
    // red, green and blue in that order.
    for (int x = 0; x < image->width; ++x) row[x] = 0xFF000000u | static_cast<std::uint32_t>(XGetPixel(image, x, y));
  }
  return canvas.SavePng(platform::wide_path(png));
}

}  // namespace

std::vector<unsigned long> find_windows(const std::string& display_name, const std::string& window_class) {
  std::vector<unsigned long> found;
  const DisplayPtr display = open_display(display_name);
  if (display) collect(display.get(), DefaultRootWindow(display.get()), window_class, found);
  return found;
}

// The size returned is that of the saved picture; 0 by 0 stands for any failure. XGetImage needs a
// viewable window that lies within the screen, so a hidden one cannot be captured.
std::pair<int, int> capture_window(const std::string& display_name, unsigned long window,
                                   const std::filesystem::path& png) {
  const DisplayPtr display = open_display(display_name);
  if (!display) return {0, 0};
  XWindowAttributes attributes{};
  XImage* image = XGetWindowAttributes(display.get(), window, &attributes) != 0
                      ? XGetImage(display.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)
                      : nullptr;
  if (image == nullptr) return {0, 0};
  // The size is copied out before XDestroyImage frees the image it comes from.
  const std::pair<int, int> size = write_png(image, png) ? std::make_pair(image->width, image->height)
                                                         : std::make_pair(0, 0);
  XDestroyImage(image);
  return size;
}

std::pair<int, int> window_icon_size(const std::string& display_name, unsigned long window) {
  const DisplayPtr display = open_display(display_name);
  if (!display) return {0, 0};
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  // Width and height lead the property; the pixels that follow are not needed.
  const bool read = XGetWindowProperty(display.get(), window, XInternAtom(display.get(), "_NET_WM_ICON", False), 0, 2,
                                       False, XA_CARDINAL, &type, &format, &count, &left, &data) == Success;
  std::pair<int, int> size{0, 0};
  // A window without the property still makes the call succeed, with format 0 and no data, so the
  // return value alone is not enough.
  if (read && format == 32 && count == 2) {
    // Xlib hands out items of format 32 as unsigned longs, 8 bytes each on 64-bit Linux; reading
    // them as 32-bit integers would take the upper half of the width for the height.
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    size = {static_cast<int>(longs[0]), static_cast<int>(longs[1])};
  }
  if (data != nullptr) XFree(data);
  return size;
}

// Sends the message a window manager sends when the user clicks the close button, so the program
// can shut down in its own way. True means that the event was sent, not that the window has
// closed.
bool request_close(const std::string& display_name, unsigned long window) {
  const DisplayPtr display = open_display(display_name);
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // No flush is needed: closing the connection on return sends what is still buffered.
  return XSendEvent(display.get(), window, False, NoEventMask, &event) != 0;
}

}  // namespace harness
