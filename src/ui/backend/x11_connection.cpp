#include <vector>

#include "platform/process.h"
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

// The process's open connections, for the I/O-error handler, which Xlib hands only the display.
// A plain pointer: nothing to destroy at exit, whatever order the static destructors run in.
constinit X11Connection* g_first_connection = nullptr;

}  // namespace

std::unique_ptr<X11Connection> X11Connection::Open(const std::string& display_name) {
  Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
  if (display == nullptr) return nullptr;
  XSetErrorHandler(log_x_error);
  XSetIOErrorHandler(OnLost);
  return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::X11Connection(Display* display) : display_(display), next_(g_first_connection) {
  g_first_connection = this;
}

X11Connection::~X11Connection() {
  X11Connection** link = &g_first_connection;
  while (*link != this) link = &(*link)->next_;
  *link = next_;
  if (!lost_) XCloseDisplay(display_);
}

int X11Connection::OnLost(Display* display) {
  X11Connection* connection = g_first_connection;
  while (connection != nullptr && connection->display_ != display) connection = connection->next_;
  // Xlib may come back here from a call made while the windows close: they are closing already.
  if (connection != nullptr && !connection->lost_) connection->CloseTopLevelWindows();
  platform::exit_current_process(0);
}

void X11Connection::CloseTopLevelWindows() {
  lost_ = true;
  LOG_WRITE(log_level::kWarn, "the X display is lost: the windows close");
  std::vector<::Window> top_level;
  for (const auto& [xid, window] : windows_)
    if (window->IsTopLevel()) top_level.push_back(xid);
  // A close request may destroy other windows: each is looked up again.
  for (const ::Window xid : top_level)
    if (X11Window* window = Find(xid)) window->RequestClose();
}

void X11Connection::Add(X11Window& window) { windows_[window.Xid()] = &window; }

void X11Connection::Remove(const X11Window& window) { windows_.erase(window.Xid()); }

X11Window* X11Connection::Find(::Window xid) const {
  const auto found = windows_.find(xid);
  return found != windows_.end() ? found->second : nullptr;
}

}  // namespace ui
