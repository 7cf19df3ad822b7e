#include "tq_common/log/file_logger.h"

// Xlib last: its macros (None, Bool, Status, ...) must not reach the headers above.
#include "ui/backend/x11_connection.h"
#include "ui/backend/x11_window.h"

namespace ui {
namespace {

// A failing request (focus on a window that is not yet viewable, say) must not end the
// process, which is Xlib's default.
int log_x_error(Display*, XErrorEvent* error) {
  LOG_WRITE(log_level::kWarn, "X error %d on request %d", static_cast<int>(error->error_code),
            static_cast<int>(error->request_code));
  return 0;
}

}  // namespace

std::unique_ptr<X11Connection> X11Connection::Open(const std::string& display_name) {
  Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
  if (display == nullptr) return nullptr;
  XSetErrorHandler(log_x_error);
  return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::~X11Connection() { XCloseDisplay(display_); }

void X11Connection::Add(X11Window& window) { windows_[window.Xid()] = &window; }

void X11Connection::Remove(const X11Window& window) { windows_.erase(window.Xid()); }

X11Window* X11Connection::Find(::Window xid) const {
  const auto found = windows_.find(xid);
  return found != windows_.end() ? found->second : nullptr;
}

}  // namespace ui
