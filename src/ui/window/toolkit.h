#pragma once
// The toolkit's process-wide part: the backend, the windows that exist, the queue of posted
// messages and the message loop.
//
// The loop runs on the thread that created the windows. Each round it delivers native input,
// then the posted messages in order, then the windows' due timers, then draws what changed,
// and sleeps until the next of: native input, a post, a timer's due time. Runs nest: a modal
// dialog runs the loop again inside a handler; Quit ends the innermost run only.
//
// Posting (Post, PostQuit) is the one thing other threads may do; a post to a window that no
// longer exists when its turn comes is discarded.
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ui/backend/backend.h"
#include "ui/window/messages.h"
#include "ui/window/post_queue.h"

namespace ui {

class WindowBase;

class Toolkit {
 public:
  // The toolkit, made on first use with the system's own backend (native_backend.h: the X11
  // display $DISPLAY names, or Win32); with no display it falls back to a headless backend in
  // real time (and logs a warning), whose windows nobody sees: a modal run there ends at once
  // (WindowBase::ShowModal).
  static Toolkit& Get();
  // Makes the toolkit use `backend` from now on. Only while no window exists (tests and
  // benchmarks choose the headless backend this way).
  static void UseBackend(std::unique_ptr<Backend> backend);

  Backend& GetBackend() { return *backend_; }
  // False on the fall-back without a display: nobody sees the windows or can answer them.
  bool WindowsAreSeen() const { return !fallback_; }

  // Runs the loop until a quit ends this run; returns the quit's code.
  int Run();
  // Runs the loop until a quit, or until `duration` has passed on the backend's clock
  // (virtual time on the headless backend); returns the quit's code, or 0.
  int RunFor(std::chrono::milliseconds duration);
  // Loop thread: ends the innermost run with `code` once the current step is done.
  void Quit(int code = 0);
  // Any thread: a quit message behind everything already posted.
  void PostQuit(int code = 0);
  int RunDepth() const { return static_cast<int>(runs_.size()); }

  // Any thread: queues a message for the window with this id.
  void Post(int window_id, std::uint32_t message, WParam wparam, LParam lparam);

  // For WindowBase: the windows that exist, by id (ids are never reused).
  int AddWindow(WindowBase& window);
  void RemoveWindow(int window_id);
  WindowBase* FindWindow(int window_id) const;

 private:
  struct RunState {
    bool quit = false;
    int code = 0;
  };

  Toolkit(std::unique_ptr<Backend> backend, bool fallback) : backend_(std::move(backend)), fallback_(fallback) {}
  static std::unique_ptr<Toolkit>& Instance();
  int RunUntil(std::optional<TimePoint> until);
  void Deliver(const PostedMessage& message);
  void FireTimers();
  void PaintWindows();
  std::optional<TimePoint> NextDeadline(std::optional<TimePoint> until) const;
  std::vector<int> WindowIds() const;

  std::unique_ptr<Backend> backend_;
  const bool fallback_;
  PostQueue queue_;
  std::map<int, WindowBase*> windows_;
  int next_window_id_ = 1;
  std::vector<RunState*> runs_;
};

}  // namespace ui
