/*
 * Carries the X side of an event loop. Windows are made on one shared connection; DispatchEvents
 * empties its event queue and hands each event to the window registered under the event's X id,
 * and Wait then sleeps until the display, a wake-up or the deadline ends the sleep. A Wake that
 * comes before the sleep is not lost, because the eventfd stays readable until Wait reads it.
 */
#include "ui/backend/x11_backend.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Xlib last: its macros (None, Bool, Status, ...) must not reach the headers above.
#include "ui/backend/x11_connection.h"
#include "ui/backend/x11_window.h"

#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

namespace ui {
namespace {

// The display speaks RandR 1.5, which tells monitors (those `xrandr --setmonitor` defines too).
bool tells_monitors(Display* display) {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  // The version is folded into one number: 1.4 gives 104 and fails, 1.5 gives 105 and 2.0 gives
  // 200. The version is asked only when the extension exists.
  return XRRQueryExtension(display, &event_base, &error_base) != 0 && XRRQueryVersion(display, &major, &minor) != 0 &&
         major * 100 + minor >= 105;
}

// The active monitors as RandR tells them, the primary one first.
std::vector<Rect> randr_monitors(Display* display) {
  int count = 0;
  XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
  std::vector<Rect> monitors;
  for (int i = 0; i < count; ++i) {
    const Rect rect = Rect::FromSize({info[i].x, info[i].y}, {info[i].width, info[i].height});
    if (info[i].primary != 0) {
      // Going in at the front leaves the others in their order: A, B (primary), C becomes B, A, C.
      monitors.insert(monitors.begin(), rect);
    } else {
      monitors.push_back(rect);
    }
  }
  XRRFreeMonitors(info);
  return monitors;
}

}  // namespace

std::unique_ptr<X11Backend> X11Backend::Open(const std::string& display_name) {
  std::unique_ptr<X11Connection> connection = X11Connection::Open(display_name);
  if (!connection) return nullptr;
  std::unique_ptr<X11Backend> backend(new X11Backend(std::move(connection)));
  // The constructor cannot report that the eventfd was not made, so that is checked here; on
  // failure the backend is destroyed, and its connection with it.
  return backend->wake_.valid() ? std::move(backend) : nullptr;
}

X11Backend::X11Backend(std::unique_ptr<X11Connection> connection)
    : connection_(std::move(connection)),
      wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      tells_monitors_(tells_monitors(connection_->Get())) {}

X11Backend::~X11Backend() = default;

std::unique_ptr<NativeWindow> X11Backend::CreateNativeWindow(const NativeWindowOptions& options,
                                                             NativeWindowClient& client) {
  return std::make_unique<X11Window>(*connection_, options, client);
}

std::vector<Rect> X11Backend::Monitors() const {
  Display* display = connection_->Get();
  std::vector<Rect> monitors = tells_monitors_ ? randr_monitors(display) : std::vector<Rect>{};
  const int screen = DefaultScreen(display);
  if (monitors.empty()) monitors.push_back({0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)});
  return monitors;
}

int X11Backend::ScreenDpi() const {
  const char* resources = XResourceManagerString(connection_->Get());
  if (resources == nullptr) return 96;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  char* type = nullptr;
  XrmValue value{};
  int dpi = 96;
  // The value points into the database's memory, so it is converted before the database is
  // destroyed.
  if (XrmGetResource(database, "Xft.dpi", "String", &type, &value) != 0 && value.addr != nullptr)
    dpi = static_cast<int>(std::lround(std::atof(value.addr)));
  XrmDestroyDatabase(database);
  // atof gives 0 for text that is no number, so such a setting falls back to 96 as well.
  return dpi > 0 ? dpi : 96;
}

void X11Backend::DispatchEvents() {
  Display* display = connection_->Get();
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    // Looked up anew for each event: handling one may destroy a window, whose remaining events
    // then find no entry and are dropped.
    if (X11Window* window = connection_->Find(event.xany.window)) window->Handle(event);
  }
}

void X11Backend::Wait(std::optional<TimePoint> deadline) {
  Display* display = connection_->Get();
  XFlush(display);
  // Xlib may have read events into its own queue already. The socket then looks quiet, and poll
  // would sleep although there is work.
  if (XPending(display) > 0) return;
  int timeout = -1;
  if (deadline) {
    // Rounded up: 0.3 ms left sleeps 1 ms, where 0 would make the loop spin until the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Now()).count();
    // A deadline already past gives 0, so poll returns at once. The cap of a day, 86,400,000 ms,
    // fits an int; a longer wait just ends early.
    timeout = static_cast<int>(std::clamp<long long>(left, 0, 24 * 3600 * 1000));
  }
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
  ::poll(fds, 2, timeout);
  if ((fds[1].revents & POLLIN) != 0) {
    // One read resets the counter, however many Wakes added to it. Left unread, it would end each
    // later poll at once.
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(wake_.get(), &count, sizeof count);
  }
}

void X11Backend::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t put = ::write(wake_.get(), &one, sizeof one);
}

// NextRequest is the number the next request will get: 42 means 41 were made so far.
unsigned long X11Backend::RequestsSent() const { return NextRequest(connection_->Get()) - 1; }

bool X11Backend::CaptureWindow(const NativeWindow& window, const std::wstring& png_path) {
  const auto* x11 = dynamic_cast<const X11Window*>(&window);
  if (x11 == nullptr) return false;
  Display* display = connection_->Get();
  const Size size = window.GetScreenRect().GetSize();
  XImage* image = XGetImage(display, x11->Xid(), 0, 0, static_cast<unsigned>(size.cx), static_cast<unsigned>(size.cy),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  Canvas shot(size);
  for (int y = 0; y < size.cy && !shot.IsEmpty(); ++y) {
    std::uint32_t* row = shot.Row(y);
    // The top byte is replaced by full opacity and the low 24 bits are kept: 0x00123456 becomes
    // 0xFF123456.
    for (int x = 0; x < size.cx; ++x) row[x] = 0xFF000000u | (static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
  }
  XDestroyImage(image);
  return shot.SavePng(png_path);
}

}  // namespace ui
