#pragma once
// One connection to an X display, shared by the X11 backend and its windows: the Xlib display,
// the atoms they intern, the backend's windows by their X id, and whether the connection is
// lost. Only the X11 backend's own files include this header: it brings in Xlib, whose global
// names (None, Bool, Status, ...) clash with everyone's, so it is included after all others.
//
// The connection installs Xlib's error handlers of the process. A failing request (focus on a
// window that is not viewable yet, say) is logged and the process goes on. A lost connection
// (the server gone, or the session ended, which closes the display) ends the process the way
// every end of it goes: the connection is marked lost, each top-level window (one without an
// owner) gets its close request at once, and a process still alive after those ends with exit
// code 0 at once (Xlib's handler must not return). Xlib's own handler calls exit(1) instead,
// whose static destructors then meet windows that still exist. From the loss on, the backend
// and its windows make no further Xlib call on the connection, and it is never closed.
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
  bool Lost() const { return lost_; }
  Atom Intern(const char* name) const { return XInternAtom(display_, name, False); }

  // The windows the backend made, by their X id; a window adds itself when made and removes
  // itself when gone.
  void Add(X11Window& window);
  void Remove(const X11Window& window);
  X11Window* Find(::Window xid) const;

 private:
  explicit X11Connection(Display* display);
  // Xlib's I/O-error handler: the connection of `display` is lost.
  static int OnLost(Display* display);
  void CloseTopLevelWindows();

  Display* display_;
  bool lost_ = false;
  std::map<::Window, X11Window*> windows_;
  X11Connection* next_ = nullptr;  // the next of the process's open connections
};

}  // namespace ui
