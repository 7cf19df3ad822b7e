#pragma once
// One connection to an X display, shared by the X11 backend and its windows: the Xlib display,
// the atoms they intern, and the backend's windows by their X id. Only the X11 backend's own
// files include this header: it brings in Xlib, whose global names (None, Bool, Status, ...)
// clash with everyone's, so it is included after all others.
//
// The connection installs Xlib's error handler of the process: a failing request (focus on a
// window that is not viewable yet, say) is logged and the process goes on.
//
// Everything here runs on the loop's thread.
#include <map>
#include <memory>
#include <string>

#include <X11/Xlib.h>

namespace ui {

class X11Window;

class X11Connection {
 public:
  // Connects to the display (an empty name means $DISPLAY); null when that fails.
  static std::unique_ptr<X11Connection> Open(const std::string& display_name);
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  Display* Get() const { return display_; }
  Atom Intern(const char* name) const { return XInternAtom(display_, name, False); }

  // The windows the backend made, by their X id; a window adds itself when made and removes
  // itself when gone.
  void Add(X11Window& window);
  void Remove(const X11Window& window);
  X11Window* Find(::Window xid) const;

 private:
  explicit X11Connection(Display* display) : display_(display) {}

  Display* display_;
  std::map<::Window, X11Window*> windows_;
};

}  // namespace ui
